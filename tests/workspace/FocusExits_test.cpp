// Every way the keyboard can leave a field that judges its typed text, for every kind of such
// field: only leaving for another control of the field's own window judges the text (one refusal,
// the last value back); a menu, the menu bar, a popup, another window and a discarding Escape
// leave the entry as typed and say nothing.

#include "ProjectTestSupport.h"

#include "model/DB_Text2.h"
#include "model/SaveToFile_Utils.h"
#include "platform/Joystick.h"
#include "platform/SettingsStore.h"
#include "shell/DrvEdit.h"
#include "shell/OptionsF.h"
#include "siggen/SGener.h"
#include "simulation/FilterBase.h"
#include "workspace/FilterEditor.h"
#include "workspace/NewDesign.h"
#include "workspace/ValueChanger.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QStyleOptionTitleBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using platformtest::kWaitLimit;
using namespace projecttest;

namespace {

::testing::Environment* const home = ::testing::AddGlobalTestEnvironment(new TempHome);

enum class TKind {
    SharedEdit,    // the project's Volume
    SharedCombo,   // the project's Num. of drivers
    EndCorrection, // the project's End correction
    DriverField,   // the driver editor's Fs
    FilterCutoff,  // the filter editor's Cutoff
    Frequency,     // the signal generator's Frequency
    ValueEditor,   // the value editor's field
    OptionsField,  // the Options window's Temperature
    WizardField,   // the new project wizard's passive radiator Vas
};

enum class TWay {
    Tab,
    ClickOnAnotherControl,
    AnotherChildWindow,
    MenuBarKey,     // Alt+F
    AltAlone,       // Alt pressed and let go: the menu bar takes the keyboard
    MenuTitleClick, // a click on "File"
    OwnList,        // the combo box's list (F4)
    RightClick,     // the field's context menu
    WindowMenu,     // the icon at the left of the child window's title bar
    AnotherTopLevelWindow,
    Escape,
};

struct TKindInfo {
    TKind kind;
    const char* name;
    const char* refused; // a text the field refuses
    bool inWorkspace;    // a child window of the main window
    bool combo;
    bool hasOtherControl;
    // The value editor closes, keeping what was typed, when its window loses the keyboard (so
    // also when a menu of its own takes it offscreen).
    bool staysOnDeactivation;
    bool saysWhy;             // a refusal gives a message (the value editor puts the value back)
};

const std::vector<TKindInfo> kKinds = {
    {TKind::SharedEdit, "Volume", "abc", true, false, true, true, true},
    {TKind::SharedCombo, "Drivers", "abc", true, true, true, true, true},
    {TKind::EndCorrection, "EndCorrection", "0", true, true, true, true, true},
    {TKind::DriverField, "DriverFs", "abc", true, false, true, true, true},
    {TKind::FilterCutoff, "FilterCutoff", "abc", true, false, true, true, true},
    {TKind::Frequency, "Frequency", "8o", true, false, true, true, true},
    {TKind::ValueEditor, "ValueEditor", "abc", false, false, false, false, false},
    {TKind::OptionsField, "OptionsTemperature", "400", false, false, true, true, true},
    {TKind::WizardField, "WizardRadiatorVas", "abc", false, false, true, true, true},
};

struct TWayInfo {
    TWay way;
    const char* name;
    bool judges;
};

const std::vector<TWayInfo> kWays = {
    {TWay::Tab, "Tab", true},
    {TWay::ClickOnAnotherControl, "ClickOnAnotherControl", true},
    {TWay::AnotherChildWindow, "AnotherChildWindow", false},
    {TWay::MenuBarKey, "AltF", false},
    {TWay::AltAlone, "AltAlone", false},
    {TWay::MenuTitleClick, "MenuTitleClick", false},
    {TWay::OwnList, "OwnList", false},
    {TWay::RightClick, "RightClick", false},
    {TWay::WindowMenu, "WindowMenu", false},
    {TWay::AnotherTopLevelWindow, "AnotherTopLevelWindow", false},
    {TWay::Escape, "Escape", false},
};

bool Applies(const TKindInfo& kind, const TWayInfo& way) {
    switch (way.way) {
    case TWay::Tab:
    case TWay::ClickOnAnotherControl:
        return kind.hasOtherControl;
    case TWay::MenuBarKey:
    case TWay::AltAlone:
    case TWay::MenuTitleClick:
    case TWay::WindowMenu:
    case TWay::AnotherChildWindow:
        return kind.inWorkspace;
    case TWay::OwnList:
        return kind.combo;
    case TWay::AnotherTopLevelWindow:
    case TWay::RightClick:
        return kind.staysOnDeactivation;
    case TWay::Escape:
        return true;
    }
    return false;
}

struct TExitCase {
    TKindInfo kind;
    TWayInfo way;
};

std::vector<TExitCase> AllCases() {
    std::vector<TExitCase> cases;
    for (const TKindInfo& kind : kKinds)
        for (const TWayInfo& way : kWays)
            if (Applies(kind, way))
                cases.push_back({kind, way});
    return cases;
}

// The main window as the child windows see it, with their frames in a real workspace.
class WorkspaceMainWindow : public FakeMainWindow {
public:
    explicit WorkspaceMainWindow(QMdiArea& area) : m_Area(area) {}
    void AddChildWindow(QWidget* window) override {
        QMdiSubWindow* frame = m_Area.addSubWindow(window);
        frame->show();
        m_Area.setActiveSubWindow(frame);
    }

private:
    QMdiArea& m_Area;
};

// Turns every tab page on the way to `control` to the front, as the user does to reach it.
void Reveal(QWidget* control) {
    for (QWidget* child = control; child != nullptr; child = child->parentWidget()) {
        for (QWidget* up = child->parentWidget(); up != nullptr; up = up->parentWidget()) {
            if (auto* tabs = qobject_cast<QTabWidget*>(up); tabs != nullptr && tabs->indexOf(child) >= 0) {
                tabs->setCurrentWidget(child);
                break;
            }
        }
    }
}

// Another control of the field's window that a click gives the keyboard: a field where there is
// one, else a slider (a button would run its command).
QWidget* AnotherControl(QWidget* field, const QWidget* window) {
    QWidget* slider = nullptr;
    for (QWidget* next = field->nextInFocusChain(); next != field; next = next->nextInFocusChain()) {
        if (next == nullptr || !window->isAncestorOf(next) || field->isAncestorOf(next) || !next->isVisible() ||
            !next->isEnabled() || (next->focusPolicy() & Qt::ClickFocus) == 0)
            continue;
        if (qobject_cast<QLineEdit*>(next) != nullptr)
            return next;
        if (slider == nullptr && qobject_cast<QAbstractSlider*>(next) != nullptr)
            slider = next;
    }
    return slider;
}

// Closes the menu or list a way out opened, as Escape would.
void ClosePopup() {
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
}

class FocusExitsFixture : public ::testing::Test {
public:
    void SetUp() override {
        TC.GridON = false;
        JoystickPresent = false;
        DriverDatabase.Directory = (TempHome::folder / "Drivers").string() + "/";
        std::filesystem::create_directories(TempHome::folder / "Drivers");
        shell->setMenuBar(new QMenuBar(shell.get()));
        QMenu* file = shell->menuBar()->addMenu(QStringLiteral("&File"));
        file->addAction(QStringLiteral("&Nothing"));
        shell->menuBar()->addMenu(QStringLiteral("&Units"))->addAction(QStringLiteral("&None"));
        shell->setCentralWidget(area);
        neighbour = new QLineEdit;
        neighbour->setObjectName("neighbour");
        area->addSubWindow(neighbour)->show();
        shell->resize(1000, 800);
        shell->show();
        elsewhere.setObjectName("elsewhere");
        elsewhere.show();
    }
    void TearDown() override {
        ClosePopup();
        delete frmFilterEditor;
        delete owned.data();
    }

