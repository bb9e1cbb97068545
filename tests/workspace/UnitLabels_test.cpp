// The unit labels of every window that has them are one kind of control: with the keyboard on one
// it draws a focus mark, and a screen reader names it after its field and hears the unit it shows,
// the new one as soon as the unit changes.

#include "ProjectTestSupport.h"

#include "model/DB_Text2.h"
#include "shell/DBFilterF.h"
#include "shell/DrvEdit.h"
#include "workspace/DrvParams.h"
#include "workspace/NewDesign.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>

#include <algorithm>
#include <memory>
#include <ostream>

using platformtest::kWaitLimit;
using namespace projecttest;

void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

::testing::Environment* const home = ::testing::AddGlobalTestEnvironment(new TempHome);

enum class TWindow {
    Project, // a vented box
    RadiatorProject,
    ProjectParameters,
    DriverEditor,
    Wizard,
    WizardParameters,
    DatabaseFilter
};

struct TLabelCase {
    const char* name;
    TWindow window;
    const char* label; // objectName
    const char* field; // the field whose unit it is; F4 there switches it too (null: none)
    const char* spoken;
    const char* shown; // the unit a fresh unit file gives
    const char* next;  // after one switch
};

void PrintTo(const TLabelCase& c, std::ostream* out) {
    *out << c.name;
}

const TLabelCase kLabels[] = {
    {"ProjectVolume", TWindow::Project, "lblReVolume", "ReVolume", "Unit of Volume", "m^3", "l"},
    {"ProjectTuning", TWindow::Project, "lblReTune", "ReTune", "Unit of Tuning freq.", "Hz", "kHz"},
    {"ProjectVentLength", TWindow::Project, "lblRVentLen", "eRVentLen", "Unit of Length", "m", "mm"},
    {"ProjectVentSize", TWindow::Project, "lblRsDia", nullptr, "Unit of Size", "m", "mm"},
    {"ProjectTemperature", TWindow::Project, "lblTemp", "edTemperature", "Unit of Temperature", "K",
     "\u00B0C"},
    {"ProjectSoundVelocity", TWindow::Project, "lblAirSpeed", nullptr, "Unit of Sound velocity", "m/s",
     "cm/s"},
    {"ProjectRadiatorVas", TWindow::RadiatorProject, "lblPRVas", "edPRVas", "Unit of Vas", "m^3", "l"},
    {"ProjectRadiatorFsWithMass", TWindow::RadiatorProject, "lblFsm", nullptr, "Unit of Fs (with added mass)",
     "Hz", "kHz"},
    {"ProjectParametersFs", TWindow::ProjectParameters, "lblFs", nullptr, "Unit of Fs", "Hz", "kHz"},
    {"DriverEditorVas", TWindow::DriverEditor, "lblVas", "edVas", "Unit of Vas", "m^3", "l"},
    {"DriverEditorSd", TWindow::DriverEditor, "lblSd", "edSd", "Unit of Sd", "m^2", "cm^2"},
    {"DriverEditorDimensions", TWindow::DriverEditor, "lblMagnet", "edMagnet", "Unit of Magnet diameter", "m",
     "mm"},
    {"WizardVas", TWindow::Wizard, "lblPRVas", "edPRVas", "Unit of Vas", "m^3", "l"},
    {"WizardSd", TWindow::Wizard, "lblPRSd", "edPRSd", "Unit of Sd", "m^2", "cm^2"},
    {"WizardParametersVas", TWindow::WizardParameters, "lblVas", nullptr, "Unit of Vas", "m^3", "l"},
    {"DatabaseFilterSd", TWindow::DatabaseFilter, "lblSd", "edSd", "Unit of Sd", "m^2", "cm^2"},
};

// What a screen reader can say of a control besides its name.
QString Heard(QWidget* widget) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    if (accessible == nullptr)
        return {};
    const QString value = accessible->text(QAccessible::Value);
    return value.isEmpty() ? accessible->text(QAccessible::Description) : value;
}

QString SpokenName(QWidget* widget) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible != nullptr ? accessible->text(QAccessible::Name) : QString();
}

class UnitLabelTest : public ::testing::TestWithParam<TLabelCase> {
protected:
    void SetUp() override {
        // Each test starts from the first unit of every field: a unit file of its own.
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        TUnitStore::Instance().SetPath(
            TempHome::folder / ("UNITINDEX-" + test.substr(0, test.find('/')) + "-" + GetParam().name));
        TC.GridON = false;
        DriverDatabase.Directory = (TempHome::folder / "Drivers").string() + "/";
        std::filesystem::create_directories(TempHome::folder / "Drivers");
        SetMainWindow(&main);
        Open(GetParam().window);
    }
    void TearDown() override {
        wizard.reset();
        filter.reset();
        delete editor.data();
        SetMainWindow(nullptr);
    }

