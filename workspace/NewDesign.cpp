/*
 * Runs the new-project wizard, a stay-on-top dialog whose five stacked pages (driver, usage, box
 * type, passive radiator, alignment) are added in that order, with its rules kept in free
 * functions above the window. Picking a driver loads it into m_Driver, prepares its model, shows
 * its EBP on the gauge and proposes a closed or vented box. Next skips the radiator page unless
 * the box type is 4. Before the alignment page is shown, FillAlignments lists the alignments and
 * dry-runs FillNewProject to decide whether Finish is allowed. Finish takes a project slot from
 * the main window and fills that project with the same FillNewProject call.
 */
#include "workspace/NewDesign.h"

#include "flatctl/TFlatCheckBoxUnit.h"
#include "flatctl/TFlatComboBoxUnit.h"
#include "flatctl/TFlatEditUnit.h"
#include "flatctl/TFlatRadioButtonUnit.h"
#include "model/Airmodel.h"
#include "model/DB_Text2.h"
#include "model/UnitHelper.h"
#include "model/Units.h"
#include "platform/Dialogs.h"
#include "platform/FileNames.h"
#include "platform/FocusExit.h"
#include "shell/AppLinks.h"
#include "shell/Settings.h"
#include "shell/UnitLabel.h"
#include "simulation/BP4Alignments.h"
#include "simulation/ClosedAlignments.h"
#include "simulation/VentedAlignments.h"
#include "workspace/DrvParams.h"
#include "workspace/ProjectDocument.h"
#include "workspace/ProjectForm.h"
#include "workspace/UnitWidgets.h"

#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMoveEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>

// The pictures of the box types and placements are the project window's; its library registers
// them on first use, which the wizard may come before.
static void LoadWizardPictures() {
    // Q_INIT_RESOURCE may not be used inside a namespace, so this helper stays outside the
    // anonymous one. Testing for one known picture stops the registration from being repeated once
    // the resources are already there.
    if (!QFile::exists(QStringLiteral(":/projectwindow/BMP1.png")))
        Q_INIT_RESOURCE(projectpictures);
}

namespace {

// The help topic that F1 opens; see the shortcut in the constructor.
constexpr int HelpContextNewProject = 2;
constexpr double WizardSourceResistance = 0.1; // ohm: amplifier and wiring of a new design
// Used as the voice coil's alfaVC whenever the driver gives none above zero, both for the wizard's
// driver and for the new box.
constexpr double DefaultCoilCoefficient = 0.0039;

QPixmap Picture(const char* name) {
    // The pictures are registered first, so a picture can be asked for before any wizard has been
    // built.
    LoadWizardPictures();
    return QPixmap(QStringLiteral(":/projectwindow/") + name + ".png");
}

// The wizard stays on top of every other window, so its messages must be its own dialogs: one
// owned by the main window would open hidden behind the wizard and block it unseen.
void Tell(QWidget* wizard, const std::string& text, platform::MessageKind kind) {
    platform::MessageRequest request;
    request.kind = kind;
    request.text = text;
    request.buttons = platform::ButtonOk;
    request.parent = wizard;
    platform::AppDialogs().Message(request);
}

QLabel* Text(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // With wrapping, the long page texts follow the dialog's width instead of widening it.
    label->setWordWrap(true);
    return label;
}

QLabel* Heading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

// The EBP gauge: a bar growing from the bottom, full scale 110.
class TEbpGauge : public QWidget {
public:
    explicit TEbpGauge(QWidget* parent) : QWidget(parent) {
        setObjectName("pbEBP");
        setToolTip(tr("EBP-gauge shows you suggested box-type"));
        // At least three letters wide and eight text lines tall, so the gauge scales with the
        // font.
        setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("MMM")));
        setMinimumHeight(fontMetrics().height() * 8);
        setAccessibleName(tr("EBP gauge"));
    }
    void SetEBP(double ebp) {
        // Only stores the value and repaints; the rows are worked out again in each paintEvent
        // from this value and the current height.
        m_EBP = ebp;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Black goes down first because rows that EbpGaugeRows leaves at -1 are skipped and must
        // stay black.
        painter.fillRect(rect(), Qt::black);
        const std::vector<std::int32_t> rows = EbpGaugeRows(m_EBP, height());
        for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
            const std::int32_t colour = rows[static_cast<std::size_t>(y)];
            if (colour < 0)
                continue;
            // The row value holds red in its lowest byte, green in the next byte and blue in the
            // third.
            painter.setPen(QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
            // The line is inset by one pixel on each side.
            painter.drawLine(1, y, width() - 1, y);
        }
    }

private:
    double m_EBP = 0;
};

// --- the plain rules --------------------------------------------------------------------------

double WizardEBP(const TDriverData& data) {
    // Without a positive Fs there is no EBP. The !(x > 0) form also turns NaN away.
    if (!(data.Fs > 0))
        return 0;
    double qes = data.Qes;
    if (!(qes > 0)) {
        // A missing Qms is taken as 4.
        const double qms = data.Qms > 0 ? data.Qms : 4.0;
        // Qes from 1/Qts = 1/Qms + 1/Qes needs a total Q below the mechanical one.
        if (!(data.Qts > 0) || !(data.Qts < qms))
            return 0;
        // Example: Qts 0.4 and no Qms give 1/0.4 - 1/4 = 2.25, so Qes is about 0.444. With Fs 30
        // the EBP is then 30 / 0.444 = 67.5.
        qes = 1.0 / (1.0 / data.Qts - 1.0 / qms);
    }
    const double ebp = data.Fs / qes;
    // An infinite or NaN quotient is reported as 0, the same as no EBP.
    return std::isfinite(ebp) && ebp > 0 ? ebp : 0;
}

