/*
 * Drives the project window through simulated keys, clicks, drags and drops, and checks its
 * records, the texts of its fields, the messages it raises and the plot repaints it asks for.
 * Every test gets a fresh ProjectWindowTest fixture holding scripted dialogs and a fake main
 * window. Windows come from NewProject or from Open on a file saved earlier. A dialog answer must
 * be pushed into `dialogs` before the action that asks for it, and recorded messages are read
 * after it. Saved projects go under the folder of the global TempHome environment. Tests that
 * change shared state, such as the grid settings or the unit rows, put it back so that later tests
 * start from the first rows.
 */
#include "ProjectTestSupport.h"

#include "flatctl/ShownText.h"
#include "flatctl/TFlatCheckBoxUnit.h"
#include "flatctl/TFlatComboBoxUnit.h"
#include "flatctl/TFlatEditUnit.h"
#include "flatctl/TFlatMemoUnit.h"
#include "flatctl/TFlatRadioButtonUnit.h"

#include "platform/IniFile.h"
#include "workspace/DragUtil.h"
#include "workspace/DrvParams.h"
#include "workspace/HV_Menu.h"
#include "workspace/ProjectLinks.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QTest>

#include "simulation/Lowpass.h"
#include "tests/flatctl/HeldTexts.h"
#include "tests/platform/ChildWindowKeys.h"
#include "tests/platform/TabKeys.h"
#include "tests/platform/TestApplication.h"

#include <algorithm>
#include <cmath>
#include <fstream>

using platformtest::kWaitLimit;
using namespace projecttest;

namespace {

::testing::Environment* const home = ::testing::AddGlobalTestEnvironment(new TempHome);

// Fixture shared by every test here. Its members are built in declaration order and destroyed in
// reverse, so `main` and its windows go before the scoped dialogs, and those go before `dialogs`
// itself.
class ProjectWindowTest : public ::testing::Test {
public:
    // The grid is off by default so that moving a window does not snap its position; only the grid
    // test turns it on, and it turns it off again.
    void SetUp() override { TC.GridON = false; }

    // Looks a control up by object name; the result is null when that control is not a line edit,
    // so callers use it only for plain fields.
    QLineEdit* Edit(TfrmProject* window, const char* name) {
        return qobject_cast<QLineEdit*>(window->Control(name));
    }

    // What a user does in a field: type, then press Enter.
    void Type(TfrmProject* window, const char* name, const QString& text) {
        // Selecting everything first makes the typed text replace the field's old contents rather
        // than join them.
        QLineEdit* edit = Edit(window, name);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text.isEmpty() ? QString() : text);
        // With empty text the keystrokes add nothing, so Backspace deletes the selection and the
        // field is empty when Enter commits it.
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        // Enter is what commits the entry and runs the field's checks.
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // A saved project opened into the next slot and shown, as the main window opens it; null
    // when it cannot be read.
    TfrmProject* Open(const std::filesystem::path& file) {
        // Takes the next free slot from the fake main window and the window that belongs to that
        // slot.
        TfrmProject* window = main.Window(main.AllocateProjectSlot());
        QString error;
        // The error text is not inspected here; a caller only sees the null result.
        if (!window->LoadProjectFile(QString::fromStdString(file.string()), error))
            return nullptr;
        // StartNow and show run only after a successful load, so tests read fields that already
        // show the file's records.
        window->StartNow(0);
        window->show();
        return window;
    }

    // Scripted answers and recorded messages, saves and inputs for every dialog a window raises.
    platform::ScriptedDialogs dialogs;
    // Routes the platform's dialogs to `dialogs` for as long as the fixture lives.
    platform::ScopedDialogs scoped{dialogs};
    // Stands in for the main window: it owns the project slots and counts plot repaints.
    FakeMainWindow main;
};

// Creates one project of each box type, so later checks can reach each type by its slot number.
TEST_F(ProjectWindowTest, NewProjectsShowTheirRecordsAndDerivedValues) {
    for (std::int32_t type = 0; type < kProjectBoxTypeCount; ++type) {
        SCOPED_TRACE(type);
        TfrmProject* window = NewProject(main, type);
        ASSERT_NE(window, nullptr);
        // A new project becomes the active one.
        EXPECT_EQ(main.ActiveProject(), window->Slot());
        // The caption is the slot in brackets, the box type's name and the driver's model, e.g.
        // "[1]" + the first type's name + " : W8 & Co".
        EXPECT_EQ(main.Proj(window->Slot()).caption, "[" + QString::number(window->Slot()) + "]" +
                                                         QString::fromStdString(BoxTypeName(type)) +
                                                         " : W8 & Co");
        // A project that has never been saved counts as modified.
        EXPECT_TRUE(window->Modified());
        EXPECT_EQ(qobject_cast<QLabel*>(window->Control("lblBoxType"))->text().toStdString(),
                  BoxTypeName(type));
        // Tab 1 is shown only for the passive radiator; tab 3 is hidden for the closed box and the
        // radiator.
        EXPECT_EQ(window->Tabs()->isTabVisible(1), type == pbPassiveRadiator);
        EXPECT_EQ(window->Tabs()->isTabVisible(3), type != pbClosed && type != pbPassiveRadiator);
        // The volume field shows Vr formatted in unit row 0.
        EXPECT_EQ(Edit(window, "ReVolume")->text().toStdString(), Val2Str(qkVolume, 0, window->box.Vr));
    }
    // The closed box's Qtc and Fc arrive through the set-up.
    TfrmProject* closed = main.Window(1);
    // Only lower bounds are checked here, not exact values, so the test does not depend on the
    // set-up driver's exact numbers.
    EXPECT_GT(closed->Qtc, 0.3);
    EXPECT_GT(closed->Fc, 30);
    EXPECT_EQ(qobject_cast<QLabel*>(closed->Control("pnlQtc"))->text().toStdString(),
              Val2Str(qkNone, 0, closed->Qtc));
    EXPECT_EQ(Edit(closed, "ReTune")->text().toStdString(), Val2Str(qkFrequency, 0, closed->Fc));
    // The radiator's resonance with its added mass as well.
    EXPECT_GT(main.Window(5)->box.Fsm, 0);
}

// A page that is not shown for the box type (the radiator's, the vents') is out of reach of
// every key that moves between pages.
TEST_F(ProjectWindowTest, NoKeyShowsAPageHiddenForTheBoxType) {
    // Each box type hides a different set of pages, so every type is checked.
    for (std::int32_t type = 0; type < kProjectBoxTypeCount; ++type) {
        SCOPED_TRACE(BoxTypeName(type));
        TfrmProject* window = NewProject(main, type);
        ASSERT_NE(window, nullptr);
        // Comparing with an empty vector makes a failure list the names of the hidden pages that
        // were reached.
        EXPECT_EQ(platformtest::HiddenPagesReached(*window->Tabs()), std::vector<std::string>{});
        window->hide();
    }
}

// Every control a user can reach says its name to a screen reader, on every page of every box
// type; the text part of a combo box that takes typing is a control of its own.
TEST_F(ProjectWindowTest, EveryControlHasAName) {
    // Gathers, for each box type, the controls whose accessible name is empty and reports them all
    // at once.
    for (std::int32_t type = 0; type < kProjectBoxTypeCount; ++type) {
        SCOPED_TRACE(BoxTypeName(type));
        TfrmProject* window = NewProject(main, type);
        ASSERT_NE(window, nullptr);
        std::vector<std::string> unnamed;
        // findChildren walks every descendant, not only the direct children.
        for (QWidget* control : window->findChildren<QWidget*>()) {
            // The tab widget is named by its tabs, a combo box's parts and drop-down list by the
            // combo box.
            if (control->focusPolicy() == Qt::NoFocus || control->window() != window ||
                qobject_cast<QTabWidget*>(control) != nullptr ||
                qobject_cast<QComboBox*>(control->parentWidget()) != nullptr)
                continue;
            // Every control is expected to have an accessible interface; a missing one stops this
            // type's check.
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
            ASSERT_NE(accessible, nullptr);
            // Each unnamed control is recorded as its class name followed by its object name.
            if (accessible->text(QAccessible::Name).isEmpty())
                unnamed.push_back(control->metaObject()->className() +
                                  (" " + control->objectName().toStdString()));
            // The text field of an editable combo box is its child, so the skip rule above passes
            // over it; it is checked here on its own.
            if (auto* combo = qobject_cast<QComboBox*>(control); combo != nullptr && combo->isEditable())
                if (QAccessible::queryAccessibleInterface(combo->lineEdit())
                        ->text(QAccessible::Name)
                        .isEmpty())
                    unnamed.push_back(control->objectName().toStdString() + "'s text");
        }
        EXPECT_EQ(unnamed, std::vector<std::string>{});
    }
    // Combo boxes that take typing are named by their captions.
    TfrmProject* vented = main.Window(2);
    ASSERT_EQ(vented->box.BType, pbVented);
    // Pairs of combo object name and the caption it is expected to carry; the front and rear
    // controls share their captions.
    const std::pair<const char*, const char*> captions[] = {{"sDrivers", "Num. of drivers"},
                                                            {"FSDia", "Size"},
                                                            {"RSDia", "Size"},
                                                            {"FSDia2", "Height"},
                                                            {"RSDia2", "Height"},
                                                            {"FSEndCorrection", "End correction"},
                                                            {"RSEndCorrection", "End correction"}};
    for (const auto& [name, caption] : captions) {
        auto* combo = qobject_cast<QComboBox*>(vented->Control(name));
        ASSERT_NE(combo, nullptr) << name;
        EXPECT_EQ(combo->accessibleName().toStdString(), caption) << name;
        // The text field inside the combo box carries the same name as the combo box.
        EXPECT_EQ(combo->lineEdit()->accessibleName().toStdString(), caption) << name;
    }
}

TEST_F(ProjectWindowTest, FieldsAndChoicesAreFlatControls) {
    // The vented box is used because it shows the vent controls along with the common ones.
    TfrmProject* window = NewProject(main, pbVented);
    ASSERT_NE(window, nullptr);
    // Every edit is a flat edit or the edit field inside a flat combo box.
    for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
        SCOPED_TRACE(edit->objectName().toStdString());
        EXPECT_TRUE(qobject_cast<TFlatEdit*>(edit) != nullptr ||
                    qobject_cast<TFlatComboBox*>(edit->parentWidget()) != nullptr);
    }
    const QList<QComboBox*> combos = window->findChildren<QComboBox*>();
    // Guards against the loop below passing trivially when there are no combo boxes.
    EXPECT_FALSE(combos.isEmpty());
    for (QComboBox* combo : combos)
        EXPECT_NE(qobject_cast<TFlatComboBox*>(combo), nullptr) << combo->objectName().toStdString();
    EXPECT_NE(qobject_cast<TFlatMemo*>(window->Control("memDescription")), nullptr);
    EXPECT_NE(qobject_cast<TFlatCheckBox*>(window->Control("chkRVCrossCalc")), nullptr);
    EXPECT_NE(qobject_cast<TFlatCheckBox*>(window->Control("chkFVCrossCalc")), nullptr);
    // The vent count and line width are lists to choose from, not to type into.
    EXPECT_FALSE(qobject_cast<QComboBox*>(window->Control("RSVents"))->isEditable());
    EXPECT_FALSE(qobject_cast<QComboBox*>(window->Control("cbLineWidth"))->isEditable());
    EXPECT_TRUE(qobject_cast<QComboBox*>(window->Control("RSEndCorrection"))->isEditable());