    void Open(TWindow window) {
        switch (window) {
        case TWindow::Project:
        case TWindow::RadiatorProject:
        case TWindow::ProjectParameters: {
            TfrmProject* project =
                NewProject(main, window == TWindow::RadiatorProject ? pbPassiveRadiator : pbVented);
            top = project;
            if (window == TWindow::ProjectParameters)
                project->pnlShowParametersClick();
            break;
        }
        case TWindow::DriverEditor:
            editor = new TfrmDriverEditor;
            top = editor;
            break;
        case TWindow::Wizard:
        case TWindow::WizardParameters:
            wizard = std::make_unique<TfrmNewProject>();
            top = wizard.get();
            if (window == TWindow::WizardParameters)
                wizard->findChild<QAbstractButton*>("cbShowParams")->click();
            break;
        case TWindow::DatabaseFilter:
            filter = std::make_unique<TfrmDatabaseFilter>();
            top = filter.get();
            break;
        }
        top->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(top, kWaitLimit));
        label = top->findChild<QLabel*>(GetParam().label);
        ASSERT_NE(label, nullptr);
        // The page that holds the label comes to the front.
        for (QWidget* child = label; child != top; child = child->parentWidget())
            if (auto* pages = qobject_cast<QStackedWidget*>(child->parentWidget()))
                pages->setCurrentWidget(child);
        ASSERT_TRUE(label->isVisible());
    }

    // The label with and without the keyboard, as the screen shows it.
    QImage Picture() const { return label->grab().toImage(); }

    FakeMainWindow main;
    platform::ScriptedDialogs dialogs;
    platform::ScopedDialogs scoped{dialogs};
    QPointer<TfrmDriverEditor> editor;
    std::unique_ptr<TfrmNewProject> wizard;
    std::unique_ptr<TfrmDatabaseFilter> filter;
    QWidget* top = nullptr;
    QLabel* label = nullptr;
};

// Tab from the control before it: the keyboard lands on the label, and the label shows it.
TEST_P(UnitLabelTest, TabLandsOnTheLabelAndItDrawsAFocusMark) {
    top->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(top, kWaitLimit));
    QWidget* before = label->previousInFocusChain();
    while (before != label &&
           !(before->focusPolicy() & Qt::TabFocus && before->isVisible() && before->isEnabled()))
        before = before->previousInFocusChain();
    ASSERT_NE(before, label);
    before->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(before->hasFocus(), kWaitLimit);
    const QImage without = Picture();
    QTest::keyClick(before, Qt::Key_Tab);
    QTRY_VERIFY_WITH_TIMEOUT(label->hasFocus(), kWaitLimit);
    EXPECT_NE(Picture(), without) << "the label with the keyboard looks as it does without";
    // Space switches the unit there, as a click does.
    QTest::keyClick(label, Qt::Key_Space);
    EXPECT_EQ(label->text(), GetParam().next);
    label->clearFocus();
    QTRY_VERIFY_WITH_TIMEOUT(!label->hasFocus(), kWaitLimit);
}

TEST_P(UnitLabelTest, AScreenReaderHearsWhatItIsTheUnitOfAndTheUnitShown) {
    const TLabelCase& c = GetParam();
    EXPECT_EQ(SpokenName(label), c.spoken);
    EXPECT_EQ(label->text(), c.shown);
    EXPECT_EQ(Heard(label), c.shown);

    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_EQ(label->text(), c.next);
    EXPECT_EQ(Heard(label), c.next);
    EXPECT_EQ(SpokenName(label), c.spoken);

    if (c.field != nullptr) {
        // F4 in the field switches on, and the label says so.
        auto* field = top->findChild<QLineEdit*>(c.field);
        ASSERT_NE(field, nullptr);
        QTest::keyClick(field, Qt::Key_F4);
        EXPECT_NE(label->text(), c.next);
        EXPECT_EQ(Heard(label), label->text());
    }
}

// A label keeps the width of the longest unit its field can show, with room for the focus mark
// around it, so switching units never moves the fields; it reserves no more, so a window is as
// narrow as its own units allow. The units are the ones clicking goes round.
TEST_P(UnitLabelTest, ItReservesItsOwnLongestUnitAndTheFocusMarkAndNoMore) {
    const QFontMetrics metrics = label->fontMetrics();
    const QString first = label->text();
    int widest = 0;
    QStringList units;
    do {
        units << label->text();
        widest = std::max(widest, metrics.horizontalAdvance(label->text()));
        // Shown whole, with a pixel each side for the focus mark, wherever the layout put it.
        EXPECT_GE(label->minimumWidth(), metrics.horizontalAdvance(label->text()) + 2)
            << label->text().toStdString();
        EXPECT_GE(label->contentsRect().width(), metrics.horizontalAdvance(label->text()) + 2)
            << label->text().toStdString();
        QTest::mouseClick(label, Qt::LeftButton);
    } while (label->text() != first && units.size() < 20);
    EXPECT_EQ(label->text(), first) << "the units go round";
    EXPECT_LE(label->minimumWidth(), widest + metrics.averageCharWidth()) << units.join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, UnitLabelTest, ::testing::ValuesIn(kLabels),
                         [](const ::testing::TestParamInfo<TLabelCase>& info) { return info.param.name; });

} // namespace
