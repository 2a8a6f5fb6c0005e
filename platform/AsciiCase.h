#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace platform {

// The letters a-z and A-Z folded to one case, every other byte as it is:
// how tag and attribute names, keywords, anchor names and file names are
// matched. The letters of a code page (Cyrillic, accented) do not fold here.

constexpr char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}
constexpr char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}
constexpr uint8_t AsciiUpper(uint8_t c) {
  return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 32) : c;
}

// Folds s[from..] in place.
inline void MakeAsciiUpper(std::string& s, size_t from = 0) {
  for (size_t i = from; i < s.size(); ++i) s[i] = AsciiUpper(s[i]);
}
inline void MakeAsciiLower(std::string& s, size_t from = 0) {
  for (size_t i = from; i < s.size(); ++i) s[i] = AsciiLower(s[i]);
}

inline std::string AsciiUpper(std::string s) {
  MakeAsciiUpper(s);
  return s;
}
inline std::string AsciiLower(std::string s) {
  MakeAsciiLower(s);
  return s;
}

constexpr bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  return true;
}

// The index of the first keyword that an attribute value equals, ignoring
// case; -1 for none.
constexpr int KeywordIndex(std::string_view value,
                           std::initializer_list<std::string_view> keywords) {
  int index = 0;
  for (std::string_view keyword : keywords) {
    if (EqualsIgnoringAsciiCase(value, keyword)) return index;
    ++index;
  }
  return -1;
}

}  // namespace platform