    // Opens the field's window, gives the field the keyboard and types the refused text.
    void Open(const TKindInfo& info) {
        const TKind kind = info.kind;
        QWidget* window = nullptr;
        switch (kind) {
        case TKind::SharedEdit:
        case TKind::SharedCombo:
        case TKind::EndCorrection:
        case TKind::FilterCutoff: {
            TfrmProject* project = NewProject(projects, pbVented);
            ASSERT_NE(project, nullptr);
            projects.AddChildWindow(project);
            window = project;
            if (kind == TKind::FilterCutoff) {
                StartFilterEditor(*project, -1);
                ASSERT_NE(frmFilterEditor, nullptr);
                auto* type = frmFilterEditor->findChild<QComboBox*>("cbType");
                type->setCurrentIndex(fkLowpass);
                emit type->activated(fkLowpass);
                window = frmFilterEditor;
                field = frmFilterEditor->findChild<QLineEdit*>("edPar2");
            } else {
                field = project->Control(kind == TKind::SharedEdit    ? "ReVolume"
                                         : kind == TKind::SharedCombo ? "sDrivers"
                                                                      : "RSEndCorrection");
            }
            break;
        }
        case TKind::DriverField: {
            auto* editor = new TfrmDriverEditor;
            owned = editor;
            projects.AddChildWindow(editor);
            window = editor;
            field = editor->findChild<QLineEdit*>("edFs");
            break;
        }
        case TKind::Frequency: {
            auto* generator = new TfrmSGenerator;
            owned = generator;
            generator->SetJoystick(&joystick);
            projects.AddChildWindow(generator);
            window = generator;
            field = generator->findChild<QLineEdit*>("edF1");
            break;
        }
        case TKind::ValueEditor: {
            TfrmEditor* editor = TfrmEditor::CreateFor(&elsewhere, &value, {}, 0.1, "Ql [rear]");
            window = editor;
            field = editor->ValueField();
            break;
        }
        case TKind::WizardField: {
            TDriverObject driver = TestWoofer();
            ASSERT_TRUE(SaveDriverFile(TempHome::folder / "Drivers" / "W.bvd", driver));
            auto* wizard = new TfrmNewProject;
            owned = wizard;
            wizard->show();
            wizard->btnNextClick();
            wizard->btnNextClick();
            auto* boxType = wizard->findChild<QComboBox*>("sBoxType");
            boxType->setCurrentIndex(pbPassiveRadiator);
            emit boxType->activated(pbPassiveRadiator);
            wizard->btnNextClick();
            ASSERT_EQ(wizard->ActivePage(), wpPassiveRadiator);
            window = wizard;
            field = wizard->findChild<QLineEdit*>("edPRVas");
            break;
        }
        case TKind::OptionsField: {
            auto* options = new TfrmOptions(store);
            owned = options;
            options->show();
            window = options;
            field = options->findChild<QLineEdit*>("edTemperature");
            break;
        }
        }
        ASSERT_NE(window, nullptr);
        ASSERT_NE(field.data(), nullptr);
        frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
        Reveal(field);
        QWidget* top = window->window();
        top->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(top, kWaitLimit));
        if (frame != nullptr)
            area->setActiveSubWindow(frame);
        field->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }, kWaitLimit));
        auto* combo = qobject_cast<QComboBox*>(field.data());
        edit = combo != nullptr ? combo->lineEdit() : qobject_cast<QLineEdit*>(field.data());
        ASSERT_NE(edit.data(), nullptr);
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(info.refused));
        ASSERT_EQ(edit->text(), QString::fromLatin1(info.refused));
        dialogs.messages.clear();
    }

    void Leave(TWay way) {
        switch (way) {
        case TWay::Tab:
            QTest::keyClick(field, Qt::Key_Tab);
            break;
        case TWay::ClickOnAnotherControl: {
            QWidget* other = AnotherControl(field, frame != nullptr ? frame : field->window());
            ASSERT_NE(other, nullptr);
            QTest::mouseClick(other, Qt::LeftButton);
            break;
        }
        case TWay::AnotherChildWindow:
            QTest::mouseClick(neighbour, Qt::LeftButton);
            ASSERT_TRUE(QTest::qWaitFor([&] { return neighbour->hasFocus(); }, kWaitLimit));
            break;
        case TWay::MenuBarKey:
            QTest::keyClick(field, Qt::Key_F, Qt::AltModifier);
            ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, kWaitLimit));
            ClosePopup();
            break;
        case TWay::AltAlone:
            QTest::keyClick(field, Qt::Key_Alt);
            ASSERT_TRUE(QTest::qWaitFor([&] { return shell->menuBar()->hasFocus(); }, kWaitLimit));
            QTest::keyClick(shell->menuBar(), Qt::Key_Escape);
            break;
        case TWay::MenuTitleClick: {
            QMenuBar* bar = shell->menuBar();
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(bar->actions().first()).center());
            ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, kWaitLimit));
            ClosePopup();
            break;
        }
        case TWay::OwnList:
            QTest::keyClick(field, Qt::Key_F4);
            ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, kWaitLimit));
            ClosePopup();
            break;
        case TWay::RightClick: {
            QContextMenuEvent menu(QContextMenuEvent::Mouse, edit->rect().center(),
                                   edit->mapToGlobal(edit->rect().center()));
            QApplication::sendEvent(edit, &menu);
            ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, kWaitLimit));
            ClosePopup();
            break;
        }
        case TWay::WindowMenu: {
            ASSERT_NE(frame, nullptr);
            QStyleOptionTitleBar title;
            title.initFrom(frame);
            title.titleBarFlags = frame->windowFlags();
            title.titleBarState = static_cast<int>(frame->windowState());
            title.subControls = QStyle::SC_All;
            title.rect = QRect(0, 0, frame->width(),
                               frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, &title, frame));
            const QPoint icon =
                frame->style()->subControlRect(QStyle::CC_TitleBar, &title, QStyle::SC_TitleBarSysMenu, frame).center();
            // The frame learns which part of its title bar is under the mouse as it moves there.
            QTest::mouseMove(frame, frame->rect().center());
            QTest::mouseMove(frame, icon);
            QTest::mouseClick(frame, Qt::LeftButton, {}, icon);
            ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, kWaitLimit));
            ClosePopup();
            break;
        }
        case TWay::AnotherTopLevelWindow:
            elsewhere.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere, kWaitLimit));
            break;
        case TWay::Escape:
            QTest::keyClick(field, Qt::Key_Escape);
            break;
        }
        QCoreApplication::processEvents();
    }

    platform::ScriptedDialogs dialogs;
    platform::ScopedDialogs scoped{dialogs};
    // The shell before the project slots: the slots delete their windows first.
    std::unique_ptr<QMainWindow> shell = std::make_unique<QMainWindow>();
    QMdiArea* area = new QMdiArea;
    QLineEdit* neighbour = nullptr;
    WorkspaceMainWindow projects{*area};
    QLineEdit elsewhere;
    platform::FakeJoystick joystick;
    platform::MemorySettingsStore store;
    double value = 5;
    QPointer<QWidget> owned;
    QPointer<QWidget> field;
    QPointer<QLineEdit> edit;
    QMdiSubWindow* frame = nullptr;
};

