/*
 * Connects the platform's control parent to Qt widgets. Each New* method hands the parent's
 * control chain to the factory for that widget kind. A control is found again from a widget
 * through kControlProperty, which each control's widget and frame carry as a pointer to its
 * TWinControl. FocusedControl and WidgetOf look up that property. PaintControls draws the shown
 * control widgets into a bitmap and clears the posted events of a surface that was never shown.
 * EnsureWidgetApplication makes an offscreen QApplication for tools that have none.
 */
#include "platform/ui/WidgetControls.h"

#include <QApplication>
#include <cstdlib>

#include "platform/Canvas.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/WidgetControlBase.h"

namespace platform {

namespace {

// Walks up through the ancestors, so an inner widget that has the focus (a child of a control's
// frame) maps to its control; null when no ancestor carries the property.
TWinControl* ControlOf(const QWidget* widget) {
  for (; widget; widget = widget->parentWidget()) {
    const QVariant value = widget->property(widgets::kControlProperty);
    if (value.isValid()) return static_cast<TWinControl*>(value.value<void*>());
  }
  return nullptr;
}

}  // namespace

TWidgetControlParent::TWidgetControlParent(QWidget* parent)
    : parent_(parent), chain_(std::make_unique<widgets::TControlChain>(parent)) {}

TWidgetControlParent::~TWidgetControlParent() = default;

std::unique_ptr<TEdit> TWidgetControlParent::NewEdit() {
  return widgets::NewEdit(*chain_);
}
std::unique_ptr<TButton> TWidgetControlParent::NewButton() {
  return widgets::NewButton(*chain_);
}
std::unique_ptr<TCheckBox> TWidgetControlParent::NewCheckBox() {
  return widgets::NewCheckBox(*chain_);
}
std::unique_ptr<TRadioPanel> TWidgetControlParent::NewRadioPanel() {
  return widgets::NewRadioPanel(*chain_);
}
std::unique_ptr<TListBox> TWidgetControlParent::NewListBox() {
  return widgets::NewListBox(*chain_);
}
std::unique_ptr<TComboBox> TWidgetControlParent::NewComboBox() {
  return widgets::NewComboBox(*chain_);
}
std::unique_ptr<TMemo> TWidgetControlParent::NewMemo() {
  return widgets::NewMemo(*chain_);
}

TWinControl* TWidgetControlParent::FocusedControl() const {
  const QWidget* focused = QApplication::focusWidget();
  // A focused widget outside this parent belongs to some other parent's controls, so it yields
  // null.
  if (!focused || !parent_ || !parent_->isAncestorOf(focused)) return nullptr;
  return ControlOf(focused);
}

void TWidgetControlParent::SetParentOrdersTab(bool on) {
  chain_->ParentOrdersTab = on;
}

QWidget* TWidgetControlParent::WidgetOf(const TWinControl* control) const {
  if (!control || !parent_) return nullptr;
  // Only direct children are searched, since a control's frame is placed directly on the surface.
  for (QWidget* widget : parent_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (ControlOf(widget) == control) return widget;
  return nullptr;
}

void EnsureWidgetApplication() {
  if (QCoreApplication::instance()) return;
  // The getenv check, together with overwrite 0, keeps any platform already chosen; offscreen lets
  // widgets work without a display.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // These are static because QApplication keeps references to argc and argv for its whole
  // lifetime.
  static int argc = 1;
  static char name[] = "htmlrender";
  static char* argv[] = {name, nullptr};
  // The application is never deleted, so it lives until the process ends.
  static QApplication* application = new QApplication(argc, argv);
  (void)application;
}

void TWidgetControlParent::PaintControls(Bitmap& target, int dx, int dy, double scale) const {
  if (!parent_) return;
  TCanvas canvas(target);
  canvas.SetScale(scale);
  canvas.SetWindowOrg(-dx, -dy);
  // The visible area is measured in the target's own device pixels.
  const TRect area{0, 0, target.Width(), target.Height()};
  for (QObject* child : parent_->children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    // Non-control children (those without the property) and hidden widgets are skipped.
    if (!widget || widget->isHidden() || !widget->property(widgets::kControlProperty).isValid())
      continue;
    const QRect box = widget->geometry();
    const TRect where = canvas.DeviceRect(
        {box.left(), box.top(), box.left() + box.width(), box.top() + box.height()});
    if (Intersect(where, area).IsEmpty()) continue;  // drawing costs what is seen
    // At scale 1, grab returns the widget's pixels at its own size, and the canvas places them at
    // its logical position.
    if (canvas.Scale() == 1) {
      canvas.Draw(box.left(), box.top(), FromQImage(widget->grab().toImage()));
      continue;
    }
    // Drawn by the control's own code at the device size, not enlarged.
    QImage image(where.Width(), where.Height(), QImage::Format_RGB32);
    // With the device pixel ratio set, render draws at the widget's logical size into scale times
    // as many pixels, so text and lines come out sharp instead of enlarged. Setting it back to 1
    // makes the copy below treat them as plain pixels.
    image.setDevicePixelRatio(canvas.Scale());
    // White shows wherever the widget paints nothing, rather than uninitialised pixels.
    image.fill(Qt::white);
    widget->render(&image);
    image.setDevicePixelRatio(1);
    const Bitmap picture = FromQImage(image);
    // The copy goes straight to the device rectangle and bypasses the canvas scale, which has
    // already been applied.
    platform::BitBlt(target, where.left, where.top, where.Width(), where.Height(), &picture, 0, 0,
                     SRCCOPY, BlitState{});
  }
  // A surface never shown has no event loop: what its widgets were posted
  // (polish and layout requests, queued calls) would wait for ever, and
  // each widget freed later would search all of it for its own.
  if (!parent_->isVisible())
    for (QObject* object : parent_->findChildren<QObject*>())
      QCoreApplication::removePostedEvents(object);
}

}  // namespace platform
