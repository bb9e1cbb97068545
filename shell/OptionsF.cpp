/*
 * A tabbed options dialog that edits a working copy, m_Edit, of the global configuration TC. The
 * pages hold the plot colours and limits, the user name and grid, the environment readings with a
 * live sound velocity, and a joystick test. Each time the dialog is shown, every field is refilled
 * from TC. Unit and scale buttons change how fields are shown. OK reads every field into a copy,
 * checks it, commits it to TC, writes the settings and tells the plot window to re-apply them.
 * Cancel only closes, so uncommitted colour and scale choices are dropped at the next fill.
 */
#include "shell/OptionsF.h"

#include "shell/AppLinks.h"
#include "shell/OptionsRules.h"
#include "shell/ShownValue.h"

#include "help/HelpContexts.h"
#include "model/UnitHelper.h"
#include "model/Units.h"
#include "platform/Dialogs.h"
#include "platform/FocusExit.h"
#include "platform/TabPages.h"
#include "workspace/UnitWidgets.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Uses the explicit size, so the view need not end in a null character.
QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A 0x00BBGGRR colour at the Qt boundary.
QColor ToQColor(std::int32_t colour) {
    // For example, 0x00336699 gives red 0x99, green 0x66 and blue 0x33; the top byte is ignored.
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// Used for limit fields that have no unit field, written with the program's decimal separator.
QString PlainNumber(double value) {
    return Text(Float2Str(value, DecimalSeparator()));
}

// The member pointer lets one table drive building the buttons, filling them, and choosing a
// colour into the right config field.
struct ColourPanel {
    const char* name;
    const char* caption;
    std::int32_t TConfig::*field;
};

// Laid out three rows deep, so entries 0..2 fill columns 0-1 and entries 3..5 fill columns 2-3.
constexpr ColourPanel kColourPanels[] = {
    {"color0dB", "0 dB line:", &TConfig::Line0dB},       {"color3dB", "-3dB line:", &TConfig::Line3dB},
    {"colorOther", "Other lines:", &TConfig::LineOther}, {"colorBack", "Background:", &TConfig::Back},
    {"colorLabel", "Labels:", &TConfig::Label},          {"colorXmaxLine", "Xmax limit:", &TConfig::LineXmax},
};

// A unit or scale label the user clicks to change it; a flat button, so the keyboard reaches it.
// A screen reader names it for what it is the unit or scale of and hears the unit it shows.
QPushButton* LabelButton(const char* name, QWidget* parent, const QString& spoken) {
    // Created without text; DrawUnitLabels fills it in. Scale buttons replace the tooltip after
    // creation.
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAccessibleName(spoken);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(QStringLiteral("Click to change the unit"));
    return button;
}

} // namespace

// m_Edit starts as a copy of TC and stays the dialog's only working state until OK commits it.
TfrmOptions::TfrmOptions(platform::SettingsStore& store, QWidget* parent)
    : QDialog(parent), m_Store(store), m_Edit(TC) {
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Options"));
    setProperty("helpContext", HelpContext::Options);

    pcConfig = new QTabWidget(this);
    pcConfig->setObjectName(QStringLiteral("pcConfig"));
    tabGraph = new QWidget;
    tabGraph->setObjectName(QStringLiteral("tabGraph"));
    tabGeneral = new QWidget;
    tabGeneral->setObjectName(QStringLiteral("tabGeneral"));
    tabJoystick = new QWidget;
    tabJoystick->setObjectName(QStringLiteral("tabJoystick"));
    // Every page must be built before DrawUnitLabels at the end, which dereferences the unit
    // fields and label buttons these pages create.
    BuildGraphPage(tabGraph);
    BuildGeneralPage(tabGeneral);
    BuildJoystickPage(tabJoystick);
    pcConfig->addTab(tabGraph, QStringLiteral("Graph"));
    pcConfig->addTab(tabGeneral, QStringLiteral("General"));
    pcConfig->addTab(tabJoystick, QStringLiteral("Joystick"));

    auto* button2 = new QPushButton(QStringLiteral("OK"), this);
    button2->setObjectName(QStringLiteral("Button2"));
    // As the default button, OK takes Enter from any field.
    button2->setDefault(true);
    auto* button1 = new QPushButton(QStringLiteral("Cancel"), this);
    button1->setObjectName(QStringLiteral("Button1"));
    // This matches eventFilter's rule that moving focus to Cancel leaves the entry as typed.
    platform::MarkDiscarding(*button1);
    connect(button2, &QPushButton::clicked, this, &TfrmOptions::Button2Click);
    connect(button1, &QPushButton::clicked, this, &TfrmOptions::Button1Click);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(button2);
    buttons->addWidget(button1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pcConfig);
    layout->addLayout(buttons);
    // The dialog takes its layout's size, so it follows the pages' contents, including whether the
    // joystick tab is shown.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    JoyTimer = new QTimer(this);
    JoyTimer->setObjectName(QStringLiteral("JoyTimer"));
    // Polls ten times a second, but only while SetTesting has started it.
    JoyTimer->setInterval(100);
    connect(JoyTimer, &QTimer::timeout, this, &TfrmOptions::JoyTimerTimer);

    pcConfig->setCurrentWidget(tabGraph);
    DrawUnitLabels();
}