    // The placement pair stays one exclusive choice, by mouse and by arrow key.
    auto* standard = qobject_cast<TFlatRadioButton*>(window->Control("rbStandard"));
    auto* iso = qobject_cast<TFlatRadioButton*>(window->Control("rbIsoBarik"));
    ASSERT_NE(standard, nullptr);
    ASSERT_NE(iso, nullptr);
    // The window must be exposed on screen before mouse clicks land on the radio buttons.
    window->show();
    window->Tabs()->setCurrentIndex(0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, kWaitLimit));
    EXPECT_TRUE(standard->isChecked());
    EXPECT_FALSE(window->box.Isobarik);
    // The click goes to the centre of the button's own rectangle.
    QTest::mouseClick(iso, Qt::LeftButton, Qt::NoModifier, iso->rect().center());
    EXPECT_TRUE(iso->isChecked());
    EXPECT_FALSE(standard->isChecked());
    EXPECT_TRUE(window->box.Isobarik);
    // The pairs label follows the isobarik choice; isVisibleTo asks relative to the window, so it
    // reads the label's own state.
    EXPECT_TRUE(window->Control("lblPairs")->isVisibleTo(window));
    iso->setFocus();
    // An arrow key inside the group moves the check to the neighbouring button, and the choice
    // stays exclusive.
    QTest::keyClick(iso, Qt::Key_Up);
    EXPECT_TRUE(standard->isChecked());
    EXPECT_FALSE(iso->isChecked());
    EXPECT_FALSE(window->box.Isobarik);
    EXPECT_FALSE(window->Control("lblPairs")->isVisibleTo(window));
}

TEST_F(ProjectWindowTest, DerivedValuesArriveWithoutAPlotWindow) {
    // Without a plot window the derived values must still be computed, and no repaint can be
    // counted.
    main.withPlot = false;
    TfrmProject* window = NewProject(main, pbClosed);
    EXPECT_GT(window->Qtc, 0.3);
    EXPECT_EQ(main.plot.repaints, 0);
}

TEST_F(ProjectWindowTest, OneEditRepaintsOnceAndAFieldShowsWhatWasTyped) {
    TfrmProject* window = NewProject(main, pbVented);
    // Repaints are counted from here so that only those caused by this one edit are compared.
    const int before = main.plot.repaints;
    const double fb = window->box.RearVent.Fb;
    Type(window, "ReVolume", "0.08");
    EXPECT_EQ(main.plot.repaints - before, 1);
    EXPECT_NEAR(window->box.Vr, 0.08, 1e-15);
    // A new volume keeps the tuning frequency exactly as it was; the vent length is what changes,
    // and its field shows the new value.
    EXPECT_EQ(window->box.RearVent.Fb, fb);
    EXPECT_EQ(Edit(window, "eRVentLen")->text().toStdString(),
              Val2Str(qkLength, 0, window->box.RearVent.len));
    // Refreshing the fields never rounds the records.
    window->box.Vr = 0.0812345678;
    window->WriteFields();
    // Committing another field must not read ReVolume back from its rounded text, so Vr keeps
    // every digit.
    Type(window, "edPower", "2");
    EXPECT_EQ(window->box.Vr, 0.0812345678);
}

TEST_F(ProjectWindowTest, ExitChecksShowTheirMessageAndRestore) {
    TfrmProject* window = NewProject(main, pbVented);
    // A field to type into, the text typed, the message expected (null when the value is taken),
    // and the record's value afterwards.
    struct Case {
        const char* field;
        const char* text;
        const char* message;
        double expected;
        // Pointer to the TBoxData member the field writes, read through `window->box.*member`.
        double TBoxData::*member;
    };
    // All cases run in order on one window, so each expected value depends on the case before. T
    // starts at 293.15 and keeps it through the refused 400 and 150, then 300 is taken, and the
    // refused "abc" leaves 300. The humidity field reads percent: a refused 150 leaves phi at 0.3,
    // and 50 stores 0.5.
    const Case cases[] = {
        {"edTemperature", "400", kTemperatureMessage, 293.15, &TBoxData::T},
        {"edTemperature", "150", kTemperatureMessage, 293.15, &TBoxData::T},
        {"edTemperature", "300", nullptr, 300, &TBoxData::T},
        {"edHumidy", "150", kHumidityMessage, 0.3, &TBoxData::phi},
        {"edHumidy", "50", nullptr, 0.5, &TBoxData::phi},
        {"edTemperature", "abc", "\"Temperature\": Can't convert floating point number", 300, &TBoxData::T},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.text);
        // Only this case's messages are counted.
        dialogs.messages.clear();
        Type(window, c.field, c.text);
        if (c.message != nullptr) {
            ASSERT_EQ(dialogs.messages.size(), 1u);
            EXPECT_EQ(dialogs.messages[0].text, c.message);
        } else {
            EXPECT_TRUE(dialogs.messages.empty());
        }
        // The record is compared within 1e-12, since it passes through text and a unit conversion.
        EXPECT_NEAR(window->box.*c.member, c.expected, 1e-12);
        // Temperature fields format as temperatures, and the humidity field as a ratio.
        const int kind = std::string(c.field) == "edTemperature" ? qkTemperature : qkRatio;
        // After a refusal the field shows the restored value again, in unit row 0.
        EXPECT_EQ(Edit(window, c.field)->text().toStdString(), Val2Str(kind, 0, window->box.*c.member));
    }
}

// A count the project file would not read back is refused at entry with a message and the last
// valid count comes back; the lists offer exactly the counts and widths the file reads back.
TEST_F(ProjectWindowTest, CountsTheFileWouldNotReadBackAreRefusedAtEntry) {
    // The passive radiator is used because it shows the radiator count field as well as the driver
    // count.
    TfrmProject* window = NewProject(main, pbPassiveRadiator);
    const std::string drivers = "The number of drivers must be a whole number from 1 to 1000.";
    const std::string radiators = "The number of passive radiators must be a whole number from 1 to 100.";
    struct Case {
        const char* field;
        const char* text;
        // Pointer to the count member, so one case table covers both fields.
        const std::string* message; // null: taken
        std::int32_t TBoxData::*member;
        std::int32_t expected;
    };
    // The cases run in order on one window: refused counts leave the count at 1, and the last case
    // of each field is the largest count taken.
    const Case cases[] = {
        {"sDrivers", "1001", &drivers, &TBoxData::Nd, 1},
        {"sDrivers", "0", &drivers, &TBoxData::Nd, 1},
        {"sDrivers", "2.5", &drivers, &TBoxData::Nd, 1},
        {"sDrivers", "1000", nullptr, &TBoxData::Nd, 1000},
        {"edNumOfPR", "101", &radiators, &TBoxData::Npr, 1},
        {"edNumOfPR", "0", &radiators, &TBoxData::Npr, 1},
        {"edNumOfPR", "100", nullptr, &TBoxData::Npr, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.text);
        dialogs.messages.clear();
        auto* combo = qobject_cast<QComboBox*>(window->Control(c.field));
        // The driver count is an editable combo box, so typing goes to its text field; the
        // radiator count is a plain edit.
        QLineEdit* edit = combo != nullptr ? combo->lineEdit() : Edit(window, c.field);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, c.text);
        QTest::keyClick(edit, Qt::Key_Return);
        if (c.message != nullptr) {
            ASSERT_EQ(dialogs.messages.size(), 1u);
            EXPECT_EQ(dialogs.messages[0].text, *c.message);
            // A refused count raises a warning, not an error.
            EXPECT_EQ(dialogs.messages[0].kind, platform::MessageKind::Warning);
        } else {
            EXPECT_TRUE(dialogs.messages.empty());
        }
        EXPECT_EQ(window->box.*c.member, c.expected);
        // The field shows the resulting count as a plain whole number.
        EXPECT_EQ(edit->text().toStdString(), std::to_string(c.expected));
    }
    // Collects every item text of the named combo box in list order.
    const auto items = [window](const char* name) {
        QStringList texts;
        auto* combo = qobject_cast<QComboBox*>(window->Control(name));
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
    };
    const QStringList vents = {"1", "2", "3", "4", "5", "6", "7", "8"};
    EXPECT_EQ(items("RSVents"), vents);
    EXPECT_EQ(items("FSVents"), vents);
    EXPECT_EQ(items("cbLineWidth"), (QStringList{"1", "2", "3", "4"}));
    // The ranges' upper bounds match the number of items offered: 8 vents and 4 line widths.
    EXPECT_EQ(VentCountRange.High, 8);
    EXPECT_EQ(LineWidthRange.High, 4);
}

