/*
 * Tests the signal generator window by finding its controls by object name, acting on them as a
 * user would, and reading the result back from the window's engine. Each test builds a fresh
 * window in the fixture. The window gets a fake joystick, and the dialogs it raises are collected
 * so tests can check their text. Tests that press Start first install a WAV file sink in a
 * temporary folder, so playback has somewhere to go. A global environment makes sure a
 * QApplication exists, and a last test builds the window through the program's factory using a
 * do-nothing main window.
 */
#include "siggen/SGener.h"
#include "platform/Dialogs.h"
#include "platform/Joystick.h"
#include "shell/Settings.h"
#include "siggen/SignalControls.h"
#include "siggen/SignalGeneratorLinks.h"
#include "tests/platform/ChildWindowKeys.h"
#include "tests/platform/TempFolders.h"
#include "tests/platform/TestApplication.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cmath>

using platform::JoystickState;
using platformtest::kWaitLimit;

namespace {

// Registered once as a GoogleTest global environment, so its SetUp runs before any test of the
// program and every widget below has an application to live in.
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // If another part of the test program already made the application, that one is reused and
        // no second instance is created.
        if (QApplication::instance() == nullptr) {
            // argc and argv are static because QApplication keeps referring to them for as long as
            // it lives, so they must outlive this call.
            static int argc = 1;
            static char name[] = "siggen_ui_tests";
            static char* argv[] = {name, nullptr};
            application_ = new QApplication(argc, argv);
        }
    }

private:
    QApplication* application_ = nullptr;
};

::testing::Environment* const qtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// Every test gets a new window, a fresh fake joystick, fresh message capture and a new temporary
// folder, so no state carries over between tests.
class SGenerTest : public ::testing::Test {
protected:
    // The joystick flag and the global config are reset before the window is built, because the
    // window reads them when it is constructed. For example, the joystick checkbox is hidden or
    // shown from JoystickPresent at construction time, and the MDI grid follows TC.GridON.
    void SetUp() override {
        JoystickPresent = false;
        TC = TConfig{};
        window_ = new TfrmSGenerator;
        window_->SetJoystick(&joystick_);
    }
    // Deleting through the QPointer is harmless when the window already freed itself, as it does
    // in the close and Escape tests: data() is then null and deleting null does nothing. The
    // window goes before the sink, joystick and dialog members it uses are destroyed.
    void TearDown() override {
        delete window_.data();
        JoystickPresent = false;
    }

    // Looks a child up by object name across the whole window tree. A missing name is recorded as
    // a failure that carries the name, and nullptr is returned.
    template <typename T> T* Child(const char* name) const {
        T* child = window_->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    QLineEdit* Edit(const char* name) const { return Child<QLineEdit>(name); }
    QPushButton* Start() const { return Child<QPushButton>("btnStart"); }
    QComboBox* Mode() const { return Child<QComboBox>("cbMode"); }
    QAbstractButton* Cursor() const { return Child<QAbstractButton>("cbGetFromCursor"); }
    QAbstractButton* JoyMode() const { return Child<QAbstractButton>("chkJoyMode"); }

    // Sets the list's index and then runs the window's mode handler itself, so the engine and
    // controls have followed the choice by the time the next line checks them.
    void ChooseMode(int index) {
        Mode()->setCurrentIndex(index);
        window_->cbModeChange();
    }
    // Types into an edit and leaves it with Enter.
    void Type(const char* name, const char* text) {
        QLineEdit* edit = Edit(name);
        // Selecting everything first makes the typed text replace the field instead of being added
        // to it. Return then commits it, which is when the window judges the value, as
        // TypedFrequenciesAreJudgedWhenCommitted shows.
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(text));
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // Plays into a WAV file that stalls after a second, so playback goes on until stopped.
    void RenderToFile(platform::WavFileOptions options = {kSampleRate, false}) {
        // emplace destroys any sink already installed before building the new one. The lambda
        // captures the options, so every sink it makes writes out.wav in this test's folder with
        // those settings.
        sink_.emplace(
            [this, options] { return platform::MakeWavFileSink(folder_.path() / "out.wav", options); });
    }
    // Polls until the Start button reads "Start" again, which marks the end of playback, for up to
    // kWaitLimit. It returns false on timeout so callers can ASSERT on it.
    bool WaitUntilIdle() {
        return QTest::qWaitFor([&] { return Start()->text() == QStringLiteral("Start"); }, kWaitLimit);
    }

    // Declared first, so the folder outlives the sink that writes into it.
    platformtest::TempFolder folder_{"borvik-sgener"};
    platform::ScriptedDialogs dialogs_;
    // Constructed after dialogs_ and destroyed before it, so the scope never refers to a capture
    // object that is gone.
    platform::ScopedDialogs dialogsScope_{dialogs_};
    platform::FakeJoystick joystick_;
    std::optional<platform::ScopedWaveSink> sink_;
    // A guarded pointer rather than an owner, because several tests let the window delete itself.
    // It turns null when that happens, and the tests wait on that.
    QPointer<TfrmSGenerator> window_;
};

} // namespace

