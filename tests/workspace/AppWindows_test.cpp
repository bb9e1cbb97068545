// The driver editor, the database filter window and the new-project wizard inside the real main
// window, linked as the program links them.

#include "model/DB_Text2.h"
#include "model/SaveToFile_Utils.h"
#include "model/Units.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "shell/DBFilterF.h"
#include "shell/DriverEditorLinks.h"
#include "shell/DrvEdit.h"
#include "shell/MainForm.h"
#include "shell/OptionsF.h"
#include "shell/Settings.h"
#include "tests/platform/TestApplication.h"
#include "tests/shell/MainWindowTestSupport.h"
#include "tests/shell/ShellTestSupport.h"
#include "workspace/DrvParams.h"
#include "workspace/FilterEditor.h"
#include "workspace/HV_Menu.h"
#include "workspace/NewDesign.h"
#include "workspace/NewProjectLinks.h"
#include "workspace/ProjectForm.h"
#include "workspace/ProjectLinks.h"
#include "workspace/ValueChanger.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <array>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>

namespace {

class AppWindowsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { platformtest::TestApplication::Ensure("test_appwindows"); }
    static void TearDownTestSuite() { platformtest::TestApplication::Release(); }

    void SetUp() override {
        shelltest::WriteText(shipped.path() / "version.ini", "[Version]\nNumber=2.5\n");
        TC = TConfig{};
        std::filesystem::create_directories(home.path() / "Drivers");
        TDriverObject woofer;
        woofer.Data.Brand = "Acme";
        woofer.Data.Model = "W10";
        woofer.Data.Fs = 27;
        woofer.Data.Qms = 3.2;
        woofer.Data.Qes = 0.4;
        woofer.Data.Qts = 3.2 * 0.4 / 3.6;
        woofer.Data.Vas = 0.09;
        woofer.Data.Re = 5.8;
        woofer.Data.Sd = 0.0214;
        woofer.Data.Mms = 0.06;
        ASSERT_TRUE(SaveDriverFile(home.path() / "Drivers" / "Acme W10.bvd", woofer));

        TAppLinks links;
        LinkDriverEditor(links);
        LinkProjectWindows(links);
        LinkNewProjectWizard(links);
        main = shelltest::StartMainWindow(std::move(links),
                                          shelltest::TestStartup(store, shipped.path(), home.path()));
    }
    void TearDown() override {
        main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QList<QMdiSubWindow*> Children() const { return main->findChild<QMdiArea*>()->subWindowList(); }
    // A vented project made by the wizard's defaults, in slot 1; null when none was made.
    TfrmProject* ProjectFromWizard() {
        auto* wizard = main->findChild<TfrmNewProject*>();
        if (wizard == nullptr)
            return nullptr;
        main->NewProject();
        for (int page = 0; page < 4; ++page)
            wizard->btnNextClick();
        return dynamic_cast<TfrmProject*>(main->Proj(1).window);
    }

    shelltest::TempFolder shipped;
    shelltest::TempFolder home;
    platform::MemorySettingsStore store;
    platform::ScriptedDialogs dialogs;
    platform::ScopedDialogs installed{dialogs};
    std::unique_ptr<TfrmMain> main;
};

TEST_F(AppWindowsTest, DatabaseEditingOpensOneEditorInTheWorkspace) {
    EXPECT_NE(main->findChild<TfrmDatabaseFilter*>(), nullptr);
    EXPECT_FALSE(main->findChild<TfrmDatabaseFilter*>()->isVisible());
    const qsizetype before = Children().size();
    main->RunDatabaseMaintenance();
    ASSERT_NE(frmDriverEditor, nullptr);
    QPointer<TfrmDriverEditor> editor = frmDriverEditor;
    EXPECT_EQ(Children().size(), before + 1);
    EXPECT_TRUE(editor->isVisible());
    main->RunDatabaseMaintenance();
    EXPECT_EQ(frmDriverEditor, editor.data());
    EXPECT_EQ(Children().size(), before + 1);

    editor->close();
    // The editor goes, then its frame.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(editor.isNull());
    EXPECT_EQ(Children().size(), before);
    main->RunDatabaseMaintenance();
    EXPECT_NE(frmDriverEditor, nullptr);
}

TEST_F(AppWindowsTest, TheWizardMakesAProjectWindowInTheNextFreeSlot) {
    auto* wizard = main->findChild<TfrmNewProject*>();
    ASSERT_NE(wizard, nullptr);
    main->NewProject();
    ASSERT_TRUE(wizard->isVisible());
    EXPECT_EQ(wizard->findChild<QComboBox*>("sDriver")->currentText(), "Acme W10");
    wizard->btnNextClick();
    wizard->btnNextClick();
    wizard->btnNextClick();
    ASSERT_EQ(wizard->ActivePage(), wpAlignment);
    wizard->btnNextClick();
    EXPECT_FALSE(wizard->isVisible());
    ASSERT_TRUE(main->Proj(1).used);
    IProjectWindow* project = main->Proj(1).window;
    ASSERT_NE(project, nullptr);
    const TProjectPlotData plotted = project->PlotData();
    ASSERT_NE(plotted.box, nullptr);
    EXPECT_EQ(plotted.box->BType, 1);
    EXPECT_GT(plotted.box->Vr, 0);
    EXPECT_TRUE(project->Widget()->isVisible());
    EXPECT_EQ(main->ActiveProject(), 1);
    EXPECT_FALSE(main->Proj(1).caption.isEmpty());

    // "New" in the wizard is the database-editing command.
    main->NewProject();
    wizard->findChild<QPushButton*>("btnNew")->click();
    EXPECT_FALSE(wizard->isVisible());
    EXPECT_NE(frmDriverEditor, nullptr);
}

TEST_F(AppWindowsTest, AProjectFromTheWizardTakesFiltersFromTheFilterEditor) {
    auto* wizard = main->findChild<TfrmNewProject*>();
    ASSERT_NE(wizard, nullptr);
    main->NewProject();
    for (int page = 0; page < 3; ++page)
        wizard->btnNextClick();
    wizard->btnNextClick();
    auto* project = dynamic_cast<TfrmProject*>(main->Proj(1).window);
    ASSERT_NE(project, nullptr);

    project->btnAddEqClick();
    ASSERT_NE(frmFilterEditor, nullptr);
    QPointer<TfrmFilterEditor> editor = frmFilterEditor;
    EXPECT_TRUE(editor->isVisible());
    // Its frame: system menu, minimise and close box, no maximise box, in the workspace's middle.
    auto* frame = qobject_cast<QMdiSubWindow*>(editor->parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(main->findChild<QMdiArea*>()->activeSubWindow(), frame);
    EXPECT_TRUE(frame->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(frame->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    const QPoint middle = frame->parentWidget()->rect().center();
    EXPECT_LE(std::abs(frame->geometry().center().x() - middle.x()), 1);
    EXPECT_LE(std::abs(frame->geometry().center().y() - middle.y()), 1);
    editor->findChild<QPushButton*>("btnAdd")->click();
    ASSERT_EQ(project->filters.size(), 1u);
    EXPECT_EQ(project->filters[0]->Kind, fkLowpass);
    EXPECT_TRUE(project->Modified());
    auto* list = project->findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 1);

    list->setCurrentRow(0);
    project->btnModifyEqClick();
    editor = frmFilterEditor;
    ASSERT_FALSE(editor.isNull());
    EXPECT_EQ(editor->EditedFilter(), project->filters[0].get());
    project->btnDelEqClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(editor.isNull());
    EXPECT_TRUE(project->filters.empty());
}

// The filter editor's Alt keys reach its own controls: none is taken by the main window's menus
// and commands, which are in reach from every window, nor shared within the editor.
TEST_F(AppWindowsTest, EveryAltKeyInTheFilterEditorIsItsOwn) {
    TfrmProject* project = ProjectFromWizard();
    ASSERT_NE(project, nullptr);
    project->btnAddEqClick();
    QPointer<TfrmFilterEditor> editor = frmFilterEditor;
    ASSERT_FALSE(editor.isNull());

    std::map<QKeySequence, QString> keys;
    const auto take = [&keys](const QKeySequence& key, const QString& owner) {
        if (key.isEmpty())
            return;
        const auto [at, added] = keys.emplace(key, owner);
        EXPECT_TRUE(added) << key.toString().toStdString() << ": " << owner.toStdString() << " and "
                           << at->second.toStdString();
    };
    for (QAction* menu : main->menuBar()->actions())
        take(QKeySequence::mnemonic(menu->text()), "menu " + menu->text());
    for (QAction* action : main->findChildren<QAction*>())
        if (action->shortcut()[0].keyboardModifiers() == Qt::AltModifier)
            take(action->shortcut(), "command " + action->text());
    for (QLabel* caption : editor->findChildren<QLabel*>())
        if (caption->buddy() != nullptr && caption->isVisible())
            take(QKeySequence::mnemonic(caption->text()), "caption " + caption->text());
    for (QAbstractButton* button : editor->findChildren<QAbstractButton*>())
        take(QKeySequence::mnemonic(button->text()), "button " + button->text());

    // Subtype's key takes the keyboard to its list.
    editor->activateWindow();
    auto* type = editor->findChild<QComboBox*>("cbType");
    type->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([type] { return type->hasFocus(); }, platformtest::kWaitLimit));
    QLabel* subtypeCaption = nullptr;
    for (QLabel* caption : editor->findChildren<QLabel*>())
        if (caption->buddy() == editor->findChild<QComboBox*>("cbSubType"))
            subtypeCaption = caption;
    ASSERT_NE(subtypeCaption, nullptr);
    const QKeySequence subtypeKey = QKeySequence::mnemonic(subtypeCaption->text());
    ASSERT_FALSE(subtypeKey.isEmpty());
    QTest::keySequence(type, subtypeKey);
    EXPECT_TRUE(QTest::qWaitFor([&editor] { return editor->findChild<QComboBox*>("cbSubType")->hasFocus(); },
                                platformtest::kWaitLimit));
}

// Enter in a field whose text is refused stops at the refusal in every window with a default
// button: one message naming the field, the window stays where it was and the keyboard stays in
// the field. No default button acts on the value put back.
TEST_F(AppWindowsTest, EnterOnARefusedTextStopsAtTheRefusalInEveryWindowWithADefaultButton) {
    auto* wizard = main->findChild<TfrmNewProject*>();
    auto* databaseFilter = main->findChild<TfrmDatabaseFilter*>();
    ASSERT_NE(wizard, nullptr);
    ASSERT_NE(databaseFilter, nullptr);
    TfrmProject* project = ProjectFromWizard();
    ASSERT_NE(project, nullptr);
    const auto choose = [](QComboBox* combo, int index) {
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    };

    struct Case {
        const char* window;
        // Opens the window where its default button is Enter's; returns it.
        std::function<QWidget*()> open;
        const char* field;
        const char* typed;
        const char* message;
        // Whether the window is still where it was and nothing was taken.
        std::function<bool()> stayed;
    };
    const Case cases[] = {
        {"filter editor (Add)",
         [&] {
             project->btnAddEqClick();
             return static_cast<QWidget*>(frmFilterEditor);
         },
         "edPar2", "8o", "\"Cutoff\": Can't convert floating point number",
         [&] {
             return frmFilterEditor != nullptr && frmFilterEditor->isVisible() && project->filters.empty();
         }},
        {"new-project wizard (Next)",
         [&] {
             main->NewProject();
             wizard->btnNextClick();
             wizard->btnNextClick();
             choose(wizard->findChild<QComboBox*>("sBoxType"), 4);
             wizard->btnNextClick();
             // A working radiator is held, so that a refused text would leave one to go on with.
             for (const auto& [name, text] : {std::pair{"edPRVas", "0.06"}, std::pair{"edPRFs", "18"},
                                              std::pair{"edPRQms", "5"}, std::pair{"edPRSd", "0.035"}}) {
                 auto* edit = wizard->findChild<QLineEdit*>(name);
                 edit->setText(text);
                 edit->setModified(true);
             }
             wizard->btnNextClick();
             wizard->btnPrevClick();
             return static_cast<QWidget*>(wizard);
         },
         "edPRVas", "0.5o", "\"Vas\": Can't convert floating point number",
         [&] { return wizard->isVisible() && wizard->ActivePage() == wpPassiveRadiator; }},
        {"database filter (Apply)",
         [&] {
             databaseFilter->show();
             return static_cast<QWidget*>(databaseFilter);
         },
         "edFs", "8o", "\"Fs\": Can't convert floating point number",
         [&] { return databaseFilter->isVisible() && databaseFilter->Filter().Fs == TFilterRange{}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        const QPointer<QWidget> window = c.open();
        ASSERT_FALSE(window.isNull());
        const QPointer<QLineEdit> edit = window->findChild<QLineEdit*>(c.field);
        ASSERT_FALSE(edit.isNull());
        ASSERT_TRUE(edit->isVisible());
        window->activateWindow();
        edit->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([edit] { return edit->hasFocus(); }, platformtest::kWaitLimit));
        dialogs.messages.clear();
        edit->selectAll();
        QTest::keyClicks(edit, c.typed);
        QTest::keyClick(edit, Qt::Key_Return);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].text, c.message);
        EXPECT_TRUE(c.stayed());
        EXPECT_FALSE(edit.isNull());
        if (edit.isNull())
            continue;
        EXPECT_TRUE(edit->hasFocus());
        // The keypad's Enter is the same key.
        dialogs.messages.clear();
        edit->selectAll();
        QTest::keyClicks(edit, c.typed);
        QTest::keyClick(edit, Qt::Key_Enter, Qt::KeypadModifier);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(dialogs.messages.size(), 1u);
        EXPECT_TRUE(c.stayed());
        if (!window.isNull())
            window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Leaving the filter editor by Add, OK or Escape gives the keyboard back to the control of the
// project window that opened it, also when that control was pressed without taking the keyboard
// (a screen reader's press leaves it on the page's tab).
TEST_F(AppWindowsTest, TheFilterEditorGivesTheKeyboardBackToTheControlItCameFrom) {
    auto* wizard = main->findChild<TfrmNewProject*>();
    ASSERT_NE(wizard, nullptr);
    main->NewProject();
    for (int page = 0; page < 4; ++page)
        wizard->btnNextClick();
    auto* project = dynamic_cast<TfrmProject*>(main->Proj(1).window);
    ASSERT_NE(project, nullptr);
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get(), platformtest::kWaitLimit));
    project->Tabs()->setCurrentIndex(6); // EQ/Filter
    auto* list = qobject_cast<QListWidget*>(project->Control("lstEQS"));
    ASSERT_NE(list, nullptr);

    enum class Press { Space, Action, DoubleClick };
    struct Case {
        const char* from;
        Press press;
        Qt::Key leave;
    };
    const Case cases[] = {
        {"btnAddEq", Press::Action, Qt::Key_Return},    {"btnAddEq", Press::Action, Qt::Key_Escape},
        {"btnAddEq", Press::Space, Qt::Key_Escape},     {"btnModifyEq", Press::Action, Qt::Key_Return},
        {"btnModifyEq", Press::Action, Qt::Key_Escape}, {"btnModifyEq", Press::Space, Qt::Key_Return},
        {"lstEQS", Press::DoubleClick, Qt::Key_Escape}, {"lstEQS", Press::DoubleClick, Qt::Key_Return}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + std::to_string(static_cast<int>(c.press)) + ", then " +
                     QKeySequence(c.leave).toString().toStdString());
        if (list->count() > 0)
            list->setCurrentRow(0);
        QWidget* from = project->Control(c.from);
        ASSERT_TRUE(from != nullptr && from->isEnabled());
        // Where the keyboard is when the control is pressed: on the page's tab, as after a click
        // on it, unless the press takes it.
        QWidget* before = c.press == Press::Action ? project->Tabs()->tabBar() : from;
        before->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([before] { return before->hasFocus(); }, platformtest::kWaitLimit));
        switch (c.press) {
        case Press::Space:
            QTest::keyClick(from, Qt::Key_Space);
            break;
        case Press::Action:
            QAccessible::queryAccessibleInterface(from)->actionInterface()->doAction(
                QAccessibleActionInterface::pressAction());
            break;
        case Press::DoubleClick:
            emit list->itemDoubleClicked(list->item(0));
            break;
        }
        // A press action clicks after a moment, as the button shows itself pressed.
        QPointer<TfrmFilterEditor> editor;
        ASSERT_TRUE(QTest::qWaitFor(
            [&editor] {
                editor = frmFilterEditor;
                return !editor.isNull() && editor->isAncestorOf(QApplication::focusWidget());
            },
            platformtest::kWaitLimit));
        QTest::keyClick(QApplication::focusWidget(), c.leave);
        // The editor goes, then its frame.
        ASSERT_TRUE(QTest::qWaitFor(
            [&editor] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return editor.isNull();
            },
            platformtest::kWaitLimit));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(
            QTest::qWaitFor([from] { return QApplication::focusWidget() == from; }, platformtest::kWaitLimit))
            << "the keyboard is on "
            << (QApplication::focusWidget() != nullptr
                    ? QApplication::focusWidget()->metaObject()->className() + std::string(" ") +
                          QApplication::focusWidget()->objectName().toStdString()
                    : std::string("nothing"));
    }
    EXPECT_EQ(project->filters.size(), 1u);
}