int ProposedBoxType(double ebp) {
    // In the box type list 0 is Closed and 1 is Vented; no other type is ever proposed.
    return ebp >= kEbpVentedFrom ? 1 : 0;
}

std::string EbpLabel(double ebp) {
    // No EBP (zero, negative, NaN or infinite) gives an empty text, which clears the label.
    if (!(ebp > 0) || !std::isfinite(ebp))
        return {};
    char text[64];
    // One decimal is kept, so an EBP of 67.54 reads "EBP = 67.5" before its point is replaced.
    std::snprintf(text, sizeof text, "EBP = %.1f", ebp);
    // The locale's decimal separator, as every number the windows show.
    std::string label(text);
    if (const std::size_t dot = label.find('.'); dot != std::string::npos)
        label[dot] = DecimalSeparator();
    return label;
}

std::vector<std::int32_t> EbpGaugeRows(double ebp, int height) {
    // There is one entry per pixel row, counted from the top, and -1 means unlit. A negative
    // height gives an empty vector rather than a huge one.
    std::vector<std::int32_t> rows(static_cast<std::size_t>(std::max(height, 0)), -1);
    if (!(ebp > 0) || height <= 0)
        return rows;
    // lit is the number of rows that light from the bottom up. An EBP above full scale is held at
    // full scale.
    const double lit = std::min(ebp, kEbpFullScale) * height / kEbpFullScale;
    for (int y = 1; y <= height; ++y) {
        // level counts up from the bottom, 0 at the last row. Example: height 100 and an EBP at
        // half the full scale give lit 50, so y 50..100 (entries 49..99) light and the top 49
        // entries stay -1.
        const int level = height - y;
        if (level <= lit) {
            // Green grows with the level. Level 50 of 100 gives 127.5, which nearbyint in the
            // default rounding mode rounds to the even 128; the bottom row gets none.
            const auto green = static_cast<std::int32_t>(std::nearbyint(level * 255.0 / height));
            // Blue is fixed and green varies; TEbpGauge::paintEvent reads the value back byte by
            // byte.
            rows[static_cast<std::size_t>(y - 1)] = 0xAF0000 + 256 * green;
        }
    }
    return rows;
}

int WizardNextPage(int page, int boxType) {
    // The alignment page is last, so Next from it stays there.
    if (page >= wpAlignment)
        return wpAlignment;
    int next = page + 1;
    // The radiator page belongs only to box type 4 (Passive Radiator). From the box type page, any
    // other type goes straight to the alignment page.
    if (next == wpPassiveRadiator && boxType != 4)
        ++next;
    return next;
}

int WizardPreviousPage(int page, int boxType) {
    // The driver page is first, so Previous from it stays there.
    if (page <= wpDriver)
        return wpDriver;
    int previous = page - 1;
    // Going back from the alignment page skips the radiator page in the same way, unless the type
    // is 4.
    if (previous == wpPassiveRadiator && boxType != 4)
        --previous;
    return previous;
}

void PrepareWizardDriver(TDriverObject& driver) {
    // The wizard's driver always works with this source resistance, no added mass and no coil
    // temperature rise, overwriting whatever the loaded entry held.
    driver.Rs = WizardSourceResistance;
    driver.AddedMass = 0;
    driver.dTVC = 0;
    if (!(driver.Data.alfaVC > 0))
        driver.Data.alfaVC = DefaultCoilCoefficient;
    // Air density comes from TC's environment temperature, pressure and humidity. It is computed
    // first because the speed of sound on the next line needs it.
    driver.rho = AirDensity(TC.Environment_Temperature, TC.Environment_AirPressure, TC.Environment_Humidy);
    driver.c = SpeedOfSound(TC.Environment_AirPressure, driver.rho);
    // The model is prepared last, after every input it reads has been set.
    driver.PrepareModel();
}

TDriverObject ProjectDriver(const TDriverObject& chosen, int count, bool isobaric) {
    // The driver is copied so that trying alignments for other counts and placements leaves the
    // wizard's own driver unchanged.
    TDriverObject driver;
    driver.Assign(chosen);
    // A count outside 1..kWizardMaxDrivers is clamped into range; for example, 0 from an empty
    // count list becomes 1.
    driver.NumDrivers = std::clamp(count, 1, kWizardMaxDrivers);
    driver.Isobaric = isobaric;
    driver.PrepareModel();
    return driver;
}

TAlignmentChoice AlignmentChoices(int boxType, const TDriverObject& projectDriver) {
    TAlignmentChoice choice;
    switch (boxType) {
    case 0:
        choice.selected = ClosedAlignments_GetList(choice.items, projectDriver);
        break;
    case 1:
        choice.selected = VentedAlignments_GetList(choice.items, projectDriver);
        break;
    case 2:
        choice.selected = BP4Alignments_GetList(choice.items, projectDriver);
        break;
    // Types 3 and 4, and any other number, have no alignment list, so a single kNoAlignment entry
    // is offered.
    default:
        choice.items.push_back(kNoAlignment);
        choice.selected = 0;
        break;
    }
    // An empty list selects nothing (-1). Otherwise the returned index is clamped, so 7 for a
    // three-item list becomes 2.
    if (choice.items.empty())
        choice.selected = -1;
    else
        choice.selected = std::clamp(choice.selected, 0, static_cast<int>(choice.items.size()) - 1);
    return choice;
}