// A volume or tuning the recalculation does not take is refused when its entry ends, by Enter or
// by leaving the field, with a message naming the field and the rule it broke: 0 or below, or
// above the largest usable value, with the limit in the unit the field shows. The value last used
// comes back, so that the picture and the file keep belonging to the numbers shown; values up to
// the limit are taken.
TEST_F(ProjectWindowTest, AVolumeOrTuningOutsideWhatItTakesIsRefusedWhenItsEntryEnds) {
    // The sixth-order bandpass has a rear and a front chamber, each with a volume and a tuning
    // field.
    TfrmProject* window = NewProject(main, pbBandpass6);
    window->show();
    window->activateWindow();
    // The window must be active for Tab to move focus, since leaving the field is one of the ways
    // an entry ends.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, kWaitLimit));
    // Page 2 holds the chamber volume and tuning fields used by the cases.
    window->Tabs()->setCurrentIndex(2);
    // The unit choices go back to the first rows for the tests that follow.
    struct UnitRows {
        // The destructor runs even when an ASSERT returns early, so the unit rows are always put
        // back to 0.
        ~UnitRows() {
            for (const char* name : {"ReVolume", "FeVolume", "ReTune", "FeTune"})
                TUnitStore::Instance().Store(name, 0);
        }
    } restore;
    const char* const rearVolume = "The volume of the rear chamber must be greater than 0.";
    const char* const frontVolume = "The volume of the front chamber must be greater than 0.";
    const char* const rearTuning = "The tuning frequency of the rear chamber must be greater than 0.";
    const char* const frontTuning = "The tuning frequency of the front chamber must be greater than 0.";
    // A field, its unit row, the text typed, the key that ends the entry, the expected message,
    // the record written, its value kind, and the value expected when taken.
    struct Case {
        const char* field;
        int unit; // row of the field's unit
        const char* text;
        Qt::Key end;         // Enter, or Tab to the next field
        const char* message; // null: taken
        double* value;
        int kind;
        double taken;
    };
    TBoxData& box = window->box;
    // Limits are shown in the field's unit: 1E9 m^3 in row 0 is 1E12 l in row 1 and 1E15 cm^3 in
    // row 4, and 1E9 Hz in row 0 is 1000000 kHz in row 1. So "999999999999" in litres is taken as
    // 999999999.999 m^3, and "40" l as 0.04. `taken` is only read when the text is accepted.
    const Case cases[] = {
        {"ReVolume", 0, "1e10", Qt::Key_Tab,
         "The volume of the rear chamber must not be greater than 1E9 m^3.", &box.Vr, qkVolume, 0},
        {"ReVolume", 0, "99999999999", Qt::Key_Return,
         "The volume of the rear chamber must not be greater than 1E9 m^3.", &box.Vr, qkVolume, 0},
        {"ReVolume", 0, "-1e10", Qt::Key_Tab, rearVolume, &box.Vr, qkVolume, 0},
        {"ReVolume", 1, "1000000000001", Qt::Key_Tab,
         "The volume of the rear chamber must not be greater than 1E12 l.", &box.Vr, qkVolume, 0},
        {"ReVolume", 1, "999999999999", Qt::Key_Tab, nullptr, &box.Vr, qkVolume, 999999999.999},
        {"ReVolume", 1, "40", Qt::Key_Tab, nullptr, &box.Vr, qkVolume, 0.04},
        {"FeVolume", 4, "1e16", Qt::Key_Return,
         "The volume of the front chamber must not be greater than 1E15 cm^3.", &box.Vf, qkVolume, 0},
        {"FeVolume", 0, "0", Qt::Key_Tab, frontVolume, &box.Vf, qkVolume, 0},
        {"ReTune", 0, "1e10", Qt::Key_Tab,
         "The tuning frequency of the rear chamber must not be greater than 1E9 Hz.", &box.RearVent.Fb,
         qkFrequency, 0},
        {"ReTune", 1, "1000000.01", Qt::Key_Return,
         "The tuning frequency of the rear chamber must not be greater than 1000000 kHz.", &box.RearVent.Fb,
         qkFrequency, 0},
        {"FeTune", 0, "1e300", Qt::Key_Return,
         "The tuning frequency of the front chamber must not be greater than 1E9 Hz.", &box.FrontVent.Fb,
         qkFrequency, 0},
        {"FeTune", 0, "70", Qt::Key_Tab, nullptr, &box.FrontVent.Fb, qkFrequency, 70},
        {"ReVolume", 0, "-10", Qt::Key_Return, rearVolume, &box.Vr, qkVolume, 0},
        {"ReVolume", 0, "0", Qt::Key_Tab, rearVolume, &box.Vr, qkVolume, 0},
        {"FeVolume", 0, "-0.01", Qt::Key_Tab, frontVolume, &box.Vf, qkVolume, 0},
        {"FeVolume", 0, "0", Qt::Key_Return, frontVolume, &box.Vf, qkVolume, 0},
        {"ReTune", 0, "0", Qt::Key_Tab, rearTuning, &box.RearVent.Fb, qkFrequency, 0},
        {"FeTune", 0, "-40", Qt::Key_Return, frontTuning, &box.FrontVent.Fb, qkFrequency, 0},
        {"ReVolume", 0, "0.03", Qt::Key_Tab, nullptr, &box.Vr, qkVolume, 0.03},
        // A value taken by Enter is judged again when the field is left (a repaint), so it comes
        // last.
        {"FeTune", 0, "60", Qt::Key_Return, nullptr, &box.FrontVent.Fb, qkFrequency, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.text);
        // Storing the unit row before the field is read makes the typed text count in that unit,
        // and the field's restored text is formatted in it too.
        TUnitStore::Instance().Store(c.field, c.unit);
        dialogs.messages.clear();
        // Kept so a refusal can be checked to leave the record unchanged, bit for bit.
        const double before = *c.value;
        const int repaints = main.plot.repaints;
        QLineEdit* edit = Edit(window, c.field);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, c.text);
        QTest::keyClick(edit, c.end);
        if (c.message != nullptr) {
            ASSERT_EQ(dialogs.messages.size(), 1u);
            EXPECT_EQ(dialogs.messages[0].text, c.message);
            EXPECT_EQ(dialogs.messages[0].kind, platform::MessageKind::Warning);
            EXPECT_EQ(*c.value, before);
            // After a refusal the field shows the earlier value in the case's unit, and the plot
            // was not repainted.
            EXPECT_EQ(edit->text().toStdString(), Val2Str(c.kind, c.unit, before));
            EXPECT_EQ(main.plot.repaints, repaints);
        } else {
            EXPECT_TRUE(dialogs.messages.empty());
            // The tolerance is relative for large values: for 999999999.999 it is about 1e-3, and
            // it never falls below 1e-12.
            EXPECT_NEAR(*c.value, c.taken, std::max(1e-12, c.taken * 1e-12));
        }
    }
}

// A line width the file reader does not take is named when the project opens, not reset later
// without a word.
TEST_F(ProjectWindowTest, AWidthTheReaderDoesNotTakeIsNamedOnOpening) {
    TfrmProject* made = NewProject(main, pbVented);
    const auto file = TempHome::folder / "Projects" / "wide.bvp";
    // The save dialog's answer is pushed before SaveProject asks for a file name.
    dialogs.saveAnswers.push_back(file.string());
    ASSERT_TRUE(made->SaveProject());
    EXPECT_TRUE(made->close());
    platform::IniFile document(file);
    // The width key is rewritten to 9, beyond the four widths offered, and the changed file is
    // saved in place.
    ASSERT_TRUE(document.WriteInteger("PlotSettings", "Width", 9));
    ASSERT_TRUE(document.SaveAs(file));

    dialogs.messages.clear();
    // Only the messages raised while opening are counted.
    TfrmProject* opened = Open(file);
    ASSERT_NE(opened, nullptr);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // The message holds a line for the key, starting on a new line, that names the value read and
    // the value used instead.
    EXPECT_NE(dialogs.messages[0].text.find("\n[PlotSettings] Width = 9, read as 1"), std::string::npos)
        << dialogs.messages[0].text;
    // The width falls back to 1, and the list shows that choice.
    EXPECT_EQ(opened->Width, 1);
    EXPECT_EQ(qobject_cast<QComboBox*>(opened->Control("cbLineWidth"))->currentText(), "1");
}

// A chamber volume the box cannot use and an empty air value are named when the project opens,
// instead of an empty plot or curves without air with no word.
TEST_F(ProjectWindowTest, AVolumeNotAboveZeroAndAnEmptyValueAreNamedOnOpening) {
    // Each row names a Box key, the text written for it, and the line the opening message must
    // contain.
    const struct {
        const char* key;
        const char* text;
        const char* line;
    } rows[] = {
        {"Vr", "-0.01", "\n[Box] Vr = -0.01"},
        {"p", "", "\n[Box] p has no value, read as 101325"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        // Each row starts from a freshly saved vented project, so only one key differs from a
        // valid file.
        TfrmProject* made = NewProject(main, pbVented);
        const auto file = TempHome::folder / "Projects" / (std::string(row.key) + ".bvp");
        dialogs.saveAnswers.push_back(file.string());
        ASSERT_TRUE(made->SaveProject());
        EXPECT_TRUE(made->close());
        platform::IniFile document(file);
        // WriteString with empty text leaves the key present but without a value.
        ASSERT_TRUE(document.WriteString("Box", row.key, row.text));
        ASSERT_TRUE(document.SaveAs(file));

        dialogs.messages.clear();
        TfrmProject* opened = Open(file);
        ASSERT_NE(opened, nullptr);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_NE(dialogs.messages[0].text.find(row.line), std::string::npos) << dialogs.messages[0].text;
        // A negative volume stays as read, not above zero, and is only named; in the other row Vr
        // keeps the saved positive volume.
        EXPECT_EQ(opened->box.Vr > 0, std::string(row.key) != "Vr");
        // The pressure reads 101325 in both rows: the default in the empty row, and the saved
        // value in the other.
        EXPECT_EQ(opened->box.p, 101325);
        EXPECT_TRUE(opened->close());
    }
}

TEST_F(ProjectWindowTest, ArrowKeysStepAField) {
    TfrmProject* window = NewProject(main, pbVented);
    // A round tuning is set and shown, so the step sizes can be read off directly.
    window->box.RearVent.Fb = 100;
    window->WriteFields();
    QLineEdit* edit = Edit(window, "ReTune");
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Up);
    // One Up step takes 100 to 105, and one Down step comes back to 100 within 1e-9, so the two
    // steps undo each other.
    EXPECT_NEAR(window->box.RearVent.Fb, 105, 1e-9);
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_NEAR(window->box.RearVent.Fb, 100, 1e-9);
}