TfrmOptions::~TfrmOptions() = default;

void TfrmOptions::BuildGraphPage(QWidget* page) {
    auto* colours = new QGridLayout;
    int index = 0;
    for (const ColourPanel& panel : kColourPanels) {
        auto* caption = new QLabel(QString::fromLatin1(panel.caption), page);
        auto* button = new QPushButton(QStringLiteral("Change"), page);
        button->setObjectName(QString::fromLatin1(panel.name));
        button->setToolTip(QStringLiteral("Click to change color"));
        button->setAccessibleName(caption->text());
        button->setAutoFillBackground(true);
        caption->setBuddy(button);
        m_Colours[panel.name] = button;
        const auto field = panel.field;
        connect(button, &QPushButton::clicked, this, [this, button, field] { ChooseColour(button, field); });
        // For example, index 4 gives row 1 and column 2, with its button in column 3.
        const int row = index % 3;
        const int column = (index / 3) * 2;
        colours->addWidget(caption, row, column);
        colours->addWidget(button, row, column + 1);
        ++index;
    }

    auto* limits = new QGroupBox(QStringLiteral("Upper and lower limits for different plots:"), page);
    auto* grid = new QGridLayout(limits);
    grid->addWidget(new QLabel(QStringLiteral("Start"), limits), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("End"), limits), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Unit"), limits), 0, 3);
    int row = 1;
    for (const TLimitRow& limit : LimitRows()) {
        auto* caption = new QLabel(QString::fromLatin1(limit.caption), limits);
        grid->addWidget(caption, row, 0);
        // Start and end are told apart by pointer identity with the row's own name pointers, which
        // the loop variable keeps.
        for (const char* name : {limit.startName, limit.endName}) {
            auto* edit = new QLineEdit(limits);
            edit->setObjectName(QString::fromLatin1(name));
            edit->setAccessibleName(caption->text() + (name == limit.startName ? QStringLiteral(" start")
                                                                               : QStringLiteral(" end")));
            // Wide enough for about ten digits plus 12 pixels of frame.
            edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 12);
            m_Edits[name] = edit;
            // A kind of 0 means a plain number: no unit field is made, and FillFields writes it
            // with PlainNumber.
            if (limit.kind != 0) {
                m_UnitFields[name] = new TUnitWidgetField(edit, limit.kind, this);
            }
            grid->addWidget(edit, row, name == limit.startName ? 1 : 2);
        }
        // The caption's mnemonic focuses the start field.
        caption->setBuddy(m_Edits[limit.startName]);
        // The length and velocity rows get a clickable unit button and an amplitude-scale button.
        // A unit click changes the unit of both the end and start fields.
        if (limit.kind == qkLength) {
            lblConeExcursion =
                LabelButton("lblConeExcursion", limits, QStringLiteral("Unit of ") + caption->text());
            lblExcursionScale =
                LabelButton("lblExcursionScale", limits, QStringLiteral("Scale of ") + caption->text());
            lblExcursionScale->setToolTip(QStringLiteral("Click to change the amplitude scale"));
            connect(lblConeExcursion, &QPushButton::clicked, this, [this] {
                CycleUnits(lblConeExcursion, {"edExcursionEnd", "edExcursionStart"});
            });
            connect(lblExcursionScale, &QPushButton::clicked, this,
                    [this] { CycleScale(lblExcursionScale, &TConfig::ExcursionScale); });
            grid->addWidget(lblConeExcursion, row, 3);
            grid->addWidget(lblExcursionScale, row, 4);
        } else if (limit.kind == qkVelocity) {
            lblVelocity = LabelButton("lblVelocity", limits, QStringLiteral("Unit of ") + caption->text());
            lblVelocityScale =
                LabelButton("lblVelocityScale", limits, QStringLiteral("Scale of ") + caption->text());
            lblVelocityScale->setToolTip(QStringLiteral("Click to change the amplitude scale"));
            connect(lblVelocity, &QPushButton::clicked, this, [this] {
                CycleUnits(lblVelocity, {"edVelocityEnd", "edVelocityStart"});
            });
            connect(lblVelocityScale, &QPushButton::clicked, this,
                    [this] { CycleScale(lblVelocityScale, &TConfig::VelocityScale); });
            grid->addWidget(lblVelocity, row, 3);
            grid->addWidget(lblVelocityScale, row, 4);
        } else {
            // Any other row shows its fixed unit as plain text.
            grid->addWidget(new QLabel(QString::fromLatin1(limit.unit), limits), row, 3);
        }
        ++row;
    }

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(colours);
    layout->addWidget(limits);
    layout->addStretch(1);
}

