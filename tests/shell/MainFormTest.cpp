/*
 * Drives the main window (TfrmMain) through start-up, project slots, menus, saved layout, quitting
 * and tool windows, using fake child windows and scripted dialogs in place of the real ones. Each
 * test builds the window through the fixture: a version file is written into a temporary program
 * folder, settings go to an in-memory store, and every message the window would show is recorded
 * in `dialogs.messages`. The factory lambdas from `Links` record each project and plot window they
 * make in `projects` and `plot`, so a test can inspect what the window built and how it used it.
 * Configuration (`TC`), version data, the driver database and the unit store are global and shared
 * between tests, so `SetUp` resets `TC` and tests that change shared state restore it.
 */
#include "shell/MainForm.h"

#include "MainWindowTestSupport.h"
#include "ShellTestSupport.h"

#include "shell/About.h"
#include "shell/DesktopLayout.h"
#include "shell/OptionsF.h"
#include "shell/Settings.h"

#include "flatctl/TFlatHintUnit.h"
#include "model/DB_Text2.h"
#include "model/Units.h"
#include "platform/Dialogs.h"
#include "platform/FileNames.h"
#include "platform/SettingsStore.h"
#include "tests/platform/Unprivileged.h"
#include "workspace/DragUtil.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>
#include <functional>
#include <memory>

#include <sys/stat.h>

namespace {

using platformtest::kWaitLimit;
using shelltest::FakePlotWindow;
using shelltest::FakeProjectWindow;
using shelltest::TempFolder;

// `Number=2.5` is what the window title and `VersionInfo.Number` are checked against; the address
// keys are left empty, which is why the forums action is expected to be disabled.
const char* kVersionFile = "[Version]\nNumber=2.5\nReleasedBy=us\nReleaseDate=2026-01-01\nDownloadFrom=\n"
                           "AuthorEmail=\nWebURL=\n";

// Fake driver editor: it keeps only the brand it was asked to show, reports `modified` as its
// unsaved state, and can refuse to close.
class FakeDriverEditor : public QWidget, public IDriverEditor {
public:
    QWidget* Widget() override { return this; }
    // Only the brand is kept; the drop test compares it with the brand of the dragged driver.
    void ShowDriver(const TDriverObject& driver) override { shown = driver.Data.Brand; }
    bool Modified() const override { return modified; }
    std::string shown;
    // Stands for a user who answers Cancel to the unsaved-driver question.
    bool refuseClose = false;
    bool modified = false;
    // Called as the editor is asked to close, where the real one asks its question.
    std::function<void()> onClose;

protected:
    // `onClose` runs before the event is accepted or ignored, so a test sees the main window
    // exactly as it is when the editor would ask. Ignoring the event is what makes the main
    // window's own close fail.
    void closeEvent(QCloseEvent* event) override {
        if (onClose)
            onClose();
        if (refuseClose)
            event->ignore();
        else
            event->accept();
    }
};

// Shared set-up for every test: temporary program and home folders, an in-memory settings store,
// and scripted dialogs installed for the fixture's lifetime.
class MainFormTest : public ::testing::Test {
protected:
    // One application object serves the whole suite and is released once all its tests have run.
    static void SetUpTestSuite() { platformtest::TestApplication::Ensure("test_mainwindow"); }
    static void TearDownTestSuite() { platformtest::TestApplication::Release(); }

    // The version file is written again for every test because one test deletes it. `TC` is reset
    // because earlier tests leave grid, caption and other values in the global configuration.
    void SetUp() override {
        shelltest::WriteText(shipped.path() / "version.ini", kVersionFile);
        TC = TConfig{};
    }

    // Builds the start-up description from the fixture's store, program folder and home folder,
    // plus any command-line arguments.
    TMainStartup Startup(QStringList arguments = {}) {
        return shelltest::TestStartup(store, shipped.path(), home.path(), std::move(arguments));
    }

    // Links with stand-ins for the project and plot windows, which record what they made.
    TAppLinks Links() {
        TAppLinks links;
        // The slot number is passed through to the fake. Every window made is appended to
        // `projects`, even one the main window later destroys; its `QPointer` then reads null.
        links.createProjectWindow = [this](IMainWindow& main, int slot) -> IProjectWindow* {
            auto* window = new FakeProjectWindow(main, slot);
            projects.push_back(window);
            return window;
        };
        // `plot` always points to the most recently made plot window. The title "Plot" is the
        // first entry the Windows drop-down is expected to list.
        links.createPlotWindow = [this](IMainWindow&) -> IPlotWindow* {
            plot = new FakePlotWindow;
            plot->setWindowTitle("Plot");
            return plot;
        };
        return links;
    }
    // The same links with a stand-in driver editor, which `editor` points to once it is made.
    TAppLinks LinksWithEditor(FakeDriverEditor*& editor) {
        TAppLinks links = Links();
        // `editor` is captured by reference, so the caller's variable must outlive the main
        // window; each test keeps it as a local beside the window.
        links.createDriverEditor = [&editor](IMainWindow&) -> IDriverEditor* {
            editor = new FakeDriverEditor;
            return editor;
        };
        return links;
    }

    // Hands the links and a start-up built from the fixture's folders to `StartMainWindow` and
    // returns the window it made.
    std::unique_ptr<TfrmMain> Start(TAppLinks links, QStringList arguments = {}) {
        return shelltest::StartMainWindow(std::move(links), Startup(std::move(arguments)));
    }

    // Writes a project file under home/Projects and returns its full path. In the expected
    // captions, type 1 reads "vented", 0 "closed" and 4 "passive radiator", while type 9 gives a
    // file the window cannot read.
    QString Project(const std::string& name, const std::string& brand = "Acme",
                    const std::string& model = "W8", int type = 1) {
        const std::filesystem::path file = home.path() / "Projects" / name;
        shelltest::WriteProject(file, brand, model, type);
        return QString::fromStdString(file.string());
    }

