/*
 * Tests for the filter editor window, run against a host that owns a plain filter list and counts
 * change notices. Each test opens the editor with StartFilterEditor, passing the host and an
 * index: -1 adds a new filter, and a list index edits that filter. It then types into the fields
 * and presses buttons or keys. Finally it checks the list, the change count and the messages the
 * scripted dialogs collected. Settle runs deferred deletions so that a closed editor is really
 * gone before the next start. The last two tests call the field/filter mapping functions directly,
 * with no window.
 */
#include "workspace/FilterEditor.h"

#include "platform/Dialogs.h"
#include "simulation/AllPass.h"
#include "simulation/LinkwitzTransform.h"
#include "simulation/Lowpass.h"
#include "simulation/ParametricEQ.h"
#include "simulation/PeakHighpass.h"
#include "simulation/ProjectRecords.h"
#include "simulation/StaticGain.h"
#include "tests/platform/ChildWindowKeys.h"
#include "tests/platform/TestApplication.h"
#include "tests/shell/WindowTestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <string>
#include <utility>

using platformtest::kWaitLimit;
using windowtest::TypeAndLeave;

namespace {

// Host for the editor: hands out the list it edits and the box type and fc/qtc it reports.
// FiltersChanged only counts calls, so tests can check how many commits the editor announced.
class FakeProject : public QWidget, public IFilterEditorHost {
public:
    TFilterList& EditedFilters() override { return filters; }
    std::int32_t EditedBoxType() const override { return boxType; }
    double ReportedFc() const override { return fc; }
    double ReportedQtc() const override { return qtc; }
    void FiltersChanged() override { ++changes; }
    QWidget* HostWidget() override { return this; }

