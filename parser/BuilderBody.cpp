// The body and inline readers of the document builder.
#include "layout/BlockSections.h"
#include "parser/Builder.h"
#include "platform/MulDiv.h"

namespace parser::builder {

// Dispatches symbols until BODY end or end of input, both used up by the final Next, or until a
// symbol in terms, which is left for the caller. level_ is set for the duration and restored on
// both exits.
void Builder::ReadBody(int level, const TermSet& terms) {
  const int savedLevel = level_;
  level_ = level;
  while (Sym() != EofSymbol && Sym() != BodyEndSy) {
    if (SkipFlattened()) continue;
    const Symbol s = Sym();
    if (s == TitleSy) {
      ReadTitle();
    } else if (s == BodySy) {
      ReadBodyTag(level);
    } else if (s == HRSy) {
      AddHorzLine();
      Next();
    } else if (s == BaseSy) {
      // A later BASE tag overwrites the values stored in result_.
      if (const TAttribute* href = Find(HrefSy)) result_.Base = href->StrValue;
      if (const TAttribute* target = Find(TargetSy)) result_.BaseTarget = target->StrValue;
      Next();
    } else if (s == OLSy || s == ULSy || s == DirSy || s == MenuSy || s == DLSy) {
      // Lists at this level start at level 1 whatever level was passed.
      ReadWholeList(1, s, terms);
    } else if (s == BlockQuoteSy) {
      FinishSection();
      ReadWholeList(1, s, terms);
    } else if (s == CenterSy || s == DivSy) {
      ReadCenter(level, terms);
    } else if (s == BgSoundSy) {
      const TAttribute* src = Find(SrcSy);
      if (hooks_.Sound && src) {
        const TAttribute* loop = Find(LoopSy);
        // A missing LOOP counts as 1.
        hooks_.Sound(src->StrValue, loop ? loop->IntValue : 1, false);
      }
      Next();
    } else if (s == MetaSy) {
      if (hooks_.Meta) {
        // A missing attribute is passed as an empty string.
        const auto text = [this](Symbol a) {
          const TAttribute* attribute = Find(a);
          return attribute ? attribute->StrValue : std::string();
        };
        hooks_.Meta(text(HttpEqSy), text(NameSy), text(ContentSy));
      }
      Next();
    } else if (s == TableSy) {
      ReadTable(level);
    } else if (kTextLevel[s]) {
      ReadInline(level);
    } else if (terms[s]) {
      level_ = savedLevel;
      return;
    } else {
      Next();
    }
  }
  Next();
  level_ = savedLevel;
}

// Only consecutive text symbols are collected; the first symbol that is not text is left for
// ReadBody.
void Builder::ReadTitle() {
  result_.Title.clear();
  Next();
  while (Sym() == TextSymbol) {
    result_.Title += scanner_.Token;
    Next();
  }
}

// BODY attributes take effect only while the current cell is still empty; any later BODY is
// skipped.
void Builder::ReadBodyTag(int level) {
  if (cell_->Empty()) {
    section_.reset();  // text before BODY is dropped
    for (const auto& a : Attributes()) {
      const std::optional<platform::TColor> color = ParseColor(a->StrValue);
      if (a->Symbol == TextSy && color) {
        TopFont().SetColor(*color | platform::kPaletteRelative);
        doc_.FontColor = *color | platform::kPaletteRelative;
      } else if (a->Symbol == LinkSy && color) {
        doc_.HotSpotColor = *color | platform::kPaletteRelative;
      } else if (a->Symbol == BGColorSy && color) {
        doc_.SetBackground(*color | platform::kPaletteRelative);
      } else if (a->Symbol == BackgroundSy) {
        doc_.SetBackgroundImage(a->StrValue);
      }
    }
    section_ = NewTextSection(level, justify_, nullptr);
    // Anchors in the dropped text name what follows BODY instead.
    for (const auto& anchor : sectionAnchors_) anchor->second = section_.get();
  }
  Next();
}

void Builder::AddHorzLine() {
  FinishSection();
  AddSection(std::make_unique<layout::THorzLine>(Attributes()));
}

// Handles one text-level symbol, then advances. P, PRE and MAP return early because their readers
// have already moved on.
void Builder::ReadInline(int level) {
  const Symbol s = Sym();
  switch (s) {
    case PSy:
    case PEndSy:
      ReadParagraph(level);
      return;
    case BRSy: {
      // A new line keeps the alignment of the line it ends; with no section open, the current
      // justification is used.
      const base::TJustify alignment = section_ ? section_->EnsureText() : justify_;
      FinishSection();
      section_ = NewTextSection(level, alignment, &link_);
      section_->SetClearKind(Attributes());
      break;
    }
    case HeadingSy:
    case HeadingEndSy:
      ReadHeading(level, s == HeadingSy);
      break;
    case TTSy:
    case CodeSy:
    case KbdSy:
    case SampSy:
      // The fixed font is set only on a newly pushed copy, so the enclosing font never changes.
      if (PushFont()) SetFixedFont();
      FontChange();
      break;
    case TTEndSy:
    case CodeEndSy:
    case KbdEndSy:
    case SampEndSy:
    // Each of these end tags pops exactly one font, matching the one push of its start tag.
    case FontEndSy:
    case BigEndSy:
    case SmallEndSy:
      PopFont();
      FontChange();
      break;
    case AddressSy:
      FinishSection();
      PushFont();
      // ADDRESS pushes an italic copy of the font, and its end tag pops it.
      TopFont().SetStyle(TopFont().Style() | platform::fsItalic);
      NewSection();
      break;
    case AddressEndSy:
      FinishSection();
      PopFont();
      break;
    case PreSy:
      ReadPre(level);
      return;
    case ASy:
      ReadAnchor();
      break;
    case AEndSy:
      EndLink();
      break;
    case TextSymbol:
      if (!section_) NewSection();
      section_->AddText(scanner_.Token);
      break;
    case FontSy:
    case BaseFontSy:
      if (ApplyFontAttributes(false)) FontChange();
      break;
    case BigSy:
    case SmallSy:
      if (StepFontSize()) FontChange();
      break;
    case ScriptSy:
      ReadScript();
      break;
    case MapSy:
      ReadMap();
      return;
    case ImageSy:
      if (!section_) NewSection();
      section_->AddImage(Attributes(), cell_);
      break;
    case InputSy:
    case SelectSy:
    case TextAreaSy:
      ReadFormControl();
      break;
    case TextAreaEndSy:
      break;
    case FormSy:
    case FormEndSy:
      ReadForm();
      break;
    default:
      // Any other tag goes to ReadStyle, which ignores tags it does not know.
      ReadStyle();
      break;
  }
  Next();
}

// Styles are flags, not counts: in <b><b>x</b>y, the first end tag clears bold, so y is not bold.
void Builder::ReadStyle() {
  switch (Sym()) {
    case BSy:
    case StrongSy:
      style_.ExtraStyles |= platform::fsBold;
      break;
    case BEndSy:
    case StrongEndSy:
      style_.ExtraStyles &= ~platform::fsBold;
      break;
    case ISy:
    case EmSy:
    case CiteSy:
    case VarSy:
      style_.ExtraStyles |= platform::fsItalic;
      break;
    case IEndSy:
    case EmEndSy:
    case CiteEndSy:
    case VarEndSy:
      style_.ExtraStyles &= ~platform::fsItalic;
      break;
    case USy:
      style_.ExtraStyles |= platform::fsUnderline;
      break;
    case UEndSy:
      style_.ExtraStyles &= ~platform::fsUnderline;
      break;
    case SSy:
    case StrikeSy:
      style_.ExtraStyles |= platform::fsStrikeOut;
      break;
    case SEndSy:
    case StrikeEndSy:
      style_.ExtraStyles &= ~platform::fsStrikeOut;
      break;
    case SubSy:
    case SupSy:
      if (!section_) NewSection();
      style_.Script = Sym() == SubSy ? layout::scSubscript : layout::scSuperscript;
      break;
    case SubEndSy:
    case SupEndSy:
      // SUB and SUP do not nest; either end tag returns to normal.
      style_.Script = layout::scNormal;
      break;
    default:
      return;
  }
  // FontChange runs only for a tag that was recognised.
  FontChange();
}

// A run of P and /P tags adds at most one paragraph space. None is added if one was just emitted,
// and the ALIGN of the last tag in the run wins.
void Builder::ReadParagraph(int level) {
  FinishSection();
  if (!scanner_.ParagraphSpaceJustEmitted) AddSection(std::make_unique<layout::TParagraphSpace>());
  scanner_.SkipBlanks();
  base::TJustify alignment = GetAlign();
  scanner_.ParagraphSpaceJustEmitted = true;
  Next();
  while (Sym() == PSy || Sym() == PEndSy) {
    alignment = GetAlign();
    scanner_.SkipBlanks();
    scanner_.ParagraphSpaceJustEmitted = true;
    Next();
  }
  section_ = NewTextSection(level, alignment, &link_);
}

void Builder::ReadHeading(int level, bool start) {
  const int n = scanner_.HeadingLevel;
  if (start) {
    // A start tag is ignored when the font stack is full. An end tag is ignored when only the base
    // font is left, so the base is never popped.
    if (static_cast<int>(fonts_.size()) >= kMaxFonts) return;
    FinishSection();
    PushFont();
    // Levels 1 to 6 use kHeadingSizes[n] and are bold; any other level uses kHeadingSizes[0] and
    // is not bold.
    TopFont().SetRelativeSize(doc_, kHeadingSizes[n >= 1 && n <= 6 ? n : 0]);
    if (n >= 1 && n <= 6) TopFont().SetStyle(TopFont().Style() | platform::fsBold);
    AddSection(std::make_unique<layout::THeadingSpace>(n));
    section_ = NewTextSection(level, GetAlign(), &link_);
  } else {
    if (fonts_.size() <= 1) return;
    FinishSection();
    AddSection(std::make_unique<layout::THeadingSpace>(n));
    PopFont();
  }
}

// Returns true only when a new font was pushed and changed. SIZE is absolute, or relative to
// baseHtmlSize_ when signed, and is clamped to 1..7. With a base of 3, "+2" gives 5 and "+9" gives
// 7. COLOR and FACE apply only to FONT.
bool Builder::ApplyFontAttributes(bool fixedTable) {
  const bool isFont = Sym() == FontSy;
  std::optional<int> size;
  std::optional<platform::TColor> color;
  std::string face;
  for (const auto& a : Attributes()) {
    if (a->Symbol == SizeSy) {
      int64_t number = a->IntValue;  // +2147483647 plus the base size
      // A lone "+" or "-" counts as absolute.
      if (a->StrValue.size() > 1 && (a->StrValue[0] == '+' || a->StrValue[0] == '-'))
        number += baseHtmlSize_;
      size = static_cast<int>(std::clamp<int64_t>(number, 1, 7));
      // BASEFONT updates the base size even when the font itself is not applied below.
      if (!isFont) baseHtmlSize_ = *size;
    } else if (isFont && a->Symbol == ColorSy) {
      if (const auto c = ParseColor(a->StrValue)) color = c;
    } else if (isFont && a->Symbol == FaceSy && !a->StrValue.empty()) {
      // FACE keeps its first 50 characters, then the trimmed name before the first comma: "Arial,
      // Helvetica" gives "Arial".
      std::string f = a->StrValue.substr(0, 50);
      f = TrimBlanks(f.substr(0, f.find(',')));
      if (!f.empty()) face = f;
    }
  }
  // BASEFONT changes the font only while the current cell is the document and it is still empty.
  if (!isFont && !(cell_ == &doc_ && doc_.Empty())) return false;
  // The push comes before the check for nothing to change, so a FONT tag without usable attributes
  // still pushes a copy for its end tag to pop.
  if (!PushFont()) return false;
  if (!size && !color && face.empty()) return false;
  if (color) TopFont().SetColor(*color | platform::kPaletteRelative);
  if (size)
    TopFont().SetRelativeSize(doc_,
                              (fixedTable ? layout::kPreFontSizes : layout::kFontSizes)[*size - 1]);
  if (!face.empty()) TopFont().SetName(face);
  return true;
}

bool Builder::StepFontSize() {
  int index = -1;
  for (int i = 0; i < 7; ++i)
    if (layout::kFontSizes[i] == TopFont().RelativeSize) index = i;
  int next = index;
  if (index >= 0 && Sym() == BigSy && index < 6) next = index + 1;
  if (index >= 0 && Sym() == SmallSy && index > 0) next = index - 1;
  // Deliberate: BIG at size 7, SMALL at size 1 and sizes outside the table
  // still push an unchanged copy, so that their end tags, which always pop,
  // do not pop an enclosing font.
  if (!PushFont()) return false;
  if (next == index) return false;
  TopFont().SetRelativeSize(doc_, layout::kFontSizes[next]);
  return true;
}

void Builder::ReadAnchor() {
  const TAttribute* target = Find(TargetSy);  // once: a tag may hold any number of HREFs
  for (const auto& a : Attributes()) {
    if (a->Symbol == HrefSy) {
      // Each HREF first closes any open link; an empty HREF only closes it.
      if (linkOpen_) EndLink();
      if (a->StrValue.empty()) continue;
      link_.Assign(&a->StrValue, target ? &target->StrValue : nullptr);
      linkOpen_ = true;
      PushFont();
      TopFont().SetStyle(TopFont().Style() | platform::fsUnderline);
      TopFont().SetColor(doc_.HotSpotColor);
      // The open section switches font and link at once, so text after the tag belongs to the
      // link.
      if (section_) section_->ChangeFontAndLink(doc_, TopFont(), style_, true, link_);
    } else if (a->Symbol == NameSy && !a->StrValue.empty()) {
      if (!section_) NewSection();
      // Names are stored in ASCII upper case, and a repeated name keeps its first section. Only
      // new entries are recorded, so ReadBodyTag can repoint them.
      const auto [anchor, added] = anchors_.emplace(base::AsciiUpper(a->StrValue), section_.get());
      if (added) sectionAnchors_.push_back(anchor);
    }
  }
}

}  // namespace parser::builder