    // Keeps the texts in the order they were shown, so comparing whole vectors checks both the
    // number of messages and their order.
    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> texts;
        for (const platform::MessageRequest& request : dialogs.messages) {
            texts.push_back(request.text);
        }
        return texts;
    }

    // `shipped` plays the program folder (version file, filters); `home` plays the user's
    // documents folder (Drivers, Projects, settings).
    TempFolder shipped;
    TempFolder home;
    platform::MemorySettingsStore store;
    platform::ScriptedDialogs dialogs;
    // Declared after `dialogs`, so it is built after it and destroyed before it; the scripted
    // dialogs stay installed for exactly as long as the fixture lives.
    platform::ScopedDialogs installed{dialogs};
    // Holds `QPointer`s so that an entry whose window has been deleted reads null instead of
    // dangling.
    std::vector<QPointer<FakeProjectWindow>> projects;
    FakePlotWindow* plot = nullptr;
};

TEST_F(MainFormTest, FirstStartCreatesTheFoldersWritesTheSettingsAndShowsTheVersion) {
    auto main = Start(Links());
    EXPECT_TRUE(std::filesystem::is_directory(home.path() / "Drivers"));
    EXPECT_TRUE(std::filesystem::is_directory(home.path() / "Projects"));
    EXPECT_TRUE(store.ValueExists("ButtonText"));
    EXPECT_TRUE(store.ValueExists("Limits_FreqStart"));
    EXPECT_GE(store.flushes, 1);
    EXPECT_EQ(main->windowTitle(), "Borvik 2.5");
    EXPECT_EQ(VersionInfo.Number, "2.5");
    // The driver directory is kept with a trailing slash.
    EXPECT_EQ(DriverDatabase.Directory, (home.path() / "Drivers").string() + "/");
    EXPECT_EQ(MainWindow(), main.get());
    EXPECT_TRUE(dialogs.messages.empty());
    // The version file names no web address: the forum link has nothing to open.
    EXPECT_FALSE(main->findChild<QAction*>("Forums1")->isEnabled());
}

// A corrupt settings file: start-up says once that the settings could not be read, that the
// defaults are in use and where the old file was kept; nothing of it is written back.
TEST_F(MainFormTest, ACorruptSettingsFileIsNamedOnceAndKeptAndTheDefaultsAreUsed) {
    // A real file-backed store is used here instead of the in-memory one, because the test is
    // about reading a file from disk.
    const std::filesystem::path file = home.path() / "Borvik Pro.conf";
    // 4096 bytes produced from a fixed seed, so the same junk is written on every run and can be
    // compared byte for byte afterwards.
    std::string junk(4096, '\0');
    unsigned seed = 29;
    for (char& byte : junk) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<char>(seed >> 16);
    }
    // Lines that parse cleanly are appended after the junk: neither the `GridX` value nor
    // `JunkKey` may be taken over once the file is judged malformed.
    junk += "\nGridX=3\nJunkKey=1\n";
    shelltest::WriteText(file, junk);
    {
        platform::QtSettingsStore settings(file);
        TfrmMain main(Links(), shelltest::TestStartup(settings, shipped.path(), home.path()));
        ASSERT_TRUE(main.Create());
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{
                                      "The settings could not be read: the settings file \"" + file.string() +
                                      "\" is malformed.\nThe defaults are in use; the old settings file was "
                                      "kept as \"" +
                                      file.string() + ".broken\"."});
        // 20 is the default that replaces the file's 3.
        EXPECT_EQ(TC.GridX, 20);
    }
    // The kept copy must match the junk exactly, including its random bytes.
    EXPECT_EQ(shelltest::ReadText(file.string() + ".broken"), junk);
    const std::string written = shelltest::ReadText(file);
    EXPECT_NE(written.find("GridX=20"), std::string::npos) << written;
    EXPECT_EQ(written.find("JunkKey"), std::string::npos) << written;

    // The next start reads the new file and has nothing to say.
    dialogs.messages.clear();
    platform::QtSettingsStore again(file);
    TfrmMain main(Links(), shelltest::TestStartup(again, shipped.path(), home.path()));
    ASSERT_TRUE(main.Create());
    EXPECT_TRUE(dialogs.messages.empty());
}

// A settings file that cannot be read (no permission, a folder in its place) says that it could
// not be read, why, and that the defaults are in use; it is not written over.
TEST_F(MainFormTest, ASettingsFileThatCannotBeReadSaysWhyAndTheDefaultsAreUsed) {
    // When `RerunAsUnprivilegedUser` returns true the test body is not run in this process, since
    // the permission checks would not hold with elevated rights.
    if (platformtest::RerunAsUnprivilegedUser())
        return;
    const std::filesystem::path locked = home.path() / "locked.conf";
    shelltest::WriteText(locked, "[General]\nGridX=7\n");
    // Removing every permission makes the read fail with "Permission denied"; the second row uses
    // a folder sitting where the file should be.
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    const std::filesystem::path folder = home.path() / "folder.conf";
    std::filesystem::create_directory(folder);
    const struct {
        std::filesystem::path file;
        std::string why;
    } rows[] = {
        {locked, "\"" + locked.string() + "\" cannot be read: Permission denied"},
        {folder, "\"" + folder.string() + "\" is a folder, not a file"},
    };
    for (const auto& row : rows) {
        dialogs.messages.clear();
        // `GridX` is set to 5 before each row, so reading back 20 proves the defaults replaced
        // whatever was there, including what the previous row left.
        TC = TConfig{};
        TC.GridX = 5;
        platform::QtSettingsStore settings(row.file);
        TfrmMain main(Links(), shelltest::TestStartup(settings, shipped.path(), home.path()));
        ASSERT_TRUE(main.Create());
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{"The settings could not be read: " + row.why +
                                                           ".\nThe defaults are in use."});
        EXPECT_EQ(TC.GridX, 20);
        // Said once: a later write says only that it failed.
        dialogs.messages.clear();
        // Changing the toolbar captions writes a setting and so reaches the unwritable file.
        // `rfind(..., 0) == 0` checks that the single message starts with the given text.
        main.SetToolbarCaptions(false);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].text.rfind(
                      "The settings could not be written: Cannot write the settings file", 0),
                  0u)
            << dialogs.messages[0].text;
    }
    // Read permission is given back so the file can be opened to prove its contents were not
    // written over.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read);
    EXPECT_EQ(shelltest::ReadText(locked), "[General]\nGridX=7\n");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

