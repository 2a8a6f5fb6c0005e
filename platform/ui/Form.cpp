/*
 * A top-level window that carries a framework font, a caption, a border style and an optional
 * shape region, and reports activation through OnActivate. Changes of the application's focus
 * window are sorted into main window, own popup, own window or nowhere and handed to activation_,
 * which decides whether OnActivate fires; a Show event also asks activation_ and queues the
 * callback. The region is always set as the window mask, and when shaping by transparency (turned
 * on for Wayland platforms) it also clips painting, which ShapeSeenBy lets child widgets copy.
 */
#include "platform/ui/Form.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QFont>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include "platform/ui/QtBridge.h"
#include "platform/ui/X11WindowMove.h"

namespace platform {

namespace {

// A form is a window to screen readers, named with its caption.
QAccessibleInterface* FormFactory(const QString&, QObject* object) {
  auto* form = dynamic_cast<TForm*>(object);
  return form ? new QAccessibleWidget(form, QAccessible::Window) : nullptr;
}

}  // namespace

TForm::TForm() : QWidget(nullptr) {
  // The accessibility factory is installed once per process, on the first form made, through a
  // function-local static initialiser.
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(FormFactory);
    return true;
  }();
  (void)factoryInstalled;
  setMouseTracking(true);
  // The observer is set before the direct FontChanged call, so later font changes reach the widget
  // and the default font is applied now.
  Font.Observer = this;
  FontChanged();
  SetShapeByTransparency(QGuiApplication::platformName().startsWith(QLatin1String("wayland")));
  connect(qApp, &QGuiApplication::focusWindowChanged, this,
          [this](QWindow* focus) { FocusWindowChanged(focus); });
}

// The earlier setting is kept so that nested scopes each restore what they found.
TForm::ReturnKeepsPage::ReturnKeepsPage(TForm& form)
    : form_(form), previous_(form.activation_.ReturnKeepsPage()) {
  form_.activation_.SetReturnKeepsPage(true);
}

TForm::ReturnKeepsPage::~ReturnKeepsPage() {
  form_.activation_.SetReturnKeepsPage(previous_);
}

void TForm::FocusWindowChanged(QWindow* focus) {
  using FocusTo = TActivationRule::FocusTo;
  FocusTo to = FocusTo::Nowhere;
  if (focus && focus == windowHandle()) {
    to = FocusTo::MainWindow;
  } else if (focus) {
    // A popup or tooltip counts as the form's own popup; any other window is kept in leftFor_, so
    // a later check can tell whether the window the focus left for is still visible.
    const Qt::WindowType type = focus->type();
    to = type == Qt::Popup || type == Qt::ToolTip ? FocusTo::OwnPopup : FocusTo::OwnWindow;
    if (to == FocusTo::OwnWindow) leftFor_ = focus;
  }
  const bool leftWindowOpen = leftFor_ && leftFor_->isVisible();
  if (activation_.FocusMoved(to, leftWindowOpen) && OnActivate) OnActivate();
}

void TForm::FontChanged() {
  QFont font(AnsiToQString(Font.Name()));
  // Only a negative (em) height sets the pixel size; a positive cell height leaves Qt's size as it
  // was.
  if (Font.Height() < 0) font.setPixelSize(-Font.Height());
  font.setBold(Font.Style() & fsBold);
  font.setItalic(Font.Style() & fsItalic);
  setFont(font);
}

void TForm::SetCaption(const std::string& ansi) {
  caption_ = ansi;
  setWindowTitle(AnsiToQString(ansi));
}

void TForm::SetBorderStyle(TFormBorderStyle style) {
  borderStyle_ = style;
  setWindowFlag(Qt::FramelessWindowHint, style == TFormBorderStyle::bsNone);
}

void TForm::CenterOnScreen() {
  QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->geometry();
  // Centred on the whole screen: a 1920-pixel-wide screen and an 800-pixel form give left + 560.
  move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
}

void TForm::SetWindowRgn(std::optional<Region> region) {
  region_ = std::move(region);
  if (region_)
    setMask(ToQRegion(*region_));
  else
    clearMask();
}

void TForm::SetShapeByTransparency(bool on) {
  shapeByTransparency_ = on;
  setAttribute(Qt::WA_TranslucentBackground, on);
  update();
}

std::optional<QRegion> TForm::ShapeSeenBy(const QWidget& widget) const {
  if (!shapeByTransparency_ || !region_) return std::nullopt;
  // Shifted into the widget's coordinates: a widget at (10, 20) in the form sees the region moved
  // by (-10, -20).
  return ToQRegion(*region_).translated(-widget.mapTo(this, QPoint(0, 0)));
}

void TForm::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (shapeByTransparency_ && region_) painter.setClipRegion(ToQRegion(*region_));
  painter.fillRect(rect(), palette().window());
}

void TForm::BeginMouseMove(const QPoint& globalPress, const QPoint& globalNow) {
  // The window system's move: on X11 asked for as from the press, so the
  // window keeps the press's offset; elsewhere (a Wayland compositor) it
  // follows the pointer from where it is now.
  QWindow* window = windowHandle();
  // Returns as soon as either kind of system move has started.
  if (window && (StartX11WindowMove(*window, globalPress) || window->startSystemMove())) return;
  // No system move: follow the mouse ourselves until the button is
  // released, keeping the press's offset.
  moveOffset_ = globalPress - pos();
  move(globalNow - moveOffset_);
  manualMove_ = true;
  qApp->installEventFilter(this);
}

bool TForm::eventFilter(QObject* watched, QEvent* event) {
  if (manualMove_) {
    if (event->type() == QEvent::MouseMove) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->buttons() & Qt::LeftButton) {
        move(mouse->globalPosition().toPoint() - moveOffset_);
        // Returns false so the move still reaches its target widget.
        return false;
      }
    }
    // Any button release ends the manual move and removes the application-wide filter.
    if (event->type() == QEvent::MouseButtonRelease) {
      manualMove_ = false;
      qApp->removeEventFilter(this);
    }
  }
  return QWidget::eventFilter(watched, event);
}

bool TForm::event(QEvent* event) {
  const bool result = QWidget::event(event);
  // Queued, so OnActivate runs after the show event has finished.
  if (event->type() == QEvent::Show && activation_.Shown()) {
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (OnActivate) OnActivate();
        },
        Qt::QueuedConnection);
  }
  return result;
}

}  // namespace platform
