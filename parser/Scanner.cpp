/*
 * Turns a byte source into HTML symbols in two layers. The character layer (NextChar,
 * NextBasicChar, NextCharSlow) folds each line end into one CR and tabs into blanks, drops "<!"
 * comments and declarations, and hands include directives to the hook, whose bytes are then read
 * in their place. The symbol layer (NextSymbol, or the raw script and TEXTAREA readers) builds
 * Token and CurrentSymbol from those characters. lookAhead_ holds one byte already taken from the
 * source, and the run readers that copy straight from the source buffer act only while it is
 * empty. skipping_ counts open constructs so that input ending inside one raises EParseError.
 */
#include "parser/Scanner.h"

#include <limits>

#include "base/AsciiCase.h"

namespace parser {

namespace {

constexpr uint8_t kLF = 10;
constexpr uint8_t kCR = 13;
constexpr uint8_t kTab = 9;

bool IsControl(uint8_t c) {
  return c <= 31 && c != kCR;
}
bool IsLetterByte(uint8_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

// A sign alone or an empty text is not a number; the magnitude may reach 2147483648 so that
// "-2147483648" parses, while "+2147483648" is turned away after the sign is applied.
bool ParseDecimal(std::string_view text, int32_t& value) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return false;
  int64_t n = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    n = n * 10 + (text[i] - '0');
    // Stopping here keeps the 64-bit sum from overflowing on a long run of digits.
    if (n > int64_t{std::numeric_limits<int32_t>::max()} + 1) return false;
  }
  if (negative) n = -n;
  if (n > std::numeric_limits<int32_t>::max()) return false;
  value = static_cast<int32_t>(n);
  return true;
}

// ---- characters ------------------------------------------------------------

void THtmlScanner::NextBasicChar() {
  uint8_t c;
  if (lookAhead_) {
    c = lookAhead_;
    lookAhead_ = 0;
  } else {
    c = source_.ReadByte();
  }
  if (c == kLF || c == kCR) {
    // CR, LF, CR LF and LF CR are each one line end.
    const uint8_t next = source_.ReadByte();
    // The byte after a line end is swallowed only when it is the other line-end byte: "\r\n" gives
    // one CR, while "\r\r" gives a CR and keeps the second CR for the next call.
    if (next != (c == kLF ? kCR : kLF)) lookAhead_ = next;
    c = kCR;
  } else if (c == kTab) {
    c = ' ';
  }
  SetCh(c);
  // skipping_ is above zero only inside SkipConstruct, so end of input in ordinary text ends
  // quietly but inside a comment it throws.
  if (c == kEndOfInput && skipping_ > 0) throw EParseError(kOpenCommentMessage);
}

void THtmlScanner::NextCharSlow() {
  for (;;) {
    NextBasicChar();
    // Inside a script a "<" is delivered as it is, so script text is never searched for comments.
    if (Ch != '<' || InScript) return;
    // After a "<" the next byte is read raw: only "<!" starts a construct.
    const uint8_t raw = source_.ReadByte();
    // Ch stays "<" and the raw byte is delivered next through NextBasicChar, so a "<" before a
    // line end is still normalised.
    if (raw != '!') {
      lookAhead_ = raw;
      return;
    }
    // The loop then reads on, so a skipped construct leaves no character behind.
    SkipConstruct();
  }
}

void THtmlScanner::SkipConstruct() {
  // Entered after "<!": a comment ("<!--"), an include directive
  // ("<!--#"), or a declaration that runs to the next ">".
  ++skipping_;
  // The guard lowers the depth on every way out, including the EParseError thrown from
  // NextBasicChar.
  struct Leave {
    int& depth;
    ~Leave() { --depth; }
  } leave{skipping_};
  NextBasicChar();
  if (Ch == '-') {
    NextBasicChar();
    if (Ch == '-') {
      NextBasicChar();
      // Directives met inside included bytes, or when no hook is set, are skipped as comments.
      if (Ch == '#' && IncludeHook && !source_.InInclude()) {
        ReadIncludeDirective();
        return;
      }
      SkipCommentRest();
      return;
    }
  }
  while (Ch != '>') NextBasicChar();
}

void THtmlScanner::SkipCommentRest() {
  // From the current character: the comment ends at the first "--" that
  // is followed, after more dashes, blanks and line ends, by ">".
  for (;;) {
    if (Ch != '-') {
      NextBasicChar();
      continue;
    }
    NextBasicChar();
    if (Ch != '-') continue;
    do {
      NextBasicChar();
    } while (Ch == '-' || Ch == ' ' || Ch == kCR);
    if (Ch == '>') return;
  }
}

// Example: `<!--#include file="a.htm" -->` gives the command "include" as written and the
// parameter FILE="a.htm", with the name upper-cased and the value kept as read.
void THtmlScanner::ReadIncludeDirective() {
  NextBasicChar();  // past "#"
  std::string command;
  while (IsLetter()) {
    command += static_cast<char>(Ch);
    NextBasicChar();
  }
  std::vector<std::string> params;
  Symbol symbol;
  std::string name, value;
  int32_t number;
  while (ReadAttribute(symbol, name, value, number)) params.push_back(name + "=\"" + value + "\"");
  SkipCommentRest();

  const char* buffer = nullptr;
  int bufferSize = 0;
  // The hook runs only after the closing "-->" is consumed, so the pushed bytes are read right
  // after the directive; a null buffer or a size of zero pushes nothing.
  IncludeHook(command, std::move(params), buffer, bufferSize);
  if (bufferSize > 0 && buffer) source_.PushInclude(buffer, static_cast<size_t>(bufferSize));
}

// ---- symbols ---------------------------------------------------------------

void THtmlScanner::NextSymbol() {
  Token.clear();
  if (Ch == kEndOfInput) {
    CurrentSymbol = EofSymbol;
  } else if (UpCh == '<') {
    ReadTag();
  } else if (UpCh == '&') {
    ReadEntity();
  } else if (!ReadText()) {
    CurrentSymbol = OtherCharSymbol;
    Token.assign(1, static_cast<char>(Ch));
    NextChar();
  }
  // Only symbols that start new content clear the flag; end tags and other symbols leave it set.
  if (ParagraphSpaceJustEmitted) {
    switch (CurrentSymbol) {
      case BRSy:
      case HeadingSy:
      case HRSy:
      case ImageSy:
      case TableSy:
      case InputSy:
      case TextAreaSy:
      case SelectSy:
      case TextSymbol:
        ParagraphSpaceJustEmitted = false;
        break;
      default:
        break;
    }
  }
}

void THtmlScanner::ReadTag() {
  if (UseFastPaths && ReadTagFast()) return;
  NextChar();
  bool endTag = false;
  if (Ch == '/') {
    endTag = true;
    NextChar();
  } else if (!IsLetter()) {
    CurrentSymbol = TextSymbol;
    Token = "<";
    return;
  }
  std::string& name = tagName_;
  name.clear();
  while (IsLetter()) {
    // Names longer than kMaxToken are still consumed to their end, but only the first kMaxToken
    // letters are looked up.
    if (name.size() < kMaxToken) {
      name += static_cast<char>(UpCh);
      TakeRun(name, IsLetterByte, true, kMaxToken - name.size());
    }
    NextChar();
  }
  const std::optional<Symbol> tag = LookupTag(name);
  if (!tag)
    CurrentSymbol = UnknownTagSymbol;
  else if (!endTag)
    CurrentSymbol = *tag;
  else
    CurrentSymbol = *tag < kTagsWithEnd ? EndSymbolOf(*tag) : UnknownTagSymbol;

  SkipBlanks();
  HeadingLevel = 0;
  // The name holds letters only, so "<H2>" reads as H with Ch at "2"; the blanks skipped before
  // mean "<H 2>" gives level 2 too.
  if ((CurrentSymbol == HeadingSy || CurrentSymbol == HeadingEndSy) && Ch >= '1' && Ch <= '6') {
    HeadingLevel = Ch - '0';
    NextChar();
  }

  // Attributes is cleared only for a tag that keeps them, so other tags leave the previous list in
  // place while their attributes are read and dropped.
  const bool keep = !endTag && tag && KeepsAttributes(*tag);
  if (keep) Attributes.Clear();
  Symbol symbol;
  int32_t number;
  while (ReadAttribute(symbol, attributeName_, attributeValue_, number))
    if (keep) Attributes.Add(symbol, number, attributeValue_);

  while (Ch != '>' && Ch != kEndOfInput) NextChar();
  if (Ch == '>') NextChar();
}

bool THtmlScanner::ReadAttribute(Symbol& symbol, std::string& name, std::string& value,
                                 int32_t& number) {
  symbol = UnknownAttributeSymbol;
  SkipBlanks();
  // A "/" or ">" ends the list here; the caller skips whatever is left up to ">".
  if (!IsLetter()) return false;
  name.clear();
  while (IsLetter() || Ch == '-') {
    if (name.size() < kMaxToken) {
      name += static_cast<char>(UpCh);
      TakeRun(
          name, [](uint8_t c) { return IsLetterByte(c) || c == '-'; }, true,
          kMaxToken - name.size());
    }
    NextChar();
  }
  symbol = LookupAttribute(name);
  SkipBlanks();
  value.clear();
  number = symbol == BorderSy ? 1 : 0;  // a bare BORDER is a border of 1
  if (Ch == '=') {
    NextChar();
    SkipBlanks();
    if (Ch == '"' || Ch == '\'')
      ReadQuotedValue(value, number);
    else if (Ch == '+' || Ch == '-' || IsDigit())
      ReadNumberValue(value, number);
    else
      ReadBareValue(value);
  }
  return true;
}

void THtmlScanner::ReadQuotedValue(std::string& value, int32_t& number) {
  const uint8_t quote = Ch;
  // ReadEntity sets CurrentSymbol, so the tag's symbol is put back at the end.
  const Symbol savedSymbol = CurrentSymbol;
  NextChar();
  std::string& text = quotedText_;
  text.clear();
  while (Ch != quote && Ch != kEndOfInput) {
    // The quote is compared with Ch, so a value running to end of input stops there.
    if (Ch == kCR) {
      NextChar();  // line ends inside quotes are dropped
    } else if (Ch == '&') {
      ReadEntity();
      text += Token;
    } else {
      text += static_cast<char>(Ch);
      TakeRun(text, [quote](uint8_t c) { return c != quote && c != '&'; });
      NextChar();
    }
  }
  if (Ch == quote) NextChar();
  size_t first = 0, last = text.size();
  while (last > first && static_cast<uint8_t>(text[last - 1]) <= ' ') --last;
  while (first < last && static_cast<uint8_t>(text[first]) <= ' ') ++first;
  value.assign(text, first, last - first);  // TrimBlanks, without a new string
  std::string_view digits = value;
  const size_t percent = digits.find('%');
  // Only a trailing percent sign is dropped for the number: "50%" gives 50, while "5%0" gives 0;
  // the value itself keeps the sign.
  if (percent != std::string_view::npos && percent + 1 == digits.size()) digits.remove_suffix(1);
  int32_t n = 0;
  number = ParseDecimal(digits, n) ? n : 0;
  CurrentSymbol = savedSymbol;
}

void THtmlScanner::ReadNumberValue(std::string& value, int32_t& number) {
  if (Ch == '+' || Ch == '-') {
    value += static_cast<char>(Ch);
    NextChar();
  }
  // An unquoted number is upper-cased and stops at a blank, line end, "%" or ">": "+2" gives 2,
  // "12px" gives "12PX" and 0, and "50 %" still gives "50%" because blanks are skipped before the
  // "%" check.
  while (Ch != ' ' && Ch != kCR && Ch != kEndOfInput && Ch != '%' && Ch != '>') {
    value += static_cast<char>(UpCh);
    TakeRun(
        value, [](uint8_t c) { return c != ' ' && c != '%' && c != '>'; }, true);
    NextChar();
  }
  SkipBlanks();
  int32_t n = 0;
  number = ParseDecimal(value, n) ? n : 0;
  if (Ch == '%') {
    value += '%';
    NextChar();
  }
}

void THtmlScanner::ReadBareValue(std::string& value) {
  // A bare value keeps its case and may hold quotes or "=".
  while (Ch != ' ' && Ch != kCR && Ch != kEndOfInput && Ch != '>') {
    value += static_cast<char>(Ch);
    TakeRun(value, [](uint8_t c) { return c != ' ' && c != '>'; });
    NextChar();
  }
}

void THtmlScanner::ReadEntity() {
  CurrentSymbol = TextSymbol;
  NextChar();
  if (Ch == '#') {
    NextChar();
    std::string digits;
    while (IsDigit()) {
      digits += static_cast<char>(Ch);
      NextChar();
      // Six digits end the reference with no semicolon consumed, so "&#1234567" yields "&#123456"
      // followed by the text "7".
      if (digits.size() == 6) {  // the reference ends at once
        Token = "&#" + digits;
        return;
      }
    }
    bool semicolon = false;
    if (Ch == ';') {
      semicolon = true;
      NextChar();
    }
    int32_t n = 0;
    if (!digits.empty() && ParseDecimal(digits, n) &&
        (n == 9 || n == 10 || (n >= 32 && n <= 255))) {
      Token.assign(1, n == 9 ? ' ' : static_cast<char>(n));
      return;
    }
    Token = "&#" + digits + (semicolon ? ";" : "");
    return;
  }
  std::string name;
  while (IsLetter() || IsDigit()) {
    name += static_cast<char>(Ch);
    NextChar();
    // Names are looked up as written, not upper-cased; a seventh character ends the reference
    // unchecked.
    if (name.size() == 7) {  // the reference ends at once, without a lookup
      Token = "&" + name;
      return;
    }
  }
  bool semicolon = false;
  if (Ch == ';') {
    semicolon = true;
    NextChar();
  }
  // An unknown name comes back as text, with its semicolon if it had one; a lone "&" gives "&".
  if (const std::optional<uint8_t> byte = LookupEntity(name)) {
    Token.assign(1, static_cast<char>(*byte));
    return;
  }
  Token = "&" + name + (semicolon ? ";" : "");
}

bool THtmlScanner::ReadText() {
  while (Token.size() < kMaxTextRun) {
    if (IsControl(Ch) || Ch == '&' || Ch == '<' || Ch == '>') break;
    // Outside preformatted text each run of blanks and line ends, however long, becomes one blank.
    if (!InPre && (Ch == ' ' || Ch == kCR)) {
      Token += ' ';
      SkipBlanks();
      continue;
    }
    Token += static_cast<char>(Ch);
    TakePlainRun();
    NextChar();
  }
  if (Token.empty()) return false;
  CurrentSymbol = TextSymbol;
  return true;
}

void THtmlScanner::TakePlainRun() {
  // The bytes after Ch that NextChar would deliver unchanged and that text
  // takes as they are go into the token in one piece; outside preformatted
  // text a single blank between them does too.
  if (lookAhead_ != 0) return;
  // A pending lookahead byte comes before the buffer, so copying from the buffer would put bytes
  // out of order.
  const uint8_t* begin = source_.Peek();
  const uint8_t* end = source_.PeekEnd();
  const uint8_t* p = begin;
  size_t room = kMaxTextRun - Token.size();
  while (p < end && room > 0) {
    if (scanner_tables::kPlainText[*p]) {
      ++p;
      --room;
    } else if (*p == ' ' && !InPre && p + 1 < end && scanner_tables::kPlainText[p[1]] && room > 1) {
      p += 2;
      room -= 2;
    } else {
      break;
    }
  }
  Token.append(reinterpret_cast<const char*>(begin), static_cast<size_t>(p - begin));
  source_.Skip(static_cast<size_t>(p - begin));
}

// ---- raw content readers ---------------------------------------------------

bool THtmlScanner::ReadRawEnd() {
  // Both raw readers give the end of input and line ends the same way.
  Token.clear();
  if (Ch == kEndOfInput) {
    CurrentSymbol = EofSymbol;
    return true;
  }
  if (Ch == kCR) {
    CurrentSymbol = LineEndSymbol;
    NextChar();
    return true;
  }
  return false;
}

void THtmlScanner::NextScriptSymbol() {
  if (ReadRawEnd()) return;
  if (Ch == '<') {
    Token = "<";
    NextChar();
    // Seven bytes after "<" is just enough for "/script"; the match is case-blind, and "</script
    // >" does not match because the blank stops the read before ">".
    for (int i = 0; i < 7 && (Ch == '/' || IsLetter()); ++i) {
      Token += static_cast<char>(Ch);
      NextChar();
    }
    if (Ch == '>') {
      Token += '>';
      NextChar();
    }
    CurrentSymbol =
        base::EqualsIgnoringAsciiCase(Token, "</script>") ? ScriptEndSy : UnknownTagSymbol;
    return;
  }
  CurrentSymbol = TextSymbol;
  while (Token.size() < kMaxTextRun && Ch != kCR && Ch != kEndOfInput && Ch != '<') {
    Token += static_cast<char>(Ch);
    NextChar();
  }
}

void THtmlScanner::NextTextAreaSymbol() {
  if (ReadRawEnd()) return;
  if (Ch == '<') {
    Token = "<";
    NextChar();
    // The ">" is not consumed here, and the compare leaves it out, so "</textarea >" still
    // matches.
    while (Ch != ' ' && Ch != kCR && Ch != '>' && Ch != kEndOfInput) {
      if (Token.size() < kMaxToken) Token += static_cast<char>(Ch);
      NextChar();
    }
    CurrentSymbol =
        base::EqualsIgnoringAsciiCase(Token, "</textarea") ? TextAreaEndSy : UnknownTagSymbol;
    return;
  }
  // Entities are decoded inside TEXTAREA, unlike script text.
  if (Ch == '&') {
    ReadEntity();
    return;
  }
  CurrentSymbol = TextSymbol;
  while (Token.size() < kMaxTextRun && Ch != kCR && Ch != kEndOfInput && Ch != '&' && Ch != '<') {
    Token += static_cast<char>(Ch);
    NextChar();
  }
}

}  // namespace parser
