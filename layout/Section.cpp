/*
 * Holds one paragraph as bytes with one byte per image or form control, sorted font runs and,
 * after layout, its lines. Each builder call appends and drops the cached measures. Prefix sums of
 * advances and a next-object table are rebuilt lazily by UpdatePrefix and feed Extent,
 * PieceLength, FitChars and FitPiece. Layout repeatedly fits a line with FitLine, moves its end
 * back to a word break and lets FinishLine set heights, indent and floats. It then frees the
 * measures. GetMinMaxWidth reports the widest single word and the unbroken width.
 */
#include "layout/Section.h"

#include <algorithm>

#include "base/AsciiCase.h"
#include "layout/SectionList.h"
#include "platform/CodePage.h"
#include "platform/MulDiv.h"

namespace layout {

namespace {

bool IsObjectByte(char c) {
  return c == kImageByte || c == kControlByte;
}
// Lines may break after a blank or after any object byte.
bool IsBreakByte(char c) {
  return c == ' ' || IsObjectByte(c);
}

}  // namespace

// What one layout carries from line to line.
struct TSection::LayoutState {
  LayoutState(IndentManager& m, TExtent top) : margins(m), y(top) {}
  IndentManager& margins;
  TExtent y;
  TExtent floatHeight = 0;           // floats placed on the current line
  // Floats met after inline content are placed only once their line is finished, below it.
  std::vector<TImageObj*> deferred;  // floats met inside the current line
};

// The first font run starts at 0 and carries the link if one is given. The builder's script is
// reset to normal as a side effect.
TSection::TSection(int level, base::TJustify alignment, const base::TUrlTarget* link,
                   const TMyFont& font, TBuilderStyle& style)
    : Level(level), Indent(kListIndent * level), Alignment(alignment) {
  TMyFont runFont;
  runFont.Assign(font);
  runFont.SetStyle(runFont.Style() | style.ExtraStyles);
  TFontObj& run = Fonts.Add(TFontObj(runFont, 0));
  if (link) run.SetUrlTarget(*link);
  style.Script = scNormal;
}

// ---- building --------------------------------------------------------------

void TSection::SetClearKind(const base::TAttributeList& attributes) {
  const base::TAttribute* clear = attributes.Find(base::ClearSy);
  if (!clear) return;
  const int kind = base::KeywordIndex(clear->StrValue, {"left", "right"});
  // Any index other than 0 or 1 clears both sides.
  ClearKind = kind == 0 ? ckLeft : kind == 1 ? ckRight : ckBoth;
}

void TSection::AddText(std::string_view text) {
  // Deliberate: no length limit. A section keeps all of its text, however
  // long the paragraph.
  if (text.empty()) return;
  // Avoids doubled blanks: "a " followed by " b" stores "a b", and a section never starts with a
  // blank.
  if ((Length == 0 || Buff.back() == ' ') && text.front() == ' ') {
    text.remove_prefix(1);
  } else if (Length > 0 && text.front() == ' ') {
    // Only floating images so far: the text starts after them.
    bool onlyFloats = true;
    // A control byte or inline image makes onlyFloats false, so the blank is kept.
    for (int i = 0; i < Length && onlyFloats; ++i) {
      const TImageObj* image = Buff[i] == kImageByte ? ImageAt(i) : nullptr;
      onlyFloats = image && image->Floats();
    }
    if (onlyFloats) text.remove_prefix(1);
  }
  // The text was a single blank that was dropped.
  if (text.empty()) return;
  // The string grows by doubling: a reserve of a little more at each
  // append left a hundred spare bytes in every section and copied a long
  // one over and over.
  Buff.append(text);
  Length = static_cast<int>(Buff.size());
  measures_.reset();
}

base::TJustify TSection::EnsureText() {
  if (Length == 0) {
    // An empty section gets one blank so that it lays out a text line of its font's height, not
    // just clearing space.
    Buff.assign(1, ' ');
    Length = 1;
    measures_.reset();
  }
  return Alignment;
}

void TSection::ChangeFont(const TFontDefaults& document, const TMyFont& font,
                          const TBuilderStyle& style) {
  TMyFont runFont;
  runFont.Assign(font);
  runFont.SetStyle(runFont.Style() | style.ExtraStyles);
  if (style.Script != scNormal)
    runFont.SetRelativeSize(document, platform::MulDiv(runFont.RelativeSize, 3, 4));
  TFontObj* run = &Fonts.Last();
  // A run starting at the current length has no characters yet, so it is restyled instead of
  // adding an empty run. A new run keeps the link of the one before it.
  if (run->Pos == Length) {
    run->SetFont(runFont);
  } else {
    const base::TUrlTarget link = run->UrlTarget();
    run = &Fonts.Add(TFontObj(runFont, Length));
    run->SetUrlTarget(link);
  }
  run->Script = style.Script;
  measures_.reset();
}

void TSection::ChangeFontAndLink(const TFontDefaults& document, const TMyFont& font,
                                 const TBuilderStyle& style, bool linkStarts,
                                 const base::TUrlTarget& link) {
  ChangeFont(document, font, style);
  // When no link starts, the new run gets an empty target, which ends any link.
  Fonts.Last().SetUrlTarget(linkStarts ? link : base::TUrlTarget());
}

// ---- measuring -------------------------------------------------------------

TImageObj* TSection::ImageAt(int index) const {
  // Images are kept in the order of their bytes.
  const auto it = std::lower_bound(Images.begin(), Images.end(), index,
                                   [](const auto& image, int pos) { return image->Pos < pos; });
  // The binary search relies on Images being sorted by Pos, which holds because AddImage always
  // appends at the current end.
  return it != Images.end() && (*it)->Pos == index ? it->get() : nullptr;
}

TImageObj* TSection::AddImage(const base::TAttributeList& attributes, TCell* cell) {
  // The image's Pos is the length before its byte is pushed, so it indexes that byte.
  auto image = std::make_unique<TImageObj>(Length, attributes);
  image->Cell = cell;
  TImageObj* added = Images.Add(std::move(image));
  Buff.push_back(kImageByte);
  Length = static_cast<int>(Buff.size());
  measures_.reset();
  return added;
}

void TSection::SizeImages(platform::TCanvas& canvas, TExtent availableWidth) {
  for (const auto& image : Images) {
    int index = 0;
    // Each image is sized in the font of the run holding its byte; Owner must be set here.
    image->CalcSize(*Owner, canvas, availableWidth, *Fonts.GetRunAt(image->Pos, index));
  }
}

void TSection::AddControlByte(TFormControlObj* control) {
  control->Pos = Length;
  FormControls.push_back(control);
  Buff.push_back(kControlByte);
  Length = static_cast<int>(Buff.size());
  measures_.reset();
}

void TSection::UpdatePrefix() const {
  // The cache counts as valid while it is sized for the current text. Font changes are caught only
  // because those paths reset measures_.
  if (measures_ && measures_->prefix.size() == Buff.size() + 1) return;
  measures_ = std::make_unique<Measures>();
  std::vector<TExtent>& prefix = measures_->prefix;
  prefix.assign(Buff.size() + 1, 0);
  int run = 0;
  const platform::FontFace* face = &Fonts[0].Font().Face();
  for (int i = 0; i < Length; ++i) {
    // Moves to the next run once that run starts at or before i; runs are taken to be in Pos
    // order.
    while (run + 1 < Fonts.Count() && Fonts[run + 1].Pos <= i) {
      ++run;
      face = &Fonts[run].Font().Face();
    }
    const char c = Buff[static_cast<size_t>(i)];
    // Object bytes add no advance; their widths come from InlineObjectWidth instead.
    const int advance = IsObjectByte(c) ? 0 : face->Advance(static_cast<uint8_t>(c));
    prefix[static_cast<size_t>(i) + 1] = prefix[static_cast<size_t>(i)] + advance;
  }
  // Most sections hold no objects; they need no table of them.
  if (Buff.find_first_of(std::string_view("\x02\x04", 2)) != std::string::npos) {
    // Built backwards, next[i] is the first object index at or after i, or Length. For "ab\4c" it
    // is [2,2,2,4,4].
    std::vector<int>& next = measures_->nextObject;
    next.assign(Buff.size() + 1, Length);
    for (int i = Length - 1; i >= 0; --i)
      next[static_cast<size_t>(i)] =
          IsObjectByte(Buff[static_cast<size_t>(i)]) ? i : next[static_cast<size_t>(i) + 1];
  }
}

TExtent TSection::Extent(int start, int count) const {
  UpdatePrefix();
  const std::vector<TExtent>& prefix = measures_->prefix;
  // Needs start + count <= Length, since prefix has Length + 1 entries.
  return prefix[static_cast<size_t>(start) + static_cast<size_t>(count)] -
         prefix[static_cast<size_t>(start)];
}

int TSection::PieceLength(int start, int limit) const {
  UpdatePrefix();
  const int runLength = Fonts.RunLengthAt(start, Length);
  const std::vector<int>& next = measures_->nextObject;
  const int nextObject = next.empty() ? Length : next[static_cast<size_t>(start)];
  // The piece stops at the limit, the run's end, the text's end or the next object. At an object
  // byte nextObject equals start, so the length is 0.
  const int end = std::min({start + std::min(limit, runLength), Length, nextObject});
  return std::max(0, end - start);
}

TExtent TSection::InlineObjectWidth(int index) const {
  if (Buff[static_cast<size_t>(index)] == kImageByte) {
    const TImageObj* image = ImageAt(index);
    // An inline image takes its FloatWidth on the line.
    return image && !image->Floats() ? image->FloatWidth()
                                     : TExtent(0);  // floats take no line width
  }
  // A negative control width counts as 0.
  return std::max(0, FormControls.WidthAt(index));
}

bool TSection::FitPiece(TExtent width, int maxCount, int& i, TExtent& used, int& total) const {
  const int piece = PieceLength(i, maxCount - total);
  const int fit = FitChars(width - used, piece, i);
  total += fit;
  // On a partial fit, total gains only the characters that fit and used and i stay put, so the
  // caller stops.
  if (fit < piece) return false;
  int overhang = 0;
  Fonts.GetFontAt(i, overhang);
  // The run's overhang is subtracted once per piece, matching how FitChars tested it.
  used += Extent(i, piece) - overhang;
  i += piece;
  return true;
}

TExtent TSection::TextWidth(int start, bool trimTrailingBlanks, int count) const {
  if (trimTrailingBlanks)
    while (count > 1 && Buff[static_cast<size_t>(start + count - 1)] == ' ') --count;
  TExtent width = 0;
  for (int i = start, end = start + count; i < end;) {
    if (IsObjectByte(Buff[static_cast<size_t>(i)])) {
      width += InlineObjectWidth(i);
      ++i;
    } else {
      const int n = PieceLength(i, end - i);
      int overhang = 0;
      Fonts.GetFontAt(i, overhang);
      width += Extent(i, n) - overhang;
      i += n;
    }
  }
  return width;
}

int TSection::FitChars(TExtent width, int n, int start) const {
  int overhang = 0;
  Fonts.GetFontAt(start, overhang);
  // Binary search for the largest count c in [0, n] with Extent(start, c) - overhang <= width,
  // relying on advances never being negative. For n=5, advances of 10 and width 25: c=3 fails, c=1
  // fits, c=2 fits, so the result is 2.
  int low = 0, high = n - 1;
  while (high >= low) {
    const int c = (low + high) / 2 + 1;
    if (width < Extent(start, c) - overhang)
      high = c - 2;
    else
      low = c;
  }
  return low;
}

int TSection::FitCount(TExtent width, int maxCount, int start) const {
  TExtent used = 0;
  int total = 0;
  for (int i = start; total < maxCount && i < Length;) {
    if (IsObjectByte(Buff[static_cast<size_t>(i)])) {
      used += InlineObjectWidth(i);
      // An object that overflows is not counted, so it starts the next line.
      if (used > width) break;
      ++total;
      ++i;
      continue;
    }
    if (!FitPiece(width, maxCount, i, used, total)) break;
  }
  return total;
}

int TSection::FitLine(LayoutState& state, TExtent width, int maxCount, int start) {
  TExtent used = 0;
  int total = 0;
  bool atLineStart = true;
  for (int i = start; total < maxCount && i < Length;) {
    const char c = Buff[static_cast<size_t>(i)];
    if (IsObjectByte(c)) {
      TImageObj* image = c == kImageByte ? ImageAt(i) : nullptr;
      if (image && image->Floats()) {
        // Floats before any inline content are placed at the line's own y, and their width and
        // spacing use up this line's room.
        if (atLineStart) {
          state.margins.AddFloatImage(state.y, image);
          used += image->FloatWidth() + image->FloatHSpace();
          state.floatHeight = std::max(state.floatHeight, image->FloatHeight());
        } else {
          state.deferred.push_back(image);
        }
      } else {
        used += InlineObjectWidth(i);
        atLineStart = false;
      }
      if (used > width) break;
      ++total;
      ++i;
      continue;
    }
    atLineStart = false;
    if (!FitPiece(width, maxCount, i, used, total)) break;
  }
  return total;
}

// ---- layout ----------------------------------------------------------------

TExtent TSection::ClearingSpace(const IndentManager& margins, TExtent y) const {
  if (ClearKind == ckNone) return 0;
  TExtent left = 0, right = 0;
  margins.ClearBottoms(left, right);
  // For example, a left float ending at 120 with y=100 under ckLeft needs 20 pixels; a section
  // already below the floats needs 0.
  const TExtent bottom = ClearKind == ckLeft    ? left
                         : ClearKind == ckRight ? right
                                                : std::max(left, right);
  return std::max(TExtent(0), bottom - y);
}

TExtent TSection::Layout(platform::TCanvas& canvas, TExtent y, IndentManager& margins,
                         TExtent& maxWidth, int& position) {
  Top = y;
  StartPos = position;
  Height = 0;
  Lines.Recycle();
  margins.SetLevel(y, Level);
  // An empty section takes only its clearing space and reports no width; position is left
  // unchanged.
  if (Length == 0) {
    Height = DrawnHeight = ClearingSpace(margins, y);
    maxWidth = 0;
    return Height;
  }
  MarkerLeft = margins.LeftEdge(y);
  maxWidth = margins.Width;
  // Images are sized against the room between the margins at the section's top, before any line is
  // fitted.
  SizeImages(canvas, margins.RightEdge(y) - margins.LeftEdge(y));
  // maxWidth is at least the margins' width and widens for any image or windowed control that
  // needs more, plus the indent.
  for (const auto& image : Images) maxWidth = std::max(maxWidth, image->FloatWidth() + Indent);
  for (const TFormControlObj* control : FormControls)
    if (control->HasWindow()) maxWidth = std::max(maxWidth, Indent + control->Width());

  LayoutState state(margins, y);
  const TExtent clearing = ClearingSpace(margins, y);
  // A line with no characters fills the gap, so the first text line starts below the cleared
  // floats.
  if (clearing > 0) {
    LineRec line;
    line.LineHeight = line.DrawnHeight = clearing;
    line.LineIndent = margins.LeftEdge(state.y);
    Lines.Add(line);
    Height += clearing;
    state.y += clearing;
  }
  for (int start = 0; start < Length;) {
    const TExtent width = Preformatted() ? TExtent(kPreformattedWidth)
                                         : margins.RightEdge(state.y) - margins.LeftEdge(state.y);
    const int remaining = Length - start;
    state.floatHeight = 0;
    // At least one byte per line keeps the loop moving even when nothing fits.
    int n = std::max(1, FitLine(state, width, remaining, start));
    if (n < remaining) {
      const auto at = [this](int i) { return Buff[static_cast<size_t>(i)]; };
      const int last = start + n - 1;
      // A line ending in a blank also takes the following blanks, so no line starts with one.
      if (at(last) == ' ') {
        while (start + n < Length && at(start + n) == ' ') ++n;
      } else if (!IsObjectByte(at(start + n))) {
        int k = last;
        while (k > start && !IsBreakByte(at(k))) --k;
        // When no break byte exists after start, the whole word and its trailing blanks stay on
        // the line.
        if (k > start) {
          n = k - start + 1;
        } else {
          // A word longer than the line: it overflows, with its blanks.
          int j = start + n;
          while (j < Length && !IsBreakByte(at(j))) ++j;
          while (j < Length && at(j) == ' ') ++j;
          n = j - start;
        }
      }
    } else {
      n = remaining;
    }
    FinishLine(state, start, n);
    start += n;
  }
  position = StartPos + Length;
  // A nested section is at least as tall as the margins' IndentedBottom, measured from its top.
  if (Level > 0) Height = std::max(Height, margins.IndentedBottom() - Top);
  // DrawnHeight also reaches the lowest float, which may hang below the text.
  DrawnHeight = std::max(Height, margins.FloatBottom() - Top);
  // Measures are freed after layout; a later draw or hit test rebuilds them.
  ReleaseMeasures();
  return Height;
}

void TSection::FinishLine(LayoutState& state, int start, int count) {
  LineRec line;
  const int end = start + count;
  bool onlyObjects = true;
  for (int i = start; i < end && onlyObjects; ++i)
    onlyObjects = IsObjectByte(Buff[static_cast<size_t>(i)]);
  // A line of only object bytes takes no run's height or descent.
  if (!onlyObjects) {
    int first = 0;
    Fonts.GetRunAt(start, first);
    for (int r = first; r < Fonts.Count() && Fonts[r].Pos < end; ++r) {
      const int runEnd = r + 1 < Fonts.Count() ? Fonts[r + 1].Pos : Length;
      // Runs ending at or before the line's start do not touch it.
      if (runEnd <= start) continue;
      line.LineHeight = std::max<TExtent>(line.LineHeight, Fonts[r].LineHeight());
      line.Descent = std::max<TExtent>(line.Descent, Fonts[r].Descent());
    }
  }
  TExtent above = 0, below = 0;
  const auto first = std::lower_bound(Images.begin(), Images.end(), start,
                                      [](const auto& image, int pos) { return image->Pos < pos; });
  for (auto it = first; it != Images.end() && (*it)->Pos < end; ++it) {
    const TImageObj* image = it->get();
    if (image->Floats()) continue;
    const TExtent h = image->FloatHeight();
    const TExtent diff = h - line.LineHeight;
    // Top-aligned images add room below; middle ones split the excess, with the odd pixel going
    // below. Others extend above the baseline. For example, h=30 in the middle of a 15-pixel line
    // gives 7 above and 8 below.
    switch (image->ImageAlign) {
      case TImageAlign::Top:
        below = std::max(below, diff);
        break;
      case TImageAlign::Middle: {
        const TExtent half = diff / 2;
        above = std::max(above, half);
        below = std::max(below, diff - half);
        break;
      }
      default:
        above = std::max(above, h + line.Descent - line.LineHeight);
        break;
    }
  }
  for (auto it = FormControls.FirstAtOrAfter(start); it != FormControls.end() && (*it)->Pos < end;
       ++it) {
    TFormControlObj* control = *it;
    TExtent e = control->Height() - line.LineHeight;
    // A control on the baseline also needs room for the descent; YValue records the top of its
    // line.
    if (control->OnBaseline) e += line.Descent;
    above = std::max(above, e);
    control->YValue = state.y;
  }
  line.Start = start;
  line.Count = count;
  const TExtent left = state.margins.LeftEdge(state.y);
  const TExtent right = state.margins.RightEdge(state.y);
  line.LineIndent = left;
  if (Alignment == base::jtCentre) {
    const TExtent w = TextWidth(start, true, count);
    // Centred lines use the width without trailing blanks and never start left of the margin; for
    // example, left 0, right 572 and width 100 give 236.
    line.LineIndent = std::max<TExtent>(left, (left + right - w) / 2);
  } else if (Alignment != base::jtLeft) {
    // Any other alignment is right-aligned, one pixel short of the right edge.
    line.LineIndent = right - TextWidth(start, true, count) - 1;
  }
  line.SpaceAbove = above;
  line.SpaceBelow = below;
  const TExtent full = line.FullHeight();
  Height += full;
  state.y += full;
  // The drawn height covers floats placed at this line's start.
  line.DrawnHeight = std::max(full, state.floatHeight);
  for (TImageObj* image : state.deferred) {
    // Deferred floats go in at the y below this line and extend its drawn height.
    state.margins.AddFloatImage(state.y, image);
    line.DrawnHeight = std::max(line.DrawnHeight, full + image->FloatHeight());
  }
  state.deferred.clear();
  Lines.Add(line);
}

void TSection::GetMinMaxWidth(platform::TCanvas& canvas, TExtent& narrowest, TExtent& widest) {
  narrowest = widest = 0;
  if (Length == 0) return;
  TExtent floats = 0;
  // Images are sized with no room available; images with a percent width are left out of both
  // results.
  SizeImages(canvas, 0);
  for (const auto& image : Images) {
    if (image->PercentWidth) continue;
    if (!image->Floats())
      narrowest = std::max(narrowest, image->FloatWidth());
    else
      floats += image->FloatWidth() + image->FloatHSpace();
  }
  // The widest layout is the whole text on one line, plus side-by-side floats and the indent.
  widest = floats + TextWidth(0, false, Length) + Indent;
  // The destructor frees the measures on every way out of the method.
  struct Release {
    const TSection* section;
    ~Release() { section->ReleaseMeasures(); }
  } release{this};
  for (int i = 0; i < Length;) {
    const auto wordByte = [this](int k) {
      const char c = Buff[static_cast<size_t>(k)];
      // A word is a run of bytes other than blank, image byte and NUL; control bytes count as part
      // of a word.
      return c != ' ' && c != kImageByte && c != '\0';
    };
    if (!wordByte(i)) {
      ++i;
      continue;
    }
    int j = i;
    while (j < Length && wordByte(j)) ++j;
    narrowest = std::max(narrowest, TextWidth(i, false, j - i));
    i = j;
  }
  // The narrowest layout is the widest word or inline image, plus the floats beside it and the
  // indent.
  narrowest = narrowest + floats + Indent;
}

void TSection::RefreshFonts() {
  // Without an Owner the runs are not refreshed, but the measures are still dropped and the height
  // updated.
  if (Owner) {
    Fonts.RefreshAll(*Owner);
    if (NumberFont) NumberFont->Refresh(*Owner, Owner->FontColor);
  }
  measures_.reset();
  UpdateHeight();
}

}  // namespace layout