void NewProjectBoxDefaults(TBoxData& box, const TDriverObject& driver, bool isobaric) {
    box.d = 1;
    // This is the same fallback as in PrepareWizardDriver, so the box and the driver agree on the
    // coefficient.
    box.alfaVC = driver.Data.alfaVC > 0 ? driver.Data.alfaVC : DefaultCoilCoefficient;
    box.dTVC = 0;
    box.Qlf = 10;
    box.Qaf = 100;
    box.Qpf = 100;
    box.Qlr = 10;
    box.Qar = 100;
    box.Qpr = 100;
    box.Qiclfr = 100;
    box.Angle = 0;
    // The placement is stored in the box as well as in the driver; see FillNewProject.
    box.Isobarik = isobaric;
}

bool ApplyAlignment(int boxType, const std::string& alignment, const TDriverObject& projectDriver,
                    TBoxData& box, std::string& reason) {
    // Types other than 0..2 need no alignment, so they succeed with the box as it stands.
    if (boxType < 0 || boxType > 2)
        return true;
    // Empty text or the placeholder entry means the list offered nothing real. For a closed box,
    // the message blames the driver's total Q.
    if (alignment.empty() || alignment == kNoAlignment) {
        reason = boxType == 0 ? "No closed-box alignment suits this driver: its total Q is too high."
                              : "No alignment suits this driver.";
        return false;
    }
    bool made = false;
    switch (boxType) {
    case 0:
        // The alignment is found again by its text. The Calc function fills the box from the
        // driver and reports whether it could.
        made = ClosedAlignments_Calc(ClosedAlignments_IndexOf(alignment), projectDriver, box);
        break;
    case 1:
        made = VentedAlignments_Calc(VentedAlignments_IndexOf(alignment), projectDriver, box);
        break;
    case 2:
        made = BP4Alignments_Calc(BP4Alignments_IndexOf(alignment), projectDriver, box);
        break;
    }
    if (!made)
        reason = "The alignment \"" + alignment + "\" gives no box for this driver.";
    return made;
}

bool RadiatorAccepted(const TPassiveRadiatorData& radiator, std::string& reason) {
    // The project window's rules for its radiator fields, in their words (limits in SI units).
    const struct {
        double value;
        TProjectField field;
        int kind;
        const char* caption;
    } values[] = {{radiator.Vas, TProjectField::PRVas, qkVolume, "Vas"},
                  {radiator.Fs, TProjectField::PRFs, qkFrequency, "Fs"},
                  {radiator.Qms, TProjectField::PRQms, qkNone, "Qms"},
                  {radiator.Sd, TProjectField::PRSd, qkArea, "Sd"},
                  {radiator.Xmax, TProjectField::PRXmax, qkLength, "Xmax"}};
    // The fields are checked in this order and the first refusal wins. On success, reason is left
    // holding the last refusal text, which is empty.
    for (const auto& item : values) {
        // Unit index 0 is passed here, whereas a field's commit passes that field's current unit
        // index.
        reason = FieldRefusal(item.field, item.value, item.kind, 0, item.caption);
        if (!reason.empty())
            return false;
    }
    return true;
}

bool FillNewProject(const TWizardChoices& choices, const TDriverObject& wizardDriver,
                    TProjectDocument& project, std::string& reason) {
    // The driver goes in first because the box defaults below read its alfaVC.
    project.driver.Assign(wizardDriver);
    project.box.BType = choices.boxType;
    project.signal.P = 1;
    project.signal.Rg = WizardSourceResistance;
    NewProjectBoxDefaults(project.box, project.driver, choices.isobaric);
    // The radiator is copied whole, then its Me and the box's Fsm are set to 0, so the new project
    // starts with both at zero whatever the choices hold.
    project.box.PassiveRadiator = choices.radiator;
    project.box.PassiveRadiator.Me = 0;
    project.box.Fsm = 0;
    // Nd and the driver's NumDrivers get the same clamped count. The model is prepared again after
    // the count and placement change, so the alignment sees them.
    project.box.Nd = std::clamp(choices.driverCount, 1, kWizardMaxDrivers);
    project.driver.NumDrivers = project.box.Nd;
    project.driver.Isobaric = choices.isobaric;
    project.driver.PrepareModel();
    // JudgeAlignment uses this same call for its dry run and FinishNewProject uses it for the real
    // project, so what the alignment page judges is what Finish does.
    return ApplyAlignment(choices.boxType, choices.alignment, project.driver, project.box, reason);
}

// --- the window -------------------------------------------------------------------------------