    TFilterList filters;
    std::int32_t boxType = 0;
    // With boxType 0 these become the Linkwitz transform's f0 and Q0 defaults, shown as "48.500"
    // and "0.930".
    double fc = 48.5;
    double qtc = 0.93;
    int changes = 0;
};

// One row per field, rows 1 to 4 in order; a row whose caption is "" must be hidden, and a unit of
// "" means no unit label is shown.
struct KindCase {
    std::int32_t kind;
    std::array<const char*, 4> captions; // "" hidden
    std::array<const char*, 4> units;    // "" none
    std::array<const char*, 4> shown;    // the default values as the fields show them
};

class FilterEditorTest : public windowtest::WindowTest {
protected:
    // The editor is deleted before the base teardown so it never outlives the fixture's project
    // and dialogs.
    void TearDown() override {
        delete frmFilterEditor;
        WindowTest::TearDown();
    }
    TfrmFilterEditor* Editor() const { return frmFilterEditor; }
    // Fields, captions and unit labels are found by object name, numbered from 1 (edPar1…edPar4).
    QLineEdit* Edit(int row) const { return Editor()->findChild<QLineEdit*>(QString("edPar%1").arg(row)); }
    QLabel* Caption(int row) const { return Editor()->findChild<QLabel*>(QString("lblPar%1").arg(row)); }
    QLabel* Unit(int row) const { return Editor()->findChild<QLabel*>(QString("lblPar%1Unit").arg(row)); }
    QPushButton* Button(const char* name) const { return Editor()->findChild<QPushButton*>(name); }
    // QComboBox::setCurrentIndex does not emit activated, so the signal is emitted by hand to make
    // the editor react as it does to a user's pick. The index passed is the filter kind constant.
    void ChooseType(int kind) {
        auto* type = Editor()->findChild<QComboBox*>("cbType");
        type->setCurrentIndex(kind);
        emit type->activated(kind);
    }
    // Widgets closed with deleteLater are destroyed only when DeferredDelete events run; after
    // this, a QPointer to a closed editor reads null.
    void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Message boxes the editor raises end up in dialogs.messages, for the lifetime of the fixture,
    // instead of blocking the test.
    platform::ScriptedDialogs dialogs;
    platform::ScopedDialogs scoped{dialogs};
    FakeProject project;
};

class FilterKindRowsTest : public FilterEditorTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(FilterKindRowsTest, ShowsTheRowsUnitsAndDefaultsOfTheKind) {
    const KindCase& c = GetParam();
    StartFilterEditor(project, -1);
    ChooseType(c.kind);
    for (int row = 1; row <= 4; ++row) {
        const auto i = static_cast<std::size_t>(row - 1);
        // A shown row may still have no unit label (Order, Q), so unit visibility is checked
        // separately from caption visibility.
        const bool shown = c.captions[i][0] != '\0';
        // isVisibleTo asks about visibility relative to the editor, so the check does not depend
        // on the window being mapped on screen.
        EXPECT_EQ(Edit(row)->isVisibleTo(Editor()), shown) << row;
        EXPECT_EQ(Caption(row)->isVisibleTo(Editor()), shown) << row;
        EXPECT_EQ(Unit(row)->isVisibleTo(Editor()), c.units[i][0] != '\0') << row;
        if (shown) {
            EXPECT_EQ(Caption(row)->text(), c.captions[i]) << row;
            EXPECT_EQ(Edit(row)->text(), c.shown[i]) << row;
        }
        if (c.units[i][0] != '\0') {
            EXPECT_EQ(Unit(row)->text(), c.units[i]) << row;
        }
    }
    // The defaults make a working filter of the kind.
    Button("btnAdd")->click();
    ASSERT_EQ(project.filters.size(), 1u);
    EXPECT_EQ(project.filters[0]->Kind, c.kind);
    EXPECT_TRUE(project.filters[0]->Enabled);
    EXPECT_TRUE(project.filters[0]->HasResponse());
    EXPECT_TRUE(dialogs.messages.empty());
}

// Defaults as the fields show them, with three decimals. For example, the Linkwitz transform's
// first two rows echo FakeProject's fc 48.5 and qtc 0.93.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FilterKindRowsTest,
    ::testing::Values(
        KindCase{fkLowpass, {"Order", "Cutoff", "Q", ""}, {"", "Hz", "", ""}, {"2", "50.000", "0.000", ""}},
        KindCase{fkHighpass, {"Order", "Cutoff", "Q", ""}, {"", "Hz", "", ""}, {"2", "20.000", "0.000", ""}},
        KindCase{
            fkAllpass, {"Order", "Delay time", "Q", ""}, {"", "ms", "", ""}, {"1", "1.000", "0.707", ""}},
        KindCase{fkLinkwitzTransform,
                 {"f0", "Q0", "fp", "Qp"},
                 {"Hz", "", "Hz", ""},
                 {"48.500", "0.930", "20.000", "0.707"}},
        KindCase{fkParametricEQ,
                 {"Center freq", "Q", "Gain", ""},
                 {"Hz", "", "dB", ""},
                 {"30.000", "2.000", "6.000", ""}},
        KindCase{fkPeakHighpass,
                 {"Peak mag", "Peak freq", "", ""},
                 {"dB", "Hz", "", ""},
                 {"6.000", "20.000", "", ""}},
        KindCase{fkStaticGain, {"Gain", "", "", ""}, {"dB", "", "", ""}, {"0.000", "", "", ""}}));

// The type and subtype are lists to choose from, which open on F4: Ctrl+F4 still closes.
TEST_F(FilterEditorTest, CtrlF4InTheTypeOrSubtypeClosesTheWindow) {
    // A fresh editor is started for each combo, because Ctrl+F4 destroys it and Editor() then
    // reads null.
    for (const char* name : {"cbType", "cbSubType"}) {
        SCOPED_TRACE(name);
        StartFilterEditor(project, -1);
        ASSERT_NE(Editor(), nullptr);
        EXPECT_EQ(platformtest::CtrlF4ClosesFrom(Editor(), Editor()->findChild<QWidget*>(name)), "");
        EXPECT_EQ(Editor(), nullptr);
    }
    // Closing the editor this way adds nothing to the list.
    EXPECT_TRUE(project.filters.empty());
}

// A new editor's defaults give a second-order Butterworth lowpass (subtype 0) at 50 Hz. Add
// appends it, reports one change and closes the window.
TEST_F(FilterEditorTest, AddMakesASecondOrderLowpassAndClosesAfterAppendingIt) {
    StartFilterEditor(project, -1);
    EXPECT_EQ(Editor()->windowTitle(), "Filter Editor");
    EXPECT_EQ(Button("btnAdd")->text(), "Add");
    EXPECT_FALSE(Button("btnApply")->isEnabled());
    EXPECT_EQ(Editor()->findChild<QComboBox*>("cbSubType")->currentText(), "Butterworth");
    // frmFilterEditor alone cannot show that the widget was destroyed; the QPointer goes null when
    // it is.
    QPointer<TfrmFilterEditor> editor = Editor();
    Button("btnAdd")->click();
    Settle();
    EXPECT_TRUE(editor.isNull());
    ASSERT_EQ(project.filters.size(), 1u);
    const auto& lowpass = static_cast<const TLowpass&>(*project.filters[0]);
    EXPECT_EQ(lowpass.Order, 2);
    EXPECT_DOUBLE_EQ(lowpass.Fc, 50);
    EXPECT_EQ(lowpass.SubType, 0);
    EXPECT_EQ(project.changes, 1);
}

