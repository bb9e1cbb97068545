/*
 * Sets the text and the accessible description together, so screen readers describe exactly the
 * value shown.
 */
#include "shell/ShownValue.h"

#include <QAbstractButton>
#include <QLabel>

void ShowValue(QLabel* panel, const QString& text) {
    panel->setText(text);
    panel->setAccessibleDescription(text);
}

void ShowValue(QAbstractButton* button, const QString& text) {
    button->setText(text);
    button->setAccessibleDescription(text);
}
