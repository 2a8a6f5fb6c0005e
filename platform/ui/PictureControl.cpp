/*
 * A widget that shows a Bitmap and can act as a focusable picture button that screen readers see.
 * SetPicture and LoadPictureFromFile store the picture and mark the cached Qt image stale;
 * paintEvent rebuilds that cache only when it is stale or the device scale changed, then clips to
 * the form's transparency shape. A click comes from a left press and release inside the widget,
 * from Return, Enter or Space while it is a button, or queued from the accessible press action.
 */
#include "platform/ui/PictureControl.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "platform/BmpReader.h"
#include "platform/Canvas.h"
#include "platform/Exceptions.h"
#include "platform/Paths.h"
#include "platform/PictureScale.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/Form.h"
#include "platform/ui/QtBridge.h"

namespace platform {

namespace {

// A picture button as screen readers see it: a push button with the name
// its control was given, pressed as a click.
class TPictureButtonAccessible : public QAccessibleWidget {
 public:
  explicit TPictureButtonAccessible(TImage* image)
      : QAccessibleWidget(image, QAccessible::Button) {}
  QStringList actionNames() const override { return {pressAction(), setFocusAction()}; }
  void doAction(const QString& name) override {
    // The press is posted rather than run, so OnClick runs from the event loop, not inside the
    // accessibility call.
    if (name == pressAction())
      static_cast<TImage*>(widget())->PostClick();
    else
      QAccessibleWidget::doAction(name);
  }
};

QAccessibleInterface* PictureButtonFactory(const QString&, QObject* object) {
  auto* image = dynamic_cast<TImage*>(object);
  // Returns null for non-button images so that Qt falls back to other factories or its default.
  return image && image->IsButton() ? new TPictureButtonAccessible(image) : nullptr;
}

}  // namespace

TImage::TImage(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  // The widget does not promise to cover every pixel, so what lies behind shows where the picture
  // is empty or clipped.
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void TImage::SetButton(const QString& name) {
  // The factory is installed once, on the first SetButton.
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(PictureButtonFactory);
    return true;
  }();
  (void)factoryInstalled;
  button_ = true;
  // Tab focus only: clicking does not take the keyboard focus.
  setFocusPolicy(Qt::TabFocus);
  setAccessibleName(name);
}

void TImage::PostClick() {
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (OnClick) OnClick();
      },
      Qt::QueuedConnection);
}

void TImage::SetPicture(Bitmap picture) {
  picture_ = std::move(picture);
  shownIsStale_ = true;
  PictureChanged();
}

void TImage::LoadPictureFromFile(std::string_view windowsPath) {
  TReadError error;
  const std::optional<std::string> bytes = ReadWholeFile(windowsPath, kMaxWholeFileBytes, &error);
  // A file over the size limit is reported as a bad graphic, any other read failure as an open
  // error naming the path.
  if (!bytes && error.TooLarge) throw EInvalidGraphic();  // larger than any picture we take
  if (!bytes) throw EFOpenError(std::string(windowsPath));
  std::optional<Bitmap> bitmap =
      ReadBmp(std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()));
  if (!bitmap) throw EInvalidGraphic();
  SetPicture(std::move(*bitmap));
}

void TImage::SetAutoSize(bool on) {
  autoSize_ = on;
  // Turning AutoSize on sizes the widget at once; an empty picture leaves its size unchanged.
  if (on && !picture_.Empty()) resize(picture_.Width(), picture_.Height());
}

void TImage::SetCursorId(int id) {
  setCursor(CursorFor(id));
}

void TImage::PictureChanged() {
  ++changeCount_;
  if (autoSize_ && !picture_.Empty()) resize(picture_.Width(), picture_.Height());
  update();
}

void TImage::paintEvent(QPaintEvent*) {
  const double scale = TCanvas::ScaleFor(devicePixelRatioF());
  // The cache is rebuilt only when the picture changed or the scale did, for example when the
  // window moves to a screen with another pixel ratio.
  if (shownIsStale_ || scale != shownScale_) {
    const auto* form = dynamic_cast<const TForm*>(window());
    const QPoint at = mapTo(window(), QPoint(0, 0));
    shown_ = picture_.Empty()
                 ? QImage()
                 : ToQImage(ScalePicture(picture_, scale, form ? form->WindowRgn() : std::nullopt,
                                         {at.x(), at.y()}));
    // The ratio makes drawImage lay the scaled image over the widget's logical size.
    shown_.setDevicePixelRatio(scale);
    shownIsStale_ = false;
    shownScale_ = scale;
    // Only real conversions are counted, not clearing to an empty image.
    if (!picture_.Empty()) ++conversionCount_;
  }
  if (shown_.isNull()) return;
  QPainter painter(this);
  // A picture reaching past a window shape made of transparency (a button
  // under a tab's corner) is cut where the window system would cut it.
  if (const auto* form = dynamic_cast<const TForm*>(window()))
    if (const std::optional<QRegion> shape = form->ShapeSeenBy(*this))
      painter.setClipRegion(*shape);
  painter.drawImage(0, 0, shown_);
  if (button_ && hasFocus()) {
    // The dotted mark inside the button's edge, inverting what is under it
    // so that it shows on any picture.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
    // Inset by 3 at the top left and 4 at the bottom right: a 100 by 40 button gets a 93 by 33
    // rectangle starting at (3, 3).
    painter.drawRect(rect().adjusted(3, 3, -4, -4));
  }
}

void TImage::mouseMoveEvent(QMouseEvent* event) {
  if (OnMouseMove) OnMouseMove(event->position().toPoint().x(), event->position().toPoint().y());
}

void TImage::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) pressed_ = true;
  if (OnMouseDown)
    OnMouseDown(event->button(), event->position().toPoint().x(), event->position().toPoint().y());
}

void TImage::mouseReleaseEvent(QMouseEvent* event) {
  // A click needs a left press on this widget and a release inside it; dragging out before release
  // cancels it.
  const bool click =
      pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  if (event->button() == Qt::LeftButton) pressed_ = false;
  if (click && OnClick) OnClick();
}

void TImage::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  // The keypad modifier is ignored so keypad Enter counts; any other modifier passes the key on to
  // the base class.
  if (button_ && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
      (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
    if (OnClick) OnClick();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TImage::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // Repaints to add or remove the focus mark.
  update();
  if (OnFocusChange) OnFocusChange();
}

void TImage::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
  if (OnFocusChange) OnFocusChange();
}

}  // namespace platform
