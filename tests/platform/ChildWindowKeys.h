#pragma once

// Ctrl+F4 pressed in a control of a child window in a main window's workspace, as the user
// presses it: the window tests ask of the controls that keep keys to themselves (the lists to
// choose from open on F4) that the key still closes their window.

#include "platform/MdiFrame.h"

#include "tests/platform/TestApplication.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

#include <string>

namespace platformtest {

// Shows `window` in front in the workspace of a main window, with the page that holds `control`
// shown and the keyboard in `control`, and presses Ctrl+F4. Says what went wrong, or nothing
// when the window closed. A window that stays open is handed back without a parent.
inline std::string CtrlF4ClosesFrom(QWidget* window, QWidget* control) {
    QPointer<QWidget> child(window);
    QWidget main;
    main.resize(1200, 900);
    auto* area = new QMdiArea(&main);
    (new QVBoxLayout(&main))->addWidget(area);
    GiveChildWindowKeys(*area);
    QMdiSubWindow* frame = area->addSubWindow(window);
    for (QWidget* page = control; page != nullptr && page != window; page = page->parentWidget())
        if (auto* pages = qobject_cast<QStackedWidget*>(page->parentWidget()))
            pages->setCurrentWidget(page);
    window->show();
    frame->show();
    main.show();
    main.activateWindow();
    std::string fault;
    if (!QTest::qWaitForWindowActive(&main, kWaitLimit)) {
        fault = "the main window never became active";
    } else {
        area->setActiveSubWindow(frame);
        control->setFocus();
        if (QApplication::focusWidget() != control) {
            fault = "the control does not take the keyboard";
        } else {
            QTest::keyClick(control, Qt::Key_F4, Qt::ControlModifier);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (child)
                fault = "the window stays open";
        }
    }
    if (child) {
        child->hide();
        child->setParent(nullptr);
    }
    return fault;
}

} // namespace platformtest