// --- save, close and quit take the entry in progress ---

// How the user ends the work with a value typed and not yet entered (no Tab, no Enter).
enum class EndingKey { Save, Close, Quit, EditorClose };

struct Ending {
    const char* name;
    EndingKey key;
};

std::string PrintEnding(const ::testing::TestParamInfo<Ending>& info) {
    return info.param.name;
}

void PrintTo(const Ending& ending, std::ostream* out) {
    *out << ending.name;
}

// The keys as the user presses them where the keyboard is: Ctrl+S ("Save project (active)"),
// Ctrl+F4 (close the child window in front), Alt+X ("Exit Program") and Alt+C (the driver
// editor's Close button).
void Press(EndingKey key) {
    QWidget* at = QApplication::focusWidget();
    ASSERT_NE(at, nullptr);
    switch (key) {
    case EndingKey::Save:
        QTest::keyClick(at, Qt::Key_S, Qt::ControlModifier);
        break;
    case EndingKey::Close:
        QTest::keyClick(at, Qt::Key_F4, Qt::ControlModifier);
        break;
    case EndingKey::Quit:
        QTest::keyClick(at, Qt::Key_X, Qt::AltModifier);
        break;
    case EndingKey::EditorClose:
        QTest::keyClick(at, Qt::Key_C, Qt::AltModifier);
        break;
    }
}

