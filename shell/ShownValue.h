#pragma once
// A control that shows a value (a read-only panel, a unit or scale button) is named for its caption
// and says the value it shows as its description: Qt's bridge to screen readers offers no value of
// its own for a label or a button. Every value such a control shows goes through here, so a screen
// reader hears the one on screen, and hears it anew when it changes.

class QAbstractButton;
class QLabel;
class QString;

void ShowValue(QLabel* panel, const QString& text);
void ShowValue(QAbstractButton* button, const QString& text);
