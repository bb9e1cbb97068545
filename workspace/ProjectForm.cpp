/*
 * Builds and runs the editing window of one loudspeaker project: tabbed pages for the driver,
 * passive radiator, box, vents, plot, signal, filters and project details, all editing the
 * document members (box, driver, signal, filters, info) this window inherits. Each numeric field
 * is bound to a document value through the unit helper, and a commit goes through ApplyChange,
 * whose result ApplyResult turns into a recalculation, a replot or only a field refresh.
 * Construction builds the widgets with loading set, and StartNow fills them from the document
 * before clearing it. UpdateNow, PlotNow and WriteFields form a chain guarded by m_InChain.
 * Box-picture drags, driver drag and drop, saving and the close query complete the window.
 */
#include "workspace/ProjectForm.h"

#include "flatctl/ShownText.h"
#include "flatctl/TFlatCheckBoxUnit.h"
#include "flatctl/TFlatComboBoxUnit.h"
#include "flatctl/TFlatEditUnit.h"
#include "flatctl/TFlatMemoUnit.h"
#include "flatctl/TFlatRadioButtonUnit.h"
#include "help/HelpContexts.h"

#include "model/Units.h"
#include "platform/Dialogs.h"
#include "platform/FileNames.h"
#include "platform/FocusExit.h"
#include "platform/Folders.h"
#include "platform/MdiFrame.h"
#include "platform/TabPages.h"
#include "shell/Settings.h"
#include "shell/ShownValue.h"
#include "shell/UnitLabel.h"
#include "simulation/boxmath2.h"
#include "workspace/DragUtil.h"
#include "workspace/DrvParams.h"
#include "workspace/HV_Menu.h"
#include "workspace/UnitWidgets.h"
#include "workspace/ValueChanger.h"
#include "workspace/plothelper.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

// The box picture: hands its mouse gestures to the window.
class TBoxPicture : public QLabel {
public:
    // The window is only referred to, not owned; every gesture is passed on to it unchanged.
    TBoxPicture(TfrmProject* window, QWidget* parent) : QLabel(parent), m_Window(window) {}

protected:
    // Only the button that changed is passed on; BoxPicMouseDown ignores any button but left and
    // right.
    void mousePressEvent(QMouseEvent* event) override {
        m_Window->BoxPicMouseDown(event->button(), event->position().toPoint());
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        // The whole set of held buttons and modifiers goes on, so BoxPicMouseMove can refuse moves
        // with two buttons held or with a modifier key down.
        m_Window->BoxPicMouseMove(event->buttons(), event->modifiers(), event->position().toPoint());
    }
    // No button is passed on: BoxPicMouseUp ends any drag in progress whichever button was let go.
    void mouseReleaseEvent(QMouseEvent*) override { m_Window->BoxPicMouseUp(); }

private:
    TfrmProject* m_Window;
};

namespace {

// Uses CR LF line breaks; BuildBoxTab turns them into plain newlines before the text becomes the
// picture's tooltip.
constexpr const char* kBoxPicHint =
    "Drag mouse to change box parameters :\r\nLeft button : Rear chamber\r\n"
    "Right button : Front chamber\r\nleft-right : box size\r\nup-down : box tuning";
// Shown by the "Box shape" and "Show as text" buttons.
constexpr const char* kNotYetAvailable = "This feature is not yet available in this alpha release.";
// The flat colour of the fields a box-picture drag changes, while the button is down.
constexpr TColor kDragFieldColour = 0x808000;

// Converts through UTF-8, as QString::fromStdString does.
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// A stored name as captions and labels show it: they lay out their whole text at once.
QString ShownName(const std::string& name) {
    // Only the text part of ShownLine's result is kept.
    return ShownLine(Q(name), CaptionNameBound).text;
}

std::string DateText(const TDate& date) {
    // Gives the ISO form year-month-day; an invalid QDate gives an empty string, which is why
    // ShowProjectInfo checks the modify date before formatting it.
    return QDate(date.Year, date.Month, date.Day).toString(Qt::ISODate).toStdString();
}

// The user name as the creator a project file gives back.
std::string CreatorName() {
    return OneLineAsStored(TC.UserName);
}

// Always offers just an OK button; the answer is not used.
void Message(const std::string& text, platform::MessageKind kind = platform::MessageKind::Warning) {
    platform::AppDialogs().MessageDlg(text, kind, platform::ButtonOk);
}

// A small picture of a round or a rectangular vent, for the shape buttons.
QIcon ShapeIcon(bool rectangular) {
    // 24 by 24 pixels, the icon size the vent shape buttons are given.
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 2));
    painter.setBrush(QColor(90, 90, 90));
    // Both shapes are 18 pixels wide and centred on the 24-pixel square, so switching shape does
    // not shift the icon.
    if (rectangular)
        painter.drawRect(3, 6, 18, 12);
    else
        painter.drawEllipse(3, 3, 18, 18);
    return QIcon(pixmap);
}

QPixmap Picture(const QString& name) {
    // A missing resource gives a null pixmap, which a label shows as empty.
    QPixmap pixmap(":/projectwindow/" + name + ".png");
    return pixmap;
}

} // namespace

// The static local's initialiser runs once per process, so the resource is registered by whichever
// window is built first and never again.
static void LoadProjectPictures() {
    // The pictures live in a static library: their resource registers on first use.
    static const bool loaded = [] {
        Q_INIT_RESOURCE(projectpictures);
        return true;
    }();
    (void)loaded;
}

// The order matters: the helper must exist before BuildWindow registers fields with it,
// DrawUnitLabels needs the built controls, and the event filters can only be installed once every
// child exists.
TfrmProject::TfrmProject(int slotNumber, QWidget* parent) : QWidget(parent) {
    LoadProjectPictures();
    slot = slotNumber;
    setObjectName("frmProject");
    // F1 anywhere in the window opens its page of the help.
    setProperty("helpContext", HelpContext::ProjectWindow);
    // The window is deleted once closeEvent accepts the close.
    setAttribute(Qt::WA_DeleteOnClose);
    // Drops onto the window itself reach dragEnterEvent and dropEvent; drops onto child fields
    // come through eventFilter instead.
    setAcceptDrops(true);
    m_Helper = std::make_unique<TUnitHelper>();
    // Stays set until StartNow ends, so the commit handlers and UpdateNow do nothing while the
    // controls are being built and filled.
    loading = true;
    BuildWindow();
    DrawUnitLabels();
    // Fields take dropped text, and a dragged driver carries its name as text for other programs:
    // over a field it is still the window's driver drop.
    for (QWidget* child : findChildren<QWidget*>())
        if (child->acceptDrops())
            child->installEventFilter(this);
}

// Members are destroyed before the QWidget base deletes the child widgets; the explicit order lets
// the helper go while the fields it was given still exist.
TfrmProject::~TfrmProject() {
    // The fields refer to the widgets; drop them before the widgets go.
    m_Helper.reset();
    m_Fields.clear();
}

// Returns null for a name never registered through Named; most callers cast and dereference the
// result at once, so the names they pass must be ones the Build functions registered.
QWidget* TfrmProject::Control(const QString& objectName) const {
    auto found = m_Controls.find(objectName);
    return found != m_Controls.end() ? found->second : nullptr;
}

// --- building ----------------------------------------------------------------------------

namespace {

// Registering a second widget under a name already in the map replaces the first entry; the
// widget's own type is returned so callers keep using it.
template <class Widget> Widget* Named(Widget* widget, const QString& name, std::map<QString, QWidget*>& map) {
    widget->setObjectName(name);
    map[name] = widget;
    return widget;
}

} // namespace

// The label shows "-" until DrawUnitLabels or the helper writes the field's real unit; a click
// cycles that field's unit through the helper and shows the new unit name.
TUnitLabel* TfrmProject::MakeUnitLabel(const QString& name, TUnitWidgetField* field) {
    auto* label = Named(new TUnitLabel(field->Kind(), this), name, m_Controls);
    label->SetUnit("-");
    // F4 is for fields that take typing; the panels never have the keyboard.
    if (auto* edit = qobject_cast<QLineEdit*>(field->Widget()))
        label->AttachField(edit);
    // The captured field pointer stays valid because m_Fields holds unique_ptrs: growing the
    // vector moves the pointers, not the fields.
    connect(label, &TUnitLabel::clicked, this,
            [this, label, field] { label->SetUnit(Q(m_Helper->CycleUnit(*field))); });
    return label;
}

// The field must be made first because AddField creates the unit label, which the Control lookup
// below then finds under unitLabelName.
QLineEdit* TfrmProject::FieldRow(QGridLayout* grid, const QString& caption, const QString& name,
                                 TProjectField rule, double* value, int kind, const QString& unitLabelName,
                                 bool stepKeys) {
    // The field first: it makes its unit label.
    QLineEdit* edit = AddField(name, rule, value, kind, unitLabelName, stepKeys);
    const int row = grid->rowCount();
    auto* label = new QLabel(caption);
    label->setBuddy(edit);
    // The spoken name drops the mnemonic marker and the colon, so "Voice coil temp rise:" becomes
    // "Voice coil temp rise"; the unit label announces itself as the unit of that name.
    const QString spoken = QString(caption).remove('&').remove(':');
    edit->setAccessibleName(spoken);
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    // With an empty label name the second test keeps any stray control registered under "" out of
    // the row.
    if (auto* unit = qobject_cast<TUnitLabel*>(Control(unitLabelName));
        unit != nullptr && !unitLabelName.isEmpty()) {
        unit->SetUnitOf(spoken);
        grid->addWidget(unit, row, 2);
    }
    return edit;
}

// Creates the edit, binds it to the document value through a TUnitWidgetField, and optionally
// makes its unit label; both bindings are kept in m_Fields for the window's lifetime.
QLineEdit* TfrmProject::AddField(const QString& name, TProjectField rule, double* value, int kind,
                                 const QString& unitLabelName, bool stepKeys) {
    auto* edit = Named(new TFlatEdit(this), name, m_Controls);
    // Wide enough for a value like "000000.0000" plus an 8-pixel margin.
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance("000000.0000") + 8);
    auto field = std::make_unique<TUnitWidgetField>(edit, kind);
    TUnitWidgetField* raw = field.get();
    field->EnableStepKeys(stepKeys);
    // The commit handler's result reports whether the entry was accepted; value points into the
    // document, so it stays valid as long as the window.
    field->OnCommit = [this, raw, rule, value] { return FieldCommitted(raw, rule, value); };
    // Only fields built with step keys get a step handler; the others leave OnStep unset.
    if (stepKeys)
        field->OnStep = [this, raw, rule, value](bool up) { FieldStepped(raw, rule, value, up); };
    TUnitWidgetField* labelField = nullptr;
    // The unit label gets a binding of its own with kind 0, handed to the helper next to the field
    // it labels; it is stored before the field's binding.
    if (!unitLabelName.isEmpty()) {
        QLabel* label = MakeUnitLabel(unitLabelName, raw);
        auto labelBinding = std::make_unique<TUnitWidgetField>(label, 0);
        labelField = labelBinding.get();
        m_Fields.push_back(std::move(labelBinding));
    }
    // The helper now knows where the field's value lives and writes it back on every WriteValues.
    m_Helper->AddFloatNoState(*raw, value, labelField);
    m_Fields.push_back(std::move(field));
    return edit;
}

