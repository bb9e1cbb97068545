#include "platform/TabPages.h"

#include <QTabBar>
#include <QTabWidget>

void ShowTabPage(QTabWidget& tabs, int index, bool shown) {
    // The tab bar's flag, not the tab widget's: that one would disable the page's widgets too.
    tabs.tabBar()->setTabEnabled(index, shown);
    tabs.setTabVisible(index, shown);
}
