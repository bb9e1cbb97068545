/*
 * Drives the new-project wizard through its pages against a fake main window, a scripted dialog
 * layer and a temporary driver folder filled with generated driver files. Each test stores
 * drivers, opens a fresh wizard, then moves through the pages by calling the button handlers or by
 * sending keys and clicks. It checks what the wizard shows and which project the fake main window
 * ends up holding. FakeMain keeps slot use, captions, help requests and maintenance calls in
 * public fields, so the tests read the outcome straight from them. The scripted dialogs collect
 * every message instead of showing it.
 */
#include "workspace/NewDesign.h"

#include "model/DB_Text2.h"
#include "model/SaveToFile_Utils.h"
#include "platform/Dialogs.h"
#include "shell/AppLinks.h"
#include "shell/Settings.h"
#include "tests/platform/TestApplication.h"
#include "tests/shell/WindowTestSupport.h"
#include "workspace/DrvParams.h"
#include "workspace/ProjectForm.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <array>
#include <cmath>
#include <fstream>
#include <numbers>

using platformtest::kWaitLimit;
using windowtest::TypeAndLeave;

namespace {

// Records every help request in the order it arrives, so a test can compare the topics or context
// numbers asked for; each call reports 0.
class FakeHelp : public IHelpSystem {
public:
    int HelpTopic(const QString& topic) override {
        topics.push_back(topic);
        return 0;
    }
    int HelpContext(int context) override {
        contexts.push_back(context);
        return 0;
    }
    void CloseAllHelpWindows() override {}
    QStringList topics;
    std::vector<int> contexts;
};

// The main window as the wizard sees it: project projects that hold real project windows.
class FakeMain : public IMainWindow {
public:
    // Deletes the project windows that AllocateProjectSlot created for the slots still holding
    // them.
    ~FakeMain() override {
        for (TProj& proj : projects)
            delete proj.window;
    }
    QWidget* Widget() override { return nullptr; }
    int ActiveProject() const override { return active; }
    void SetActiveProject(int n) override { active = n; }
    void CheckActiveProjectItem(int) override {}
    // Hands out the lowest free slot number from 1 to limit, marks it used and gives it a new
    // project window; it returns 0 when all those slots are taken, so a limit of 0 makes every
    // request fail.
    int AllocateProjectSlot() override {
        for (int n = 1; n <= limit; ++n) {
            TProj& proj = projects[static_cast<std::size_t>(n - 1)];
            if (!proj.used) {
                proj.used = true;
                proj.window = new TfrmProject(n);
                return n;
            }
        }
        return 0;
    }
    // Slots are numbered from 1, so slot n sits at index n - 1 of projects.
    const TProj& Proj(int n) const override { return projects[static_cast<std::size_t>(n - 1)]; }
    void SetSlotCaption(int n, const QString& caption) override {
        projects[static_cast<std::size_t>(n - 1)].caption = caption;
    }
    // Puts the slot back to a default TProj, the same state every slot starts in.
    void FreeSlot(int n) override { projects[static_cast<std::size_t>(n - 1)] = TProj{}; }
    // Shows the window at once, standing in for adding it to a real main window.
    void AddChildWindow(QWidget* window) override { window->show(); }
    IPlotWindow* PlotWindow() override { return nullptr; }
    ISignalGenerator* SignalGenerator() override { return nullptr; }
    IHelpSystem* Help() override { return &help; }
    // Counted so a test can see that the wizard asked for database maintenance exactly once.
    void RunDatabaseMaintenance() override { ++maintenance; }
    bool HelpMode() const override { return false; }