TfrmNewProject::TfrmNewProject(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowStaysOnTopHint), m_Helper(std::make_unique<TUnitHelper>()) {
    setObjectName("frmNewProject");
    setWindowTitle(tr("New project..."));
    LoadWizardPictures();

    auto* top = new QVBoxLayout(this);
    m_Pages = new QStackedWidget(this);
    m_Pages->setObjectName("PC");
    // Pages are added in page order, so their indices are the wp page numbers that ShowPage,
    // WizardNextPage and ActivePage compare against.
    m_Pages->addWidget(BuildDriverPage());
    m_Pages->addWidget(BuildUsagePage());
    m_Pages->addWidget(BuildBoxTypePage());
    m_Pages->addWidget(BuildRadiatorPage());
    m_Pages->addWidget(BuildAlignmentPage());
    top->addWidget(m_Pages, 1);

    auto* buttonRow = new QWidget(this);
    buttonRow->setObjectName("Panel2");
    auto* buttons = new QHBoxLayout(buttonRow);
    buttons->setContentsMargins(0, 0, 0, 0);
    m_Abort = new QPushButton(tr("Cancel"), buttonRow);
    m_Abort->setObjectName("btnAbort");
    platform::MarkDiscarding(*m_Abort);
    m_Prev = new QPushButton(tr("&Previous"), buttonRow);
    m_Prev->setObjectName("btnPrev");
    m_Prev->setAccessibleName(tr("Previous"));
    m_Next = new QPushButton(tr("Next"), buttonRow);
    m_Next->setObjectName("btnNext");
    // Next is the default button, so Enter in the dialog presses it.
    m_Next->setDefault(true);
    buttons->addWidget(m_Abort);
    buttons->addStretch(1);
    buttons->addWidget(m_Prev);
    buttons->addWidget(m_Next);
    top->addWidget(buttonRow);

    // The driver parameter panel sits under the buttons and stays hidden until "Show driver
    // parameters" is ticked.
    m_Params = new TfrmTinyParams(this);
    m_Params->hide();
    // A value changed in the panel changes the wizard's driver: its model and EBP follow.
    m_Params->OnValueChanged = [this] {
        // Unlike sDriverChange, an edit in the panel does not propose a new box type; the user's
        // box type stays.
        m_Driver.PrepareModel();
        m_EBP = WizardEBP(m_Driver.Data);
        m_Gauge->SetEBP(m_EBP);
        m_EbpText->setText(QString::fromStdString(EbpLabel(m_EBP)));
    };
    top->addWidget(m_Params);

    connect(m_Abort, &QPushButton::clicked, this, &TfrmNewProject::btnAbortClick);
    connect(m_Prev, &QPushButton::clicked, this, &TfrmNewProject::btnPrevClick);
    connect(m_Next, &QPushButton::clicked, this, &TfrmNewProject::btnNextClick);
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [] {
        // F1 opens the new-project topic only when a main window with a help system exists.
        if (IMainWindow* main = MainWindow(); main != nullptr && main->Help() != nullptr)
            main->Help()->HelpContext(HelpContextNewProject);
    });

    // Creation: the radiator binder, the box type and placement, the driver list.
    m_BoxType->setCurrentIndex(0);
    ShowBoxPicture();
    Placement(false);
    // The wizard is not yet visible here, so RefillDriverList's call to sDriverChange reports a
    // failed load to no one.
    RefillDriverList();
    ShowPage(wpDriver);
    m_Helper->WriteValues();
    m_Helper->UpdateUnitLabels();
}

TfrmNewProject::~TfrmNewProject() {
    // The binder's fields go before the edits, so no focus change of a dying edit reaches this
    // half-destroyed window.
    for (TUnitWidgetField* field : m_RadiatorFields)
        delete field;
    m_RadiatorFields.clear();
}

QWidget* TfrmNewProject::BuildDriverPage() {
    auto* page = new QWidget;
    page->setObjectName("tabDriver");
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Heading(tr("Select driver for project:"), page));
    layout->addWidget(
        Text(tr("Here you must select driver, what you are going to use on your new project. You can "
                "pick it from program database or from your own drivers list."),
             page));
    auto* row = new QHBoxLayout;
    auto* caption = new QLabel(tr("&Driver name:"), page);
    auto* drivers = new TFlatComboBox(page);
    drivers->SetStyle(TFlatComboBox::csDropDownList);
    m_DriverList = drivers;
    m_DriverList->setObjectName("sDriver");
    m_DriverList->setMaxVisibleItems(20);
    m_DriverList->setToolTip(tr("What driver to use on new project"));
    m_DriverList->setAccessibleName(tr("Driver name"));
    m_DriverList->setMinimumContentsLength(24);
    caption->setBuddy(m_DriverList);
    auto* newDriver = new QPushButton(tr("&New"), page);
    newDriver->setObjectName("btnNew");
    newDriver->setToolTip(tr("Opens the driver editor to enter a new driver"));
    row->addWidget(caption);
    row->addWidget(m_DriverList, 1);
    row->addWidget(newDriver);
    layout->addLayout(row);
    // Alt+S and Alt+O are the main window's commands in every window: the mnemonics here take
    // other letters, or the first press would only be taken as ambiguous.
    m_ShowParams = new TFlatCheckBox(tr("S&how driver parameters"), page);
    m_ShowParams->setObjectName("cbShowParams");
    m_FilterDB = new TFlatCheckBox(tr("Database filtering"), page);
    m_FilterDB->setObjectName("cbFilterDB");
    // Filtering the list is not offered here.
    m_FilterDB->setEnabled(false);
    layout->addWidget(m_ShowParams);
    layout->addWidget(m_FilterDB);
    layout->addStretch(1);
    // activated fires only on a user's choice, not on setCurrentIndex, which is why
    // RefillDriverList calls sDriverChange itself.
    connect(m_DriverList, &QComboBox::activated, this, [this] { sDriverChange(); });
    // btnNewClick opens the database window and then closes the wizard.
    connect(newDriver, &QPushButton::clicked, this, &TfrmNewProject::btnNewClick);
    connect(m_ShowParams, &QAbstractButton::clicked, this, &TfrmNewProject::cbShowParamsClick);
    return page;
}

