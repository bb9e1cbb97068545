/*
 * Edits one filter of a host's filter list in a single shared editor window. Free functions map
 * between filter objects and a four-value field array. FilterFieldRows says which rows show and
 * with what unit, FieldsOfFilter and StoreFields read and write the fields, and FieldsToFilter
 * checks the values on a scratch filter before writing them. The window is reached through the
 * frmFilterEditor global and started by StartFilterEditor. Its edits are bound to m_Par by a
 * TUnitHelper, and Add/OK or Apply write m_Par into the host's list and call FiltersChanged. The
 * host calls FilterRemoving and FilterHostClosing so that the editor is closed before its filter
 * or host goes.
 */
#include "workspace/FilterEditor.h"

#include "flatctl/TFlatComboBoxUnit.h"
#include "flatctl/TFlatEditUnit.h"
#include "model/UnitHelper.h"
#include "model/Units.h"
#include "platform/ButtonKeys.h"
#include "platform/Dialogs.h"
#include "platform/FocusExit.h"
#include "platform/MdiFrame.h"
#include "shell/AppLinks.h"
#include "simulation/AllPass.h"
#include "simulation/Highpass.h"
#include "simulation/LinkwitzTransform.h"
#include "simulation/Lowpass.h"
#include "simulation/ParametricEQ.h"
#include "simulation/PeakHighpass.h"
#include "simulation/ProjectRecords.h"
#include "simulation/StaticGain.h"
#include "workspace/UnitWidgets.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <cmath>

// The open editor, or null. It is set by the constructor and cleared on close and on destruction,
// so StartFilterEditor reuses an open editor and makes a new one otherwise.
TfrmFilterEditor* frmFilterEditor = nullptr;

// Indexed by filter kind: the type combo's item index is used as the kind by StartNow and
// cbTypeChange.
const std::array<const char*, kFilterKindCount> FilterEditorTypeNames = {
    "Lowpass",    "Highpass", "Allpass", "Linkwitz transform", "Parametric EQ", "Peaking 2nd order highpass",
    "Static gain"};

namespace {

constexpr double MillisecondsPerSecond = 1000.0;

// Rounds a typed order to the nearest whole number, halves to even; false when it is no whole
// number in range.
bool OrderOf(double value, std::int32_t kind, std::int32_t& order) {
    int lowest = 0;
    int highest = 0;
    // Kinds with no order, NaN and infinities are all refused.
    if (!FilterOrderRange(kind, lowest, highest) || !std::isfinite(value))
        return false;
    // nearbyint follows the current rounding mode, halves to even by default: 2.5 gives 2 and 3.5
    // gives 4. For a lowpass, 10.6 rounds to 11 and is refused.
    const double rounded = std::nearbyint(value);
    if (rounded < lowest || rounded > highest)
        return false;
    order = static_cast<std::int32_t>(rounded);
    return true;
}

// The design's own reason for refusing its parameters, as a sentence.
std::string RefusalSentence(const TFilterBase& design) {
    std::string reason = design.RefusalReason();
    if (reason.empty())
        return "The filter refuses these values.";
    // Only the first byte is raised and a full stop is added: "q is too low" becomes "Q is too
    // low.".
    reason[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(reason[0])));
    return reason + ".";
}