    // One entry per possible project, all unused at the start.
    std::array<TProj, kMaxProjects> projects{};
    FakeHelp help;
    // Highest slot number AllocateProjectSlot may hand out; tests lower it to run out of slots.
    int limit = kMaxProjects;
    int active = 0;
    int maintenance = 0;
};

// Builds a driver from Fs and Qes with the other parameters fixed, deriving the rest so they
// agree: Qts is Qms and Qes combined in parallel, Cms follows from Mms and the resonance, BL from
// Fs, Mms, Re and Qes. For Woofer("Low", 27, 0.4), Qts = 3.2 * 0.4 / 3.6 ≈ 0.356 and Fs / Qes =
// 67.5.
TDriverObject Woofer(const char* model, double fs, double qes) {
    TDriverObject driver;
    driver.Data.Brand = "Acme";
    driver.Data.Model = model;
    driver.Data.Fs = fs;
    driver.Data.Qms = 3.2;
    driver.Data.Qes = qes;
    driver.Data.Qts = 3.2 * qes / (3.2 + qes);
    driver.Data.Vas = 0.09;
    driver.Data.Re = 5.8;
    driver.Data.Sd = 0.0214;
    driver.Data.Mms = 0.06;
    driver.Data.Cms = 1 / (0.06 * std::pow(2 * std::numbers::pi * fs, 2));
    driver.Data.BL = std::sqrt(2 * std::numbers::pi * fs * 0.06 * 5.8 / qes);
    driver.Data.Xmax = 0.006;
    return driver;
}

class WizardTest : public windowtest::WindowTest {
protected:
    // Each test gets its own Drivers folder inside the fixture's temporary folder, and the driver
    // database points at it with a trailing separator, so the wizard lists just the files the test
    // stores. The fake main window is registered before any wizard is opened.
    void SetUp() override {
        WindowTest::SetUp();
        drivers = folder.path() / "Drivers";
        std::filesystem::create_directories(drivers);
        DriverDatabase.Directory = drivers.string() + "/";
        SetMainWindow(&main);
    }
    void TearDown() override {
        // The wizard is destroyed before the fake main window is unregistered, so it never
        // outlives the window it was created against.
        wizard.reset();
        SetMainWindow(nullptr);
        WindowTest::TearDown();
    }
    // Written as "<name>.bvd"; the wizard lists the driver under that file name, not under its
    // model.
    void Store(const TDriverObject& driver, const std::string& name) {
        ASSERT_TRUE(SaveDriverFile(drivers / (name + ".bvd"), driver));
    }
    void Open() {
        wizard = std::make_unique<TfrmNewProject>();
        wizard->show();
    }
    template <class T> T* Find(const char* name) const { return wizard->findChild<T*>(name); }
    QPushButton* Next() const { return Find<QPushButton>("btnNext"); }
    // setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice, so
    // it is emitted here to run the wizard's handler as a pick from the list would.
    void Choose(const char* combo, int index) {
        auto* box = Find<QComboBox>(combo);
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

    std::filesystem::path drivers;
    // Collect every message the wizard shows, with its text and parent; scoped installs them for
    // the fixture's lifetime.
    platform::ScriptedDialogs dialogs;
    platform::ScopedDialogs scoped{dialogs};
    FakeMain main;
    std::unique_ptr<TfrmNewProject> wizard;
};

TEST_F(WizardTest, NextStaysOffWithoutADriver) {
    Open();
    EXPECT_EQ(wizard->windowTitle(), "New project...");
    EXPECT_EQ(Find<QComboBox>("sDriver")->count(), 0);
    EXPECT_FALSE(Next()->isEnabled());
    EXPECT_FALSE(Find<QPushButton>("btnPrev")->isEnabled());
    EXPECT_FALSE(Find<QAbstractButton>("cbFilterDB")->isEnabled());
    // Calling the handler directly, past the disabled button, must still keep the first page.
    wizard->btnNextClick();
    EXPECT_EQ(wizard->ActivePage(), wpDriver);
}

TEST_F(WizardTest, TheChosenDriversEfficiencyProposesTheBoxType) {
    Store(Woofer("Low", 27, 0.4), "Acme Low");   // EBP 67.5
    Store(Woofer("High", 20, 0.5), "Acme High"); // EBP 40
    TDriverObject unknown = Woofer("NoQ", 30, 0.4);
    unknown.Data.Qes = 0;
    unknown.Data.Qts = 0;
    Store(unknown, "Acme NoQ");
    Open();
    auto* list = Find<QComboBox>("sDriver");
    ASSERT_EQ(list->count(), 3);
    EXPECT_TRUE(Next()->isEnabled());

    Choose("sDriver", list->findText("Acme Low"));
    // EBP is Fs / Qes: 27 / 0.4 = 67.5 proposes box index 1, while "Acme High" at 20 / 0.5 = 40
    // proposes index 0.
    EXPECT_DOUBLE_EQ(wizard->EBP(), 67.5);
    EXPECT_EQ(Find<QComboBox>("sBoxType")->currentIndex(), 1);
    // The label writes the number with the locale's decimal separator.
    EXPECT_EQ(Find<QLabel>("lblEBP")->text(), QString("EBP = 67") + QChar(DecimalSeparator()) + "5");
    EXPECT_DOUBLE_EQ(wizard->Driver().Rs, 0.1);
    // The small parameter view points at the wizard's own driver object, not at a copy.
    EXPECT_EQ(wizard->findChild<TfrmTinyParams*>()->Driver(), &wizard->Driver());

    Choose("sDriver", list->findText("Acme High"));
    EXPECT_EQ(Find<QComboBox>("sBoxType")->currentIndex(), 0);

    // Without Qes or Qts the EBP is unknown: the label is cleared, closed is proposed.
    Choose("sDriver", list->findText("Acme NoQ"));
    // A zero Qes leaves no EBP to compute, so 0 stands for unknown.
    EXPECT_EQ(wizard->EBP(), 0.0);
    EXPECT_TRUE(Find<QLabel>("lblEBP")->text().isEmpty());
    EXPECT_EQ(Find<QComboBox>("sBoxType")->currentIndex(), 0);

    // Shown again, the wizard finds its driver by name, also after the list changed.
    Choose("sDriver", list->findText("Acme Low"));
    wizard->hide();
    // Storing another driver while hidden adds a list entry, so the old index need not point at
    // "Acme Low" any more; showing again must select it by name.
    Store(Woofer("Aardvark", 30, 0.4), "Aardvark");
    wizard->show();
    EXPECT_EQ(list->currentText(), "Acme Low");
    EXPECT_EQ(wizard->Driver().Data.Model, "Low");
}

// A driver whose file name is not UTF-8 is listed and loaded by that name; a driver that cannot
// be read is named in a message instead of being replaced by defaults.
TEST_F(WizardTest, DriversAreLoadedByTheirFileNamesAndOneThatCannotBeReadIsNamed) {
    Store(Woofer("Cafe", 27, 0.4), "Caf\xe9");
    {
        // Bytes with no [Driver] section, which the loader refuses with the reason quoted in the
        // message below.
        std::ofstream broken(drivers / "Broken.bvd", std::ios::binary);
        broken << "\x01\x02 no sections here";
    }
    Open();
    auto* list = Find<QComboBox>("sDriver");
    ASSERT_EQ(list->count(), 2);
    // The first entry (Broken) was loaded when the list was filled.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "The driver \"Broken\" could not be loaded: The file \"" +
                                            (drivers / "Broken.bvd").string() +
                                            "\" holds no driver: it has no section [Driver]");
    EXPECT_EQ(wizard->Driver().Data.Model, "");
    dialogs.messages.clear();
    Choose("sDriver", 1);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(wizard->Driver().Data.Model, "Cafe");
    // Back to the broken one: nothing of the driver before stays under its name.
    Choose("sDriver", 0);
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(wizard->Driver().Data.Model, "");
    EXPECT_EQ(wizard->Driver().Data.Fs, 0);
}

TEST_F(WizardTest, PlacementOffersWhatAProjectAcceptsAndResetsTheCount) {
    Store(Woofer("W", 27, 0.4), "W");
    Open();
    auto* count = Find<QComboBox>("cbDriverNum");
    ASSERT_EQ(count->count(), kWizardMaxDrivers);
    EXPECT_EQ(count->itemText(9), "10");
    count->setCurrentIndex(4);
    EXPECT_TRUE(Find<QLabel>("lblIsoPairs")->isHidden());
    Find<QAbstractButton>("rbIsoBarik")->click();
    EXPECT_FALSE(Find<QLabel>("lblIsoPairs")->isHidden());
    EXPECT_EQ(count->currentText(), "1");
    EXPECT_TRUE(wizard->Choices().isobaric);
}

TEST_F(WizardTest, FinishStartsAProjectFromTheChoices) {
    Store(Woofer("W12", 27, 0.4), "Acme W12");
    Open();
    wizard->btnNextClick();
    EXPECT_EQ(wizard->ActivePage(), wpDriverUsage);
    // Index 1 is two drivers, which the project takes as both Nd and NumDrivers.
    Find<QComboBox>("cbDriverNum")->setCurrentIndex(1);
    wizard->btnNextClick();
    EXPECT_EQ(wizard->ActivePage(), wpBoxType);
    // No box type is chosen: the EBP of 67.5 has already proposed index 1, which the project shows
    // as Vented.
    wizard->btnNextClick();
    ASSERT_EQ(wizard->ActivePage(), wpAlignment);
    EXPECT_EQ(Next()->text(), "Finish");
    auto* alignments = Find<QComboBox>("sAlignments");
    ASSERT_EQ(alignments->count(), 5);
    Choose("sAlignments", alignments->findText("C4/SC4 (Sub-)Chebyshev"));
    ASSERT_TRUE(Next()->isEnabled());
    Next()->click();

    // The first free slot is 1, so the project lands in projects[0] and becomes the active
    // project.
    ASSERT_TRUE(main.projects[0].used);
    auto* project = dynamic_cast<TfrmProject*>(main.projects[0].window);
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->box.BType, 1);
    EXPECT_EQ(project->box.Nd, 2);
    EXPECT_EQ(project->driver.NumDrivers, 2);
    EXPECT_EQ(project->driver.Data.Model, "W12");
    // The caption is the slot number in brackets, the box type's name and the driver's list name,
    // which here differs from its model "W12".
    EXPECT_EQ(project->windowTitle(), "[1]Vented : Acme W12");
    EXPECT_EQ(qobject_cast<QLabel*>(project->Control("lblBoxType"))->text(), "Vented");
    EXPECT_GT(project->box.Vr, 0);
    EXPECT_GT(project->box.Fr, 0);
    EXPECT_FALSE(project->loading);
    EXPECT_EQ(main.active, 1);
    EXPECT_FALSE(wizard->isVisible());
    EXPECT_TRUE(dialogs.messages.empty());