TEST_F(ProjectWindowTest, BoxPictureGesturesAndLocks) {
    TfrmProject* window = NewProject(main, pbVented);
    const double vr = window->box.Vr;
    // One drag step in whole pixels.
    const int step = static_cast<int>(kDragPixelsPerStep);
    window->BoxPicMouseDown(Qt::LeftButton, QPoint(100, 100));
    // A move of one step to the left with the left button held.
    window->BoxPicMouseMove(Qt::LeftButton, Qt::NoModifier, QPoint(100 - step, 100));
    window->BoxPicMouseUp();
    // One step to the left makes the rear volume 10 percent larger.
    EXPECT_NEAR(window->box.Vr, vr * 1.1, 1e-12);
    EXPECT_EQ(Edit(window, "ReVolume")->text().toStdString(), Val2Str(qkVolume, 0, window->box.Vr));

    // Locking the volume, then a click on the tuning label, unlocks the volume again.
    window->LockLabelClick(TDragLocks::Label::RearVolume);
    EXPECT_FALSE(ProjectDragLocks().rearVolume);
    window->BoxPicMouseDown(Qt::LeftButton, QPoint(100, 100));
    window->BoxPicMouseMove(Qt::LeftButton, Qt::NoModifier, QPoint(100 - step, 100));
    window->BoxPicMouseUp();
    EXPECT_NEAR(window->box.Vr, vr * 1.1, 1e-12);
    // The rear tuning label click sets both the volume and the tuning flag to true.
    window->LockLabelClick(TDragLocks::Label::RearTuning);
    EXPECT_TRUE(ProjectDragLocks().rearVolume);
    EXPECT_TRUE(ProjectDragLocks().rearTuning);
    // A held key makes a move no gesture.
    window->BoxPicMouseDown(Qt::LeftButton, QPoint(100, 100));
    // With Shift held even a move of 50 pixels changes no value.
    window->BoxPicMouseMove(Qt::LeftButton, Qt::ShiftModifier, QPoint(50, 100));
    window->BoxPicMouseUp();
    EXPECT_NEAR(window->box.Vr, vr * 1.1, 1e-12);
}

// A drag lights the fields it changes in the flat colour $808000, frame and text area alike, and
// gives them back the colour they had when the button comes up.
TEST_F(ProjectWindowTest, ADragLightsItsFieldsInTheFlatColourAndGivesTheirColourBack) {
    TfrmProject* window = NewProject(main, pbVented);
    auto* volume = qobject_cast<TFlatEdit*>(window->Control("ReVolume"));
    auto* distance = qobject_cast<TFlatEdit*>(window->Control("edDist"));
    ASSERT_NE(volume, nullptr);
    ASSERT_NE(distance, nullptr);
    // Without focus the field shows its plain face colour, so the colours recorded next are the
    // resting ones.
    volume->clearFocus();
    const TColor flat = volume->ColorFlat();
    const QColor face = volume->palette().color(QPalette::Base);
    // The text area's base colour and the face colour start out equal.
    ASSERT_EQ(face, volume->FaceColor());

    window->BoxPicMouseDown(Qt::LeftButton, QPoint(100, 100));
    // TColor keeps blue in its high byte, so 0x808000 is red 0, green 0x80 and blue 0x80 as a
    // QColor.
    EXPECT_EQ(volume->ColorFlat(), static_cast<TColor>(0x808000));
    EXPECT_EQ(volume->FaceColor(), QColor(0x00, 0x80, 0x80));
    EXPECT_EQ(volume->palette().color(QPalette::Base), volume->FaceColor()) << "the text area as the frame";
    // edDist is a field the drag does not change.
    EXPECT_EQ(distance->ColorFlat(), flat) << "a field the drag does not change stays as it is";

    // Releasing the button restores the recorded colours in frame and text area.
    window->BoxPicMouseUp();
    EXPECT_EQ(volume->ColorFlat(), flat);
    EXPECT_EQ(volume->FaceColor(), face);
    EXPECT_EQ(volume->palette().color(QPalette::Base), face);
}

// The close query asks after every kind of change, and only then.
TEST_F(ProjectWindowTest, CloseQueryAfterEachKindOfChange) {
    // The one saved file that every case below reopens.
    const auto file = TempHome::folder / "Projects" / "query.bvp";
    {
        TfrmProject* made = NewProject(main, pbBandpass6);
        // The saved project holds one filter, so the cases that delete or switch a filter find row
        // 0.
        made->filters.push_back(std::make_unique<TLowpass>());
        dialogs.saveAnswers.push_back(file.string());
        ASSERT_TRUE(made->SaveProject());
        // A successful save clears the modified state, so closing asks nothing.
        EXPECT_FALSE(made->Modified());
        dialogs.messages.clear();
        EXPECT_TRUE(made->close());
        EXPECT_TRUE(dialogs.messages.empty());
    }
    struct Case {
        const char* what;
        // A null change stands for opening and closing with nothing done.
        std::function<void(ProjectWindowTest&, TfrmProject*)> change;
    };
    const Case cases[] = {
        {"nothing", nullptr},
        {"typed", [](ProjectWindowTest& t, TfrmProject* w) { t.Type(w, "FeVolume", "0.03"); }},
        {"typed, not committed",
         [](ProjectWindowTest&, TfrmProject* w) {
             // Keys typed without Enter still count as a change when closing.
             QTest::keyClicks(qobject_cast<QLineEdit*>(w->Control("edDist")), "7");
         }},
        {"dragged",
         [](ProjectWindowTest&, TfrmProject* w) {
             // A right-button drag of 10 pixels to the left.
             w->BoxPicMouseDown(Qt::RightButton, QPoint(10, 10));
             w->BoxPicMouseMove(Qt::RightButton, Qt::NoModifier, QPoint(0, 10));
             w->BoxPicMouseUp();
         }},
        {"line width",
         [](ProjectWindowTest&, TfrmProject* w) {
             auto* width = qobject_cast<QComboBox*>(w->Control("cbLineWidth"));
             // setCurrentIndex does not emit activated, so the signal is emitted as a user's
             // choice would emit it.
             width->setCurrentIndex(2);
             emit width->activated(2);
         }},
        {"filter deleted",
         [](ProjectWindowTest&, TfrmProject* w) {
             qobject_cast<QListWidget*>(w->Control("lstEQS"))->setCurrentRow(0);
             w->btnDelEqClick();
         }},
        {"filter switched",
         [](ProjectWindowTest&, TfrmProject* w) {
             QListWidgetItem* item = qobject_cast<QListWidget*>(w->Control("lstEQS"))->item(0);
             // Flips the first filter's check box, whichever state it starts in.
             item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
         }},
        {"driver dropped", [](ProjectWindowTest&, TfrmProject* w) { w->DropDriver(TestWoofer()); }},
        {"colour",
         [](ProjectWindowTest& t, TfrmProject* w) {
             // The colour dialog's answer is queued before the click that opens it.
             t.dialogs.colourAnswers.push_back(0x123456);
             QTest::mouseClick(w->Control("pnlChangeColor"), Qt::LeftButton);
         }},
        {"vent shape", [](ProjectWindowTest&,
                          TfrmProject* w) { qobject_cast<QAbstractButton*>(w->Control("RShape"))->click(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case reopens the saved file, so it starts unmodified in a fresh slot.
        TfrmProject* window = Open(file);
        ASSERT_NE(window, nullptr);
        const int n = window->Slot();
        EXPECT_FALSE(window->Modified());
        if (c.change)
            c.change(*this, window);
        dialogs.messages.clear();
        // Cancel on the save question refuses the close, so the question can be checked with the
        // window still open.
        if (c.change)
            dialogs.messageAnswers.push_back(platform::ButtonCancel);
        // close returns true only for the case with no change.
        EXPECT_EQ(window->close(), c.change == nullptr);
        if (c.change == nullptr) {
            EXPECT_TRUE(dialogs.messages.empty());
            continue;
        }
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].text, "Your project has changed, do you want to save?");
        EXPECT_TRUE(main.Proj(n).used);
        // No closes without saving and frees the slot.
        dialogs.messageAnswers.push_back(platform::ButtonNo);
        EXPECT_TRUE(window->close());
        EXPECT_FALSE(main.Proj(n).used);
    }
}

TEST_F(ProjectWindowTest, AFailedOrCancelledSaveKeepsTheWindow) {
    TfrmProject* window = NewProject(main, pbVented);
    // The slot is kept to check afterwards that it is still held.
    const int n = window->Slot();
    // Yes, then the save dialog is cancelled.
    dialogs.messageAnswers.push_back(platform::ButtonYes);
    // A null save answer cancels the save dialog, and the window stays open.
    dialogs.saveAnswers.push_back(std::nullopt);
    EXPECT_FALSE(window->close());
    // Yes, then a file that cannot be written.
    dialogs.messageAnswers.push_back(platform::ButtonYes);
    // A path inside a folder that does not exist, so the write fails.
    dialogs.saveAnswers.push_back((TempHome::folder / "no such folder" / "x.bvp").string());
    dialogs.messages.clear();
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->Modified());
    EXPECT_TRUE(main.Proj(n).used);
    // Two messages: the save question, then the error about the write that failed.
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[1].kind, platform::MessageKind::Error);
    // Yes and a good file: saved and closed.
    const auto good = TempHome::folder / "Projects" / "good.bvp";
    dialogs.messageAnswers.push_back(platform::ButtonYes);
    // After the two failures a writable path saves the project and lets the window close.
    dialogs.saveAnswers.push_back(good.string());
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(std::filesystem::exists(good));
    EXPECT_FALSE(main.Proj(n).used);
}