TEST_F(SGenerTest, OpensIdleOnAHundredHertzTone) {
    EXPECT_EQ(window_->windowTitle(), QStringLiteral("Signal generator"));
    EXPECT_EQ(window_->objectName(), QStringLiteral("frmSGenerator"));
    QStringList modes;
    for (int i = 0; i < Mode()->count(); ++i)
        modes << Mode()->itemText(i);
    EXPECT_EQ(modes, (QStringList{"Normal", "Slow sweep", "Fast sweep", "White noise"}));
    EXPECT_EQ(Mode()->currentIndex(), 0);
    EXPECT_EQ(Edit("edF1")->text(), QStringLiteral("100"));
    EXPECT_EQ(Edit("edF2")->text(), QStringLiteral("10000"));
    EXPECT_EQ(Edit("edAtt")->text(), QStringLiteral("0"));
    EXPECT_EQ(Start()->text(), QStringLiteral("Start"));
    EXPECT_EQ(window_->Engine().Mode(), kModeFixedTone);
    EXPECT_TRUE(JoyMode()->isHidden()); // no joystick
    EXPECT_EQ(Cursor()->toolTip(),
              QStringLiteral("Check this to get signal generator frequency from plot window cursor."));
    auto* slider = Child<QSlider>("tbAtt");
    EXPECT_EQ(slider->maximum(), 45);
    EXPECT_EQ(slider->pageStep(), 3);
    EXPECT_EQ(slider->tickInterval(), 3);

    // The second window is built after the flag is set, to show the flag is read at construction.
    // It lives on the stack and is destroyed when the test ends.
    JoystickPresent = true;
    TfrmSGenerator withJoystick;
    EXPECT_FALSE(withJoystick.findChild<QAbstractButton*>(QStringLiteral("chkJoyMode"))->isHidden());
}