// Writes the fields into a filter of the same kind, without any check.
void StoreFields(const TFilterFields& f, std::int32_t order, TFilterBase& filter) {
    // Each kind uses its own slots, matching FilterFieldRows. Only the three kinds with an order
    // read order, and a kind not listed here is left untouched.
    switch (filter.Kind) {
    case fkLowpass: {
        auto& lowpass = static_cast<TLowpass&>(filter);
        lowpass.Order = order;
        lowpass.Fc = f[1];
        lowpass.Q = f[2];
        break;
    }
    case fkHighpass: {
        auto& highpass = static_cast<THighpass&>(filter);
        highpass.Order = order;
        highpass.Fc = f[1];
        highpass.Q = f[2];
        break;
    }
    case fkAllpass: {
        auto& allpass = static_cast<TAllpass&>(filter);
        allpass.Order = order;
        // The field is in milliseconds and the filter keeps seconds: 1 ms is stored as 0.001.
        allpass.Delay = f[1] / MillisecondsPerSecond;
        allpass.Q = f[2];
        break;
    }
    case fkLinkwitzTransform: {
        auto& transform = static_cast<TLinkwitzTransform&>(filter);
        transform.F0 = f[0];
        transform.Q0 = f[1];
        transform.Fp = f[2];
        transform.Qp = f[3];
        break;
    }
    case fkParametricEQ: {
        auto& equaliser = static_cast<TParametricEQ&>(filter);
        equaliser.Fc = f[0];
        equaliser.Q = f[1];
        equaliser.Gain = f[2];
        break;
    }
    case fkPeakHighpass: {
        auto& peaking = static_cast<TPeakHighpass&>(filter);
        peaking.Gpk = f[0];
        peaking.Fpk = f[1];
        break;
    }
    case fkStaticGain:
        static_cast<TStaticGain&>(filter).Gain = f[0];
        break;
    }
}

int RowOf(const TFilterList& list, const TFilterBase* filter) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == filter)
            return static_cast<int>(i);
    // -1 when the filter is not in the list; ApplyChanges takes that to mean it was removed.
    return -1;
}

// The filter as a project file gives it back (its parameter text keeps 15 significant digits), so
// that a reload changes nothing; the all-pass delay, typed in ms, may differ in its last bit.
void KeepAsStored(TFilterBase& filter) {
    std::string error;
    // Saved and read back into the same object; when the reading fails the filter is not
    // recalculated.
    if (filter.LoadFromString(filter.SaveToString(), error))
        filter.Calculate();
}

void Tell(const std::string& text, platform::MessageKind kind) {
    platform::AppDialogs().MessageDlg(text, kind, platform::ButtonOk);
}

} // namespace

// Row captions and units per kind, in field order. A null caption hides the row and a null unit
// hides its unit label; an unknown kind gets all-null rows.
std::array<TFilterFieldRow, kFilterFieldCount> FilterFieldRows(std::int32_t kind) {
    switch (kind) {
    case fkLowpass:
    case fkHighpass:
        return {{{"Order", nullptr}, {"Cutoff", "Hz"}, {"Q", nullptr}, {nullptr, nullptr}}};
    case fkAllpass:
        return {{{"Order", nullptr}, {"Delay time", "ms"}, {"Q", nullptr}, {nullptr, nullptr}}};
    case fkLinkwitzTransform:
        return {{{"f0", "Hz"}, {"Q0", nullptr}, {"fp", "Hz"}, {"Qp", nullptr}}};
    case fkParametricEQ:
        return {{{"Center freq", "Hz"}, {"Q", nullptr}, {"Gain", "dB"}, {nullptr, nullptr}}};
    case fkPeakHighpass:
        return {{{"Peak mag", "dB"}, {"Peak freq", "Hz"}, {nullptr, nullptr}, {nullptr, nullptr}}};
    case fkStaticGain:
        return {{{"Gain", "dB"}, {nullptr, nullptr}, {nullptr, nullptr}, {nullptr, nullptr}}};
    }
    return {};
}

