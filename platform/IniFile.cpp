/*
 * Turns settings text into section, key and value entries. ReadIniFile decides once per file
 * whether the bytes are UTF-8 and, if so, converts each line to the caller's code page. It then
 * walks the lines, tracking the current section, and records each bad line or unconvertible
 * character as a problem instead of failing. TIniFile::Find then searches the entries.
 */
#include "platform/IniFile.h"

#include "platform/AsciiCase.h"
#include "platform/CodePage.h"
#include "platform/TextLines.h"

namespace platform {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Valid UTF-8 with at least one character beyond ASCII.
bool IsUtf8BeyondAscii(std::string_view bytes) {
  bool beyond = false;
  for (size_t at = 0; at < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    // NextUtf8 moves `at` past the character, so the lead byte is read before the call; one
    // invalid sequence makes the whole file count as code-page bytes.
    if (NextUtf8(bytes, at) == kInvalidUtf8) return false;
    beyond = beyond || lead >= 0x80;
  }
  return beyond;
}

}  // namespace

const TIniEntry* TIniFile::Find(std::string_view section, std::string_view key) const {
  // Scanning continues after a match, so a key repeated later in the file overrides earlier ones.
  const TIniEntry* found = nullptr;
  for (const TIniEntry& entry : Entries)
    if (EqualsIgnoringAsciiCase(entry.Section, section) && EqualsIgnoringAsciiCase(entry.Key, key))
      found = &entry;
  return found;
}

TIniFile ReadIniFile(std::string_view bytes, int codePage) {
  const bool marked = bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark;
  if (marked) bytes.remove_prefix(kByteOrderMark.size());
  // Pure ASCII never takes the UTF-8 branch, since it reads the same either way.
  const bool utf8 = marked || IsUtf8BeyondAscii(bytes);
  TIniFile file;
  std::string section;
  bool inSection = false;
  int number = 0;
  for (const std::string& raw : SplitLines(bytes)) {
    ++number;
    std::string line = raw;
    if (utf8) {
      line = Utf8ToBytes(raw, codePage);
      std::string lacking;
      for (size_t at = 0; at < raw.size();) {
        const size_t start = at;
        const char32_t ch = NextUtf8(raw, at);
        // The ch >= 0x80 test keeps a literal '?' in the text from being reported as a lacking
        // character.
        if (ch >= 0x80 && (ch == kInvalidUtf8 || UnicodeToByte(ch, codePage) == '?'))
          lacking.append(raw, start, at - start);
      }
      if (!lacking.empty())
        file.Problems.push_back({number, "characters the launcher cannot show: ", lacking});
    }
    const std::string_view text = Trimmed(line);
    if (text.empty() || text.front() == ';' || text.front() == '#') continue;
    if (text.front() == '[') {
      if (text.back() != ']' || text.size() < 3) {
        file.Problems.push_back(
            {number, "not a section: '" + std::string(text) + "' (a section is written [Name])"});
        // Until a valid header appears, the keys that follow are reported as before any section
        // rather than filed under the previous one.
        inSection = false;
        continue;
      }
      section = std::string(Trimmed(text.substr(1, text.size() - 2)));
      inSection = true;
      continue;
    }
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos || Trimmed(text.substr(0, equals)).empty()) {
      file.Problems.push_back(
          {number, "not a key: '" + std::string(text) + "' (a key is written Name=value)"});
      continue;
    }
    if (!inSection) {
      file.Problems.push_back({number, "a key before any [section]: '" + std::string(text) + "'"});
      continue;
    }
    // The split is at the first '=', so "A=b=c" gives key A and value "b=c".
    file.Entries.push_back({number, section, std::string(Trimmed(text.substr(0, equals))),
                            std::string(Trimmed(text.substr(equals + 1)))});
  }
  return file;
}

}  // namespace platform
