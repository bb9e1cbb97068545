#pragma once

// Every key that moves between the pages of a tab widget, pressed from every shown page with the
// keyboard on the tab bar and inside the page: the window tests ask of each window that hides a
// page that none of them shows it.

#include "tests/platform/TestApplication.h"

#include <QKeySequence>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <string>
#include <vector>

namespace platformtest {

struct TabKey {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

inline const std::vector<TabKey>& PageKeys() {
    static const std::vector<TabKey> keys = {
        {"Right", Qt::Key_Right, Qt::NoModifier},
        {"Left", Qt::Key_Left, Qt::NoModifier},
        {"Home", Qt::Key_Home, Qt::NoModifier},
        {"End", Qt::Key_End, Qt::NoModifier},
        {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier},
        {"Ctrl+Shift+Tab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier},
        {"Ctrl+PgDn", Qt::Key_PageDown, Qt::ControlModifier},
        {"Ctrl+PgUp", Qt::Key_PageUp, Qt::ControlModifier},
    };
    return keys;
}

// "Right on the tab bar of \"Driver\" shows \"PR\"", one line for each key that shows a hidden
// page; the keys include the mnemonic of every hidden tab that has one. Shows and activates the
// window first, as shortcuts need; leaves the first shown page current.
inline std::vector<std::string> HiddenPagesReached(QTabWidget& tabs) {
    QWidget* window = tabs.window();
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window, kWaitLimit))
        return {"the window never became active"};
    std::vector<TabKey> keys = PageKeys();
    for (int index = 0; index < tabs.count(); ++index) {
        const QKeySequence mnemonic = QKeySequence::mnemonic(tabs.tabText(index));
        if (!tabs.isTabVisible(index) && !mnemonic.isEmpty())
            keys.push_back({"its mnemonic", mnemonic[0].key(), mnemonic[0].keyboardModifiers()});
    }
    const auto name = [&tabs](int index) { return '"' + tabs.tabText(index).toStdString() + '"'; };
    std::vector<std::string> reached;
    int first = -1;
    for (int start = 0; start < tabs.count(); ++start) {
        if (!tabs.isTabVisible(start))
            continue;
        if (first < 0)
            first = start;
        for (const TabKey& key : keys) {
            const std::pair<const char*, QWidget*> targets[] = {{"the tab bar", tabs.tabBar()},
                                                                {"the page", tabs.widget(start)}};
            for (const auto& [where, target] : targets) {
                tabs.setCurrentIndex(start);
                QTest::keyClick(target, key.key, key.modifiers);
                const int now = tabs.currentIndex();
                if (now >= 0 && !tabs.isTabVisible(now))
                    reached.push_back(std::string(key.name) + " on " + where + " of " + name(start) +
                                      " shows " + name(now));
            }
        }
    }
    if (first >= 0)
        tabs.setCurrentIndex(first);
    return reached;
}

} // namespace platformtest