TEST_F(SGenerTest, ModesEnableTheirControls) {
    struct Case {
        int index;
        std::uint8_t engineMode;
        bool f1, f2, tone;
    };
    const Case cases[] = {
        {1, kModeSlowSweep, true, true, false},
        {2, kModeFastSweep, true, true, false},
        {3, kModeWhiteNoise, false, false, false},
        {0, kModeFixedTone, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // The cursor box is checked again before every mode. The expectation on its checked state
        // then shows that each sweep and noise mode clears it, while the tone mode keeps it.
        Cursor()->setChecked(true);
        ChooseMode(c.index);
        EXPECT_EQ(window_->Engine().Mode(), c.engineMode);
        EXPECT_EQ(Edit("edF1")->isEnabled(), c.f1);
        EXPECT_EQ(Child<QWidget>("UpDown1")->isEnabled(), c.f1);
        EXPECT_EQ(Edit("edF2")->isEnabled(), c.f2);
        EXPECT_EQ(Child<QWidget>("UpDown2")->isEnabled(), c.f2);
        EXPECT_EQ(Cursor()->isEnabled(), c.tone);
        EXPECT_EQ(JoyMode()->isEnabled(), c.tone);
        EXPECT_EQ(Cursor()->isChecked(), c.tone);
    }
}

TEST_F(SGenerTest, TypedFrequenciesAreJudgedWhenCommitted) {
    struct Case {
        const char* typed;
        const char* shown;
        double value;
    };
    // Each case types and commits a value. For example, 5 is raised to the lowest allowed 10 and
    // 25000 is cut to the highest 20000, while 440 and 1234.5 are taken as typed. The field shows
    // the judged value and both F1 and the current frequency take it.
    for (const Case c : {Case{"5", "10", 10}, Case{"25000", "20000", 20000}, Case{"440", "440", 440},
                         Case{"1234.5", "1234.5", 1234.5}}) {
        Type("edF1", c.typed);
        EXPECT_EQ(Edit("edF1")->text(), QString::fromLatin1(c.shown)) << c.typed;
        EXPECT_EQ(window_->Engine().F1(), c.value) << c.typed;
        EXPECT_EQ(window_->Engine().CurrentFrequency(), c.value) << c.typed;
    }
    // While typing nothing is judged or taken.
    QTest::keyClicks(Edit("edF1"), QStringLiteral("7"));
    // keyClicks without Return only edits the text, so the field reads 1234.57 while the engine
    // keeps 1234.5.
    EXPECT_EQ(Edit("edF1")->text(), QStringLiteral("1234.57"));
    EXPECT_EQ(window_->Engine().F1(), 1234.5);
    // Not a number: said so, naming which of the two frequencies, and the last value shown again.
    Type("edF1", "12x");
    ASSERT_EQ(dialogs_.messages.size(), 1u);
    // The message names the field by its label, "Frequency". The field then shows the last
    // accepted 1234.5 again.
    EXPECT_EQ(dialogs_.messages[0].text, "\"Frequency\": \"12x\" is not a valid number.");
    EXPECT_EQ(Edit("edF1")->text(), QStringLiteral("1234.5"));
    EXPECT_EQ(window_->Engine().F1(), 1234.5);
    // A sweep mode is chosen so the "to" field is enabled; F2 is remembered so the test can show a
    // bad entry leaves it unchanged.
    ChooseMode(kModeIndexSlowSweep);
    const double f2 = window_->Engine().F2();
    dialogs_.messages.clear();
    Type("edF2", "2k");
    ASSERT_EQ(dialogs_.messages.size(), 1u);
    EXPECT_EQ(dialogs_.messages[0].text, "\"Frequency to\": \"2k\" is not a valid number.");
    EXPECT_EQ(window_->Engine().F2(), f2);
}

TEST_F(SGenerTest, SweepsKeepF1BelowF2) {
    ChooseMode(kModeIndexSlowSweep);
    Type("edF1", "1000");
    // With F1 at 1000, a sweep end of 500 is pulled up to 1000. In the next step, a start of 3000
    // above the end of 2000 is pulled down to 2000.
    Type("edF2", "500");
    EXPECT_EQ(Edit("edF2")->text(), QStringLiteral("1000"));
    EXPECT_EQ(window_->Engine().F2(), 1000);
    Type("edF2", "2000");
    Type("edF1", "3000");
    EXPECT_EQ(Edit("edF1")->text(), QStringLiteral("2000"));
    EXPECT_EQ(window_->Engine().F1(), 2000);
    // A tone above the old end, then back to a sweep: the end moves up to the start.
    ChooseMode(kModeIndexNormal);
    Type("edF1", "5000");
    // F1 became 5000 in tone mode, where no F2 check applies. Switching back to a sweep raises the
    // old end of 2000 to 5000.
    ChooseMode(kModeIndexFastSweep);
    EXPECT_EQ(Edit("edF2")->text(), QStringLiteral("5000"));
    EXPECT_EQ(window_->Engine().F2(), 5000);
}

TEST_F(SGenerTest, UpDownStepsByAHundredInsideTheRange) {
    auto* upDown = Child<TUpDown>("UpDown1");
    auto buttons = upDown->findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 2);
    // The order of the two arrow buttons from findChildren is not relied on, so the up arrow is
    // picked by its arrow type.
    QToolButton* up = buttons[0]->arrowType() == Qt::UpArrow ? buttons[0] : buttons[1];
    EXPECT_EQ(up->accessibleName(), QStringLiteral("Frequency up"));
    // One step is 100: 100 becomes 200. Steps clamp at the range ends: 19950 + 100 gives 20000,
    // and 50 − 100 gives 10.
    up->click();
    EXPECT_EQ(Edit("edF1")->text(), QStringLiteral("200"));
    EXPECT_EQ(window_->Engine().F1(), 200);
    Type("edF1", "19950");
    upDown->Step(1);
    EXPECT_EQ(Edit("edF1")->text(), QStringLiteral("20000"));
    Type("edF1", "50");
    upDown->Step(-1);
    EXPECT_EQ(Edit("edF1")->text(), QStringLiteral("10"));
    EXPECT_EQ(window_->Engine().F1(), 10);
}