// Typed orders are rounded half to even and then bounded to 1..10. For example, "2.5" gives 2,
// "3.5" gives 4 and "10.4" gives 10. "11", "0", "-3" and "1e12" are refused with a single message.
TEST_F(FilterEditorTest, OrdersRoundHalvesToEvenAndAreBoundedByTheDesign) {
    const struct {
        const char* typed;
        std::int32_t stored; // 0: refused
    } cases[] = {{"2.5", 2}, {"3.5", 4}, {"1", 1}, {"10.4", 10}, {"11", 0}, {"0", 0}, {"-3", 0}, {"1e12", 0}};
    for (const auto& c : cases) {
        // The same fixture serves every case, so the list and the messages are cleared before each
        // one.
        project.filters.clear();
        dialogs.messages.clear();
        StartFilterEditor(project, -1);
        TypeAndLeave(Edit(1), c.typed);
        Button("btnAdd")->click();
        if (c.stored == 0) {
            EXPECT_TRUE(project.filters.empty()) << c.typed;
            ASSERT_EQ(dialogs.messages.size(), 1u) << c.typed;
            EXPECT_NE(dialogs.messages[0].text.find("from 1 to 10"), std::string::npos);
        } else {
            ASSERT_EQ(project.filters.size(), 1u) << c.typed;
            EXPECT_EQ(static_cast<const TLowpass&>(*project.filters[0]).Order, c.stored) << c.typed;
            // Opened again, the field shows the order the filter took, as a whole number.
            Settle();
            // Reopened on the stored filter, the order field shows a whole number, e.g. "2" rather
            // than "2.000".
            StartFilterEditor(project, 0);
            EXPECT_EQ(Edit(1)->text().toStdString(), std::to_string(c.stored)) << c.typed;
            // Applied in place, the same.
            TypeAndLeave(Edit(1), "2.5");
            Button("btnApply")->click();
            EXPECT_EQ(Edit(1)->text().toStdString(), "2") << c.typed;
        }
        // Each case ends with no editor open, so the next StartFilterEditor builds a fresh one.
        delete frmFilterEditor;
        Settle();
    }
}

// The allpass delay row is in milliseconds: typing 2 stores 0.002 s, and reopening the filter
// shows "2.000" again.
TEST_F(FilterEditorTest, AllpassDelayIsTypedInMillisecondsAndStoredInSeconds) {
    StartFilterEditor(project, -1);
    ChooseType(fkAllpass);
    TypeAndLeave(Edit(2), "2");
    Button("btnAdd")->click();
    ASSERT_EQ(project.filters.size(), 1u);
    EXPECT_DOUBLE_EQ(static_cast<const TAllpass&>(*project.filters[0]).Delay, 0.002);
    Settle();
    StartFilterEditor(project, 0);
    EXPECT_EQ(Edit(2)->text(), "2.000");
}

// Return in a field commits the typed 80 to the cutoff and adds the filter, with no button
// pressed.
TEST_F(FilterEditorTest, EnterInAFieldTakesTheValueAndAdds) {
    StartFilterEditor(project, -1);
    Edit(2)->selectAll();
    QTest::keyClicks(Edit(2), "80");
    QTest::keyClick(Edit(2), Qt::Key_Return);
    ASSERT_EQ(project.filters.size(), 1u);
    EXPECT_DOUBLE_EQ(static_cast<const TLowpass&>(*project.filters[0]).Fc, 80);
}

