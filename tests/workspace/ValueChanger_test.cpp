#include "workspace/ValueChanger.h"

#include "model/Units.h"
#include "platform/Dialogs.h"

#include "tests/platform/TestApplication.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QFrame>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>

#include <memory>

namespace {

class ValueEditorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { platformtest::TestApplication::Ensure("test_valueeditor"); }
    static void TearDownTestSuite() { platformtest::TestApplication::Release(); }
    void SetUp() override { SetDecimalSeparator('.'); }
    void TearDown() override { SetDecimalSeparator(0); }

    TfrmEditor* Open(double minimum = 0.1) {
        return TfrmEditor::CreateFor(
            &owner, &value, [this] { ++changes; }, minimum, "Ql [rear]");
    }
    // A mouse event on the drag handle at a global position, as a real drag delivers it.
    static void SendMouse(QWidget* handle, QEvent::Type type, int globalY, Qt::MouseButtons buttons) {
        const QPointF global(100, globalY);
        QMouseEvent event(type, handle->mapFromGlobal(global), global,
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(handle, &event);
    }

    QWidget owner;
    double value = 5;
    int changes = 0;
};

TEST_F(ValueEditorTest, OpensWithCaptionAndValueWithoutChangingIt) {
    value = 7.12345;
    TfrmEditor* editor = Open();
    EXPECT_EQ(editor->windowTitle(), "Ql [rear]");
    EXPECT_EQ(editor->ValueField()->text(), "7.123");
    EXPECT_EQ(editor->DragHandle()->toolTip(), "Drag this area with mouse to change value.");
    EXPECT_TRUE(editor->isVisible());
    // Showing is not storing: the digits the field cannot show are kept.
    EXPECT_EQ(value, 7.12345);
    EXPECT_EQ(changes, 0);
    // Leaving the field untouched keeps them as well.
    editor->CommitText();
    EXPECT_EQ(value, 7.12345);
    EXPECT_EQ(changes, 0);
}

struct TypingCase {
    const char* text;
    double minimum;
    double stored;
    int changes;
    const char* shown;
};

TEST_F(ValueEditorTest, TypedTextIsJudgedOnEnter) {
    const TypingCase cases[] = {
        {"7.5", 0.1, 7.5, 1, "7.500"}, {"2,25", 0.1, 2.25, 1, "2.250"},
        {"0", 0.1, 0.1, 1, "0.100"},                               // below the minimum: the minimum
        {"-3", 0.1, 0.1, 1, "0.100"},  {"", 0.1, 0.1, 1, "0.100"}, // an empty field means 0
        {"0", 0, 0, 0, "0.000"},                                   // stored, but nothing to report at 0
        {"abc", 0.1, 5, 0, "5.000"},                               // not a number: the last value comes back
        {"1e999", 0.1, 5, 0, "5.000"},                             // too large: likewise
    };
    for (const TypingCase& c : cases) {
        SCOPED_TRACE(c.text);
        value = 5;
        changes = 0;
        QPointer<TfrmEditor> editor = Open(c.minimum);
        editor->ValueField()->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(value, 5) << "judged before it was committed";
        editor->CommitText();
        EXPECT_DOUBLE_EQ(value, c.stored);
        EXPECT_EQ(changes, c.changes);
        EXPECT_EQ(editor->ValueField()->text(), QString::fromUtf8(c.shown));
        delete editor.data();
    }
}

TEST_F(ValueEditorTest, EnterCommitsAndClosesEscapeDropsTheTyping) {
    QPointer<TfrmEditor> editor = Open();
    editor->ValueField()->setText("3");
    QTest::keyClick(editor->ValueField(), Qt::Key_Return);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(changes, 1);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(editor.isNull()) << "a closed editor frees itself";

    editor = Open();
    editor->ValueField()->setText("9");
    QTest::keyClick(editor->ValueField(), Qt::Key_Escape);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(changes, 1);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(editor.isNull());
}

// Text that is no number and a number above the largest usable value are refused by the value's
// name, Enter keeps the editor open on the value it had, and nothing is stored or reported.
TEST_F(ValueEditorTest, ARefusedEntrySaysWhyByNameAndKeepsTheEditorOpen) {
    platform::ScriptedDialogs dialogs;
    platform::ScopedDialogs installed{dialogs};
    const struct {
        const char* typed;
        const char* message;
    } cases[] = {
        {"5o", "\"Ql [rear]\": Can't convert floating point number"},
        {"1e10", "Ql [rear] must not be greater than 1E9."},
        {"1e300", "Ql [rear] must not be greater than 1E9."},
        {"1e400", "Ql [rear] must not be greater than 1E9."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        value = 5;
        changes = 0;
        dialogs.messages.clear();
        QPointer<TfrmEditor> editor = Open();
        editor->ValueField()->selectAll();
        QTest::keyClicks(editor->ValueField(), QString::fromUtf8(c.typed));
        QTest::keyClick(editor->ValueField(), Qt::Key_Return);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].text, c.message);
        EXPECT_EQ(value, 5);
        EXPECT_EQ(changes, 0);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(editor.isNull());
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(editor->ValueField()->text(), "5.000");
        // The usable value typed next is taken.
        editor->ValueField()->selectAll();
        QTest::keyClicks(editor->ValueField(), "1e9");
        QTest::keyClick(editor->ValueField(), Qt::Key_Return);
        EXPECT_EQ(value, 1e9);
        EXPECT_EQ(dialogs.messages.size(), 1u);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(editor.isNull());
    }
}