// A documents folder that cannot be written: the first unit choice that cannot be kept says
// so, once.
TEST_F(MainFormTest, AReadOnlyDocumentsFolderSaysOnceThatTheUnitChoicesAreNotKept) {
    if (platformtest::RerunAsUnprivilegedUser())
        return;
    // Both folders are made before home turns read-only, so start-up finds them in place and the
    // only write left to fail is the unit index.
    std::filesystem::create_directories(home.path() / "Drivers");
    std::filesystem::create_directories(home.path() / "Projects");
    std::filesystem::permissions(home.path(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // The unit store is a single shared instance; pointing it into the read-only home makes its
    // saves fail.
    TUnitStore::Instance().SetPath(home.path() / "UNITINDEX.DAT");
    // Start-up itself may look up units (and so write first); either way one message says it.
    auto main = Start(Links());
    // `Store` reports the failure by returning false, and two failures in a row must still give
    // only one message.
    EXPECT_FALSE(TUnitStore::Instance().Store("edFs", 1));
    EXPECT_FALSE(TUnitStore::Instance().Store("edVas", 1));
    // The message may arrive through the event loop. Events are pumped for up to 30 seconds until
    // the first message appears.
    for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         dialogs.messages.empty() && std::chrono::steady_clock::now() < deadline;)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // One more pass lets any second message arrive, so the exact-vector check below would catch
    // it.
    QCoreApplication::processEvents();
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{"The unit choices could not be saved: Cannot create a file in \"" +
                                       home.path().string() +
                                       "\": Permission denied. The units chosen now hold until the "
                                       "program ends."});
    // Full permissions are restored and the failure handler is cleared on the shared unit store,
    // so neither carries over into later tests.
    std::filesystem::permissions(home.path(), std::filesystem::perms::owner_all);
    TUnitStore::Instance().SetWriteFailureHandler({});
}

TEST_F(MainFormTest, TheSplashNamesTheStepsAndGoesOnATimerAfterTheFirstShow) {
    TfrmMain main(Links(), Startup());
    ASSERT_TRUE(main.Create());
    ASSERT_NE(main.Splash(), nullptr);
    EXPECT_EQ(main.Splash()->findChild<QLabel*>("lblProgram")->text(), "Loading Borvik 2.5");
    // The splash starts with its idle text before any step has run.
    EXPECT_EQ(main.Splash()->Info(), "Doing nothing ...");
    main.show();
    EXPECT_NE(main.Splash(), nullptr); // still up: the timer has not run
    // `qWaitFor` keeps processing events until the timer has removed the splash or `kWaitLimit`
    // runs out.
    EXPECT_TRUE(QTest::qWaitFor([&] { return main.Splash() == nullptr; }, kWaitLimit));
}

TEST_F(MainFormTest, AMissingVersionFileOrNumberEndsStartUp) {
    // Two cases: the empty string stands for no file at all (it is deleted and not written again),
    // and the second is a file without a `Number` key.
    for (const char* contents : {"", "[Version]\nReleasedBy=us\n"}) {
        std::filesystem::remove(shipped.path() / "version.ini");
        if (*contents != '\0') {
            shelltest::WriteText(shipped.path() / "version.ini", contents);
        }
        dialogs.messages.clear();
        TfrmMain main(Links(), Startup());
        // `Create` returns false, and each case shows the same single message.
        EXPECT_FALSE(main.Create()) << contents;
        EXPECT_EQ(MessageTexts(),
                  std::vector<std::string>{"Can't load version.ini, check your program path!"});
    }
}

TEST_F(MainFormTest, CommandLineFilesOpenOnceInArgumentOrderAfterTheFirstShow) {
    const QString first = Project("first.bvp", "Acme", "W8", 1);
    const QString second = Project("second.bvp", "Bolt", "T25", 0);
    // Both debug switches are ignored rather than treated as files. The relative
    // "Projects/second.bvp" must reach the same file as `second` under home, and "gone.bvp" gives
    // one not-found message and no window.
    auto main = Start(Links(), {first, "-debug", "/debug", "Projects/second.bvp", "gone.bvp"});

    ASSERT_EQ(projects.size(), 2u);
    EXPECT_EQ(projects[0]->loadedFile, first);
    EXPECT_EQ(projects[1]->loadedFile, second);
    EXPECT_EQ(projects[0]->startMode, 0);
    // Slot numbers follow argument order: the first file takes slot 1 and the second takes slot 2.
    EXPECT_EQ(main->Proj(1).caption, "[1]vented : Acme W8");
    EXPECT_EQ(main->Proj(2).caption, "[2]closed : Bolt T25");
    EXPECT_EQ(projects[0]->windowTitle(), "[1]vented : Acme W8");
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"File not found : gone.bvp"});

    // Showing the window again (restored from minimised) opens nothing more.
    main->hide();
    main->show();
    QCoreApplication::processEvents();
    main->showMinimized();
    main->showNormal();
    QCoreApplication::processEvents();
    EXPECT_EQ(projects.size(), 2u);
    // Two loads in total means neither file was loaded a second time.
    EXPECT_EQ(projects[0]->loads + projects[1]->loads, 2);
}

