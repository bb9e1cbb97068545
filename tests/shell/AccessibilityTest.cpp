// What a screen reader finds in the windows of the running program: every control announced with
// its real role, every value the screen shows reachable (the caption as the name, the value shown
// as its text or its description), and a value heard anew as soon as it changes.

#include "shell/MainForm.h"

#include "MainWindowTestSupport.h"
#include "ShellTestSupport.h"

#include "flatctl/TFlatCheckBoxUnit.h"
#include "flatctl/TFlatRadioButtonUnit.h"
#include "model/Units.h"
#include "platform/Dialogs.h"
#include "shell/DriverEditorLinks.h"
#include "shell/Settings.h"
#include "workspace/DrvParams.h"
#include "workspace/PlotWindowLinks.h"
#include "workspace/ProjectForm.h"
#include "workspace/ProjectLinks.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

// gtest looks for a PrintTo overload for the type it prints, so a failed comparison of QString
// values shows the text in quotes instead of raw bytes.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

using platformtest::kWaitLimit;
using shelltest::TempFolder;

// Returns Qt's accessible interface for the object, or null when Qt has none for it. Heard, Spoken
// and Unreachable check for null; the radio-button test below uses the result directly.
QAccessibleInterface* Accessible(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

// What a screen reader says of a control besides its name: its value, else its description.
QString Heard(QWidget* widget) {
    QAccessibleInterface* accessible = Accessible(widget);
    if (accessible == nullptr)
        return {};
    // An empty value counts as no value. A control that offers only a description, such as a panel
    // whose number is in its description, is then still heard by that description.
    const QString value = accessible->text(QAccessible::Value);
    return value.isEmpty() ? accessible->text(QAccessible::Description) : value;
}

// Gives the name a screen reader announces first. It is empty both when the control has no
// interface and when the interface has no name, so a test that expects a caption fails in either
// case.
QString Spoken(QWidget* widget) {
    QAccessibleInterface* accessible = Accessible(widget);
    return accessible != nullptr ? accessible->text(QAccessible::Name) : QString();
}

// A caption as the screen shows it: "&" marks the underlined letter, "&&" is one "&".
QString WithoutMnemonic(QString text) {
    // The doubled ampersand is parked on a control character that no caption holds, so removing
    // the single ampersands cannot eat it. For example, "Save && &Quit" becomes "Save \x01 &Quit",
    // then "Save \x01 Quit", and last "Save & Quit".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    return text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
}

// The text a control shows, as a reader of the screen sees it; empty where it shows none.
QString Shown(QWidget* widget) {
    QString text;
    // Only labels, buttons, line edits, combo boxes and group boxes are read; any other widget
    // gives an empty text and is skipped by Unreachable. A line edit that masks what is typed
    // counts as showing nothing, so its masked text is never required in the tree.
    if (auto* label = qobject_cast<QLabel*>(widget))
        text = WithoutMnemonic(label->text());
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        text = WithoutMnemonic(button->text());
    else if (auto* edit = qobject_cast<QLineEdit*>(widget))
        text = edit->echoMode() == QLineEdit::Normal ? edit->text() : QString();
    else if (auto* combo = qobject_cast<QComboBox*>(widget))
        text = combo->currentText();
    else if (auto* group = qobject_cast<QGroupBox*>(widget))
        text = WithoutMnemonic(group->title());
    // A caption cut to its room ends in "…"; what is shown of it must be heard.
    if (text.endsWith(QChar(0x2026)))
        text.chop(1);
    // Blanks at either end are dropped, so a padded caption is matched by its words alone.
    return text.trimmed();
}

// Every control of `window` on screen now whose shown text a screen reader cannot reach, or that
// is announced with another role than it has.
std::vector<std::string> Unreachable(QWidget* window) {
    // Returns one line per fault found, each naming the control. An empty result means every
    // visible control of the window passed.
    std::vector<std::string> found;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // Hidden widgets are skipped, so only the current page of a tab set is checked;
        // OnEveryPage brings the other pages forward. A child that is a top-level window of its
        // own, such as a dialog, is also skipped here.
        if (!widget->isVisible() || widget->window() != window->window())
            continue;
        // A child window of the workspace is looked at on its own.
        bool inChild = false;
        // The walk goes from the widget itself up to `window`. When `window` is the main window,
        // every control inside a workspace child window is skipped here and checked when that
        // child is passed as `window`. When the child itself is passed, the walk stops at it
        // before reaching its frame.
        for (QWidget* parent = widget; parent != window && parent != nullptr; parent = parent->parentWidget())
            inChild = inChild || qobject_cast<QMdiSubWindow*>(parent) != nullptr;
        if (inChild)
            continue;
        QAccessibleInterface* accessible = Accessible(widget);
        // The class name is added because many widgets have no object name, and the fault line
        // must still point at something.
        const std::string control =
            widget->objectName().toStdString() + " (" + widget->metaObject()->className() + ")";
        if (accessible == nullptr) {
            found.push_back(control + ": not in the tree");
            continue;
        }
        // The role is checked only for the two flat control classes. Every other widget is judged
        // by its text alone.
        if (qobject_cast<TFlatRadioButton*>(widget) && accessible->role() != QAccessible::RadioButton)
            found.push_back(control + ": not announced as a radio button");
        if (qobject_cast<TFlatCheckBox*>(widget) && accessible->role() != QAccessible::CheckBox)
            found.push_back(control + ": not announced as a check box");
        const QString shown = Shown(widget);
        // A button named for what it changes ("0 dB line:") may show a verb ("Change") instead.
        if (shown.isEmpty() ||
            (qobject_cast<QAbstractButton*>(widget) && !widget->accessibleName().isEmpty()))
            continue;
        bool reached = false;
        // Containment, not equality, is used, so a shown "30.00" is reached by a name such as "Fs
        // 30.00 Hz". Matching any one of the three texts is enough.
        for (const QAccessible::Text kind : {QAccessible::Name, QAccessible::Description, QAccessible::Value})
            reached = reached || accessible->text(kind).contains(shown);
        // The fault line quotes the name and the description. It does not quote the value, even
        // though the value was searched too.
        if (!reached)
            found.push_back(control + ": shows \"" + shown.toStdString() + "\", heard \"" +
                            accessible->text(QAccessible::Name).toStdString() + "\" / \"" +
                            accessible->text(QAccessible::Description).toStdString() + "\"");
    }
    return found;
}