// The editor closes when another window takes the activation, keeping a usable typed value; a
// refused one is said after that change of windows, over the owner, never from inside it.
TEST_F(ValueEditorTest, AnotherWindowClosesTheEditorAndARefusalIsSaidAfterwards) {
    platform::ScriptedDialogs dialogs;
    platform::ScopedDialogs installed{dialogs};
    for (const char* typed : {"5o", "1e400", "7"}) {
        SCOPED_TRACE(typed);
        const bool usable = std::string(typed) == "7";
        value = 5;
        dialogs.messages.clear();
        QPointer<TfrmEditor> editor = Open();
        editor->show();
        editor->ValueField()->selectAll();
        QTest::keyClicks(editor->ValueField(), QString::fromUtf8(typed));
        // Another window takes the activation (offscreen windows are never active: the change
        // itself is what the editor sees).
        ASSERT_FALSE(editor->isActiveWindow());
        QEvent deactivated(QEvent::ActivationChange);
        QApplication::sendEvent(editor, &deactivated);
        EXPECT_TRUE(dialogs.messages.empty());
        QTRY_VERIFY_WITH_TIMEOUT(editor.isNull() || !editor->isVisible(), platformtest::kWaitLimit);
        EXPECT_EQ(value, usable ? 7 : 5);
        if (usable) {
            QCoreApplication::processEvents();
            EXPECT_TRUE(dialogs.messages.empty());
            continue;
        }
        QTRY_COMPARE_WITH_TIMEOUT(dialogs.messages.size(), std::size_t{1}, platformtest::kWaitLimit);
        EXPECT_EQ(dialogs.messages[0].parent, &owner);
        EXPECT_NE(dialogs.messages[0].text.find("Ql [rear]"), std::string::npos) << dialogs.messages[0].text;
    }
}