TEST_F(ProjectWindowTest, SavingKeepsTheCreatorAndShowsTheModifyDate) {
    TfrmProject* window = NewProject(main, pbClosed);
    // A creator name other than the user name set up for the tests, which saving must keep.
    window->info.Creator = "Original Author";
    const auto path = TempHome::folder / "Projects" / "creator.bvp";
    dialogs.saveAnswers.push_back(path.string());
    ASSERT_TRUE(window->SaveClick());
    std::ifstream file(path);
    // Reads the whole saved file into one string.
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Creator=Original Author"), std::string::npos);
    // After saving, the modified-date panel is no longer empty.
    EXPECT_FALSE(qobject_cast<QLabel*>(window->Control("pnlModified"))->text().isEmpty());
    ASSERT_EQ(dialogs.saves.size(), 1u);
    EXPECT_EQ(dialogs.saves[0].title, "Save project...");
    // The save dialog asks before replacing an existing file.
    EXPECT_TRUE(dialogs.saves[0].confirmOverwrite);
}

TEST_F(ProjectWindowTest, ClosingTheActiveProjectFreesItsSlot) {
    // Fills every slot, cycling through the box types.
    for (int i = 0; i < kMaxProjects; ++i)
        NewProject(main, i % kProjectBoxTypeCount);
    // With every slot taken there is no free slot left, and the allocator answers 0.
    EXPECT_EQ(main.AllocateProjectSlot(), 0);
    main.SetActiveProject(4);
    // No for the save question lets the modified project close.
    dialogs.messageAnswers.push_back(platform::ButtonNo);
    const int repaints = main.plot.repaints;
    EXPECT_TRUE(main.Window(4)->close());
    EXPECT_FALSE(main.Proj(4).used);
    // After the active project closes, slot 10 becomes the active one.
    EXPECT_EQ(main.ActiveProject(), 10);
    // Closing the active project repaints exactly once.
    EXPECT_EQ(main.plot.repaints, repaints + 1);
}

TEST_F(ProjectWindowTest, FilterListDeleteAndEnable) {
    TfrmProject* window = NewProject(main, pbVented);
    window->filters.push_back(std::make_unique<TLowpass>());
    window->filters.push_back(std::make_unique<TLowpass>());
    // The list is rebuilt from `filters` only when UpdateFilterList runs.
    window->UpdateFilterList();
    auto* list = qobject_cast<QListWidget*>(window->Control("lstEQS"));
    ASSERT_EQ(list->count(), 2);
    // Deleting needs a selected row.
    EXPECT_FALSE(window->Control("btnDelEq")->isEnabled());
    list->setCurrentRow(1);
    EXPECT_TRUE(window->Control("btnDelEq")->isEnabled());
    // A row's check box sets its filter's Enabled flag.
    list->item(1)->setCheckState(Qt::Checked);
    EXPECT_TRUE(window->filters[1]->Enabled);
    window->btnDelEqClick();
    EXPECT_EQ(list->count(), 1);
    // Deleting the last row moves the selection to the row before it.
    EXPECT_EQ(list->currentRow(), 0);
    window->btnDelEqClick();
    EXPECT_EQ(list->count(), 0);
    // Once the list is empty, both the delete and the modify buttons are disabled.
    EXPECT_FALSE(window->Control("btnDelEq")->isEnabled());
    EXPECT_FALSE(window->Control("btnModifyEq")->isEnabled());
}

TEST_F(ProjectWindowTest, EndCorrectionShowsTheMatchingItemOrTheNumber) {
    TfrmProject* window = NewProject(main, pbVented);
    auto* combo = qobject_cast<QComboBox*>(window->Control("RSEndCorrection"));
    // A new vent starts with the one-flanged-end item chosen.
    EXPECT_EQ(combo->currentText(), "One flanged end");
    combo->setCurrentIndex(2);
    emit combo->activated(2);
    // The third item stands for 0.85.
    EXPECT_EQ(window->box.RearVent.endcorrection, 0.85);
    window->box.RearVent.endcorrection = 0.7;
    window->WriteFields();
    // A factor that matches no item is shown as the number itself.
    EXPECT_EQ(combo->currentText(), "0.7");
    EXPECT_EQ(window->box.RearVent.endcorrection, 0.7);

    // A typed factor counts when the field is left; text that is no factor is refused.
    window->show();
    // The window must be active for focus changes to reach the fields, since leaving the field is
    // what ends the entry.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, kWaitLimit));
    // Page 3 holds the vent fields.
    window->Tabs()->setCurrentIndex(3);
    const double len = window->box.RearVent.len;
    combo->setFocus();
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), "0.65");
    // Moving focus to the vent length ends the typed entry.
    window->Control("eRVentLen")->setFocus();
    EXPECT_EQ(window->box.RearVent.endcorrection, 0.65);
    EXPECT_NE(window->box.RearVent.len, len); // the vent is sized again for its tuning
    combo->setFocus();
    combo->lineEdit()->selectAll();
    // Text that is no number is refused; the factor typed before stays.
    QTest::keyClicks(combo->lineEdit(), "abc");
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(window->box.RearVent.endcorrection, 0.65);
    window->Control("eRVentLen")->setFocus();
    // Leaving the field puts back the text of the stored factor.
    EXPECT_EQ(combo->currentText(), "0.65");
}

TEST_F(ProjectWindowTest, ParameterPanelChangesTheDriverAndRecomputes) {
    TfrmProject* window = NewProject(main, pbVented);
    TfrmTinyParams* panel = window->ParamsPanel();
    // Panel row 2 shows Fs in the panel's unit row 0.
    EXPECT_EQ(panel->ValuePanel(2)->text().toStdString(), Val2Str(qkFrequency, 0, window->driver.Data.Fs));
    const int repaints = main.plot.repaints;
    // Cleared so that the change below can be seen to set it again.
    window->modified = false;
    // The input box's answer is queued before ChangeValue opens it.
    dialogs.inputAnswers.push_back(std::string("28"));
    EXPECT_TRUE(panel->ChangeValue(2));
    // The input box is captioned and prompted with the parameter's name.
    EXPECT_EQ(dialogs.inputs.back().caption, "Give new value");
    EXPECT_EQ(dialogs.inputs.back().prompt, "Fs :");
    EXPECT_EQ(window->driver.Data.Fs, 28);
    EXPECT_GT(main.plot.repaints, repaints);
    EXPECT_TRUE(window->Modified());
    // Cancel keeps the value unrounded.
    window->driver.Data.Fs = 28.123456;
    // A null answer stands for Cancel: ChangeValue returns false and nothing is written back.
    dialogs.inputAnswers.push_back(std::nullopt);
    EXPECT_FALSE(panel->ChangeValue(2));
    EXPECT_EQ(window->driver.Data.Fs, 28.123456);
    // A value without a unit shows and takes a plain number.
    dialogs.inputAnswers.push_back(std::string("0,45"));
    EXPECT_TRUE(panel->ChangeValue(0));
    EXPECT_EQ(window->driver.Data.Qts, 0.45);
}

// The panel's input box refuses what the driver editor refuses for the parameter, in its words and
// with its limit in the unit the panel shows; the driver keeps its value and the project is not
// changed.
TEST_F(ProjectWindowTest, TheParameterPanelRefusesWhatTheDriverEditorRefuses) {
    TfrmProject* window = NewProject(main, pbVented);
    TfrmTinyParams* panel = window->ParamsPanel();
    TUnitStore::Instance().Store("pnlVas", 1); // l
    TUnitStore::Instance().Store("pnlXmax", 1); // mm
    struct Case {
        int row;
        const char* typed;
        // The expected message; a case with an empty message must be taken.
        std::string message; // empty: taken
    };
    // Texts that overflow a double, such as 1e400, are refused with the limit message, not with
    // the conversion message.
    const Case cases[] = {
        {2, "-1", "Fs must be greater than 0."},
        {2, "1e10", "Fs must not be greater than 1E9 Hz."},
        {2, "1e300", "Fs must not be greater than 1E9 Hz."},
        {2, "1e400", "Fs must not be greater than 1E9 Hz."},
        {2, "28o", "\"Fs\": Can't convert floating point number"},
        // Nothing derives the panel's value again: 0 is no "unknown" there, but for a coil without
        // inductance.
        {2, "0", "Fs must be greater than 0."},
        {4, "0", ""},
        {1, "2e12", "Vas must not be greater than 1E12 l."},
        {1, "1e12", ""},
        {5, "-0.5", "Xmax peak must be greater than 0."},
        {5, "1e300", "Xmax peak must not be greater than 1E12 mm."},
        {6, "-8", "Z must be greater than 0."},
        {6, "eight", "\"Znom\": Can't convert floating point number"},
        {0, "1e400", "Qts must not be greater than 1E9."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // A copy of every driver value, compared after a refusal.
        const TDriverData before = window->driver.Data;
        window->modified = false;
        dialogs.messages.clear();
        dialogs.inputAnswers.push_back(std::string(c.typed));
        // ChangeValue returns true only when the value is taken.
        EXPECT_EQ(panel->ChangeValue(c.row), c.message.empty());
        if (c.message.empty()) {
            EXPECT_TRUE(dialogs.messages.empty());
            // A taken value is undone, so every case starts from the same driver.
            window->driver.Data = before;
            continue;
        }
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].text, c.message);
        // After a refusal every value the panel shows is unchanged exactly, not only the one
        // edited.
        for (double TDriverData::*shown : {&TDriverData::Qts, &TDriverData::Vas, &TDriverData::Fs, &TDriverData::Re,
                                           &TDriverData::Le, &TDriverData::Xmax, &TDriverData::Znom,
                                           &TDriverData::Qms, &TDriverData::Qes, &TDriverData::SPL, &TDriverData::Pe,
                                           &TDriverData::BL, &TDriverData::Dd, &TDriverData::Sd})
            EXPECT_EQ(window->driver.Data.*shown, before.*shown);
        // A refused value leaves the project unmodified.
        EXPECT_FALSE(window->Modified());
    }
    // Every row refuses a negative value and 0; the coil inductance (row 4) takes 0.
    for (int row = 0; row < TfrmTinyParams::kValueCount; ++row) {
        for (const char* typed : {"-1", "0"}) {
            SCOPED_TRACE(std::to_string(row) + ": " + typed);
            const TDriverData before = window->driver.Data;
            dialogs.messages.clear();
            dialogs.inputAnswers.push_back(std::string(typed));
            const bool inductance = row == 4;
            // Only 0 in the inductance row is taken; every other pair is refused.
            const bool taken = inductance && std::string(typed) == "0";
            EXPECT_EQ(panel->ChangeValue(row), taken);
            if (taken) {
                window->driver.Data = before;
                continue;
            }
            ASSERT_EQ(dialogs.messages.size(), 1u);
            // The message ends by the rule broken: the inductance cannot be negative, and every
            // other value must be greater than 0.
            EXPECT_TRUE(dialogs.messages[0].text.ends_with(inductance ? " cannot be negative."
                                                                      : " must be greater than 0."))
                << dialogs.messages[0].text;
        }
    }
}

