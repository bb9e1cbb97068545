/*
 * Exercises the unit-aware field wrapper and the helper that binds model values to it, using real
 * Qt widgets with simulated keys, focus moves and events. A field wraps a line edit, a combo box
 * or any other widget together with a quantity kind. The helper then binds a double or an integer
 * to the field, optionally with a state letter and a unit label. WriteValues puts the values on
 * screen, and Commit or ReadValues brings typed text back. Each test counts commits in the field's
 * OnCommit callback, so fields are wrapped and bound before that callback is set and before
 * anything is typed.
 */
#include "workspace/UnitWidgets.h"

#include "model/Units.h"

#include "tests/platform/TestApplication.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <string>

using platformtest::kWaitLimit;

namespace {

class UnitWidgetsTest : public ::testing::Test {
protected:
    // Ensures one QApplication exists for the whole suite; the Release call at suite teardown
    // pairs with it.
    static void SetUpTestSuite() { platformtest::TestApplication::Ensure("test_unitwidgets"); }
    static void TearDownTestSuite() { platformtest::TestApplication::Release(); }
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // The unit index lives in this test's own temporary folder, so a unit switched in one test
        // (as with SetUnitIndex below) never carries over to the next.
        TUnitStore::Instance().SetPath(folder.filePath("UNITINDEX.DAT").toStdString());
        // Fixes the formatted text the tests compare, such as "31.50"; TearDown sets it back to 0.
        SetDecimalSeparator('.');
    }
    void TearDown() override { SetDecimalSeparator(0); }

    // Created per test and removed with the fixture; SetUp asserts it is valid before its path is
    // used.
    QTemporaryDir folder;
};

TEST_F(UnitWidgetsTest, LineEditBindsShowsColoursAndJudgesEnter) {
    QLineEdit edit;
    edit.setObjectName("edFs");
    QLabel label;
    label.setObjectName("lblFs");
    TUnitWidgetField field(&edit, qkFrequency);
    TUnitWidgetField unitLabel(&label, qkNone);
    double fs = 31.5;
    char letter = 'C';
    TUnitHelper helper;
    // Binds fs together with its state letter and a unit-label field, so WriteValues fills the
    // edit and UpdateUnitLabels fills the label.
    helper.AddFloat(field, &fs, &letter, &unitLabel);
    int commits = 0;
    TUnitHelper::TCommitResult last = TUnitHelper::TCommitResult::NotBound;
    // Always returns true; the helper's verdict is recorded in `last` so each step can be checked.
    field.OnCommit = [&] {
        ++commits;
        last = helper.Commit(field);
        return true;
    };

    helper.WriteValues();
    helper.UpdateUnitLabels();
    EXPECT_EQ(edit.text(), "31.50");
    EXPECT_EQ(label.text(), "Hz");
    // With letter 'C' the text is drawn blue; after an accepted entry the letter becomes 'E' and
    // the next WriteValues draws it green.
    EXPECT_EQ(edit.palette().color(QPalette::Text), QColor(0, 0, 255));
    EXPECT_FALSE(helper.Modified());

    edit.clear();
    // "4x" is no number, so Enter rejects it: the field is rewritten from the stored 31.5 and fs
    // is left unchanged.
    QTest::keyClicks(&edit, "4x");
    EXPECT_TRUE(helper.Modified());
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(last, TUnitHelper::TCommitResult::Rejected);
    EXPECT_EQ(edit.text(), "31.50");
    EXPECT_EQ(fs, 31.5);

    edit.clear();
    // A comma is taken as the decimal point even though '.' is set, so "42,5" stores 42.5.
    QTest::keyClicks(&edit, "42,5");
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(last, TUnitHelper::TCommitResult::Accepted);
    EXPECT_EQ(fs, 42.5);
    EXPECT_EQ(letter, 'E');
    helper.WriteValues();
    EXPECT_EQ(edit.palette().color(QPalette::Text), QColor(0, 128, 0));
}