class FocusExitsTest : public FocusExitsFixture, public ::testing::WithParamInterface<TExitCase> {};

TEST_P(FocusExitsTest, OnlyLeavingForAnotherControlOfTheWindowJudgesTheEntry) {
    const TExitCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Open(c.kind));
    ASSERT_NO_FATAL_FAILURE(Leave(c.way.way));
    const QString typed = QString::fromLatin1(c.kind.refused);
    if (c.way.judges) {
        // One refusal; the value editor puts the last value back without a word.
        if (c.kind.saysWhy) {
            EXPECT_EQ(dialogs.messages.size(), 1u);
        } else {
            ASSERT_NE(edit.data(), nullptr);
            EXPECT_NE(edit->text(), typed);
        }
    } else {
        EXPECT_TRUE(dialogs.messages.empty()) << (dialogs.messages.empty() ? "" : dialogs.messages.front().text);
        // The entry stays as typed where its window stays.
        if (c.way.way != TWay::Escape && edit != nullptr) {
            EXPECT_EQ(edit->text(), typed);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(KindsAndWays, FocusExitsTest, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<TExitCase>& info) {
                             return std::string(info.param.kind.name) + "_" + info.param.way.name;
                         });

// A button or key that throws the entry away closes its window without judging it.
struct TDiscardCase {
    TKind kind;
    const char* name;
    const char* button; // null: the key
    QKeyCombination key;
};

const std::vector<TDiscardCase> kDiscards = {
    {TKind::FilterCutoff, "FilterEditorCancel", "btnCancel", {}},
    {TKind::Frequency, "SignalGeneratorExit", "btnExit", {}},
    {TKind::Frequency, "SignalGeneratorCtrlF4", nullptr, Qt::CTRL | Qt::Key_F4},
    {TKind::OptionsField, "OptionsCancel", "Button1", {}},
    {TKind::WizardField, "WizardCancel", "btnAbort", {}},
    {TKind::WizardField, "WizardEscape", nullptr, QKeyCombination(Qt::Key_Escape)},
};

class DiscardingTest : public FocusExitsFixture, public ::testing::WithParamInterface<TDiscardCase> {};

TEST_P(DiscardingTest, ClosesTheWindowWithoutAWordAboutTheEntry) {
    const TDiscardCase& c = GetParam();
    const auto kind = std::find_if(kKinds.begin(), kKinds.end(), [&](const TKindInfo& k) { return k.kind == c.kind; });
    ASSERT_NE(kind, kKinds.end());
    ASSERT_NO_FATAL_FAILURE(Open(*kind));
    QPointer<QWidget> window = frame != nullptr ? frame->widget() : field->window();
    if (c.button != nullptr) {
        auto* button = window->findChild<QAbstractButton*>(c.button);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    } else {
        QTest::keyClick(field, c.key.key(), c.key.keyboardModifiers());
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return window == nullptr || !window->isVisible(); }, kWaitLimit));
    EXPECT_TRUE(dialogs.messages.empty()) << (dialogs.messages.empty() ? "" : dialogs.messages.front().text);
}

INSTANTIATE_TEST_SUITE_P(Discards, DiscardingTest, ::testing::ValuesIn(kDiscards),
                         [](const ::testing::TestParamInfo<TDiscardCase>& info) { return info.param.name; });

} // namespace