void TfrmOptions::BuildGeneralPage(QWidget* page) {
    edUserName = new QLineEdit(page);
    edUserName->setObjectName(QStringLiteral("edUserName"));
    auto* user = new QFormLayout;
    user->addRow(QStringLiteral("Username:"), edUserName);

    auto* gridBox = new QGroupBox(QStringLiteral("Desktop Grid:"), page);
    cbSnap = new QCheckBox(QStringLiteral("Snap to grid"), gridBox);
    cbSnap->setObjectName(QStringLiteral("cbSnap"));
    auto* gridForm = new QFormLayout(gridBox);
    gridForm->addRow(cbSnap);
    for (const char* name : {"edGridX", "edGridY"}) {
        auto* edit = new QLineEdit(gridBox);
        edit->setObjectName(QString::fromLatin1(name));
        m_Edits[name] = edit;
        // Compares as strings, since the literal and the loop's pointer need not be the same
        // address.
        gridForm->addRow(QString::fromLatin1(name == std::string("edGridX") ? "X-Grid:" : "Y-Grid:"), edit);
    }

    auto* environment = new QGroupBox(QStringLiteral("Environment:"), page);
    auto* envGrid = new QGridLayout(environment);
    struct EnvironmentRow {
        const char* caption;
        const char* edit;
        const char* label;
        int kind;
        QPushButton** unitLabel;
    };
    // Each row holds the address of its member, so the loop can store the button it creates into
    // lblTemp, lblHumidy or lblAirPressure.
    const EnvironmentRow rows[] = {
        {"Temperature", "edTemperature", "lblTemp", qkTemperature, &lblTemp},
        {"Relative humidity:", "edHumidy", "lblHumidy", qkRatio, &lblHumidy},
        {"Air pressure:", "edAirPressure", "lblAirPressure", qkPressure, &lblAirPressure},
    };
    int row = 0;
    for (const EnvironmentRow& entry : rows) {
        auto* caption = new QLabel(QString::fromLatin1(entry.caption), environment);
        auto* edit = new QLineEdit(environment);
        edit->setObjectName(QString::fromLatin1(entry.edit));
        caption->setBuddy(edit);
        m_Edits[entry.edit] = edit;
        m_UnitFields[entry.edit] = new TUnitWidgetField(edit, entry.kind, this);
        *entry.unitLabel =
            LabelButton(entry.label, environment, QStringLiteral("Unit of ") + caption->text().remove(':'));
        // A copy of the name, owned by the lambdas below.
        const std::string name = entry.edit;
        QPushButton* label = *entry.unitLabel;
        connect(label, &QPushButton::clicked, this,
                [this, label, name] { CycleUnits(label, {name.c_str()}); });
        // textEdited fires only for user typing, not for setText. Humidity must parse and be
        // acceptable before the velocity is redrawn; otherwise the panel keeps its last value.
        connect(edit, &QLineEdit::textEdited, this, [this, name] {
            if (m_Loading) {
                return;
            }
            if (name == "edHumidy") {
                const TStr2ValResult humidity =
                    Str2Val(Edit(name)->text().toStdString(), qkRatio, GetUnitIndex(*UnitField(name)));
                if (!humidity || !HumidityAcceptable(humidity.Value)) {
                    return;
                }
            }
            UpdateSoundVelocity();
        });
        // Only these two fields are judged on leaving; see eventFilter.
        if (name == "edTemperature" || name == "edHumidy") {
            edit->installEventFilter(this);
        }
        envGrid->addWidget(caption, row, 0);
        envGrid->addWidget(edit, row, 1);
        envGrid->addWidget(label, row, 2);
        ++row;
    }
    auto* speedCaption = new QLabel(QStringLiteral("Sound velocity"), environment);
    pnlAirspeed = new QLabel(environment);
    pnlAirspeed->setObjectName(QStringLiteral("pnlAirspeed"));
    pnlAirspeed->setFrameShape(QFrame::Panel);
    pnlAirspeed->setFrameShadow(QFrame::Sunken);
    pnlAirspeed->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pnlAirspeed->setAccessibleName(speedCaption->text());
    // A unit field on a label rather than an edit, so the computed velocity can be shown in any
    // velocity unit.
    m_UnitFields["pnlAirspeed"] = new TUnitWidgetField(pnlAirspeed, qkVelocity, this);
    lblAirSpeed = LabelButton("lblAirSpeed", environment, QStringLiteral("Unit of ") + speedCaption->text());
    connect(lblAirSpeed, &QPushButton::clicked, this, [this] {
        CycleUnits(lblAirSpeed, {"pnlAirspeed"});
        // Recomputed so the panel shows the velocity in the newly chosen unit.
        UpdateSoundVelocity();
    });
    envGrid->addWidget(speedCaption, row, 0);
    envGrid->addWidget(pnlAirspeed, row, 1);
    envGrid->addWidget(lblAirSpeed, row, 2);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(user);
    layout->addWidget(gridBox);
    layout->addWidget(environment);
    layout->addStretch(1);
}