    // Shown again: page 1, the choices kept.
    wizard->show();
    EXPECT_EQ(wizard->ActivePage(), wpDriver);
    EXPECT_EQ(Next()->text(), "Next");
    EXPECT_EQ(Find<QComboBox>("cbDriverNum")->currentText(), "2");
}

TEST_F(WizardTest, TheSlotLimitKeepsTheWizardOpenWithItsChoices) {
    Store(Woofer("W", 27, 0.4), "W");
    // With limit 0 every slot request returns 0, so Finish cannot place the project.
    main.limit = 0;
    Open();
    wizard->btnNextClick();
    wizard->btnNextClick();
    // Box index 2 is chosen so the test can check that the choice survives the refusal.
    Choose("sBoxType", 2);
    wizard->btnNextClick();
    ASSERT_EQ(wizard->ActivePage(), wpAlignment);
    Next()->click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, kSlotLimitMessage);
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_EQ(wizard->ActivePage(), wpAlignment);
    EXPECT_EQ(Find<QComboBox>("sBoxType")->currentIndex(), 2);
}

TEST_F(WizardTest, APassiveRadiatorIsAskedForAndChecked) {
    Store(Woofer("W", 27, 0.4), "W");
    Open();
    wizard->btnNextClick();
    wizard->btnNextClick();
    // Box index 4 puts the passive radiator page between the box type and the alignment pages.
    Choose("sBoxType", 4);
    wizard->btnNextClick();
    ASSERT_EQ(wizard->ActivePage(), wpPassiveRadiator);
    // Nothing entered: refused with the reason.
    wizard->btnNextClick();
    EXPECT_EQ(wizard->ActivePage(), wpPassiveRadiator);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].text.find("Vas"), std::string::npos);

    TypeAndLeave(Find<QLineEdit>("edPRVas"), "0.06");
    TypeAndLeave(Find<QLineEdit>("edPRFs"), "18");
    TypeAndLeave(Find<QLineEdit>("edPRQms"), "5");
    TypeAndLeave(Find<QLineEdit>("edPRSd"), "0.035");
    wizard->btnNextClick();
    ASSERT_EQ(wizard->ActivePage(), wpAlignment);
    // With a passive radiator the alignment list proposes kNoAlignment.
    EXPECT_EQ(Find<QComboBox>("sAlignments")->currentText(), kNoAlignment);
    // Prev from the alignment page returns to the radiator page, and Next passes it again with the
    // values kept.
    wizard->btnPrevClick();
    EXPECT_EQ(wizard->ActivePage(), wpPassiveRadiator);
    wizard->btnNextClick();
    Next()->click();

    auto* project = dynamic_cast<TfrmProject*>(main.projects[0].window);
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->box.BType, 4);
    // The box type as the wizard's list writes it.
    EXPECT_EQ(project->windowTitle(), "[1]Passive Radiator : W");
    EXPECT_EQ(qobject_cast<QLabel*>(project->Control("lblBoxType"))->text(), "Passive Radiator");
    EXPECT_DOUBLE_EQ(project->box.PassiveRadiator.Vas, 0.06);
    EXPECT_DOUBLE_EQ(project->box.PassiveRadiator.Fs, 18);
    EXPECT_DOUBLE_EQ(project->box.PassiveRadiator.Sd, 0.035);
    // The first message is the earlier refusal; finishing adds the warning.
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[1].text, kNoOptimumWarning);
    // The wizard stays on top: its messages are its own, or they would open behind it.
    EXPECT_EQ(dialogs.messages[0].parent, wizard.get());
    EXPECT_EQ(dialogs.messages[1].parent, wizard.get());
}