QWidget* TfrmNewProject::BuildUsagePage() {
    auto* page = new QWidget;
    page->setObjectName("tabDriverUsage");
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Heading(tr("Driver usage:"), page));
    layout->addWidget(Text(tr("Here you need to enter number of drivers used to your new project and select "
                              "placement type for drivers."),
                           page));
    auto* grid = new QGridLayout;
    auto* countCaption = new QLabel(tr("D&rivers:"), page);
    auto* count = new TFlatComboBox(page);
    count->SetStyle(TFlatComboBox::csDropDownList);
    m_DriverCount = count;
    m_DriverCount->setObjectName("cbDriverNum");
    m_DriverCount->setToolTip(tr("How many drivers to use on project"));
    m_DriverCount->setAccessibleName(tr("Drivers"));
    countCaption->setBuddy(m_DriverCount);
    // The "pair" caption beside the count shows only for iso-barik placement; see Placement.
    m_IsoPairs = new QLabel(tr("pair"), page);
    m_IsoPairs->setObjectName("lblIsoPairs");
    grid->addWidget(countCaption, 0, 0);
    grid->addWidget(m_DriverCount, 0, 1);
    grid->addWidget(m_IsoPairs, 0, 2);
    grid->addWidget(new QLabel(tr("Placement:"), page), 1, 0);
    m_Normal = new TFlatRadioButton(tr("Nor&mal"), page);
    m_Normal->setObjectName("rbNormal");
    m_Normal->setToolTip(tr("Selects normal driver placement (default)"));
    m_Isobaric = new TFlatRadioButton(tr("&Iso-barik (Compound)"), page);
    m_Isobaric->setObjectName("rbIsoBarik");
    m_Isobaric->setToolTip(tr("Selects iso-barik (compound) driver placement"));
    grid->addWidget(m_Normal, 1, 1, 1, 2);
    grid->addWidget(m_Isobaric, 2, 1, 1, 2);
    grid->setColumnStretch(3, 1);
    layout->addLayout(grid);
    m_PlacePic = new QLabel(page);
    m_PlacePic->setObjectName("PlacePic");
    layout->addWidget(m_PlacePic, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    // Each click on a placement also rebuilds the count list and resets it to 1.
    connect(m_Normal, &QAbstractButton::clicked, this, [this] { Placement(false); });
    connect(m_Isobaric, &QAbstractButton::clicked, this, [this] { Placement(true); });
    return page;
}

QWidget* TfrmNewProject::BuildBoxTypePage() {
    auto* page = new QWidget;
    page->setObjectName("tabBoxType");
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Heading(tr("Box type:"), page));
    layout->addWidget(Text(tr("Here you need to confirm box-type for your new project."), page));
    auto* row = new QHBoxLayout;
    auto* types = new TFlatComboBox(page);
    types->SetStyle(TFlatComboBox::csDropDownList);
    m_BoxType = types;
    m_BoxType->setObjectName("sBoxType");
    m_BoxType->setAccessibleName(tr("Box type"));
    // The item order fixes the box type numbers used throughout: 0 Closed, 1 Vented, 2 4th order
    // bandpass, 3 6th order bandpass, 4 Passive Radiator.
    m_BoxType->addItems({tr("Closed"), tr("Vented"), tr("4th order bandpass"), tr("6th order bandpass"),
                         tr("Passive Radiator")});
    auto* left = new QVBoxLayout;
    left->addWidget(m_BoxType);
    m_BoxPic = new QLabel(page);
    m_BoxPic->setObjectName("BoxPic");
    left->addWidget(m_BoxPic);
    left->addStretch(1);
    row->addLayout(left, 1);

    auto* gaugeBox = new QGridLayout;
    gaugeBox->addWidget(new QLabel(tr("Efficiency Bandwidth Product:"), page), 0, 0, 1, 3);
    gaugeBox->addWidget(new QLabel(tr("Vented / BP6th ->"), page), 1, 0, Qt::AlignRight | Qt::AlignTop);
    gaugeBox->addWidget(new QLabel(tr("Closed / BP4th ->"), page), 2, 0, Qt::AlignRight | Qt::AlignBottom);
    m_Gauge = new TEbpGauge(page);
    gaugeBox->addWidget(m_Gauge, 1, 1, 2, 1);
    m_EbpText = new QLabel(page);
    m_EbpText->setObjectName("lblEBP");
    // The label is wide enough for a three-digit value, so the layout does not jump as the EBP
    // changes.
    m_EbpText->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("EBP = 000.0")));
    gaugeBox->addWidget(m_EbpText, 1, 2, 2, 1, Qt::AlignVCenter);
    row->addLayout(gaugeBox);
    layout->addLayout(row);
    // Choosing a type by hand only changes the picture. The next driver choice overwrites the type
    // with the proposed one.
    connect(m_BoxType, &QComboBox::activated, this, [this] { ShowBoxPicture(); });
    return page;
}

