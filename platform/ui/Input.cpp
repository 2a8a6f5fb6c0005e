/*
 * Translates Qt input events into the framework's shift state and mouse button values.
 */
#include "platform/ui/Input.h"

namespace platform {

TShiftState ShiftStateOf(const QInputEvent& event) {
  TShiftState state = 0;
  const Qt::KeyboardModifiers keys = event.modifiers();
  if (keys & Qt::ShiftModifier) state |= ssShift;
  if (keys & Qt::AltModifier) state |= ssAlt;
  if (keys & Qt::ControlModifier) state |= ssCtrl;
  // Button and double-click flags come only from mouse events; key events carry just the
  // modifiers.
  if (const auto* mouse = dynamic_cast<const QMouseEvent*>(&event)) {
    const Qt::MouseButtons buttons = mouse->buttons();
    if (buttons & Qt::LeftButton) state |= ssLeft;
    if (buttons & Qt::RightButton) state |= ssRight;
    if (buttons & Qt::MiddleButton) state |= ssMiddle;
    if (mouse->type() == QEvent::MouseButtonDblClick) state |= ssDouble;
  }
  return state;
}

TMouseButton ButtonOf(const QMouseEvent& event) {
  switch (event.button()) {
    case Qt::RightButton:
      return mbRight;
    case Qt::MiddleButton:
      return mbMiddle;
    // Any other button, including none, maps to mbLeft.
    default:
      return mbLeft;
  }
}

}  // namespace platform
