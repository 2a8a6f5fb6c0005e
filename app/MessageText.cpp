/*
 * Converts code-page bytes to UTF-8 for messages, then rewrites each control byte and DEL as \xHH.
 */
#include "app/MessageText.h"

#include "platform/CodePage.h"
#include "platform/Paths.h"

namespace app {

std::string Escaped(const std::string& text) {
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      // For 0x1B, byte >> 4 picks '1' and byte & 15 picks 'B', giving \x1B.
      shown += {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
    } else {
      shown += c;
    }
  }
  return shown;
}

std::string Shown(const std::string& bytes) {
  return Escaped(platform::BytesToUtf8(bytes, platform::AnsiCodePage()));
}

}  // namespace app