QWidget* TfrmNewProject::BuildRadiatorPage() {
    auto* page = new QWidget;
    page->setObjectName("tabPassiveRadiator");
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Heading(tr("Passive radiator:"), page));
    layout->addWidget(Text(tr("Enter parameters of your passive radiator here."), page));
    auto* grid = new QGridLayout;
    // Each row names its edit, its unit label (none for Qms), the caption, the unit kind, the
    // radiator member it edits and the project window rule that member must pass.
    const struct {
        const char* edit;
        const char* label;
        const char* caption;
        int kind;
        double TPassiveRadiatorData::*value;
        TProjectField rule; // the project window's field of the value
    } rows[] = {
        {"edPRVas", "lblPRVas", "Vas", qkVolume, &TPassiveRadiatorData::Vas, TProjectField::PRVas},
        {"edPRQms", nullptr, "Qms", qkNone, &TPassiveRadiatorData::Qms, TProjectField::PRQms},
        {"edPRFs", "lblPRFs", "Fs", qkFrequency, &TPassiveRadiatorData::Fs, TProjectField::PRFs},
        {"edPRSd", "lblPRSd", "Sd", qkArea, &TPassiveRadiatorData::Sd, TProjectField::PRSd},
        {"edPRXmax", "lblPRXmax", "Xmax", qkLength, &TPassiveRadiatorData::Xmax, TProjectField::PRXmax},
    };
    int line = 0;
    for (const auto& item : rows) {
        auto* caption = new QLabel(tr(item.caption), page);
        auto* edit = new TFlatEdit(page);
        edit->setObjectName(item.edit);
        edit->setAccessibleName(tr("Passive radiator %1").arg(item.caption));
        caption->setBuddy(edit);
        grid->addWidget(caption, line, 0);
        grid->addWidget(edit, line, 1);
        // The field wraps the edit. It is owned through m_RadiatorFields, together with any label
        // field, and deleted in the destructor.
        auto* field = new TUnitWidgetField(edit, item.kind);
        m_RadiatorFields.push_back(field);
        TUnitWidgetField* labelField = nullptr;
        if (item.label != nullptr) {
            auto* label = new TUnitLabel(item.kind, page);
            label->setObjectName(item.label);
            label->SetUnitOf(item.caption);
            label->AttachField(edit);
            grid->addWidget(label, line, 2);
            // The label gets a field of no unit kind, which goes with the value into
            // AddFloatNoState below.
            labelField = new TUnitWidgetField(label, qkNone);
            m_RadiatorFields.push_back(labelField);
            // A click on the unit caption steps the field to the helper's next unit and shows that
            // unit's name.
            connect(label, &TUnitLabel::clicked, this, [this, field, label] {
                label->SetUnit(QString::fromStdString(m_Helper->CycleUnit(*field)));
            });
        }
        field->OnCommit = [this, field, value = item.value, rule = item.rule,
                           caption = std::string(item.caption)] {
            // The value from before this entry is kept so it can be put back if the new one is
            // refused.
            const double old = m_Radiator.*value;
            const TUnitHelper::TCommitResult read = m_Helper->Commit(*field);
            // Text that cannot be read is refused with an error message, and the commit reports
            // failure.
            if (read == TUnitHelper::TCommitResult::Rejected) {
                Tell(this, CantConvertMessageFor(caption), platform::MessageKind::Error);
                return false;
            }
            // What the project window's radiator field refuses never reaches a project.
            const std::string refusal =
                read == TUnitHelper::TCommitResult::Accepted
                    ? FieldRefusal(rule, m_Radiator.*value, field->Kind(), GetUnitIndex(*field), caption)
                    : std::string();
            // Any result other than Accepted skips the rule check and ends here as success.
            if (refusal.empty())
                return true;
            // A refused value is undone in m_Radiator, and the edit shows the old value in its
            // current unit before the warning appears.
            m_Radiator.*value = old;
            field->SetText(Val2Str(field->Kind(), GetUnitIndex(*field), old));
            Tell(this, refusal, platform::MessageKind::Warning);
            return false;
        };
        // Binds the field to the radiator member it edits, together with the label's field when
        // there is one.
        m_Helper->AddFloatNoState(*field, &(m_Radiator.*item.value), labelField);
        ++line;
    }
    grid->setColumnStretch(3, 1);
    layout->addLayout(grid);
    layout->addStretch(1);
    return page;
}

QWidget* TfrmNewProject::BuildAlignmentPage() {
    auto* page = new QWidget;
    page->setObjectName("tabAlignment");
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Heading(tr("Choose Alignment:"), page));
    auto* caption = new QLabel(tr("&Available alignments for current driver/box:"), page);
    layout->addWidget(caption);
    auto* alignments = new TFlatComboBox(page);
    alignments->SetStyle(TFlatComboBox::csDropDownList);
    m_Alignments = alignments;
    m_Alignments->setObjectName("sAlignments");
    m_Alignments->setAccessibleName(tr("Available alignments"));
    caption->setBuddy(m_Alignments);
    layout->addWidget(m_Alignments);
    layout->addWidget(Text(tr("If you do not know which alignment to use, leave the proposed one and press "
                              "Finish."),
                           page));
    // The text stays empty while the chosen alignment works. Otherwise it shows, in dark red, why
    // Finish is disabled.
    m_FinishReason = Text(QString(), page);
    m_FinishReason->setObjectName("lblFinishReason");
    QPalette warning = m_FinishReason->palette();
    warning.setColor(QPalette::WindowText, QColor(0xB0, 0, 0));
    m_FinishReason->setPalette(warning);
    layout->addWidget(m_FinishReason);
    layout->addStretch(1);
    // A user's pick among the alignments is judged at once.
    connect(m_Alignments, &QComboBox::activated, this, [this] { JudgeAlignment(); });
    return page;
}

int TfrmNewProject::ActivePage() const {
    return m_Pages->currentIndex();
}

TWizardChoices TfrmNewProject::Choices() const {
    TWizardChoices choices;
    choices.boxType = m_BoxType->currentIndex();
    // The count list holds numbers as text. An empty list gives 0, which the later clamping raises
    // to 1.
    choices.driverCount = m_DriverCount->currentText().toInt();
    choices.isobaric = m_Isobaric->isChecked();
    choices.radiator = m_Radiator;
    // The alignment travels as its text because ApplyAlignment looks it up by name.
    choices.alignment = m_Alignments->currentText().toStdString();
    return choices;
}

void TfrmNewProject::RefillDriverList() {
    // The previous choice is looked up again by its text once the list has been rebuilt.
    const QString chosen = m_DriverList->currentText();
    std::vector<std::string> names;
    DriverDatabase.GetDriverList(names);
    m_DriverList->clear();
    for (const std::string& name : names)
        m_DriverList->addItem(platform::FileNameToText(name)); // a file name: its bytes survive
    if (m_DriverList->count() > 0) {
        const int again = m_DriverList->findText(chosen);
        // A driver that is no longer listed falls back to the first entry.
        m_DriverList->setCurrentIndex(again >= 0 ? again : 0);
        // Called directly because setCurrentIndex does not emit activated.
        sDriverChange();
    } else {
        // With an empty database there is no driver: the EBP display clears and UpdateButtons
        // disables Next.
        m_EBP = 0;
        m_Gauge->SetEBP(0);
        m_EbpText->clear();
    }
    UpdateButtons();
}