TFilterFields FieldsOfFilter(const TFilterBase& filter) {
    switch (filter.Kind) {
    case fkLowpass: {
        const auto& lowpass = static_cast<const TLowpass&>(filter);
        // Unused slots are 0, and the order is carried as a double so that every row goes through
        // the same float field.
        return {static_cast<double>(lowpass.Order), lowpass.Fc, lowpass.Q, 0};
    }
    case fkHighpass: {
        const auto& highpass = static_cast<const THighpass&>(filter);
        return {static_cast<double>(highpass.Order), highpass.Fc, highpass.Q, 0};
    }
    case fkAllpass: {
        const auto& allpass = static_cast<const TAllpass&>(filter);
        // Converts seconds back to milliseconds, the inverse of StoreFields.
        return {static_cast<double>(allpass.Order), allpass.Delay * MillisecondsPerSecond, allpass.Q, 0};
    }
    case fkLinkwitzTransform: {
        const auto& transform = static_cast<const TLinkwitzTransform&>(filter);
        return {transform.F0, transform.Q0, transform.Fp, transform.Qp};
    }
    case fkParametricEQ: {
        const auto& equaliser = static_cast<const TParametricEQ&>(filter);
        return {equaliser.Fc, equaliser.Q, equaliser.Gain, 0};
    }
    case fkPeakHighpass: {
        const auto& peaking = static_cast<const TPeakHighpass&>(filter);
        return {peaking.Gpk, peaking.Fpk, 0, 0};
    }
    case fkStaticGain:
        return {static_cast<const TStaticGain&>(filter).Gain, 0, 0, 0};
    }
    return {};
}

// Returns a new filter of the kind with the editor's starting values and subtype 0, or null for an
// unknown kind.
std::unique_ptr<TFilterBase> NewEditorFilter(std::int32_t kind, std::int32_t boxType, double fc, double qtc) {
    std::unique_ptr<TFilterBase> filter = CreateFilter(kind);
    if (!filter)
        return nullptr;
    filter->SubType = 0;
    switch (kind) {
    case fkLowpass:
        StoreFields({2, 50, 0, 0}, 2, *filter);
        break;
    case fkHighpass:
        StoreFields({2, 20, 0, 0}, 2, *filter);
        break;
    case fkAllpass:
        StoreFields({1, 1, 0.707, 0}, 1, *filter);
        break;
    case fkLinkwitzTransform:
        // Box type 0 starts the transform from the host's reported fc and Qtc toward 20 Hz at Q
        // 0.707; every other box type starts from zeros.
        if (boxType == 0)
            StoreFields({fc, qtc, 20, 0.707}, 0, *filter);
        else
            StoreFields({0, 0, 0, 0}, 0, *filter);
        break;
    case fkParametricEQ:
        StoreFields({30, 2, 6, 0}, 0, *filter);
        break;
    case fkPeakHighpass:
        StoreFields({6, 20, 0, 0}, 0, *filter);
        break;
    case fkStaticGain:
        StoreFields({0, 0, 0, 0}, 0, *filter);
        break;
    }
    return filter;
}

// Sets the bounds only for kinds with an order; for the rest it returns false and leaves the
// bounds untouched.
bool FilterOrderRange(std::int32_t kind, int& lowest, int& highest) {
    switch (kind) {
    case fkLowpass:
    case fkHighpass:
        lowest = 1;
        highest = 10;
        return true;
    case fkAllpass:
        lowest = 1;
        highest = 2;
        return true;
    }
    return false;
}

bool FilterRowIsOrder(std::int32_t kind, int row) {
    int lowest = 0;
    int highest = 0;
    // Only the first row of a kind with an order holds the order.
    return row == 0 && FilterOrderRange(kind, lowest, highest);
}

bool FieldsToFilter(const TFilterFields& fields, std::int32_t subType, TFilterBase& filter,
                    std::string& reason) {
    std::int32_t order = 0;
    int lowest = 0;
    int highest = 0;
    // For kinds without an order, order stays 0 and is not checked. A lowpass with 0 in row 0 gets
    // "The order must be a whole number from 1 to 10.".
    if (FilterOrderRange(filter.Kind, lowest, highest) && !OrderOf(fields[0], filter.Kind, order)) {
        reason = "The order must be a whole number from " + std::to_string(lowest) + " to " +
                 std::to_string(highest) + ".";
        return false;
    }
    // The design judges a scratch filter first, so a refused entry leaves the listed one as it was.
    std::unique_ptr<TFilterBase> trial = CreateFilter(filter.Kind);
    if (!trial) {
        reason = "This filter type is unknown.";
        return false;
    }
    StoreFields(fields, order, *trial);
    trial->SubType = subType;
    // The trial's Calculate decides acceptance, and its refusal reason becomes the message.
    if (!trial->Calculate()) {
        reason = RefusalSentence(*trial);
        return false;
    }
    StoreFields(fields, order, filter);
    filter.SubType = subType;
    // An accepted filter is always enabled, whatever it was before.
    filter.Enabled = true;
    // The result is ignored because the same values already passed on the trial.
    filter.Calculate();
    return true;
}