// Up and Down in a frequency field step it as its up-down's arrows do, where the up-down takes
// arrow keys: the "to" field's does, the first field's does not.
TEST_F(SGenerTest, ArrowKeysStepTheToFieldButNotTheFirst) {
    struct Case {
        const char* field;
        const char* typed;
        Qt::Key key;
        const char* expected;
        double f2;
    };
    const Case cases[] = {
        {"edF2", "10000", Qt::Key_Up, "10100", 10100}, {"edF2", "10000", Qt::Key_Down, "9900", 9900},
        {"edF2", "19950", Qt::Key_Up, "20000", 20000}, {"edF2", "50", Qt::Key_Down, "10", 10},
        {"edF1", "100", Qt::Key_Up, "100", 10000},     {"edF1", "100", Qt::Key_Down, "100", 10000},
    };
    ChooseMode(kModeIndexSlowSweep);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed + (c.key == Qt::Key_Up ? " up" : " down"));
        // F1 is set to 10 before F2 in every round. That way no F2 value typed in the table falls
        // below F1, so the sweep rule does not pull it up. F2 is then set to 10000 so the edF1
        // rows can show F2 untouched.
        Type("edF1", "10");
        Type("edF2", "10000");
        Type(c.field, c.typed);
        QTest::keyClick(Edit(c.field), c.key);
        EXPECT_EQ(Edit(c.field)->text(), QString::fromLatin1(c.expected));
        EXPECT_EQ(window_->Engine().F2(), c.f2);
    }
    // The first field's value stays as typed.
    EXPECT_EQ(window_->Engine().F1(), 100);
}

TEST_F(SGenerTest, AttenuationFollowsTheTrackBar) {
    // Moving the slider from code is enough: the edit and the engine both follow its value.
    Child<QSlider>("tbAtt")->setValue(21);
    EXPECT_EQ(Edit("edAtt")->text(), QStringLiteral("21"));
    EXPECT_EQ(window_->Engine().Attenuation(), 21);
}

TEST_F(SGenerTest, StartAndStopSwitchTheLayout) {
    RenderToFile();
    Start()->click();
    EXPECT_TRUE(window_->Engine().Playing());
    EXPECT_EQ(Start()->text(), QStringLiteral("STOP"));
    // While playing, the list shows that exit, the panel, both frequency fields with their
    // up-downs, and the mode list are locked.
    for (const char* name : {"btnExit", "Panel4", "edF1", "edF2", "UpDown1", "UpDown2", "cbMode"})
        EXPECT_FALSE(Child<QWidget>(name)->isEnabled()) << name;
    Start()->click();
    EXPECT_FALSE(window_->Engine().Playing());
    EXPECT_FALSE(window_->Engine().DeviceOpen());
    EXPECT_EQ(Start()->text(), QStringLiteral("Start"));
    for (const char* name : {"btnExit", "Panel4", "edF1", "UpDown1", "cbMode"})
        EXPECT_TRUE(Child<QWidget>(name)->isEnabled()) << name;
    // After Stop, everything is unlocked again except edF2, which stays disabled because the
    // window is still in tone mode.
    EXPECT_FALSE(Edit("edF2")->isEnabled()); // the tone has no end frequency
    EXPECT_TRUE(dialogs_.messages.empty());
}