TEST_F(MainFormTest, AnEleventhProjectIsRefusedAndChangesNothing) {
    auto main = Start(Links());
    const QString file = Project("p.bvp");
    // The same file may be opened repeatedly; opening it `kMaxProjects` (10) times fills every
    // slot.
    for (int i = 0; i < kMaxProjects; ++i) {
        ASSERT_TRUE(main->OpenProjectFile(file));
    }
    const int active = main->ActiveProject();
    dialogs.messages.clear();
    // The eleventh open fails with one message, creates no window and leaves the active slot
    // unchanged.
    EXPECT_FALSE(main->OpenProjectFile(file));
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{"Maximum number(10) of simultaneous projects reached!"});
    EXPECT_EQ(projects.size(), static_cast<std::size_t>(kMaxProjects));
    EXPECT_EQ(main->ActiveProject(), active);
    EXPECT_EQ(main->Proj(10).caption, "[10]vented : Acme W8");

    // Every slot, the tenth too, can be made active through its plot-project item.
    auto* popPlot = main->findChild<QMenu*>("popPlot");
    for (int n = 1; n <= kMaxProjects; ++n) {
        QAction* item = popPlot->actions().at(n - 1);
        EXPECT_TRUE(item->isVisible());
        EXPECT_EQ(item->data().toInt(), n);
        item->trigger();
        EXPECT_EQ(main->ActiveProject(), n);
        EXPECT_EQ(plot->activeCaption, main->Proj(n).caption);
        for (QAction* other : popPlot->actions()) {
            EXPECT_EQ(other->isChecked(), other == item);
        }
    }
}

TEST_F(MainFormTest, AProjectThatCannotBeReadFreesItsSlotAndSaysWhy) {
    auto main = Start(Links());
    // Type 9 makes a file the fake project window cannot read.
    const QString broken = Project("broken.bvp", "Acme", "W8", 9);
    EXPECT_FALSE(main->OpenProjectFile(broken));
    ASSERT_EQ(projects.size(), 1u);
    EXPECT_TRUE(projects[0].isNull()); // the window went
    EXPECT_FALSE(main->Proj(1).used);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].text.find("broken.bvp"), std::string::npos);
    // A subwindow count of one shows the failed project's frame is gone as well.
    EXPECT_TRUE(main->MdiArea()->subWindowList().size() == 1); // the plot window alone

    // The slot freed by the failure is the one the next project takes.
    EXPECT_TRUE(main->OpenProjectFile(Project("good.bvp")));
    EXPECT_EQ(main->Proj(1).caption, "[1]vented : Acme W8");
}

TEST_F(MainFormTest, ClosingProjectsMovesTheActiveProjectToTheHighestLeft) {
    auto main = Start(Links());
    const QString file = Project("p.bvp");
    for (int i = 0; i < 3; ++i) {
        main->OpenProjectFile(file);
    }
    EXPECT_EQ(main->ActiveProject(), 3);

    // Activating the slot that is already active must not clear the plot readouts; the clear
    // counter is read between the two calls to prove it.
    main->SetActiveProject(2);
    const int clears = plot->readoutClears;
    main->SetActiveProject(2); // already active: the readouts stay
    EXPECT_EQ(plot->readoutClears, clears);

    // Index 0 of the subwindow list is the plot window and indexes 1 to 3 are slots 1 to 3, so
    // this deletes slot 3's frame while slot 2 stays active.
    delete main->MdiArea()->subWindowList().at(3); // slot 3's window; 2 stays active
    EXPECT_EQ(main->ActiveProject(), 2);
    // `parentWidget()` is the MDI frame around the project; deleting the active one moves activity
    // to the highest slot still open, here 1.
    delete projects[1]->parentWidget(); // slot 2, the active one
    EXPECT_EQ(main->ActiveProject(), 1);
    EXPECT_EQ(plot->activeCaption, "[1]vented : Acme W8");
    delete projects[0]->parentWidget();
    // With no projects left, the active slot reads -1, the plot shows "No open projects" and every
    // plot-project item is hidden.
    EXPECT_EQ(main->ActiveProject(), -1);
    EXPECT_EQ(plot->activeCaption, "No open projects");
    auto* popPlot = main->findChild<QMenu*>("popPlot");
    for (QAction* item : popPlot->actions()) {
        EXPECT_FALSE(item->isVisible());
    }
    // A freed slot is taken again first.
    main->OpenProjectFile(file);
    EXPECT_EQ(main->ActiveProject(), 1);
}

TEST_F(MainFormTest, AProjectFromTheWizardShowsOnlyOnceItStarts) {
    auto main = Start(Links());
    // The wizard's slot gets a hidden window that the Windows drop-down does not list until the
    // project starts.
    const int slot = main->AllocateProjectSlot();
    ASSERT_EQ(slot, 1);
    ASSERT_EQ(projects.size(), 1u);
    EXPECT_FALSE(projects[0]->isVisible());
    QMenu menu;
    main->FillWindowsMenu(&menu);
    EXPECT_EQ(menu.actions().size(), 1); // the plot window alone

    // The fake builds its caption from these fields when `StartNow` runs: box type 0 reads
    // "closed".
    projects[0]->boxType = 0;
    projects[0]->brandAndModel = "New W6";
    projects[0]->StartNow(1);
    EXPECT_TRUE(projects[0]->isVisible());
    EXPECT_EQ(main->ActiveProject(), 1);
    EXPECT_EQ(main->Proj(1).caption, "[1]closed : New W6");
    main->FillWindowsMenu(&menu);
    EXPECT_EQ(menu.actions().size(), 2);
}

TEST_F(MainFormTest, CaptionsWithAmpersandsShowThemInMenus) {
    auto main = Start(Links());
    main->OpenProjectFile(Project("bw.bvp", "B&W", "DM1", 4));
    EXPECT_EQ(main->Proj(1).caption, "[1]passive radiator : B&W DM1");
    // The caption keeps a single '&', but the menu text doubles it so Qt shows it literally
    // instead of treating it as a shortcut marker.
    EXPECT_EQ(main->findChild<QMenu*>("popPlot")->actions().at(0)->text(), "[1]passive radiator : B&&W DM1");
}