namespace {

// A field a screen reader names by its caption. The text part of a combo box that takes typing
// is a control of its own and takes the name as well.
void NameField(QWidget* field, const QString& name) {
    // Only the combo's own name is set when it has no text part, as with drop-down lists.
    field->setAccessibleName(name);
    if (auto* combo = qobject_cast<QComboBox*>(field); combo != nullptr && combo->lineEdit() != nullptr)
        combo->lineEdit()->setAccessibleName(name);
}

// caption | field | unit label, one row of a grid.
void AddRow(QGridLayout* grid, const QString& caption, QWidget* field, QWidget* unit = nullptr,
            QLabel** captionOut = nullptr) {
    // Each call appends one row below the rows already in the grid.
    const int row = grid->rowCount();
    auto* label = new QLabel(caption);
    label->setBuddy(field);
    const QString spoken = QString(caption).remove('&').remove(':');
    // Only line edits and combo boxes take their name from the caption; panels and buttons keep
    // any name their builder gives them.
    if (qobject_cast<QLineEdit*>(field) != nullptr || qobject_cast<QComboBox*>(field) != nullptr)
        NameField(field, spoken);
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
    // Telling the unit label its field's name lets it announce which value it belongs to.
    if (auto* unitLabel = qobject_cast<TUnitLabel*>(unit))
        unitLabel->SetUnitOf(spoken);
    if (unit != nullptr)
        grid->addWidget(unit, row, 2);
    // Lets the caller keep the caption label, as the chamber groups do to turn theirs into lock
    // labels.
    if (captionOut != nullptr)
        *captionOut = label;
}

// Gives null when the name is unknown or not a label, for example the empty unit name of Qms;
// AddRow then leaves the unit column empty.
QLabel* UnitOf(const std::map<QString, QWidget*>& controls, const QString& name) {
    auto found = controls.find(name);
    return found != controls.end() ? qobject_cast<QLabel*>(found->second) : nullptr;
}

} // namespace

// The tab order is fixed and relied on by index: 1 is the passive radiator page and 3 the vents
// page, which ShowBoxType shows or hides by box type.
void TfrmProject::BuildWindow() {
    auto* layout = new QVBoxLayout(this);
    m_Tabs = Named(new QTabWidget(this), "PageControl1", m_Controls);
    m_Tabs->addTab(BuildDriverTab(), tr("Driver"));
    m_Tabs->addTab(BuildRadiatorTab(), tr("PR"));
    m_Tabs->addTab(BuildBoxTab(), tr("Box"));
    m_Tabs->addTab(BuildVentsTab(), tr("Vents"));
    m_Tabs->addTab(BuildPlotTab(), tr("Plot"));
    m_Tabs->addTab(BuildSignalTab(), tr("Signal"));
    m_Tabs->addTab(BuildFilterTab(), tr("EQ/Filter"));
    m_Tabs->addTab(BuildProjectTab(), tr("Project"));
    // The passive radiator page starts hidden; ShowBoxType shows it for that box type only.
    ShowTabPage(*m_Tabs, 1, false);
    // Values on the radiator page are written again whenever it is brought to front, so it never
    // shows stale numbers.
    connect(m_Tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1) // tabPassiveRadiatorShow
            WriteFields();
    });
    layout->addWidget(m_Tabs);

    // The button's checked state mirrors parametersShown, which pnlShowParametersClick toggles.
    m_ShowParameters = Named(new QPushButton(tr("Parameters"), this), "pnlShowParameters", m_Controls);
    m_ShowParameters->setCheckable(true);
    connect(m_ShowParameters, &QPushButton::clicked, this, [this] { pnlShowParametersClick(); });
    layout->addWidget(m_ShowParameters, 0, Qt::AlignLeft);
    m_Params = new TfrmTinyParams(this);
    m_Params->hide();
    // A parameter changed in the panel counts as a project change and recalculates at once.
    m_Params->OnValueChanged = [this] {
        MarkChanged();
        UpdateNow();
    };
    layout->addWidget(m_Params);
    // The stretch keeps the tabs and panel at the top when the frame is taller than they need.
    layout->addStretch(1);
}

QWidget* TfrmProject::BuildDriverTab() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    auto* brand = Named(new TFlatEdit(page), "edBrand", m_Controls);
    auto* model = Named(new TFlatEdit(page), "edModel", m_Controls);
    for (QLineEdit* edit : {brand, model})
        edit->setToolTip(tr("Name of the driver assigned to project."));
    // The names are held as a reload gives them back and shown so when their entry ends.
    connect(brand, &QLineEdit::textEdited, this, [this](const QString& text) {
        driver.Data.Brand = OneLineAsStored(text.toStdString());
        MarkChanged();
    });
    connect(model, &QLineEdit::textEdited, this, [this](const QString& text) {
        driver.Data.Model = OneLineAsStored(text.toStdString());
        MarkChanged();
    });
    for (TFlatEdit* edit : {brand, model})
        edit->SetTrimsBlanks(true);
    AddRow(grid, tr("Brand:"), brand);
    AddRow(grid, tr("Model:"), model);
    // This picture is the drag handle for the driver; eventFilter starts a drag from it once the
    // mouse moves far enough.
    auto* handle = Named(new QLabel(page), "Image1", m_Controls);
    handle->setPixmap(Picture("DRIVER"));
    handle->setToolTip(tr("Drag the driver to another project or to the driver editor"));
    handle->setAccessibleName(tr("Driver"));
    handle->setCursor(Qt::OpenHandCursor);
    handle->installEventFilter(this);
    grid->addWidget(handle, 0, 2, 2, 1);

    // An editable list of driver counts from 1 to kMaxDriverCount; a typed count is committed like
    // the listed ones.
    auto* drivers = Named(new TFlatComboBox(page), "sDrivers", m_Controls);
    drivers->setEditable(true);
    for (int n = 1; n <= kMaxDriverCount; ++n)
        drivers->addItem(QString::number(n));
    {
        auto field = std::make_unique<TUnitWidgetField>(drivers, 0);
        TUnitWidgetField* raw = field.get();
        // Counts go through IntegerCommitted, which checks them with ApplyChange before box.Nd
        // changes.
        field->OnCommit = [this, raw] { return IntegerCommitted(raw, TProjectField::Drivers, &box.Nd); };
        m_Helper->AddInteger(*raw, &box.Nd);
        m_Fields.push_back(std::move(field));
    }
    AddRow(grid, tr("Num. of drivers:"), drivers);
    // The "pair(s)" note shares the driver count's row; ShowPlacement shows it only for isobaric
    // placement.
    auto* pairs = Named(new QLabel(tr("pair(s)"), page), "lblPairs", m_Controls);
    // rowCount() - 1 is the row AddRow has just filled.
    grid->addWidget(pairs, grid->rowCount() - 1, 2);
    pairs->hide();

    auto* placement = new QGroupBox(tr("Placement"), page);
    auto* placementLayout = new QHBoxLayout(placement);
    auto* radios = new QVBoxLayout;
    auto* standard = Named(new TFlatRadioButton(tr("Normal"), placement), "rbStandard", m_Controls);
    auto* iso = Named(new TFlatRadioButton(tr("IsoBarik (Compound)"), placement), "rbIsoBarik", m_Controls);
    standard->setChecked(true);
    radios->addWidget(standard);
    radios->addWidget(iso);
    radios->addStretch(1);
    placementLayout->addLayout(radios);
    m_Placement = Named(new QLabel(placement), "imgPlacement", m_Controls);
    placementLayout->addWidget(m_Placement);
    // The picture always follows the chosen placement; outside loading a change also resets the
    // driver count to 1, marks the project changed and recalculates.
    auto placementClick = [this](bool isobaric) {
        box.Isobarik = isobaric;
        ShowPlacement();
        if (loading)
            return;
        // The count is set directly, without passing through ApplyChange.
        box.Nd = 1;
        MarkChanged();
        UpdateNow();
    };
    connect(standard, &TFlatRadioButton::clicked, this, [placementClick] { placementClick(false); });
    connect(iso, &TFlatRadioButton::clicked, this, [placementClick] { placementClick(true); });
    grid->addWidget(placement, grid->rowCount(), 0, 1, 3);

    auto* advanced = new QGroupBox(tr("Advanced options"), page);
    auto* advancedGrid = new QGridLayout(advanced);
    // The coil temperature rise and the added mass get step keys; the resistance coefficient does
    // not.
    FieldRow(advancedGrid, tr("Voice coil temp rise:"), "eddTVC", TProjectField::dTVC, &box.dTVC,
             qkTemperatureDifference, "lblVCTRise", true);
    FieldRow(advancedGrid, tr("Voice coil resistance TC:"), "edAlfaVC", TProjectField::AlfaVC, &box.alfaVC,
             qkTemperatureCoefficient, "lblAlfaVC", false);
    FieldRow(advancedGrid, tr("Added mass to cone:"), "edDeltaMass", TProjectField::DeltaMass, &box.Med,
             qkMass, "lblDeltaMass", true);
    grid->addWidget(advanced, grid->rowCount(), 0, 1, 3);
    grid->setRowStretch(grid->rowCount(), 1);
    return page;
}

