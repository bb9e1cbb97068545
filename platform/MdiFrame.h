#pragma once
// The frames of the fixed tool windows in the main window's workspace, and the keys every child
// window of the workspace takes.

class QMdiArea;
class QWidget;

// Gives the workspace frame around `window` a title bar with the system menu, the minimise and
// the close box only, and no border the user can drag, as a window of fixed size has (the
// program still sizes it to its contents). Nothing happens to a window without such a
// frame. New flags hide a shown frame, and with it the keyboard of the field that had it: call
// this when the frame takes the window (its parent changes), before it is shown.
void MakeFixedFrame(QWidget& window);

// Places the workspace frame around `window` in the middle of the workspace, its size from its
// contents. Nothing happens to a window without such a frame.
void CentreFrame(QWidget& window);

// Gives the child windows of `area` the keys of an MDI frame, whichever control has the
// keyboard in the window that holds the area (none while a dialog stands over it): Ctrl+F4
// closes the active child (through its own close question, which may keep it open), Ctrl+F6 and
// Ctrl+Shift+F6 bring the next and the previous child to the front.
void GiveChildWindowKeys(QMdiArea& area);