TEST_F(MainFormTest, ProjectsDropDownListsTheProjectsFolderAndOpensTheChoice) {
    auto main = Start(Links());
    QMenu menu;
    main->FillProjectsMenu(&menu);
    // With an empty Projects folder the drop-down has no entries.
    EXPECT_TRUE(menu.actions().isEmpty());

    // Only files with the project extension are listed, whatever its case, and entries show the
    // name without extension; "notes.txt" is left out.
    Project("b&c.bvp");
    Project("A.BVP");
    shelltest::WriteText(home.path() / "Projects" / "notes.txt", "");
    main->FillProjectsMenu(&menu);
    ASSERT_EQ(menu.actions().size(), 2);
    EXPECT_EQ(menu.actions()[0]->text(), "A");
    EXPECT_EQ(menu.actions()[1]->text(), "b&&c");
    // The chosen entry is opened from the Projects folder under its real name with the single '&'.
    menu.actions()[1]->trigger();
    ASSERT_EQ(projects.size(), 1u);
    EXPECT_TRUE(projects[0]->loadedFile.endsWith("/Projects/b&c.bvp"));

    // An entry whose file vanished does nothing.
    main->FillProjectsMenu(&menu);
    std::filesystem::remove(home.path() / "Projects" / "A.BVP");
    menu.actions()[0]->trigger();
    EXPECT_EQ(projects.size(), 1u);
    EXPECT_TRUE(dialogs.messages.empty());
}

// An entry of the projects drop-down that is no file to read any more when it is chosen is named
// with the reason, and no project slot is taken.
TEST_F(MainFormTest, AProjectsEntryThatIsNoReadableFileWhenChosenSaysWhy) {
    // Needs an unprivileged user because the "locked" row relies on a permission failure.
    if (platformtest::RerunAsUnprivilegedUser())
        return;
    namespace fs = std::filesystem;
    auto main = Start(Links());
    auto* popProjects = main->findChild<QMenu*>("popProjects");
    ASSERT_NE(popProjects, nullptr);
    const struct {
        const char* name;
        void (*change)(const fs::path& file);
        const char* why;
    } rows[] = {
        {"loop",
         [](const fs::path& file) {
             fs::remove(file);
             fs::create_symlink(file.filename(), file);
         },
         "is a link that leads round in a loop"},
        {"folder",
         [](const fs::path& file) {
             fs::remove(file);
             fs::create_directory(file);
         },
         "is a folder, not a file"},
        {"pipe",
         [](const fs::path& file) {
             fs::remove(file);
             ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
         },
         "is not a regular file"},
        {"locked", [](const fs::path& file) { fs::permissions(file, fs::perms::none); },
         "cannot be read: Permission denied"},
    };
    for (const auto& row : rows) {
        const fs::path file = home.path() / "Projects" / (std::string(row.name) + ".bvp");
        Project(file.filename().string());
        // Emitting `aboutToShow` fills `popProjects` the same way opening it would.
        emit popProjects->aboutToShow();
        QAction* entry = nullptr;
        // If several entries have the same text, the last one is kept.
        for (QAction* action : popProjects->actions()) {
            if (action->text() == row.name) {
                entry = action;
            }
        }
        ASSERT_NE(entry, nullptr) << row.name;
        // The file is changed only after it has been listed, so the entry exists but its file can
        // no longer be read when it is chosen.
        row.change(file);
        dialogs.messages.clear();
        entry->trigger();
        ASSERT_EQ(dialogs.messages.size(), 1u) << row.name;
        EXPECT_EQ(dialogs.messages[0].text,
                  "Can't open the project " + file.string() + ":\n\"" + file.string() + "\" " + row.why);
        EXPECT_EQ(dialogs.messages[0].kind, platform::MessageKind::Error);
        // No project window was even created, and the loop below checks that every slot is still
        // free.
        EXPECT_TRUE(projects.empty()) << row.name;
        for (int n = 1; n <= kMaxProjects; ++n) {
            EXPECT_FALSE(main->Proj(n).used) << row.name << " " << n;
        }
    }
}

// A project whose file name is not UTF-8 is listed and opens its own file.
TEST_F(MainFormTest, ProjectsDropDownOpensAFileWhoseNameIsNotUtf8) {
    auto main = Start(Links());
    // The name contains bytes that are not valid UTF-8; the entry must still open that exact file.
    Project("proj_\xff\xfe.bvp");
    QMenu menu;
    main->FillProjectsMenu(&menu);
    ASSERT_EQ(menu.actions().size(), 1);
    menu.actions()[0]->trigger();
    ASSERT_EQ(projects.size(), 1u);
    // `TextToPath` turns the loaded text back into a path, which must equal the original bytes.
    EXPECT_EQ(platform::TextToPath(projects[0]->loadedFile), home.path() / "Projects" / "proj_\xff\xfe.bvp");
}

TEST_F(MainFormTest, WindowsDropDownListsChildrenInOrderAndMarksTheActiveOne) {
    auto main = Start(Links());
    main->OpenProjectFile(Project("p.bvp"));
    main->OpenProjectFile(Project("q.bvp", "Bolt", "T25", 0));
    QMenu menu;
    main->FillWindowsMenu(&menu);
    ASSERT_EQ(menu.actions().size(), 3);
    EXPECT_EQ(menu.actions()[0]->text(), "Plot");
    EXPECT_EQ(menu.actions()[1]->text(), "[1]vented : Acme W8");
    EXPECT_EQ(menu.actions()[2]->text(), "[2]closed : Bolt T25");
    for (int i = 0; i < 3; ++i) {
        // Each entry's data is its index in the MDI subwindow list, and only the active window,
        // the last project opened, is shown in bold.
        EXPECT_EQ(menu.actions()[i]->data().toInt(), i);
        EXPECT_EQ(menu.actions()[i]->font().bold(), i == 2) << i; // the last opened is active
    }

    // Choosing a minimised window restores it.
    QMdiSubWindow* first = main->MdiArea()->subWindowList().at(1);
    first->showMinimized();
    menu.actions()[1]->trigger();
    EXPECT_FALSE(first->isMinimized());
    EXPECT_EQ(main->MdiArea()->activeSubWindow(), first);
}

