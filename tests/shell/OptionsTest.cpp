/*
 * Tests the options dialog in two parts. The first runs pure rules: CheckOptions judges a config
 * one field group at a time in a fixed order, OptionsFieldValue turns a field's text or stored
 * value into a number, and there are SoundVelocity, scale cycling and the joystick-to-slider
 * mapping. The second drives the TfrmOptions window through its child widgets, found by object
 * name. Before each window test the fixture points the unit store at a temporary file, fixes '.'
 * as the decimal separator, resets the global TC, the joystick flag and the main window. Scripted
 * dialogs and a fake joystick are installed for the fixture's lifetime, so messages and colour
 * choices are recorded instead of shown. OK is Button2 and Cancel is Button1.
 */
#include "shell/OptionsF.h"
#include "shell/OptionsRules.h"

#include "ShellTestSupport.h"
#include "WindowTestSupport.h"

#include "model/Units.h"
#include "platform/Dialogs.h"
#include "tests/platform/TabKeys.h"
#include "tests/platform/TestApplication.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <cmath>

using platformtest::kWaitLimit;

namespace {

using shelltest::FakePlotWindow;
using shelltest::TempFolder;

// ---------------------------------------------------------------------------------------------
// Rules.

TEST(OptionsRules, OkChecksEveryFieldGroupInOrder) {
    struct Case {
        const char* what;
        std::function<void(TConfig&)> change;
        const char* message; // empty: accepted
        const char* field;
    };
    // Each case changes a default TConfig. An empty message means it must be accepted; otherwise
    // the refusal must name the edit to focus. The bounds shown are temperature 174 to 373 K
    // (173.9 and 373.1 refused), humidity 0 to 1, and pressure above 0 and at most 1e9 Pa. NaN
    // pressure gets the "above 0" message and infinity the "greater than" one. Phase limits may
    // fall, but velocity limits must be finite.
    const std::vector<Case> cases = {
        {"defaults", [](TConfig&) {}, "", ""},
        {"grid x 0", [](TConfig& c) { c.GridX = 0; }, kGridMessage, "edGridX"},
        {"grid y negative", [](TConfig& c) { c.GridY = -3; }, kGridMessage, "edGridY"},
        {"173 K", [](TConfig& c) { c.Environment_Temperature = 173.9; }, kTemperatureMessage,
         "edTemperature"},
        {"374 K", [](TConfig& c) { c.Environment_Temperature = 373.1; }, kTemperatureMessage,
         "edTemperature"},
        {"174 K", [](TConfig& c) { c.Environment_Temperature = 174; }, "", ""},
        {"humidity 101 %", [](TConfig& c) { c.Environment_Humidy = 1.01; }, kHumidityMessage, "edHumidy"},
        {"humidity 0 %", [](TConfig& c) { c.Environment_Humidy = 0; }, "", ""},
        {"pressure 0", [](TConfig& c) { c.Environment_AirPressure = 0; }, kPressureMessage, "edAirPressure"},
        {"pressure not a number", [](TConfig& c) { c.Environment_AirPressure = NAN; }, kPressureMessage,
         "edAirPressure"},
        {"pressure 1e9 Pa", [](TConfig& c) { c.Environment_AirPressure = 1e9; }, "", ""},
        {"pressure above 1e9 Pa", [](TConfig& c) { c.Environment_AirPressure = 1.0000001e9; },
         "Air pressure must not be greater than 1E9 Pa.", "edAirPressure"},
        {"pressure too large for a double", [](TConfig& c) { c.Environment_AirPressure = INFINITY; },
         "Air pressure must not be greater than 1E9 Pa.", "edAirPressure"},
        {"frequency from 0", [](TConfig& c) { c.Limits_FreqStart = 0; },
         "Frequency range: the start must be above 0 and below the end.", "edFreqStart"},
        {"frequency falling", [](TConfig& c) { c.Limits_FreqStart = 600; },
         "Frequency range: the start must be above 0 and below the end.", "edFreqStart"},
        {"equal SPL ends", [](TConfig& c) { c.Limits_SPLEnd = c.Limits_SPLStart; },
         "SPL: the start and the end must differ.", "edSPLStart"},
        {"falling phase is drawable",
         [](TConfig& c) { std::swap(c.Limits_GainPhaseStart, c.Limits_GainPhaseEnd); }, "", ""},
        {"velocity not finite", [](TConfig& c) { c.Limits_VelocityEnd = INFINITY; },
         "Air velocity: the limits must be numbers.", "edVelocityStart"},
        {"grid before air",
         [](TConfig& c) {
             // Two fields are broken at once and the grid is reported, so groups are checked in
             // order and the first failure alone is returned.
             c.GridX = 0;
             c.Environment_Temperature = 0;
         },
         kGridMessage, "edGridX"},
    };
    for (const Case& c : cases) {
        TConfig config;
        c.change(config);
        const std::optional<TOptionsRefusal> refusal = CheckOptions(config);
        if (*c.message == '\0') {
            EXPECT_FALSE(refusal) << c.what;
        } else {
            ASSERT_TRUE(refusal) << c.what;
            EXPECT_EQ(refusal->message, c.message) << c.what;
            EXPECT_EQ(refusal->field, c.field) << c.what;
        }
    }
}

// A field the user did not edit gives its stored value, whatever its text shows; a typed one gives
// what it says, and a typed air value just beyond its range that shows as the range's end is that end.
TEST(OptionsRules, OkTakesTheStoredValueOfAnUntouchedFieldAndALimitTypedAsShown) {
    // K, C and F are the temperature unit indices 0, 1 and 2. A TOptionsNumber holds the shown
    // text, whether the user edited it, the quantity and the unit index.
    constexpr int K = 0, C = 1, F = 2;
    struct Case {
        const char* what;
        const char* name;
        TOptionsNumber field;
        double stored;
        std::optional<double> taken;
    };
    // Untouched fields give their stored value whatever the text says, even "hot". Typed text is
    // parsed and converted; Fahrenheit uses value / 1.8 + 255.37. A typed value that displays as a
    // range end snaps to that end: "-99.151" C shows as -99.15 and gives exactly 174. "-99.16"
    // does not snap and is left out of range for CheckOptions. Humidity 100.00001 % snaps to 1 but
    // 100.0001 % does not. A comma works as the decimal mark, spaces are trimmed, and empty or
    // unreadable typed text gives no value.
    const std::vector<Case> cases = {
        {"untouched 68.00 F", "edTemperature", {"68.00", false, qkTemperature, F}, 293.15, 293.15},
        {"untouched 211.73 F", "edTemperature", {"211.73", false, qkTemperature, F}, 373, 373},
        {"untouched -99.15 C", "edTemperature", {"-99.15", false, qkTemperature, C}, 174, 174},
        {"untouched unreadable", "edTemperature", {"hot", false, qkTemperature, K}, 300, 300},
        {"untouched 0.000 m", "edExcursionEnd", {"0.000", false, qkLength, 0}, 0.0004, 0.0004},
        {"untouched plain", "edFreqStart", {"10", false, 0, 0}, 10.25, 10.25},
        {"typed 68.00 F", "edTemperature", {"68.00", true, qkTemperature, F}, 293.15, (68.0 / 1.8) + 255.37},
        {"typed 211.73 F, inside",
         "edTemperature",
         {"211.73", true, qkTemperature, F},
         300,
         (211.73 / 1.8) + 255.37},
        {"typed -99.15 C", "edTemperature", {"-99.15", true, qkTemperature, C}, 300, 174},
        {"typed -99.151 C", "edTemperature", {"-99.151", true, qkTemperature, C}, 300, 174},
        {"typed -146.47 F", "edTemperature", {"-146.47", true, qkTemperature, F}, 300, 174},
        {"typed 99.85 C", "edTemperature", {"99.85", true, qkTemperature, C}, 300, 373},
        {"typed -99.16 C", "edTemperature", {"-99.16", true, qkTemperature, C}, 300, -99.16 + 273.15},
        {"typed 373.01 K", "edTemperature", {"373.01", true, qkTemperature, K}, 300, 373.01},
        {"typed 100.00001 %", "edHumidy", {"100.00001", true, qkRatio, 0}, 0.3, 1},
        {"typed 100.0001 %", "edHumidy", {"100.0001", true, qkRatio, 0}, 0.3, 1.000001},
        {"typed 0.000 m", "edExcursionEnd", {"0.000", true, qkLength, 0}, 0.0004, 0},
        {"typed plain with comma", "edFreqEnd", {" 2000,5 ", true, 0, 0}, 500, 2000.5},
        {"typed unreadable", "edTemperature", {"hot", true, qkTemperature, K}, 300, std::nullopt},
        {"typed empty", "edGainStart", {"", true, 0, 0}, 1, std::nullopt},
        {"typed empty with unit", "edTemperature", {" ", true, qkTemperature, C}, 300, std::nullopt},
    };
    // The separator is fixed for the loop and set back to '\0' afterwards, as the fixture's
    // TearDown also does.
    SetDecimalSeparator('.');
    for (const Case& c : cases) {
        const std::optional<double> taken = OptionsFieldValue(c.name, c.field, c.stored);
        ASSERT_EQ(taken.has_value(), c.taken.has_value()) << c.what;
        if (c.taken) {
            EXPECT_NEAR(*taken, *c.taken, 1e-9) << c.what;
            // Untouched values and snapped ends must match exactly, because a near match would
            // hide a value that came from rounded text.
            if (!c.field.edited || *c.taken == 174 || *c.taken == 373 || *c.taken == 1) {
                EXPECT_EQ(*taken, *c.taken) << c.what << ": exactly";
            }
        }
    }
    SetDecimalSeparator('\0');
}

TEST(OptionsRules, SoundVelocityFollowsTheIdealGasAndRefusesNoAir) {
    // Dry air: c = sqrt(gamma R T / M), independent of pressure.
    const double dry = std::sqrt(1.4 * 8.314462 * 293.15 / 0.0289647);
    for (double pressure : {80000.0, 101325.0, 120000.0}) {
        const std::optional<double> c = SoundVelocity(293.15, pressure, 0);
        ASSERT_TRUE(c);
        EXPECT_NEAR(*c, dry, 0.5) << pressure;
    }
    // Humid air is lighter, so sound is faster.
    EXPECT_GT(*SoundVelocity(303.15, 101325, 0.9), *SoundVelocity(303.15, 101325, 0));
    // A temperature of 0, a pressure of 0, humidity above 1, a NaN temperature or an infinite
    // pressure each give no velocity rather than a number.
    for (const auto& [t, p, h] : std::vector<std::tuple<double, double, double>>{
             {0, 101325, 0.3}, {293, 0, 0.3}, {293, 101325, 1.5}, {NAN, 101325, 0.3}, {293, INFINITY, 0.3}}) {
        EXPECT_FALSE(SoundVelocity(t, p, h)) << t << " " << p << " " << h;
    }
}

TEST(OptionsRules, ScalesCycleAndTrackBarsCoverTheWholeRange) {
    // The scales cycle 0, 1, 2, 0, and any value out of range starts again at 0.
    EXPECT_EQ(NextAmplitudeScale(0), 1);
    EXPECT_EQ(NextAmplitudeScale(1), 2);
    EXPECT_EQ(NextAmplitudeScale(2), 0);
    EXPECT_EQ(NextAmplitudeScale(7), 0);
    struct Case {
        std::uint32_t position;
        int track;
    };
    // The cases fit rounding position × 17 / 65535 to the nearest whole number: 1927 gives 0.4999
    // and so 0, while 1928 gives 0.5001 and so 1. Positions above 65535 stay at the top,
    // kJoystickTrackMax.
    for (const Case& c :
         std::vector<Case>{{0, 0}, {1927, 0}, {1928, 1}, {32767, 8}, {63000, 16}, {65535, 17}, {70000, 17}}) {
        EXPECT_EQ(JoystickTrackPosition(c.position), c.track) << c.position;
    }
    EXPECT_EQ(JoystickTrackPosition(65535), kJoystickTrackMax);
}

// ---------------------------------------------------------------------------------------------
// The window.

class OptionsWindowTest : public ::testing::Test {
protected:
    // One application object serves the whole suite and is released after it.
    static void SetUpTestSuite() { platformtest::TestApplication::Ensure("test_options"); }
    static void TearDownTestSuite() { platformtest::TestApplication::Release(); }