// A text "Add" reads and refuses stops it: nothing is added, the editor stays, and the refused
// field says so by its caption and takes the keyboard.
TEST_F(FilterEditorTest, AddGoesNoFurtherWhenAFieldRefusesItsText) {
    StartFilterEditor(project, -1);
    Editor()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Editor(), kWaitLimit));
    // setText leaves isModified false; marking the field modified makes the editor treat "0.7q" as
    // typed text, as keystrokes would.
    Edit(3)->setText("0.7q");
    Edit(3)->setModified(true);
    QPointer<TfrmFilterEditor> editor = Editor();
    Button("btnAdd")->click();
    Settle();
    ASSERT_FALSE(editor.isNull());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(project.filters.empty());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // The message names the refusing field by its caption in quotes, followed by the conversion
    // error.
    EXPECT_EQ(dialogs.messages[0].text, "\"Q\": Can't convert floating point number");
    // Focus moves to the refused field through the event loop, so the check waits rather than
    // testing at once.
    EXPECT_TRUE(QTest::qWaitFor([this] { return Edit(3)->hasFocus(); }, kWaitLimit));
}

// Enter in a field is "OK"; on a focused button it is that button, as in a dialog.
TEST_F(FilterEditorTest, EnterOnAFocusedButtonPressesThatButton) {
    // applies: the typed cutoff reaches the filter and one change is reported; closes: the editor
    // is destroyed.
    struct ButtonCase {
        const char* button;
        bool applies;
        bool closes;
    };
    const ButtonCase cases[] = {
        {"btnAdd", true, true},
        {"btnCancel", false, true},
        {"btnApply", true, false},
    };
    // Keypad Enter arrives with KeypadModifier, so both keys are tried with the modifiers they
    // really carry.
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {{Qt::Key_Return, Qt::NoModifier},
                                                              {Qt::Key_Enter, Qt::KeypadModifier}};
    for (const auto& [key, modifiers] : keys) {
        for (const ButtonCase& c : cases) {
            SCOPED_TRACE(std::string(c.button) + (key == Qt::Key_Enter ? " Enter" : " Return"));
            project.filters.clear();
            // Each case starts from a fresh default lowpass at 50 Hz, the value Cancel must leave
            // in place.
            project.filters.push_back(NewEditorFilter(fkLowpass, 0, 0, 0));
            project.changes = 0;
            StartFilterEditor(project, 0);
            QPointer<TfrmFilterEditor> editor = Editor();
            // The table names every push button of the window.
            QStringList found;
            // Every push button must appear in the case table, so a new button cannot go untested
            // here.
            for (const QPushButton* button : editor->findChildren<QPushButton*>())
                found << button->objectName();
            found.sort();
            EXPECT_EQ(found, (QStringList{"btnAdd", "btnApply", "btnCancel"}));
            editor->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(editor.data(), kWaitLimit));
            TypeAndLeave(Edit(2), "80");
            QPushButton* button = Button(c.button);
            ASSERT_TRUE(button->isEnabled());
            // The button must hold focus, otherwise Return would reach the editor's default action
            // instead of that button.
            button->setFocus();
            ASSERT_TRUE(button->hasFocus());
            QTest::keyClick(button, key, modifiers);
            Settle();
            // Cancel leaves Fc at 50 with no change reported; Add and Apply store 80 and report
            // one change.
            EXPECT_DOUBLE_EQ(static_cast<const TLowpass&>(*project.filters[0]).Fc, c.applies ? 80 : 50);
            EXPECT_EQ(project.changes, c.applies ? 1 : 0);
            EXPECT_EQ(project.filters.size(), 1u);
            EXPECT_EQ(editor.isNull(), c.closes);
            // Deleting a null QPointer's data does nothing, so this is harmless after Add or
            // Cancel has already closed the editor.
            delete editor.data();
        }
    }
}

TEST_F(FilterEditorTest, CaptionMnemonicsWorkAtTheFirstPressBesideTheMainWindowsShortcuts) {
    // The main window's commands answer their keys in every window of the program.
    windowtest::TMainWindowShortcuts mainWindow;
    StartFilterEditor(project, -1);
    Editor()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Editor(), kWaitLimit));
    int captions = 0;
    for (QLabel* caption : Editor()->findChildren<QLabel*>()) {
        // Only captions that have a buddy and a '&' mnemonic are tried.
        if (caption->buddy() == nullptr || !caption->text().contains('&'))
            continue;
        SCOPED_TRACE(caption->text().toStdString());
        ++captions;
        // Focus is put back on field 2 before each press, so a move to the buddy can be observed.
        Edit(2)->setFocus();
        // The mnemonic letter is the character right after '&'.
        const QChar letter = caption->text().at(caption->text().indexOf('&') + 1);
        QTest::keyClick(Edit(2), letter.toLatin1(), Qt::AltModifier);
        EXPECT_TRUE(caption->buddy()->hasFocus());
    }
    // Exactly two captions carry mnemonics with buddies.
    EXPECT_EQ(captions, 2);
    EXPECT_EQ(mainWindow.Fired, 0);
}