// The radiator's fields are all bound to box.PassiveRadiator, each row naming its field, rule,
// value, unit kind and unit label.
QWidget* TfrmProject::BuildRadiatorTab() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    TPassiveRadiatorData& r = box.PassiveRadiator;
    struct Row {
        const char* caption;
        const char* name;
        TProjectField rule;
        double* value;
        int kind;
        const char* unit;
    };
    const Row rows[] = {
        {"Vas:", "edPRVas", TProjectField::PRVas, &r.Vas, qkVolume, "lblPRVas"},
        {"Qms:", "edPRQms", TProjectField::PRQms, &r.Qms, qkNone, ""},
        {"Fs:", "edPRFs", TProjectField::PRFs, &r.Fs, qkFrequency, "lblPRFs"},
        {"Sd:", "edPRSd", TProjectField::PRSd, &r.Sd, qkArea, "lblPRSd"},
        {"Xmax:", "edPRXmax", TProjectField::PRXmax, &r.Xmax, qkLength, "lblPRXmax"},
    };
    for (const Row& row : rows) {
        // Every row gets step keys; for Qms the empty unit name means no unit label is made.
        QLineEdit* edit = AddField(row.name, row.rule, row.value, row.kind, row.unit, true);
        AddRow(grid, tr(row.caption), edit, UnitOf(m_Controls, row.unit));
    }
    // The radiator count is a plain edit, committed as an integer to box.Npr.
    auto* count = Named(new TFlatEdit(page), "edNumOfPR", m_Controls);
    {
        auto field = std::make_unique<TUnitWidgetField>(count, 0);
        TUnitWidgetField* raw = field.get();
        field->OnCommit = [this, raw] { return IntegerCommitted(raw, TProjectField::NumOfPR, &box.Npr); };
        m_Helper->AddInteger(*raw, &box.Npr);
        m_Fields.push_back(std::move(field));
    }
    AddRow(grid, tr("Num. of PRs:"), count);
    FieldRow(grid, tr("Added mass to cone:"), "edPRDeltaMass", TProjectField::PRDeltaMass, &r.Me, qkMass,
             "lblPRDeltaMass", true);
    // Reported by the model; shown only.
    QLineEdit* fsm = AddField("edFsm", TProjectField::PRFs, &box.Fsm, qkFrequency, "lblFsm", false);
    fsm->setReadOnly(true);
    fsm->setEnabled(false);
    AddRow(grid, tr("Fs (with added mass):"), fsm, UnitOf(m_Controls, "lblFsm"));
    grid->setRowStretch(grid->rowCount(), 1);
    // Stretching the fourth column keeps the three used columns packed to the left.
    grid->setColumnStretch(3, 1);
    return page;
}

QWidget* TfrmProject::BuildBoxTab() {
    auto* page = new QWidget;
    auto* layout = new QGridLayout(page);
    auto* typeName = Named(new QLabel(page), "lblBoxType", m_Controls);
    QFont bold = typeName->font();
    bold.setBold(true);
    typeName->setFont(bold);
    layout->addWidget(typeName, 0, 0);
    // The picture forwards its mouse gestures to this window's BoxPic handlers.
    m_BoxPic = new TBoxPicture(this, page);
    Named(m_BoxPic, "BoxPic", m_Controls);
    m_BoxPic->setToolTip(QString(kBoxPicHint).replace("\r\n", "\n"));
    m_BoxPic->setFrameShape(QFrame::Panel);
    m_BoxPic->setFrameShadow(QFrame::Sunken);
    m_BoxPic->setAlignment(Qt::AlignCenter);
    // With a fixed size policy the picture keeps the size of the pixmap ShowBoxType gives it.
    m_BoxPic->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    layout->addWidget(m_BoxPic, 1, 0, 2, 1, Qt::AlignTop);
    auto* shape = Named(new QPushButton(tr("Box shape"), page), "btnBoxShape", m_Controls);
    connect(shape, &QPushButton::clicked, this,
            [] { Message(kNotYetAvailable, platform::MessageKind::Information); });
    layout->addWidget(shape, 3, 0, Qt::AlignLeft);

    // Builds one chamber group; its objects are named with "Re" or "Fe", as in "ReVolume" and
    // "lblFeTune", names that BoxPicMouseDown, BoxPicMouseUp and ShowBoxType look up.
    auto chamber = [this, page](bool rear) {
        auto* group = Named(new QGroupBox(rear ? tr("Rear chamber") : tr("Front chamber"), page),
                            rear ? "pnlRearChamber" : "pnlFrontChamber", m_Controls);
        auto* grid = new QGridLayout(group);
        const QString p = rear ? "Re" : "Fe";
        // Each chamber's tuning field is bound to the Fb of its vent, so the chamber page and the
        // vent share one value.
        QLineEdit* volume = AddField(p + "Volume", rear ? TProjectField::ReVolume : TProjectField::FeVolume,
                                     rear ? &box.Vr : &box.Vf, qkVolume, "lbl" + p + "Volume", true);
        QLineEdit* tune =
            AddField(p + "Tune", rear ? TProjectField::ReTune : TProjectField::FeTune,
                     rear ? &box.RearVent.Fb : &box.FrontVent.Fb, qkFrequency, "lbl" + p + "Tune", true);
        QLabel* volumeCaption = nullptr;
        QLabel* tuneCaption = nullptr;
        AddRow(grid, tr("Volume:"), volume, UnitOf(m_Controls, "lbl" + p + "Volume"), &volumeCaption);
        AddRow(grid, tr("Tuning freq.:"), tune, UnitOf(m_Controls, "lbl" + p + "Tune"), &tuneCaption);
        // The captions are renamed lbVr, lbFr, lbVf and lbFf, the lock labels DrawLocks colours
        // and eventFilter turns into lock clicks.
        Named(volumeCaption, rear ? "lbVr" : "lbVf", m_Controls);
        Named(tuneCaption, rear ? "lbFr" : "lbFf", m_Controls);
        for (QLabel* lock : {volumeCaption, tuneCaption}) {
            lock->setCursor(Qt::PointingHandCursor);
            // Tab focus lets the keyboard reach a lock label; eventFilter takes Space, Return or
            // Enter on it as a click.
            lock->setFocusPolicy(Qt::TabFocus);
            lock->setToolTip(tr("Click to lock or unlock for the box picture's drags"));
            lock->installEventFilter(this);
        }
        // Only the rear chamber has the Qtc panel; ShowBoxType shows it for closed boxes only and
        // WriteFields fills it.
        if (rear) {
            auto* qtcCaption = Named(new QLabel(tr("Qtc:"), group), "lblQtc", m_Controls);
            auto* qtc = Named(new QLabel(group), "pnlQtc", m_Controls);
            qtc->setFrameShape(QFrame::Panel);
            qtc->setFrameShadow(QFrame::Sunken);
            qtc->setAccessibleName("Qtc");
            const int row = grid->rowCount();
            grid->addWidget(qtcCaption, row, 0);
            grid->addWidget(qtc, row, 1);
        }
        auto* advanced =
            Named(new QPushButton(tr("Advanced->"), group), rear ? "btnRAdv" : "btnFAdv", m_Controls);
        // The advanced menu is built afresh on each click, so it lists the losses of the box type
        // in force.
        connect(advanced, &QPushButton::clicked, this, [this, rear] { AdvancedMenu(rear); });
        grid->addWidget(advanced, grid->rowCount(), 1, Qt::AlignLeft);
        return group;
    };
    // Rear chamber above, front chamber below, both beside the box picture.
    layout->addWidget(chamber(true), 1, 1);
    layout->addWidget(chamber(false), 2, 1);
    layout->setRowStretch(4, 1);
    layout->setColumnStretch(1, 1);
    return page;
}

// Builds the rear and front vent groups, whose objects are named with "R" or "F", as in "RSDia"
// and "eFVentLen".
QWidget* TfrmProject::BuildVentsTab() {
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    auto vent = [this, page](bool rear) {
        const QString p = rear ? "R" : "F";
        // The lambdas below capture this reference into box, which lives as long as the window.
        TVentData& data = rear ? box.RearVent : box.FrontVent;
        auto* group = Named(new QGroupBox(rear ? tr("Rear vent") : tr("Front vent"), page),
                            rear ? "pnlRearVent" : "pnlFrontVent", m_Controls);
        auto* grid = new QGridLayout(group);
        auto* count = Named(new TFlatComboBox(group), p + "SVents", m_Controls);
        // A drop-down list offers only the counts from VentCountRange.Low to VentCountRange.High,
        // so a count cannot be typed.
        count->SetStyle(TFlatComboBox::csDropDownList);
        for (int n = VentCountRange.Low; n <= VentCountRange.High; ++n)
            count->addItem(QString::number(n));
        {
            auto field = std::make_unique<TUnitWidgetField>(count, 0);
            TUnitWidgetField* raw = field.get();
            field->OnCommit = [this, raw, rear, &data] {
                return IntegerCommitted(raw, rear ? TProjectField::RVents : TProjectField::FVents, &data.Num);
            };
            m_Helper->AddInteger(*raw, &data.Num);
            m_Fields.push_back(std::move(field));
        }
        AddRow(grid, tr("Number of vents:"), count);
        auto* shape = Named(new QToolButton(group), p + "Shape", m_Controls);
        shape->setToolTip(tr("Shape of vent(click to change)"));
        shape->setAccessibleName(tr("Shape of vent"));
        shape->setIconSize(QSize(24, 24));
        // A shape click toggles the vent's shape, redraws both shape buttons and recalculates.
        connect(shape, &QToolButton::clicked, this, [this, rear] {
            ToggleVentShape(rear);
            ShowVentShapes();
            UpdateNow();
        });
        AddRow(grid, tr("Shape:"), shape);

        // Builds one editable list of vent sizes; its presets are filled in StartNow in the list's
        // unit.
        auto sizeCombo = [this, group, rear](const QString& name, TProjectField rule, double* value) {
            auto* combo = Named(new TFlatComboBox(group), name, m_Controls);
            combo->setEditable(true);
            combo->setInsertPolicy(QComboBox::NoInsert);
            // A typed size must stay as typed: completing "0.08" to the preset "0.082" would
            // change the vent behind the user's back.
            combo->setCompleter(nullptr);
            // Wide enough for a value like "000000.00" plus room for the drop-down arrow.
            combo->setMinimumWidth(combo->fontMetrics().horizontalAdvance("000000.00") + 30);
            auto field = std::make_unique<TUnitWidgetField>(combo, qkLength);
            TUnitWidgetField* raw = field.get();
            field->OnCommit = [this, raw, rule, value] { return FieldCommitted(raw, rule, value); };
            m_Helper->AddFloatNoState(*raw, value);
            m_Fields.push_back(std::move(field));
            (void)rear;
            return combo;
        };
        auto* sizes = new QHBoxLayout;
        // First size, "X" and second size in one row; ShowVentShapes hides the "X" and the second
        // size for a round vent.
        sizes->addWidget(sizeCombo(p + "SDia", rear ? TProjectField::RDia : TProjectField::FDia, &data.dia1));
        auto* times = Named(new QLabel("X", group), "lbl" + p + "X", m_Controls);
        sizes->addWidget(times);
        sizes->addWidget(
            sizeCombo(p + "SDia2", rear ? TProjectField::RDia2 : TProjectField::FDia2, &data.dia2));
        // One unit label serves both size lists; its click goes to SizeUnitClick, which changes
        // both lists, rather than through the helper's unit cycling.
        auto* sizeUnit = Named(new TUnitLabel(qkLength, group), rear ? "lblRsDia" : "lblFsDia", m_Controls);
        sizeUnit->SetUnit("-");
        sizeUnit->SetUnitOf(tr("Size"));
        connect(sizeUnit, &TUnitLabel::clicked, this, [this, rear] { SizeUnitClick(rear); });
        sizes->addWidget(sizeUnit);
        sizes->addStretch(1);
        const int row = grid->rowCount();
        auto* sizeCaption = new QLabel(tr("Size:"), group);
        // The caption is the buddy of the first size list; the two lists are named "Size" and
        // "Height" for screen readers.
        sizeCaption->setBuddy(Control(p + "SDia"));
        NameField(Control(p + "SDia"), tr("Size"));
        NameField(Control(p + "SDia2"), tr("Height"));
        grid->addWidget(sizeCaption, row, 0);
        grid->addLayout(sizes, row, 1, 1, 2);

        FieldRow(grid, tr("Length:"), "e" + p + "VentLen",
                 rear ? TProjectField::RVentLen : TProjectField::FVentLen, &data.len, qkLength,
                 "lbl" + p + "VentLen", true);
        // The area is derived and only shown, like the port resonance below.
        QLineEdit* area = AddField("e" + p + "VentArea", TProjectField::RDia, &data.carea, qkArea,
                                   "lbl" + p + "VentArea", false);
        area->setReadOnly(true);
        area->setEnabled(false);
        AddRow(grid, tr("Area:"), area, UnitOf(m_Controls, "lbl" + p + "VentArea"));
        // The first three items are the preset end corrections, matched to VentEndCorrections by
        // index in EndCorrectionChosen; any other typed number is taken as the factor itself.
        auto* end = Named(new TFlatComboBox(group), p + "SEndCorrection", m_Controls);
        end->setEditable(true);
        end->setInsertPolicy(QComboBox::NoInsert);
        end->addItems({tr("Two free ends"), tr("One flanged end"), tr("Two flanged ends")});
        // A choice from the list and Return in its text part both commit; leaving the field is
        // handled in eventFilter, which is why the filter is installed here.
        connect(end, &QComboBox::activated, this, [this, rear] { EndCorrectionChosen(rear); });
        end->installEventFilter(this);
        if (end->lineEdit() != nullptr)
            connect(end->lineEdit(), &QLineEdit::returnPressed, this,
                    [this, rear] { EndCorrectionChosen(rear); });
        AddRow(grid, tr("End correction:"), end);
        QLineEdit* resonance = AddField("e" + p + "Vent1stRes", TProjectField::RDia, &data.firstResonance,
                                        qkFrequency, "lbl" + p + "Vent1stRes", false);
        resonance->setReadOnly(true);
        resonance->setEnabled(false);
        AddRow(grid, tr("1st port resonance:"), resonance, UnitOf(m_Controls, "lbl" + p + "Vent1stRes"));
        // The crosscalc box starts hidden; when checked it enables the vent length field, and
        // StartNow sets it from the stored flag.
        auto* cross = Named(new TFlatCheckBox(tr("Crosscalc"), group), "chk" + p + "VCrossCalc", m_Controls);
        cross->hide();
        connect(cross, &TFlatCheckBox::clicked, this, [this, rear, &data](bool checked) {
            data.crosscalc = checked;
            Control(rear ? "eRVentLen" : "eFVentLen")->setEnabled(checked);
        });
        grid->setRowStretch(grid->rowCount(), 1);
        return group;
    };
    // Rear vent on the left, front vent on the right.
    layout->addWidget(vent(true));
    layout->addWidget(vent(false));
    return page;
}