// Every page of every tab set in `window` in turn, with `look` run on each.
void OnEveryPage(QWidget* window, const std::function<void()>& look) {
    // The window is looked at once as it stands, then once more for each page. The tab sets are
    // not put back, so the window is left on the last page of the last tab set.
    look();
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        for (int page = 0; page < tabs->count(); ++page) {
            // Pages the user cannot reach, because they are disabled or hidden, are not looked at.
            if (!tabs->isTabEnabled(page) || !tabs->isTabVisible(page))
                continue;
            tabs->setCurrentIndex(page);
            // Events are processed so that the new page is shown and its widgets report themselves
            // as visible before `look` runs.
            QCoreApplication::processEvents();
            look();
        }
    }
}

// Names which of the three windows, opened in SetUp, a value case or a helper refers to.
enum class TWindow { Project, Plot, Options };

class AccessibilityTest : public ::testing::Test {
protected:
    // One application object serves every test in the suite and is released after the last one.
    static void SetUpTestSuite() { platformtest::TestApplication::Ensure("test_accessibility"); }
    static void TearDownTestSuite() { platformtest::TestApplication::Release(); }

    void SetUp() override {
        shelltest::WriteText(shipped.path() / "version.ini", "[Version]\nNumber=2.5\n");
        TUnitStore::Instance().SetPath(home.path() / "UNITINDEX.DAT");
        TC = TConfig{};
        // The decimal point is fixed so that the numbers typed by the value cases, such as "0.02"
        // and "313.15", are read with a point.
        SetDecimalSeparator('.');
        std::filesystem::create_directories(home.path() / "Projects");
        // A closed box, which shows its Qtc.
        std::ifstream in(std::filesystem::path(BORVIK_TEST_DATA) / "files" / "project_radiator.bvp");
        std::stringstream text;
        text << in.rdbuf();
        std::string closed = text.str();
        // The length 7 is the length of "BType=4". If the sample file lacked that text, find would
        // return npos and replace would throw std::out_of_range, so SetUp would fail instead of
        // testing an open box.
        closed.replace(closed.find("BType=4"), 7, "BType=0");
        shelltest::WriteText(home.path() / "Projects" / "closed.bvp", closed);

        // The project, plot and driver-editor windows are linked before the main window starts, so
        // opening a project and the menu actions can create them.
        TAppLinks links;
        LinkProjectWindows(links);
        LinkPlotWindow(links);
        LinkDriverEditor(links);
        main = shelltest::StartMainWindow(std::move(links),
                                          shelltest::TestStartup(store, shipped.path(), home.path()));
        ASSERT_TRUE(main->OpenProjectFile(
            QString::fromStdString((home.path() / "Projects" / "closed.bvp").string())));
        // Proj(1) is the project just opened, because it is the only one.
        project = qobject_cast<TfrmProject*>(main->Proj(1).window->Widget());
        ASSERT_NE(project, nullptr);
        project->pnlShowParametersClick();
        plot = main->findChild<QWidget*>("frmPlotWindow");
        ASSERT_NE(plot, nullptr);
        // The options window is looked for among the top-level widgets rather than under the main
        // window. If several visible windows carry that object name, the last one listed wins.
        main->findChild<QAction*>("actOptions")->trigger();
        QCoreApplication::processEvents();
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == "frmOptions" && widget->isVisible())
                options = widget;
        ASSERT_NE(options, nullptr);
    }

    void TearDown() override {
        // The options window is closed before the main window is destroyed.
        if (options != nullptr)
            options->close();
        main.reset();
    }

    // Returns null for a value outside the enumeration. Control and the tests dereference the
    // result without checking.
    QWidget* Window(TWindow window) const {
        switch (window) {
        case TWindow::Project:
            return project;
        case TWindow::Plot:
            return plot;
        case TWindow::Options:
            return options;
        }
        return nullptr;
    }

    // `name`'s control in `window`, its page brought to the front.
    template <class T = QWidget> T* Control(TWindow window, const char* name) {
        // EXPECT is used rather than ASSERT because ASSERT cannot be used in a function that
        // returns a value. The failure is recorded and null is returned, and every caller asserts
        // on that null.
        T* control = Window(window)->findChild<T*>(name);
        EXPECT_NE(control, nullptr) << name;
        if (control == nullptr)
            return nullptr;
        // Each ancestor that is a page of a tab set is brought forward, from the innermost tab set
        // outward. For a control on page 2 of a tab set that itself lies on page 1 of an outer
        // one, the inner set goes to page 2 first and then the outer set to page 1, so the control
        // ends up visible.
        for (QWidget* page = control; page != nullptr && page != Window(window); page = page->parentWidget())
            if (auto* pages = qobject_cast<QStackedWidget*>(page->parentWidget()))
                if (auto* tabs = qobject_cast<QTabWidget*>(pages->parentWidget()))
                    tabs->setCurrentWidget(page);
        QCoreApplication::processEvents();
        return control;
    }

