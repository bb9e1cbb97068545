/*
 * A driver editor window that shows one driver in edits built from the DriverEditorFields table
 * and keeps them bound, through a TUnitHelper, to the values and parameter states of its own
 * driver object. Leaving a numeric edit judges the entry against its rule and commits it through
 * the binder. With automatic calculation on, it then reads every field, derives the unknowns,
 * checks consistency and writes every field back. Save, Load and Clear move whole drivers between
 * the edits, files and a cleared driver. m_Changed and the binder's modified flag together decide
 * whether closing asks to save, and dragging the picture carries the driver onto a project.
 */
#include "shell/DrvEdit.h"

#include "flatctl/ShownText.h"
#include "flatctl/TFlatCheckBoxUnit.h"
#include "flatctl/TFlatComboBoxUnit.h"
#include "flatctl/TFlatEditUnit.h"
#include "flatctl/TFlatMemoUnit.h"
#include "help/HelpContexts.h"
#include "model/DB_Text2.h"
#include "model/Derivation.h"
#include "model/SaveToFile_Utils.h"
#include "model/UnitHelper.h"
#include "model/Units.h"
#include "platform/Dialogs.h"
#include "platform/FileNames.h"
#include "platform/Folders.h"
#include "platform/MdiFrame.h"
#include "shell/DriverEditorFields.h"
#include "shell/DriverParameterErrors.h"
#include "shell/Settings.h"
#include "shell/UnitLabel.h"
#include "workspace/DragUtil.h"
#include "workspace/UnitWidgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDrag>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <filesystem>
#include <system_error>

// Points at the editor while it lives. The constructor sets it; the destructor clears it only
// while it still points at that editor, so a newer editor stays registered.
TfrmDriverEditor* frmDriverEditor = nullptr;

