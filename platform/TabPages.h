#pragma once
// Pages of a tab widget that are offered only for some documents or machines.

class QTabWidget;

// Shows or hides the tab of the page at `index`. A hidden page is out of reach of every key:
// Qt hides the tab, but its tab bar's arrow keys, Ctrl+Tab and mnemonics still step onto a
// hidden tab, while they skip a disabled one. The page's own widgets keep their state.
void ShowTabPage(QTabWidget& tabs, int index, bool shown);