void TfrmNewProject::sDriverChange() {
    // With nothing selected, the previous m_Driver is kept and only prepared and shown again.
    if (m_DriverList->currentIndex() >= 0) {
        const std::string name = platform::TextToFileName(m_DriverList->currentText());
        if (const TReadReport report = DriverDatabase.LoadDriver(name, m_Driver); !report) {
            // The entry's own values are unknown: none of the driver chosen before stays under its
            // name. Said while the wizard is shown; the quiet filling at creation says nothing.
            m_Driver.Data = TDriverObject().Data;
            if (isVisible())
                Tell(this, "The driver \"" + platform::DisplayFileName(name) + "\" could not be loaded: " + report.error,
                     platform::MessageKind::Error);
        }
    }
    PrepareWizardDriver(m_Driver);
    m_Params->ShowDriver(&m_Driver);
    m_EBP = WizardEBP(m_Driver.Data);
    m_Gauge->SetEBP(m_EBP);
    m_EbpText->setText(QString::fromStdString(EbpLabel(m_EBP)));
    // The proposal overwrites any box type chosen before, each time a driver is picked.
    m_BoxType->setCurrentIndex(ProposedBoxType(m_EBP));
    ShowBoxPicture();
    UpdateButtons();
}

void TfrmNewProject::Placement(bool isobaric) {
    // Both buttons are set, so a call from code keeps them exclusive.
    m_Normal->setChecked(!isobaric);
    m_Isobaric->setChecked(isobaric);
    m_IsoPairs->setVisible(isobaric);
    m_PlacePic->setPixmap(Picture(isobaric ? "PLACEISO" : "PLACENOR"));
    // The count list is rebuilt and reset to one driver on every call.
    m_DriverCount->clear();
    for (int n = 1; n <= kWizardMaxDrivers; ++n)
        m_DriverCount->addItem(QString::number(n));
    m_DriverCount->setCurrentIndex(0);
}

void TfrmNewProject::ShowBoxPicture() {
    static const char* const pictures[] = {"BMP1", "BMP2", "BMP3", "BMP4", "BMP5"};
    const int type = m_BoxType->currentIndex();
    // Index -1, when no item is current, leaves the picture as it was.
    if (type >= 0 && type < 5)
        m_BoxPic->setPixmap(Picture(pictures[type]));
}

void TfrmNewProject::ShowPage(int page) {
    m_Pages->setCurrentIndex(page);
    // The picture is refreshed whenever its page is shown.
    if (page == wpBoxType)
        ShowBoxPicture();
    UpdateButtons();
}

void TfrmNewProject::UpdateButtons() {
    const bool last = ActivePage() == wpAlignment;
    m_Next->setText(last ? tr("Finish") : tr("Next"));
    m_Next->setAccessibleName(last ? tr("Finish") : tr("Next"));
    m_Prev->setEnabled(ActivePage() != wpDriver);
    const bool driverChosen = m_DriverList->currentIndex() >= 0;
    // Next needs a chosen driver. On the last page it also needs an alignment that JudgeAlignment
    // found workable.
    m_Next->setEnabled(driverChosen && (!last || m_FinishAllowed));
}

void TfrmNewProject::FillAlignments() {
    // The offer depends on the count and the placement, so the list is rebuilt each time the
    // alignment page is entered.
    const TWizardChoices choices = Choices();
    const TDriverObject driver = ProjectDriver(m_Driver, choices.driverCount, choices.isobaric);
    const TAlignmentChoice offer = AlignmentChoices(choices.boxType, driver);
    m_Alignments->clear();
    for (const std::string& item : offer.items)
        m_Alignments->addItem(QString::fromStdString(item));
    // The index is -1 when the list is empty, which leaves nothing selected.
    m_Alignments->setCurrentIndex(offer.selected);
    // The new selection is judged at once, so Finish follows the rebuilt list.
    JudgeAlignment();
}

void TfrmNewProject::JudgeAlignment() {
    const TWizardChoices choices = Choices();
    // A throwaway project: the dry run fills it as Finish would fill the real one, and nothing of
    // it is kept.
    TProjectDocument trial;
    std::string reason;
    m_FinishAllowed = FillNewProject(choices, m_Driver, trial, reason);
    m_FinishReason->setText(m_FinishAllowed ? QString() : QString::fromStdString(reason));
    UpdateButtons();
}

void TfrmNewProject::btnNextClick() {
    // Nothing happens while Next is disabled, even when this is called directly.
    if (!m_Next->isEnabled())
        return;
    if (ActivePage() == wpAlignment) {
        // The wizard closes only when the project was created. Otherwise it stays on the alignment
        // page with the message shown.
        if (FinishNewProject())
            close();
        return;
    }
    if (ActivePage() == wpPassiveRadiator) {
        // Typed text counts as entered when Next is pressed from inside a field.
        if (!TakeRadiatorEntries())
            return;
        std::string reason;
        if (!RadiatorAccepted(m_Radiator, reason)) {
            Tell(this, reason, platform::MessageKind::Warning);
            return;
        }
    }
    // The target page depends on the box type, so leaving the box type page skips the radiator
    // page unless the type is 4.
    const int next = WizardNextPage(ActivePage(), m_BoxType->currentIndex());
    // The alignment list is built from the earlier pages' current choices just before the page is
    // shown.
    if (next == wpAlignment)
        FillAlignments();
    ShowPage(next);
}

void TfrmNewProject::btnPrevClick() {
    // Going back checks nothing; radiator entries are judged only on the way forward.
    ShowPage(WizardPreviousPage(ActivePage(), m_BoxType->currentIndex()));
}