// Gives the fields as a project file would give them back: they are written into one scratch
// filter, saved as text and read into another. If either filter can't be made, or the text doesn't
// read back, the fields come back as given.
TFilterFields StoredFilterFields(std::int32_t kind, const TFilterFields& fields) {
    std::unique_ptr<TFilterBase> written = CreateFilter(kind);
    std::unique_ptr<TFilterBase> read = CreateFilter(kind);
    if (!written || !read)
        return fields;
    StoreFields(fields, 0, *written);
    std::string error;
    if (!read->LoadFromString(written->SaveToString(), error))
        return fields;
    TFilterFields stored = FieldsOfFilter(*read);
    const auto rows = FilterFieldRows(kind);
    // Hidden rows and the order row keep the typed values: the order was written as 0, and hidden
    // rows come back as 0 from FieldsOfFilter.
    for (std::size_t row = 0; row < stored.size(); ++row)
        if (rows[row].caption == nullptr || FilterRowIsOrder(kind, static_cast<int>(row)))
            stored[row] = fields[row];
    return stored;
}

// --- the window -------------------------------------------------------------------------------

TfrmFilterEditor::TfrmFilterEditor(QWidget* parent)
    : QWidget(parent), m_Helper(std::make_unique<TUnitHelper>()) {
    setObjectName("frmFilterEditor");
    setWindowTitle(tr("Filter Editor"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Registers itself as the shared editor as soon as it is built.
    frmFilterEditor = this;

    auto* top = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    auto* typeCaption = new QLabel(tr("Filter &type:"), this);
    auto* type = new TFlatComboBox(this);
    type->SetStyle(TFlatComboBox::csDropDownList);
    m_Type = type;
    m_Type->setObjectName("cbType");
    m_Type->setAccessibleName(tr("Filter type"));
    typeCaption->setBuddy(m_Type);
    // Alt+S is the main window's command and Alt+U its "Utilities" menu in every window: the
    // caption takes a letter nothing in reach uses.
    auto* subCaption = new QLabel(tr("Su&btype:"), this);
    auto* subtypes = new TFlatComboBox(this);
    subtypes->SetStyle(TFlatComboBox::csDropDownList);
    m_SubTypes = subtypes;
    m_SubTypes->setObjectName("cbSubType");
    m_SubTypes->setAccessibleName(tr("Subtype"));
    subCaption->setBuddy(m_SubTypes);
    grid->addWidget(typeCaption, 0, 0);
    grid->addWidget(m_Type, 0, 1, 1, 2);
    grid->addWidget(subCaption, 1, 0);
    grid->addWidget(m_SubTypes, 1, 1, 1, 2);
    // Four field rows sit below the two combos, in grid rows 2 to 5. The helper binds each edit to
    // the m_Par slot of its row, so WriteValues and ReadValues move values between them.
    for (int row = 0; row < kFilterFieldCount; ++row) {
        const auto slot = static_cast<std::size_t>(row);
        const QString number = QString::number(row + 1);
        m_Captions[slot] = new QLabel(this);
        m_Captions[slot]->setObjectName("lblPar" + number);
        m_Edits[slot] = new TFlatEdit(this);
        m_Edits[slot]->setObjectName("edPar" + number);
        m_Captions[slot]->setBuddy(m_Edits[slot]);
        m_Units[slot] = new QLabel(this);
        m_Units[slot]->setObjectName("lblPar" + number + "Unit");
        m_Units[slot]->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("Hz__")));
        grid->addWidget(m_Captions[slot], row + 2, 0);
        grid->addWidget(m_Edits[slot], row + 2, 1);
        grid->addWidget(m_Units[slot], row + 2, 2);
        // Parented to the window, but deleted by the destructor before the edits are.
        m_Fields[slot] = new TUnitWidgetField(m_Edits[slot], qkNone, this);
        // The field's commit is handed to FieldCommitted with its row.
        m_Fields[slot]->OnCommit = [this, row] { return FieldCommitted(row); };
        m_Helper->AddFloatNoState(*m_Fields[slot], &m_Par[slot]);
    }
    grid->setColumnStretch(1, 1);
    top->addLayout(grid);
    top->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_Add = new QPushButton(tr("Add / Modify"), this);
    m_Add->setObjectName("btnAdd");
    m_Add->setDefault(true);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName("btnCancel");
    m_Apply = new QPushButton(tr("&Apply"), this);
    m_Apply->setObjectName("btnApply");
    // Apply is enabled only while an existing filter is edited; StartNow and ApplyChanges switch
    // it.
    m_Apply->setEnabled(false);
    buttons->addWidget(m_Add);
    buttons->addWidget(cancel);
    buttons->addWidget(m_Apply);
    top->addLayout(buttons);

    // activated fires only on a user's choice, so the setCurrentIndex calls in StartNow and
    // SetLabels don't reach these handlers.
    connect(m_Type, &QComboBox::activated, this, &TfrmFilterEditor::cbTypeChange);
    connect(m_SubTypes, &QComboBox::activated, this, &TfrmFilterEditor::cbSubTypeChange);
    connect(m_Add, &QPushButton::clicked, this, &TfrmFilterEditor::btnAddClick);
    connect(cancel, &QPushButton::clicked, this, &TfrmFilterEditor::btnCancelClick);
    platform::MarkDiscarding(*cancel);
    connect(m_Apply, &QPushButton::clicked, this, &TfrmFilterEditor::btnApplyClick);
    auto* escape =
        new QShortcut(QKeySequence(Qt::Key_Escape), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &TfrmFilterEditor::btnCancelClick);
    // Not a dialog: Enter on "Cancel" or "Apply" would otherwise reach keyPressEvent as "Add"/"OK".
    PressFocusedButtonOnEnter(*this);

    for (const char* name : FilterEditorTypeNames)
        m_Type->addItem(tr(name));
    // Twice the width of the longest type name.
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("Peaking 2nd order highpass")) * 2);
}