TEST_F(SGenerTest, ChoosingNoiseWhilePlayingStopsAndLeavesTheWindowIdle) {
    RenderToFile();
    Start()->click();
    ASSERT_TRUE(window_->Engine().Playing());
    ChooseMode(kModeIndexWhiteNoise);
    EXPECT_FALSE(window_->Engine().Playing());
    EXPECT_FALSE(window_->Engine().DeviceOpen());
    EXPECT_EQ(Start()->text(), QStringLiteral("Start"));
    EXPECT_EQ(window_->Engine().Mode(), kModeWhiteNoise);
}

TEST_F(SGenerTest, WithoutASoundDeviceStartSaysSo) {
    // A sink that has no device, so Start fails. The warning carries the device error on its
    // second line, and the window stays idle with the mode list usable.
    sink_.emplace([] { return platform::MakeNullWaveSink(); });
    Start()->click();
    ASSERT_EQ(dialogs_.messages.size(), 1u);
    EXPECT_EQ(dialogs_.messages[0].kind, platform::MessageKind::Warning);
    EXPECT_EQ(dialogs_.messages[0].text, "Error opening waveform audio!\nno device driver present");
    EXPECT_EQ(Start()->text(), QStringLiteral("Start"));
    EXPECT_TRUE(Mode()->isEnabled());
}

TEST_F(SGenerTest, SlowSweepThatEndsReturnsTheWindowToIdle) {
    // With these options the sweep is expected to finish by itself. The window returns to idle,
    // and exactly kSlowSweepBuffers buffers have been written.
    RenderToFile({0, false});
    ChooseMode(kModeIndexSlowSweep);
    Type("edF1", "1000");
    Type("edF2", "2000");
    Start()->click();
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_FALSE(window_->Engine().DeviceOpen());
    EXPECT_TRUE(Mode()->isEnabled());
    EXPECT_TRUE(Edit("edF2")->isEnabled());
    EXPECT_EQ(window_->Engine().Written(), kSlowSweepBuffers);
}

TEST_F(SGenerTest, CursorFrequencyReachesF1OnlyWhenAsked) {
    // While the cursor box is clear, cursor frequencies are ignored and the field keeps 100.
    window_->SetFrequencyFromCursor(123.6);
    EXPECT_EQ(Edit("edF1")->text(), QStringLiteral("100"));
    Cursor()->setChecked(true);
    struct Case {
        double frequency;
        const char* shown;
    };
    // Values from the cursor are rounded and clamped: 123.6 shows 124, 4.2 rises to 10 and 31000
    // drops to 20000. NAN leaves the previous value, 20000, in place.
    for (const Case c : {Case{123.6, "124"}, Case{4.2, "10"}, Case{31000, "20000"}, Case{NAN, "20000"}}) {
        window_->SetFrequencyFromCursor(c.frequency);
        EXPECT_EQ(Edit("edF1")->text(), QString::fromLatin1(c.shown)) << c.frequency;
    }
    EXPECT_EQ(window_->Engine().CurrentFrequency(), 20000);
    // A playing tone is steered although the edit is locked.
    RenderToFile();
    Start()->click();
    // While playing, the edit is disabled, yet the cursor still sets both the text and the
    // sounding frequency.
    window_->SetFrequencyFromCursor(440);
    EXPECT_EQ(Edit("edF1")->text(), QStringLiteral("440"));
    EXPECT_EQ(window_->Engine().CurrentFrequency(), 440);
    EXPECT_TRUE(window_->Engine().Playing());
}