void TfrmNewProject::btnAbortClick() {
    close();
}

void TfrmNewProject::btnNewClick() {
    // The database maintenance window opens and the wizard closes. Showing the wizard again
    // rebuilds the driver list.
    if (IMainWindow* main = MainWindow())
        main->RunDatabaseMaintenance();
    close();
}

void TfrmNewProject::cbShowParamsClick() {
    // adjustSize grows or shrinks the dialog to match the panel's visibility.
    m_Params->setVisible(m_ShowParams->isChecked());
    adjustSize();
}

bool TfrmNewProject::TakeRadiatorEntries() {
    // Each typed field is judged as leaving it judges it, so a refused text is said once, by
    // its field's own rule, and the field shows its last valid value again (unit labels are
    // never typed into).
    for (TUnitWidgetField* field : m_RadiatorFields) {
        // Untouched fields are skipped, and the first field whose commit fails stops the loop.
        if (!field->Modified() || field->Commit())
            continue;
        // The focus goes back to the refused field when that field can be seen.
        if (QWidget* edit = field->Widget(); edit != nullptr && edit->isVisible())
            edit->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

bool TfrmNewProject::FinishNewProject() {
    // Pending typed radiator values are committed first, as on Next from the radiator page.
    if (!TakeRadiatorEntries())
        return false;
    const TWizardChoices choices = Choices();
    std::string reason;
    // The radiator is checked again only for box type 4, the one type whose project uses it.
    if (choices.boxType == 4 && !RadiatorAccepted(choices.radiator, reason)) {
        Tell(this, reason, platform::MessageKind::Warning);
        return false;
    }
    IMainWindow* main = MainWindow();
    // Without a main window the slot is 0, which means none, so main is used below only when it
    // exists.
    const int slot = main != nullptr ? main->AllocateProjectSlot() : 0;
    if (slot == 0) {
        Tell(this, kSlotLimitMessage, platform::MessageKind::Warning);
        return false;
    }
    auto* project = dynamic_cast<TfrmProject*>(main->Proj(slot).window);
    if (project == nullptr) {
        // The slot is given back when its window is not a project window.
        main->FreeSlot(slot);
        Tell(this, "Something went wrong when trying to start new design!", platform::MessageKind::Error);
        return false;
    }
    project->loading = true;
    if (!FillNewProject(choices, m_Driver, *project, reason)) {
        // Judged before the slot was taken; a driver changed meanwhile ends here.
        project->loading = false;
        // On failure the freshly made project window is closed again.
        project->Widget()->close();
        Tell(this, reason, platform::MessageKind::Warning);
        return false;
    }
    // The window's own caption is the wizard's; the slot's caption is the project window's.
    project->setWindowTitle("[" + QString::number(slot) + "]" + m_BoxType->currentText() + " : " +
                            m_DriverList->currentText());
    project->ShowBoxTypeText(m_BoxType->currentText());
    // StartNow runs only after the driver, the box and the captions are in place.
    project->StartNow(1);
    // For the 6th order bandpass and the passive radiator no alignment was applied (ApplyAlignment
    // passes them), so the user is warned.
    if (choices.boxType == 3 || choices.boxType == 4)
        Tell(this, kNoOptimumWarning, platform::MessageKind::Warning);
    return true;
}

void TfrmNewProject::showEvent(QShowEvent* event) {
    // Past the dialog's own placement beside its owner: the wizard centres itself on the screen.
    QWidget::showEvent(event);
    // A window the user restores keeps its page; each showing by the program starts again.
    if (event->spontaneous())
        return;
    // On every showing by the program, the driver list is rebuilt, the first page shown and the
    // radiator fields rewritten, so a driver just added to the database appears.
    RefillDriverList();
    ShowPage(wpDriver);
    m_Helper->WriteValues();
    m_Helper->UpdateUnitLabels();
    m_DriverList->setFocus();
    // The window is centred only once; later showings keep it wherever the user moved it.
    if (!m_Positioned) {
        m_Positioned = true;
        adjustSize();
        if (const QScreen* screen = this->screen()) {
            const QRect area = screen->availableGeometry();
            // rect() is in local coordinates, so this move puts the window's centre on the centre
            // of the screen's available area.
            move(area.center() - rect().center());
        }
    }
}

void TfrmNewProject::closeEvent(QCloseEvent* event) {
    // The parameter panel is hidden and its box unticked on closing, so the next showing starts
    // with the small window.
    if (m_ShowParams->isChecked()) {
        static_cast<TFlatCheckBox*>(m_ShowParams)->SetChecked(false);
        m_Params->hide();
    }
    QDialog::closeEvent(event);
}

void TfrmNewProject::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    // Nothing snaps when the grid is off, the window is maximized, a grid size is not positive, or
    // this move is the snap itself.
    if (!TC.GridON || m_Snapping || isMaximized() || TC.GridX <= 0 || TC.GridY <= 0)
        return;
    const QPoint at = pos();
    const QPoint snapped(SnapToGrid(at.x(), TC.GridX), SnapToGrid(at.y(), TC.GridY));
    if (snapped != at) {
        // move() raises moveEvent again, and m_Snapping stops that nested call from snapping a
        // second time.
        m_Snapping = true;
        move(snapped);
        m_Snapping = false;
    }
}

void TfrmNewProject::keyPressEvent(QKeyEvent* event) {
    // Escape closes the wizard, as Cancel does.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // Enter anywhere the field itself does not take it goes on, as in a dialog.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_Next->isEnabled()) {
        // click() runs btnNextClick through the button's signal, so Enter and the button behave
        // alike.
        m_Next->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