TfrmFilterEditor::~TfrmFilterEditor() {
    if (frmFilterEditor == this)
        frmFilterEditor = nullptr;
    // The binder's fields go before the edits, so no focus change of a dying edit reaches this
    // half-destroyed window.
    for (TUnitWidgetField*& field : m_Fields) {
        delete field;
        field = nullptr;
    }
}

void TfrmFilterEditor::StartNow(IFilterEditorHost& host, int row, QWidget* from) {
    m_From = from;
    // Restarting on another host first drops the old host's connection, so only the current host's
    // destruction calls HostGone.
    if (m_HostObject != nullptr)
        disconnect(m_HostObject, nullptr, this, nullptr);
    m_Host = &host;
    m_HostObject = host.HostWidget();
    if (m_HostObject != nullptr)
        connect(m_HostObject, &QObject::destroyed, this, &TfrmFilterEditor::HostGone);

    const TFilterList& list = host.EditedFilters();
    std::unique_ptr<TFilterBase> fresh;
    const TFilterBase* shown = nullptr;
    // A valid row holding a filter means editing that filter in place. Any other row, -1 for
    // instance, means adding a new lowpass.
    if (row >= 0 && row < static_cast<int>(list.size()) && list[static_cast<std::size_t>(row)]) {
        m_Edited = list[static_cast<std::size_t>(row)].get();
        m_Adding = false;
        shown = m_Edited;
        m_Add->setText(tr("OK"));
        m_Apply->setEnabled(true);
    } else {
        m_Edited = nullptr;
        m_Adding = true;
        // The new filter is only shown: it lives in fresh, is freed when StartNow returns, and
        // enters the list only through ApplyChanges.
        fresh = NewEditorFilter(fkLowpass, host.EditedBoxType(), host.ReportedFc(), host.ReportedQtc());
        shown = fresh.get();
        m_Add->setText(tr("Add"));
        m_Apply->setEnabled(false);
    }
    // A restart drops any unapplied changes from the earlier session.
    m_Dirty = false;
    SetLabels(*shown);
    // Set after SetLabels has taken the kind from the shown filter.
    m_Type->setCurrentIndex(m_Kind);
    if (m_SubTypes->count() > 0)
        m_SubTypes->setCurrentIndex(std::clamp(m_SubType, 0, m_SubTypes->count() - 1));
}