namespace {

constexpr std::int32_t EnteredColour = 0x008000;    // 0x00BBGGRR: green
constexpr std::int32_t CalculatedColour = 0xFF0000; // 0x00BBGGRR: blue

// Splits a 0x00BBGGRR value into red, green and blue from the low byte upward: 0x008000 gives red
// 0, green 128, blue 0.
QColor ColourOf(std::int32_t bgr) {
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

// A bound edit as the editor's binder sees it. The field counts as focused, and so keeps its text
// through a refresh, only while the user is typing in it: a field just entered shows the values
// the last derivation gave, and Clear, Load and a dropped driver rewrite every field.
class TEditorField final : public TUnitWidgetField {
public:
    // showAll points at the editor's m_ShowAll, so every call reads the flag's current value.
    TEditorField(QLineEdit* edit, int kind, const bool* showAll, QObject* parent)
        : TUnitWidgetField(edit, kind, parent), m_Edit(edit), m_ShowAll(showAll) {}
    bool Focused() const override {
        // During ShowAllValues every field reports itself unfocused and is rewritten. Otherwise a
        // field counts as focused only while it has focus and holds text typed since it was last
        // set.
        return !*m_ShowAll && TUnitWidgetField::Focused() && m_Edit->isModified();
    }

private:
    QLineEdit* m_Edit;
    const bool* m_ShowAll;
};

// The editor's picture: a driver seen from the side, which the user drags onto a project.
QPixmap DriverPicture(int size, qreal ratio) {
    // The pixmap holds size times ratio device pixels and is marked with the ratio, so it draws at
    // size logical pixels; at size 40 and ratio 2 it is 80 by 80. All shapes are placed as
    // fractions of s.
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    // Basket and cone.
    QPainterPath cone;
    cone.moveTo(0.30 * s, 0.05 * s);
    cone.lineTo(0.62 * s, 0.35 * s);
    cone.lineTo(0.62 * s, 0.65 * s);
    cone.lineTo(0.30 * s, 0.95 * s);
    cone.closeSubpath();
    painter.setPen(QPen(QColor(40, 40, 40), s / 32));
    painter.setBrush(QColor(150, 150, 160));
    painter.drawPath(cone);
    // Magnet.
    painter.setBrush(QColor(60, 60, 70));
    painter.drawRect(QRectF(0.62 * s, 0.30 * s, 0.22 * s, 0.40 * s));
    // Front flange.
    painter.setBrush(QColor(90, 90, 100));
    painter.drawRect(QRectF(0.24 * s, 0.02 * s, 0.07 * s, 0.96 * s));
    return pixmap;
}

QString CaptionText(const char* caption) {
    return QString::fromUtf8(caption);
}

// Shows a window of the shell in the main window's MDI area when there is one.
void ShowChild(QWidget* window) {
    // With no main window, the editor becomes a top-level window brought to the front.
    if (IMainWindow* main = MainWindow()) {
        main->AddChildWindow(window);
        return;
    }
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

TfrmDriverEditor::TfrmDriverEditor(QWidget* parent)
    : QWidget(parent), m_Helper(std::make_unique<TUnitHelper>()) {
    setObjectName("frmDriverEditor");
    setWindowTitle(tr("Driver editor"));
    setAttribute(Qt::WA_DeleteOnClose);
    frmDriverEditor = this;

    // The table's edits and labels must exist before the pages are built, because each page places
    // the fields whose binding names that page.
    BuildFields();

    auto* top = new QVBoxLayout(this);
    m_Pages = new QTabWidget(this);
    m_Pages->setObjectName("pgDriverData");
    m_Pages->addTab(BuildGeneralPage(), tr("&General"));

    // The voice-coil count and connection close the parameters page.
    m_NumVC = new TFlatEdit;
    m_NumVC->setObjectName(VoiceCoilCountEdit);
    m_NumVC->setAccessibleName(tr("Voice coils"));
    m_ConMode = new TFlatComboBox;
    static_cast<TFlatComboBox*>(m_ConMode)->SetStyle(TFlatComboBox::csDropDownList);
    m_ConMode->setObjectName("edConMode");
    // Item 0 is Parallel and item 1 is Series. edConModeChange stores index + 1, and
    // DriverToFields shows VCCon 2 as item 1 and any other value as item 0.
    m_ConMode->addItems({tr("Parallel"), tr("Series")});
    m_ConMode->setAccessibleName(tr("Voice-coil connection"));
    // The Parameters page holds 25 table fields plus these 2 extra rows, laid out in 3 columns of
    // 9 rows. Advanced (14 fields) and Dimensions (8 fields) use 2 columns.
    m_Pages->addTab(BuildFieldPage(static_cast<int>(TDriverEditorPage::Parameters), 3,
                                   {{tr("Vo&ice coils"), m_NumVC}, {tr("Co&nnection"), m_ConMode}}),
                    tr("&Parameters"));
    m_Pages->addTab(BuildFieldPage(static_cast<int>(TDriverEditorPage::Advanced), 2, {}),
                    tr("&Advanced parameters"));
    m_Pages->addTab(BuildFieldPage(static_cast<int>(TDriverEditorPage::Dimensions), 2, {}),
                    tr("&Dimensions"));
    top->addWidget(m_Pages, 1);

    // Legend, picture and the automatic calculation.
    auto* middle = new QHBoxLayout;
    // The "Not available" sample uses the ordinary text colour.
    const struct {
        const char* name;
        const char* text;
        QColor colour;
    } legend[] = {
        {"pnlEntered", "Entered", ColourOf(EnteredColour)},
        {"pnlCalculated", "Calculated", ColourOf(CalculatedColour)},
        {"pnlNA", "Not available", palette().color(QPalette::WindowText)},
    };
    for (const auto& item : legend) {
        auto* panel = new QLabel(tr(item.text), this);
        panel->setObjectName(item.name);
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setMargin(3);
        QPalette colours = panel->palette();
        colours.setColor(QPalette::WindowText, item.colour);
        panel->setPalette(colours);
        middle->addWidget(panel);
    }
    middle->addStretch(1);
    m_AutoCalcBox = new TFlatCheckBox(tr("Auto calculate un&knowns"), this);
    m_AutoCalcBox->setObjectName("chkAutoCalc");
    // The box starts checked; m_AutoCalc follows it only through chkAutoCalcClick.
    m_AutoCalcBox->setChecked(true);
    middle->addWidget(m_AutoCalcBox);
    m_Picture = new QLabel(this);
    m_Picture->setObjectName("Image1");
    // The picture is drawn for the window's current pixel ratio.
    m_Picture->setPixmap(DriverPicture(40, devicePixelRatioF()));
    m_Picture->setCursor(Qt::OpenHandCursor);
    m_Picture->setToolTip(tr("Drag this driver onto a project"));
    m_Picture->setAccessibleName(tr("Driver picture"));
    // The picture's mouse events go through eventFilter, which starts the drag.
    m_Picture->installEventFilter(this);
    middle->addWidget(m_Picture);
    top->addLayout(middle);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // The main window's Alt+S, Alt+O, Alt+X and menu letters reach into this window; a button
    // underlining one of them would never be pressed by its key.
    const struct {
        const char* name;
        const char* text;
        void (TfrmDriverEditor::*handler)();
    } commands[] = {
        {"btnSave", "Sa&ve", &TfrmDriverEditor::btnSaveClick},
        {"btnLoad", "&Load", &TfrmDriverEditor::btnLoadClick},
        {"btnClear", "Clea&r", &TfrmDriverEditor::btnClearClick},
        {"btnClose", "&Close", &TfrmDriverEditor::btnCloseClick},
    };
    for (const auto& command : commands) {
        auto* button = new QPushButton(tr(command.text), this);
        button->setObjectName(command.name);
        // Each button calls the handler named by the member pointer in its row.
        connect(button, &QPushButton::clicked, this, command.handler);
        buttons->addWidget(button);
    }
    top->addLayout(buttons);

    connect(m_AutoCalcBox, &QAbstractButton::clicked, this, &TfrmDriverEditor::chkAutoCalcClick);
    // activated fires only on a user's choice, not on setCurrentIndex. Setting the index in
    // DriverToFields and edConModeChange therefore does not call back into this handler.
    connect(m_ConMode, &QComboBox::activated, this, &TfrmDriverEditor::edConModeChange);
    // F1 goes through the help system, which looks for the nearest declared context; a shortcut of
    // our own would clash with the main window's F1 and leave the key doing nothing.
    setProperty("helpContext", HelpContext::DriverEditor);

    // The binder, in the order of the table; the voice-coil count is an integer without a letter.
    for (TBoundField& field : m_Fields) {
        const TDriverFieldBinding& binding = *field.binding;
        double* value = &(m_Driver.Data.*binding.value);
        // A field with a state letter is bound together with the ParState entry at that letter's
        // index; the air constants have no letter and are bound without one.
        if (binding.letter >= 0)
            m_Helper->AddFloat(*field.field, value,
                               &m_Driver.Data.ParState[static_cast<std::size_t>(binding.letter)],
                               field.labelField);
        else
            m_Helper->AddFloatNoState(*field.field, value, field.labelField);
        // The voice-coil count joins the binder directly after the USPL field, which fixes its
        // place in the binder's order.
        if (binding.letter == DriverPar::USPL) {
            m_NumVCField = new TEditorField(m_NumVC, qkNone, &m_ShowAll, this);
            m_Helper->AddInteger(*m_NumVCField, &m_Driver.Data.numVC);
        }
    }
    // Leaving the count judges and commits it the way the table's fields are handled.
    m_NumVCField->OnCommit = [this] { return VoiceCoilsCommitted(); };

    // textEdited fires only on the user's typing, not on programmatic changes, so filling these
    // lines leaves m_Changed alone.
    for (TFlatEdit* edit : {m_Manufacturer, m_Brand, m_Model, m_User})
        connect(edit, &QLineEdit::textEdited, this, [this] { m_Changed = true; });
    // textChanged fires on every change, filling included, so the m_Filling guard keeps
    // ClearFields and DriverToFields from counting as edits.
    connect(m_Comment, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_Filling)
            m_Changed = true;
    });

    // The fields start from the cleared driver, the labels show their units and the first page is
    // on top; none of this set-up counts as a change to save.
    ClearFields();
    ShowAllValues();
    DrawUnitLabels();
    m_Pages->setCurrentIndex(0);
    m_Changed = false;
}

TfrmDriverEditor::~TfrmDriverEditor() {
    if (frmDriverEditor == this)
        frmDriverEditor = nullptr;
    // The binder's fields go before the edits, so no focus change of a dying edit reaches the
    // handlers of this half-destroyed window.
    for (TBoundField& field : m_Fields) {
        // Deleting a binder that has a parent also removes it from the parent's children, so the
        // base destructor does not delete it a second time.
        delete field.field;
        delete field.labelField;
    }
    delete m_NumVCField;
    // Clearing leaves no pointers to deleted binders in m_Fields.
    m_Fields.clear();
}

void TfrmDriverEditor::BuildFields() {
    // The capacity is reserved, and the second loop runs only after every push_back, so the
    // element addresses captured as bound stay valid. A reallocation would leave the lambdas
    // pointing at moved elements.
    m_Fields.reserve(DriverEditorFields.size());
    for (const TDriverFieldBinding& binding : DriverEditorFields) {
        TBoundField field{&binding, nullptr, nullptr, nullptr, nullptr};
        field.edit = new TFlatEdit;
        field.edit->setObjectName(binding.edit);
        field.edit->setAccessibleName(CaptionText(binding.caption));
        // Each edit is at least as wide as the text "0000.00000" in the window's font.
        field.edit->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000.00000")));
        if (binding.hint != nullptr)
            field.edit->setToolTip(CaptionText(binding.hint));
        field.field = new TEditorField(field.edit, binding.kind, &m_ShowAll, this);
        // A row without a unit label name gets neither a label nor a label binder; its label and
        // labelField stay null.
        if (binding.unitLabel != nullptr) {
            field.label = new TUnitLabel(binding.kind);
            field.label->setObjectName(binding.unitLabel);
            field.label->SetUnitOf(CaptionText(binding.caption));
            field.label->AttachField(field.edit);
            field.labelField = new TUnitWidgetField(field.label, qkNone, this);
        }
        m_Fields.push_back(field);
    }
    for (TBoundField& field : m_Fields) {
        TBoundField* bound = &field;
        // The commit handler's result tells the binder whether the entry was taken.
        field.field->OnCommit = [this, bound] { return FieldCommitted(*bound); };
        if (field.label != nullptr)
            connect(field.label, &TUnitLabel::clicked, this, [this, bound] { UnitLabelClick(*bound); });
    }
}

QWidget* TfrmDriverEditor::BuildGeneralPage() {
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    const auto line = [page](const char* name, const QString& accessible) {
        auto* edit = new TFlatEdit(page);
        edit->setObjectName(name);
        edit->setAccessibleName(accessible);
        return edit;
    };
    m_Manufacturer = line("edManufacturer", tr("Manufacturer"));
    m_Brand = line("edBrand", tr("Brand"));
    m_Model = line("edModel", tr("Model"));
    m_User = line("edUser", tr("Data provided by"));
    m_Date = line("edDate", tr("Date added"));
    // The date is only shown: ClearFields and DriverToFields write it, and FieldsToDriver never
    // reads it back.
    m_Date->setReadOnly(true);
    m_Comment = new TFlatMemo(page);
    m_Comment->setObjectName("memoComment");
    m_Comment->setAccessibleName(tr("Comment"));
    // Tab moves focus on to the next control instead of going into the comment.
    m_Comment->setTabChangesFocus(true);
    // A driver file drops the blanks around each text it reads: the editor drops them at entry.
    for (TFlatEdit* edit : {m_Manufacturer, m_Brand, m_Model, m_User})
        edit->SetTrimsBlanks(true);
    m_Comment->SetTrimsBlanks(true);
    form->addRow(tr("&Manufacturer:"), m_Manufacturer);
    form->addRow(tr("&Brand:"), m_Brand);
    form->addRow(tr("Mod&el:"), m_Model);
    form->addRow(tr("Data provided b&y:"), m_User);
    form->addRow(tr("Date added:"), m_Date);
    form->addRow(tr("Commen&t:"), m_Comment);
    return page;
}

// Cells fill column by column: rows is the cell count divided by columns, rounded up. Cell i goes
// to row i % rows and grid column (i / rows) × 4: caption, edit, unit, then a gap column at least
// "MM" wide. Example: the Parameters page's 27 cells in 3 columns give 9 rows; cell 9 lands at row
// 0, grid column 4, and column 3 becomes the gap.
QWidget* TfrmDriverEditor::BuildFieldPage(int page, int columns, const std::vector<TExtraRow>& extra) {
    auto* widget = new QWidget;
    auto* outer = new QVBoxLayout(widget);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    struct TCell {
        QString caption;
        QWidget* field;
        QWidget* unit;
    };
    std::vector<TCell> cells;
    for (TBoundField& field : m_Fields)
        if (static_cast<int>(field.binding->page) == page)
            cells.push_back({CaptionText(field.binding->caption), field.edit, field.label});
    // Extra rows come after the table's fields and have no unit label.
    for (const TExtraRow& row : extra)
        cells.push_back({row.first, row.second, nullptr});
    const int count = static_cast<int>(cells.size());
    const int rows = (count + columns - 1) / columns;
    for (int i = 0; i < count; ++i) {
        TCell& cell = cells[static_cast<std::size_t>(i)];
        const int row = i % rows;
        const int column = (i / rows) * 4;
        auto* caption = new QLabel(cell.caption, widget);
        // The buddy lets a caption's & letter, as in the extra rows, move focus to its field.
        caption->setBuddy(cell.field);
        grid->addWidget(caption, row, column);
        grid->addWidget(cell.field, row, column + 1);
        if (cell.unit != nullptr)
            grid->addWidget(cell.unit, row, column + 2);
        if (column > 0)
            grid->setColumnMinimumWidth(column - 1, fontMetrics().horizontalAdvance(QStringLiteral("MM")));
    }
    outer->addLayout(grid);
    outer->addStretch(1);
    return widget;
}

// --- the working steps ----------------------------------------------------------------------

void TfrmDriverEditor::ClearFields() {
    // The bound numeric edits are rewritten from the cleared driver by the caller's refresh.
    m_Filling = true;
    // With m_Filling set, clearing the comment does not count as a change; the single-line edits
    // never mark one on a programmatic change.
    for (TFlatEdit* edit : {m_Manufacturer, m_Brand, m_Model})
        edit->ShowStoredText(QString());
    m_Comment->ShowStoredText(QString());
    // The driver is cleared after its texts, and ProvidedBy is then refilled as one line from the
    // user's name.
    m_Driver.Clear();
    m_Driver.Data.ProvidedBy = OneLineAsStored(TC.UserName);
    m_User->ShowStoredText(QString::fromStdString(m_Driver.Data.ProvidedBy));
    // Today's date is only shown here; nothing in this method stores it in the driver.
    m_Date->setText(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
    m_Filling = false;
}

void TfrmDriverEditor::DrawUnitLabels() {
    m_Helper->UpdateUnitLabels();
}

// With m_ShowAll set, every TEditorField reports itself unfocused, so WriteValues rewrites every
// field, the one being typed in too. FieldCommitted and VoiceCoilsCommitted return at once if a
// commit arrives meanwhile.
void TfrmDriverEditor::ShowAllValues() {
    m_ShowAll = true;
    m_Helper->WriteValues();
    m_ShowAll = false;
}

// Every field is judged, not just those up to the first refusal, so each refused entry is restored
// and warned about. The result is false if any step refused, yet the convertible fields and the
// texts are still read.
bool TfrmDriverEditor::FieldsToDriver() {
    bool accepted = true;
    for (TBoundField& field : m_Fields)
        if (!JudgeEntry(field))
            accepted = false;
    if (!JudgeVoiceCoils())
        accepted = false;
    // ReadValues returns the fields it could not convert. Only the first is named, by the
    // accessible name BuildFields set from its caption.
    if (const std::vector<TUnitField*> refused = m_Helper->ReadValues(); !refused.empty()) {
        accepted = false;
        // The first refused field names itself by its caption.
        const auto* first = dynamic_cast<const TUnitWidgetField*>(refused.front());
        const QWidget* widget = first != nullptr ? first->Widget() : nullptr;
        platform::AppDialogs().MessageDlg(
            CantConvertMessageFor(widget != nullptr ? widget->accessibleName().toStdString() : std::string()),
            platform::MessageKind::Error, platform::ButtonOk);
    }
    // Each text is taken only when its edit reports that it holds the whole text; its blanks are
    // trimmed first, as a driver file drops them.
    for (const auto& [edit, text] : {std::pair{m_Manufacturer, &m_Driver.Data.Manufacturer},
                                     {m_Brand, &m_Driver.Data.Brand},
                                     {m_Model, &m_Driver.Data.Model},
                                     {m_User, &m_Driver.Data.ProvidedBy}})
        if (edit->HoldsWholeText()) {
            // Taken as the end of the entry takes it, also from a field that has the focus.
            edit->TrimBlanks();
            *text = edit->text().toStdString();
        }
    if (m_Comment->HoldsWholeText()) {
        m_Comment->TrimBlanks();
        // The comment is stored with CR LF line ends, which DriverToFields turns back with
        // FromCrLf.
        m_Driver.Data.Comment = ToCrLf(m_Comment->StoredText());
    }
    return accepted;
}

void TfrmDriverEditor::CalculateUnknowns() {
    // With automatic calculation off, nothing is read, derived or rewritten.
    if (!m_AutoCalc)
        return;
    // Any refusal here has already been warned about and its edit restored; the derivation runs on
    // what was taken.
    FieldsToDriver();
    m_Driver.CalcParameters();
    // The consistency result is not read here; btnSaveClick is where a failing check stops
    // anything.
    m_Driver.CheckConsistency();
    DriverToFields();
}

void TfrmDriverEditor::DriverToFields() {
    m_Helper->WriteValues();
    // The connection is set outside m_Filling, because the combo box reacts only to a user's
    // choice.
    m_ConMode->setCurrentIndex(m_Driver.Data.VCCon == 2 ? 1 : 0);
    m_Filling = true;
    m_Manufacturer->ShowStoredText(QString::fromStdString(m_Driver.Data.Manufacturer));
    m_Brand->ShowStoredText(QString::fromStdString(m_Driver.Data.Brand));
    m_Model->ShowStoredText(QString::fromStdString(m_Driver.Data.Model));
    m_User->ShowStoredText(QString::fromStdString(m_Driver.Data.ProvidedBy));
    m_Comment->ShowStoredText(FromCrLf(m_Driver.Data.Comment));
    const TDate added = m_Driver.Data.DateAdded;
    // A stored date that does not form a valid calendar date, such as one with month 0, shows as
    // an empty field.
    const QDate date(added.Year, added.Month, added.Day);
    m_Date->setText(date.isValid() ? QLocale().toString(date, QLocale::ShortFormat) : QString());
    m_Filling = false;
}

// A typed value the binder would take but the driver cannot hold: refused, the field restored.
bool TfrmDriverEditor::JudgeEntry(TBoundField& field) {
    // An edit not typed in since it was last set holds a value already stored, so there is nothing
    // to judge.
    if (!field.edit->isModified())
        return true;
    const TDriverFieldBinding& binding = *field.binding;
    const int unit = GetUnitIndex(*field.field);
    const TStr2ValResult typed = Str2Val(field.edit->text().toStdString(), binding.kind, unit);
    // Text that does not convert is left to the binder, which reports it as an unconvertible
    // entry.
    if (!typed.Converted)
        return true;
    const std::string refusal = EntryRefusal(binding, unit, typed.Value);
    if (refusal.empty())
        return true;
    // The stored value is shown again in the field's current unit, then the refusal is shown.
    // Example: typing -5 in Fs restores the stored Fs and warns "Fs cannot be negative."
    field.edit->setText(QString::fromStdString(Val2Str(binding.kind, unit, m_Driver.Data.*binding.value)));
    platform::AppDialogs().MessageDlg(refusal, platform::MessageKind::Warning, platform::ButtonOk);
    return false;
}

bool TfrmDriverEditor::JudgeVoiceCoils() {
    if (!m_NumVC->isModified())
        return true;
    std::int32_t count = 0;
    // The count a driver file reads back; text that is no whole number is the binder's to refuse.
    if (!TryParseInteger(m_NumVC->text().toStdString(), count) || VoiceCoilCountRange.Holds(count))
        return true;
    m_NumVC->setText(QString::number(m_Driver.Data.numVC));
    // A count below VoiceCoilCountRange.Low gets the at-least-one message; any other out-of-range
    // count is above High.
    const std::string message =
        count < VoiceCoilCountRange.Low
            ? "A driver has at least one voice coil."
            : "A driver has at most " + std::to_string(VoiceCoilCountRange.High) + " voice coils.";
    platform::AppDialogs().MessageDlg(message, platform::MessageKind::Warning, platform::ButtonOk);
    return false;
}

// --- handlers -------------------------------------------------------------------------------

bool TfrmDriverEditor::FieldCommitted(TBoundField& field) {
    // A commit during a full refresh is reported as taken, without judging.
    if (m_ShowAll)
        return true;
    bool taken = JudgeEntry(field);
    if (taken) {
        const TUnitHelper::TCommitResult result = m_Helper->Commit(*field.field);
        // Rejected means the binder could not convert the text. Accepted marks the driver changed.
        // Any other result takes the entry without marking a change.
        taken = result != TUnitHelper::TCommitResult::Rejected;
        if (!taken)
            platform::AppDialogs().MessageDlg(
                CantConvertMessageFor(field.edit->accessibleName().toStdString()),
                platform::MessageKind::Error, platform::ButtonOk);
        else if (result == TUnitHelper::TCommitResult::Accepted)
            m_Changed = true;
    }
    // Leaving a field derives again even when its text did not change.
    if (field.binding->recalculates)
        CalculateUnknowns();
    // The result tells the binder whether the entry was taken.
    return taken;
}

bool TfrmDriverEditor::VoiceCoilsCommitted() {
    if (m_ShowAll)
        return true;
    bool taken = JudgeVoiceCoils();
    if (taken) {
        const TUnitHelper::TCommitResult result = m_Helper->Commit(*m_NumVCField);
        taken = result != TUnitHelper::TCommitResult::Rejected;
        if (!taken)
            platform::AppDialogs().MessageDlg("The number of voice coils must be a whole number.",
                                              platform::MessageKind::Error, platform::ButtonOk);
        else if (result == TUnitHelper::TCommitResult::Accepted)
            m_Changed = true;
    }
    // Unlike the table's fields, the count always derives again, whether it was taken or not.
    CalculateUnknowns();
    return taken;
}

void TfrmDriverEditor::UnitLabelClick(TBoundField& field) {
    // CycleUnit moves the field to its next unit and returns that unit's name, which the label
    // then shows.
    field.label->SetUnit(QString::fromStdString(m_Helper->CycleUnit(*field.field)));
}

void TfrmDriverEditor::chkAutoCalcClick() {
    // Switching on derives at once from the current fields; switching off leaves the shown values
    // as they are.
    m_AutoCalc = m_AutoCalcBox->isChecked();
    if (m_AutoCalc)
        CalculateUnknowns();
}

void TfrmDriverEditor::edConModeChange(int index) {
    // An index below 0 means no item is chosen; the fields are only refreshed.
    if (index < 0) {
        ShowAllValues();
        return;
    }
    const std::int32_t before = m_Driver.Data.VCCon;
    // Index 0 asks for connection 1 (parallel), index 1 for connection 2 (series).
    m_Driver.SetVCConnection(index + 1);
    // A switch the driver refuses (one coil, Re or BL unknown) leaves the connection in force.
    m_ConMode->setCurrentIndex(m_Driver.Data.VCCon == 2 ? 1 : 0);
    // Only a connection that actually changed marks the driver changed and derives again.
    if (m_Driver.Data.VCCon != before) {
        m_Changed = true;
        CalculateUnknowns();
    }
    ShowAllValues();
}

void TfrmDriverEditor::ShowDriver(const TDriverObject& driver) {
    // A driver shown from outside has not been saved from this editor, so it counts as a change.
    m_Driver.Assign(driver);
    DriverToFields();
    ShowAllValues();
    m_Changed = true;
}

QString TfrmDriverEditor::DriverFolder() const {
    // An empty database directory means the "Drivers" folder inside the documents folder.
    std::filesystem::path folder = DriverDatabase.Directory.empty()
                                       ? platform::DocumentsFolder() / "Drivers"
                                       : std::filesystem::path(DriverDatabase.Directory);
    std::error_code ignored;
    // Errors creating the folder are ignored; the dialog is offered the path as it is.
    std::filesystem::create_directories(folder, ignored);
    return platform::PathToText(folder);
}

namespace {

// Both Save and Load use this request: the .bvd filter, the default extension and overwrite
// confirmation.
platform::FileRequest DriverFileRequest(const char* title, const QString& folder, QWidget* parent) {
    platform::FileRequest request;
    request.title = title;
    request.folder = platform::TextToFileName(folder);
    request.filters = {{"Borvik driver file", {"*.bvd"}}};
    request.defaultExtension = "bvd";
    request.confirmOverwrite = true;
    request.parent = parent;
    return request;
}

} // namespace

void TfrmDriverEditor::btnSaveClick() {
    // A refused entry stops the save; its warning has already been shown.
    if (!FieldsToDriver())
        return;
    // With automatic calculation on, the unknowns are derived again and shown before the check, so
    // the saved driver holds them.
    if (m_AutoCalc) {
        m_Driver.CalcParameters();
        DriverToFields();
    }
    // An inconsistent driver is not saved; its failing relations are listed instead.
    if (!m_Driver.CheckConsistency()) {
        ShowErrors(FailingRelationLabels(m_Driver.Data));
        return;
    }
    platform::FileRequest request = DriverFileRequest("Save driver", DriverFolder(), this);
    request.fileName = DefaultDriverFileName(m_Driver.Data.Brand, m_Driver.Data.Model);
    const std::optional<std::string> chosen = platform::AppDialogs().SaveFile(request);
    if (!chosen)
        return;
    // DateModified is set to today only for the write and restored when writing fails, so a failed
    // save leaves the driver as it was.
    const TDate modified = m_Driver.Data.DateModified;
    m_Driver.Data.DateModified = TDate::Today();
    const platform::IniResult written = SaveDriverFile(*chosen, m_Driver);
    if (!written) {
        m_Driver.Data.DateModified = modified;
        platform::AppDialogs().MessageDlg("The driver was not saved: " + written.error,
                                          platform::MessageKind::Error, platform::ButtonOk);
        return;
    }
    // Every typed number went into the saved driver: none is left to take again as a change.
    m_Helper->SetModified(false);
    m_Changed = false;
    // DatabaseChanged is called after each successful save.
    DriverDatabase.DatabaseChanged();
}

void TfrmDriverEditor::btnLoadClick() {
    platform::FileRequest request = DriverFileRequest("Select driver to load", DriverFolder(), this);
    const std::optional<std::string> chosen = platform::AppDialogs().OpenFile(request);
    if (!chosen)
        return;
    // The driver is read into an empty one, so nothing of the edited driver survives a load and a
    // failed load leaves the editor as it was.
    TDriverObject loaded;
    loaded.Data.ProvidedBy = TC.UserName;
    const TReadReport report = LoadDriverFile(*chosen, loaded);
    // A failed read leaves m_Driver and the fields untouched.
    if (!report) {
        platform::AppDialogs().MessageDlg("The driver could not be loaded: " + report.error,
                                          platform::MessageKind::Error, platform::ButtonOk);
        return;
    }
    // ClearFields resets the texts and the driver before the loaded data replaces m_Driver.Data;
    // only Data is copied from the loaded object.
    ClearFields();
    m_Driver.Data = loaded.Data;
    DriverToFields();
    ShowAllValues();
    // A freshly loaded driver matches its file, so it is not a change.
    m_Changed = false;
    // Notes from the read appear as a warning after the fields already show the driver.
    if (report.HasNotes())
        platform::AppDialogs().MessageDlg(LoadNotesMessage(*chosen, report), platform::MessageKind::Warning,
                                          platform::ButtonOk);
}

void TfrmDriverEditor::btnClearClick() {
    // Only Yes clears; any other answer keeps the fields.
    if (platform::AppDialogs().MessageDlg("Do you really want to clear all fields?",
                                          platform::MessageKind::Confirmation,
                                          platform::ButtonYes | platform::ButtonNo) != platform::ButtonYes)
        return;
    // Clear takes the same steps as start-up: clear, rewrite every field, redraw the unit labels.
    ClearFields();
    ShowAllValues();
    DrawUnitLabels();
    m_Changed = false;
}

void TfrmDriverEditor::btnCloseClick() {
    close();
}

bool TfrmDriverEditor::Modified() const {
    // True after any change to the texts or the connection, after a driver is shown, or while the
    // binder holds a typed number as modified.
    return m_Changed || m_Helper->Modified();
}

std::vector<TUnitWidgetField*> TfrmDriverEditor::EntryFields() const {
    std::vector<TUnitWidgetField*> fields;
    // The result lists the table's binders in table order, then the voice-coil count.
    fields.reserve(m_Fields.size() + 1);
    for (const TBoundField& field : m_Fields)
        fields.push_back(field.field);
    fields.push_back(m_NumVCField);
    return fields;
}

bool TfrmDriverEditor::EntryInProgress() const {
    // True when one of these fields holds text typed and not yet entered.
    return ::EntryInProgress(*this, EntryFields()) != nullptr;
}

bool TfrmDriverEditor::TakeEntryInProgress() {
    // Commits that text as leaving the field would; the result is false when the entry is refused.
    return CommitEntryInProgress(*this, EntryFields());
}

void TfrmDriverEditor::closeEvent(QCloseEvent* event) {
    // A number typed and not yet entered is a change to ask about, or a refusal that keeps the
    // window open.
    if (!TakeEntryInProgress()) {
        // A refused pending entry keeps the window open.
        event->ignore();
        return;
    }
    if (m_Changed) {
        const platform::MessageButton answer = platform::AppDialogs().MessageDlg(
            "The driver has not been saved. Save it now?", platform::MessageKind::Confirmation,
            platform::ButtonYes | platform::ButtonNo | platform::ButtonCancel);
        // Yes runs the whole save. A refused entry, an inconsistent driver, a cancelled file
        // dialog or a failed write leaves m_Changed true, which keeps the window open.
        if (answer == platform::ButtonYes)
            btnSaveClick();
        // No closes without saving; Cancel keeps the window open.
        if (answer == platform::ButtonCancel || (answer == platform::ButtonYes && m_Changed)) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

void TfrmDriverEditor::ShowErrors(const std::vector<std::string>& labels) {
    // Whether the list existed is read before Instance(), so the list is centred only when
    // frmParErrors was null beforehand.
    const bool created = frmParErrors == nullptr;
    TfrmParErrors* list = TfrmParErrors::Instance();
    list->SetErrors(labels);
    ShowChild(list);
    // A new list opens in the middle of the workspace.
    if (created)
        CentreFrame(*list);
}

// --- the picture's drag ---------------------------------------------------------------------

std::unique_ptr<QMimeData> TfrmDriverEditor::MakeDragObject() const {
    // The drag data is built from the editor's current driver, with this window as its source.
    return std::make_unique<TBV_DragObject>(m_Driver, this);
}

void TfrmDriverEditor::StartDrag() {
    // Text typed since the last field was left travels too.
    FieldsToDriver();
    auto* drag = new QDrag(this);
    // Ownership of the mime data passes to the QDrag. exec runs until the drop ends and offers
    // only a copy.
    drag->setMimeData(MakeDragObject().release());
    drag->setPixmap(m_Picture->pixmap());
    drag->exec(Qt::CopyAction);
}

bool TfrmDriverEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_Picture) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Only a left press arms a drag; the press position is kept for the distance test.
            m_Pressed = mouse->button() == Qt::LeftButton;
            m_PressPosition = mouse->position().toPoint();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            // Releasing before the threshold is reached cancels the drag.
            m_Pressed = false;
        } else if (event->type() == QEvent::MouseMove && m_Pressed) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // The distance is measured as a Manhattan length: with a start distance of 10, moving
            // 6 right and 4 down starts the drag.
            if ((mouse->position().toPoint() - m_PressPosition).manhattanLength() >=
                QApplication::startDragDistance()) {
                // Disarming first means one press starts at most one drag; the move event is then
                // consumed.
                m_Pressed = false;
                StartDrag();
                return true;
            }
        }
    }
    // Every other event, including those of other watched objects, goes on to the normal handling.
    return QWidget::eventFilter(watched, event);
}
