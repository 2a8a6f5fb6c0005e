// Lists, centred blocks, preformatted text, scripts and plain text.
#include "layout/BlockSections.h"
#include "parser/Builder.h"

#include <limits>

namespace parser::builder {

// Returns true when it has used up the current symbol: it finishes the section and advances. Past
// kMaxNestingDepth, a list, CENTER/DIV or TABLE start tag is not opened but counted. A matching
// end tag then lowers that count. The depth test comes first, so a start tag beyond the limit is
// always counted rather than read.
bool Builder::SkipFlattened() {
  const Symbol s = Sym();
  const bool list =
      s == OLSy || s == ULSy || s == DirSy || s == MenuSy || s == DLSy || s == BlockQuoteSy;
  const bool centre = s == CenterSy || s == DivSy;
  if (depth_ >= kMaxNestingDepth && (list || centre || s == TableSy)) {
    // List tags raise flattenedLists_, CENTER and DIV raise flattenedCentres_, and TABLE raises
    // flattenedTables_.
    ++(list ? flattenedLists_ : centre ? flattenedCentres_ : flattenedTables_);
  } else if (kListEnds[s] && flattenedLists_ > 0) {
    --flattenedLists_;
  } else if ((s == CenterEndSy || s == DivEndSy) && flattenedCentres_ > 0) {
    --flattenedCentres_;
  } else if (!FlattenedTableTag()) {
    return false;
  }
  // A skipped tag still ends the current section, so the flattened structure at least breaks the
  // text.
  FinishSection();
  Next();
  return true;
}

// While a table is flattened, its end tag lowers the count. Other table tags in kTableTags are
// swallowed without changing it.
bool Builder::FlattenedTableTag() {
  if (flattenedTables_ == 0) return false;
  if (Sym() == TableEndSy) {
    --flattenedTables_;
    return true;
  }
  return kTableTags[Sym()];
}

// Reads items until a list end, the end of input or a symbol in terms. While reading, level_ holds
// the current item level, and it is restored on both exits.
void Builder::ReadList(int level, Symbol list, const TermSet& terms) {
  const NestingScope scope(*this);
  int number = 1;
  char listStyle = '1';
  bool plain = false;
  if (list == OLSy) {
    // A negative START is ignored and numbering starts at 1. Only the first character of TYPE is
    // kept as the marker style.
    if (const TAttribute* start = Find(StartSy); start && start->IntValue >= 0)
      number = start->IntValue;
    if (const TAttribute* type = Find(TypeSy); type && !type->StrValue.empty())
      listStyle = type->StrValue[0];
  } else if (list == ULSy) {
    plain = Find(PlainSy) != nullptr;
  }
  FinishSection();
  Next();
  // A list end right after the start tag gives an empty list; level_ has not been touched yet.
  if (kListEnds[Sym()]) return;
  const int savedLevel = level_;
  int itemLevel = level;
  level_ = itemLevel;
  // A CENTER or DIV inside an item also stops at list ends and end of input, so its ReadBody hands
  // a list end back to this loop.
  TermSet inner = terms | kListEnds;
  inner.set(EofSymbol);
  for (;;) {
    // Flattened tags go first, so a list end that closes a flattened list is used up there instead
    // of ending this list.
    if (SkipFlattened()) continue;
    const Symbol s = Sym();
    if (kListEnds[s] || s == EofSymbol) break;
    if (kTextLevel[s]) {
      ReadInline(itemLevel);
    } else if (s == HRSy) {
      AddHorzLine();
      Next();
    } else if (s == OLSy || s == ULSy || s == DirSy || s == MenuSy || s == DLSy) {
      // Nested lists sit one level below this list's own level, whatever level the current item is
      // at.
      ReadWholeList(level + 1, s, terms);
    } else if (s == BlockQuoteSy) {
      FinishSection();
      ReadWholeList(level + 1, s, terms);
    } else if (s == LISy) {
      FinishSection();
      if (list == OLSy) {
        section_ = std::make_unique<layout::TOListItem>(level, &link_, TopFont(), style_, listStyle,
                                                        number);
        // Numbers stop at INT_MAX instead of overflowing: with START=2147483647, every later item
        // shows that number.
        if (number < std::numeric_limits<int>::max()) ++number;  // START may be the largest
      } else {
        auto item = std::make_unique<layout::TUListItem>(level, &link_, TopFont(), style_);
        item->PlainBullet = list == ULSy && plain;
        section_ = std::move(item);
      }
      // Blanks after LI and a P right after it are skipped, so an item that opens with a paragraph
      // gets no extra space.
      scanner_.SkipBlanks();
      Next();
      if (Sym() == PSy) Next();
      // Resets the level that a DT may have lowered.
      itemLevel = level;
    } else if (s == DDSy || s == DTSy) {
      FinishSection();
      // A DT sits one level out from a DD. At level 3, a DT is at 2 and a DD at 3, and the text
      // that follows stays at that level until the next item tag.
      itemLevel = s == DDSy ? level : level - 1;
      section_ = std::make_unique<layout::TDListItem>(itemLevel, &link_, TopFont(), style_);
      Next();
    } else if (s == CenterSy || s == DivSy) {
      ReadBody(itemLevel, inner);
    } else if (s == TableSy) {
      // An item that starts with a table keeps its marker line.
      if (section_) section_->EnsureText();
      ReadTable(itemLevel);
    } else if (terms[s]) {
      level_ = savedLevel;
      return;
    } else {
      Next();
    }
    // Every branch leaves level_ at the current item level before the next symbol is read.
    level_ = itemLevel;
  }
  FinishSection();
  level_ = savedLevel;
}

// CENTER always centres. DIV takes ALIGN when present and otherwise keeps the current
// justification. Afterwards the old justification returns, and a fresh section is opened for the
// text that follows.
void Builder::ReadCenter(int level, const TermSet& terms) {
  const NestingScope scope(*this);
  FinishSection();
  const base::TJustify saved = justify_;
  if (Sym() == CenterSy) {
    justify_ = base::jtCentre;
  } else if (const TAttribute* align = Find(AlignSy)) {
    justify_ = JustifyOf(*align, justify_);
  }
  section_ = NewTextSection(level, justify_, &link_);
  Next();
  TermSet inner = terms;
  inner.set(CenterEndSy);
  inner.set(DivEndSy);
  ReadBody(level, inner);
  FinishSection();
  justify_ = saved;
  section_ = NewTextSection(level, justify_, &link_);
  // The end tag is used up only if the body stopped on it; a terminator of the caller stays
  // current.
  if (Sym() == CenterEndSy || Sym() == DivEndSy) Next();
}

// Each line of a listing becomes its own TPreFormated section. Pending text is flushed first so it
// lands in the line that is ending.
void Builder::PreLineBreak(int level, std::string& pending) {
  FlushPreText(pending);
  FinishSection();
  section_ = std::make_unique<layout::TPreFormated>(level, base::jtLeft, &link_, TopFont(), style_);
}

// A tag inside a listing: line breaks, links, fonts, styles, pictures and
// form controls keep working; other tags are dropped. True at the tag that
// ends the listing.
bool Builder::ReadPreTag(int level, std::string& pending) {
  switch (Sym()) {
    case PSy:
    case BRSy:
      PreLineBreak(level, pending);
      // A line end right after P or BR is used up, so the tag and the newline make a single break.
      if (scanner_.Ch == THtmlScanner::kLineEnd) scanner_.NextChar();
      break;
    case PreEndSy:
    case TDEndSy:
    case THEndSy:
      // The end of a table cell also ends the listing.
      return true;
    case ASy:
      FlushPreText(pending);
      ReadAnchor();
      break;
    case AEndSy:
      FlushPreText(pending);
      EndLink();
      break;
    case FontSy:
    case BaseFontSy:
      FlushPreText(pending);
      if (ApplyFontAttributes(true)) FontChange();
      break;
    case FontEndSy:
      PopFont();
      FlushPreText(pending);
      FontChange();
      break;
    case ScriptSy:
      ReadScript();
      break;
    case ImageSy:
      FlushPreText(pending);
      section_->AddImage(Attributes(), cell_);
      break;
    case InputSy:
    case SelectSy:
    case TextAreaSy:
      FlushPreText(pending);
      ReadFormControl();
      break;
    case FormSy:
    case FormEndSy:
      FlushPreText(pending);
      ReadForm();
      break;
    case MapSy:
      // The listing goes on from the character after the map's end
      // tag: reading a symbol there would drop the text that follows.
      ReadMap(false);
      break;
    case TextSymbol:
      // Deliberate: a "<" that starts no tag stays text in a listing.
      pending += scanner_.Token;
      break;
    case BSy:
    case BEndSy:
    case StrongSy:
    case StrongEndSy:
    case ISy:
    case IEndSy:
    case EmSy:
    case EmEndSy:
    case CiteSy:
    case CiteEndSy:
    case VarSy:
    case VarEndSy:
    case USy:
    case UEndSy:
    case SSy:
    case SEndSy:
    case StrikeSy:
    case StrikeEndSy:
      FlushPreText(pending);
      ReadStyle();
      break;
    default:
      break;  // dropped
  }
  return false;
}

// Text is flushed before any tag that changes the font, link, style or section, so each run keeps
// the state that was in force when it was read.
void Builder::FlushPreText(std::string& pending) {
  section_->AddText(pending);
  pending.clear();
}

// With InPre set, plain characters and line ends are read one at a time; only '&' and '<' go
// through the symbol reader. The fixed font is pushed here and popped at the end. The loop stops
// at PRE end, a cell end tag or end of input.
void Builder::ReadPre(int level) {
  FinishSection();
  PushFont();
  SetFixedFont();
  section_ = std::make_unique<layout::TPreFormated>(level, base::jtLeft, &link_, TopFont(), style_);
  std::string pending;
  scanner_.InPre = true;
  for (bool stop = false; !stop;) {
    const uint8_t ch = scanner_.Ch;
    if (ch == THtmlScanner::kLineEnd) {
      PreLineBreak(level, pending);
      scanner_.NextChar();
    } else if (ch == THtmlScanner::kEndOfInput) {
      stop = true;
    } else if (ch == '&') {
      Next();
      pending += scanner_.Token;
    } else if (ch == '<') {
      Next();
      stop = ReadPreTag(level, pending);
    } else {
      pending += static_cast<char>(ch);
      // Long lines go out in chunks. A 450-character line is sent as 201, 201 and, at the line
      // end, 48 characters.
      if (pending.size() > 200) FlushPreText(pending);
      scanner_.NextChar();
    }
  }
  FlushPreText(pending);
  FinishSection();
  // InPre is cleared before Next, so the symbol after the listing is read in normal mode.
  scanner_.InPre = false;
  PopFont();
  Next();
}

// Names are stored in ASCII upper case. With readNext false, the map's end tag stays current and
// reading goes on from the character after it.
void Builder::ReadMap(bool readNext) {
  auto map = std::make_unique<layout::TMapItem>();
  if (const TAttribute* name = Find(NameSy)) map->MapName = base::AsciiUpper(name->StrValue);
  Next();
  while (Sym() != MapEndSy && Sym() != EofSymbol) {
    if (Sym() == AreaSy) map->AddArea(Attributes());
    Next();
  }
  // A map cut off by the end of the page is dropped.
  if (Sym() == MapEndSy) doc_.Maps.Add(std::move(map));
  if (readNext) Next();
}

void Builder::ReadScript() {
  // Without a script hook, the script body is still scanned up to its end tag and thrown away, so
  // it never becomes page text.
  if (!hooks_.Script) {
    do {
      scanner_.NextScriptSymbol();
    } while (Sym() != ScriptEndSy && Sym() != EofSymbol);
    return;
  }
  const TAttribute* language = Find(LanguageSy);
  const std::string lang = language ? language->StrValue : std::string();
  scanner_.InScript = true;
  std::string script;
  script.reserve(32500);
  try {
    for (;;) {
      scanner_.NextScriptSymbol();
      if (Sym() == ScriptEndSy || Sym() == EofSymbol) break;
      // Each line end is stored as CR LF.
      script += Sym() == LineEndSymbol ? std::string("\r\n") : scanner_.Token;
    }
  } catch (...) {
    scanner_.InScript = false;
    throw;
  }
  scanner_.InScript = false;
  hooks_.Script(lang, std::move(script));
}

// Everything up to the end of input is taken as characters at level 0; no tags or entities are
// recognised.
void Builder::ReadPlainText() {
  FinishSection();
  PushFont();
  SetFixedFont();
  section_ = std::make_unique<layout::TPreFormated>(0, base::jtLeft, &link_, TopFont(), style_);
  scanner_.InPre = true;
  std::string pending;
  while (scanner_.Ch != THtmlScanner::kEndOfInput) {
    if (scanner_.Ch == THtmlScanner::kLineEnd) {
      PreLineBreak(0, pending);
    } else {
      pending += static_cast<char>(scanner_.Ch);
      // Same chunking as in a listing: a flush after 201 characters.
      if (pending.size() > 200) {
        section_->AddText(pending);
        pending.clear();
      }
    }
    scanner_.NextChar();
  }
  section_->AddText(pending);
  FinishSection();
  scanner_.InPre = false;
  PopFont();
  Next();
}

}  // namespace parser::builder