class TakenEntryBase : public AppWindowsTest {
protected:
    // A vented project with a rear volume of 0.05 m^3 in the project folder, opened.
    TfrmProject* OpenVented() { return OpenProject(pbVented, "typed.bvp"); }

    // A project of the type (vented or passive radiator) with a rear volume of 0.05 m^3, saved
    // as `name` in the project folder and opened; `file` is its file.
    TfrmProject* OpenProject(std::int32_t type, const std::string& name) {
        std::ifstream in(std::string(BORVIK_TEST_DATA) + "/files/project_radiator.bvp", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string project = text.str();
        if (type == pbVented) {
            project.replace(project.find("BType=4"), 7, "BType=1");
            // The port losses of a vented box.
            project.replace(project.find("Qpr=0"), 5, "Qpr=100");
        }
        file = home.path() / "Projects" / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << project;
        if (!main->OpenProjectFile(QString::fromStdString(file.string())))
            return nullptr;
        EXPECT_TRUE(dialogs.messages.empty());
        return dynamic_cast<TfrmProject*>(main->Proj(main->ActiveProject()).window);
    }

    static std::string Bytes(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Types into a field of a window of the workspace, leaving the keyboard in it.
    // Types over an edit's text without leaving it (a list's edit gives the list the keyboard).
    static void TypeOver(QLineEdit* edit, const QString& text) {
        edit->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([edit] { return edit->hasFocus(); }, platformtest::kWaitLimit));
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    static void TypeWithoutLeaving(QLineEdit* edit, const QString& text) {
        TypeOver(edit, text);
        ASSERT_TRUE(edit->isModified());
    }

    // The edit of a project window's control on its tab, a list's edit for a list; null where
    // there is none or the control is disabled.
    static QLineEdit* ControlEdit(TfrmProject* project, int tab, const char* name) {
        project->Tabs()->setCurrentIndex(tab);
        QWidget* control = project->Control(name);
        if (control == nullptr || !control->isEnabled())
            return nullptr;
        if (auto* combo = qobject_cast<QComboBox*>(control))
            return combo->lineEdit();
        return qobject_cast<QLineEdit*>(control);
    }

    void ActivateMain() {
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get(), platformtest::kWaitLimit));
    }