    void SetUp() override {
        // Each test's unit choices go to a file in its own temporary folder, so they do not carry
        // over to other tests.
        TUnitStore::Instance().SetPath(units.path() / "UNITINDEX.DAT");
        SetDecimalSeparator('.');
        TC = TConfig{};
        JoystickPresent = false;
        // With no main window, OK has no plot window to update.
        SetMainWindow(nullptr);
    }
    void TearDown() override {
        SetDecimalSeparator('\0');
        JoystickPresent = false;
    }

    // Processing events after show lets the window finish loading its fields before any assertion
    // reads them.
    std::unique_ptr<TfrmOptions> Open() {
        auto window = std::make_unique<TfrmOptions>(store);
        window->show();
        QCoreApplication::processEvents();
        return window;
    }

    // A missing widget is reported as a failure that names it, and nullptr is returned, so a later
    // use of the result in that test fails as well.
    template <typename T = QLineEdit> static T* Find(QWidget& window, const char* name) {
        T* found = window.findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> texts;
        for (const platform::MessageRequest& request : dialogs.messages) {
            texts.push_back(request.text);
        }
        return texts;
    }

    TempFolder units;
    platform::MemorySettingsStore store;
    platform::FakeJoystick joystick;
    // Each scoped installer is declared after the fake it installs. Members are destroyed in
    // reverse order, so the installer is removed before its fake is destroyed.
    platform::ScopedJoystick joystickInstalled{joystick};
    platform::ScriptedDialogs dialogs;
    platform::ScopedDialogs installed{dialogs};
};

TEST_F(OptionsWindowTest, ShowsTheSettingsAndTheSoundVelocityAtTheDefaults) {
    auto window = Open();
    EXPECT_EQ(window->windowTitle(), "Options");
    // At the default 293.15 K the panel shows 343.68 m/s.
    EXPECT_EQ(Find<QLabel>(*window, "pnlAirspeed")->text(), "343.68");
    EXPECT_EQ(Find(*window, "edTemperature")->text(), "293.15");
    EXPECT_EQ(Find(*window, "edFreqEnd")->text(), "500");
    EXPECT_EQ(Find(*window, "edGridX")->text(), "20");
    EXPECT_EQ(Find<QPushButton>(*window, "lblTemp")->text(), "K");
    EXPECT_EQ(Find<QPushButton>(*window, "lblExcursionScale")->text(), "peak");
    // Unreadable text shows "N/A" and no message.
    QLineEdit* temperature = Find(*window, "edTemperature");
    temperature->setText("hot");
    // setText does not emit textEdited, which Qt emits only for user edits, so the signal is sent
    // by hand to make the window recompute the sound velocity.
    emit temperature->textEdited("hot");
    EXPECT_EQ(Find<QLabel>(*window, "pnlAirspeed")->text(), "N/A");
    EXPECT_TRUE(dialogs.messages.empty());
    temperature->setText("273.15");
    emit temperature->textEdited("273.15");
    EXPECT_EQ(Find<QLabel>(*window, "pnlAirspeed")->text().left(3), "331");
}

TEST_F(OptionsWindowTest, LeavingTheAirFieldsWithValuesOutOfRangeSaysSo) {
    struct Case {
        const char* field;
        const char* text;
        const char* message; // empty: none
    };
    // Leaving an air field judges it at once. Out-of-range or unreadable text gives the field's
    // range message, and 100 % humidity is still accepted. One window serves every case, and
    // messages are cleared before each case.
    const std::vector<Case> cases = {
        {"edTemperature", "400", kTemperatureMessage},
        {"edTemperature", "abc", kTemperatureMessage},
        {"edTemperature", "300", ""},
        {"edHumidy", "150", kHumidityMessage},
        {"edHumidy", "-1", kHumidityMessage},
        {"edHumidy", "100", ""},
    };
    auto window = Open();
    for (const Case& c : cases) {
        dialogs.messages.clear();
        QLineEdit* edit = Find(*window, c.field);
        windowtest::Type(edit, QString::fromLatin1(c.text));
        windowtest::Leave(edit);
        if (*c.message == '\0') {
            EXPECT_TRUE(dialogs.messages.empty()) << c.field << " " << c.text;
        } else {
            EXPECT_EQ(MessageTexts(), std::vector<std::string>{c.message}) << c.field << " " << c.text;
        }
    }
}

TEST_F(OptionsWindowTest, ARefusedOkShowsWhyAndWritesNothing) {
    struct Case {
        const char* field;
        const char* text;
        std::string message;
    };
    // Unreadable text in a floating-point field gives "Can't convert floating point number" with
    // the field's caption. Whole-number fields and the gain limits give "'…' is not a valid
    // number." instead. "1e400" reads as too large for a double, so it is refused with the
    // "greater than 1E9 Pa" message.
    const std::vector<Case> cases = {
        {"edGridX", "0", kGridMessage},
        {"edTemperature", "400", kTemperatureMessage},
        {"edHumidy", "120", kHumidityMessage},
        {"edAirPressure", "0", kPressureMessage},
        {"edAirPressure", "1e10", "Air pressure must not be greater than 1E9 Pa."},
        {"edAirPressure", "1e400", "Air pressure must not be greater than 1E9 Pa."},
        {"edAirPressure", "101kPa", "\"Air pressure\": Can't convert floating point number"},
        {"edHumidy", "wet", "\"Relative humidity\": Can't convert floating point number"},
        {"edFreqStart", "1000", "Frequency range: the start must be above 0 and below the end."},
        {"edSPLEnd", "75", "SPL: the start and the end must differ."},
        {"edGainEnd", "six", "\"Transfer func. magn. (end)\": 'six' is not a valid number."},
        {"edGridY", "2.5", "\"Y-Grid\": '2.5' is not a valid number."},
    };
    for (const Case& c : cases) {
        // Each case starts from default settings, an empty write record and a fresh window, so
        // earlier refusals cannot affect it.
        TC = TConfig{};
        store.ClearWrites();
        dialogs.messages.clear();
        auto window = Open();
        windowtest::Type(Find(*window, c.field), QString::fromLatin1(c.text));
        Find<QPushButton>(*window, "Button2")->click();
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{c.message}) << c.field;
        EXPECT_TRUE(store.writes.empty()) << c.field;
        // A refused OK leaves the window open, TC at its defaults and the store unwritten.
        EXPECT_TRUE(window->isVisible()) << c.field;
        EXPECT_EQ(TC.GridX, 20) << c.field;
        EXPECT_EQ(TC.Environment_Temperature, 293.15) << c.field;
    }
}

