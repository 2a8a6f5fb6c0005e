// Laying the page out for the viewer's width, the scroll bars and their
// ranges, vertical and horizontal scrolling, and painting the document.
#include <algorithm>

#include "viewer/HtmlView.h"

namespace viewer {

namespace {

constexpr int kMaxDocWidth = 2000;

}  // namespace

// Lays the page out at the viewer's width, less the border, both side margins and, where a
// vertical bar may appear, its width, then sizes the bars. formatting_ stays true throughout, and
// PaintDocument draws nothing while it is set.
void ThtmlView::LayoutDocument() {
  ++layoutCount_;
  // The targets are found again in the new lines; the focused one keeps
  // its place in their order.
  focusTargetsValid_ = false;
  docWidth_ = 0;
  formatting_ = true;
  try {
    // Width taken by the border: 1 without one, 3 with one. For example, a width of 800, a bar of
    // 16, margins of 10 and a border leave 800 - 16 - 3 - 20 = 761 for the text.
    const int b = borderStyle_ == htNone ? 1 : 3;
    int position = 0;
    if (scrollBars_ == ssVertical || scrollBars_ == ssBoth) {
      // Room for the vertical bar is always kept, so its appearing never
      // asks for a second layout.
      const base::TExtent h =
          document_->Layout(*measureCanvas_, marginHeight_,
                            width() - barWidth_ - b - 2 * marginWidth_, position, docWidth_);
      // With a vertical bar the height gets two margins added; without one, only one.
      docHeight_ = h + 2 * marginHeight_;
    } else {
      const base::TExtent h = document_->Layout(
          *measureCanvas_, marginHeight_, width() - b - 2 * marginWidth_, position, docWidth_);
      docHeight_ = h + marginHeight_;
    }
    // Needs the docWidth_ and docHeight_ this layout has just set.
    ArrangeScrollBars();
  } catch (...) {
    // Cleared before rethrowing, so painting resumes even after a failed layout.
    formatting_ = false;
    throw;
  }
  formatting_ = false;
}

void ThtmlView::ArrangeScrollBars() {
  // Caps the width that sets the horizontal range at kMaxDocWidth, the same limit PaintDocument
  // hands to Draw.
  docWidth_ = std::min<base::TExtent>(docWidth_, kMaxDocWidth);
  // e is a 1-pixel inset used only when there is a border.
  const int e = borderStyle_ == htNone ? 0 : 1;
  PaintPanel->move(e, e);
  const int need = 2 * marginWidth_ + docWidth_;
  const int W = width(), H = height(), S = barWidth_;
  bool v = false, h = false;
  if (scrollBars_ == ssVertical || scrollBars_ == ssBoth) {
    // The vertical bar is needed when the page reaches the height less 2. With both bars allowed,
    // it is also needed when the page only fits because a horizontal bar will take S. For example,
    // with H = 600 and S = 16, a page of 590 is caught by the first test.
    v = docHeight_ >= H - 2 || (scrollBars_ == ssBoth && docHeight_ >= H - 2 - S && need > W - S);
    // The horizontal bar is needed when the content is wider than the view, or wider than what is
    // left once the vertical bar takes its strip.
    h = scrollBars_ == ssBoth && (need > W || (v && need > W - S));
  } else {
    // This branch covers both ssHorizontal and ssNone; only ssHorizontal can show a bar.
    h = scrollBars_ == ssHorizontal && need > W;
  }
  const int cw = v ? W - S : W;
  PaintPanel->resize(std::max(0, cw - 2 * e), std::max(0, h ? H - 2 * e - S : H - 2 * e));

  // The range is never smaller than the visible width, so the maximum cannot fall below one page.
  const int range = std::max(need, cw - 2 * e);
  HBar->setVisible(h);
  HBar->SetLargeChange(std::max(1, cw - 20));
  HBar->SetBounds(e, H - S - e, cw - e, S);

  VBar->SetBounds(W - S - e, e, S, PaintPanel->height());
  // A page step is one line short of the panel's height, so one line stays in view across the
  // step.
  VBar->SetLargeChange(PaintPanel->height() - VBar->SmallChange());
  VBar->setVisible(v);
  ScrollCorner->setGeometry(W - S - e, H - S - e, S, S);
  ScrollCorner->setVisible(v && h);

  HBar->SetMax(std::max(0, range));
  // Keeps the current position and sets the page to the panel height + 1, the minimum to 0 and the
  // maximum to docHeight_.
  VBar->SetParams32(VBar->Position32, PaintPanel->height() + 1, 0, docHeight_);
  platform::TScrollInfo page;
  page.Page = cw;
  HBar->SetScrollInfo(platform::SIF_PAGE, page);
}

void ThtmlView::Reformat() {
  // Guards against re-entry while a load or another reformat is running.
  if (processing_) return;
  SetProcessing(true);
  try {
    // The place is saved as a section index and offset, which survives the change of line
    // positions that a new layout brings.
    const int position = SavedPosition();
    LayoutDocument();
    SetSavedPosition(position);
  } catch (...) {
    SetProcessing(false);
    throw;
  }
  SetProcessing(false);
}

int ThtmlView::LimitY(int y) const {
  // In 64 bits, so the subtraction cannot overflow. A page shorter than the panel gives a negative
  // top, and every y then clamps to 0. For example, with docHeight_ 1000 and a panel of 400, y =
  // 700 becomes 600.
  const int64_t top = int64_t{docHeight_} - PaintPanel->height();
  return static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(y, top)));
}

