/*
 * Implements the clickable unit label. The constructor and any font change size it from every unit
 * name of its kind. A click, Space or Enter, and F4 in an attached field all end in the same
 * clicked signal, which the owner connects to its unit switch before calling SetUnit with the new
 * name.
 */
#include "shell/UnitLabel.h"

#include "model/Units.h"
#include "shell/ShownValue.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <algorithm>

TUnitLabel::TUnitLabel(int kind, QWidget* parent) : QLabel(parent), m_Kind(kind) {
    setCursor(Qt::PointingHandCursor);
    // Tab-only focus, so a mouse click emits clicked without moving the focus.
    setFocusPolicy(Qt::TabFocus);
    setToolTip(tr("Click to change the unit"));
    ReserveWidth();
}

// The widest unit name of the kind plus one average character. A kind with no units reserves only
// that character.
int TUnitLabel::ReservedWidth(const QFontMetrics& metrics, int kind) {
    int widest = 0;
    for (int index = 0; index < UnitCount(kind); ++index)
        widest =
            std::max(widest, metrics.horizontalAdvance(QString::fromUtf8(GetUnitInfo(kind, index).Name)));
    // Room for the focus mark drawn around the unit.
    return widest + metrics.averageCharWidth();
}

void TUnitLabel::ReserveWidth() {
    setMinimumWidth(ReservedWidth(fontMetrics(), m_Kind));
}

// A font change measures again, because the reserved width is in pixels of the old font.
void TUnitLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        ReserveWidth();
}

// Removes the filter from any earlier field, so F4 is caught in one field only. The tooltip
// mentions F4 only while a field is attached.
void TUnitLabel::AttachField(QWidget* field) {
    if (m_Field != nullptr)
        m_Field->removeEventFilter(this);
    m_Field = field;
    if (field != nullptr)
        field->installEventFilter(this);
    setToolTip(field != nullptr ? tr("Click (or press F4 in the field) to change the unit")
                                : tr("Click to change the unit"));
}

void TUnitLabel::SetUnitOf(const QString& quantity) {
    setAccessibleName(tr("Unit of %1").arg(quantity));
}

void TUnitLabel::SetUnit(const QString& unit) {
    // The name says what the unit belongs to; which unit it is comes with the description.
    ShowValue(this, unit);
}

// Only the left button clicks; other buttons keep QLabel's handling.
void TUnitLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        emit clicked();
        event->accept();
        return;
    }
    QLabel::mousePressEvent(event);
}

void TUnitLabel::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
        emit clicked();
        event->accept();
        return;
    }
    QLabel::keyPressEvent(event);
}

void TUnitLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = contentsRect();
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

// Only F4 with no modifier counts, and returning true keeps that key from the field. Shift+F4 and
// the like pass on.
bool TUnitLabel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_Field && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F4 &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        emit clicked();
        return true;
    }
    return QLabel::eventFilter(watched, event);
}