void TfrmFilterEditor::SetLabels(const TFilterBase& filter) {
    m_Kind = filter.Kind;
    m_SubType = filter.SubType;
    // m_Par takes the filter's values, and ShowValues then copies them into the edits.
    m_Par = FieldsOfFilter(filter);
    m_SubTypes->clear();
    for (const std::string& name : filter.GetTypeNames())
        m_SubTypes->addItem(QString::fromStdString(name));
    // For kinds with no subtypes the combo stays empty and disabled.
    m_SubTypes->setEnabled(m_SubTypes->count() > 0);
    if (m_SubTypes->count() > 0)
        m_SubTypes->setCurrentIndex(std::clamp(m_SubType, 0, m_SubTypes->count() - 1));
    const auto rows = FilterFieldRows(m_Kind);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const bool shown = rows[i].caption != nullptr;
        m_Captions[i]->setVisible(shown);
        m_Edits[i]->setVisible(shown);
        m_Units[i]->setVisible(shown && rows[i].unit != nullptr);
        m_Captions[i]->setText(shown ? tr(rows[i].caption) : QString());
        m_Units[i]->setText(rows[i].unit != nullptr ? QString::fromUtf8(rows[i].unit) : QString());
        m_Edits[i]->setAccessibleName(m_Captions[i]->text());
    }
    ShowValues();
}

void TfrmFilterEditor::ShowValues() {
    m_Helper->WriteValues();
    for (std::size_t row = 0; row < m_Fields.size(); ++row) {
        TUnitWidgetField* field = m_Fields[row];
        // The order row is redrawn as a whole number, but not while the user is typing in it. The
        // below-1e9 test keeps the long long cast in range, and 2.0 shows as "2".
        if (FilterRowIsOrder(m_Kind, static_cast<int>(row)) && !field->Focused() &&
            std::fabs(m_Par[row]) < 1e9)
            field->SetText(std::to_string(static_cast<long long>(std::nearbyint(m_Par[row]))));
    }
}

bool TfrmFilterEditor::FieldCommitted(int row) {
    const auto slot = static_cast<std::size_t>(row);
    // Rejected text gets a message naming the row's caption. Accepted text is kept in the
    // stored-file form, and any other result leaves m_Par and m_Dirty alone.
    const TUnitHelper::TCommitResult result = m_Helper->Commit(*m_Fields[slot]);
    if (result == TUnitHelper::TCommitResult::Rejected) {
        Tell(CantConvertMessageFor(m_Captions[slot]->text().toStdString()), platform::MessageKind::Error);
        return false;
    }
    if (result == TUnitHelper::TCommitResult::Accepted) {
        // Kept as the project file keeps it, so that a reload gives what the editor holds.
        m_Par[slot] = StoredFilterFields(m_Kind, m_Par)[slot];
        m_Dirty = true;
    }
    return true;
}

void TfrmFilterEditor::cbTypeChange(int index) {
    if (index < 0 || index >= kFilterKindCount || m_Host == nullptr)
        return;
    // Choosing the kind already shown keeps the typed values. A different kind replaces every
    // field with that kind's starting values.
    if (index == m_Kind)
        return;
    const std::unique_ptr<TFilterBase> fresh =
        NewEditorFilter(index, m_Host->EditedBoxType(), m_Host->ReportedFc(), m_Host->ReportedQtc());
    SetLabels(*fresh);
    m_Dirty = true;
}