TEST_F(UnitWidgetsTest, ArrowKeysStepAndCommit) {
    QLineEdit edit;
    edit.setObjectName("ReTune");
    TUnitWidgetField field(&edit, qkFrequency);
    // Arrow keys step only once enabled; here one Up moves 100 to 105 and commits it, and one Down
    // returns to 100.
    field.EnableStepKeys(true);
    double fb = 100;
    TUnitHelper helper;
    helper.AddFloatNoState(field, &fb);
    field.OnCommit = [&] { return helper.Commit(field) != TUnitHelper::TCommitResult::Rejected; };
    helper.WriteValues();
    QTest::keyClick(&edit, Qt::Key_Up);
    EXPECT_EQ(edit.text(), "105.00");
    EXPECT_NEAR(fb, 105, 1e-12);
    QTest::keyClick(&edit, Qt::Key_Down);
    EXPECT_EQ(edit.text(), "100.00");
    EXPECT_NEAR(fb, 100, 1e-12);
}

TEST_F(UnitWidgetsTest, ComboBoxAndLabelTexts) {
    QComboBox combo;
    combo.setObjectName("RSDia");
    combo.setEditable(true);
    combo.addItems({"47.0", "68.0"});
    TUnitWidgetField field(&combo, qkLength);
    // Unit index 1 for length scales by 1000 both ways: a stored 0.102 is shown as "102.0", and
    // the item "68.0" is read back as 0.068.
    SetUnitIndex(field, 1);
    double diameter = 0.102;
    TUnitHelper helper;
    helper.AddFloatNoState(field, &diameter);
    helper.WriteValues();
    EXPECT_EQ(combo.currentText(), "102.0");
    // Writing a value marks nothing modified, so reading straight after leaves diameter exactly as
    // stored.
    EXPECT_FALSE(field.Modified());
    EXPECT_TRUE(helper.ReadValues().empty());
    EXPECT_EQ(diameter, 0.102);

    // The program's selection is not the user's: it is not read back.
    combo.setCurrentIndex(1);
    EXPECT_TRUE(helper.ReadValues().empty());
    EXPECT_EQ(diameter, 0.102);
    // The user's choice from the list is.
    emit combo.activated(1);
    EXPECT_TRUE(field.Modified());
    EXPECT_TRUE(helper.ReadValues().empty());
    EXPECT_NEAR(diameter, 0.068, 1e-15);

    QWidget plain;
    // A widget that is neither an edit nor a combo box ignores SetText and reads as empty.
    TUnitWidgetField other(&plain, qkNone);
    other.SetText("ignored");
    EXPECT_EQ(other.Text(), "");
}

TEST_F(UnitWidgetsTest, LeavingAFieldCommitsIt) {
    QWidget window;
    auto* edit = new QLineEdit(&window);
    edit->setObjectName("edVas");
    auto* combo = new QComboBox(&window);
    combo->setObjectName("RSDia");
    combo->setEditable(true);
    auto* other = new QLineEdit(&window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, kWaitLimit));

    TUnitWidgetField editField(edit, qkVolume);
    TUnitWidgetField comboField(combo, qkLength);
    int editCommits = 0, comboCommits = 0;
    // Each callback counts the commit and accepts it, because the incremented count is always
    // above 0.
    editField.OnCommit = [&] { return ++editCommits > 0; };
    comboField.OnCommit = [&] { return ++comboCommits > 0; };

    edit->setFocus();
    QTest::keyClicks(edit, "5");
    other->setFocus();
    EXPECT_EQ(editCommits, 1);
    edit->setFocus();
    other->setFocus(); // every exit, also one without a change
    EXPECT_EQ(editCommits, 2);

    combo->setFocus();
    // For an editable combo box, Focused is true while its own editor has the keyboard.
    EXPECT_TRUE(comboField.Focused());
    QTest::keyClicks(combo, "47");
    other->setFocus();
    EXPECT_EQ(comboCommits, 1);
    EXPECT_FALSE(comboField.Focused());

    // A popup taking the focus is no exit.
    edit->setFocus();
    // The FocusOut is sent directly with the popup reason, so only that reason decides whether the
    // field commits.
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(edit, &popup);
    EXPECT_EQ(editCommits, 2);
}