TEST_F(OptionsWindowTest, GridZeroFallsBackToTwentyOnTheGeneralPage) {
    auto window = Open();
    // The grid edits are filled with setText rather than typed, and OK still refuses the 0.
    Find(*window, "edGridX")->setText("0");
    Find(*window, "edGridY")->setText("7");
    Find<QPushButton>(*window, "Button2")->click();
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{"Grid setting must be greater than 0! => Set to default."});
    EXPECT_EQ(Find(*window, "edGridX")->text(), "20");
    EXPECT_EQ(Find(*window, "edGridY")->text(), "20");
    EXPECT_EQ(Find<QTabWidget>(*window, "pcConfig")->currentWidget()->objectName(), "tabGeneral");
    EXPECT_TRUE(store.writes.empty());
}

TEST_F(OptionsWindowTest, OkCommitsWritesAndReachesThePlotAxis) {
    FakePlotWindow plot;
    struct Main : IMainWindow {
        FakePlotWindow* plot;
        QWidget* Widget() override { return nullptr; }
        int ActiveProject() const override { return -1; }
        void SetActiveProject(int) override {}
        void CheckActiveProjectItem(int) override {}
        int AllocateProjectSlot() override { return 0; }
        const TProj& Proj(int) const override { return proj; }
        void SetSlotCaption(int, const QString&) override {}
        void FreeSlot(int) override {}
        void AddChildWindow(QWidget*) override {}
        IPlotWindow* PlotWindow() override { return plot; }
        ISignalGenerator* SignalGenerator() override { return nullptr; }
        IHelpSystem* Help() override { return nullptr; }
        void RunDatabaseMaintenance() override {}
        bool HelpMode() const override { return false; }
        TProj proj;
    } main;
    main.plot = &plot;
    SetMainWindow(&main);

    // The colorBack click takes this queued colour as the user's choice.
    dialogs.colourAnswers.push_back(0x123456);
    auto window = Open();
    windowtest::Type(Find(*window, "edFreqStart"), "20");
    windowtest::Type(Find(*window, "edFreqEnd"), "2000,5");
    // The user name is taken from its text although it was set without typing.
    Find(*window, "edUserName")->setText("Ada");
    windowtest::Type(Find(*window, "edHumidy"), "50");
    Find<QPushButton>(*window, "colorBack")->click();
    Find<QPushButton>(*window, "lblVelocityScale")->click(); // peak -> p-p
    Find<QPushButton>(*window, "Button2")->click();
    SetMainWindow(nullptr);

    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(TC.Limits_FreqStart, 20);
    EXPECT_EQ(TC.Limits_FreqEnd, 2000.5);
    EXPECT_EQ(TC.UserName, "Ada");
    // Humidity is typed in percent and stored as a ratio, so 50 is stored as 0.5.
    EXPECT_DOUBLE_EQ(TC.Environment_Humidy, 0.5);
    EXPECT_EQ(TC.Back, 0x123456);
    EXPECT_EQ(TC.VelocityScale, 2);
    EXPECT_EQ(store.ReadFloat("Limits_FreqEnd"), 2000.5);
    EXPECT_EQ(store.ReadInteger("Back"), 0x123456);
    // An accepted OK hands the new settings to the plot window exactly once.
    EXPECT_EQ(plot.settingsApplied, 1);
}