TEST_F(MainFormTest, CalculatorCategoriesDifferingInCaseGetTheirOwnSubmenus) {
    TAppLinks links = Links();
    // Files named "b" get the category "box" and every other file "Box", so two categories differ
    // only in case.
    links.loadCalculatorFile = [](const QString& path, int, QString& category, QString& name, QString&) {
        const QString file = QFileInfo(path).completeBaseName();
        category = file == "b" ? "box" : "Box";
        name = file;
        return true;
    };
    int opened = 0;
    links.createCalculator = [&opened](IMainWindow&, int number) -> QWidget* {
        opened = number;
        return nullptr;
    };
    for (const char* name : {"a.flt", "b.flt", "c.flt"}) {
        shelltest::WriteText(shipped.path() / "filters" / name, "");
    }
    auto main = Start(std::move(links));
    auto* popFilters = main->findChild<QMenu*>("popFilters");
    // "Box" (a and c) and "box" (b) get separate submenus, with "Box" listed first.
    ASSERT_EQ(popFilters->actions().size(), 2);
    EXPECT_EQ(popFilters->actions()[0]->text(), "Box");
    EXPECT_EQ(popFilters->actions()[1]->text(), "box");
    QMenu* box = popFilters->actions()[0]->menu();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->actions().size(), 2);
    EXPECT_EQ(box->actions()[1]->text(), "c");
    box->actions()[1]->trigger();
    // The calculator number handed to `createCalculator` is the file's place among all three
    // files, so c is 3, not its place within the submenu.
    EXPECT_EQ(opened, 3);
}

TEST_F(MainFormTest, TheToolbarCaptionChoiceSurvivesARestart) {
    {
        auto main = Start(Links());
        auto* button = main->findChild<QToolButton*>("tbNewProject");
        // Captions start out shown under the icons; the toggle switches to icons only and stores
        // `ButtonText` as false.
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        main->findChild<QAction*>("Showtextonbuttons")->trigger();
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
        EXPECT_EQ(store.ReadBool("ButtonText"), false);
    }
    // `TC` is reset so the second window's choice can only have come from the store.
    TC = TConfig{};
    auto main = Start(Links());
    EXPECT_FALSE(main->findChild<QAction*>("Showtextonbuttons")->isChecked());
    EXPECT_EQ(main->findChild<QToolButton*>("tbHelpMode")->toolButtonStyle(), Qt::ToolButtonIconOnly);
    // The button keeps its accessible name while its caption is hidden.
    EXPECT_EQ(main->findChild<QToolButton*>("tbHelpMode")->accessibleName(), "Help Mode");
}

TEST_F(MainFormTest, SavedWindowPositionsAreRestoredClampedToTheScreen) {
    {
        auto main = Start(Links());
        main->move(40, 50);
        main->resize(700, 500);
        QCoreApplication::processEvents();
        plot->parentWidget()->setGeometry(30, 20, 300, 200);
        // Saving goes through the store, and `LoadDesktop` reads back the same values the window
        // wrote.
        main->findChild<QAction*>("Savewindowpositions1")->trigger();
        const TDesktopLayout saved = LoadDesktop(store);
        EXPECT_TRUE(saved.valid);
        EXPECT_EQ(saved.MainWidth, main->geometry().width());
        EXPECT_EQ(saved.PlotLeft, 30);
        EXPECT_EQ(saved.PlotHeight, 200);
    }
    // Putting the saved left edge far off-screen checks that the restored window is moved back
    // inside the available area while keeping its saved width.
    store.Seed("Desktop/MainLeft", 100000);
    auto main = Start(Links());
    EXPECT_TRUE(DesktopLayout.valid);
    const QRect area = main->screen()->availableGeometry();
    EXPECT_LE(main->x() + main->width(), area.right() + 1);
    EXPECT_EQ(main->width(), 700);
    // The plot frame returns to exactly the geometry it was saved with.
    EXPECT_EQ(plot->parentWidget()->geometry(), QRect(30, 20, 300, 200));
}

TEST_F(MainFormTest, EveryCommandOfAWindowNotBuiltSaysSo) {
    // Empty links mean no factory was supplied, so each command has no window to make.
    auto main = Start(TAppLinks{});
    struct Case {
        const char* action;
        const char* window;
    };
    // Each row pairs an action's object name with the window name its message must use.
    const std::vector<Case> cases = {
        {"actNewProject", "new-project wizard"},    {"actDatabaseMaintenance", "driver editor"},
        {"actSignalGenerator", "signal generator"}, {"Contents1", "help viewer"},
        {"Checknewversion1", "update check"},       {"actOpenProject", "project window"},
    };
    for (const Case& c : cases) {
        dialogs.messages.clear();
        auto* action = main->findChild<QAction*>(c.action);
        ASSERT_NE(action, nullptr) << c.action;
        action->trigger();
        ASSERT_EQ(dialogs.messages.size(), 1u) << c.action;
        EXPECT_EQ(dialogs.messages[0].text,
                  std::string("The ") + c.window + " is not part of this build yet.");
    }
    dialogs.messages.clear();
    // The filter button has its own wording, "calculators window", and is checked apart from the
    // table.
    main->findChild<QToolButton*>("tbFilter")->click();
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{"The calculators window is not part of this build yet."});
    // With no project factory the open fails, and with no plot factory no plot window exists.
    EXPECT_FALSE(main->OpenProjectFile(Project("p.bvp")));
    EXPECT_EQ(main->PlotWindow(), nullptr);
    main->SaveProjectActive(); // nothing active: nothing happens
}

TEST_F(MainFormTest, QuittingStopsWhenAProjectWindowStaysOpen) {
    auto main = Start(Links());
    main->OpenProjectFile(Project("p.bvp"));
    main->OpenProjectFile(Project("q.bvp"));
    projects[1]->refuseClose = true;
    bool closed = false;
    // `Closed` must fire only when the close actually succeeds.
    QObject::connect(main.get(), &TfrmMain::Closed, [&closed] { closed = true; });
    // The second project refuses, so the close stops: the window stays visible and slot 2 stays in
    // use.
    EXPECT_FALSE(main->close());
    EXPECT_FALSE(closed);
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(main->Proj(2).used);

    projects[1]->refuseClose = false;
    EXPECT_TRUE(main->close());
    EXPECT_TRUE(closed);
    // Pending deferred deletions are run so the project windows removed by the close are really
    // gone before the slots are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(main->Proj(1).used);
    EXPECT_FALSE(main->Proj(2).used);
}

