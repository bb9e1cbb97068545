/*
 * A flat radio button that keeps its group by GroupIndex among the direct children of its parent,
 * not by Qt's auto-exclusivity. Checking a button unchecks the other siblings with the same index
 * and makes it the group's only Tab stop. Arrow keys move the check around the group and wrap at
 * the ends. An accessibility factory, installed on first construction, reports the button to
 * screen readers as a radio button.
 */
#include "flatctl/TFlatRadioButtonUnit.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPainter>

namespace {

// Qt announces a checkable button that is not auto-exclusive as a check box. This one keeps its
// group by its own rule (GroupIndex), so it says itself what it is: a radio button, checked or not,
// named by its caption, pressed by a screen reader's action as by a click.
class TFlatRadioButtonAccessible final : public QAccessibleWidget {
public:
    explicit TFlatRadioButtonAccessible(TFlatRadioButton* button)
        : QAccessibleWidget(button, QAccessible::RadioButton) {}

    QString text(QAccessible::Text kind) const override {
        // This applies only when no accessible name is set. Mnemonic ampersands are removed, and a
        // doubled one is kept as a single "&" through a placeholder, so "Save && &Quit" reads
        // "Save & Quit".
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            QString caption = Button()->text();
            caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
            caption.remove(QLatin1Char('&'));
            return caption.replace(QStringLiteral("\x01"), QStringLiteral("&"));
        }
        return QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = Button()->isChecked();
        return state;
    }
    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    // Press clicks the button only while it is enabled, so a screen reader takes the same path as
    // a mouse click.
    void doAction(const QString& action) override {
        if (action == pressAction() && Button()->isEnabled())
            Button()->click();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    TFlatRadioButton* Button() const { return static_cast<TFlatRadioButton*>(widget()); }
};

QAccessibleInterface* RadioButtonAccessible(const QString& className, QObject* object) {
    // Returning null for any other class or object leaves that object to the other factories.
    if (className == QLatin1String("TFlatRadioButton") && object != nullptr && object->isWidgetType())
        return new TFlatRadioButtonAccessible(static_cast<TFlatRadioButton*>(object));
    return nullptr;
}

void InstallAccessible() {
    // A function-local static runs its initializer once, so the factory is installed once however
    // many buttons are made.
    static const bool installed = [] {
        QAccessible::installFactory(&RadioButtonAccessible);
        return true;
    }();
    (void)installed;
}

} // namespace

TFlatRadioButton::TFlatRadioButton(QWidget* parent) : TFlatChoiceButton(parent) {
    InstallAccessible();
}

TFlatRadioButton::TFlatRadioButton(const QString& caption, QWidget* parent) : TFlatRadioButton(parent) {
    setText(caption);
}

QRect TFlatRadioButton::MarkRect() const {
    const int top = 3 + MarkOffset();
    // The mark sits at the left edge, or at the right edge while RightLayout() holds, and is moved
    // down by MarkOffset().
    return RightLayout() ? GdiRect(width() - 11, top, width() - 1, top + 10) : GdiRect(1, top, 11, top + 10);
}

bool TFlatRadioButton::CheckedChanged(bool value) {
    // Only the checked button of a group is a Tab stop.
    setFocusPolicy(value ? Qt::StrongFocus : Qt::ClickFocus);
    if (!value)
        return false;
    // Only direct siblings with the same GroupIndex are unchecked; buttons under other parents are
    // never touched.
    if (QWidget* parent = parentWidget()) {
        for (auto* sibling : parent->findChildren<TFlatRadioButton*>(Qt::FindDirectChildrenOnly)) {
            if (sibling != this && sibling->GroupIndex() == m_GroupIndex)
                sibling->SetChecked(false);
        }
    }
    return true;
}

void TFlatRadioButton::UserChoice() {
    if (!Checked())
        SetChecked(true);
}

void TFlatRadioButton::PaintMark(QPainter& painter) {
    const QRect mark = MarkRect();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The circle covers the mark's pixels exactly: pen centres half a pixel inside.
    painter.setPen(QPen(ResolveColor(ColorBorder(), palette()), 1));
    painter.setBrush(MarkFillColor());
    painter.drawEllipse(QRectF(mark).adjusted(0.5, 0.5, -0.5, -0.5));
    if (Checked()) {
        const QColor dot =
            isEnabled() ? ResolveColor(ColorDot(), palette()) : palette().color(QPalette::Dark);
        painter.setPen(QPen(dot, 1));
        painter.setBrush(dot);
        painter.drawEllipse(QRectF(GdiRect(mark.left() + 3, mark.top() + 3, mark.left() + 7, mark.top() + 7))
                                .adjusted(0.5, 0.5, -0.5, -0.5));
    }
    painter.restore();
}

void TFlatRadioButton::keyPressEvent(QKeyEvent* event) {
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        step = -1;
        break;
    case Qt::Key_Down:
    case Qt::Key_Right:
        step = 1;
        break;
    default:
        TFlatChoiceButton::keyPressEvent(event);
        return;
    }
    QWidget* parent = parentWidget();
    if (parent == nullptr) {
        event->ignore();
        return;
    }
    // The group in the parent's order of children, wrapping around.
    QList<TFlatRadioButton*> group;
    // This button is kept even when disabled or hidden, so that indexOf finds it; other siblings
    // join only while enabled and visible.
    for (auto* sibling : parent->findChildren<TFlatRadioButton*>(Qt::FindDirectChildrenOnly)) {
        if (sibling->GroupIndex() == m_GroupIndex &&
            (sibling == this || (sibling->isEnabled() && sibling->isVisible())))
            group.append(sibling);
    }
    const qsizetype count = group.size();
    const qsizetype here = group.indexOf(this);
    // With no other button to move to, the key is still accepted, so it does not pass to the
    // parent.
    if (count < 2 || here < 0) {
        event->accept();
        return;
    }
    // Adding count before the modulo keeps the index from going negative: with 3 buttons and here
    // 0, Up gives (0 - 1 + 3) % 3 = 2, the last button.
    TFlatRadioButton* next = group[(here + step + count) % count];
    next->setFocus(Qt::TabFocusReason);
    next->SetChecked(true);
    event->accept();
}