TEST_F(FilterEditorTest, LinkwitzTransformOfAVentedProjectStartsFromZero) {
    // With boxType 1 the Linkwitz rows start at 0.000 instead of echoing fc and qtc.
    project.boxType = 1;
    StartFilterEditor(project, -1);
    ChooseType(fkLinkwitzTransform);
    for (int row = 1; row <= 4; ++row)
        EXPECT_EQ(Edit(row)->text(), "0.000") << row;
    // All four at 0: the design refuses it, nothing is added and the editor says why.
    Button("btnAdd")->click();
    EXPECT_TRUE(project.filters.empty());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].text.find("above 0"), std::string::npos);
    EXPECT_NE(Editor(), nullptr);
}

// Modify mode edits the listed object itself: the pointer in the list never changes.
TEST_F(FilterEditorTest, ModifyChangesTheListedFilterInPlace) {
    StartFilterEditor(project, -1);
    ChooseType(fkParametricEQ);
    Button("btnAdd")->click();
    Settle();
    ASSERT_EQ(project.filters.size(), 1u);
    const TFilterBase* listed = project.filters[0].get();

    StartFilterEditor(project, 0);
    EXPECT_EQ(Button("btnAdd")->text(), "OK");
    EXPECT_TRUE(Button("btnApply")->isEnabled());
    TypeAndLeave(Edit(3), "-4.5");
    Button("btnApply")->click();
    ASSERT_EQ(project.filters.size(), 1u);
    EXPECT_EQ(project.filters[0].get(), listed);
    EXPECT_DOUBLE_EQ(static_cast<const TParametricEQ&>(*listed).Gain, -4.5);
    TypeAndLeave(Edit(1), "45");
    Button("btnAdd")->click();
    EXPECT_EQ(project.filters.size(), 1u);
    EXPECT_DOUBLE_EQ(static_cast<const TParametricEQ&>(*listed).Fc, 45);
    // Three changes in all: one from Add, one from Apply, one from OK.
    EXPECT_EQ(project.changes, 3);
}

// Picking another kind while modifying builds a new filter that replaces only the edited slot; its
// neighbours keep their exact objects.
TEST_F(FilterEditorTest, AnotherTypeInModifyModeTakesTheListedFiltersPlace) {
    project.filters.push_back(NewEditorFilter(fkStaticGain, 0, 0, 0));
    project.filters.push_back(NewEditorFilter(fkLowpass, 0, 0, 0));
    project.filters.push_back(NewEditorFilter(fkStaticGain, 0, 0, 0));
    const TFilterBase* first = project.filters[0].get();
    const TFilterBase* last = project.filters[2].get();
    StartFilterEditor(project, 1);
    ChooseType(fkPeakHighpass);
    TypeAndLeave(Edit(2), "25");
    Button("btnApply")->click();
    ASSERT_EQ(project.filters.size(), 3u);
    EXPECT_EQ(project.filters[0].get(), first);
    EXPECT_EQ(project.filters[2].get(), last);
    ASSERT_EQ(project.filters[1]->Kind, fkPeakHighpass);
    EXPECT_DOUBLE_EQ(static_cast<const TPeakHighpass&>(*project.filters[1]).Fpk, 25);
    // The editor goes on with the filter now listed.
    EXPECT_EQ(Editor()->EditedFilter(), project.filters[1].get());
    TypeAndLeave(Edit(1), "3");
    Button("btnApply")->click();
    EXPECT_DOUBLE_EQ(static_cast<const TPeakHighpass&>(*project.filters[1]).Gpk, 3);
}

// OK with nothing typed must not push values through the three-decimal display: Fc keeps all its
// digits, Enabled stays false and no change is reported.
TEST_F(FilterEditorTest, OkWithoutTypingChangesNothing) {
    auto lowpass = std::make_unique<TLowpass>();
    lowpass->Order = 3;
    lowpass->Fc = 123.456789012345;
    lowpass->SubType = 2;
    lowpass->Enabled = false;
    // The filter is calculated first so that it already holds a valid design.
    ASSERT_TRUE(lowpass->Calculate());
    project.filters.push_back(std::move(lowpass));
    StartFilterEditor(project, 0);
    EXPECT_EQ(Editor()->findChild<QComboBox*>("cbSubType")->currentIndex(), 2);
    Button("btnAdd")->click();
    const auto& listed = static_cast<const TLowpass&>(*project.filters[0]);
    EXPECT_EQ(listed.Fc, 123.456789012345);
    EXPECT_EQ(listed.Order, 3);
    EXPECT_FALSE(listed.Enabled);
    EXPECT_EQ(project.changes, 0);
}

