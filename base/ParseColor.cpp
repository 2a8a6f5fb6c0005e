/*
 * Turns color text into a platform color, first by matching one of sixteen names, then by reading
 * hexadecimal digits.
 */
#include "base/ParseColor.h"

#include <array>
#include <string>

#include "base/AsciiCase.h"

namespace base {

namespace {

struct ColorEntry {
  std::string_view name;
  platform::TColor value;
};

// Values keep red in the low byte and blue in the high byte, so RED is 0x0000FF.
constexpr std::array<ColorEntry, 16> kColors = {{
    {"BLACK", 0x000000},
    {"MAROON", 0x000080},
    {"GREEN", 0x008000},
    {"OLIVE", 0x008080},
    {"NAVY", 0x800000},
    {"PURPLE", 0x800080},
    {"TEAL", 0x808000},
    {"GRAY", 0x808080},
    {"SILVER", 0xC0C0C0},
    {"RED", 0x0000FF},
    {"LIME", 0x00FF00},
    {"YELLOW", 0x00FFFF},
    {"BLUE", 0xFF0000},
    {"FUCHSIA", 0xFF00FF},
    {"AQUA", 0xFFFF00},
    {"WHITE", 0xFFFFFF},
}};

}  // namespace

std::optional<platform::TColor> ParseColor(std::string_view text) {
  if (text.empty()) return std::nullopt;
  // Only the first ten characters count, upper-cased, so names match exactly but without regard to
  // case.
  std::string s = AsciiUpper(std::string(text.substr(0, 10)));
  for (const ColorEntry& e : kColors)
    if (s == e.name) return e.value;
  const size_t hash = s.find('#');
  // Removes only the first "#", wherever it stands.
  if (hash != std::string::npos) s.erase(hash, 1);
  // A 32-bit hexadecimal conversion: one to eight digits.
  if (s.empty() || s.size() > 8) return std::nullopt;
  uint32_t n = 0;
  for (char c : s) {
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return std::nullopt;
    n = (n << 4) | static_cast<uint32_t>(digit);
  }
  // For "#FF8000", n is 0xFF8000, giving RGB(0xFF, 0x80, 0x00); with seven or eight digits the top
  // byte is dropped.
  return platform::RGB((n >> 16) & 0xFF, (n >> 8) & 0xFF, n & 0xFF);
}

}  // namespace base