// Text in a radiator field that Next reads and refuses stops Next: the page stays, the field
// says so by its caption and takes the keyboard; nothing goes on with the value held.
TEST_F(WizardTest, NextGoesNoFurtherWhenARadiatorTextIsRefused) {
    Store(Woofer("W", 27, 0.4), "W");
    Open();
    // The window must be active for the field to hold the keyboard focus checked at the end.
    wizard->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(wizard.get(), kWaitLimit));
    wizard->btnNextClick();
    wizard->btnNextClick();
    Choose("sBoxType", 4);
    wizard->btnNextClick();
    TypeAndLeave(Find<QLineEdit>("edPRVas"), "0.06");
    TypeAndLeave(Find<QLineEdit>("edPRFs"), "18");
    TypeAndLeave(Find<QLineEdit>("edPRQms"), "5");
    TypeAndLeave(Find<QLineEdit>("edPRSd"), "0.035");
    ASSERT_TRUE(dialogs.messages.empty());
    // Typed, not yet judged: the keyboard is elsewhere, as when Next is pressed without taking it.
    auto* fs = Find<QLineEdit>("edPRFs");
    // setText clears the modified flag and fires no leave handling, so the flag is set by hand and
    // the text stays unjudged until Next reads it.
    fs->setText("18 Hz");
    fs->setModified(true);
    Next()->click();
    EXPECT_EQ(wizard->ActivePage(), wpPassiveRadiator);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "\"Fs\": Can't convert floating point number");
    EXPECT_TRUE(QTest::qWaitFor([fs] { return fs->hasFocus(); }, kWaitLimit));
    // The value held is shown again, and taken by the next Next.
    Next()->click();
    EXPECT_EQ(wizard->ActivePage(), wpAlignment);
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

