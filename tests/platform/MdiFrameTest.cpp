// The frames of the fixed tool windows in a workspace: their title-bar boxes and their place; and
// the keys every child window of a workspace takes.

#include "platform/MdiFrame.h"

#include "platform/Dialogs.h"

#include "tests/platform/TestApplication.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

#include <array>
#include <cstdlib>
#include <functional>

namespace {

class MdiFrameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { platformtest::TestApplication::Ensure("test_mdiframe"); }
    static void TearDownTestSuite() { platformtest::TestApplication::Release(); }
};

// The user drags the frame's bottom right corner 50 pixels right and down, as the mouse does it:
// over the corner first, then pressed, moved and released.
void DragCorner(QMdiSubWindow& frame) {
    const QPoint corner(frame.width() - 2, frame.height() - 2);
    const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(at), QPointF(frame.mapToGlobal(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(&frame, &event);
    };
    send(QEvent::MouseMove, corner, Qt::NoButton, Qt::NoButton);
    send(QEvent::MouseButtonPress, corner, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, corner + QPoint(50, 50), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, corner + QPoint(50, 50), Qt::LeftButton, Qt::NoButton);
}

bool OffersSize(QMdiSubWindow& frame) {
    for (QAction* item : frame.systemMenu()->actions())
        if (item->text() == QMdiSubWindow::tr("&Size"))
            return item->isVisible() && item->isEnabled();
    return false;
}

TEST_F(MdiFrameTest, AFixedFrameHasTheSystemMenuMinimiseAndCloseBoxOnly) {
    QMdiArea area;
    auto* window = new QLabel("Tool window");
    QMdiSubWindow* frame = area.addSubWindow(window);
    EXPECT_TRUE(frame->windowFlags() & Qt::WindowMaximizeButtonHint);
    MakeFixedFrame(*window);
    EXPECT_FALSE(frame->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(frame->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(frame->windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_TRUE(frame->windowFlags() & Qt::WindowCloseButtonHint);
}

TEST_F(MdiFrameTest, OnlyTheProgramSizesAFixedFrame) {
    QMdiArea area;
    area.resize(900, 700);
    area.show();
    auto* plain = new QLabel("Sizeable");
    plain->setMinimumSize(300, 200);
    QMdiSubWindow* sizeable = area.addSubWindow(plain);
    auto* window = new QLabel("Tool window");
    window->setMinimumSize(300, 200);
    QMdiSubWindow* fixed = area.addSubWindow(window);
    MakeFixedFrame(*window);
    sizeable->show();
    fixed->show();
    QCoreApplication::processEvents();

    // The same drag that sizes a plain frame leaves a fixed one as it is.
    const QSize before = sizeable->size();
    DragCorner(*sizeable);
    EXPECT_EQ(sizeable->size(), before + QSize(50, 50));
    EXPECT_TRUE(OffersSize(*sizeable));
    const QSize fixedSize = fixed->size();
    DragCorner(*fixed);
    EXPECT_EQ(fixed->size(), fixedSize);
    EXPECT_FALSE(OffersSize(*fixed));

    // The window's contents still size it.
    window->setMinimumSize(400, 300);
    fixed->adjustSize();
    EXPECT_GE(fixed->width(), 400);
    EXPECT_GE(fixed->height(), 300);
}

TEST_F(MdiFrameTest, ACentredFrameLiesInTheMiddleOfItsWorkspaceOrAtItsCorner) {
    QMdiArea area;
    area.resize(900, 700);
    area.show();
    auto* window = new QLabel("Tool window");
    window->setMinimumSize(300, 200);
    QMdiSubWindow* frame = area.addSubWindow(window);
    frame->show();
    CentreFrame(*window);
    const QPoint middle = area.viewport()->rect().center();
    EXPECT_LE(std::abs(frame->geometry().center().x() - middle.x()), 1);
    EXPECT_LE(std::abs(frame->geometry().center().y() - middle.y()), 1);

    // Larger than the workspace: its title bar stays in reach, at the top left.
    window->setMinimumSize(2000, 1500);
    CentreFrame(*window);
    EXPECT_EQ(frame->pos(), QPoint(0, 0));
}

TEST_F(MdiFrameTest, AWindowWithoutAFrameIsLeftAsItIs) {
    QLabel window("Alone");
    window.move(40, 50);
    const Qt::WindowFlags flags = window.windowFlags();
    MakeFixedFrame(window);
    CentreFrame(window);
    EXPECT_EQ(window.windowFlags(), flags);
    EXPECT_EQ(window.pos(), QPoint(40, 50));
}

// A child window with a field, which asks before it closes while it holds a change, as a
// project window does: Cancel keeps it open.
class ChangedWindow : public QWidget {
public:
    explicit ChangedWindow(const QString& caption) {
        setWindowTitle(caption);
        setAttribute(Qt::WA_DeleteOnClose);
        auto* layout = new QVBoxLayout(this);
        field = new QLineEdit(this);
        layout->addWidget(field);
    }
    QLineEdit* field = nullptr;
    bool changed = false;

protected:
    void closeEvent(QCloseEvent* event) override {
        if (changed &&
            platform::AppDialogs().MessageDlg("Changed. Save?", platform::MessageKind::Confirmation,
                                              platform::ButtonYes | platform::ButtonNo |
                                                  platform::ButtonCancel) == platform::ButtonCancel) {
            event->ignore();
            return;
        }
        event->accept();
    }
};

// The keys a child's own system menu gives its Close item differ by platform: Ctrl+F4 and Ctrl+W
// where the keyboard scheme is Windows' (as offscreen), Ctrl+W alone on X11.
const QList<QKeySequence> kWindowsClose = {QKeySequence(Qt::CTRL | Qt::Key_F4),
                                           QKeySequence(Qt::CTRL | Qt::Key_W)};
const QList<QKeySequence> kX11Close = {QKeySequence(Qt::CTRL | Qt::Key_W)};

void GiveCloseItemKeys(QMdiSubWindow& frame, const QList<QKeySequence>& keys) {
    for (QAction* item : frame.systemMenu()->actions())
        if (item->text() == QMdiSubWindow::tr("&Close"))
            item->setShortcuts(keys);
}

// A window with a workspace of three child windows, the keyboard in the last one's field.
struct ThreeChildren {
    explicit ThreeChildren(const QList<QKeySequence>& closeItemKeys = kX11Close) {
        window.resize(900, 700);
        auto* area = new QMdiArea(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(area);
        mdi = area;
        GiveChildWindowKeys(*area);
        for (std::size_t i = 0; i < children.size(); ++i) {
            children[i] = new ChangedWindow(QStringLiteral("Child %1").arg(i + 1));
            frames[i] = area->addSubWindow(children[i]);
            GiveCloseItemKeys(*frames[i], closeItemKeys);
            frames[i]->show();
        }
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window, platformtest::kWaitLimit));
        area->setActiveSubWindow(frames[2]);
        children[2]->field->setFocus();
    }

    // Presses `key` with `modifiers` where the keyboard is, as the user does.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &window;
        QTest::keyClick(target, key, modifiers);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    int Active() const {
        for (std::size_t i = 0; i < frames.size(); ++i)
            if (frames[i] != nullptr && mdi->activeSubWindow() == frames[i])
                return static_cast<int>(i) + 1;
        return 0;
    }

    QWidget window;
    QMdiArea* mdi = nullptr;
    std::array<QPointer<ChangedWindow>, 3> children;
    std::array<QPointer<QMdiSubWindow>, 3> frames;
};

TEST_F(MdiFrameTest, CtrlF6AndCtrlShiftF6BringTheNextAndThePreviousChildToTheFront) {
    ThreeChildren workspace;
    ASSERT_EQ(workspace.Active(), 3);
    const struct {
        Qt::KeyboardModifiers modifiers;
        int active;
    } steps[] = {
        {Qt::ControlModifier, 1},
        {Qt::ControlModifier, 2},
        {Qt::ControlModifier | Qt::ShiftModifier, 1},
        {Qt::ControlModifier | Qt::ShiftModifier, 3},
        {Qt::ControlModifier | Qt::ShiftModifier, 2},
    };
    for (const auto& step : steps) {
        workspace.Press(Qt::Key_F6, step.modifiers);
        EXPECT_EQ(workspace.Active(), step.active);
        // The keyboard moves along into the child in front.
        EXPECT_TRUE(workspace.frames[static_cast<std::size_t>(step.active - 1)]->isAncestorOf(
            QApplication::focusWidget()));
    }
}

TEST_F(MdiFrameTest, CtrlF4ClosesTheActiveChildThroughItsQuestion) {
    for (const auto& closeItemKeys : {kX11Close, kWindowsClose}) {
        SCOPED_TRACE(closeItemKeys.front().toString().toStdString());
        platform::ScriptedDialogs dialogs;
        platform::ScopedDialogs installed(dialogs);
        ThreeChildren workspace(closeItemKeys);
        workspace.children[2]->changed = true;

        // A changed child asks; Cancel keeps it open and in front.
        dialogs.messageAnswers = {platform::ButtonCancel};
        workspace.Press(Qt::Key_F4, Qt::ControlModifier);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_TRUE(workspace.children[2]);
        EXPECT_EQ(workspace.Active(), 3);

        // No lets it close; the other children stay.
        dialogs.messageAnswers = {platform::ButtonNo};
        workspace.Press(Qt::Key_F4, Qt::ControlModifier);
        EXPECT_EQ(dialogs.messages.size(), 2u);
        EXPECT_FALSE(workspace.children[2]);
        EXPECT_TRUE(workspace.children[0]);
        EXPECT_TRUE(workspace.children[1]);

        // An unchanged child closes without a question.
        workspace.mdi->setActiveSubWindow(workspace.frames[0]);
        workspace.children[0]->field->setFocus();
        workspace.Press(Qt::Key_F4, Qt::ControlModifier);
        EXPECT_EQ(dialogs.messages.size(), 2u);
        EXPECT_FALSE(workspace.children[0]);
        EXPECT_TRUE(workspace.children[1]);
        EXPECT_EQ(dialogs.unscripted, 0);
    }
}

// The controls a child window holds. A combo box handles F4 itself (it opens its list), and must
// still pass Ctrl+F4 on.
const struct {
    const char* kind;
    std::function<QWidget*()> make;
} kControls[] = {
    {"list to choose from",
     [] {
         auto* box = new QComboBox;
         box->addItems({"1", "2", "3"});
         return box;
     }},
    {"list to type into",
     [] {
         auto* box = new QComboBox;
         box->setEditable(true);
         box->addItems({"1", "2", "3"});
         return box;
     }},
    {"spin box", [] { return new QSpinBox; }},
    {"list",
     [] {
         auto* list = new QListWidget;
         list->addItems({"first", "second"});
         list->setCurrentRow(0);
         return list;
     }},
    {"button", [] { return new QPushButton("Press"); }},
    {"memo", [] { return new QPlainTextEdit("Notes"); }},
};

TEST_F(MdiFrameTest, EveryControlOfAChildPassesItsKeysOnOnce) {
    for (const auto& control : kControls) {
        SCOPED_TRACE(control.kind);
        ThreeChildren workspace;
        QWidget* held = control.make();
        workspace.children[2]->layout()->addWidget(held);
        held->show();
        const auto keyboardInControl = [&] {
            workspace.mdi->setActiveSubWindow(workspace.frames[2]);
            held->setFocus();
            ASSERT_EQ(QApplication::focusWidget(), held);
        };

        // Each key moves one window on, not two.
        keyboardInControl();
        workspace.Press(Qt::Key_F6, Qt::ControlModifier);
        EXPECT_EQ(workspace.Active(), 1);
        keyboardInControl();
        workspace.Press(Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(workspace.Active(), 2);

        keyboardInControl();
        workspace.Press(Qt::Key_F4, Qt::ControlModifier);
        EXPECT_FALSE(workspace.children[2]);
        EXPECT_TRUE(workspace.children[0]);
        EXPECT_TRUE(workspace.children[1]);
    }
}

// The keys belong to the window the user works in: a dialog over it keeps them to itself.
TEST_F(MdiFrameTest, ADialogOverTheWindowLeavesItsChildrenAlone) {
    ThreeChildren workspace;
    QDialog dialog(&workspace.window);
    auto* list = new QComboBox(&dialog);
    list->addItems({"1", "2"});
    dialog.setModal(true);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; }, platformtest::kWaitLimit));
    list->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), list);
    for (const Qt::Key key : {Qt::Key_F4, Qt::Key_F6}) {
        workspace.Press(key, Qt::ControlModifier);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(workspace.Active(), 3);
        EXPECT_TRUE(workspace.children[2]);
    }
}

} // namespace