TEST_F(ValueEditorTest, DraggingMovesAPointOnePerPixelAndStopsAtTheMinimum) {
    value = 1;
    TfrmEditor* editor = Open();
    QWidget* handle = editor->DragHandle();
    SendMouse(handle, QEvent::MouseButtonPress, 500, Qt::LeftButton);
    SendMouse(handle, QEvent::MouseMove, 490, Qt::LeftButton); // 10 pixels up
    EXPECT_NEAR(value, 2, 1e-12);
    EXPECT_EQ(editor->ValueField()->text(), "2.000");
    EXPECT_EQ(changes, 1);
    SendMouse(handle, QEvent::MouseMove, 490, Qt::LeftButton); // sideways only: nothing to report
    EXPECT_EQ(changes, 1);
    SendMouse(handle, QEvent::MouseMove, 700, Qt::LeftButton); // far down
    EXPECT_EQ(value, 0.1);
    EXPECT_EQ(editor->ValueField()->text(), "0.100");
    EXPECT_EQ(changes, 2);
    SendMouse(handle, QEvent::MouseMove, 695, Qt::LeftButton); // up again from where the mouse is
    EXPECT_NEAR(value, 0.6, 1e-12);
    SendMouse(handle, QEvent::MouseButtonRelease, 695, Qt::NoButton);
    SendMouse(handle, QEvent::MouseMove, 600, Qt::NoButton); // no button: no change
    EXPECT_NEAR(value, 0.6, 1e-12);
    EXPECT_EQ(changes, 3);
}

TEST_F(ValueEditorTest, ArrowKeysStepLikeOnePixelOfDragging) {
    value = 1;
    TfrmEditor* editor = Open();
    QTest::keyClick(editor->ValueField(), Qt::Key_Up);
    QTest::keyClick(editor->ValueField(), Qt::Key_Up);
    EXPECT_NEAR(value, 1.2, 1e-12);
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(editor->ValueField(), Qt::Key_Down);
    EXPECT_EQ(value, 0.1);
    EXPECT_EQ(editor->ValueField()->text(), "0.100");
}

TEST_F(ValueEditorTest, ClosesWithItsOwner) {
    auto ownerWindow = std::make_unique<QWidget>();
    ownerWindow->show();
    double loss = 10;
    QPointer<TfrmEditor> editor = TfrmEditor::CreateFor(ownerWindow.get(), &loss, {}, 0.1, "Qp [front]");
    editor->ValueField()->setText("4");
    ownerWindow->close(); // the owner closing keeps what was typed
    EXPECT_EQ(loss, 4);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(editor.isNull());

    ownerWindow->show();
    editor = TfrmEditor::CreateFor(ownerWindow.get(), &loss, {}, 0.1, "Qp [front]");
    editor->ValueField()->setText("6");
    ownerWindow->hide(); // on the way out: nothing is written any more
    editor->CommitText();
    EXPECT_EQ(loss, 4);

    editor = TfrmEditor::CreateFor(ownerWindow.get(), &loss, {}, 0.1, "Qp [front]");
    ownerWindow.reset();
    EXPECT_TRUE(editor.isNull());
}

TEST(ValueEditorPlace, OpensAtTheMouseButWhollyOnTheScreen) {
    const QRect screen(0, 30, 1600, 970); // a panel above
    const QSize frame(170, 45);
    struct Case {
        QPoint Cursor;
        QPoint Expected;
    };
    const Case cases[] = {
        {{500, 400}, {500, 400}},   // room everywhere
        {{1550, 400}, {1430, 400}}, // right edge: moved left
        {{500, 990}, {500, 955}},   // bottom edge: moved up
        {{1599, 999}, {1430, 955}}, // corner
        {{-20, 5}, {0, 30}},        // left of and above the area
    };
    for (const Case& c : cases)
        EXPECT_EQ(TfrmEditor::PlaceAt(c.Cursor, frame, screen), c.Expected)
            << c.Cursor.x() << "," << c.Cursor.y();
}

TEST_F(ValueEditorTest, OpensWhereTheMouseIs) {
    owner.show();
    QCursor::setPos(300, 200);
    if (QCursor::pos() != QPoint(300, 200))
        GTEST_SKIP() << "this platform does not move the mouse";
    QPointer<TfrmEditor> editor = Open();
    EXPECT_EQ(editor->pos(), QPoint(300, 200));
    editor->close();
}

} // namespace