// The editor follows its filter when another row is removed, and closes when its own filter or its
// host goes.
TEST_F(FilterEditorTest, TheEditorClosesWithItsFilterOrItsProject) {
    project.filters.push_back(NewEditorFilter(fkStaticGain, 0, 0, 0));
    project.filters.push_back(NewEditorFilter(fkLowpass, 0, 0, 0));
    StartFilterEditor(project, 1);
    QPointer<TfrmFilterEditor> editor = Editor();
    // Another row going leaves the editor with its filter.
    FilterRemoving(project, 0);
    project.filters.erase(project.filters.begin());
    Settle();
    ASSERT_FALSE(editor.isNull());
    TypeAndLeave(Edit(2), "80");
    Button("btnApply")->click();
    EXPECT_DOUBLE_EQ(static_cast<const TLowpass&>(*project.filters[0]).Fc, 80);

    // Removing the edited filter itself closes the editor and clears frmFilterEditor.
    FilterRemoving(project, 0);
    project.filters.erase(project.filters.begin());
    Settle();
    EXPECT_TRUE(editor.isNull());
    EXPECT_EQ(frmFilterEditor, nullptr);

    StartFilterEditor(project, -1);
    editor = Editor();
    FilterHostClosing(project);
    Settle();
    EXPECT_TRUE(editor.isNull());

    // Deleting the host widget also closes an editor opened on it.
    auto* doomed = new FakeProject;
    StartFilterEditor(*doomed, -1);
    editor = Editor();
    delete doomed;
    Settle();
    EXPECT_TRUE(editor.isNull());
}

// The editor adds no more filters than a project file reads back: at the limit Add is refused
// with a message and the list stays as it was; a listed filter can still be changed.
TEST_F(FilterEditorTest, AddAtTheLimitOfAProjectFileIsRefused) {
    // The list is filled to one below MaximumFilterCount, so the first Add reaches the limit and
    // is allowed.
    while (project.filters.size() + 1 < static_cast<std::size_t>(MaximumFilterCount))
        project.filters.push_back(NewEditorFilter(fkStaticGain, 0, 0, 0));
    StartFilterEditor(project, -1);
    Button("btnAdd")->click();
    Settle();
    ASSERT_EQ(project.filters.size(), static_cast<std::size_t>(MaximumFilterCount));
    EXPECT_TRUE(dialogs.messages.empty());

    StartFilterEditor(project, -1);
    QPointer<TfrmFilterEditor> editor = Editor();
    // A second Add is refused with a warning; the list stays full and the editor stays open with
    // what was typed.
    Button("btnAdd")->click();
    Settle();
    EXPECT_EQ(project.filters.size(), static_cast<std::size_t>(MaximumFilterCount));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "A project holds at most 256 filters: this one was not added.");
    EXPECT_EQ(dialogs.messages[0].kind, platform::MessageKind::Warning);
    EXPECT_FALSE(editor.isNull()) << "the editor stays with what was typed";
    // The only change reported is the one from the first Add.
    EXPECT_EQ(project.changes, 1);

    dialogs.messages.clear();
    // At the limit, modifying a listed filter still works and raises no message.
    StartFilterEditor(project, 0);
    TypeAndLeave(Edit(1), "-4");
    Button("btnAdd")->click();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(static_cast<const TStaticGain&>(*project.filters[0]).Gain, -4);
}

