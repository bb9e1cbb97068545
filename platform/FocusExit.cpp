#include "platform/FocusExit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QMdiSubWindow>
#include <QWidget>

namespace platform {

namespace {

// A child window hides its content before its frame when it closes.
bool GoingAway(const QWidget& window) {
    if (!window.isVisible())
        return true;
    const auto* frame = qobject_cast<const QMdiSubWindow*>(&window);
    return frame != nullptr && frame->widget() != nullptr && frame->widget()->isHidden();
}

} // namespace

const QWidget* OwnWindow(const QWidget* control) {
    for (const QWidget* widget = control; widget != nullptr; widget = widget->parentWidget()) {
        if (widget->isWindow() || qobject_cast<const QMdiSubWindow*>(widget) != nullptr)
            return widget;
    }
    return nullptr;
}

bool LeavesForOwnWindow(const QWidget& field, const QFocusEvent& event) {
    switch (event.reason()) {
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
    case Qt::ActiveWindowFocusReason:
        return false;
    default:
        break;
    }
    return IsAnotherControlOfOwnWindow(field, QApplication::focusWidget());
}

bool IsAnotherControlOfOwnWindow(const QWidget& field, const QWidget* next) {
    // A menu or list opening takes the keyboard with reasons of its own making.
    if (QApplication::activePopupWidget() != nullptr)
        return false;
    const QWidget* own = OwnWindow(&field);
    // A window closing or hiding moves the keyboard away from a field nobody sees any more (a
    // page of the window turned away is no such thing: the keyboard goes on in the window).
    if (own == nullptr || GoingAway(*own))
        return false;
    if (next == nullptr || next == &field || field.isAncestorOf(next))
        return false;
    // A child window's frame takes the keyboard itself for its window menu and its title bar:
    // that is no control of the window.
    return next != own && OwnWindow(next) == own;
}

void MarkDiscarding(QAbstractButton& button) {
    button.setFocusPolicy(Qt::TabFocus);
}

} // namespace platform
