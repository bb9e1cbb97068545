#include "workspace/UnitWidgets.h"

#include "platform/FocusExit.h"
#include "shell/ShownValue.h"
#include "shell/UnitLabel.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>

namespace {

QLineEdit* EditOf(QWidget* widget) {
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return edit;
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->lineEdit();
    return nullptr;
}

} // namespace

TUnitWidgetField::TUnitWidgetField(QWidget* widget, int kind, QObject* parent)
    : QObject(parent), m_Widget(widget), m_Kind(kind) {
    if (widget == nullptr)
        return;
    if (QLineEdit* edit = EditOf(widget)) {
        // Enter is judged in the event filter, before the key can reach a default button.
        edit->installEventFilter(this);
        // A list's completion writes the rest of an item into its edit, which clears the edit's
        // own mark of the typing: the field keeps it.
        if (widget != edit)
            connect(edit, &QLineEdit::textEdited, this, [this] { m_Typed = true; });
    }
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        combo->installEventFilter(this);
        // activated, not currentIndexChanged: only the user's choice is a commit, and a change.
        connect(combo, &QComboBox::activated, this, [this] {
            SetModified(true);
            Commit();
        });
    }
}

TUnitWidgetField::~TUnitWidgetField() {
    if (m_Widget == nullptr)
        return;
    if (QLineEdit* edit = EditOf(m_Widget))
        edit->removeEventFilter(this);
    m_Widget->removeEventFilter(this);
}

std::string TUnitWidgetField::Name() const {
    return m_Widget != nullptr ? m_Widget->objectName().toStdString() : std::string();
}

std::string TUnitWidgetField::Text() const {
    if (m_Widget == nullptr)
        return {};
    if (auto* edit = qobject_cast<QLineEdit*>(m_Widget.data()))
        return edit->text().toStdString();
    if (auto* combo = qobject_cast<QComboBox*>(m_Widget.data()))
        return combo->currentText().toStdString();
    if (auto* label = qobject_cast<QLabel*>(m_Widget.data()))
        return label->text().toStdString();
    return {};
}

void TUnitWidgetField::SetText(const std::string& text) {
    if (m_Widget == nullptr)
        return;
    m_Chosen = false;
    m_Typed = false;
    const QString value = QString::fromStdString(text);
    if (auto* edit = qobject_cast<QLineEdit*>(m_Widget.data())) {
        edit->setText(value);
    } else if (auto* combo = qobject_cast<QComboBox*>(m_Widget.data())) {
        if (combo->isEditable()) {
            combo->setEditText(value);
            combo->lineEdit()->setModified(false);
        } else if (const int item = combo->findText(value); item >= 0) {
            combo->setCurrentIndex(item);
        }
    } else if (auto* unit = qobject_cast<TUnitLabel*>(m_Widget.data())) {
        unit->SetUnit(value);
    } else if (auto* label = qobject_cast<QLabel*>(m_Widget.data())) {
        ShowValue(label, value);
    }
}

bool TUnitWidgetField::Focused() const {
    return m_Widget != nullptr && m_Widget->hasFocus();
}

bool TUnitWidgetField::Modified() const {
    QLineEdit* edit = m_Widget != nullptr ? EditOf(m_Widget) : nullptr;
    return m_Chosen || m_Typed || (edit != nullptr && edit->isModified());
}

void TUnitWidgetField::SetModified(bool modified) {
    QLineEdit* edit = m_Widget != nullptr ? EditOf(m_Widget) : nullptr;
    if (edit != nullptr)
        edit->setModified(modified);
    // A list without an edit keeps the user's choice here.
    m_Chosen = modified && edit == nullptr && qobject_cast<QComboBox*>(m_Widget.data()) != nullptr;
    m_Typed = m_Typed && modified;
}

void TUnitWidgetField::ShowState(char letter) {
    auto* edit = qobject_cast<QLineEdit*>(m_Widget.data());
    if (edit == nullptr)
        return;
    QColor colour;
    switch (letter) {
    case 'C':
        colour = QColor(0, 0, 255);
        break;
    case 'E':
        colour = QColor(0, 128, 0);
        break;
    case 'N':
        colour = QApplication::palette(edit).color(QPalette::Text);
        break;
    default:
        return;
    }
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Text, colour);
    edit->setPalette(palette);
}

QWidget* TUnitWidgetField::TextWidget() const {
    QLineEdit* edit = m_Widget != nullptr ? EditOf(m_Widget) : nullptr;
    return edit != nullptr ? edit : m_Widget.data();
}

bool TUnitWidgetField::Commit() {
    return !OnCommit || OnCommit();
}

bool TUnitWidgetField::eventFilter(QObject* watched, QEvent* event) {
    // The focus belongs to the field itself: an editable combo box keeps it for its line
    // edit, which sees no focus events of its own.
    if (watched == m_Widget.data() && event->type() == QEvent::FocusOut) {
        // Every exit to another control of the window judges the text (editingFinished would
        // skip an unchanged field); a menu, a popup or another window is no exit.
        if (platform::LeavesForOwnWindow(*m_Widget, *static_cast<QFocusEvent*>(event)))
            Commit();
        else if (Modified())
            WaitForExit();
    } else if (event->type() == QEvent::KeyPress && (watched == m_Widget.data() || watched == TextWidget())) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // The widget with the keyboard judges Enter (a list hands the key on to its edit):
        // Enter stops at a refusal, so no default button acts on the value put back, and the
        // keyboard stays in the field.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_Widget.data() && !Commit())
                return true;
        } else if (watched == TextWidget() && m_StepKeys) {
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                if (OnStep) {
                    OnStep(key == Qt::Key_Up);
                    return true;
                }
                if (StepValue(*this, key == Qt::Key_Up ? TStepKey::Up : TStepKey::Down)) {
                    // A step is the user's change, as typing is.
                    SetModified(true);
                    Commit();
                }
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void TUnitWidgetField::WaitForExit() {
    m_LeftFor = QApplication::focusWidget();
    if (!m_Waiting)
        m_Waiting = connect(qApp, &QApplication::focusChanged, this,
                            [this](QWidget*, QWidget* now) { FocusMoved(now); });
}

void TUnitWidgetField::FocusMoved(QWidget* now) {
    // The move that left the field is no exit; only a later one can be.
    if (now != nullptr && now == m_LeftFor) {
        m_LeftFor = nullptr;
        return;
    }
    m_LeftFor = nullptr;
    if (m_Widget == nullptr || now == nullptr)
        return;
    // Back in the field: leaving it judges it as ever.
    const bool back = now == m_Widget || m_Widget->isAncestorOf(now);
    if (!back && !platform::IsAnotherControlOfOwnWindow(*m_Widget, now))
        return;
    disconnect(m_Waiting);
    m_Waiting = {};
    if (!back && Modified())
        Commit();
}

TUnitWidgetField* EntryInProgress(const QWidget& window, const std::vector<TUnitWidgetField*>& fields) {
    const QWidget* focus = window.focusWidget();
    for (TUnitWidgetField* field : fields) {
        const QWidget* widget = field->Widget();
        if (focus == nullptr) {
            // A child window behind another one keeps no keyboard: the field typed into is the
            // one whose text the user changed and nothing judged yet.
            if (field->Modified())
                return field;
        } else if (widget != nullptr && (widget == focus || widget->isAncestorOf(focus))) {
            return field->Modified() ? field : nullptr;
        }
    }
    return nullptr;
}

bool CommitEntryInProgress(const QWidget& window, const std::vector<TUnitWidgetField*>& fields) {
    TUnitWidgetField* field = EntryInProgress(window, fields);
    return field == nullptr || field->Commit();
}
