/*
 * Holds HTML attribute lists, URL and target pairs, and text helpers for trimming, case, percent
 * escapes, URL-to-path conversion and word-wrapped drawing on a canvas. TAttributeList::Clear
 * moves its attributes into the spare_ pool, and a later Add reuses them, so their string buffers
 * are kept instead of being reallocated.
 */
#include "base/HtmlUtils.h"

#include "base/AsciiCase.h"
#include "platform/Canvas.h"

namespace base {

// Linear search that returns the first attribute with the symbol, or nullptr if there is none.
const TAttribute* TAttributeList::Find(Symbol symbol) const {
  for (const auto& attribute : *this)
    if (attribute->Symbol == symbol) return attribute.get();
  return nullptr;
}

const TAttribute* TAttributeList::Add(base::Symbol symbol, int32_t intValue,
                                      std::string_view strValue) {
  // With nothing in spare_ from an earlier Clear, a new attribute is allocated.
  if (spare_.empty())
    return Add(std::make_unique<TAttribute>(symbol, intValue, std::string(strValue)));
  std::unique_ptr<TAttribute> attribute = std::move(spare_.back());
  spare_.pop_back();
  attribute->Symbol = symbol;
  attribute->IntValue = intValue;
  attribute->StrValue.assign(strValue);  // keeps the string's buffer
  return Add(std::move(attribute));
}

void TAttributeList::Clear() {
  // Attributes are kept in spare_ rather than freed, so a pointer returned by Add or Find before
  // Clear sees new values after a later Add reuses that object.
  for (auto& attribute : Items()) spare_.push_back(std::move(attribute));
  Items().clear();
}

// A null pointer leaves that field unchanged.
void TUrlTarget::Assign(const std::string* url, const std::string* target) {
  if (url) Url = *url;
  if (target) Target = *target;
}

void TUrlTarget::Clear() {
  Url.clear();
  Target.clear();
}

std::string TrimBlanks(std::string_view s) {
  size_t end = s.size();
  while (end > 0 && static_cast<unsigned char>(s[end - 1]) <= 32) --end;
  size_t start = 0;
  while (start < end && static_cast<unsigned char>(s[start]) <= 32) ++start;
  return std::string(s.substr(start, end - start));
}

std::string UpperTrimmed(std::string_view s) {
  return AsciiUpper(TrimBlanks(s));
}

std::string LowerCut(std::string_view text, size_t length) {
  // A length past the end takes the whole text, because substr clamps it.
  return AsciiLower(std::string(text.substr(0, length)));
}

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void ReplaceAll(std::string& s, char from, char to) {
  for (char& c : s)
    if (c == from) c = to;
}

}  // namespace

void DecodePercentEscapes(std::string& s) {
  // Each step decodes the first "%" of the text as it then stands, which may
  // be a "%" that the step before produced ("%2541" gives "A"). Positions
  // are 0-based: an escape in the first position, or one that lacks its two
  // digits, ends decoding. One pass: the text as it stands is always
  // `out` + (a pending "%") + the bytes of s from `next` on.
  std::string out;
  out.reserve(s.size());
  size_t next = 0;
  bool decodedPercent = false;
  for (;;) {
    if (!decodedPercent) {
      const size_t percent = s.find('%', next);
      if (percent == std::string::npos) break;
      out.append(s, next, percent - next);
      next = percent + 1;
    }
    // The first "%" stands at out.size(), its two digits at s[next], s[next + 1].
    const int high = next + 2 <= s.size() ? HexDigit(s[next]) : -1;
    const int low = next + 2 <= s.size() ? HexDigit(s[next + 1]) : -1;
    if (out.empty() || high < 0 || low < 0) {
      out += '%';
      break;
    }
    const char decoded = static_cast<char>(high * 16 + low);
    next += 2;
    // A decoded "%" is not written out; it becomes the pending "%", and its digits are read
    // straight from s without another search.
    decodedPercent = decoded == '%';
    if (!decodedPercent) out += decoded;
  }
  // next may equal s.size() after the last escape, so it is clamped.
  out.append(s, std::min(next, s.size()));
  s = std::move(out);
}

std::string UrlToFilePath(std::string s) {
  DecodePercentEscapes(s);
  if (s.find('/') == std::string::npos) return s;
  MakeAsciiLower(s);
  if (size_t at = s.find("file:///"); at != std::string::npos)
    s.erase(at, 8);
  else if (size_t at7 = s.find("file://"); at7 != std::string::npos)
    s.erase(at7, 7);
  ReplaceAll(s, '|', ':');
  ReplaceAll(s, '/', '\\');
  return s;
}

std::string ResolveServerPath(std::string_view reference, std::string_view serverRoot) {
  std::string r = UrlToFilePath(std::string(reference));
  // Only a result that begins with a backslash gets serverRoot prepended, unchanged.
  if (!r.empty() && r[0] == '\\') return std::string(serverRoot) + r;
  return r;
}

// Splits words at single spaces and uses the height of "A" as the line height; drawing stops at
// the first line that would pass bottom.
void WrapTextInRect(platform::TCanvas& canvas, int left, int top, int right, int bottom,
                    std::string text) {
  const int width = right - left;
  const int height = canvas.TextHeight("A");
  canvas.SetTextAlign(0);
  std::string line;
  int y = top;
  const platform::TRect box{left, top, right, bottom};
  while (!text.empty() && bottom >= y + height) {
    text = TrimBlanks(text);
    const size_t blank = text.find(' ');
    std::string word;
    if (blank == std::string::npos) {
      word = text;
      text.clear();
    } else {
      word = text.substr(0, blank);
      text.erase(0, blank + 1);
    }
    // A word that overflows flushes the current line and starts a new one; a single word wider
    // than the box still gets a line of its own.
    if (canvas.TextWidth(line + word) > width) {
      if (!line.empty()) {
        canvas.TextRect(box, left, y, line);
        y += height;
      }
      line = word + " ";
    } else {
      line += word + " ";
    }
  }
  // Draws the last partial line if it fits; every line keeps a trailing space.
  if (!line.empty() && bottom >= y + height) canvas.TextRect(box, left, y, line);
}

int TextExtentWidth(const platform::TCanvas& canvas, const char* characters, int count) {
  // A count of zero or less gives 0 without measuring.
  if (count <= 0) return 0;
  return canvas.GetTextExtentPoint32(std::string_view(characters, static_cast<size_t>(count))).cx;
}

void WriteLine(std::string& sink, const char* bytes, int count) {
  if (count > 0) sink.append(bytes, static_cast<size_t>(count));
  // The CRLF is appended even when count is zero or negative.
  sink += "\r\n";
}

}  // namespace base