TEST_F(MainFormTest, QuittingStopsWhenTheDriverEditorStaysOpen) {
    FakeDriverEditor* editor = nullptr;
    TAppLinks links = LinksWithEditor(editor);
    auto main = Start(std::move(links));
    // Opens the editor so that it is one of the windows the close must pass through.
    main->RunDatabaseMaintenance();
    ASSERT_NE(editor, nullptr);
    editor->refuseClose = true;
    EXPECT_FALSE(main->close());
    EXPECT_TRUE(main->isVisible());

    editor->refuseClose = false;
    EXPECT_TRUE(main->close());
}

// The driver editor's question or refusal on quitting names no window: an editor with something
// to ask or refuse stands in front of the projects (restored if minimised) while it speaks; one
// with nothing to say stays where it is.
TEST_F(MainFormTest, QuittingBringsTheDriverEditorToTheFrontWhenItHasSomethingToSay) {
    // All four combinations of changed/unchanged and minimised/normal, each on a fresh window.
    for (const bool minimised : {false, true}) {
        for (const bool modified : {true, false}) {
            SCOPED_TRACE(std::string(modified ? "changed" : "unchanged") + (minimised ? ", minimised" : ""));
            projects.clear();
            FakeDriverEditor* editor = nullptr;
            TAppLinks links = LinksWithEditor(editor);
            auto main = Start(std::move(links));
            main->RunDatabaseMaintenance();
            ASSERT_NE(editor, nullptr);
            auto* editorFrame = qobject_cast<QMdiSubWindow*>(editor->parentWidget());
            ASSERT_NE(editorFrame, nullptr);
            main->OpenProjectFile(Project("p.bvp"));
            // The project opened last becomes the active subwindow, sitting in front of the
            // editor.
            QMdiSubWindow* projectFrame = main->MdiArea()->activeSubWindow();
            ASSERT_NE(projectFrame, editorFrame);
            if (minimised) {
                editorFrame->showMinimized();
                // Minimising can move activity, so the project is made active again to keep the
                // same starting point.
                main->MdiArea()->setActiveSubWindow(projectFrame);
            }
            ASSERT_EQ(main->MdiArea()->activeSubWindow(), projectFrame);
            editor->modified = modified;
            // Refusing keeps the close stopped at the editor, so the test only watches what the
            // editor saw and nothing closes.
            editor->refuseClose = true;
            QMdiSubWindow* front = nullptr;
            bool shownWhole = false;
            // Captures, at the moment the editor is asked to close, which frame is in front and
            // whether the editor is showing whole.
            editor->onClose = [&] {
                front = main->MdiArea()->activeSubWindow();
                shownWhole = !editorFrame->isMinimized();
            };
            EXPECT_FALSE(main->close());
            // Only an editor with unsaved changes is brought to the front; an unchanged one stays
            // behind the project.
            EXPECT_EQ(front == editorFrame, modified);
            // A minimised editor is restored only when it has something to say; one that was never
            // minimised is whole in every case.
            EXPECT_EQ(shownWhole, modified || !minimised);
            // The hook refers to locals of this iteration, so it is cleared before they go out of
            // scope.
            editor->refuseClose = false;
            editor->onClose = nullptr;
        }
    }
}

// A tool window with two fields, standing in for the signal generator.
class FakeSignalGenerator : public QWidget, public ISignalGenerator {
public:
    // The combo box is added first, which puts it first in the tab order.
    FakeSignalGenerator() {
        auto* layout = new QVBoxLayout(this);
        mode = new QComboBox(this);
        mode->addItem("Normal");
        frequency = new QLineEdit(this);
        layout->addWidget(mode);
        layout->addWidget(frequency);
    }
    QWidget* Widget() override { return this; }
    void SetFrequencyFromCursor(double) override {}
    QComboBox* mode;
    QLineEdit* frequency;
};

TEST_F(MainFormTest, AToolWindowOpenedFromTheKeyboardTakesTheKeyboard) {
    TAppLinks links = Links();
    FakeSignalGenerator* generator = nullptr;
    links.createSignalGenerator = [&generator](IMainWindow&) -> ISignalGenerator* {
        generator = new FakeSignalGenerator;
        return generator;
    };
    auto main = Start(std::move(links));
    // The main window must be the active window before focus can move into a child window.
    main->activateWindow();
    QApplication::setActiveWindow(main.get());
    main->findChild<QAction*>("actSignalGenerator")->trigger();
    QCoreApplication::processEvents();
    ASSERT_NE(generator, nullptr);
    // The first field in its tab order, not the frame around it.
    EXPECT_EQ(QApplication::focusWidget(), generator->mode);

    // Shown again after the user moved on to its second field: that field again.
    generator->frequency->setFocus();
    // Activating the previous subwindow moves away from the generator, so showing it again has to
    // bring back the field it last had.
    main->findChild<QMdiArea*>()->activatePreviousSubWindow();
    main->findChild<QAction*>("actSignalGenerator")->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), generator->frequency);
}

TEST_F(MainFormTest, SaveActiveSavesTheActiveSlotOnly) {
    auto main = Start(Links());
    main->OpenProjectFile(Project("p.bvp"));
    main->OpenProjectFile(Project("q.bvp"));
    // Slot 1 is made active although slot 2 was opened last, so only the first project's save
    // count may rise.
    main->SetActiveProject(1);
    main->findChild<QAction*>("Saveprojectactive1")->trigger();
    EXPECT_EQ(projects[0]->saves, 1);
    EXPECT_EQ(projects[1]->saves, 0);
}

