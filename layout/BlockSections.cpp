/*
 * Implements the block sections that are not running text: gaps after paragraphs and headings,
 * horizontal rules, preformatted lines and list items. Gap and rule heights scale with the
 * document's base font size, or 12 without an owner. The gaps and the rule each write a line end
 * into the document's clipboard buffer when a selection is copied.
 */
#include "layout/BlockSections.h"

#include "base/AsciiCase.h"
#include "base/ParseColor.h"
#include "layout/SectionList.h"
#include "platform/MulDiv.h"

namespace layout {

namespace {

int BaseSize(const TSectionBase& section) {
  return section.Owner ? section.Owner->BaseFontSize : 12;
}

// Writes an empty line into the clipboard text, so copied text breaks where the gap or rule stood.
// Nothing is written without a document or an open clipboard buffer.
void WriteLineEnd(TSectionList* owner) {
  if (owner && owner->ClipBuffer) base::WriteLine(*owner->ClipBuffer, nullptr, 0);
}

}  // namespace

void TParagraphSpace::CopySelection() {
  WriteLineEnd(Owner);
}

void TParagraphSpace::UpdateHeight() {
  // Fourteen twelfths of the base size: 14 at the default 12, and 21 at 18.
  Height = platform::MulDiv(14, BaseSize(*this), 12);
}

void THeadingSpace::CopySelection() {
  WriteLineEnd(Owner);
}

void THeadingSpace::UpdateHeight() {
  int twelfths;
  // Level 1 gets the largest gap and level 6 the smallest. Level 4 and any unknown level take 8
  // twelfths; level 2 at base 12 gives 12.
  switch (SpaceLevel) {
    case 1:
      twelfths = 16;
      break;
    case 2:
      twelfths = 12;
      break;
    case 3:
      twelfths = 10;
      break;
    case 5:
      twelfths = 6;
      break;
    case 6:
      twelfths = 4;
      break;
    default:
      twelfths = 8;
      break;
  }
  Height = platform::MulDiv(twelfths, BaseSize(*this), 12);
}

THorzLine::THorzLine(const base::TAttributeList& attributes) {
  for (const auto& a : attributes) {
    switch (a->Symbol) {
      case base::SizeSy:
        // A SIZE outside 1 to 20 is ignored and the default thickness stays.
        if (a->IntValue >= 1 && a->IntValue <= 20) Thickness = a->IntValue;
        break;
      case base::WidthSy:
        if (a->IntValue > 0) {
          // A '%' anywhere in the text makes the width a percentage. A percentage above 100 still
          // sets WidthIsPercent but leaves RuleWidth as it was.
          if (a->StrValue.find('%') != std::string::npos) {
            WidthIsPercent = true;
            if (a->IntValue <= 100) RuleWidth = a->IntValue;
          } else {
            RuleWidth = a->IntValue;  // an extent: kept within the ceiling
          }
        }
        break;
      case base::AlignSy: {
        // Only left and right are read; any other value keeps the default alignment.
        const int align = base::KeywordIndex(a->StrValue, {"left", "right"});
        if (align == 0)
          RuleAlign = base::jtLeft;
        else if (align == 1)
          RuleAlign = base::jtRight;
        break;
      }
      case base::ColorSy: {
        const std::optional<platform::TColor> color = base::ParseColor(a->StrValue);
        // A colour that fails to parse also cancels one given earlier, so the rule falls back to
        // the outlined drawing.
        HasColor = color.has_value();
        if (color) RuleColor = *color;
        break;
      }
      case base::NoShadeSy:
        NoShade = true;
        break;
      default:
        break;
    }
  }
}

void THorzLine::CopySelection() {
  WriteLineEnd(Owner);
}

void THorzLine::UpdateHeight() {
  // Base 12 with thickness 2 gives 20; each extra unit of thickness adds one.
  Height = platform::MulDiv(20, BaseSize(*this), 12) + Thickness - 2;
}

TExtent THorzLine::Layout(platform::TCanvas& canvas, TExtent y, IndentManager& margins,
                          TExtent& maxWidth, int& position) {
  // Floats can narrow the margins at this y. The insets are kept because Cell::Draw builds margins
  // holding only the cell's sides, and Draw adds them back to place the rule where it was laid
  // out.
  leftInset_ = margins.LeftEdge(y) - margins.LeftSide;
  rightInset_ = margins.RightSide - margins.RightEdge(y);
  return TSectionBase::Layout(canvas, y, margins, maxWidth, position);
}

TExtent THorzLine::Draw(platform::TCanvas& canvas, const platform::TRect& clip,
                        IndentManager& margins, TExtent x, TExtent y) {
  const TExtent result = TSectionBase::Draw(canvas, clip, margins, x, y);
  const TExtent yOffset = Owner ? Owner->YOffset : TExtent(0);
  TExtent t = y - yOffset;
  // t is in window coordinates. The band is skipped when it lies outside the clip, but the base
  // class has drawn by then.
  if (t + Height < clip.top || t >= clip.bottom) return result;
  const TExtent left = margins.LeftSide + leftInset_, right = margins.RightSide - rightInset_;
  // Centres the line in its gap: height 20 and thickness 2 put it 9 below the top.
  t += (Height - Thickness) / 2;
  TExtent x1, x2;
  // With no WIDTH, the rule spans the margins less 10 on each side. Otherwise 50% of a 600 span is
  // 300, and centred it starts 150 from the left.
  if (RuleWidth < 0) {
    x1 = left + 10;
    x2 = right - 10;
  } else {
    const TExtent w =
        WidthIsPercent ? TExtent(platform::MulDiv(right - left, RuleWidth, 100)) : RuleWidth;
    x1 = RuleAlign == base::jtLeft     ? left
         : RuleAlign == base::jtCentre ? left + (right - left - w) / 2
                                       : right - w;
    x2 = x1 + w;
  }
  if (HasColor) {
    canvas.Brush.Style = platform::bsSolid;
    canvas.Brush.Color = RuleColor | platform::kPaletteRelative;
    canvas.FillRect({x1, t, x2, t + Thickness});
    return result;
  }
  // An engraved outline: dark top and left edges, light bottom and right.
  canvas.Pen.Style = platform::psSolid;
  canvas.Pen.Width = 1;
  canvas.Pen.Color = NoShade ? platform::clBlack : platform::clBtnShadow;
  canvas.MoveTo(x1, t + Thickness);
  canvas.LineTo(x1, t);
  canvas.LineTo(x2, t);
  const platform::TColor background = Owner ? Owner->Background : platform::clWhite;
  // clWindow is looked up as the current system window colour. Other system colours never count as
  // white, and a plain colour counts only when all three channels are 255.
  const bool whitePage =
      background == platform::clWindow
          ? platform::GetSysColor(platform::COLOR_WINDOW) == platform::clWhite
          : !(background & platform::kSystemColorFlag) && (background & 0x00FFFFFF) == 0x00FFFFFF;
  // NOSHADE draws every edge black. A white page takes silver for the light edges instead of the
  // button highlight.
  canvas.Pen.Color = NoShade     ? platform::clBlack
                     : whitePage ? platform::clSilver
                                 : platform::clBtnHighlight;
  canvas.LineTo(x2, t + Thickness);
  canvas.LineTo(x1, t + Thickness);
  return result;
}

void TPreFormated::AddText(std::string_view text) {
  // Deliberate: no length limit; a preformatted line keeps all its text.
  if (text.empty()) return;
  Buff.append(text);
  Length = static_cast<int>(Buff.size());
  // The cached measurements are dropped because the text's widths change with the text.
  InvalidateMeasures();
}

void TPreFormated::PrepareForCell() {
  // An empty line keeps the height of a line.
  if (Length == 0) AddText(" ");
}

void TPreFormated::GetMinMaxWidth(platform::TCanvas&, TExtent& narrowest, TExtent& widest) {
  const TExtent w = TextWidth(0, false, Length) + Indent;
  widest = w;
  // The full line width is reported as widest, but narrowest is capped at 500.
  narrowest = std::min(w, TExtent(500));
}

TExtent TPreFormated::Layout(platform::TCanvas& canvas, TExtent y, IndentManager& margins,
                             TExtent& maxWidth, int& position) {
  const TExtent savedWidth = margins.Width;
  // Lays out in kPreformattedWidth instead of the available width, then restores it so later
  // sections see the caller's width.
  margins.Width = kPreformattedWidth;
  const TExtent height = TSection::Layout(canvas, y, margins, maxWidth, position);
  margins.Width = savedWidth;
  TExtent narrowest = 0, widest = 0;
  GetMinMaxWidth(canvas, narrowest, widest);
  maxWidth = widest;  // the whole line, never the width it was laid out in
  return height;
}

TUListItem::TUListItem(int level, const base::TUrlTarget* link, const TMyFont& font,
                       TBuilderStyle& style)
    : TSection(level, base::jtLeft, link, font, style) {
  // Uses a bullet marker. TDListItem and TOListItem reuse this constructor and then replace the
  // marker.
  MarkerKind = mkBullet;
}

TDListItem::TDListItem(int level, const base::TUrlTarget* link, const TMyFont& font,
                       TBuilderStyle& style)
    : TUListItem(level, link, font, style) {
  MarkerKind = mkNoMarker;
}

TOListItem::TOListItem(int level, const base::TUrlTarget* link, const TMyFont& font,
                       TBuilderStyle& style, char listStyle, int number)
    : TUListItem(level, link, font, style) {
  ItemNumber = number;
  MarkerKind = mkNumber;
  // The number gets its own font, a copy of the item's first font, owned by the item.
  NumberFont = std::make_unique<TMyFont>();
  NumberFont->Assign(Fonts[0].Font());
  ListType = listStyle;
}

}  // namespace layout
