/*
 * Shows fourteen parameters of one driver as sunken value labels in a two-column grid, each row
 * with an optional clickable unit label, and edits them in place. The kRows table drives all of
 * it: the constructor builds one row per entry, and each entry's member pointer lets Parameter
 * reach the matching value in the shown driver's data. Every value is formatted through a
 * TUnitWidgetField that holds the row's current display unit. Until ShowDriver gives a driver, or
 * after it gives null, each panel shows "-". A new value passes a dialog and the driver editor's
 * entry rule before it is written back.
 */
#include "workspace/DrvParams.h"

#include "model/Units.h"
#include "platform/Dialogs.h"
#include "shell/DriverEditorFields.h"
#include "shell/ShownValue.h"
#include "shell/UnitLabel.h"
#include "workspace/UnitWidgets.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>

#include <algorithm>
#include <cassert>

namespace {

// One panel row: its caption, the object names of its value panel and unit label, the unit kind
// for its field and label, the name used in prompts and messages, and the driver data member it
// shows.
struct TRowInfo {
    const char* caption;
    const char* panel;
    int kind;
    const char* unitLabel; // null: no unit
    const char* inputName;
    double TDriverData::*parameter;
};

// Left column top to bottom, then the right column.
const TRowInfo kRows[TfrmTinyParams::kValueCount] = {
    {"Qts:", "pnlQts", 0, nullptr, "Qts", &TDriverData::Qts},
    {"Vas:", "pnlVas", 2, "lblVas", "Vas", &TDriverData::Vas},
    {"Fs:", "pnlFs", 4, "lblFs", "Fs", &TDriverData::Fs},
    {"Re:", "pnlRe", 5, "lblRe", "Re", &TDriverData::Re},
    {"Le:", "pnlLe", 6, "lblLe", "Le", &TDriverData::Le},
    {"Xmax:", "pnlXmax", 1, "lblXmax", "Xmax", &TDriverData::Xmax},
    {"Z:", "pnlZ", 5, "lblZ", "Znom", &TDriverData::Znom},
    {"Qms:", "pnlQms", 0, nullptr, "Qms", &TDriverData::Qms},
    {"Qes:", "pnlQes", 0, nullptr, "Qes", &TDriverData::Qes},
    {"SPL:", "pnlSPL", 7, "lblSPL", "SPL", &TDriverData::SPL},
    {"Pe:", "pnlPE", 8, "lblPE", "Pe", &TDriverData::Pe},
    {"BL:", "pnlBL", 17, "lblBL", "BL", &TDriverData::BL},
    {"Dd:", "pnlDd", 1, "lblDd", "Dd", &TDriverData::Dd},
    {"Sd:", "pnlSd", 3, "lblSd", "Sd", &TDriverData::Sd},
};

// The driver editor's field of a parameter: every row of the panel has one.
const TDriverFieldBinding& EditorField(double TDriverData::*parameter) {
    // Matches by member pointer, so each member named in kRows must also appear in
    // DriverEditorFields.
    const auto found = std::find_if(DriverEditorFields.begin(), DriverEditorFields.end(),
                                    [parameter](const TDriverFieldBinding& field) { return field.value == parameter; });
    assert(found != DriverEditorFields.end());
    return *found;
}

} // namespace

TfrmTinyParams::TfrmTinyParams(QWidget* parent) : QWidget(parent) {
    setObjectName("frmTinyParams");
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    // Rows 0 to 6 fill the left half and 7 to 13 the right. Each half takes four grid columns
    // (caption, value, unit, gap), so index 9 (SPL) lands at row 2, grid column 4, with its unit
    // label in column 6.
    constexpr int kRowsPerColumn = 7;
    for (int index = 0; index < kValueCount; ++index) {
        const TRowInfo& info = kRows[index];
        const int row = index % kRowsPerColumn;
        const int column = (index / kRowsPerColumn) * 4;
        auto* caption = new QLabel(QString::fromUtf8(info.caption), this);
        auto* value = new QLabel(this);
        value->setObjectName(info.panel);
        value->setFrameShape(QFrame::Panel);
        value->setFrameShadow(QFrame::Sunken);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Wide enough for four integer and six decimal digits, plus room for the frame.
        value->setMinimumWidth(fontMetrics().horizontalAdvance("0000.000000") + 6);
        // Strong focus lets the label take the keyboard, so the event filter can see Enter, Space
        // and F2 on it.
        value->setFocusPolicy(Qt::StrongFocus);
        value->setAccessibleName(QString::fromUtf8(info.inputName));
        value->setToolTip(tr("Double-click or press Enter to change"));
        ShowValue(value, "-");
        // Key and mouse events on the panel reach eventFilter first, which turns them into
        // ChangeValue.
        value->installEventFilter(this);
        caption->setBuddy(value);
        m_Values[static_cast<std::size_t>(index)] = value;
        // The field holds the row's display unit; ShowValues, ChangeValue and the unit label all
        // format through it.
        m_Fields[static_cast<std::size_t>(index)] = std::make_unique<TUnitWidgetField>(value, info.kind);
        grid->addWidget(caption, row, column);
        grid->addWidget(value, row, column + 1);
        // Qts, Qms and Qes have no unit label, so their m_Units slot stays null. DrawUnitLabels
        // skips them, and a click handler is connected only for rows that have a label.
        if (info.unitLabel != nullptr) {
            auto* unit = new TUnitLabel(info.kind, this);
            unit->setObjectName(info.unitLabel);
            unit->SetUnit("-");
            unit->SetUnitOf(QString::fromUtf8(info.inputName));
            connect(unit, &TUnitLabel::clicked, this, [this, index] { UnitLabelClick(index); });
            m_Units[static_cast<std::size_t>(index)] = unit;
            grid->addWidget(unit, row, column + 2);
        }
    }
    // Column 3 is the gap between the halves; the two value columns take any extra width.
    grid->setColumnMinimumWidth(3, 12);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(5, 1);
    // Replaces the "-" placeholders on the unit labels with each field's unit name.
    DrawUnitLabels();
}