// A typed parameter is kept as the project file keeps it (15 significant digits) when it is
// committed: what the editor holds and lists is what a reload gives.
TEST_F(FilterEditorTest, ATypedParameterIsKeptAsTheFileKeepsIt) {
    // A committed value is cut to 15 significant digits, as the file writes it. For example,
    // 1234.5678901234567 becomes 1234.56789012346; the allpass row does the same in milliseconds.
    const struct {
        std::int32_t kind;
        int row;
        const char* typed;
        double kept; // what the file keeps, in the field's unit
    } cases[] = {
        {fkLowpass, 2, "1234.5678901234567", 1234.56789012346},
        {fkParametricEQ, 3, "-6.0000000000000017", -6},
        {fkLinkwitzTransform, 4, "0.70710678118654757", 0.707106781186548},
        {fkAllpass, 2, "1.2345678901234567", 1.23456789012346},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        project.filters.clear();
        StartFilterEditor(project, -1);
        ChooseType(c.kind);
        TypeAndLeave(Edit(c.row), c.typed);
        Button("btnAdd")->click();
        Settle();
        ASSERT_EQ(project.filters.size(), 1u);
        const TFilterBase& added = *project.filters[0];
        std::unique_ptr<TFilterBase> reloaded = CreateFilter(c.kind);
        std::string error;
        // Saving and reloading must give back exactly the fields the added filter holds.
        ASSERT_TRUE(reloaded->LoadFromString(added.SaveToString(), error)) << error;
        const TFilterFields held = FieldsOfFilter(added);
        const TFilterFields read = FieldsOfFilter(*reloaded);
        for (std::size_t row = 0; row < held.size(); ++row)
            EXPECT_EQ(held[row], read[row]) << row;
        // A relative tolerance of 1e-15 allows only for the last bit of the double.
        EXPECT_NEAR(held[static_cast<std::size_t>(c.row - 1)], c.kept, std::fabs(c.kept) * 1e-15);
    }
    // The mapping alone: each shown row as a reload gives it, the order as typed.
    const TFilterFields typed = {2.5, 1234.5678901234567, 0.12345678901234567, 0};
    const TFilterFields stored = StoredFilterFields(fkLowpass, typed);
    EXPECT_EQ(stored[0], 2.5);
    EXPECT_EQ(stored[1], 1234.56789012346);
    EXPECT_EQ(stored[2], 0.123456789012346);
    EXPECT_EQ(stored[3], 0);
}

TEST(FilterFieldMappingTest, FieldsAndFiltersRoundTripForEveryKind) {
    // One entry per kind, indexed by kind number, so the order must match the kind constants.
    const TFilterFields typed[] = {
        {4, 80, 0.6, 0}, {3, 25, 0.5, 0}, {2, 1.5, 0.8, 0}, {35, 0.9, 18, 0.6},
        {60, 4, -3, 0},  {4, 22, 0, 0},   {-2, 0, 0, 0},
    };
    // Each kind's fields are written into a new filter and read back within 1e-12; the filter
    // comes out enabled.
    for (std::int32_t kind = 0; kind < kFilterKindCount; ++kind) {
        std::unique_ptr<TFilterBase> filter = CreateFilter(kind);
        std::string reason;
        ASSERT_TRUE(FieldsToFilter(typed[kind], 0, *filter, reason)) << kind << " " << reason;
        const TFilterFields shown = FieldsOfFilter(*filter);
        for (std::size_t row = 0; row < shown.size(); ++row)
            EXPECT_NEAR(shown[row], typed[kind][row], 1e-12) << kind << " " << row;
        EXPECT_TRUE(filter->Enabled);
        const auto rows = FilterFieldRows(kind);
        // Rows without a caption are hidden, and their typed entry must be 0.
        for (std::size_t row = 0; row < rows.size(); ++row)
            if (rows[row].caption == nullptr) {
                EXPECT_EQ(typed[kind][row], 0.0) << "a hidden row carries nothing";
            }
    }
    // A kind one past the last gives null from both factories.
    EXPECT_EQ(CreateFilter(kFilterKindCount), nullptr);
    EXPECT_EQ(NewEditorFilter(kFilterKindCount, 0, 0, 0), nullptr);
}

// A Q of 0 is refused with a reason. The filter keeps its old Q of 2 and its calculated response.
TEST(FilterFieldMappingTest, ARefusedDesignLeavesTheFilterAsItWas) {
    std::unique_ptr<TFilterBase> filter = NewEditorFilter(fkParametricEQ, 0, 0, 0);
    ASSERT_TRUE(filter->Calculate());
    std::string reason;
    EXPECT_FALSE(FieldsToFilter({30, 0, 6, 0}, 0, *filter, reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_DOUBLE_EQ(static_cast<const TParametricEQ&>(*filter).Q, 2);
    EXPECT_TRUE(filter->HasResponse());
}

} // namespace