// Builds the environment fields and the plot line's colour and width.
QWidget* TfrmProject::BuildPlotTab() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* environment = new QGroupBox(tr("Environment"), page);
    auto* grid = new QGridLayout(environment);
    FieldRow(grid, tr("Temperature:"), "edTemperature", TProjectField::Temperature, &box.T, qkTemperature,
             "lblTemp", true);
    FieldRow(grid, tr("Humidity:"), "edHumidy", TProjectField::Humidity, &box.phi, qkRatio, "lblHumidy",
             true);
    FieldRow(grid, tr("Air pressure:"), "edAirPressure", TProjectField::AirPressure, &box.p, qkPressure,
             "lblPressure", true);
    // Builds a read-only panel bound to a derived value, with its own unit label; the unit label's
    // binding is stored before the panel's.
    auto panel = [this, environment](const QString& name, double* value, int kind, const QString& unitName) {
        auto* label = Named(new QLabel(environment), name, m_Controls);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        auto field = std::make_unique<TUnitWidgetField>(label, kind);
        TUnitWidgetField* raw = field.get();
        QLabel* unit = MakeUnitLabel(unitName, raw);
        auto unitField = std::make_unique<TUnitWidgetField>(unit, 0);
        m_Helper->AddFloatNoState(*raw, value, unitField.get());
        m_Fields.push_back(std::move(unitField));
        m_Fields.push_back(std::move(field));
        return label;
    };
    // Sound speed and air density are derived values; WriteFields shows "N/A" over them while
    // airValid is false.
    QLabel* speed = panel("pnlAirSpeed", &c, qkVelocity, "lblAirSpeed");
    AddRow(grid, tr("Sound velocity:"), speed, UnitOf(m_Controls, "lblAirSpeed"));
    QLabel* density = panel("pnlAirDensity", &rho, qkDensity, "lblAirDensity");
    AddRow(grid, tr("Air density:"), density, UnitOf(m_Controls, "lblAirDensity"));
    // Set here because AddRow names only line edits and combo boxes.
    Control("pnlAirSpeed")->setAccessibleName(tr("Sound velocity"));
    Control("pnlAirDensity")->setAccessibleName(tr("Air density"));
    layout->addWidget(environment);

    auto* line = new QGroupBox(tr("Line"), page);
    auto* lineLayout = new QGridLayout(line);
    // Clicking the swatch, or pressing Space, Return or Enter on it, opens the colour chooser
    // through eventFilter.
    auto* swatch = Named(new QLabel(line), "pnlColor", m_Controls);
    swatch->setMinimumSize(40, 20);
    swatch->setAutoFillBackground(true);
    swatch->setFrameShape(QFrame::Panel);
    swatch->setAccessibleName(tr("Line colour"));
    swatch->installEventFilter(this);
    auto* change = Named(new QPushButton(tr("Change"), line), "pnlChangeColor", m_Controls);
    connect(change, &QPushButton::clicked, this, [this] { colorPanelClick(); });
    lineLayout->addWidget(new QLabel(tr("Colour:"), line), 0, 0);
    lineLayout->addWidget(swatch, 0, 1);
    lineLayout->addWidget(change, 0, 2);
    auto* width = Named(new TFlatComboBox(line), "cbLineWidth", m_Controls);
    width->SetStyle(TFlatComboBox::csDropDownList);
    for (int n = LineWidthRange.Low; n <= LineWidthRange.High; ++n)
        width->addItem(QString::number(n));
    // The item index is offset by the range's low end, so index 0 is LineWidthRange.Low.
    connect(width, &QComboBox::activated, this, [this](int index) {
        ApplyResult(ApplyChange(TProjectField::LineWidth, index + LineWidthRange.Low));
    });
    auto* widthCaption = new QLabel(tr("Width:"), line);
    widthCaption->setBuddy(width);
    width->setAccessibleName(tr("Width"));
    lineLayout->addWidget(widthCaption, 1, 0);
    lineLayout->addWidget(width, 1, 1);
    lineLayout->setColumnStretch(3, 1);
    layout->addWidget(line);
    layout->addStretch(1);
    return page;
}

QWidget* TfrmProject::BuildSignalTab() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    FieldRow(grid, tr("System input power:"), "edPower", TProjectField::Power, &signal.P, qkPower, "lblPower",
             true);
    FieldRow(grid, tr("Series resistance:"), "edRg", TProjectField::Rg, &signal.Rg, qkResistance, "lblRg",
             true);
    FieldRow(grid, tr("Distance:"), "edDist", TProjectField::Distance, &box.d, qkLength, "lblDistance", true);
    FieldRow(grid, tr("Angle:"), "edAngle", TProjectField::Angle, &box.Angle, qkAngle, "lblAngle", true);
    grid->setRowStretch(grid->rowCount(), 1);
    grid->setColumnStretch(3, 1);
    return page;
}

// The list rows run parallel to the filters vector: row n shows filters[n].
QWidget* TfrmProject::BuildFilterTab() {
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    m_Filters = Named(new QListWidget(page), "lstEQS", m_Controls);
    m_Filters->setAccessibleName(tr("Filters"));
    layout->addWidget(m_Filters, 1);
    auto* buttons = new QVBoxLayout;
    auto* add = Named(new QPushButton(tr("Add"), page), "btnAddEq", m_Controls);
    auto* del = Named(new QPushButton(tr("Delete"), page), "btnDelEq", m_Controls);
    auto* modify = Named(new QPushButton(tr("Modify"), page), "btnModifyEq", m_Controls);
    // Delete and Modify stay disabled until a row is current.
    del->setEnabled(false);
    modify->setEnabled(false);
    buttons->addWidget(add);
    buttons->addWidget(del);
    buttons->addWidget(modify);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(add, &QPushButton::clicked, this, [this] { btnAddEqClick(); });
    connect(del, &QPushButton::clicked, this, [this] { btnDelEqClick(); });
    connect(modify, &QPushButton::clicked, this, [this] { btnModifyEqClick(); });
    connect(m_Filters, &QListWidget::currentRowChanged, this, [this](int row) {
        Control("btnDelEq")->setEnabled(row >= 0);
        Control("btnModifyEq")->setEnabled(row >= 0);
    });
    connect(m_Filters, &QListWidget::itemDoubleClicked, this, [this] { btnModifyEqClick(); });
    // The check box of a row switches its filter on or off; a change that leaves Enabled as it
    // was, or a row outside the vector, does nothing.
    connect(m_Filters, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        const int row = m_Filters->row(item);
        if (row < 0 || row >= static_cast<int>(filters.size()))
            return;
        const bool enabled = item->checkState() == Qt::Checked;
        TFilterBase& filter = *filters[static_cast<std::size_t>(row)];
        if (filter.Enabled == enabled)
            return;
        // Switching a filter replots without recalculating the box.
        filter.Enabled = enabled;
        MarkChanged();
        PlotNow();
    });
    return page;
}