TEST_F(ProjectWindowTest, ADroppedDriverReplacesTheProjectsDriver) {
    TfrmProject* window = NewProject(main, pbClosed);
    // A driver that differs from the project's in model and Fs.
    TDriverObject other = TestWoofer();
    other.Data.Model = "Other";
    other.Data.Fs = 45;
    TBV_DragObject drag(other);
    // From recognises a drag object built from a driver.
    EXPECT_NE(TBV_DragObject::From(&drag), nullptr);
    // DropDriver is called directly, without going through drag events.
    window->DropDriver(drag.Driver());
    EXPECT_EQ(window->driver.Data.Fs, 45);
    EXPECT_EQ(Edit(window, "edModel")->text(), "Other");
    // The slot's caption follows the new model.
    EXPECT_TRUE(main.Proj(window->Slot()).caption.endsWith(" : Other"));
}

// Dropped as the user drops it: the drag enters the widget under the mouse, which takes it, and
// is let go there.
void Drop(QWidget* target, const TBV_DragObject& dragged) {
    // The drag object serves as the event's mime data; the target must accept the enter event, or
    // Qt delivers no drop.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    ASSERT_TRUE(enter.isAccepted());
    // The drop goes to the same widget at the same point.
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    ASSERT_TRUE(drop.isAccepted());
}

TEST_F(ProjectWindowTest, AProjectsOwnDriverDroppedOnItsOwnWindowChangesNothing) {
    // A project opened from a file starts unmodified, so any change made by a drop would show.
    const auto file = TempHome::folder / "Projects" / "own driver.bvp";
    {
        TfrmProject* made = NewProject(main, pbVented);
        dialogs.saveAnswers.push_back(file.string());
        ASSERT_TRUE(made->SaveProject());
        ASSERT_TRUE(made->close());
    }
    TfrmProject* window = Open(file);
    ASSERT_NE(window, nullptr);
    // Kept to check that no drop changed the box.
    const double vr = window->box.Vr;

    // Dragged from its own picture and let go over its own page, or over a field: a field takes
    // no part of the driver (not the text that names it to other programs).
    const QString model = Edit(window, "edModel")->text();
    // The window itself is the drag's source; the driver is dropped on the page, on the model
    // field and on the description memo's viewport.
    Drop(window, TBV_DragObject(window->driver, window));
    Drop(Edit(window, "edModel"), TBV_DragObject(window->driver, window));
    Drop(window->findChild<QPlainTextEdit*>()->viewport(), TBV_DragObject(window->driver, window));
    EXPECT_FALSE(window->Modified());
    EXPECT_EQ(window->box.Vr, vr);
    EXPECT_EQ(Edit(window, "edModel")->text(), model);
    dialogs.messages.clear();
    // Nothing changed, so closing asks no question.
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(dialogs.messages.empty());

    // The same driver from another window is a change like any other.
    TfrmProject* other = Open(file);
    ASSERT_NE(other, nullptr);
    // A copy of the opened driver with only the model changed.
    TDriverObject dropped = other->driver;
    dropped.Data.Model = "Dropped";
    // With the main window as source, a drop on a field replaces the driver, and the brand field
    // shows the dropped driver's brand.
    Drop(Edit(other, "edBrand"), TBV_DragObject(dropped, &main));
    EXPECT_TRUE(other->Modified());
    EXPECT_EQ(Edit(other, "edModel")->text(), "Dropped");
    EXPECT_EQ(Edit(other, "edBrand")->text().toStdString(), dropped.Data.Brand);
}

TEST_F(ProjectWindowTest, AnOpenedProjectIsNamedAfterItsSlotBoxTypeAndDriver) {
    TAppLinks links;
    // LinkProjectWindows fills the creation hook that the test then uses.
    LinkProjectWindows(links);
    IProjectWindow* window = links.createProjectWindow(main, 2);
    ASSERT_NE(window, nullptr);
    QString error;
    // The radiator project is read from the test data folder given by BORVIK_TEST_DATA.
    ASSERT_TRUE(window->LoadProjectFile(QString(BORVIK_TEST_DATA) + "/files/project_radiator.bvp", error))
        << error.toStdString();
    // The title holds the slot, the box type's name, the brand and the model, quotes included.
    EXPECT_EQ(window->Widget()->windowTitle(), "[2]passive radiator : Acme W8 \"Pro\"");
    // The window was made outside the fixture's main window, so the test deletes its widget
    // itself.
    delete window->Widget();
}

TEST_F(ProjectWindowTest, TheLinkMakesProjectWindows) {
    TAppLinks links;
    LinkProjectWindows(links);
    // The hook is set once the link has run.
    ASSERT_TRUE(static_cast<bool>(links.createProjectWindow));
    IProjectWindow* window = links.createProjectWindow(main, 3);
    ASSERT_NE(window, nullptr);
    // The window keeps the slot it was made for.
    EXPECT_EQ(window->Slot(), 3);
    delete window->Widget();
}

} // namespace

namespace {

TEST_F(ProjectWindowTest, AdvancedMenusShowTheLossesOfTheBoxTypeAndOpenTheValueEditor) {
    // A box type and the menu entries expected for it, in order.
    struct Case {
        std::int32_t type;
        QStringList rear;
    };
    // Each entry is an action's object name when it has one, and its text otherwise. The "#" and
    // "*" texts belong to actions without an object name, and the value items are listed by their
    // object names.
    const Case cases[] = {
        {pbClosed, {"#Rear chamber", "*Ql", "Ql [rear]", "*Qa", "Qa [rear]"}},
        {pbVented, {"#Rear chamber", "*Ql", "Ql [rear]", "*Qa", "Qa [rear]", "*Qp", "Qp [rear]"}},
        {pbBandpass4,
         {"#Rear chamber", "*Ql", "Ql [rear]", "*Qa", "Qa [rear]", "*Qicl", "Qicl [interchamber]"}},
        {pbBandpass6,
         {"#Rear chamber", "*Ql", "Ql [rear]", "*Qa", "Qa [rear]", "*Qp", "Qp [rear]", "*Qicl",
          "Qicl [interchamber]"}},
        {pbPassiveRadiator, {"#Rear chamber", "*Ql", "Ql [rear]", "*Qa", "Qa [rear]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        TfrmProject* window = NewProject(main, c.type);
        // BuildAdvancedMenu hands the menu over through a unique_ptr, so the test owns it.
        std::unique_ptr<THV_PopupMenu> menu = window->BuildAdvancedMenu(true);
        QStringList shown;
        for (QAction* action : menu->actions())
            shown << (action->objectName().isEmpty() ? action->text() : action->objectName());
        EXPECT_EQ(shown, c.rear);
        for (QAction* action : menu->actions())
            EXPECT_EQ(action->isEnabled(), !action->objectName().isEmpty());
    }
    // An item opens the editor on its value; every change marks the project and repaints.
    TfrmProject* window = main.Window(2);
    window->modified = false;
    std::unique_ptr<THV_PopupMenu> menu = window->BuildAdvancedMenu(true);
    // Value items are found by their object name.
    QAction* qp = menu->findChild<QAction*>("Qp [rear]");
    ASSERT_NE(qp, nullptr);
    // The item's text shows the current value as a plain number.
    EXPECT_EQ(qp->text().toStdString(), Val2Str(qkNone, 0, window->box.Qpr));
    qp->trigger();
    TfrmEditor* editor = window->ValueEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), "Qp [rear]");
    const int repaints = main.plot.repaints;
    // Ten steps from the editor bring Qpr to 101.
    editor->StepBy(10);
    EXPECT_NEAR(window->box.Qpr, 101, 1e-9);
    EXPECT_TRUE(window->Modified());
    EXPECT_GT(main.plot.repaints, repaints);
    // A vent loss of 0 would divide the vent's resistance by 0: typed, it stores the minimum.
    editor->ValueField()->setText("0");
    editor->CommitText();
    EXPECT_EQ(window->box.Qpr, 0.1);
}

} // namespace