TEST_F(OptionsWindowTest, CancelDropsTheCopyAndReopeningShowsTheSettings) {
    auto window = Open();
    Find(*window, "edFreqStart")->setText("33");
    Find<QPushButton>(*window, "lblExcursionScale")->click();
    // Cancel hides the window and leaves TC and the store as they were, dropping both the typed
    // start and the scale change.
    Find<QPushButton>(*window, "Button1")->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(TC.Limits_FreqStart, 10);
    EXPECT_EQ(TC.ExcursionScale, 1);
    EXPECT_TRUE(store.writes.empty());
    // Showing the window again reloads its fields from TC, so the dropped edits are gone.
    window->show();
    EXPECT_EQ(Find(*window, "edFreqStart")->text(), "10");
    EXPECT_EQ(Find<QPushButton>(*window, "lblExcursionScale")->text(), "peak");

    // Activating the open window again keeps what is typed.
    Find(*window, "edFreqStart")->setText("44");
    window->show();
    // A WindowActivate on a window that is already open does not reload, so the typed 44 stays.
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(window.get(), &activate);
    EXPECT_EQ(Find(*window, "edFreqStart")->text(), "44");
}

// What a field shows is its value rounded to the unit's decimals: an OK that nobody typed for keeps
// every value as it was, with no message.
TEST_F(OptionsWindowTest, AnUntouchedOkKeepsEveryValueExactly) {
    struct Case {
        const char* what;
        std::function<void(TConfig&)> change;
        std::vector<std::pair<const char*, int>> units;
        const char* field; // shown as
        const char* shown;
    };
    // Each case gives the unit index to use per field, and one field with the text it must show.
    // The shown texts are rounded, and "0.000" and "0.00" would even break the limit checks if
    // they were parsed. OK must still keep every stored value bit for bit and show no message.
    const std::vector<Case> cases = {
        {"293.15 K in F", [](TConfig&) {}, {{"edTemperature", 2}}, "edTemperature", "68.00"},
        {"373 K in F",
         [](TConfig& c) { c.Environment_Temperature = 373; },
         {{"edTemperature", 2}},
         "edTemperature",
         "211.73"},
        {"174 K in C",
         [](TConfig& c) { c.Environment_Temperature = 174; },
         {{"edTemperature", 1}},
         "edTemperature",
         "-99.15"},
        {"174 K in F",
         [](TConfig& c) { c.Environment_Temperature = 174; },
         {{"edTemperature", 2}},
         "edTemperature",
         "-146.47"},
        {"a small excursion range",
         [](TConfig& c) {
             c.Limits_ExcursionStart = 0.0001;
             c.Limits_ExcursionEnd = 0.0004;
         },
         {},
         "edExcursionEnd",
         "0.000"},
        {"a small velocity range",
         [](TConfig& c) {
             c.Limits_VelocityStart = 0.001;
             c.Limits_VelocityEnd = 0.004;
         },
         {},
         "edVelocityStart",
         "0.00"},
        {"plain limits with many digits",
         [](TConfig& c) {
             c.Limits_FreqStart = 10.123456789012345;
             c.Limits_SPLEnd = 1.0 / 3;
             c.Environment_AirPressure = 101325.123456789;
             c.Environment_Humidy = 1.0 / 3;
         },
         {{"edAirPressure", 1}},
         "edAirPressure",
         "101.325"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The unit store keeps choices between cases, so every unit goes back to index 0 before
        // this case sets its own.
        for (const char* name : {"edTemperature", "edAirPressure", "edHumidy", "edExcursionStart",
                                 "edExcursionEnd", "edVelocityStart", "edVelocityEnd"}) {
            TUnitStore::Instance().Store(name, 0);
        }
        for (const auto& [name, index] : c.units) {
            TUnitStore::Instance().Store(name, index);
        }
        TConfig config;
        c.change(config);
        TC = config;
        store.ClearWrites();
        dialogs.messages.clear();
        auto window = Open();
        EXPECT_EQ(Find(*window, c.field)->text().toStdString(), c.shown);
        Find<QPushButton>(*window, "Button2")->click();
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(TC.Environment_Temperature, config.Environment_Temperature);
        EXPECT_EQ(TC.Environment_AirPressure, config.Environment_AirPressure);
        EXPECT_EQ(TC.Environment_Humidy, config.Environment_Humidy);
        // LimitRows gives a member pointer and a name for the start and end of each limit pair, so
        // every limit is compared, not only the one shown.
        for (const TLimitRow& row : LimitRows()) {
            EXPECT_EQ(TC.*row.start, config.*row.start) << row.startName;
            EXPECT_EQ(TC.*row.end, config.*row.end) << row.endName;
        }
        EXPECT_EQ(store.ReadFloat("Environment_Temperature"), config.Environment_Temperature);
    }
}

// A limit typed as the window shows it is taken; typed values are still judged as they read, and a
// unit switch keeps what was typed.
TEST_F(OptionsWindowTest, ALimitTypedAsShownIsTakenAndTypedValuesAreJudgedAsTheyRead) {
    struct Case {
        const char* what;
        int unit;
        const char* typed;
        const char* message; // empty: taken
        double taken;
    };
    // Typed temperatures within a rounding step of a range end are taken as that end: "-99.15" C
    // and "-146.47" F give 174, and "99.85" C gives 373. "-99.16" C is out of range. "abc" cannot
    // be read at all.
    const std::vector<Case> cases = {
        {"-99.15 C", 1, "-99.15", "", 174},
        {"-146.47 F", 2, "-146.47", "", 174},
        {"99.85 C", 1, "99.85", "", 373},
        {"68.00 F", 2, "68.00", "", 68.0 / 1.8 + 255.37},
        {"-99.16 C", 1, "-99.16", kTemperatureMessage, 0},
        {"400 K", 0, "400", kTemperatureMessage, 0},
        {"abc", 0, "abc", "\"Temperature\": Can't convert floating point number", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TUnitStore::Instance().Store("edTemperature", c.unit);
        TC = TConfig{};
        store.ClearWrites();
        auto window = Open();
        QLineEdit* temperature = Find(*window, "edTemperature");
        // Leaving the field judges it as OK does.
        dialogs.messages.clear();
        // On leaving, any refused text, "abc" included, gives the temperature range message. On
        // OK, "abc" gives the conversion message instead.
        windowtest::TypeAndLeave(temperature, QString::fromLatin1(c.typed));
        const std::vector<std::string> left = MessageTexts();
        if (*c.message == '\0') {
            EXPECT_EQ(left, std::vector<std::string>{});
        } else {
            EXPECT_EQ(left, std::vector<std::string>{kTemperatureMessage});
        }
        dialogs.messages.clear();
        Find<QPushButton>(*window, "Button2")->click();
        if (*c.message == '\0') {
            EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
            EXPECT_NEAR(TC.Environment_Temperature, c.taken, 1e-9);
            if (c.taken == 174 || c.taken == 373) {
                EXPECT_EQ(TC.Environment_Temperature, c.taken);
            }
        } else {
            EXPECT_EQ(MessageTexts(), std::vector<std::string>{c.message});
            EXPECT_TRUE(store.writes.empty());
            // After a refusal TC keeps its default temperature and the store stays unwritten.
            EXPECT_EQ(TC.Environment_Temperature, 293.15);
        }
    }

    // A typed value survives a switch of the unit; an untouched one shows its own value in the new
    // unit, not its rounded text converted.
    TUnitStore::Instance().Store("edExcursionStart", 0);
    TUnitStore::Instance().Store("edExcursionEnd", 0);
    TC = TConfig{};
    TC.Limits_ExcursionStart = 0.0004;
    auto window = Open();
    // With the excursion in metres (index 0), 0.05 is typed for the end while the start is left
    // untouched at its stored 0.0004.
    windowtest::Type(Find(*window, "edExcursionEnd"), "0.05");
    // Switching to millimetres shows the typed 0.05 as "50.0". The untouched start shows 0.4,
    // computed from its stored 0.0004 m rather than from its rounded text "0.000", which would
    // give 0.0.
    Find<QPushButton>(*window, "lblConeExcursion")->click();
    EXPECT_EQ(Find(*window, "edExcursionEnd")->text(), "50.0");
    EXPECT_EQ(Find(*window, "edExcursionStart")->text(), "0.4");
    dialogs.messages.clear();
    Find<QPushButton>(*window, "Button2")->click();
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
    // OK then takes the typed end and keeps the untouched start exactly.
    EXPECT_DOUBLE_EQ(TC.Limits_ExcursionEnd, 0.05);
    EXPECT_EQ(TC.Limits_ExcursionStart, 0.0004);
}

TEST_F(OptionsWindowTest, ScaleLabelsCycleBackToTheirFirstScaleAfterThreeClicks) {
    auto window = Open();
    QPushButton* scale = Find<QPushButton>(*window, "lblExcursionScale");
    std::vector<std::string> seen;
    for (int i = 0; i < 3; ++i) {
        scale->click();
        seen.push_back(scale->text().toStdString());
    }
    // From "peak" the clicks go p-p, rms and back to peak.
    EXPECT_EQ(seen, (std::vector<std::string>{"p-p", "rms", "peak"}));
    // Edited() reads the window's working copy, where the scale is back at 1, the value that shows
    // as "peak".
    EXPECT_EQ(window->Edited().ExcursionScale, 1);
}

TEST_F(OptionsWindowTest, UnitLabelsSwitchBothEditsOfAPairAndKeepTheValue) {
    auto window = Open();
    QPushButton* unit = Find<QPushButton>(*window, "lblConeExcursion");
    // One click on the unit label switches both edits of the excursion pair. The default end, 0.03
    // m, shows as "30.0" and the start as "0.0".
    unit->click();
    EXPECT_EQ(unit->text(), "mm");
    EXPECT_EQ(Find(*window, "edExcursionEnd")->text(), "30.0");
    EXPECT_EQ(Find(*window, "edExcursionStart")->text(), "0.0");
    Find<QPushButton>(*window, "Button2")->click();
    // OK converts the millimetre text back and stores metres.
    EXPECT_DOUBLE_EQ(TC.Limits_ExcursionEnd, 0.03);
}

TEST_F(OptionsWindowTest, NoKeyShowsTheJoystickPageWithoutAJoystick) {
    auto window = Open();
    auto* pages = Find<QTabWidget>(*window, "pcConfig");
    ASSERT_FALSE(pages->isTabVisible(pages->indexOf(window->findChild<QWidget*>("tabJoystick"))));
    // The joystick page is hidden, and the helper finds no hidden page that keyboard navigation
    // can reach.
    EXPECT_EQ(platformtest::HiddenPagesReached(*pages), std::vector<std::string>{});
}

TEST_F(OptionsWindowTest, TheJoystickPageIsThereOnlyWithAJoystickAndFollowsIt) {
    {
        auto window = Open();
        auto* pages = Find<QTabWidget>(*window, "pcConfig");
        // Index 2 is the joystick page. It stays hidden while JoystickPresent is false, and the
        // flag is read when the window opens.
        EXPECT_FALSE(pages->isTabVisible(2));
    }
    JoystickPresent = true;
    auto window = Open();
    auto* pages = Find<QTabWidget>(*window, "pcConfig");
    EXPECT_TRUE(pages->isTabVisible(2));

    // The reading holds x at its maximum, y at 0 and only button bit 0 set. That shows as pnlJoy1
    // pressed in red, pnlJoy2 not pressed, and the X slider at its top, 17.
    joystick.answer = platform::JoystickState{65535, 0, 0b01};
    // Checking the test box starts JoyTimer, which reads the joystick every 100 ms.
    Find<QCheckBox>(*window, "chkTest")->setChecked(true);
    auto* timer = window->findChild<QTimer*>("JoyTimer");
    ASSERT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 100);
    ASSERT_TRUE(QTest::qWaitFor([this] { return joystick.reads >= 1; }, kWaitLimit));
    EXPECT_TRUE(Find<QLabel>(*window, "pnlJoy1")->property("pressed").toBool());
    EXPECT_FALSE(Find<QLabel>(*window, "pnlJoy2")->property("pressed").toBool());
    EXPECT_EQ(Find<QLabel>(*window, "pnlJoy1")->palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_EQ(Find<QSlider>(*window, "tbXPos")->value(), 17);
    EXPECT_EQ(Find<QSlider>(*window, "tbXPos")->maximum(), 17);
    EXPECT_EQ(Find<QSlider>(*window, "tbYPos")->value(), 0);

    // With no answer set the next read fails, which shows one message, stops the timer and
    // unchecks the test box.
    joystick.answer.reset();
    const int reads = joystick.reads;
    ASSERT_TRUE(QTest::qWaitFor([&] { return joystick.reads > reads; }, kWaitLimit));
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Can't read joystick position."});
    EXPECT_FALSE(timer->isActive());
    EXPECT_FALSE(Find<QCheckBox>(*window, "chkTest")->isChecked());
}

} // namespace