QWidget* TfrmProject::BuildProjectTab() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    // Builds a sunken panel whose text can be selected and copied but not edited.
    auto panel = [this, page](const QString& name, const QString& caption) {
        auto* label = Named(new QLabel(page), name, m_Controls);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setAccessibleName(QString(caption).remove(':'));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        return label;
    };
    AddRow(grid, tr("Created:"), panel("pnlCreated", tr("Created:")));
    AddRow(grid, tr("Modified:"), panel("pnlModified", tr("Modified:")));
    AddRow(grid, tr("Creator:"), panel("pnlCreator", tr("Creator:")));
    m_Description = Named(new TFlatMemo(page), "memDescription", m_Controls);
    m_Description->setTabChangesFocus(true);
    m_Description->setAccessibleName(tr("Description"));
    m_Description->SetTrimsBlanks(true);
    // textChanged fires for programmatic changes too, so nothing is stored while loading or while
    // the memo does not hold its whole text.
    connect(m_Description, &QPlainTextEdit::textChanged, this, [this] {
        if (loading || !m_Description->HoldsWholeText())
            return;
        // Held as a reload gives it back, with CR LF line breaks as the file's texts have them.
        info.Description = ToCrLf(WithoutBlanksAround(m_Description->StoredText(), false));
        MarkChanged();
    });
    auto* caption = new QLabel(tr("Description:"), page);
    caption->setBuddy(m_Description);
    grid->addWidget(caption, grid->rowCount(), 0, 1, 2);
    grid->addWidget(m_Description, grid->rowCount(), 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    auto* save = Named(new QPushButton(tr("Save"), page), "btnSave", m_Controls);
    auto* text = Named(new QPushButton(tr("Show as text"), page), "btnShowAsText", m_Controls);
    connect(save, &QPushButton::clicked, this, [this] { SaveClick(); });
    // "Show as text" only reports that the feature is not available.
    connect(text, &QPushButton::clicked, this,
            [] { Message(kNotYetAvailable, platform::MessageKind::Information); });
    buttons->addWidget(save);
    buttons->addWidget(text);
    buttons->addStretch(1);
    grid->addLayout(buttons, grid->rowCount(), 0, 1, 2);
    grid->setColumnStretch(1, 1);
    return page;
}

// --- start -------------------------------------------------------------------------------

bool TfrmProject::LoadProjectFile(const QString& fileName, QString& error) {
    // A failed load returns its error text through error; notes from a successful load are shown
    // as a warning, and the load still counts as done.
    const std::filesystem::path path = platform::TextToPath(fileName);
    const TReadReport report = Load(path);
    if (!report) {
        error = Q(report.error);
        return false;
    }
    if (report.HasNotes())
        platform::AppDialogs().MessageDlg(LoadNotesMessage(path, report), platform::MessageKind::Warning,
                                          platform::ButtonOk);
    // An opened project's window is named after its slot, box type and driver; a title is plain
    // text, so "&" stays as it is (menus that list windows escape it themselves).
    setWindowTitle("[" + QString::number(slot) + "]" + Q(BoxTypeName(box.BType)) + " : " +
                   ShownName(driver.Data.Brand) + " " + ShownName(driver.Data.Model));
    // The title set here includes the brand; RefreshCaption leaves a non-empty title as it is.
    return true;
}

// loading stays set while Start fills the document and the controls are set from it, so none of
// their signals counts as an edit.
void TfrmProject::StartNow(int mode) {
    loading = true;
    // Every start sets the locks of all project windows free again.
    ProjectDragLocks() = TDragLocks{};
    Start(mode, CreatorName());

    // The size lists' presets, in each list's unit when the project starts.
    for (const char* name : {"RSDia", "RSDia2", "FSDia", "FSDia2"}) {
        // The probe reads the list's current unit, so the presets appear in that unit; the list
        // must have been registered in BuildVentsTab.
        auto* combo = qobject_cast<QComboBox*>(Control(name));
        TUnitWidgetField probe(combo, qkLength);
        combo->clear();
        for (double diameter : kVentPresetDiameters)
            combo->addItem(Q(Val2Str(qkLength, GetUnitIndex(probe), diameter)));
    }
    // Programmatic setChecked does not emit clicked, so the enable state of the length fields is
    // set here as well.
    qobject_cast<TFlatCheckBox*>(Control("chkRVCrossCalc"))->setChecked(box.RearVent.crosscalc);
    qobject_cast<TFlatCheckBox*>(Control("chkFVCrossCalc"))->setChecked(box.FrontVent.crosscalc);
    Control("eRVentLen")->setEnabled(box.RearVent.crosscalc);
    Control("eFVentLen")->setEnabled(box.FrontVent.crosscalc);
    // Checking the radio button from code does not run placementClick, so the picture is updated
    // explicitly next.
    qobject_cast<TFlatRadioButton*>(Control(box.Isobarik ? "rbIsoBarik" : "rbStandard"))->setChecked(true);
    ShowPlacement();
    // A stored width outside the range shows as the nearest end of it.
    qobject_cast<QComboBox*>(Control("cbLineWidth"))
        ->setCurrentIndex(std::clamp(Width, LineWidthRange.Low, LineWidthRange.High) - LineWidthRange.Low);
    ShowColour();
    ShowBoxType();
    ShowVentShapes();
    qobject_cast<TFlatEdit*>(Control("edBrand"))->ShowStoredText(Q(driver.Data.Brand));
    qobject_cast<TFlatEdit*>(Control("edModel"))->ShowStoredText(Q(driver.Data.Model));
    // The memo shows plain line breaks; its handler turns them back into CR LF when the user
    // edits.
    m_Description->ShowStoredText(FromCrLf(info.Description));
    ShowProjectInfo();
    RefreshCaption();
    if (IMainWindow* main = MainWindow())
        main->CheckActiveProjectItem(slot);

    // Cleared before UpdateNow, which does nothing while loading is set.
    loading = false;
    m_Started = true;
    if (IMainWindow* main = MainWindow()) {
        // The main window keeps a new project's frame hidden until it starts.
        main->AddChildWindow(this);
        main->SetActiveProject(slot);
    }
    // The modified state is cleared last, after every refresh, so filling the window does not
    // count as a change.
    UpdateNow();
    UpdateFilterList();
    m_Params->ShowDriver(&driver);
    m_Helper->SetModified(false);
    DrawLocks();
}

// The slot caption uses the model only; the title is set only when the window has none yet.
void TfrmProject::RefreshCaption() {
    const QString caption =
        "[" + QString::number(slot) + "]" + Q(BoxTypeName(box.BType)) + " : " + ShownName(driver.Data.Model);
    if (windowTitle().isEmpty())
        setWindowTitle(caption);
    if (IMainWindow* main = MainWindow())
        main->SetSlotCaption(slot, caption);
}

// A text set here stays, because ShowBoxType fills the label only while it is empty.
void TfrmProject::ShowBoxTypeText(const QString& text) {
    qobject_cast<QLabel*>(Control("lblBoxType"))->setText(text);
}

// Shows the pages and fields the box type uses: the radiator page only for a passive radiator box,
// the vents page for every type but closed and passive radiator.
void TfrmProject::ShowBoxType() {
    const std::int32_t type = box.BType;
    ShowTabPage(*m_Tabs, 1, type == pbPassiveRadiator);
    ShowTabPage(*m_Tabs, 3, type != pbClosed && type != pbPassiveRadiator);
    if (auto* typeName = qobject_cast<QLabel*>(Control("lblBoxType")); typeName->text().isEmpty())
        typeName->setText(Q(BoxTypeName(type)));
    // A closed box has no front tuning, so its field, unit label and lock label are hidden.
    const bool frontTune = type != pbClosed;
    Control("FeTune")->setVisible(frontTune);
    Control("FeTune")->setEnabled(frontTune);
    Control("lblFeTune")->setVisible(frontTune);
    Control("lbFf")->setVisible(frontTune);
    // The rear tuning can be typed only for vented and sixth-order bandpass boxes; for other types
    // it stays visible but disabled.
    const bool rearTuneEditable = type == pbVented || type == pbBandpass6;
    Control("ReTune")->setEnabled(rearTuneEditable);
    auto* rearTuneCaption = qobject_cast<QLabel*>(Control("lbFr"));
    // The rear tuning caption reads "Fsc:" for a closed box, "Frc:" for a fourth-order bandpass
    // and "Tuning freq.:" otherwise.
    rearTuneCaption->setText(type == pbClosed      ? tr("Fsc:")
                             : type == pbBandpass4 ? tr("Frc:")
                                                   : tr("Tuning freq.:"));
    Control("lblQtc")->setVisible(type == pbClosed);
    Control("pnlQtc")->setVisible(type == pbClosed);
    Control("pnlFrontChamber")->setVisible(type == pbBandpass4 || type == pbBandpass6);
    Control("pnlFrontVent")->setVisible(type == pbBandpass4 || type == pbBandpass6);
    Control("pnlRearVent")->setVisible(type == pbVented || type == pbBandpass6);
    // The picture name is the type clamped to 0..4 plus one: type 2 gives "BMP3", and any type
    // above 4 gives "BMP5".
    m_BoxPic->setPixmap(Picture("BMP" + QString::number(std::clamp(type, 0, 4) + 1)));
}

void TfrmProject::ShowPlacement() {
    Control("lblPairs")->setVisible(box.Isobarik);
    m_Placement->setPixmap(Picture(box.Isobarik ? "PLACEISO" : "PLACENOR"));
}

// Color holds red in its low byte, then green, then blue: 0x808000 gives red 0, green 128 and blue
// 128.
void TfrmProject::ShowColour() {
    auto* swatch = Control("pnlColor");
    QPalette palette = swatch->palette();
    const QColor colour(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF);
    palette.setColor(QPalette::Window, colour);
    swatch->setPalette(palette);
    // The swatch is named "Line colour"; the colour it shows is heard as its description.
    swatch->setAccessibleDescription(colour.name());
}

void TfrmProject::ShowVentShapes() {
    for (bool rear : {true, false}) {
        const QString p = rear ? "R" : "F";
        // A vent shape of 2 is rectangular; any other value is drawn round.
        const bool rectangular = (rear ? box.RearVent : box.FrontVent).Shape == 2;
        auto* shape = qobject_cast<QToolButton*>(Control(p + "Shape"));
        shape->setIcon(ShapeIcon(rectangular));
        shape->setText(rectangular ? tr("Rectangular") : tr("Round"));
        Control("lbl" + p + "X")->setVisible(rectangular);
        Control(p + "SDia2")->setVisible(rectangular);
    }
}

// A combo whose text part is focused and edited is skipped, so a refresh never overwrites a factor
// still being typed.
void TfrmProject::ShowEndCorrections() {
    for (bool rear : {true, false}) {
        auto* combo = qobject_cast<QComboBox*>(Control(rear ? "RSEndCorrection" : "FSEndCorrection"));
        if (combo->hasFocus() && combo->lineEdit() != nullptr && combo->lineEdit()->isModified())
            continue;
        const double factor = (rear ? box.RearVent : box.FrontVent).endcorrection;
        // A factor that is not one of the preset items gives a negative item.
        const int item = EndCorrectionItem(factor);
        if (item >= 0) {
            combo->setCurrentIndex(item);
        } else {
            // A factor of no item is shown as the number it is, and kept.
            combo->setCurrentIndex(-1);
            combo->setEditText(Q(Float2Str(factor)));
        }
    }
}