    // A button pressed by its access key clicks a moment later, as it shows itself pressed.
    bool WaitForMessages(std::size_t count) {
        return QTest::qWaitFor([this, count] { return dialogs.messages.size() >= count; },
                               platformtest::kWaitLimit);
    }

    static double SavedVolume(const std::filesystem::path& path) {
        const platform::IniFile ini(path);
        return std::stod(ini.ReadString("Box", "Vr", "none"));
    }

    std::filesystem::path file;
};

class TakenEntryTest : public TakenEntryBase, public ::testing::WithParamInterface<Ending> {};

class ProjectTakenEntryTest : public TakenEntryTest {};

TEST_P(ProjectTakenEntryTest, TheTypedValueIsWhatIsSavedAndNothingIsLostAfterwards) {
    const EndingKey key = GetParam().key;
    TfrmProject* project = OpenVented();
    ASSERT_NE(project, nullptr);
    ASSERT_DOUBLE_EQ(SavedVolume(file), 0.05);
    ActivateMain();
    project->Tabs()->setCurrentIndex(2); // Box
    auto* volume = qobject_cast<QLineEdit*>(project->Control("ReVolume"));
    ASSERT_NE(volume, nullptr);
    TypeWithoutLeaving(volume, "0.06");
    QPointer<QWidget> window = project;

    if (key != EndingKey::Save)
        dialogs.messageAnswers.push_back(platform::ButtonYes); // "Your project has changed ..."
    dialogs.saveAnswers.push_back(file.string());
    Press(key);
    ASSERT_EQ(dialogs.saves.size(), 1u);
    EXPECT_DOUBLE_EQ(SavedVolume(file), 0.06);
    if (key == EndingKey::Quit) {
        EXPECT_FALSE(main->isVisible());
        return;
    }
    if (key == EndingKey::Close) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull());
        EXPECT_FALSE(main->Proj(1).used);
        return;
    }

    // Saved as shown: leaving the field afterwards takes nothing new and loses nothing, a second
    // save writes the value again and closing asks nothing.
    EXPECT_EQ(volume->text(), "0.06");
    EXPECT_DOUBLE_EQ(project->box.Vr, 0.06);
    QTest::keyClick(volume, Qt::Key_Tab);
    EXPECT_DOUBLE_EQ(project->box.Vr, 0.06);
    EXPECT_FALSE(project->Modified());
    const std::filesystem::path again = home.path() / "Projects" / "again.bvp";
    dialogs.saveAnswers.push_back(again.string());
    Press(EndingKey::Save);
    ASSERT_EQ(dialogs.saves.size(), 2u);
    EXPECT_DOUBLE_EQ(SavedVolume(again), 0.06);
    EXPECT_TRUE(dialogs.messages.empty());
    volume->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([volume] { return volume->hasFocus(); }, platformtest::kWaitLimit));
    Press(EndingKey::Close);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_P(ProjectTakenEntryTest, ARefusedValueGetsItsMessageAndStopsTheAction) {
    const EndingKey key = GetParam().key;
    TfrmProject* project = OpenVented();
    ASSERT_NE(project, nullptr);
    ActivateMain();
    project->Tabs()->setCurrentIndex(2);
    auto* volume = qobject_cast<QLineEdit*>(project->Control("ReVolume"));
    ASSERT_NE(volume, nullptr);
    TypeWithoutLeaving(volume, "0");
    const std::string before = [this] {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }();

    Press(key);
    // The refusal alone: no question, no save dialog, nothing written, nothing closed.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].text, "Your project has changed, do you want to save?");
    EXPECT_TRUE(dialogs.saves.empty());
    EXPECT_DOUBLE_EQ(project->box.Vr, 0.05);
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(main->Proj(1).used);
    EXPECT_TRUE(project->isVisible());
    std::ifstream in(file, std::ios::binary);
    std::stringstream after;
    after << in.rdbuf();
    EXPECT_EQ(after.str(), before);
}

// Every kind of field of the project window gives its typed value to Ctrl+S: numbers, counts and
// sizes typed into lists, and an end-correction factor.
TEST_F(TakenEntryTest, EveryKindOfProjectFieldGivesItsTypedValueToTheSave) {
    struct Case {
        int tab;
        const char* control;
        const char* typed;
        const char* section;
        const char* key;
        double saved;
    };
    const Case cases[] = {
        {2, "ReVolume", "0.06", "Box", "Vr", 0.06},
        {0, "sDrivers", "3", "Box", "Nd", 3},
        {3, "RSDia", "0.09", "VentRear", "dia1", 0.09},
        {3, "RSEndCorrection", "0.7", "VentRear", "endcorrection", 0.7},
        {5, "edPower", "2.5", "SignalSource", "P", 2.5},
    };
    TfrmProject* project = OpenVented();
    ASSERT_NE(project, nullptr);
    ActivateMain();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        QLineEdit* edit = ControlEdit(project, c.tab, c.control);
        ASSERT_NE(edit, nullptr);
        TypeOver(edit, c.typed);
        dialogs.saveAnswers.push_back(file.string());
        Press(EndingKey::Save);
        ASSERT_FALSE(dialogs.saves.empty());
        dialogs.saves.clear();
        EXPECT_DOUBLE_EQ(std::stod(platform::IniFile(file).ReadString(c.section, c.key, "none")), c.saved);
        EXPECT_TRUE(dialogs.messages.empty());
    }
}