void ThtmlView::ScrollToY(int y) {
  y = LimitY(y);
  VBar->SetPosition32(y);
  document_->SetYOffset(y);
  update();
  // The whole panel is repainted; only VScroll moves pixels.
  PaintPanel->update();
}

void ThtmlView::SetScrollTop(int y) {
  y = LimitY(y);
  // An unchanged position causes no repaint.
  if (y != VBar->Position32) ScrollToY(y);
}

void ThtmlView::VScroll(platform::TScrollCode code) {
  setFocus();
  const platform::TScrollInfo info = VBar->GetScrollInfo();
  // Held in 64 bits, so old plus or minus a step cannot overflow before the clamp.
  const int64_t old = VBar->Position32;
  int64_t target = old;
  switch (code) {
    case platform::SB_THUMBTRACK:
      target = info.TrackPos;
      break;
    case platform::SB_LINEUP:
      target = old - VBar->SmallChange();
      break;
    case platform::SB_LINEDOWN:
      target = old + VBar->SmallChange();
      break;
    case platform::SB_PAGEUP:
      target = old - VBar->LargeChange();
      break;
    case platform::SB_PAGEDOWN:
      target = old + VBar->LargeChange();
      break;
    case platform::SB_TOP:
      target = 0;
      break;
    case platform::SB_BOTTOM:
      target = int64_t{docHeight_} - PaintPanel->height();
      break;
    // Any other code leaves target at old, so nothing moves.
    default:
      break;
  }
  // Clamped into the int range before the cast, then limited to the page.
  const int position = LimitY(static_cast<int>(std::clamp<int64_t>(target, INT32_MIN, INT32_MAX)));
  VBar->SetPosition32(position);
  document_->SetYOffset(position);
  ScrollPanel(static_cast<int>(old), position);
}

// Moves what the panel shows and repaints only the uncovered strip; a move
// of a whole panel or more repaints it all.
void ThtmlView::ScrollPanel(int oldPosition, int newPosition) {
  // Positive when scrolling up. For example, going from 100 to 140 gives -40, and the panel's
  // pixels move up by 40.
  const int64_t delta = int64_t{oldPosition} - newPosition;
  if (delta == 0) return;
  if (std::abs(delta) >= PaintPanel->height()) {
    PaintPanel->update();
  } else {
    PaintPanel->scroll(0, static_cast<int>(delta));
  }
}

void ThtmlView::HScrollChanged(platform::TScrollCode, int& position) {
  setFocus();
  // Keeps the offset within 0 to Max less the panel width. For example, with Max 1200 and a width
  // of 700 the offset tops out at 500; when Max is below the width, the result is 0.
  position = std::min(position, HBar->Max() - PaintPanel->width());
  position = std::max(position, 0);
  PaintPanel->update();
}

void ThtmlView::PaintDocument(TPaintPanel& panel) {
  // MemCanvas is set only while TPaintPanel::Paint runs its OnPaint, so this draws nothing at any
  // other time.
  if (formatting_ || !panel.MemCanvas) return;
  // The page's x origin is the margin less the horizontal offset. For example, a margin of 10 and
  // an offset of 50 put it at -40.
  document_->Draw(*panel.MemCanvas, {marginWidth_, 1, panel.width(), panel.height()}, kMaxDocWidth,
                  marginWidth_ - HBar->Position(), marginHeight_);
  // The focus mark is drawn after the page, on top of it.
  DrawFocusedTarget(*panel.MemCanvas);
}

}  // namespace viewer
