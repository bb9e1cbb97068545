#pragma once
// When typed text is judged. A field's entry is judged when the keyboard leaves it for another
// control of the field's own window (Tab, a click on another field or button), or when an action
// needs it (save, OK, Next, Calculate, Start). A menu, the menu bar (Alt), a popup (a list's own
// drop-down, a context menu, a window's menu), another window (another child window, a dialog,
// another program) or the window going away is no such exit: the entry stays as typed, so no
// message can open from inside a menu or focus change that is not the user leaving the field.

class QFocusEvent;
class QAbstractButton;
class QWidget;

namespace platform {

// The window a control belongs to for this rule: its child window in a workspace (an MDI child),
// else its top-level window.
const QWidget* OwnWindow(const QWidget* control);

// Whether the focus-out `event` of `field` is the keyboard leaving the field for another control
// of the field's own window: the one focus-out on which a typed entry is judged. Call it from
// the field's FocusOut handler; the application's focus widget is already the new one there.
bool LeavesForOwnWindow(const QWidget& field, const QFocusEvent& event);

// Whether `next`, the control that now holds the keyboard, is another control of `field`'s own
// window while no menu or list is open and the window stays: where the keyboard must go for a
// typed entry of `field` to be judged.
bool IsAnotherControlOfOwnWindow(const QWidget& field, const QWidget* next);

// A button that throws the entry away (Cancel, a close that discards) takes the keyboard only by
// Tab, so a click on it is no exit from the field being typed in and the entry is never judged
// on the way out.
void MarkDiscarding(QAbstractButton& button);

} // namespace platform
