#pragma once
// Qt widgets as fields of the unit binder: a QLineEdit, a QComboBox, or a QLabel standing
// for a unit label or a read-only panel. Any other widget gives an empty text and ignores
// a new one.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

#include "model/UnitHelper.h"

class TUnitWidgetField : public QObject, public TUnitField {
    Q_OBJECT
public:
    // `kind` is the quantity kind the field shows. The widget's objectName is the field's
    // name: fields of the same name share one display unit.
    TUnitWidgetField(QWidget* widget, int kind, QObject* parent = nullptr);
    ~TUnitWidgetField() override;

    QWidget* Widget() const { return m_Widget; }

    std::string Name() const override;
    int Kind() const override { return m_Kind; }
    std::string Text() const override;
    void SetText(const std::string& text) override;
    bool Focused() const override;
    bool Modified() const override;
    void SetModified(bool modified) override;
    // Edits show calculated values in blue, entered ones in green and undetermined ones in
    // the palette's text colour; other letters leave the colour.
    void ShowState(char letter) override;

    // Called when typed text is to be judged: Enter, leaving the field, a choice from a
    // combo box's list, an arrow-key step, or an action that takes the entry in progress. The
    // window commits the field to its binder there and runs its change rule; it answers false
    // when it refused the text (the field shows the last valid value again).
    std::function<bool()> OnCommit;
    // Judges the field's text now, as leaving it does; false when it was refused.
    bool Commit();

    // Lets the Up and Down keys step an edit's value by 1.05 (StepValue).
    void EnableStepKeys(bool enable) { m_StepKeys = enable; }
    // When set, the Up and Down keys call this (true for Up) instead of stepping the text, so
    // the window can step the value the field stands for rather than its rounded display.
    std::function<void(bool up)> OnStep;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* TextWidget() const;
    // A typed entry left for a menu, a popup or another window is judged when the keyboard next
    // comes to another control of the field's window, as a Tab would have judged it.
    void WaitForExit();
    void FocusMoved(QWidget* now);

    QMetaObject::Connection m_Waiting;
    QPointer<QWidget> m_LeftFor; // where the keyboard went when the field was left

    QPointer<QWidget> m_Widget;
    int m_Kind;
    bool m_StepKeys = false;
    bool m_Chosen = false; // a list without an edit: the user chose an item
    bool m_Typed = false;  // a list with an edit: the user typed into it
};

// Save, close and quit take the entry in progress first, as leaving its field would: the field of
// `fields` that holds `window`'s keyboard, or held it last while a menu, a dialog or another
// window has it, is committed when the user typed into it; in a child window behind another one,
// which holds no keyboard, the field the user typed into. False when that field refused the
// text, which stops the action: nothing is written that the user did not see.
bool CommitEntryInProgress(const QWidget& window, const std::vector<TUnitWidgetField*>& fields);
// The field of `fields` whose entry CommitEntryInProgress would judge, judging nothing; null when
// there is none.
TUnitWidgetField* EntryInProgress(const QWidget& window, const std::vector<TUnitWidgetField*>& fields);