TEST_F(WizardTest, AnAlignmentWithoutABoxDisablesFinishWithAReason) {
    // Qes 9 and Qms 9 give Qts = 9 * 9 / 18 = 4.5, set over Woofer's value; with Fs 40 the EBP is
    // about 4.4, and box index 0 then offers no alignment.
    TDriverObject loose = Woofer("Loose", 40, 9);
    loose.Data.Qms = 9;
    loose.Data.Qts = 4.5;
    Store(loose, "Loose");
    Open();
    wizard->btnNextClick();
    wizard->btnNextClick();
    Choose("sBoxType", 0);
    wizard->btnNextClick();
    ASSERT_EQ(wizard->ActivePage(), wpAlignment);
    EXPECT_EQ(Find<QComboBox>("sAlignments")->count(), 0);
    EXPECT_FALSE(Next()->isEnabled());
    EXPECT_FALSE(Find<QLabel>("lblFinishReason")->text().isEmpty());
    // Calling the handler past the disabled Finish must create no project.
    wizard->btnNextClick();
    EXPECT_FALSE(main.projects[0].used);
    // Another box type is possible again.
    wizard->btnPrevClick();
    Choose("sBoxType", 1);
    wizard->btnNextClick();
    EXPECT_TRUE(Next()->isEnabled());
    EXPECT_TRUE(Find<QLabel>("lblFinishReason")->text().isEmpty());
}