void TfrmFilterEditor::cbSubTypeChange(int index) {
    // A negative index, meaning no item, is ignored.
    if (index < 0)
        return;
    if (index != m_SubType)
        m_Dirty = true;
    m_SubType = index;
}

// Runs in order: read the edits, refuse bad text, update m_Dirty, normalise m_Par, check the
// count, find the row, build and check a new filter, then write it into the list and tell the
// host. Returns true when the list holds the editor's values, which includes the case of nothing
// to change.
bool TfrmFilterEditor::ApplyChanges() {
    if (m_Host == nullptr)
        return false;
    // ReadValues moves the edits into m_Par and lists the fields whose text it refused.
    if (const std::vector<TUnitField*> refused = m_Helper->ReadValues(); !refused.empty()) {
        // The first refused field says so and takes the keyboard; nothing is applied.
        for (std::size_t row = 0; row < m_Fields.size(); ++row)
            if (m_Fields[row] == refused.front()) {
                Tell(CantConvertMessageFor(m_Captions[row]->text().toStdString()),
                     platform::MessageKind::Error);
                m_Edits[row]->setFocus(Qt::OtherFocusReason);
            }
        return false;
    }
    // Any field still marked modified makes the editor dirty, and the mark is cleared.
    for (TUnitWidgetField* field : m_Fields)
        if (field->Modified()) {
            field->SetModified(false);
            m_Dirty = true;
        }
    // Text read only now (Enter in a field) is kept as the file keeps it too.
    m_Par = StoredFilterFields(m_Kind, m_Par);
    TFilterList& list = m_Host->EditedFilters();
    // A project file reads no more filters than this: one more would be lost on reading.
    if (m_Adding && list.size() >= static_cast<std::size_t>(MaximumFilterCount)) {
        Tell("A project holds at most " + std::to_string(MaximumFilterCount) +
                 " filters: this one was not added.",
             platform::MessageKind::Warning);
        return false;
    }
    int row = -1;
    if (!m_Adding) {
        // The edited filter is found again by pointer, not by the row StartNow was given.
        row = RowOf(list, m_Edited);
        if (row < 0) {
            Tell("The filter is no longer in the project's list.", platform::MessageKind::Warning);
            close();
            return false;
        }
        // Nothing typed or chosen: the listed filter stays exactly as it is.
        if (!m_Dirty)
            return true;
    }
    std::string reason;
    std::unique_ptr<TFilterBase> made = CreateFilter(m_Kind);
    // The new filter checks the fields even when editing, so a refusal is reported before the
    // listed filter is touched.
    if (!made || !FieldsToFilter(m_Par, m_SubType, *made, reason)) {
        Tell("The filter was not changed. " + reason, platform::MessageKind::Warning);
        return false;
    }
    if (m_Adding) {
        KeepAsStored(*made);
        list.push_back(std::move(made));
        m_Edited = list.back().get();
        m_Adding = false;
        m_Add->setText(tr("OK"));
        m_Apply->setEnabled(true);
    } else {
        std::unique_ptr<TFilterBase>& listed = list[static_cast<std::size_t>(row)];
        // For the same kind the listed object stays and takes the values. FieldsToFilter cannot
        // refuse here, because made just accepted the same fields.
        if (listed->Kind == m_Kind) {
            FieldsToFilter(m_Par, m_SubType, *listed, reason);
        } else {
            // Another kind takes the old one's place; the list frees what it no longer holds.
            listed = std::move(made);
            m_Edited = listed.get();
        }
        KeepAsStored(*listed);
    }
    m_Dirty = false;
    ShowValues();
    // The host is told of each stored change after the editor shows what was stored.
    m_Host->FiltersChanged();
    return true;
}

void TfrmFilterEditor::btnAddClick() {
    // Add/OK closes only when ApplyChanges returns true; a refusal leaves the editor open.
    if (ApplyChanges())
        close();
}

void TfrmFilterEditor::btnApplyClick() {
    ApplyChanges();
}

void TfrmFilterEditor::btnCancelClick() {
    close();
}