namespace {

TEST_F(ProjectWindowTest, EveryControlSitsInALayout) {
    TfrmProject* window = NewProject(main, pbBandpass6);
    QStringList loose;
    // Only direct children are checked; child windows are skipped, and any other child missing
    // from the window's layout is reported.
    for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow() && window->layout()->indexOf(child) < 0)
            loose << child->objectName();
    EXPECT_TRUE(loose.isEmpty()) << loose.join(", ").toStdString();
    // Unit labels sit beside their field, in the field's row.
    for (const char* name : {"lblReVolume", "lblTemp", "lblVCTRise", "lblAirSpeed", "lblRVentLen"})
        EXPECT_NE(window->Control(name)->parentWidget(), window) << name;
}

} // namespace

namespace {

TEST_F(ProjectWindowTest, TheWindowFrameSnapsToTheGridWhileItIsOn) {
    // The project window is given a parent frame, and moving that frame is expected to snap.
    QWidget frame;
    TfrmProject* window = NewProject(main, pbVented);
    window->setParent(&frame);
    frame.show();
    TC.GridON = true;
    TC.GridX = 20;
    TC.GridY = 25;
    // With a grid of 20 by 25, (31, 49) snaps to the nearest grid point: 31/20 = 1.55 rounds to 2,
    // giving 40, and 49/25 = 1.96 rounds to 2, giving 50.
    frame.move(31, 49);
    QApplication::processEvents();
    EXPECT_EQ(frame.pos(), QPoint(40, 50));
    TC.GridON = false;
    // With the grid off, the same move keeps the exact position.
    frame.move(31, 49);
    QApplication::processEvents();
    EXPECT_EQ(frame.pos(), QPoint(31, 49));
    // Unparenting keeps the frame's destructor from deleting a window that the main window's slot
    // still refers to.
    window->setParent(nullptr);
}

} // namespace

namespace {

TEST_F(ProjectWindowTest, AClosedWindowTakesItsFrameAlong) {
    QMdiArea area;
    TfrmProject* window = NewProject(main, pbClosed);
    // addSubWindow wraps the window in an MDI frame.
    area.addSubWindow(window);
    area.show();
    // No for the save question lets the new, modified project close.
    dialogs.messageAnswers.push_back(platform::ButtonNo);
    EXPECT_TRUE(window->close());
    // Deferred deletions are delivered twice, so that a deletion posted while the first batch runs
    // is also handled before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The frame was removed along with the closed window.
    EXPECT_TRUE(area.subWindowList().isEmpty());
}

} // namespace

