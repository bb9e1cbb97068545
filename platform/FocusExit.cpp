#include "platform/FocusExit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QMdiSubWindow>
#include <QWidget>

namespace platform {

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
    // A menu or list opening takes the keyboard with reasons of its own making.
    if (QApplication::activePopupWidget() != nullptr)
        return false;
    // A window closing or hiding moves the keyboard away from a field nobody sees any more.
    if (!field.isVisible())
        return false;
    const QWidget* next = QApplication::focusWidget();
    if (next == nullptr || next == &field || field.isAncestorOf(next))
        return false;
    return OwnWindow(next) == OwnWindow(&field);
}

void MarkDiscarding(QAbstractButton& button) {
    button.setFocusPolicy(Qt::TabFocus);
}

} // namespace platform