void TfrmOptions::BuildJoystickPage(QWidget* page) {
    chkTest = new QCheckBox(QStringLiteral("Test joystick"), page);
    chkTest->setObjectName(QStringLiteral("chkTest"));
    connect(chkTest, &QCheckBox::toggled, this, &TfrmOptions::SetTesting);

    const auto panel = [page](const char* name) {
        auto* label = new QLabel(page);
        label->setObjectName(QString::fromLatin1(name));
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Raised);
        label->setFixedSize(60, 24);
        label->setAutoFillBackground(true);
        return label;
    };
    pnlJoy1 = panel("pnlJoy1");
    pnlJoy2 = panel("pnlJoy2");
    pnlJoy1->setAccessibleName(QStringLiteral("Button 1:"));
    pnlJoy2->setAccessibleName(QStringLiteral("Button 2:"));

    tbXPos = new QSlider(Qt::Horizontal, page);
    tbXPos->setObjectName(QStringLiteral("tbXPos"));
    tbYPos = new QSlider(Qt::Vertical, page);
    tbYPos->setObjectName(QStringLiteral("tbYPos"));
    for (QSlider* bar : {tbXPos, tbYPos}) {
        // The bars are disabled, so only JoyTimerTimer moves them, across the range
        // 0..kJoystickTrackMax.
        bar->setRange(0, kJoystickTrackMax);
        bar->setEnabled(false);
        bar->setTickPosition(QSlider::TicksBelow);
    }
    tbXPos->setAccessibleName(QStringLiteral("X position"));
    tbYPos->setAccessibleName(QStringLiteral("Y position"));

    auto* buttons = new QFormLayout;
    buttons->addRow(QStringLiteral("Button 1:"), pnlJoy1);
    buttons->addRow(QStringLiteral("Button 2:"), pnlJoy2);
    // The two track bars stand like the stick's axes: Y upright beside the X bar's left end.
    tbXPos->setMinimumWidth(200);
    tbYPos->setMinimumHeight(200);
    tbYPos->setInvertedAppearance(true); // stick pushed up reads 0, shown at the top
    auto* positions = new QGridLayout;
    positions->addWidget(tbYPos, 0, 0);
    positions->addWidget(tbXPos, 1, 1);
    positions->setColumnStretch(2, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(chkTest);
    layout->addLayout(buttons);
    layout->addLayout(positions);
    layout->addStretch(1);
}