void TfrmProject::ShowProjectInfo() {
    ShowValue(qobject_cast<QLabel*>(Control("pnlCreated")), Q(DateText(CreateDate)));
    ShowValue(qobject_cast<QLabel*>(Control("pnlModified")),
              info.ModifyDate.IsCalendarDate() ? Q(DateText(info.ModifyDate)) : QString());
    ShowValue(qobject_cast<QLabel*>(Control("pnlCreator")),
              ShownName(info.Creator.empty() ? CreatorName() : info.Creator));
}

// --- the chain ---------------------------------------------------------------------------

void TfrmProject::UpdateNow() {
    // Does nothing while loading or when the chain is already running, so a recalculation never
    // re-enters itself.
    if (loading || m_InChain)
        return;
    // While m_InChain is set, PlotNow and the result callback leave the field refresh to the
    // single WriteFields at the end.
    m_InChain = true;
    // The base VentUpdate is called directly, not this window's override, which would plot and
    // write fields on its own.
    TProjectDocument::VentUpdate();
    PlotNow();
    m_InChain = false;
    WriteFields();
}

// Writes the fields even while loading, but plots only once loading has ended.
void TfrmProject::VentUpdate() {
    TProjectDocument::VentUpdate();
    if (!loading)
        PlotNow();
    WriteFields();
}

// With no drivers there is nothing to plot, and the fields are not refreshed either.
void TfrmProject::PlotNow() {
    if (box.Nd <= 0)
        return;
    // The placement is read back from the radio buttons before every plot.
    box.Isobarik = qobject_cast<TFlatRadioButton*>(Control("rbIsoBarik"))->isChecked();
    // Counts every plot request, whichever path draws it.
    ++repaintRequests;
    IMainWindow* main = MainWindow();
    IPlotWindow* plot = main != nullptr ? main->PlotWindow() : nullptr;
    // The plot window draws this project only if this window holds its slot and the slot is in
    // use; otherwise a local TPlotHelper runs the set-up, so the reporter still receives the
    // derived values.
    if (plot != nullptr && main->Proj(slot).window == this && main->Proj(slot).used) {
        plot->Repaint();
    } else {
        // No plot window draws this project: its set-up is run here, so the derived values
        // arrive all the same.
        TPlotHelper helper;
        helper.SetProject(box, driver, signal, &filters, box.BType, ProjectResultCallback::Of(m_Reporter));
    }
    if (!m_InChain)
        WriteFields();
}

// Stores each reported value; outside the chain one zero-delay timer is started for many reports,
// so a burst of results leads to a single field refresh.
void TfrmProject::ProjectResultCallback(std::uint8_t kind, double value) {
    ProjectResult(kind, value);
    // Reports that arrive while another window repaints are shown after that repaint.
    if (!m_InChain && !m_DisplayPending) {
        m_DisplayPending = true;
        // The timer is tied to this window, so a refresh still pending when the window goes is
        // dropped.
        QTimer::singleShot(0, this, [this] {
            m_DisplayPending = false;
            WriteFields();
        });
    }
}

// The plot data holds pointers into this window's document, valid only while the window exists.
TProjectPlotData TfrmProject::PlotData() {
    TProjectPlotData data;
    box.Isobarik = qobject_cast<TFlatRadioButton*>(Control("rbIsoBarik"))->isChecked();
    data.box = &box;
    data.driver = &driver;
    data.source = &signal;
    data.filters = &filters;
    data.color = Color;
    data.width = Width;
    data.callback = ProjectResultCallback::Of(m_Reporter);
    return data;
}

// The helper writes every bound field first; Qtc, the "N/A" air values and the end-correction
// lists are written over it afterwards.
void TfrmProject::WriteFields() {
    m_Helper->WriteValues();
    ShowValue(qobject_cast<QLabel*>(Control("pnlQtc")), Q(Val2Str(qkNone, 0, Qtc)));
    if (!airValid) {
        ShowValue(qobject_cast<QLabel*>(Control("pnlAirSpeed")), "N/A");
        ShowValue(qobject_cast<QLabel*>(Control("pnlAirDensity")), "N/A");
    }
    ShowEndCorrections();
}

// Each vent's size unit label shows the unit of its first size list; all other unit labels are the
// helper's.
void TfrmProject::DrawUnitLabels() {
    for (const char* pair : {"R", "F"}) {
        const QString p = pair;
        TUnitWidgetField probe(Control(p + "SDia"), qkLength);
        qobject_cast<TUnitLabel*>(Control(p == "R" ? "lblRsDia" : "lblFsDia"))
            ->SetUnit(Q(GetUnitName(probe)));
    }
    m_Helper->UpdateUnitLabels();
}

void TfrmProject::UpdateAirSpeed() {
    UpdateAir();
    WriteFields();
}

// A drag lock label is drawn blue when its value is free for box-picture drags and black when
// locked, with the same state given as its accessible description.
void TfrmProject::DrawLocks() {
    const TDragLocks& locks = ProjectDragLocks();
    auto paint = [this](const char* name, bool enabled) {
        auto* label = qobject_cast<QLabel*>(Control(name));
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, enabled ? QColor(0, 0, 255) : QColor(0, 0, 0));
        label->setPalette(palette);
        label->setAccessibleDescription(enabled ? tr("free for drags") : tr("locked"));
    };
    paint("lbVr", locks.rearVolume);
    paint("lbFr", locks.rearTuning);
    paint("lbVf", locks.frontVolume);
    paint("lbFf", locks.frontTuning);
}

// --- edits -------------------------------------------------------------------------------

namespace {

// A field's caption as the window shows it (its accessible name), which its refusals name.
std::string Caption(const TUnitWidgetField& field) {
    // The accessible name is the caption without mnemonic and colon; a field with no widget gives
    // an empty caption.
    return field.Widget() != nullptr ? field.Widget()->accessibleName().toStdString() : std::string();
}

} // namespace

// Reads the typed text into the value, then restores the old value so ApplyChange judges the typed
// one against the value held; refusals bring the held value back and name the field.
bool TfrmProject::FieldCommitted(TUnitWidgetField* field, TProjectField rule, double* value) {
    // During loading every commit is accepted without reading.
    if (loading)
        return true;
    const double old = *value;
    const TUnitHelper::TCommitResult read = m_Helper->Commit(*field);
    // Text that cannot be read as a number is refused with an error and keeps the field's text.
    if (read == TUnitHelper::TCommitResult::Rejected) {
        Message(CantConvertMessageFor(Caption(*field)), platform::MessageKind::Error);
        return false;
    }
    // Any result but Accepted, such as unchanged text, needs no change and counts as accepted.
    if (read != TUnitHelper::TCommitResult::Accepted)
        return true;
    // The typed value is taken, then the held one put back, so that only ApplyChange decides what
    // the value becomes.
    const double typed = *value;
    *value = old;
    // A refused value still passes through ApplyResult, whose default branch refreshes the fields.
    const TChangeResult result = ApplyChange(rule, typed);
    if (result == TChangeResult::Refused) {
        // The last valid value comes back into the field.
        field->SetText(Val2Str(field->Kind(), GetUnitIndex(*field), *value));
        Message(FieldRefusal(rule, typed, field->Kind(), GetUnitIndex(*field), Caption(*field)));
    }
    ApplyResult(result);
    return result != TChangeResult::Refused;
}

// Steps by five percent of the stored value: 2.0 steps up to 2.1 and down to about 1.9048.
void TfrmProject::FieldStepped(TUnitWidgetField* field, TProjectField rule, double* value, bool up) {
    if (loading)
        return;
    // Text typed and not yet committed is the value to step from.
    if (field->Modified())
        FieldCommitted(field, rule, value);
    // The stored value is stepped, not its display: a rounded text would come back unchanged
    // for small values (1 W shown as "1.0" divided by 1.05 is "1.0" again) and lose digits.
    const double stepped = up ? *value * 1.05 : *value / 1.05;
    // A refused or ignored step leaves both the value and the field's text as they were.
    const TChangeResult result = ApplyChange(rule, stepped);
    if (result == TChangeResult::Refused || result == TChangeResult::Ignored)
        return;
    // The refresh skips the focused field, which is the one stepped.
    field->SetText(Val2Str(field->Kind(), GetUnitIndex(*field), *value));
    ApplyResult(result);
}

// Works as FieldCommitted does, for counts; an unreadable count is refused with the held count
// written back and a NaN as the refused value, since no number was read.
bool TfrmProject::IntegerCommitted(TUnitWidgetField* field, TProjectField rule, std::int32_t* value) {
    if (loading)
        return true;
    const std::int32_t old = *value;
    const TUnitHelper::TCommitResult read = m_Helper->Commit(*field);
    if (read == TUnitHelper::TCommitResult::Rejected) {
        field->SetText(std::to_string(*value));
        Message(FieldRefusal(rule, std::numeric_limits<double>::quiet_NaN(), 0, 0, Caption(*field)));
        return false;
    }
    if (read != TUnitHelper::TCommitResult::Accepted)
        return true;
    // As for floating values, the held count is restored so ApplyChange judges the typed one.
    const std::int32_t typed = *value;
    *value = old;
    const TChangeResult result = ApplyChange(rule, typed);
    if (result == TChangeResult::Refused) {
        // The last valid count comes back into the field.
        field->SetText(std::to_string(*value));
        Message(FieldRefusal(rule, typed, 0, 0, Caption(*field)));
    }
    ApplyResult(result);
    return result != TChangeResult::Refused;
}

// Recalc runs the whole chain, Replot only plots, and every other result, refusals included, only
// rewrites the fields.
void TfrmProject::ApplyResult(TChangeResult result) {
    switch (result) {
    case TChangeResult::Recalc:
        UpdateNow();
        break;
    case TChangeResult::Replot:
        PlotNow();
        break;
    default:
        WriteFields();
        break;
    }
}

// A text matching one of the three items gives its preset factor, any other text is read as a
// plain number, and unreadable text is refused; a factor equal to the held one only refreshes the
// fields.
bool TfrmProject::EndCorrectionChosen(bool rear) {
    if (loading)
        return true;
    auto* combo = qobject_cast<QComboBox*>(Control(rear ? "RSEndCorrection" : "FSEndCorrection"));
    const QString text = combo->currentText();
    double factor = 0;
    // Matching is by the item's whole text: "One flanged end" is item 1 and takes
    // VentEndCorrections[1].
    const int item = combo->findText(text);
    bool converted = true;
    if (item >= 0 && item < 3) {
        factor = VentEndCorrections[item];
    } else if (const TStr2ValResult typed = Str2Val(text.toStdString(), qkNone, 0); typed) {
        factor = typed.Value; // a number too large for a double is refused as too large
    } else {
        converted = false;
    }
    const TProjectField rule = rear ? TProjectField::REndCorrection : TProjectField::FEndCorrection;
    if (converted && factor == FieldValue(rule)) {
        WriteFields();
        return true;
    }
    const TChangeResult result = converted ? ApplyChange(rule, factor) : TChangeResult::Refused;
    // Clearing the modified flag keeps the focus-out check in eventFilter from committing the same
    // text a second time.
    if (combo->lineEdit() != nullptr)
        combo->lineEdit()->setModified(false);
    // A refused factor gives way to the one held, which the refresh writes back.
    ApplyResult(result);
    // The message comes after ApplyResult, so the field already shows the held factor when the
    // user reads it.
    const std::string caption = combo->accessibleName().toStdString();
    if (!converted)
        Message(CantConvertMessageFor(caption), platform::MessageKind::Error);
    else if (result == TChangeResult::Refused)
        Message(FieldRefusal(rule, factor, qkNone, 0, caption));
    return result != TChangeResult::Refused;
}