// A typed entry left for another window stays as typed; it is judged when the keyboard next comes
// to another control of its window, also where that window kept no record of the field and the
// field sees no exit of its own on the way back.
TEST_F(UnitWidgetsTest, AnEntryLeftForAnotherWindowIsJudgedWhenTheKeyboardComesBackElsewhere) {
    QWidget window;
    auto* typed = new QLineEdit(&window);
    typed->setObjectName("edVas");
    auto* next = new QLineEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(typed);
    layout->addWidget(next);
    QWidget elsewhere;
    auto* away = new QLineEdit(&elsewhere);
    (new QVBoxLayout(&elsewhere))->addWidget(away);
    TUnitWidgetField typedField(typed, qkVolume);
    int typedCommits = 0;
    typedField.OnCommit = [&] {
        ++typedCommits;
        // The field is bound to no helper, so the callback clears the modified mark itself after
        // counting.
        typedField.SetModified(false);
        return true;
    };
    // The window gives the keyboard straight to `control` as it comes to the front.
    const auto activate = [](QWidget& top, QWidget* control) {
        // Focus is set before activation so the window hands the keyboard straight to `control`;
        // the result is true only when the window is active and `control` holds the focus.
        top.show();
        control->setFocus(Qt::MouseFocusReason);
        top.activateWindow();
        QApplication::setActiveWindow(&top);
        return QTest::qWaitForWindowActive(&top, kWaitLimit) && control->hasFocus();
    };

    ASSERT_TRUE(activate(window, typed));
    QTest::keyClicks(typed, "5");
    ASSERT_TRUE(activate(elsewhere, away));
    // Leaving for another window commits nothing; the entry stays as typed.
    EXPECT_EQ(typedCommits, 0);
    ASSERT_TRUE(activate(window, next));
    // Returning to `next` in the same window commits the typed field exactly once.
    EXPECT_EQ(typedCommits, 1);
    // Judged once: the next moves of the keyboard leave it alone.
    ASSERT_TRUE(activate(elsewhere, away));
    ASSERT_TRUE(activate(window, next));
    EXPECT_EQ(typedCommits, 1);
}