// Every field of the project window whose rule refuses a typed value says which field and which
// rule it broke, with a limit in the unit the field shows, whether the entry ends by Enter or by
// Ctrl+S; the last valid value comes back, and the save stops there with nothing written.
TEST_F(TakenEntryTest, EveryRefusedProjectFieldSaysWhyAndStopsTheSave) {
    const std::string drivers = "The number of drivers must be a whole number from 1 to 1000.";
    struct Case {
        std::int32_t type;
        int tab;
        const char* control;
        const char* typed;
        std::string message;
    };
    const Case cases[] = {
        {pbVented, 0, "sDrivers", "0", drivers},
        {pbVented, 0, "eddTVC", "2e9", "The voice coil temperature rise must not be greater than 1E9 K."},
        {pbVented, 0, "edAlfaVC", "-2e9", "The voice coil resistance TC must not be less than -1E9 1/K."},
        {pbVented, 0, "edDeltaMass", "2e9",
         "The added mass to the driver's cone must not be greater than 1E9 kg."},
        {pbVented, 2, "ReVolume", "0", "The volume of the rear chamber must be greater than 0."},
        {pbVented, 2, "ReTune", "2e9",
         "The tuning frequency of the rear chamber must not be greater than 1E9 Hz."},
        {pbVented, 3, "RSDia", "0", "The size of the rear vent must be greater than 0."},
        {pbVented, 3, "RSDia2", "-0.04", "The height of the rear vent must be greater than 0."},
        {pbVented, 3, "RSDia", "2e9", "The size of the rear vent must not be greater than 1E9 m."},
        {pbVented, 3, "eRVentLen", "0", "The length of the rear vent must be greater than 0."},
        {pbVented, 3, "RSEndCorrection", "0", "The end correction of the rear vent must be greater than 0."},
        {pbVented, 3, "RSEndCorrection", "-1", "The end correction of the rear vent must be greater than 0."},
        {pbVented, 3, "RSEndCorrection", "2e9",
         "The end correction of the rear vent must not be greater than 1E9."},
        {pbVented, 3, "RSEndCorrection", "wide", "\"End correction\": Can't convert floating point number"},
        {pbVented, 4, "edTemperature", "400", kTemperatureMessage},
        {pbVented, 4, "edHumidy", "150", kHumidityMessage},
        {pbVented, 4, "edAirPressure", "0", "The air pressure must be greater than 0."},
        {pbVented, 4, "edAirPressure", "2e9", "The air pressure must not be greater than 1E9 Pa."},
        {pbVented, 5, "edPower", "0", "The system input power must be greater than 0."},
        {pbVented, 5, "edPower", "2e9", "The system input power must not be greater than 1E9 W."},
        {pbVented, 5, "edPower", "watts", "\"System input power\": Can't convert floating point number"},
        {pbVented, 5, "edRg", "-1", "The series resistance cannot be negative."},
        {pbVented, 5, "edDist", "0", "The distance must be greater than 0."},
        {pbVented, 5, "edDist", "-3", "The distance must be greater than 0."},
        {pbVented, 5, "edAngle", "-2e9", "The angle must not be less than -1E9 rad."},
        {pbPassiveRadiator, 1, "edPRVas", "0", "The passive radiator's Vas must be greater than 0."},
        {pbPassiveRadiator, 1, "edPRQms", "-6", "The passive radiator's Qms must be greater than 0."},
        {pbPassiveRadiator, 1, "edPRQms", "2e9", "The passive radiator's Qms must not be greater than 1E9."},
        {pbPassiveRadiator, 1, "edPRFs", "0", "The passive radiator's Fs must be greater than 0."},
        {pbPassiveRadiator, 1, "edPRSd", "-0.03", "The passive radiator's Sd must be greater than 0."},
        {pbPassiveRadiator, 1, "edPRXmax", "2e9",
         "The passive radiator's Xmax must not be greater than 1E9 m."},
        {pbPassiveRadiator, 1, "edPRDeltaMass", "2e9",
         "The added mass to the passive radiator's cone must not be greater than 1E9 kg."},
        {pbPassiveRadiator, 1, "edNumOfPR", "101",
         "The number of passive radiators must be a whole number from 1 to 100."},
        {pbPassiveRadiator, 2, "ReVolume", "-1", "The volume of the rear chamber must be greater than 0."},
    };
    const auto SavedOnOpening = [this](std::int32_t type) {
        return home.path() / "Projects" / ("opened" + std::to_string(type) + ".bvp");
    };
    const auto SavedAgain = [this](std::int32_t type) {
        return home.path() / "Projects" / ("again" + std::to_string(type) + ".bvp");
    };
    std::map<std::int32_t, std::pair<TfrmProject*, std::filesystem::path>> projects;
    for (std::int32_t type : {pbVented, pbPassiveRadiator}) {
        TfrmProject* project = OpenProject(type, "refused" + std::to_string(type) + ".bvp");
        ASSERT_NE(project, nullptr);
        projects[type] = {project, file};
        dialogs.saveAnswers.push_back(SavedOnOpening(type).string());
        ASSERT_TRUE(project->SaveProject());
        dialogs.saves.clear();
    }
    for (const Case& c : cases) {
        for (const bool save : {false, true}) {
            SCOPED_TRACE(std::string(c.control) + " " + c.typed + (save ? ", Ctrl+S" : ", Enter"));
            const auto& [project, path] = projects[c.type];
            main->findChild<QMdiArea*>()->setActiveSubWindow(
                qobject_cast<QMdiSubWindow*>(project->parentWidget()));
            ActivateMain();
            QLineEdit* edit = ControlEdit(project, c.tab, c.control);
            ASSERT_NE(edit, nullptr);
            const QString shown = edit->text();
            const std::string stored = Bytes(path);
            dialogs.messages.clear();
            TypeOver(edit, c.typed);
            dialogs.saveAnswers.push_back(path.string());
            if (save)
                Press(EndingKey::Save);
            else
                QTest::keyClick(edit, Qt::Key_Return);
            EXPECT_EQ(dialogs.messages.size(), 1u);
            if (!dialogs.messages.empty()) {
                EXPECT_EQ(dialogs.messages[0].text, c.message);
            }
            EXPECT_EQ(edit->text(), shown);
            EXPECT_TRUE(dialogs.saves.empty());
            EXPECT_EQ(Bytes(path), stored);
            dialogs.saveAnswers.clear();
            dialogs.saves.clear();
        }
    }
    // Nothing refused reached the records: saved now, each project is what it was when opened.
    for (auto& [type, opened] : projects) {
        SCOPED_TRACE(type);
        TfrmProject* project = opened.first;
        dialogs.saveAnswers.push_back(SavedAgain(type).string());
        ASSERT_TRUE(project->SaveProject());
        EXPECT_EQ(Bytes(SavedAgain(type)), Bytes(SavedOnOpening(type)));
    }
}