void TfrmFilterEditor::HostGone() {
    // The host is already gone, so everything pointing at it is cleared before close. closeEvent
    // then neither disconnects from it nor hands the keyboard back to it.
    m_Host = nullptr;
    m_HostObject = nullptr;
    m_Edited = nullptr;
    close();
}

bool TfrmFilterEditor::event(QEvent* event) {
    // In the main window's workspace: a fixed frame, set up when the frame takes the window and
    // before it is shown.
    if (event->type() == QEvent::ParentChange)
        MakeFixedFrame(*this);
    return QWidget::event(event);
}

void TfrmFilterEditor::closeEvent(QCloseEvent* event) {
    // A closed editor is on its way out: the next Add or Modify makes a new one.
    if (frmFilterEditor == this)
        frmFilterEditor = nullptr;
    // Taken before the host pointers are cleared below so the keyboard can be handed back
    // afterwards; the QPointer turns a deleted origin control into null.
    QWidget* host = m_Host != nullptr ? m_Host->HostWidget() : nullptr;
    const QPointer<QWidget> from = m_From;
    if (m_HostObject != nullptr)
        disconnect(m_HostObject, nullptr, this, nullptr);
    m_Host = nullptr;
    m_HostObject = nullptr;
    m_Edited = nullptr;
    event->accept();
    // The keyboard goes back to the project whose filters were edited; left to the workspace it
    // would go to the next window in its focus chain, the plot window, over the project. Within
    // the project it goes to the control the editor was opened from, wherever the project last
    // had it (a screen reader's press leaves it on the page's tab).
    if (host == nullptr || !host->isVisible())
        return;
    QMdiSubWindow* project = nullptr;
    // Walks up from the host to the first subwindow that sits in an MDI area.
    for (QWidget* w = host; w != nullptr && project == nullptr; w = w->parentWidget())
        if (auto* frame = qobject_cast<QMdiSubWindow*>(w); frame != nullptr && frame->mdiArea() != nullptr)
            project = frame;
    if (project != nullptr)
        project->mdiArea()->setActiveSubWindow(project);
    else
        host->activateWindow();
    // The origin control gets the focus back only if it is still inside the host, visible and
    // enabled.
    if (from != nullptr && host->isAncestorOf(from) && from->isVisible() && from->isEnabled())
        from->setFocus(Qt::OtherFocusReason);
}

void TfrmFilterEditor::keyPressEvent(QKeyEvent* event) {
    // Enter that no child consumed acts as Add or OK.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        btnAddClick();
        return;
    }
    QWidget::keyPressEvent(event);
}

// --- what the host calls ----------------------------------------------------------------------

void StartFilterEditor(IFilterEditorHost& host, int row, QWidget* from) {
    const bool created = frmFilterEditor == nullptr;
    // At most one editor exists, and an open one is restarted for the new host and row.
    TfrmFilterEditor* editor = created ? new TfrmFilterEditor : frmFilterEditor;
    editor->StartNow(host, row, from);
    if (IMainWindow* main = MainWindow()) {
        main->AddChildWindow(editor);
        // Only a new editor is centred; a reused one stays where it is.
        if (created)
            CentreFrame(*editor);
        return;
    }
    // With no main window the editor is shown as its own top-level window.
    editor->show();
    editor->raise();
    editor->activateWindow();
}

// Must be called while the row still holds the filter being removed, because the filter at that
// row is matched by pointer.
void FilterRemoving(IFilterEditorHost& host, int row) {
    TfrmFilterEditor* editor = frmFilterEditor;
    // An adding editor holds no listed filter, so a removal never closes it.
    if (editor == nullptr || editor->Host() != &host || editor->Adding())
        return;
    const TFilterList& list = host.EditedFilters();
    if (row >= 0 && row < static_cast<int>(list.size()) &&
        list[static_cast<std::size_t>(row)].get() == editor->EditedFilter())
        editor->close();
}

void FilterHostClosing(IFilterEditorHost& host) {
    // Closes the editor only when it serves this host.
    if (frmFilterEditor != nullptr && frmFilterEditor->Host() == &host)
        frmFilterEditor->close();
}