// Returns nullptr for a name that was never registered. Many callers dereference the result
// directly, so they must pass registered names.
QLineEdit* TfrmOptions::Edit(const std::string& name) const {
    const auto found = m_Edits.find(name);
    return found != m_Edits.end() ? found->second : nullptr;
}

TUnitWidgetField* TfrmOptions::UnitField(const std::string& name) const {
    const auto found = m_UnitFields.find(name);
    return found != m_UnitFields.end() ? found->second : nullptr;
}

// Fields are reloaded only on the change from hidden to shown, so a repeated show does not wipe
// typed text. Hiding unticks the test box, whose toggled signal stops the joystick timer.
void TfrmOptions::setVisible(bool visible) {
    if (visible && !isVisible()) {
        FillFields();
    }
    if (!visible) {
        chkTest->setChecked(false);
    }
    QDialog::setVisible(visible);
}

// m_Loading keeps the textEdited handlers and the focus-out check quiet while fields are set.
// setText also clears each edit's modified flag, which marks it as untouched for
// OptionsFieldValue.
void TfrmOptions::FillFields() {
    m_Loading = true;
    // Drops colour and scale choices left from a session that was cancelled.
    m_Edit = TC;
    const auto show = [this](const char* name, double value) {
        TUnitWidgetField* field = UnitField(name);
        Edit(name)->setText(field != nullptr ? Text(Val2Str(field->Kind(), GetUnitIndex(*field), value))
                                             : PlainNumber(value));
    };
    show("edTemperature", m_Edit.Environment_Temperature);
    show("edAirPressure", m_Edit.Environment_AirPressure);
    show("edHumidy", m_Edit.Environment_Humidy);
    UpdateSoundVelocity();
    for (const TLimitRow& row : LimitRows()) {
        show(row.startName, m_Edit.*row.start);
        show(row.endName, m_Edit.*row.end);
    }
    edUserName->setText(Text(m_Edit.UserName));
    cbSnap->setChecked(m_Edit.GridON);
    Edit("edGridX")->setText(QString::number(m_Edit.GridX));
    Edit("edGridY")->setText(QString::number(m_Edit.GridY));
    for (const ColourPanel& panel : kColourPanels) {
        ShowColour(m_Colours[panel.name], m_Edit.*panel.field);
    }
    // The joystick tab is shown only when JoystickPresent is set.
    ShowTabPage(*pcConfig, pcConfig->indexOf(tabJoystick), JoystickPresent);
    DrawUnitLabels();
    m_Loading = false;
}