// One rule on every door a typed value comes through: the panel's input box, the wizard's radiator
// page, the Options air values, the value editor and the project window's fields. Each refusal is
// one message naming the field and the rule it broke, and nothing refused is stored or saved.
TEST_F(TakenEntryTest, EveryEntryPathRefusesByTheSameRule) {
    enum class Door { Panel, Wizard, Options, ValueEditor, ProjectField };
    const char* const typed[] = {"0", "-1", "1e10", "1e300", "1e400", "5o"};
    // The message of each typed text, in that order; empty where the field's own rule takes it.
    struct Row {
        Door door;
        const char* name;
        std::array<std::string, 6> messages;
    };
    const std::string fsTooLarge = "Fs must not be greater than 1E9 Hz.";
    const std::string vasTooLarge = "The passive radiator's Vas must not be greater than 1E9 m^3.";
    const std::string pressureNotPositive = "Air pressure must be greater than 0!";
    const std::string pressureTooLarge = "Air pressure must not be greater than 1E9 Pa.";
    const std::string qlTooLarge = "Ql [rear] must not be greater than 1E9.";
    const std::string volumeTooLarge = "The volume of the rear chamber must not be greater than 1E9 m^3.";
    const Row rows[] = {
        // Nothing derives a panel's value again, so 0 cannot stand for "unknown" there.
        {Door::Panel, "panel Fs",
         {"Fs must be greater than 0.", "Fs must be greater than 0.", fsTooLarge, fsTooLarge, fsTooLarge,
          CantConvertMessageFor("Fs")}},
        {Door::Wizard, "wizard Vas",
         {"The passive radiator's Vas must be greater than 0.", "The passive radiator's Vas must be greater than 0.",
          vasTooLarge, vasTooLarge, vasTooLarge, CantConvertMessage}},
        {Door::Options, "Options air pressure",
         {pressureNotPositive, pressureNotPositive, pressureTooLarge, pressureTooLarge, pressureTooLarge,
          CantConvertMessageFor("Air pressure")}},
        // A loss factor at or below 0 is its minimum, 0.1.
        {Door::ValueEditor, "value editor Ql",
         {"", "", qlTooLarge, qlTooLarge, qlTooLarge, CantConvertMessageFor("Ql [rear]")}},
        {Door::ProjectField, "project rear volume",
         {"The volume of the rear chamber must be greater than 0.",
          "The volume of the rear chamber must be greater than 0.", volumeTooLarge, volumeTooLarge, volumeTooLarge,
          CantConvertMessage}},
    };
    TfrmProject* project = OpenVented();
    ASSERT_NE(project, nullptr);
    dialogs.saveAnswers.push_back(file.string());
    ASSERT_TRUE(project->SaveProject());
    dialogs.saves.clear();
    const std::string saved = Bytes(file);
    const double fs = project->driver.Data.Fs;
    const double ql = project->box.Qlr;
    const double volume = project->box.Vr;
    auto* wizard = main->findChild<TfrmNewProject*>();
    ASSERT_NE(wizard, nullptr);
    main->ShowOptions();
    auto* options = main->findChild<TfrmOptions*>();
    ASSERT_NE(options, nullptr);
    options->hide();
    const TConfig settings = TC;
    store.ClearWrites();

    for (const Row& row : rows) {
        for (std::size_t cell = 0; cell < std::size(typed); ++cell) {
            const std::string& message = row.messages[cell];
            SCOPED_TRACE(std::string(row.name) + ": " + typed[cell]);
            dialogs.messages.clear();
            switch (row.door) {
            case Door::Panel:
                dialogs.inputAnswers.push_back(std::string(typed[cell]));
                EXPECT_EQ(project->ParamsPanel()->ChangeValue(2), message.empty());
                if (message.empty()) {
                    EXPECT_EQ(project->driver.Data.Fs, 0);
                }
                break;
            case Door::Wizard: {
                main->NewProject();
                ASSERT_TRUE(QTest::qWaitForWindowActive(wizard, platformtest::kWaitLimit));
                wizard->btnNextClick();
                wizard->btnNextClick();
                auto* type = wizard->findChild<QComboBox*>("sBoxType");
                type->setCurrentIndex(pbPassiveRadiator);
                emit type->activated(pbPassiveRadiator);
                wizard->btnNextClick();
                ASSERT_EQ(wizard->ActivePage(), wpPassiveRadiator);
                auto* vas = wizard->findChild<QLineEdit*>("edPRVas");
                const QString shown = vas->text();
                TypeOver(vas, typed[cell]);
                QTest::keyClick(vas, Qt::Key_Tab);
                EXPECT_EQ(vas->text(), shown);
                EXPECT_EQ(wizard->Choices().radiator.Vas, 0);
                wizard->close();
                break;
            }
            case Door::Options: {
                main->ShowOptions();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(options, platformtest::kWaitLimit));
                auto* pressure = options->findChild<QLineEdit*>("edAirPressure");
                pressure->setText(QString::fromLatin1(typed[cell]));
                pressure->setModified(true);
                options->findChild<QPushButton*>("Button2")->click();
                EXPECT_TRUE(options->isVisible());
                EXPECT_EQ(TC.Environment_AirPressure, settings.Environment_AirPressure);
                options->reject();
                break;
            }
            case Door::ValueEditor: {
                project->BuildAdvancedMenu(true)->findChild<QAction*>("Ql [rear]")->trigger();
                TfrmEditor* editor = project->ValueEditor();
                ASSERT_NE(editor, nullptr);
                editor->ValueField()->selectAll();
                QTest::keyClicks(editor->ValueField(), QString::fromLatin1(typed[cell]));
                QTest::keyClick(editor->ValueField(), Qt::Key_Return);
                EXPECT_EQ(project->box.Qlr, message.empty() ? 0.1 : ql);
                if (!message.empty()) {
                    EXPECT_TRUE(editor->isVisible());
                }
                if (project->ValueEditor() != nullptr)
                    project->ValueEditor()->close();
                break;
            }
            case Door::ProjectField: {
                ActivateMain();
                QLineEdit* edit = ControlEdit(project, 2, "ReVolume");
                ASSERT_NE(edit, nullptr);
                const QString shown = edit->text();
                TypeOver(edit, typed[cell]);
                QTest::keyClick(edit, Qt::Key_Return);
                EXPECT_EQ(edit->text(), shown);
                EXPECT_EQ(project->box.Vr, volume);
                break;
            }
            }
            if (message.empty()) {
                EXPECT_TRUE(dialogs.messages.empty());
                // Taken by the field's own rule: put back for the next case.
                project->driver.Data.Fs = fs;
                project->box.Qlr = ql;
            } else {
                ASSERT_EQ(dialogs.messages.size(), 1u);
                const std::string& said = dialogs.messages[0].text;
                // The conversion message of the project window and the wizard is theirs to word.
                if (message == CantConvertMessage)
                    EXPECT_TRUE(said.ends_with(CantConvertMessage)) << said;
                else
                    EXPECT_EQ(said, message);
                EXPECT_EQ(project->driver.Data.Fs, fs);
                EXPECT_EQ(project->box.Qlr, ql);
                EXPECT_EQ(project->box.Vr, volume);
                EXPECT_EQ(TC.Environment_AirPressure, settings.Environment_AirPressure);
                EXPECT_EQ(std::count(store.writes.begin(), store.writes.end(), "Environment_AirPressure"), 0);
            }
            dialogs.messages.clear();
        }
    }
    // Nothing refused reached the project: saved now, its file is what it was when opened.
    project->modified = false;
    dialogs.saveAnswers.push_back(file.string());
    ASSERT_TRUE(project->SaveProject());
    EXPECT_EQ(Bytes(file), saved);
}