TfrmTinyParams::~TfrmTinyParams() = default;

QLabel* TfrmTinyParams::ValuePanel(int index) const {
    // An index outside 0..13 gives null instead of reading past the arrays.
    return index >= 0 && index < kValueCount ? m_Values[static_cast<std::size_t>(index)] : nullptr;
}

QLabel* TfrmTinyParams::UnitLabel(int index) const {
    // Also null for the rows without a unit label.
    return index >= 0 && index < kValueCount ? m_Units[static_cast<std::size_t>(index)] : nullptr;
}

double* TfrmTinyParams::Parameter(int index) const {
    if (m_Driver == nullptr || index < 0 || index >= kValueCount)
        return nullptr;
    // Points into the driver's own data, so a write through it changes the driver directly.
    return &(m_Driver->Data.*kRows[index].parameter);
}

void TfrmTinyParams::ShowDriver(TDriverObject* driver) {
    // Stored without taking ownership, then every panel is redrawn from it.
    m_Driver = driver;
    ShowValues();
}

void TfrmTinyParams::ShowValues() {
    for (int index = 0; index < kValueCount; ++index) {
        TUnitWidgetField& field = *m_Fields[static_cast<std::size_t>(index)];
        const double* value = Parameter(index);
        // Formats in each field's current unit; with no driver every panel goes back to "-".
        field.SetText(value != nullptr ? Val2Str(field.Kind(), GetUnitIndex(field), *value) : "-");
    }
}

void TfrmTinyParams::DrawUnitLabels() {
    for (int index = 0; index < kValueCount; ++index)
        if (TUnitLabel* unit = m_Units[static_cast<std::size_t>(index)])
            unit->SetUnit(QString::fromStdString(GetUnitName(*m_Fields[static_cast<std::size_t>(index)])));
}

void TfrmTinyParams::showEvent(QShowEvent* event) {
    // The unit labels are refreshed from the fields each time the panel is shown.
    DrawUnitLabels();
    QWidget::showEvent(event);
}

bool TfrmTinyParams::ChangeValue(int index) {
    double* parameter = Parameter(index);
    if (parameter == nullptr)
        return false;
    TUnitWidgetField& field = *m_Fields[static_cast<std::size_t>(index)];
    const int kind = field.Kind();
    const int unit = GetUnitIndex(field);
    platform::InputRequest request;
    request.caption = "Give new value";
    request.prompt = std::string(kRows[index].inputName) + " :";
    // The dialog starts from the value as shown, so accepting the text unchanged stores that
    // rounded value.
    request.text = Val2Str(kind, unit, *parameter);
    request.parent = this;
    // Cancel keeps the value as it is, rather than storing it rounded to the shown decimals.
    const std::optional<std::string> answer = platform::AppDialogs().InputText(request);
    if (!answer)
        return false;
    // Converts from the panel's unit; Converted is false for text that is not a number.
    const TStr2ValResult value = Str2Val(*answer, kind, unit);
    // The driver editor's rule for the parameter, in its words, with the limit in the panel's unit.
    // The panel's value goes straight into the driver and nothing derives it again, so 0 cannot
    // stand for "unknown" here: it is refused, but for the coil inductance, where 0 is a coil
    // without one.
    TDriverFieldBinding rule = EditorField(kRows[index].parameter);
    if (rule.value != &TDriverData::Le)
        rule.rule = TEntryRule::Positive;
    // Text that does not convert is refused with an error. A number that breaks the rule gets the
    // rule's refusal as a warning. An empty refusal means the value is accepted.
    const std::string refusal = !value.Converted ? CantConvertMessageFor(kRows[index].inputName)
                                                 : EntryRefusal(rule, unit, value.Value);
    if (!refusal.empty()) {
        platform::AppDialogs().MessageDlg(refusal, value.Converted ? platform::MessageKind::Warning
                                                                   : platform::MessageKind::Error,
                                          platform::ButtonOk);
        return false;
    }
    *parameter = value.Value;
    // Redrawn from the stored value, so the panel shows the usual format rather than the typed
    // text.
    field.SetText(Val2Str(kind, unit, *parameter));
    // Reached only after a value is stored; cancel and refusals return earlier.
    if (OnValueChanged)
        OnValueChanged();
    return true;
}

bool TfrmTinyParams::eventFilter(QObject* watched, QEvent* event) {
    // Finds which value panel is watched; objects that are none of them go on to QWidget.
    for (int index = 0; index < kValueCount; ++index) {
        if (watched != m_Values[static_cast<std::size_t>(index)])
            continue;
        const QEvent::Type type = event->type();
        bool activate = false;
        if (type == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            activate =
                key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space || key == Qt::Key_F2;
        } else if (type == QEvent::MouseButtonDblClick) {
            activate = true;
        }
        // Any other event on a value panel, painting and focus among them, passes on to the label.
        if (!activate)
            return false;
        ChangeValue(index);
        // An activating event is consumed whether or not a value was stored.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmTinyParams::UnitLabelClick(int index) {
    const auto slot = static_cast<std::size_t>(index);
    TUnitWidgetField& field = *m_Fields[slot];
    const double* value = Parameter(index);
    // The value is shown again from the driver in the new unit, not through its text.
    const std::string name = ::CycleUnit(field);
    if (value != nullptr)
        field.SetText(Val2Str(field.Kind(), GetUnitIndex(field), *value));
    // Never null here, because this handler is connected only for rows that have a unit label.
    m_Units[slot]->SetUnit(QString::fromStdString(name));
}