// The excursion and velocity unit buttons show the end field's unit, since CycleUnits changes the
// end and start fields together.
void TfrmOptions::DrawUnitLabels() {
    const auto unitName = [this](const char* field) { return Text(GetUnitName(*UnitField(field))); };
    ShowValue(lblConeExcursion, unitName("edExcursionEnd"));
    ShowValue(lblVelocity, unitName("edVelocityEnd"));
    ShowValue(lblTemp, unitName("edTemperature"));
    ShowValue(lblHumidy, unitName("edHumidy"));
    ShowValue(lblAirPressure, unitName("edAirPressure"));
    ShowValue(lblAirSpeed, unitName("pnlAirspeed"));
    // The clamp keeps a stored scale outside 0..2 from indexing past the first three
    // AmplitudeKinds.
    ShowValue(lblExcursionScale, Text(AmplitudeKinds[std::clamp(m_Edit.ExcursionScale, 0, 2)].Name));
    ShowValue(lblVelocityScale, Text(AmplitudeKinds[std::clamp(m_Edit.VelocityScale, 0, 2)].Name));
}

// Reads each environment field in the unit it currently shows. If any one of them fails to parse,
// the panel shows "N/A".
void TfrmOptions::UpdateSoundVelocity() {
    const auto read = [this](const char* name) {
        TUnitWidgetField* field = UnitField(name);
        return Str2Val(Edit(name)->text().toStdString(), field->Kind(), GetUnitIndex(*field));
    };
    const TStr2ValResult humidity = read("edHumidy");
    const TStr2ValResult pressure = read("edAirPressure");
    const TStr2ValResult temperature = read("edTemperature");
    std::optional<double> velocity;
    if (humidity && pressure && temperature) {
        velocity = SoundVelocity(temperature.Value, pressure.Value, humidity.Value);
    }
    TUnitWidgetField* panel = UnitField("pnlAirspeed");
    ShowValue(pnlAirspeed,
              velocity ? Text(Val2Str(qkVelocity, GetUnitIndex(*panel), *velocity)) : QStringLiteral("N/A"));
}

void TfrmOptions::ShowColour(QPushButton* panel, std::int32_t colour) {
    const QColor background = ToQColor(colour);
    // QColor lightness runs from 0 to 255. For example, white (255) gets black text and navy,
    // 0,0,128 (lightness 64), gets white text.
    const QColor text = background.lightness() > 128 ? Qt::black : Qt::white;
    // A plain fill shows the colour as the plot draws it; the focus frame keeps the keyboard visible.
    panel->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; color: %2; border: 1px solid gray;"
                       " padding: 3px 12px; }"
                       "QPushButton:focus { border: 2px solid palette(highlight); }")
            .arg(background.name(), text.name()));
    // Keeps the raw config value on the button beside its drawn colour.
    panel->setProperty("colour", colour);
    // The button is named for the line it colours; the colour it shows is heard as its description.
    panel->setAccessibleDescription(background.name());
}

// The chooser starts at the current colour. If it returns nothing, nothing changes. A choice goes
// only into m_Edit until OK commits it.
void TfrmOptions::ChooseColour(QPushButton* panel, std::int32_t TConfig::*field) {
    platform::ColourRequest request;
    request.colour = m_Edit.*field;
    request.parent = this;
    if (const std::optional<std::int32_t> chosen = platform::AppDialogs().ChooseColour(request)) {
        m_Edit.*field = *chosen;
        ShowColour(panel, *chosen);
    }
}

// Each named field's unit is advanced on its own, and the label shows the unit of the last field
// cycled. Names without a unit field are skipped.
void TfrmOptions::CycleUnits(QPushButton* label, std::initializer_list<const char*> fields) {
    for (const char* name : fields) {
        if (TUnitWidgetField* field = UnitField(name)) {
            QLineEdit* edit = Edit(name);
            const bool typed = edit != nullptr && edit->isModified();
            ShowValue(label, Text(CycleUnit(*field)));
            // What was typed stays the user's entry in the new unit; an untouched field shows its
            // own value there, not its rounded text converted.
            if (typed) {
                // The modified flag is set again, so OK and the focus check still read the typed
                // text rather than the stored value.
                edit->setModified(true);
            } else if (double TConfig::*member = OptionsFieldMember(name);
                       edit != nullptr && member != nullptr) {
                edit->setText(Text(Val2Str(field->Kind(), GetUnitIndex(*field), m_Edit.*member)));
            }
        }
    }
}