INSTANTIATE_TEST_SUITE_P(Keys, ProjectTakenEntryTest,
                         ::testing::Values(Ending{"CtrlS", EndingKey::Save},
                                           Ending{"CtrlF4", EndingKey::Close},
                                           Ending{"AltX", EndingKey::Quit}),
                         PrintEnding);

class EditorTakenEntryTest : public TakenEntryTest {
protected:
    QLineEdit* TypedFs(const QString& text) {
        main->RunDatabaseMaintenance();
        editor = frmDriverEditor;
        if (editor.isNull())
            return nullptr;
        ActivateMain();
        editor->findChild<QTabWidget*>("pgDriverData")->setCurrentIndex(1); // Parameters
        auto* fs = editor->findChild<QLineEdit*>("edFs");
        TypeWithoutLeaving(fs, text);
        return fs;
    }

    QPointer<TfrmDriverEditor> editor;
};

TEST_P(EditorTakenEntryTest, TheTypedValueIsTakenAndTheCloseAsksAboutIt) {
    QLineEdit* fs = TypedFs("30");
    ASSERT_NE(fs, nullptr);
    dialogs.messageAnswers.push_back(platform::ButtonCancel);
    Press(GetParam().key);
    EXPECT_TRUE(WaitForMessages(1));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "The driver has not been saved. Save it now?");
    ASSERT_FALSE(editor.isNull());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(main->isVisible());
    EXPECT_DOUBLE_EQ(editor->Driver().Data.Fs, 30.0);

    // No lets it go.
    dialogs.messageAnswers.push_back(platform::ButtonNo);
    Press(GetParam().key);
    EXPECT_TRUE(WaitForMessages(2));
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_TRUE(QTest::qWaitFor(
        [this] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return editor.isNull();
        },
        platformtest::kWaitLimit));
}

TEST_P(EditorTakenEntryTest, ARefusedValueGetsItsMessageAndStopsTheAction) {
    QLineEdit* fs = TypedFs("-5");
    ASSERT_NE(fs, nullptr);
    Press(GetParam().key);
    EXPECT_TRUE(WaitForMessages(1));
    // Whatever comes after the refusal comes at once: a question would be a second message.
    QCoreApplication::processEvents();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Fs cannot be negative.");
    ASSERT_FALSE(editor.isNull());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(editor->Driver().Data.Fs, 0.0);
}

// Save (Alt+V) takes the typed number too, and what it saved is no change to ask about.
TEST_P(EditorTakenEntryTest, AfterSaveNothingIsAskedAndTheSavedValueStays) {
    QLineEdit* fs = TypedFs("30");
    ASSERT_NE(fs, nullptr);
    const std::filesystem::path target = home.path() / "Drivers" / "typed.bvd";
    dialogs.saveAnswers.push_back(target.string());
    QTest::keyClick(fs, Qt::Key_V, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !dialogs.saves.empty(); }, platformtest::kWaitLimit));
    TDriverObject stored;
    ASSERT_TRUE(LoadDriverFile(target, stored));
    EXPECT_DOUBLE_EQ(stored.Data.Fs, 30.0);
    ASSERT_TRUE(fs->hasFocus());

    Press(GetParam().key);
    EXPECT_TRUE(QTest::qWaitFor(
        [this] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return editor.isNull();
        },
        platformtest::kWaitLimit));
    EXPECT_TRUE(dialogs.messages.empty());
}

// Scripted dialogs that also note which child window of the workspace is in front as each message
// shows.
class FrontNotingDialogs final : public platform::Dialogs {
public:
    FrontNotingDialogs(platform::ScriptedDialogs& answers, QMdiArea& area) : answers_(answers), area_(area) {}
    platform::MessageButton Message(const platform::MessageRequest& request) override {
        fronts.push_back(area_.activeSubWindow());
        return answers_.Message(request);
    }
    std::vector<std::string> OpenFiles(const platform::FileRequest& request) override {
        return answers_.OpenFiles(request);
    }
    std::optional<std::string> SaveFile(const platform::FileRequest& request) override {
        return answers_.SaveFile(request);
    }
    std::optional<std::int32_t> ChooseColour(const platform::ColourRequest& request) override {
        return answers_.ChooseColour(request);
    }
    std::vector<QMdiSubWindow*> fronts;

private:
    platform::ScriptedDialogs& answers_;
    QMdiArea& area_;
};