TEST_F(WizardTest, ItsMnemonicsWorkAtTheFirstPressBesideTheMainWindowsShortcuts) {
    // The main window's commands answer their keys in every window of the program.
    windowtest::TMainWindowShortcuts mainWindow;
    Store(Woofer("W", 27, 0.4), "W");
    Open();
    wizard->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(wizard.get(), kWaitLimit));
    auto* showParams = Find<QAbstractButton>("cbShowParams");
    ASSERT_FALSE(showParams->isChecked());
    // The mnemonic letter is the character after '&' in the caption, sent with Alt to another
    // widget of the same page.
    QTest::keyClick(Find<QComboBox>("sDriver"),
                    showParams->text().at(showParams->text().indexOf('&') + 1).toLatin1(), Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return showParams->isChecked(); }, kWaitLimit));
    wizard->btnNextClick();
    ASSERT_EQ(wizard->ActivePage(), wpDriverUsage);
    // A radio button's mnemonic brings the focus.
    auto* normal = Find<QAbstractButton>("rbNormal");
    auto* count = Find<QComboBox>("cbDriverNum");
    count->setFocus();
    QTest::keyClick(count, normal->text().at(normal->text().indexOf('&') + 1).toLatin1(), Qt::AltModifier);
    EXPECT_TRUE(normal->hasFocus());
    // Fired counts the main window's shortcuts that answered; none may take the wizard's Alt keys.
    EXPECT_EQ(mainWindow.Fired, 0);
}

TEST_F(WizardTest, EnterGoesOnAndEscapeCloses) {
    Store(Woofer("W", 27, 0.4), "W");
    Open();
    // Return in the driver list and Enter on the wizard each move one page on.
    QTest::keyClick(Find<QComboBox>("sDriver"), Qt::Key_Return);
    EXPECT_EQ(wizard->ActivePage(), wpDriverUsage);
    QTest::keyClick(wizard.get(), Qt::Key_Enter);
    EXPECT_EQ(wizard->ActivePage(), wpBoxType);
    // Escape hides the wizard without creating a project.
    QTest::keyClick(wizard.get(), Qt::Key_Escape);
    EXPECT_FALSE(wizard->isVisible());
    EXPECT_FALSE(main.projects[0].used);
}

TEST_F(WizardTest, AScreenReaderKnowsItAsADialogByItsCaption) {
    Open();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(wizard.get());
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Dialog);
    EXPECT_EQ(accessible->text(QAccessible::Name), "New project...");
    EXPECT_FALSE(accessible->state().invisible);
}

TEST_F(WizardTest, ItsPlaceSnapsToTheGridWhileTheGridIsOn) {
    TC.GridON = true;
    TC.GridX = 20;
    TC.GridY = 25;
    Open();
    wizard->move(33, 62);
    // Each coordinate snaps to the nearest grid multiple: 33 / 20 = 1.65 rounds to 2, giving 40;
    // 62 / 25 = 2.48 rounds to 2, giving 50.
    EXPECT_EQ(wizard->pos(), QPoint(40, 50));
    TC.GridON = false;
    wizard->move(33, 62);
    EXPECT_EQ(wizard->pos(), QPoint(33, 62));
    // TC is program-wide, so it is reset for the tests that follow.
    TC = TConfig{};
}

TEST_F(WizardTest, F1OpensTheWizardsHelpPage) {
    Open();
    // Key events go to the active window, so the wizard is made active before F1 is sent.
    QApplication::setActiveWindow(wizard.get());
    QTest::keyClick(Find<QComboBox>("sDriver"), Qt::Key_F1);
    // The wizard asks for help context 2 rather than a topic.
    EXPECT_EQ(main.help.contexts, std::vector<int>{2});
}

TEST_F(WizardTest, NewDriverOpensTheEditorAndClosesTheWizard) {
    Open();
    Find<QPushButton>("btnNew")->click();
    // The new-driver button leads to database maintenance and hides the wizard.
    EXPECT_EQ(main.maintenance, 1);
    EXPECT_FALSE(wizard->isVisible());
}

} // namespace