namespace {

TEST_F(ProjectWindowTest, AddModifyAndDeleteGoThroughTheFilterEditor) {
    TfrmProject* window = NewProject(main, pbClosed);
    // Cleared so that the added filter can be seen to set it.
    window->modified = false;
    const int repaints = main.plot.repaints;
    // Add opens the shared filter editor in adding mode, with this window as its host.
    window->btnAddEqClick();
    ASSERT_NE(frmFilterEditor, nullptr);
    EXPECT_EQ(frmFilterEditor->Host(), static_cast<IFilterEditorHost*>(window));
    EXPECT_TRUE(frmFilterEditor->Adding());
    // Applying in adding mode appends one filter, and the list shows it as a lowpass.
    ASSERT_TRUE(frmFilterEditor->ApplyChanges());
    ASSERT_EQ(window->filters.size(), 1u);
    auto* list = qobject_cast<QListWidget*>(window->Control("lstEQS"));
    EXPECT_EQ(list->count(), 1);
    EXPECT_TRUE(list->item(0)->text().startsWith("Lowpass ("));
    EXPECT_TRUE(window->Modified());
    EXPECT_GT(main.plot.repaints, repaints);

    // Modify works on the selected filter; without a selection it does nothing.
    frmFilterEditor->close();
    // Closing the editor and delivering the deferred deletion clears frmFilterEditor.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // With no row selected, modify opens no editor.
    list->setCurrentRow(-1);
    window->btnModifyEqClick();
    EXPECT_EQ(frmFilterEditor, nullptr);
    list->setCurrentRow(0);
    window->btnModifyEqClick();
    ASSERT_NE(frmFilterEditor, nullptr);
    // The editor works on the very filter object held in row 0.
    EXPECT_EQ(frmFilterEditor->EditedFilter(), window->filters[0].get());

    // Deleting the edited filter closes its editor, so it never works on a freed filter.
    window->btnDelEqClick();
    // The editor is closed by the delete; after the deferred deletion the pointer is null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmFilterEditor, nullptr);
    EXPECT_TRUE(window->filters.empty());

    // Closing the project closes an editor of its filters.
    window->btnAddEqClick();
    ASSERT_NE(frmFilterEditor, nullptr);
    // No for the save question lets the modified project close.
    dialogs.messageAnswers.push_back(platform::ButtonNo);
    EXPECT_TRUE(window->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Closing the project also closes the editor it opened.
    EXPECT_EQ(frmFilterEditor, nullptr);
}

} // namespace

namespace {

std::string FileBytes(const std::filesystem::path& path) {
    // Binary mode keeps line ends as stored, so files compare byte for byte.
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Texts too long to lay out fast are shown cut and cannot be edited, captions and the creator's
// panel show names cut, and nothing of it reaches the file: a project saved untouched holds its
// texts byte for byte. What lays out fast is held whole and stays editable.
TEST_F(ProjectWindowTest, LongTextsShowCutAndSaveBackWhole) {
    std::string manyLines;
    // Builds more than a mebibyte of short numbered lines, joined by the same separator byte that
    // the project file's stored descriptions use.
    while (manyLines.size() < 1024 * 1024)
        manyLines += "Line " + std::to_string(manyLines.size()) + " of the description\xA4";
    // One mebibyte on a single line, too long to lay out fast.
    const std::string megabyte(1024 * 1024, 'a');
    // Each row gives the texts to write, and whether the description is expected to be held whole.
    const struct {
        const char* name;
        std::string description;
        bool descriptionWhole;
        std::string brand;
        std::string model;
        std::string creator;
    } rows[] = {
        {"one-line description", megabyte, false, "Acme", "W8", "Author"},
        {"many-line description", manyLines, true, "Acme", "W8", "Author"},
        {"long names", "A box", true, std::string(40000, 'b'), megabyte, std::string(1024 * 1024, 'c')},
    };
    const auto first = TempHome::folder / "Projects" / "long.bvp";
    const auto second = TempHome::folder / "Projects" / "long saved.bvp";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        {
            // The file is written by hand, with no window involved, so the long texts reach it
            // unchanged.
            std::ofstream file(first, std::ios::binary | std::ios::trunc);
            file << "[ProjectInfo]\nDescription=" << row.description << "\nCreator=" << row.creator
                 << "\n[Driver]\nBrand=" << row.brand << "\nModel=" << row.model
                 << "\nFs=30\nQts=0.4\nVas=0.05\n[Box]\nBType=0\nVr=0.05\n";
        }
        TfrmProject* opened = Open(first);
        ASSERT_NE(opened, nullptr);
        // Visiting every tab lays out each page's controls before anything is checked.
        for (int tab = 0; tab < opened->Tabs()->count(); ++tab)
            opened->Tabs()->setCurrentIndex(tab);
        QCoreApplication::processEvents();
        // Opening and looking around leave the project unmodified.
        EXPECT_FALSE(opened->Modified());

        // The shown form of a name, cut to the caption bound.
        const QString brand = ShownLine(QString::fromStdString(row.brand), CaptionNameBound).text;
        const QString model = ShownLine(QString::fromStdString(row.model), CaptionNameBound).text;
        EXPECT_TRUE(opened->windowTitle().endsWith(" : " + brand + " " + model))
            << opened->windowTitle().size();
        // The slot's caption ends with the cut model.
        EXPECT_TRUE(main.Proj(opened->Slot()).caption.endsWith(" : " + model));
        EXPECT_EQ(qobject_cast<QLabel*>(opened->Control("pnlCreator"))->text(),
                  ShownLine(QString::fromStdString(row.creator), CaptionNameBound).text);
        for (const auto& [name, text] : {std::pair{"edBrand", &row.brand}, {"edModel", &row.model}}) {
            auto* edit = qobject_cast<TFlatEdit*>(opened->Control(name));
            // A field holds its whole text only when the text fits within EditTextBound, and it is
            // read-only otherwise.
            const bool whole = text->size() <= static_cast<std::size_t>(EditTextBound);
            EXPECT_EQ(edit->HoldsWholeText(), whole) << name;
            EXPECT_EQ(edit->isReadOnly(), !whole) << name;
        }
        auto* description = qobject_cast<TFlatMemo*>(opened->Control("memDescription"));
        EXPECT_EQ(description->HoldsWholeText(), row.descriptionWhole);
        EXPECT_EQ(description->isReadOnly(), !row.descriptionWhole);

        dialogs.saveAnswers.push_back(second.string());
        // A save right after opening, with no edit made.
        ASSERT_TRUE(opened->SaveProject());
        const platform::IniFile before(first);
        const platform::IniFile after(second);
        for (const auto& [section, key] : {std::pair{"ProjectInfo", "Description"},
                                           {"ProjectInfo", "Creator"},
                                           {"Driver", "Brand"},
                                           {"Driver", "Model"}})
            EXPECT_TRUE(after.ReadString(section, key, "") == before.ReadString(section, key, "")) << key;

        // Only a description held whole takes an edit; an appended "!" reaches the record and
        // marks the project modified.
        if (row.descriptionWhole) {
            description->moveCursor(QTextCursor::End);
            description->insertPlainText("!");
            EXPECT_TRUE(opened->Modified());
            EXPECT_EQ(opened->info.Description.back(), '!');
            dialogs.saveAnswers.push_back(second.string());
            ASSERT_TRUE(opened->SaveProject());
        }
        EXPECT_TRUE(opened->close());
    }
}

// A description copied from elsewhere holds characters that a plain-text view turns into others:
// a no-break space, a line or a paragraph separator. A keystroke elsewhere in the text changes
// only itself.
TEST_F(ProjectWindowTest, ADescriptionKeepsItsCharactersThroughAKeystrokeElsewhere) {
    // The stored description, written to the file as raw bytes.
    const std::string stored = "Box\xC2\xA0one\xE2\x80\xA8line\xE2\x80\xA9paragraph\xA4next";
    const auto first = TempHome::folder / "Projects" / "characters.bvp";
    const auto second = TempHome::folder / "Projects" / "characters saved.bvp";
    {
        std::ofstream file(first, std::ios::binary | std::ios::trunc);
        file << "[ProjectInfo]\nDescription=" << stored
             << "\n[Driver]\nBrand=Acme\nModel=W8\nFs=30\nQts=0.4\nVas=0.05\n[Box]\nBType=0\nVr=0.05\n";
    }
    TfrmProject* opened = Open(first);
    ASSERT_NE(opened, nullptr);
    auto* description = qobject_cast<TFlatMemo*>(opened->Control("memDescription"));
    description->setFocus();
    description->moveCursor(QTextCursor::End);
    // One keystroke at the end of the text.
    QTest::keyClicks(description, "!");
    EXPECT_TRUE(opened->Modified());
    dialogs.saveAnswers.push_back(second.string());
    ASSERT_TRUE(opened->SaveProject());
    // The saved description is the stored bytes plus the typed "!", with nothing else changed.
    EXPECT_EQ(platform::IniFile(second).ReadString("ProjectInfo", "Description", ""), stored + "!");
    EXPECT_TRUE(opened->close());
}

// The driver editor and the project window take a text back from their memo by the same rule.
TEST_F(ProjectWindowTest, ADescriptionTakenBackIsTheTextItWasShownPlusWhatWasTyped) {
    TfrmProject* window = NewProject(main, pbClosed);
    auto* description = qobject_cast<TFlatMemo*>(window->Control("memDescription"));
    // Each row is a multi-line text held by the shared test texts.
    for (const auto& row : heldtexts::MultiLineTexts()) {
        SCOPED_TRACE(row.name);
        window->info.Description = row.text;
        // StartNow puts the new record into the memo before the typing.
        window->StartNow(0);
        description->moveCursor(QTextCursor::End);
        QTest::keyClicks(description, "!");
        EXPECT_EQ(window->info.Description, row.text + "!");
    }
    // No for the save question lets the typed-into project close.
    dialogs.messageAnswers.push_back(platform::ButtonNo);
    window->close();
}

// A profile file drops the blanks around a value when it is read; the project window drops them
// where a text is entered, so that what it shows and holds is what a reload gives.
TEST_F(ProjectWindowTest, BlanksAroundATextAreDroppedWhereItIsEntered) {
    // A user name with blanks around it at the moment the project is created; it is put back right
    // afterwards.
    TC.UserName = " me ";
    TfrmProject* window = NewProject(main, pbClosed);
    TC.UserName = "Tester";
    // The creator panel shows the name without its blanks.
    EXPECT_EQ(qobject_cast<QLabel*>(window->Control("pnlCreator"))->text(), "me");
    Type(window, "edBrand", " Acme");
    Type(window, "edModel", "W30 ");
    EXPECT_EQ(Edit(window, "edBrand")->text(), "Acme");
    EXPECT_EQ(Edit(window, "edModel")->text(), "W30");
    auto* description = qobject_cast<TFlatMemo*>(window->Control("memDescription"));
    description->setFocus();
    // Blanks lead the first line and trail the second, and the memo's entry is never left before
    // the save.
    QTest::keyClicks(description, "  indented");
    QTest::keyClick(description, Qt::Key_Return);
    QTest::keyClicks(description, "second  ");
    // Saved straight from the memo: the save takes the entry as leaving would.
    const auto path = TempHome::folder / "Projects" / "blanks.bvp";
    dialogs.saveAnswers.push_back(path.string());
    ASSERT_TRUE(window->SaveProject());
    // The save drops the blanks from each line of the memo.
    EXPECT_EQ(description->toPlainText(), "indented\nsecond");

    TfrmProject* opened = Open(path);
    ASSERT_NE(opened, nullptr);
    // The window saved and the window reopened from its file hold and show the same texts.
    for (TfrmProject* shown : {window, opened}) {
        EXPECT_EQ(shown->info.Creator, "me");
        EXPECT_EQ(qobject_cast<QLabel*>(shown->Control("pnlCreator"))->text(), "me");
        EXPECT_EQ(shown->driver.Data.Brand, "Acme");
        EXPECT_EQ(shown->driver.Data.Model, "W30");
        EXPECT_EQ(Edit(shown, "edModel")->text(), "W30");
        // The record separates lines with CR LF, while the memo shows a plain line feed.
        EXPECT_EQ(shown->info.Description, "indented\r\nsecond");
        EXPECT_EQ(qobject_cast<TFlatMemo*>(shown->Control("memDescription"))->toPlainText(),
                  "indented\nsecond");
    }
    EXPECT_TRUE(opened->close());
    dialogs.messageAnswers.push_back(platform::ButtonNo);
    window->close();
}

TEST_F(ProjectWindowTest, AnOpenedWindowSavesTheBytesItWasOpenedFrom) {
    // Round trip for every box type.
    for (std::int32_t type = 0; type < kProjectBoxTypeCount; ++type) {
        SCOPED_TRACE(type);
        TfrmProject* made = NewProject(main, type);
        made->filters.push_back(std::make_unique<TLowpass>());
        // The filter is calculated before the save, so its saved values are settled.
        made->filters.back()->Calculate();
        const auto first = TempHome::folder / "Projects" / "first.bvp";
        const auto second = TempHome::folder / "Projects" / "second.bvp";
        dialogs.saveAnswers.push_back(first.string());
        ASSERT_TRUE(made->SaveProject());
        EXPECT_TRUE(made->close());

        TfrmProject* opened = Open(first);
        ASSERT_NE(opened, nullptr);
        // Looking around changes nothing: tabs, a unit change, the parameters panel.
        for (int tab = 0; tab < opened->Tabs()->count(); ++tab)
            opened->Tabs()->setCurrentIndex(tab);
        // Showing the parameters panel counts as no change either.
        opened->pnlShowParametersClick();
        EXPECT_FALSE(opened->Modified());
        dialogs.saveAnswers.push_back(second.string());
        ASSERT_TRUE(opened->SaveProject());
        // The second save is identical to the file opened, byte for byte.
        EXPECT_EQ(FileBytes(first), FileBytes(second));
        EXPECT_TRUE(opened->close());
    }
}

} // namespace

namespace {

TEST_F(ProjectWindowTest, UnitLabelsCycleTheirFieldsUnitWithoutTouchingTheRecords) {
    TfrmProject* window = NewProject(main, pbBandpass6);
    window->show();
    // A copy of the box records, compared after the unit changes.
    const TBoxData before = window->box;
    auto click = [&](const char* name) { QTest::mouseClick(window->Control(name), Qt::LeftButton); };
    window->Tabs()->setCurrentIndex(2);
    // One click moves the volume field to unit row 1, litres, and the field shows Vr in that unit.
    click("lblReVolume");
    EXPECT_EQ(qobject_cast<QLabel*>(window->Control("lblReVolume"))->text(), "l");
    EXPECT_EQ(Edit(window, "ReVolume")->text().toStdString(), Val2Str(qkVolume, 1, window->box.Vr));
    window->Tabs()->setCurrentIndex(3);
    click("lblRsDia");
    EXPECT_EQ(qobject_cast<QLabel*>(window->Control("lblRsDia"))->text(), "mm");
    // Both vent size combo boxes switch to millimetres together.
    EXPECT_EQ(qobject_cast<QComboBox*>(window->Control("RSDia"))->currentText(), "102.0");
    EXPECT_EQ(qobject_cast<QComboBox*>(window->Control("RSDia2"))->currentText(), "102.0");
    // The parameter panel's labels cycle as well.
    TfrmTinyParams* panel = window->ParamsPanel();
    // The panel is shown before its unit label is clicked.
    window->pnlShowParametersClick();
    QTest::mouseClick(panel->UnitLabel(2), Qt::LeftButton);
    // The panel's Fs label cycles to row 1, kHz.
    EXPECT_EQ(panel->UnitLabel(2)->text(), "kHz");
    EXPECT_EQ(panel->ValuePanel(2)->text().toStdString(), Val2Str(qkFrequency, 1, window->driver.Data.Fs));
    // Changing units never touches the stored values.
    EXPECT_EQ(window->box.Vr, before.Vr);
    EXPECT_EQ(window->box.RearVent.dia1, before.RearVent.dia1);
    // Back to the first units for the other tests.
    click("lblReVolume");
    click("lblReVolume");
    click("lblReVolume");
    click("lblReVolume");
    for (int i = 0; i < 5; ++i)
        click("lblRsDia");
    QTest::mouseClick(panel->UnitLabel(2), Qt::LeftButton);
}

} // namespace

namespace {

// The lists to choose from open on F4 and must still let Ctrl+F4 close the window.
TEST_F(ProjectWindowTest, CtrlF4InAListToChooseFromClosesTheWindow) {
    for (const char* name : {"RSVents", "cbLineWidth"}) {
        SCOPED_TRACE(name);
        TfrmProject* window = NewProject(main, pbVented);
        ASSERT_NE(window, nullptr);
        // Cleared so that closing raises no save question.
        window->modified = false;
        // An empty result means Ctrl+F4 closed the window from that list.
        EXPECT_EQ(platformtest::CtrlF4ClosesFrom(window, window->Control(name)), "");
    }
    // Neither window raised any message.
    EXPECT_TRUE(dialogs.messages.empty());
}

} // namespace