// Only a colour that differs from the held one marks the project changed, but the plot is redrawn
// in every case, even after a cancelled chooser.
void TfrmProject::colorPanelClick() {
    platform::ColourRequest request;
    request.colour = Color;
    request.parent = this;
    if (const std::optional<std::int32_t> chosen = platform::AppDialogs().ChooseColour(request)) {
        if (*chosen != Color) {
            Color = *chosen;
            MarkChanged();
        }
        ShowColour();
    }
    PlotNow();
}

// Shows or hides the parameter panel, then resizes the window and, inside the main window's area,
// its frame to fit.
void TfrmProject::pnlShowParametersClick() {
    parametersShown = !parametersShown;
    m_ShowParameters->setChecked(parametersShown);
    m_Params->setVisible(parametersShown);
    if (parametersShown)
        m_Params->DrawUnitLabels();
    adjustSize();
    if (QWidget* frame = parentWidget(); frame != nullptr && frame->inherits("QMdiSubWindow"))
        frame->adjustSize();
}

// The dropped driver replaces the project's one, and its names, parameter panel and caption follow
// before the recalculation.
void TfrmProject::DropDriver(const TDriverObject& dropped) {
    driver.Assign(dropped);
    qobject_cast<TFlatEdit*>(Control("edBrand"))->ShowStoredText(Q(driver.Data.Brand));
    qobject_cast<TFlatEdit*>(Control("edModel"))->ShowStoredText(Q(driver.Data.Model));
    m_Params->ShowDriver(&driver);
    MarkChanged();
    RefreshCaption();
    UpdateNow();
}

// Left and right buttons start a drag; the fields the drag may change are lit: for the left button
// the rear volume and, for vented and sixth-order bandpass boxes, the rear tuning when free, plus
// the radiator's added mass; for the right button the front volume and tuning of bandpass boxes
// when free.
void TfrmProject::BoxPicMouseDown(Qt::MouseButton button, QPoint position) {
    if (button != Qt::LeftButton && button != Qt::RightButton)
        return;
    m_LastMouse = position;
    m_Dragging = true;
    const TDragLocks& locks = ProjectDragLocks();
    const std::int32_t type = box.BType;
    QStringList lit;
    if (button == Qt::LeftButton) {
        if (locks.rearVolume)
            lit << "ReVolume";
        if ((type == pbVented || type == pbBandpass6) && locks.rearTuning)
            lit << "ReTune";
        if (type == pbPassiveRadiator)
            lit << "edPRDeltaMass";
    } else if (type == pbBandpass4 || type == pbBandpass6) {
        if (locks.frontVolume)
            lit << "FeVolume";
        if (locks.frontTuning)
            lit << "FeTune";
    }
    // Through the flat edit's own colour, so frame and text area light together; the colour it
    // had is kept for the mouse-up. (Writing the colour ends its following the parent's.)
    for (const QString& name : lit) {
        auto* edit = qobject_cast<TFlatEdit*>(Control(name));
        // A field already lit keeps its saved colour, so a second press before release cannot
        // store the drag colour as the one to restore.
        if (edit == nullptr || edit->property("highlighted").toBool())
            continue;
        edit->setProperty("colourBeforeDrag", static_cast<qlonglong>(edit->ColorFlat()));
        edit->SetColorFlat(kDragFieldColour);
        edit->setProperty("highlighted", true);
    }
}

// The last position is updated on every move, so a move that is ignored adds nothing to the next
// one's distance.
void TfrmProject::BoxPicMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                                  QPoint position) {
    if (!m_Dragging) {
        m_LastMouse = position;
        return;
    }
    const QPoint delta = position - m_LastMouse;
    m_LastMouse = position;
    // Moves with a modifier key, with both buttons or with no button held change nothing.
    if (modifiers != Qt::NoModifier || (buttons != Qt::LeftButton && buttons != Qt::RightButton))
        return;
    const TDragButton button = buttons == Qt::LeftButton ? TDragButton::Left : TDragButton::Right;
    // DragStep reports whether a value changed; only then is the project recalculated.
    if (DragStep(button, delta.x(), delta.y(), ProjectDragLocks()))
        UpdateNow();
}

// Restores each lit field's saved colour, clears its mark and recalculates once at the end of the
// drag.
void TfrmProject::BoxPicMouseUp() {
    if (!m_Dragging)
        return;
    m_Dragging = false;
    for (const char* name : {"ReVolume", "ReTune", "FeVolume", "FeTune", "edPRDeltaMass"}) {
        auto* edit = qobject_cast<TFlatEdit*>(Control(name));
        if (edit == nullptr || !edit->property("highlighted").toBool())
            continue;
        edit->SetColorFlat(static_cast<TColor>(edit->property("colourBeforeDrag").toLongLong()));
        edit->setProperty("highlighted", false);
    }
    UpdateNow();
}

// Whether a label's lock can change depends on the box type; the labels are redrawn only when it
// did.
void TfrmProject::LockLabelClick(TDragLocks::Label label) {
    if (ProjectDragLocks().Click(label, box.BType))
        DrawLocks();
}

// Each shown loss adds two entries: one with its marker text and one with its current value, named
// after its caption, that opens the value editor on it.
std::unique_ptr<THV_PopupMenu> TfrmProject::BuildAdvancedMenu(bool rear) {
    auto menu = std::make_unique<THV_PopupMenu>(this);
    menu->setObjectName(rear ? "pmRearAdv" : "pmFrontAdv");
    menu->addAction(rear ? "#Rear chamber" : "#Front chamber");
    const std::int32_t type = box.BType;
    struct Item {
        const char* band;
        double* value;
        const char* caption;
        bool shown;
    };
    // The rear menu shows only the losses the box type has: no vent loss without a rear vent,
    // no leak between chambers without a front chamber.
    const bool qp = !rear || (type != pbClosed && type != pbPassiveRadiator && type != pbBandpass4);
    const bool qicl = !rear || type == pbBandpass4 || type == pbBandpass6;
    const Item items[] = {
        {"*Ql", rear ? &box.Qlr : &box.Qlf, rear ? "Ql [rear]" : "Ql [front]", true},
        {"*Qa", rear ? &box.Qar : &box.Qaf, rear ? "Qa [rear]" : "Qa [front]", true},
        {"*Qp", rear ? &box.Qpr : &box.Qpf, rear ? "Qp [rear]" : "Qp [front]", qp},
        {"*Qicl", &box.Qiclfr, "Qicl [interchamber]", qicl},
    };
    for (const Item& item : items) {
        if (!item.shown)
            continue;
        menu->addAction(item.band);
        // Values are shown with no unit, as plain numbers.
        QAction* action = menu->addAction(Q(Val2Str(qkNone, 0, *item.value)));
        action->setObjectName(item.caption);
        double* value = item.value;
        const QString caption = item.caption;
        connect(action, &QAction::triggered, this,
                [this, value, caption] { OpenValueEditor(value, caption); });
    }
    return menu;
}

// exec blocks until the menu closes, opening at the button's top right; the menu and its actions
// are deleted when it returns.
void TfrmProject::AdvancedMenu(bool rear) {
    std::unique_ptr<THV_PopupMenu> menu = BuildAdvancedMenu(rear);
    QWidget* button = Control(rear ? "btnRAdv" : "btnFAdv");
    menu->exec(button->mapToGlobal(QPoint(button->width(), 0)));
}

// The editor is kept in m_ValueEditor, and each change it makes marks the project and replots.
void TfrmProject::OpenValueEditor(double* value, const QString& caption) {
    // Every change of the loss factor is the project's change and is drawn at once.
    m_ValueEditor = TfrmEditor::CreateFor(
        this, value,
        [this] {
            MarkChanged();
            PlotNow();
        },
        0.1, caption);
}

// --- filters -----------------------------------------------------------------------------

void TfrmProject::UpdateFilterList() {
    // Signals are blocked while the list is rebuilt, so neither itemChanged nor currentRowChanged
    // fires; the buttons are therefore disabled here directly.
    const QSignalBlocker block(m_Filters);
    Control("btnDelEq")->setEnabled(false);
    Control("btnModifyEq")->setEnabled(false);
    m_Filters->clear();
    for (const auto& filter : filters) {
        const int kind = filter->Kind;
        static const char* const names[] = {"Lowpass",       "Highpass",
                                            "Allpass",       "Linkwitz transform",
                                            "Parametric EQ", "Peaking 2nd order highpass",
                                            "Static gain"};
        // A filter kind outside 0..6 shows only its description in parentheses.
        const QString name = kind >= 0 && kind < 7 ? names[kind] : QString();
        auto* item = new QListWidgetItem(name + " (" + Q(filter->GetDescription()) + ")", m_Filters);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(filter->Enabled ? Qt::Checked : Qt::Unchecked);
    }
    m_Filters->setCurrentRow(-1);
}

// Row -1 asks the filter editor for a new filter.
void TfrmProject::btnAddEqClick() {
    StartFilterEditor(*this, -1, Control("btnAddEq"));
}

void TfrmProject::btnModifyEqClick() {
    const int row = m_Filters->currentRow();
    if (row < 0 || row >= static_cast<int>(filters.size()))
        return;
    // A double click on a filter leaves the keyboard on the list; otherwise Modify opened it.
    StartFilterEditor(*this, row, m_Filters->hasFocus() ? m_Filters : Control("btnModifyEq"));
}

// FilterRemoving runs while the filter is still in the vector; afterwards the same row is selected
// again, or the new last row: deleting row 2 of 3 selects row 1.
void TfrmProject::btnDelEqClick() {
    const int row = m_Filters->currentRow();
    if (row < 0 || row >= static_cast<int>(filters.size()))
        return;
    FilterRemoving(*this, row);
    filters.erase(filters.begin() + row);
    MarkChanged();
    UpdateFilterList();
    if (!filters.empty()) {
        m_Filters->setCurrentRow(std::min(row, static_cast<int>(filters.size()) - 1));
    }
    PlotNow();
}