TEST_F(SGenerTest, JoystickStepsTheToneAndItsButtonsStartAndStop) {
    JoystickPresent = true;
    JoyMode()->setChecked(true);
    EXPECT_TRUE(Child<QTimer>("timerJoyMode")->isActive());
    EXPECT_EQ(Child<QTimer>("timerJoyMode")->interval(), 100);

    // With x at full scale, each tick adds a fixed 511: 100, 611, 1122, and so on. Tick 38 would
    // pass the top and is clamped to 20000, where it then stays. With x centred nothing moves, and
    // x at 0 takes 255 off each tick: 20000 becomes 19745.
    joystick_.answer = JoystickState{65535, 32767, 0};
    std::vector<QString> shown;
    for (int tick = 0; tick < 42; ++tick) {
        window_->timerJoyModeTimer();
        shown.push_back(Edit("edF1")->text());
    }
    EXPECT_EQ(shown[0], QStringLiteral("611"));
    EXPECT_EQ(shown[1], QStringLiteral("1122"));
    EXPECT_EQ(shown[37], QStringLiteral("19518"));
    EXPECT_EQ(shown[38], QStringLiteral("20000"));
    EXPECT_EQ(shown[41], QStringLiteral("20000"));
    joystick_.answer = JoystickState{32767, 32767, 0};
    window_->timerJoyModeTimer();
    EXPECT_EQ(Edit("edF1")->text(), QStringLiteral("20000"));
    joystick_.answer = JoystickState{0, 32767, 0};
    window_->timerJoyModeTimer();
    EXPECT_EQ(Edit("edF1")->text(), QStringLiteral("19745"));
    EXPECT_EQ(window_->Engine().F1(), 19745);

    RenderToFile();
    // Button bit 0 acts like pressing Start and bit 1 acts like pressing Stop, both on the next
    // timer tick.
    joystick_.answer = JoystickState{32767, 32767, 0b01};
    window_->timerJoyModeTimer();
    EXPECT_TRUE(window_->Engine().Playing());
    EXPECT_EQ(Start()->text(), QStringLiteral("STOP"));
    joystick_.answer = JoystickState{32767, 32767, 0b10};
    window_->timerJoyModeTimer();
    EXPECT_FALSE(window_->Engine().Playing());
    EXPECT_TRUE(dialogs_.messages.empty());

    // A read with no answer counts as a failed read. Joystick mode is switched off, its timer
    // stops and one message explains why.
    joystick_.answer.reset();
    window_->timerJoyModeTimer();
    EXPECT_FALSE(JoyMode()->isChecked());
    EXPECT_FALSE(Child<QTimer>("timerJoyMode")->isActive());
    ASSERT_EQ(dialogs_.messages.size(), 1u);
    EXPECT_EQ(dialogs_.messages[0].text, "Can't read joystick position --> Disabling");
}

TEST_F(SGenerTest, JoystickTimerReadsEveryHundredMilliseconds) {
    joystick_.answer = JoystickState{65535, 32767, 0};
    JoyMode()->setChecked(true);
    // This test uses the real timer instead of calling the tick itself. Two reads prove it fires
    // repeatedly, and the changed field shows the reads took effect.
    ASSERT_TRUE(QTest::qWaitFor([&] { return joystick_.reads >= 2; }, kWaitLimit));
    JoyMode()->setChecked(false);
    EXPECT_FALSE(Child<QTimer>("timerJoyMode")->isActive());
    EXPECT_NE(Edit("edF1")->text(), QStringLiteral("100"));
}

TEST_F(SGenerTest, ClosingWhilePlayingStopsTheSoundFirst) {
    RenderToFile();
    Start()->click();
    ASSERT_TRUE(window_->Engine().DeviceOpen());
    // close() succeeds while playing. The device is shut and playback stopped before close
    // returns, while the window itself is freed later, so the test waits for the guarded pointer
    // to clear.
    EXPECT_TRUE(window_->close());
    EXPECT_FALSE(window_->Engine().DeviceOpen());
    EXPECT_FALSE(window_->Engine().Playing());
    EXPECT_TRUE(QTest::qWaitFor([&] { return window_.isNull(); }, kWaitLimit)); // freed itself
}

TEST_F(SGenerTest, DeletedWhilePlayingStopsTheDeviceFirst) {
    RenderToFile();
    Start()->click();
    ASSERT_TRUE(window_->Engine().Playing());
    // Deleting while playing must stop the device during destruction. The QPointer then reads null
    // without any wait.
    delete window_.data();
    EXPECT_TRUE(window_.isNull());
    // Stop requests the device posted on its way out are dropped with the window.
    QCoreApplication::processEvents();
}