TEST_F(MainFormTest, AboutAndOptionsExistOnceEach) {
    auto main = Start(Links());
    QAction* about = main->findChild<QAction*>("N2");
    // A second trigger while About is open creates no second window.
    about->trigger();
    about->trigger();
    ASSERT_EQ(main->findChildren<TfrmAbout*>().size(), 1);
    main->findChildren<TfrmAbout*>().front()->close();
    // Pending deferred deletions are run so the closed About window is really gone; triggering
    // again then makes a new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main->findChildren<TfrmAbout*>().isEmpty());
    about->trigger();
    EXPECT_EQ(main->findChildren<TfrmAbout*>().size(), 1);

    main->findChild<QAction*>("actOptions")->trigger();
    main->findChild<QAction*>("actOptions")->trigger();
    // Options also exists only once, and a repeated trigger leaves it visible.
    EXPECT_EQ(main->findChildren<TfrmOptions*>().size(), 1);
    EXPECT_TRUE(main->Options()->isVisible());
    EXPECT_TRUE(dialogs.messages.empty());
}

// Stands for the update window: counts its showings, each of which would run a check.
class FakeUpdateWindow : public QWidget {
public:
    // A top-level window with no parent, as the update window is.
    FakeUpdateWindow() : QWidget(nullptr, Qt::Window) {}
    int showings = 0;

protected:
    // Shows that come from the window system, such as a restore, are not counted; only shows the
    // program asks for count.
    void showEvent(QShowEvent* event) override {
        if (!event->spontaneous())
            ++showings;
        QWidget::showEvent(event);
    }
};

TEST_F(MainFormTest, CheckingForUpdatesWhileTheWindowIsShownOnlyBringsItToTheFront) {
    TAppLinks links = Links();
    QPointer<FakeUpdateWindow> update;
    links.createUpdateCheck = [&](IMainWindow&) -> QWidget* {
        update = new FakeUpdateWindow;
        return update;
    };
    auto main = Start(std::move(links));
    // The update window is already made during start-up, before any check is triggered.
    ASSERT_NE(update, nullptr);
    QAction* check = main->findChild<QAction*>("Checknewversion1");
    ASSERT_NE(check, nullptr);
    check->trigger();
    EXPECT_TRUE(update->isVisible());
    EXPECT_EQ(update->showings, 1);
    // A trigger while the window is visible only brings it forward, with no new show and therefore
    // no new check.
    check->trigger();
    EXPECT_EQ(update->showings, 1);
    // Closed, it is shown again, with a check of its own.
    update->close();
    check->trigger();
    EXPECT_EQ(update->showings, 2);
}

TEST_F(MainFormTest, OpenCommandUsesTheDialogStartingInTheProjectsFolder) {
    auto main = Start(Links());
    const QString file = Project("chosen.bvp");
    // Queues the path the scripted open dialog will answer with; `dialogs.opens` records each
    // request the window made.
    dialogs.openAnswers.push_back({file.toStdString()});
    main->findChild<QAction*>("actOpenProject")->trigger();
    ASSERT_EQ(dialogs.opens.size(), 1u);
    EXPECT_EQ(dialogs.opens[0].title, "Select project to open");
    EXPECT_EQ(dialogs.opens[0].folder, (home.path() / "Projects").string());
    EXPECT_EQ(dialogs.opens[0].defaultExtension, "bvp");
    ASSERT_EQ(projects.size(), 1u);
    EXPECT_EQ(projects[0]->loadedFile, file);
}

TEST_F(MainFormTest, HintsShowOnlyInHelpMode) {
    auto main = Start(Links());
    // The help-mode hint is installed application-wide and sets the tooltip delay to its own 200
    // ms pause.
    TFlatHint* hint = main->HelpModeHint();
    ASSERT_EQ(TFlatHint::Installed(), hint);
    EXPECT_EQ(hint->HintHidePause(), 3000);
    EXPECT_EQ(hint->HintPause(), 200);
    EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 200);
    auto* button = main->findChild<QToolButton*>("tbNewProject");
    const QPoint at = button->mapToGlobal(button->rect().center());
    // Outside help mode, hovering the button shows nothing.
    EXPECT_FALSE(hint->ShowHint(button, at));

    main->findChild<QToolButton*>("tbHelpMode")->click();
    EXPECT_TRUE(main->HelpMode());
    EXPECT_TRUE(hint->ShowHint(button, at));
    ASSERT_NE(hint->HintWindow(), nullptr);
    // In help mode the hint shows the button's description; leaving help mode hides the hint
    // window again.
    EXPECT_EQ(hint->HintWindow()->Text(), "Opens new project wizard");

    main->findChild<QToolButton*>("tbHelpMode")->click();
    EXPECT_FALSE(main->HelpMode());
    EXPECT_FALSE(hint->HintWindow()->isVisible());
    EXPECT_FALSE(hint->ShowHint(button, at));
}

TEST_F(MainFormTest, OnlyADriverIsAcceptedOnTheEditorButton) {
    FakeDriverEditor* editor = nullptr;
    TAppLinks links = LinksWithEditor(editor);
    auto main = Start(std::move(links));
    auto* button = main->findChild<QToolButton*>("tbDriverEditor");

    QMimeData text;
    text.setText("Acme");
    // A drag carrying plain text is refused, even though the text matches a driver brand.
    QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(button, &refused);
    EXPECT_FALSE(refused.isAccepted());

    TDriverObject driver;
    driver.Data.Brand = "Acme";
    // A drag object built from a driver is accepted, but entering alone does not open the editor
    // yet.
    TBV_DragObject dragged(driver);
    QDragEnterEvent accepted(QPoint(5, 5), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(button, &accepted);
    EXPECT_TRUE(accepted.isAccepted());
    EXPECT_EQ(editor, nullptr);

    // Only the drop itself creates the editor and shows the dropped driver in it.
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(button, &drop);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->shown, "Acme");
    // A second command brings the same editor forward.
    FakeDriverEditor* first = editor;
    // Running maintenance again reuses the existing editor instead of making a second one.
    main->RunDatabaseMaintenance();
    EXPECT_EQ(editor, first);
}

} // namespace