void TfrmProject::FiltersChanged() {
    MarkChanged();
    UpdateFilterList();
    PlotNow();
}

// --- save and close ----------------------------------------------------------------------

bool TfrmProject::Modified() const {
    // Either a document change or a field change in the helper counts.
    return modified || m_Helper->Modified();
}

// Gives the rear vent's flag before the front's, and nullopt when neither end-correction list
// holds edited text.
std::optional<bool> TfrmProject::EndCorrectionInProgress() const {
    // A typed end-correction factor is an entry as typed numbers are.
    const QWidget* focus = focusWidget();
    for (const bool rear : {true, false}) {
        auto* combo = qobject_cast<QComboBox*>(Control(rear ? "RSEndCorrection" : "FSEndCorrection"));
        // In a window behind another one, which holds no keyboard, the factor typed into.
        if ((focus == nullptr || focus == combo || combo->isAncestorOf(focus)) &&
            combo->lineEdit() != nullptr && combo->lineEdit()->isModified())
            return rear;
    }
    return std::nullopt;
}

// The raw pointers stay valid only as long as this window owns the fields.
std::vector<TUnitWidgetField*> TfrmProject::EntryFields() const {
    std::vector<TUnitWidgetField*> fields;
    fields.reserve(m_Fields.size());
    for (const std::unique_ptr<TUnitWidgetField>& field : m_Fields)
        fields.push_back(field.get());
    return fields;
}

// Any edited end-correction text or any field still being typed counts as an entry in progress.
bool TfrmProject::EntryInProgress() const {
    return EndCorrectionInProgress().has_value() || ::EntryInProgress(*this, EntryFields()) != nullptr;
}

// Commits an edited end-correction factor if there is one, and otherwise the fields' entries; the
// result tells whether it was accepted.
bool TfrmProject::TakeEntryInProgress() {
    if (const std::optional<bool> rear = EndCorrectionInProgress())
        return EndCorrectionChosen(*rear);
    return CommitEntryInProgress(*this, EntryFields());
}

// Nothing is saved while an entry is refused.
bool TfrmProject::SaveClick() {
    return TakeEntryInProgress() && SaveToChosenFile();
}

// Asks for a file in the user's documents Projects folder, proposing the project's current file; a
// cancelled dialog saves nothing and reports false.
bool TfrmProject::SaveToChosenFile() {
    platform::FileRequest request;
    request.title = "Save project...";
    request.filters = {{"Borvik projects", {"*.bvp"}}};
    request.defaultExtension = "bvp";
    request.folder = (platform::DocumentsFolder() / "Projects").string();
    request.fileName = fileName.empty() ? std::string() : fileName.string();
    request.confirmOverwrite = true;
    request.parent = this;
    const std::optional<std::string> chosen = platform::AppDialogs().SaveFile(request);
    if (!chosen)
        return false;
    // The texts still being entered show what the file will give back.
    for (const char* name : {"edBrand", "edModel"})
        qobject_cast<TFlatEdit*>(Control(name))->TrimBlanks();
    m_Description->TrimBlanks();
    // The creator passed is the current user name, as stored text.
    const platform::IniResult result = Save(std::filesystem::path(*chosen), CreatorName());
    if (!result) {
        Message("The project could not be saved: " + result.error, platform::MessageKind::Error);
        return false;
    }
    // Every entry was taken before the save: the fields hold what the file holds.
    m_Helper->SetModified(false);
    ShowProjectInfo();
    return true;
}

bool TfrmProject::SaveProject() {
    return SaveClick();
}

// An entry that is refused keeps the window open; an unchanged project closes without asking.
bool TfrmProject::CloseQuery() {
    if (!TakeEntryInProgress())
        return false;
    if (!Modified())
        return true;
    const platform::MessageButton answer = platform::AppDialogs().MessageDlg(
        "Your project has changed, do you want to save?", platform::MessageKind::Confirmation,
        platform::ButtonYes | platform::ButtonNo | platform::ButtonCancel);
    // A save that fails or is cancelled keeps the window and its changes.
    return answer == platform::ButtonNo || (answer == platform::ButtonYes && SaveToChosenFile());
}

// m_Closing lets a second close pass without asking again; the slot is freed only if this window
// still holds it, the plot window is redrawn without the project, and the active project is
// cleared if it was this one.
void TfrmProject::closeEvent(QCloseEvent* event) {
    if (!m_Closing && !CloseQuery()) {
        event->ignore();
        return;
    }
    m_Closing = true;
    FilterHostClosing(*this);
    if (IMainWindow* main = MainWindow()) {
        if (main->Proj(slot).window == this) {
            main->FreeSlot(slot);
            if (IPlotWindow* plot = main->PlotWindow())
                plot->Repaint();
            if (main->ActiveProject() == slot)
                main->SetActiveProject(0);
        }
    }
    event->accept();
}

// Activation makes this the active project once it has started and while it is not closing.
bool TfrmProject::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::WindowActivate:
        if (IMainWindow* main = MainWindow();
            main != nullptr && m_Started && !m_Closing && main->ActiveProject() != slot)
            main->SetActiveProject(slot);
        break;
    case QEvent::ParentChange:
        // A fixed frame with the system menu and minimise box, set before the frame is shown.
        MakeFixedFrame(*this);
        if (QWidget* frame = parentWidget()) {
            // The frame's Move events reach eventFilter, which snaps the frame to the grid.
            frame->installEventFilter(this);
            // However the window is closed, its frame in the main window's area goes with it.
            if (auto* sub = qobject_cast<QMdiSubWindow*>(frame))
                connect(this, &QObject::destroyed, sub, &QObject::deleteLater, Qt::UniqueConnection);
        }
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

// Snaps only when the grid is on and the frame is neither maximised nor minimised; the move below
// raises another Move event, which finds the frame already in place.
void TfrmProject::SnapParentToGrid() {
    QWidget* frame = parentWidget();
    if (frame == nullptr || !TC.GridON || frame->isMaximized() || frame->isMinimized())
        return;
    // Rounding never carries a frame that lies in the workspace out of it.
    const QWidget* area = frame->parentWidget();
    const QPoint snapped = area == nullptr
                               ? QPoint(SnapToGrid(frame->x(), TC.GridX), SnapToGrid(frame->y(), TC.GridY))
                               : QPoint(SnapToGrid(frame->x(), frame->width(), TC.GridX, 0, area->width()),
                                        SnapToGrid(frame->y(), frame->height(), TC.GridY, 0, area->height()));
    if (snapped != frame->pos())
        frame->move(snapped);
}

// Only drags carrying a driver object are accepted.
void TfrmProject::dragEnterEvent(QDragEnterEvent* event) {
    if (TBV_DragObject::From(event->mimeData()) != nullptr)
        event->acceptProposedAction();
}

// The action is accepted even when nothing is done, so a driver dropped on its own window is not
// refused.
void TfrmProject::dropEvent(QDropEvent* event) {
    const TBV_DragObject* dragged = TBV_DragObject::From(event->mimeData());
    if (dragged == nullptr)
        return;
    event->acceptProposedAction();
    // The project's own driver, dragged from its own picture, is already the project's.
    if (dragged->Source() == this)
        return;
    DropDriver(dragged->Driver());
}

// A drag without a driver object is left to the field, so plain text can still be dropped there; a
// driver drop is handed to dropEvent as if made on the window.
bool TfrmProject::DriverDragEvent(QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    auto* drop = static_cast<QDropEvent*>(event);
    if (TBV_DragObject::From(drop->mimeData()) == nullptr)
        return false;
    if (type == QEvent::Drop)
        dropEvent(drop);
    else
        drop->acceptProposedAction();
    return true;
}

// Driver drags are handled first for every watched object but the frame; the frame's events are
// only watched for moves.
bool TfrmProject::eventFilter(QObject* watched, QEvent* event) {
    if (watched != parentWidget() && DriverDragEvent(event))
        return true;
    const QEvent::Type type = event->type();
    if (watched == parentWidget()) {
        if (type == QEvent::Move)
            SnapParentToGrid();
        return QWidget::eventFilter(watched, event);
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr)
        return QWidget::eventFilter(watched, event);
    // A left-button release or Space, Return or Enter counts as activating a lock label or the
    // colour swatch.
    bool activated = false;
    if (type == QEvent::MouseButtonRelease)
        activated = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    else if (type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        activated = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
    }
    const QString name = widget->objectName();
    // A typed end-correction factor is judged when the keyboard leaves it for another control of
    // the project, as typed numbers are.
    if ((name == "RSEndCorrection" || name == "FSEndCorrection") && type == QEvent::FocusOut) {
        auto* combo = qobject_cast<QComboBox*>(widget);
        if (combo->lineEdit() != nullptr && combo->lineEdit()->isModified() &&
            platform::LeavesForOwnWindow(*combo, *static_cast<QFocusEvent*>(event)))
            EndCorrectionChosen(name == "RSEndCorrection");
        return QWidget::eventFilter(watched, event);
    }
    // Dragging the driver picture hands the project's driver to another window.
    if (name == "Image1") {
        if (type == QEvent::MouseButtonPress) {
            m_LastMouse = static_cast<QMouseEvent*>(event)->position().toPoint();
        } else if (type == QEvent::MouseMove &&
                   (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton)) {
            const QPoint now = static_cast<QMouseEvent*>(event)->position().toPoint();
            if ((now - m_LastMouse).manhattanLength() >= QApplication::startDragDistance()) {
                auto* drag = new QDrag(widget);
                drag->setMimeData(new TBV_DragObject(driver, this));
                drag->exec(Qt::CopyAction);
            }
        }
        return false;
    }
    if (!activated)
        return QWidget::eventFilter(watched, event);
    // Each lock label maps to its own lock.
    if (name == "lbVr" || name == "lbFr" || name == "lbVf" || name == "lbFf") {
        using L = TDragLocks::Label;
        LockLabelClick(name == "lbVr"   ? L::RearVolume
                       : name == "lbFr" ? L::RearTuning
                       : name == "lbVf" ? L::FrontVolume
                                        : L::FrontTuning);
        return true;
    }
    if (name == "pnlColor") {
        colorPanelClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The first size list's unit is cycled and copied to the second; the label shows the new unit and
// WriteFields rewrites both values in it.
void TfrmProject::SizeUnitClick(bool rear) {
    // Both size lists of the vent change unit; their values come back from the record.
    TUnitWidgetField probe(Control(rear ? "RSDia" : "FSDia"), qkLength);
    TUnitWidgetField second(Control(rear ? "RSDia2" : "FSDia2"), qkLength);
    const std::string unit = ::CycleUnit(probe);
    SetUnitIndex(second, GetUnitIndex(probe));
    qobject_cast<TUnitLabel*>(Control(rear ? "lblRsDia" : "lblFsDia"))->SetUnit(Q(unit));
    WriteFields();
}