// Plain fields report kind 0 and unit index 0. The edit is dereferenced, so the name must be
// registered.
TOptionsNumber TfrmOptions::NumberField(const std::string& name) const {
    QLineEdit* edit = Edit(name);
    TUnitWidgetField* field = UnitField(name);
    return {edit->text().trimmed().toStdString(), edit->isModified(), field != nullptr ? field->Kind() : 0,
            field != nullptr ? GetUnitIndex(*field) : 0};
}

void TfrmOptions::CycleScale(QPushButton* label, std::int32_t TConfig::*scale) {
    // Only m_Edit changes here; TC changes when OK commits it.
    m_Edit.*scale = NextAmplitudeScale(m_Edit.*scale);
    ShowValue(label, Text(AmplitudeKinds[m_Edit.*scale].Name));
}

// Fields are read in a fixed order: humidity, pressure, temperature, the limit rows, then the
// grid. The first failure names its field and stops, which may leave `into` partly written. The
// caller therefore passes a copy, not TC.
bool TfrmOptions::ReadFields(TConfig& into, std::string& badField) {
    // `value` holds what the field was filled with; a field nobody typed into keeps it.
    const auto readValue = [this, &badField](const char* name, double& value) {
        const std::optional<double> taken = OptionsFieldValue(name, NumberField(name), value);
        if (!taken) {
            badField = name;
            return false;
        }
        value = *taken;
        return true;
    };
    if (!readValue("edHumidy", into.Environment_Humidy) ||
        !readValue("edAirPressure", into.Environment_AirPressure) ||
        !readValue("edTemperature", into.Environment_Temperature)) {
        return false;
    }
    for (const TLimitRow& row : LimitRows()) {
        if (!readValue(row.startName, into.*row.start) || !readValue(row.endName, into.*row.end)) {
            return false;
        }
    }
    into.UserName = edUserName->text().toStdString();
    into.GridON = cbSnap->isChecked();
    for (const char* name : {"edGridX", "edGridY"}) {
        std::int32_t value = 0;
        // The grid steps must be whole numbers; surrounding spaces are ignored.
        if (!TryParseInteger(Edit(name)->text().trimmed().toStdString(), value)) {
            badField = name;
            return false;
        }
        (name == std::string("edGridX") ? into.GridX : into.GridY) = value;
    }
    return true;
}

// First switches to the tab holding the field: General if the field is inside it, otherwise Graph.
// An empty or unknown field name only shows the message. The entry is selected after the message
// closes, ready to retype.
void TfrmOptions::Refuse(const std::string& message, const std::string& field) {
    QLineEdit* edit = Edit(field);
    if (edit != nullptr) {
        pcConfig->setCurrentWidget(
            edit->parentWidget() != nullptr && tabGeneral->isAncestorOf(edit) ? tabGeneral : tabGraph);
    }
    platform::MessageRequest request;
    request.kind = platform::MessageKind::Error;
    request.text = message;
    request.parent = this;
    platform::AppDialogs().Message(request);
    if (edit != nullptr) {
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
    }
}

void TfrmOptions::Button2Click() {
    TConfig edited = m_Edit;
    std::string badField;
    if (!ReadFields(edited, badField)) {
        // Edit(badField) is dereferenced, which holds because ReadFields only names fields it read
        // through Edit.
        Refuse(NotANumberMessage(badField, Edit(badField)->text().toStdString()), badField);
        return;
    }
    if (const std::optional<TOptionsRefusal> refusal =
            CheckOptions(edited, GetUnitIndex(*UnitField("edAirPressure")))) {
        if (refusal->message == kGridMessage) {
            // A refused grid is reset to 20 by 20 in both fields before the user is sent to
            // X-Grid.
            Edit("edGridX")->setText(QStringLiteral("20"));
            Edit("edGridY")->setText(QStringLiteral("20"));
            Refuse(refusal->message, "edGridX");
        } else {
            Refuse(refusal->message, refusal->field);
        }
        return;
    }
    // TC is set before WriteSettings, which is given only the store. If writing fails, the message
    // is shown, but the new settings stay in effect and the dialog still closes.
    TC = edited;
    m_Edit = edited;
    const platform::StoreResult written = WriteSettings(m_Store);
    if (!written) {
        Refuse("The settings could not be written: " + written.error, {});
    }
    // The plot window, when there is one, re-reads the settings it draws with.
    if (IMainWindow* main = MainWindow()) {
        if (IPlotWindow* plot = main->PlotWindow()) {
            plot->ApplySettings();
        }
    }
    accept();
}