// Quitting with a project in front of a driver editor that holds a change: the editor's question
// names no window, so the editor stands in front while it is asked.
TEST_F(EditorTakenEntryTest, QuittingBringsTheEditorToTheFrontForItsQuestion) {
    QLineEdit* fs = TypedFs("30");
    ASSERT_NE(fs, nullptr);
    auto* editorFrame = qobject_cast<QMdiSubWindow*>(editor->parentWidget());
    ASSERT_NE(editorFrame, nullptr);
    TfrmProject* project = OpenVented();
    ASSERT_NE(project, nullptr);
    auto* area = main->findChild<QMdiArea*>();
    ASSERT_EQ(area->activeSubWindow(), project->parentWidget());
    ActivateMain();
    FrontNotingDialogs noting(dialogs, *area);
    platform::ScopedDialogs installed(noting);
    dialogs.messageAnswers.push_back(platform::ButtonCancel);
    Press(EndingKey::Quit);
    EXPECT_TRUE(WaitForMessages(1));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "The driver has not been saved. Save it now?");
    ASSERT_EQ(noting.fronts.size(), 1u);
    EXPECT_EQ(noting.fronts[0], editorFrame);
    EXPECT_TRUE(main->isVisible());
    EXPECT_DOUBLE_EQ(editor->Driver().Data.Fs, 30.0);
}

// Quitting with a changed project and the driver editor open, one of them holding a number the
// user typed and did not enter. The window in front holds the keyboard; the window behind keeps
// what was typed into it before the other one was brought forward, not yet judged.
struct QuitEntryCase {
    const char* name;
    bool editorInFront;
    bool editorRefuses; // else the project refuses
};

std::string PrintQuitEntryCase(const ::testing::TestParamInfo<QuitEntryCase>& info) {
    return info.param.name;
}

void PrintTo(const QuitEntryCase& entry, std::ostream* out) {
    *out << entry.name;
}

class QuitEntryTest : public TakenEntryBase, public ::testing::WithParamInterface<QuitEntryCase> {};

// A refusal in either window stops the quit before any question, whichever window the quit would
// ask first: only the refusal shows, with its window in front, every window stays open and the
// other window's typed number stays.
TEST_P(QuitEntryTest, ARefusalInAnyWindowStopsTheQuitWithItsWindowInFront) {
    const QuitEntryCase entry = GetParam();
    TfrmProject* project = OpenVented();
    ASSERT_NE(project, nullptr);
    main->RunDatabaseMaintenance();
    QPointer<TfrmDriverEditor> editor = frmDriverEditor;
    ASSERT_FALSE(editor.isNull());
    auto* area = main->findChild<QMdiArea*>();
    auto* editorFrame = qobject_cast<QMdiSubWindow*>(editor->parentWidget());
    auto* projectFrame = qobject_cast<QMdiSubWindow*>(project->parentWidget());
    ASSERT_NE(editorFrame, nullptr);
    ASSERT_NE(projectFrame, nullptr);
    ActivateMain();

    // The project was changed before: a volume entered.
    area->setActiveSubWindow(projectFrame);
    project->Tabs()->setCurrentIndex(2); // Box
    auto* volume = qobject_cast<QLineEdit*>(project->Control("ReVolume"));
    ASSERT_NE(volume, nullptr);
    TypeOver(volume, "0.06");
    QTest::keyClick(volume, Qt::Key_Tab);
    ASSERT_TRUE(project->Modified());
    ASSERT_TRUE(dialogs.messages.empty());

    editor->findChild<QTabWidget*>("pgDriverData")->setCurrentIndex(1); // Parameters
    auto* fs = editor->findChild<QLineEdit*>("edFs");
    ASSERT_NE(fs, nullptr);
    const QString fsTyped = entry.editorRefuses ? "-5" : "30";
    const QString volumeTyped = entry.editorRefuses ? "0.07" : "0";
    // The window behind first: its field takes the keyboard, then the other window comes forward
    // and the user's typing reaches the field it left.
    QLineEdit* behind = entry.editorInFront ? volume : fs;
    QLineEdit* inFront = entry.editorInFront ? fs : volume;
    const QString behindTyped = entry.editorInFront ? volumeTyped : fsTyped;
    const QString inFrontTyped = entry.editorInFront ? fsTyped : volumeTyped;
    area->setActiveSubWindow(entry.editorInFront ? projectFrame : editorFrame);
    TypeOver(behind, "");
    area->setActiveSubWindow(entry.editorInFront ? editorFrame : projectFrame);
    TypeWithoutLeaving(inFront, inFrontTyped);
    dialogs.messages.clear();
    behind->selectAll();
    QTest::keyClicks(behind, behindTyped);
    ASSERT_TRUE(behind->isModified());
    ASSERT_FALSE(behind->hasFocus());
    ASSERT_EQ(area->activeSubWindow(), entry.editorInFront ? editorFrame : projectFrame);
    ASSERT_TRUE(dialogs.messages.empty());

    FrontNotingDialogs noting(dialogs, *area);
    platform::ScopedDialogs installed(noting);
    Press(EndingKey::Quit);
    EXPECT_TRUE(WaitForMessages(1));
    // Whatever comes after the refusal comes at once: a question would be a second message.
    QCoreApplication::processEvents();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    if (entry.editorRefuses)
        EXPECT_EQ(dialogs.messages[0].text, "Fs cannot be negative.");
    else
        EXPECT_NE(dialogs.messages[0].text, "Your project has changed, do you want to save?");
    EXPECT_NE(dialogs.messages[0].kind, platform::MessageKind::Confirmation);
    ASSERT_EQ(noting.fronts.size(), 1u);
    EXPECT_EQ(noting.fronts[0], entry.editorRefuses ? editorFrame : projectFrame);

    EXPECT_TRUE(main->isVisible());
    ASSERT_FALSE(editor.isNull());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(main->Proj(1).used);
    EXPECT_TRUE(project->Modified());
    // The refused number is not in its window's records; the other window's number is taken or
    // still typed.
    if (entry.editorRefuses) {
        EXPECT_EQ(editor->Driver().Data.Fs, 0.0);
        EXPECT_DOUBLE_EQ(volume->text().toDouble(), 0.07);
    } else {
        EXPECT_DOUBLE_EQ(project->box.Vr, 0.06);
        EXPECT_DOUBLE_EQ(fs->text().toDouble(), 30.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, QuitEntryTest,
                         ::testing::Values(QuitEntryCase{"EditorInFrontRefuses", true, true},
                                           QuitEntryCase{"EditorBehindRefuses", false, true},
                                           QuitEntryCase{"ProjectInFrontRefuses", false, false},
                                           QuitEntryCase{"ProjectBehindRefuses", true, false}),
                         PrintQuitEntryCase);

INSTANTIATE_TEST_SUITE_P(Keys, EditorTakenEntryTest,
                         ::testing::Values(Ending{"CtrlF4", EndingKey::Close},
                                           Ending{"AltC", EndingKey::EditorClose},
                                           Ending{"AltX", EndingKey::Quit}),
                         PrintEnding);

} // namespace
