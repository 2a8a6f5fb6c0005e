/*
 * Lays out, draws and hit-tests a vertical stack of sections. Layout passes the text position
 * through the sections in turn. When a section raises a processing error, Layout reports it and
 * moves the section to the document's Removed list. It then indexes the section bottoms so that
 * Draw can jump to the clip. Hit tests add up section heights from the cell's top. Min/max widths
 * and measured heights are cached per document layout and section generation.
 */
#include "layout/Cell.h"

#include <algorithm>
#include <cstdint>

#include "layout/SectionList.h"
#include "platform/Geometry.h"

namespace layout {

TCell::TCell(TSectionList* owner) : Owner(owner) {}

void TCell::AddSection(std::unique_ptr<TSectionBase> section) {
  if (!section) return;
  // An empty preformatted line takes one blank here; a text section keeps a
  // zero byte after its text, which std::string always does.
  section->PrepareForCell();
  TSectionBase* added = Add(std::move(section));
  added->SetOwner(Owner);
}

void TCell::ReportProcessError(const std::string& message) {
  if (Owner) Owner->Host().ShowProcessError(message);
}

TExtent TCell::Layout(platform::TCanvas& canvas, TExtent y, TExtent width, int& position,
                      TExtent& maxWidth) {
  IndentManager margins;
  margins.SetSides(0, width);
  margins.Width = width;
  layoutWidth_ = width;
  Top = y;
  StartPos = position;
  TExtent height = 0;
  maxWidth = 0;
  for (int i = 0; i < Count();) {
    try {
      TExtent w = 0;
      height += (*this)[i]->Layout(canvas, y + height, margins, w, position);
      maxWidth = std::max(maxWidth, w);
      ++i;
    } catch (const EProcessError& error) {
      ReportProcessError(error.what());
      // Out of the cell, the next section takes its index; the document
      // keeps it until it is cleared, as anchors may name sections in it.
      auto& items = Items();
      std::unique_ptr<TSectionBase> removed = std::move(items[static_cast<size_t>(i)]);
      items.erase(items.begin() + i);
      // Without an owner, the removed section is destroyed at the end of this block.
      if (Owner) Owner->Removed.Add(std::move(removed));
    }
  }
  // Length covers the positions the sections used; GetCharAt rejects positions outside them.
  Length = position - StartPos;
  IndexForDrawing();
  // Floats can reach below the last section, so the cell is as tall as whichever ends lower.
  return std::max(height, margins.FloatBottom() - Top);
}

void TCell::IndexForDrawing() {
  // reach_ is a running maximum, so it never decreases and Draw can binary-search it. Sections
  // with tops 0, 20, 40 and drawn heights 50, 10, 10 give 50, 50, 50. A clip from 45 then starts
  // at the first section.
  reach_.clear();
  reach_.reserve(static_cast<size_t>(Count()));
  TExtent reach = -base::kMaxExtent;
  TExtent end = Top;
  for (const auto& section : *this) {
    reach = std::max(reach, section->Top + section->DrawnHeight);
    reach_.push_back(reach);
    // drawEnd_ is Top plus the sum of layout heights: the y at which a full Draw ends.
    end += section->Height;
  }
  drawEnd_ = end;
  indexedGeneration_ = Generation();
}

bool TCell::Keeps(const Kept& kept) const {
  // A stored layout generation of 0 means nothing is kept. A new document layout or a change to
  // the sections makes the kept values stale.
  return Owner && kept.layout == Owner->LayoutGeneration && kept.layout != 0 &&
         kept.sections == Generation();
}

void TCell::Keep(Kept& kept, TExtent width, TExtent first, TExtent second) {
  // A cell with no document keeps nothing and recomputes on each call.
  if (!Owner) return;
  kept = {Owner->LayoutGeneration, Generation(), width, first, second};
}

TExtent TCell::MeasureHeight(platform::TCanvas& canvas, TExtent width) {
  // The kept height is reused only for the same width; any other width lays the cell out again.
  if (Keeps(keptHeight_) && keptHeight_.width == width) return keptHeight_.first;
  // The guard raises the document's Measuring count for this layout and lowers it again even if
  // Layout throws.
  struct Measuring {
    TSectionList* document;
    explicit Measuring(TSectionList* d) : document(d) {
      if (document) ++document->Measuring;
    }
    ~Measuring() {
      if (document) --document->Measuring;
    }
  } measuring(Owner);
  int position = 0;
  TExtent maxWidth = 0;
  // Laying out at y 0 overwrites Top, the width and the draw index. The next Draw at another y
  // then walks every section until the cell is laid out again.
  const TExtent height = Layout(canvas, 0, width, position, maxWidth);
  Keep(keptHeight_, width, height, 0);
  return height;
}

void TCell::GetMinMaxWidth(platform::TCanvas& canvas, TExtent& narrowest, TExtent& widest) {
  if (Keeps(keptMinMax_)) {
    narrowest = keptMinMax_.first;
    widest = keptMinMax_.second;
    return;
  }
  narrowest = widest = 0;
  for (const auto& section : *this) {
    TExtent n = 0, w = 0;
    section->GetMinMaxWidth(canvas, n, w);
    narrowest = std::max(narrowest, n);
    widest = std::max(widest, w);
  }
  Keep(keptMinMax_, 0, narrowest, widest);
}

TExtent TCell::Draw(platform::TCanvas& canvas, const platform::TRect& clip, TExtent clipWidth,
                    TExtent x, TExtent y) {
  IndentManager margins;
  margins.SetSides(x, x + layoutWidth_);
  margins.Width = layoutWidth_;
  margins.ClipWidth = clipWidth;
  // The index is used only when drawing at the y of the last layout with the sections unchanged
  // since.
  const bool indexed = y == Top && indexedGeneration_ == Generation() &&
                       reach_.size() == static_cast<size_t>(Count());
  const TExtent yOffset = Owner ? Owner->YOffset : TExtent(0);
  size_t i = 0;
  if (indexed) {
    // Sections that end above the clip would draw nothing; nor would any
    // from the first that starts below it.
    i = static_cast<size_t>(std::lower_bound(reach_.begin(), reach_.end(), yOffset + clip.top) -
                            reach_.begin());
    if (i == reach_.size()) return drawEnd_;
    y = (*this)[static_cast<int>(i)]->Top;
  }
  for (; i < static_cast<size_t>(Count()); ++i) {
    // An early stop returns drawEnd_, so the caller gets the same end as a full draw.
    if (indexed && y - yOffset >= clip.bottom) return drawEnd_;
    y = (*this)[static_cast<int>(i)]->Draw(canvas, clip, margins, x, y);
  }
  return y;
}

bool TCell::GetUrlAt(platform::TCanvas& canvas, int x, int y,
                     std::unique_ptr<base::TUrlTarget>& url, TFormControlObj*& formControl) {
  url.reset();
  formControl = nullptr;
  TExtent s = 0;
  for (const auto& section : *this) {
    // The hit range uses a section's drawn height, but the next section starts after its layout
    // height. The first section that answers wins.
    if (s <= y && y < s + section->DrawnHeight &&
        section->GetUrlAt(canvas, x, y - s, url, formControl))
      return true;
    s += section->Height;
  }
  return false;
}

bool TCell::GetObjectAt(int x, int y, TImageObj*& object, int& insideX, int& insideY) {
  object = nullptr;
  insideX = insideY = 0;
  TExtent s = 0;
  for (const auto& section : *this) {
    if (s <= y && y < s + section->DrawnHeight &&
        section->GetObjectAt(x, y - s, object, insideX, insideY))
      return true;
    s += section->Height;
  }
  return false;
}

TSectionBase* TCell::FindSectionAt(int y, TExtent& sectionTop, int& index) const {
  TExtent sum = 0;
  for (int i = 0; i < Count(); ++i) {
    TSectionBase* section = (*this)[i];
    // Uses layout heights only. Past the last section it returns null and leaves sectionTop and
    // index unchanged.
    if (sum + section->Height > y) {
      sectionTop = sum;
      index = i;
      return section;
    }
    sum += section->Height;
  }
  return nullptr;
}

int TCell::PointToPos(platform::TCanvas& canvas, int x, int y, int& caretX, int& caretY,
                      int& caretHeight, bool& insideText, TCell*& cell) {
  TExtent s = 0;
  int index = 0;
  TSectionBase* section = FindSectionAt(y, s, index);
  if (!section) return -1;
  const int r =
      section->PointToPos(canvas, x, y - s, caretX, caretY, caretHeight, insideText, cell);
  // The section answers relative to its own top, so caretY is moved back to cell coordinates. A
  // hit that named no inner cell names this one.
  caretY = s + caretY;
  if (r >= 0 && !cell) cell = this;
  return r;
}

int TCell::FindText(int start, std::string_view text, bool matchCase) {
  for (const auto& section : *this) {
    const int found = section->FindText(start, text, matchCase);
    if (found >= 0) return found;
  }
  return -1;
}

bool TCell::PosToPoint(platform::TCanvas& canvas, int position, int& x, int& y) {
  for (const auto& section : *this)
    if (section->PosToPoint(canvas, position, x, y)) return true;
  return false;
}

bool TCell::GetCharAt(int position, char& ch, TSectionBase*& section) {
  // The end position itself is accepted, one past the cell's last character.
  if (position < StartPos || position > StartPos + Length) return false;
  for (const auto& s : *this)
    if (s->GetCharAt(position, ch, section)) return true;
  return false;
}

void TCell::CopySelection() {
  if (!Owner || Owner->SelStart >= Owner->SelEnd) return;
  for (const auto& section : *this) {
    if (section->StartPos + section->Length <= Owner->SelStart) continue;
    // Positions rise from section to section because Layout hands the position on in order. So the
    // first section starting at or after SelEnd ends the copy.
    if (section->StartPos >= Owner->SelEnd) break;
    section->CopySelection();
  }
}

void TCell::RefreshFonts() {
  for (const auto& section : *this) section->RefreshFonts();
}

}  // namespace layout