// Save, close and quit take what is typed in the field the window's keyboard is in, also while
// another window has the keyboard, and stop when the field refuses it.
TEST_F(UnitWidgetsTest, TheEntryInProgressIsTheTypedTextWhereTheWindowsKeyboardIs) {
    // Stay leaves the keyboard in the typed field; OtherWindow moves it to `other`, which is
    // outside the inner widget being checked.
    enum class Then { Stay, OtherWindow };
    struct Case {
        const char* name;
        const char* typedInto; // null: the keyboard is put there, nothing typed
        const char* text;
        Then then;
        bool refuses;
        // Expected counts of commits for the edit and the combo box, and the expected result of
        // CommitEntryInProgress.
        int editCommits;
        int comboCommits;
        bool taken;
    };
    const Case cases[] = {
        {"typed into the edit", "edit", "5", Then::Stay, false, 1, 0, true},
        {"typed into the combo box", "combo", "5", Then::Stay, false, 0, 1, true},
        // The list completes what is typed to its item "3", which is still the user's typing.
        {"typed an item of the combo box", "combo", "3", Then::Stay, false, 0, 1, true},
        {"refused", "edit", "5", Then::Stay, true, 1, 0, false},
        {"nothing typed", nullptr, "", Then::Stay, false, 0, 0, true},
        {"another window has the keyboard", "edit", "5", Then::OtherWindow, false, 1, 0, true},
        {"refused while another window has it", "combo", "5", Then::OtherWindow, true, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget top;
        // Only this inner widget and its two fields are passed to CommitEntryInProgress; `other`
        // sits beside it with a field of its own that must never commit.
        auto* window = new QWidget(&top);
        auto* edit = new QLineEdit(window);
        edit->setObjectName("edVas");
        auto* combo = new QComboBox(window);
        combo->setObjectName("RSDia");
        combo->setEditable(true);
        combo->addItems({"1", "2", "3"});
        combo->setCurrentIndex(0);
        auto* other = new QLineEdit(&top);
        auto* layout = new QVBoxLayout(&top);
        layout->addWidget(window);
        layout->addWidget(other);
        new QVBoxLayout(window);
        window->layout()->addWidget(edit);
        window->layout()->addWidget(combo);
        top.show();
        top.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&top, kWaitLimit));

        TUnitWidgetField editField(edit, qkVolume);
        TUnitWidgetField comboField(combo, qkLength);
        TUnitWidgetField otherField(other, qkVolume);
        int editCommits = 0, comboCommits = 0, otherCommits = 0;
        // Counts the commit, then refuses when the case says so, which makes CommitEntryInProgress
        // return false.
        editField.OnCommit = [&] { return ++editCommits > 0 && !c.refuses; };
        comboField.OnCommit = [&] { return ++comboCommits > 0 && !c.refuses; };
        otherField.OnCommit = [&] { return ++otherCommits > 0; };

        QWidget* into = edit;
        if (c.typedInto != nullptr && std::string(c.typedInto) == "combo")
            into = combo;
        into->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([into] { return into->hasFocus(); }, kWaitLimit));
        // Only what follows counts: the window gave the keyboard to its first field when shown.
        editCommits = comboCommits = 0;
        if (c.typedInto != nullptr) {
            // A combo box takes typing through its line edit; selecting everything first makes the
            // typed text replace the current item "1".
            QLineEdit* typing = into == combo ? combo->lineEdit() : edit;
            typing->selectAll();
            QTest::keyClicks(typing, c.text);
        }
        if (c.then == Then::OtherWindow) {
            // The keyboard goes where no exit is judged, as to another window.
            other->setFocus(Qt::ActiveWindowFocusReason);
            ASSERT_TRUE(other->hasFocus());
        }
        // Checks that moving the keyboard, including to `other`, committed nothing before the call
        // under test.
        ASSERT_EQ(editCommits + comboCommits, 0);

        // With nothing typed the call still returns true and commits nothing; otherwise it commits
        // the field with the keyboard once and returns that field's verdict.
        EXPECT_EQ(CommitEntryInProgress(*window, {&editField, &comboField}), c.taken);
        EXPECT_EQ(editCommits, c.editCommits);
        EXPECT_EQ(comboCommits, c.comboCommits);
        EXPECT_EQ(otherCommits, 0);
    }
}

TEST_F(UnitWidgetsTest, ADestroyedWidgetIsHarmless) {
    auto edit = std::make_unique<QLineEdit>();
    edit->setObjectName("edGone");
    TUnitWidgetField field(edit.get(), qkLength);
    // The field outlives its widget. After the widget is deleted, SetText does nothing, Text is
    // empty and Focused is false.
    edit.reset();
    field.SetText("1");
    EXPECT_EQ(field.Text(), "");
    EXPECT_FALSE(field.Focused());
}

} // namespace

// The combo box is not editable and has an integer bound. Choosing an item commits at once through
// OnCommit, while the program's own selections and SetText calls never mark the field modified.
TEST_F(UnitWidgetsTest, AChoiceFromAListWithoutEditIsTheUsersChange) {
    QComboBox combo;
    combo.setObjectName("RSVents");
    combo.addItems({"1", "2", "3"});
    TUnitWidgetField field(&combo, qkNone);
    int32_t count = 1;
    TUnitHelper helper;
    helper.AddInteger(field, &count);
    int commits = 0;
    field.OnCommit = [&] {
        ++commits;
        return helper.Commit(field) != TUnitHelper::TCommitResult::Rejected;
    };
    helper.WriteValues();
    combo.setCurrentIndex(2); // the program's selection
    EXPECT_FALSE(field.Modified());
    EXPECT_TRUE(helper.ReadValues().empty());
    EXPECT_EQ(count, 1);
    // A user's pick both changes the index and emits activated, so the test does both, in that
    // order.
    combo.setCurrentIndex(1); // the user picks "2" from the list
    emit combo.activated(1);
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(count, 2);
    field.SetText("3");
    EXPECT_FALSE(field.Modified());
}
