// The keyboard on the page's links and controls: Tab and Shift+Tab move
// through them in the order of the page and on to the window's other stops,
// the focused link is framed and kept in sight, and Enter follows it as a
// click does.
#include <QAccessible>
#include <algorithm>

#include "layout/FormControlObj.h"
#include "layout/ImageObj.h"
#include "viewer/HtmlView.h"

namespace viewer {

const std::vector<layout::TFocusTarget>& ThtmlView::FocusTargets() {
  if (!focusTargetsValid_) {
    focusTargets_ = layout::FocusTargets(*document_);
    focusTargetsValid_ = true;
    if (focusedTarget_ >= static_cast<int>(focusTargets_.size())) focusedTarget_ = -1;
  }
  return focusTargets_;
}

void ThtmlView::ForgetFocusTargets() {
  focusTargets_.clear();
  focusTargetsValid_ = false;
  focusedTarget_ = -1;
  ++targetsGeneration_;
}

QWidget* ThtmlView::ControlWidget(const layout::TFormControlObj& control) const {
  return controlParent_->WidgetOf(control.GetControl());
}

int ThtmlView::TargetOfControl(const platform::TWinControl* control) {
  const auto& targets = FocusTargets();
  for (size_t i = 0; i < targets.size(); ++i)
    if (targets[i].Kind == layout::TFocusTarget::tkControl &&
        targets[i].Control->GetControl() == control)
      return static_cast<int>(i);
  return -1;
}

int ThtmlView::FirstTargetInSight(bool first) {
  const auto& targets = FocusTargets();
  const int64_t shownTop = document_->YOffset;
  const int64_t shownBottom = shownTop + PaintPanel->height();
  const int count = static_cast<int>(targets.size());
  for (int k = 0; k < count; ++k) {
    const int i = first ? k : count - 1 - k;
    base::TExtent top = 0, bottom = 0;
    layout::TargetRows(targets[static_cast<size_t>(i)], top, bottom);
    if (first ? top >= shownTop : bottom <= shownBottom) return i;
  }
  return first ? 0 : count - 1;
}

bool ThtmlView::MoveFocusFrom(int from, bool next) {
  const int count = static_cast<int>(FocusTargets().size());
  // From the page itself the keyboard starts where the reader is: the first
  // target in sight or below it (Shift+Tab: the last in sight or above).
  const int to = from < 0 ? (count > 0 ? FirstTargetInSight(next) : -1) : from + (next ? 1 : -1);
  if (to < 0 || to >= count) return false;
  FocusTarget(to, next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

void ThtmlView::FocusTarget(int index, Qt::FocusReason reason) {
  const auto& targets = FocusTargets();
  if (index < 0 || index >= static_cast<int>(targets.size())) return;
  const layout::TFocusTarget& target = targets[static_cast<size_t>(index)];
  focusedTarget_ = index;
  if (target.Kind == layout::TFocusTarget::tkControl) {
    // The control's own window takes the focus and shows it (the document
    // scrolls it into sight); Tab selects a field's text, as everywhere.
    if (platform::TWinControl* control = target.Control->GetControl()) {
      if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
        control->TabInto(reason == Qt::TabFocusReason);
      else
        control->SetFocus();
    }
  } else {
    ScrollTargetIntoView(target);
    if (!hasFocus()) setFocus(reason);
    AnnounceFocusedTarget();
  }
  PaintPanel->update();
}

void ThtmlView::ScrollTargetIntoView(const layout::TFocusTarget& target) {
  base::TExtent top = 0, bottom = 0;
  layout::TargetRows(target, top, bottom);
  const int64_t shownTop = document_->YOffset;
  const int64_t shownBottom = shownTop + PaintPanel->height();
  if (top >= shownTop && bottom <= shownBottom) return;
  // The least scroll that shows it whole with the page's margin beside it;
  // its top when it is taller than the view.
  int64_t y = top < shownTop ? int64_t{top} - marginHeight_
                             : int64_t{bottom} + marginHeight_ - PaintPanel->height();
  if (y > top) y = int64_t{top} - marginHeight_;
  SetScrollTop(static_cast<int>(std::clamp<int64_t>(y, 0, INT32_MAX)));
}

bool ThtmlView::LeavePage(bool next) {
  focusedTarget_ = -1;
  PaintPanel->update();
  const Qt::FocusReason reason = next ? Qt::TabFocusReason : Qt::BacktabFocusReason;
  // The window's next stop outside the viewer, as the window system would
  // find it; round to the page's own first (last) target when there is none.
  QWidget* found = nullptr;
  for (QWidget* w = next ? nextInFocusChain() : previousInFocusChain(); w && w != this;
       w = next ? w->nextInFocusChain() : w->previousInFocusChain()) {
    if (isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() ||
        !w->isVisibleTo(window()) || w->focusProxy())
      continue;
    found = w;
    break;
  }
  if (found) {
    found->setFocus(reason);
    return true;
  }
  const int count = static_cast<int>(FocusTargets().size());
  if (count > 0)
    FocusTarget(next ? 0 : count - 1, reason);
  else
    setFocus(reason);
  return true;
}

bool ThtmlView::focusNextPrevChild(bool next) {
  // The focus is on the viewer itself or on one of the page's controls.
  int from = focusedTarget_;
  if (const platform::TWinControl* control = controlParent_->FocusedControl())
    from = TargetOfControl(control);
  if (MoveFocusFrom(from, next)) return true;
  return LeavePage(next);
}

void ThtmlView::EnterFromOutside(bool first) {
  if (!MoveFocusFrom(-1, first)) setFocus(first ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

bool ThtmlView::ActivateFocusedTarget() {
  const auto& targets = FocusTargets();
  if (focusedTarget_ < 0 || focusedTarget_ >= static_cast<int>(targets.size())) return false;
  ActivateTarget(focusedTarget_);
  return true;
}

void ThtmlView::ActivateTarget(int index) {
  const auto& targets = FocusTargets();
  if (index < 0 || index >= static_cast<int>(targets.size())) return;
  const layout::TFocusTarget target = targets[static_cast<size_t>(index)];
  switch (target.Kind) {
    case layout::TFocusTarget::tkControl:
      if (platform::TWinControl* control = target.Control->GetControl()) control->SetFocus();
      return;
    case layout::TFocusTarget::tkImageControl:
      // As a click on the picture's top left corner.
      target.Control->SetClickPoint(0, 0);
      target.Control->ImageClicked();
      return;
    case layout::TFocusTarget::tkLink:
    case layout::TFocusTarget::tkMapArea:
      linkUrl_ = target.Link.Url;
      linkTarget_ = target.Link.Target;
      // A server-side map hears of a click at its top left corner.
      if (target.Kind == layout::TFocusTarget::tkLink)
        for (const auto& image : target.Section->Images)
          if (image->IsMap && image->Pos >= target.Start && image->Pos < target.End) {
            linkUrl_ += "?0,0";
            break;
          }
      FollowLink();
      return;
  }
}

void ThtmlView::DrawFocusedTarget(platform::TCanvas& canvas) {
  if (!hasFocus() || focusedTarget_ < 0) return;
  const auto& targets = FocusTargets();
  if (focusedTarget_ >= static_cast<int>(targets.size())) return;
  for (const platform::TRect& box :
       layout::TargetBoxes(targets[static_cast<size_t>(focusedTarget_)])) {
    const int64_t top = int64_t{box.top} - document_->YOffset;
    const int64_t bottom = int64_t{box.bottom} - document_->YOffset;
    if (bottom <= 0 || top >= PaintPanel->height()) continue;
    // One pixel around the text, as far as the panel goes.
    canvas.DrawFocusRect(
        {box.left - 1, static_cast<int>(std::max<int64_t>(top - 1, -1)), box.right + 1,
         static_cast<int>(std::min<int64_t>(bottom + 1, PaintPanel->height() + 1))});
  }
}

}  // namespace viewer