void TfrmOptions::Button1Click() {
    reject();
}

bool TfrmOptions::eventFilter(QObject* watched, QEvent* event) {
    // The check runs only while the dialog is shown and not filling, so the focus changes that
    // FillFields and closing cause are ignored.
    if (event->type() == QEvent::FocusOut && !m_Loading && isVisible()) {
        // Only leaving for another control of the dialog judges: a menu, a popup, another window
        // or Cancel leaves the entry as typed.
        auto* field = qobject_cast<QWidget*>(watched);
        if (field != nullptr && platform::LeavesForOwnWindow(*field, *static_cast<QFocusEvent*>(event))) {
            const std::string name = watched->objectName().toStdString();
            QLineEdit* edit = Edit(name);
            double TConfig::*member = OptionsFieldMember(name);
            if (edit != nullptr && member != nullptr) {
                // Judged as OK judges it: an untouched field keeps its value.
                const std::optional<double> value =
                    OptionsFieldValue(name, NumberField(name), m_Edit.*member);
                const bool temperature = name == "edTemperature";
                // The edit is judged by the same rule OK uses, then by the range test for its own
                // field: temperature or humidity.
                if (!value || !(temperature ? TemperatureAcceptable(*value) : HumidityAcceptable(*value))) {
                    platform::MessageRequest request;
                    request.kind = platform::MessageKind::Error;
                    request.text = temperature ? kTemperatureMessage : kHumidityMessage;
                    request.parent = this;
                    platform::AppDialogs().Message(request);
                    // Focus goes back on the next event-loop turn, since setting it inside the
                    // focus-out handler would be undone by the change still under way.
                    QTimer::singleShot(0, edit, [edit] { edit->setFocus(Qt::OtherFocusReason); });
                }
            }
        }
    }
    // The event is always passed on, so the focus still leaves as usual before it is sent back.
    return QDialog::eventFilter(watched, event);
}

void TfrmOptions::SetTesting(bool on) {
    if (on) {
        JoyTimer->start();
    } else {
        JoyTimer->stop();
    }
}

// When no reading comes, polling stops, the test box is unticked and one error is shown, so the
// message does not repeat every 100 ms.
void TfrmOptions::JoyTimerTimer() {
    const std::optional<platform::JoystickState> position = platform::AppJoystick().ReadPosition();
    if (!position) {
        JoyTimer->stop();
        chkTest->setChecked(false);
        platform::MessageRequest request;
        request.kind = platform::MessageKind::Error;
        request.text = kJoystickMessage;
        request.parent = this;
        platform::AppDialogs().Message(request);
        return;
    }
    const auto light = [this](QLabel* panel, bool pressed) {
        QPalette colours = panel->palette();
        // A pressed button shows red; a released one takes the dialog's button colour.
        colours.setColor(QPalette::Window, pressed ? QColor(0xFF, 0, 0) : palette().color(QPalette::Button));
        panel->setPalette(colours);
        panel->setProperty("pressed", pressed);
    };
    light(pnlJoy1, position->Button(1));
    light(pnlJoy2, position->Button(2));
    // JoystickTrackPosition maps the stick's axis reading onto the bars' range.
    tbXPos->setValue(JoystickTrackPosition(position->x));
    tbYPos->setValue(JoystickTrackPosition(position->y));
}