public:
    // Types `text` into an edit of `window` and leaves it by Enter, as a user does.
    void Type(TWindow window, const char* edit, const char* text) {
        // Type is public so that the change functions of the value cases, which receive an
        // AccessibilityTest&, can call it. The edit's page is brought forward first.
        auto* field = Control<QLineEdit>(window, edit);
        ASSERT_NE(field, nullptr);
        // The window is activated and given focus, so the key clicks reach the field as they would
        // from a user; selectAll makes the typed text replace the old value.
        Window(window)->activateWindow();
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        // Return ends the entry, so the window takes the value and recalculates what depends on
        // it.
        QTest::keyClick(field, Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    void Click(TWindow window, const char* name) {
        // The click lands in the middle of the control, after its tab page has been brought
        // forward by Control.
        auto* control = Control(window, name);
        ASSERT_NE(control, nullptr);
        QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
        QCoreApplication::processEvents();
    }

protected:
    TempFolder shipped;
    TempFolder home;
    platform::MemorySettingsStore store;
    platform::ScriptedDialogs dialogs;
    // It is declared after `dialogs`, so it is built after and torn down before the scripted
    // dialogs it installs.
    platform::ScopedDialogs installed{dialogs};
    std::unique_ptr<TfrmMain> main;
    // These point into windows that the fixture does not delete; TearDown closes the options
    // window and destroys the main window.
    TfrmProject* project = nullptr;
    QWidget* plot = nullptr;
    QWidget* options = nullptr;
};

TEST_F(AccessibilityTest, EveryShownTextIsHeardAndEveryControlHasItsRole) {
    // The cast gives the initializer list a single element type. Each fault is reported with the
    // name of the window it was found in, and the test does not stop at the first fault.
    for (QWidget* window :
         {static_cast<QWidget*>(main.get()), static_cast<QWidget*>(project), plot, options}) {
        OnEveryPage(window, [window] {
            for (const std::string& fault : Unreachable(window))
                ADD_FAILURE() << window->objectName().toStdString() << ": " << fault;
        });
    }
}

// Describes one value case: which window and which control to look at, and the name a screen
// reader should announce for it.
struct TValueCase {
    const char* name;
    TWindow window;
    const char* control; // objectName
    const char* spoken;
    // What the user does that changes the value shown; null where nothing on screen changes it.
    std::function<void(AccessibilityTest&)> change;
};

// Lets gtest name a failing parameter by the case's name instead of printing its bytes.
void PrintTo(const TValueCase& c, std::ostream* out) {
    *out << c.name;
}

class ValueTest : public AccessibilityTest, public ::testing::WithParamInterface<TValueCase> {};

// The sound-velocity and air-density panels share the same typed temperature; each case runs its
// own change on a fresh fixture. Cases with a null change only check what is heard before anything
// changes.
const TValueCase kValues[] = {
    {"PanelQts", TWindow::Project, "pnlQts", "Qts", nullptr},
    {"PanelFs", TWindow::Project, "pnlFs", "Fs",
     [](AccessibilityTest& t) { t.Click(TWindow::Project, "lblFs"); }},
    {"PanelSd", TWindow::Project, "pnlSd", "Sd",
     [](AccessibilityTest& t) { t.Click(TWindow::Project, "lblSd"); }},
    {"Qtc", TWindow::Project, "pnlQtc", "Qtc",
     [](AccessibilityTest& t) { t.Type(TWindow::Project, "ReVolume", "0.02"); }},
    {"SoundVelocity", TWindow::Project, "pnlAirSpeed", "Sound velocity",
     [](AccessibilityTest& t) { t.Type(TWindow::Project, "edTemperature", "313.15"); }},
    {"AirDensity", TWindow::Project, "pnlAirDensity", "Air density",
     [](AccessibilityTest& t) { t.Type(TWindow::Project, "edTemperature", "313.15"); }},
    {"Created", TWindow::Project, "pnlCreated", "Created", nullptr},
    {"Modified", TWindow::Project, "pnlModified", "Modified", nullptr},
    {"Creator", TWindow::Project, "pnlCreator", "Creator", nullptr},
    {"OptionsSoundVelocity", TWindow::Options, "pnlAirspeed", "Sound velocity",
     [](AccessibilityTest& t) { t.Type(TWindow::Options, "edTemperature", "313.15"); }},
    {"OptionsTemperatureUnit", TWindow::Options, "lblTemp", "Unit of Temperature",
     [](AccessibilityTest& t) { t.Click(TWindow::Options, "lblTemp"); }},
    {"OptionsHumidityUnit", TWindow::Options, "lblHumidy", "Unit of Relative humidity", nullptr},
    {"OptionsPressureUnit", TWindow::Options, "lblAirPressure", "Unit of Air pressure",
     [](AccessibilityTest& t) { t.Click(TWindow::Options, "lblAirPressure"); }},
    {"OptionsSoundVelocityUnit", TWindow::Options, "lblAirSpeed", "Unit of Sound velocity",
     [](AccessibilityTest& t) { t.Click(TWindow::Options, "lblAirSpeed"); }},
    {"OptionsExcursionUnit", TWindow::Options, "lblConeExcursion", "Unit of Cone excursion",
     [](AccessibilityTest& t) { t.Click(TWindow::Options, "lblConeExcursion"); }},
    {"OptionsExcursionScale", TWindow::Options, "lblExcursionScale", "Scale of Cone excursion",
     [](AccessibilityTest& t) { t.Click(TWindow::Options, "lblExcursionScale"); }},
    {"OptionsVelocityUnit", TWindow::Options, "lblVelocity", "Unit of Air velocity",
     [](AccessibilityTest& t) { t.Click(TWindow::Options, "lblVelocity"); }},
    {"OptionsVelocityScale", TWindow::Options, "lblVelocityScale", "Scale of Air velocity",
     [](AccessibilityTest& t) { t.Click(TWindow::Options, "lblVelocityScale"); }},
};

// The caption is the name; what the control shows is heard, also after it changed.
TEST_P(ValueTest, TheCaptionIsTheNameAndTheValueShownIsHeard) {
    const TValueCase& c = GetParam();
    // Control also brings the control's page forward, so the texts read below belong to a visible
    // control.
    QWidget* control = Control(c.window, c.control);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(Spoken(control), c.spoken);
    const QString before = Shown(control);
    // A value that shows nothing would pass the next check trivially, so an empty starting text
    // counts as a failure.
    EXPECT_FALSE(before.isEmpty());
    EXPECT_EQ(Heard(control), before);
    if (!c.change)
        return;
    c.change(*this);
    // The test waits, up to kWaitLimit, until the shown text differs. A change that never reaches
    // the screen fails here instead of passing with an old value that is still heard.
    QTRY_VERIFY_WITH_TIMEOUT(Shown(control) != before, kWaitLimit);
    EXPECT_EQ(Heard(control), Shown(control));
    EXPECT_EQ(Spoken(control), c.spoken);
    // The change must not raise a message box, which would mean the typed value was refused.
    EXPECT_TRUE(dialogs.messages.empty());
}

// The test name suffix is the case's name, so the names in kValues must be unique and valid
// identifier text.
INSTANTIATE_TEST_SUITE_P(EveryWindow, ValueTest, ::testing::ValuesIn(kValues),
                         [](const ::testing::TestParamInfo<TValueCase>& info) { return info.param.name; });

// The placement pair is announced as a pair of radio buttons, the chosen one checked.
TEST_F(AccessibilityTest, ThePlacementPairIsAPairOfRadioButtons) {
    auto* normal = Control(TWindow::Project, "rbStandard");
    auto* compound = Control(TWindow::Project, "rbIsoBarik");
    ASSERT_TRUE(normal != nullptr && compound != nullptr);
    for (QWidget* button : {normal, compound})
        EXPECT_EQ(Accessible(button)->role(), QAccessible::RadioButton);
    EXPECT_EQ(Spoken(normal), "Normal");
    EXPECT_EQ(Spoken(compound), "IsoBarik (Compound)");
    // The chosen one is heard as checked, the other not, also after the user chose the other.
    for (int choice = 0; choice < 2; ++choice) {
        const bool compoundChosen = qobject_cast<QAbstractButton*>(compound)->isChecked();
        EXPECT_EQ(Accessible(compound)->state().checked, compoundChosen);
        EXPECT_EQ(Accessible(normal)->state().checked, !compoundChosen);
        // The unchecked button must still be announced as checkable, or a reader would not offer
        // it as a choice.
        EXPECT_TRUE(Accessible(normal)->state().checkable);
        Click(TWindow::Project, compoundChosen ? "rbStandard" : "rbIsoBarik");
        EXPECT_NE(qobject_cast<QAbstractButton*>(compound)->isChecked(), compoundChosen);
    }
}

// The plot-type menu hangs in the tree under its button, with every plot type as an item and the
// one shown checked.
TEST_F(AccessibilityTest, ThePlotTypeMenuIsInTheTreeWithItsItems) {
    auto* menu = plot->findChild<QMenu*>("popPlot");
    ASSERT_NE(menu, nullptr);
    QAccessibleInterface* found = nullptr;
    // A depth-first search from the plot window's interface, which stops at the first match. The
    // depth limit of 12 ends the search in a tree that is very deep or that leads back on itself.
    std::function<void(QAccessibleInterface*, int)> search = [&](QAccessibleInterface* node, int depth) {
        if (node == nullptr || found != nullptr || depth > 12)
            return;
        if (node->object() == menu) {
            found = node;
            return;
        }
        for (int i = 0; i < node->childCount(); ++i)
            search(node->child(i), depth + 1);
    };
    search(Accessible(plot), 0);
    ASSERT_NE(found, nullptr) << "the plot-type menu is not below the plot window";
    EXPECT_EQ(found->role(), QAccessible::PopupMenu);
    QAccessibleInterface* button = Accessible(plot->findChild<QWidget*>("btnPlot"));
    // The tree must agree in both directions: the button has the menu as its only child, and the
    // menu found by the search is that child at index 0.
    ASSERT_EQ(button->childCount(), 1);
    EXPECT_EQ(button->child(0)->object(), menu);
    EXPECT_EQ(button->indexOfChild(found), 0);
    QStringList items;
    QString checked;
    // When more than one item is checked, the last one is kept, so the checked item is expected by
    // its exact name.
    for (int i = 0; i < found->childCount(); ++i) {
        QAccessibleInterface* item = found->child(i);
        items << item->text(QAccessible::Name);
        if (item->state().checked)
            checked = item->text(QAccessible::Name);
    }
    EXPECT_TRUE(items.contains("Transfer function magnitude")) << items.join(" | ").toStdString();
    EXPECT_TRUE(items.contains("Impedance")) << items.join(" | ").toStdString();
    EXPECT_EQ(checked, "Transfer function magnitude");
}

} // namespace