TEST_F(SGenerTest, EscapeCloses) {
    window_->show();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_, kWaitLimit));
    Mode()->setFocus();
    // Escape pressed in the mode list reaches the window and closes it; the window then frees
    // itself.
    QTest::keyClick(Mode(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window_.isNull(); }, kWaitLimit)); // freed itself
}

TEST_F(SGenerTest, MdiFrameKeepsToTheGrid) {
    QMdiArea area;
    area.resize(900, 700);
    QMdiSubWindow* frame = area.addSubWindow(window_);
    area.show();
    frame->show();
    frame->move(33, 47);
    // With the grid on, a move to (33, 47) lands at (40, 40). With TC.GridON cleared, the same
    // move is kept as asked.
    EXPECT_EQ(frame->pos(), QPoint(40, 40));
    TC.GridON = false;
    frame->move(33, 47);
    EXPECT_EQ(frame->pos(), QPoint(33, 47));
    EXPECT_FALSE(frame->windowFlags() & Qt::WindowMaximizeButtonHint);
}

// The keyboard starts in the output mode list, which opens on F4: Ctrl+F4 still closes.
TEST_F(SGenerTest, CtrlF4InTheOutputModeClosesTheWindow) {
    EXPECT_EQ(platformtest::CtrlF4ClosesFrom(window_, Mode()), "");
}

TEST_F(SGenerTest, ActivatedInTheWorkspaceItsFirstFieldKeepsTheKeyboard) {
    QMdiArea area;
    area.resize(900, 700);
    area.show();
    area.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area, kWaitLimit));
    // As the main window shows a tool window: frame, window, then activation.
    QMdiSubWindow* frame = area.addSubWindow(window_);
    window_->show();
    frame->show();
    // Shown in the same order the main window uses: add the frame, show the window, show the
    // frame, then activate. After pending events run, the keyboard must rest in the mode list.
    area.setActiveSubWindow(frame);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), Mode());
    EXPECT_FALSE(frame->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(frame->windowFlags() & Qt::WindowMinimizeButtonHint);
}

namespace {

// The main window as far as the factory needs it: not at all.
class NoMainWindow final : public IMainWindow {
public:
    QWidget* Widget() override { return nullptr; }
    int ActiveProject() const override { return 0; }
    void SetActiveProject(int) override {}
    void CheckActiveProjectItem(int) override {}
    int AllocateProjectSlot() override { return 0; }
    // Hands back the same default project for every slot number.
    const TProj& Proj(int) const override { return proj_; }
    void SetSlotCaption(int, const QString&) override {}
    void FreeSlot(int) override {}
    void AddChildWindow(QWidget*) override {}
    IPlotWindow* PlotWindow() override { return nullptr; }
    ISignalGenerator* SignalGenerator() override { return nullptr; }
    IHelpSystem* Help() override { return nullptr; }
    void RunDatabaseMaintenance() override {}
    // Reports the public helpMode field, which starts false.
    bool HelpMode() const override { return helpMode; }
    bool helpMode = false;

private:
    TProj proj_;
};

} // namespace

TEST(SignalGeneratorLinks, FactoryMakesTheWindowThatFreesItselfOnClose) {
    TAppLinks links;
    // Linking fills the factory slot in the table of links. The assertion checks that it was set
    // before it is called.
    LinkSignalGenerator(links);
    ASSERT_TRUE(links.createSignalGenerator);
    NoMainWindow main;
    ISignalGenerator* generator = links.createSignalGenerator(main);
    ASSERT_NE(generator, nullptr);
    QPointer<QWidget> widget = generator->Widget();
    // Delete-on-close is what lets the window free itself. The guarded pointer below watches for
    // that after close().
    EXPECT_TRUE(widget->testAttribute(Qt::WA_DeleteOnClose));
    widget->show();
    widget->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return widget.isNull(); }, kWaitLimit)); // freed itself
}
