#include "parser/PageEncoding.h"

#include <cstdint>

#include "base/AsciiCase.h"
#include "platform/CodePage.h"

namespace parser {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Whether the text of one META tag (lower case) names charset=utf-8, in its
// CONTENT ("text/html; charset=utf-8") or as a CHARSET of its own.
bool NamesUtf8(const std::string& meta) {
  for (size_t at = meta.find("charset"); at != std::string::npos;
       at = meta.find("charset", at + 1)) {
    size_t i = at + 7;
    while (i < meta.size() && meta[i] == ' ') ++i;
    if (i >= meta.size() || meta[i] != '=') continue;
    ++i;
    while (i < meta.size() && (meta[i] == ' ' || meta[i] == '"' || meta[i] == '\'')) ++i;
    const std::string_view value = std::string_view(meta).substr(i);
    if (value.substr(0, 5) == "utf-8" || value.substr(0, 4) == "utf8") return true;
  }
  return false;
}

// A character a reader would call a letter beyond ASCII: not the signs of
// Latin-1, general punctuation, currency, arrows and other symbols, or the
// byte-order mark.
bool IsNonAsciiLetter(char32_t ch) {
  if (ch < 0xC0 || ch == 0xD7 || ch == 0xF7 || ch == 0xFEFF || ch == platform::kInvalidUtf8)
    return false;
  return ch < 0x2000 || ch > 0x2BFF;
}

// Whether the code page holds the character: '?' is its own byte.
bool Holds(int codePage, char32_t ch) {
  return ch == U'?' ||
         (ch != platform::kInvalidUtf8 && platform::UnicodeToByte(ch, codePage) != '?');
}

}  // namespace

bool AnnouncesUtf8(std::string_view page) {
  if (page.substr(0, kByteOrderMark.size()) == kByteOrderMark) return true;
  const std::string head = base::AsciiLower(std::string(page.substr(0, kEncodingWindow)));
  for (size_t at = head.find("<meta"); at != std::string::npos; at = head.find("<meta", at + 5)) {
    const size_t end = head.find('>', at);
    if (NamesUtf8(head.substr(at, end == std::string::npos ? std::string::npos : end - at)))
      return true;
  }
  return false;
}

bool LooksLikeUtf8(std::string_view page) {
  bool letters = false;
  for (size_t at = 0; at < page.size();) {
    const char32_t ch = platform::NextUtf8(page, at);
    if (ch == platform::kInvalidUtf8) return false;
    letters = letters || IsNonAsciiLetter(ch);
  }
  return letters;
}

TConvertedPage ConvertUtf8Page(std::string_view page, const std::vector<int>& codePages) {
  if (page.substr(0, kByteOrderMark.size()) == kByteOrderMark)
    page.remove_prefix(kByteOrderMark.size());
  // Two passes over the bytes: which code page lacks the fewest of the
  // characters, then the page in it.
  TConvertedPage converted;
  size_t fewest = SIZE_MAX;
  for (const int codePage : codePages) {
    size_t lacking = 0;
    for (size_t at = 0; at < page.size();) {
      const char32_t ch = platform::NextUtf8(page, at);
      if (ch >= 0x80 && !Holds(codePage, ch)) ++lacking;
    }
    if (lacking < fewest) {
      fewest = lacking;
      converted.CodePage = codePage;
    }
    if (lacking == 0) break;
  }
  converted.Bytes.reserve(page.size());
  int line = 1;
  std::string character;
  for (size_t at = 0; at < page.size();) {
    const char32_t ch = platform::NextUtf8(page, at);
    if (ch < 0x80) {
      converted.Bytes += static_cast<char>(ch);
      if (ch == U'\n') ++line;
      continue;
    }
    if (Holds(converted.CodePage, ch)) {
      converted.Bytes += static_cast<char>(platform::UnicodeToByte(ch, converted.CodePage));
      continue;
    }
    converted.Bytes += '?';
    if (converted.Lost.empty() || converted.Lost.back().Line != line)
      converted.Lost.push_back({line, {}});
    std::string& lost = converted.Lost.back().Characters;
    character.clear();
    platform::AppendUtf8(character, ch);
    if (lost.find(character) == std::string::npos) lost += character;
  }
  return converted;
}

}  // namespace parser
