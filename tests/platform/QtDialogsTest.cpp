/*
 * Tests the Qt-backed dialogs: colour conversion between the program's integer colours and QColor,
 * filter strings whose patterns match in any case, message box answers, default buttons and
 * captions, the save dialog's default extension, cancelled dialogs, the stay-on-top hint and the
 * return of the keyboard to the window that opened a dialog. Each dialog test first queues a
 * WhenShown action, then makes the blocking QtDialogs call; the action runs inside the dialog's
 * own event loop and closes the dialog, so the call returns. The fixture makes one QApplication
 * for the process and points the configuration folder at a temporary one.
 */
#include "platform/QtDialogs.h"

#include "tests/CaseNames.h"
#include "tests/platform/TestApplication.h"

#include <gtest/gtest.h>

#include <string>

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace platform;

namespace {

// Runs `act` on the first modal dialog of type T once it is shown.
template <typename T> void WhenShown(std::function<void(T*)> act) {
    // WhenShown must be called before the blocking dialog call, since that call returns only after
    // the dialog closes; the timer then fires from inside the dialog's modal event loop.
    auto* timer = new QTimer;
    timer->setInterval(10);
    // The timer polls every 10 ms until a modal widget of type T is active, so it acts on exactly
    // one dialog; if none of that type ever appears it keeps polling.
    QObject::connect(timer, &QTimer::timeout, [timer, act]() {
        // qobject_cast gives null for a modal widget of another type; every Qt dialog derives from
        // QDialog, so WhenShown<QDialog> matches any of them.
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            // deleteLater rather than delete, because the timer is still inside its own timeout
            // signal here.
            timer->deleteLater();
            act(dialog);
        }
    });
    timer->start();
}

class QtDialogsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The file dialog keeps its history in the configuration folder: keep it private.
        static QTemporaryDir configHome;
        // Set before the QApplication exists; the static folder lives until the process ends, so
        // the file dialog's history never lands in the user's real configuration.
        qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
        // Static because QApplication keeps references to argc and argv for as long as it lives.
        static int argc = 1;
        static char name[] = "platform_ui_tests";
        static char* argv[] = {name, nullptr};
        // A process may hold only one QApplication; if another suite already made one, it is
        // reused.
        if (QApplication::instance() == nullptr)
            application = new QApplication(argc, argv);
    }
    static inline QApplication* application = nullptr;
    QtDialogs dialogs;
};

} // namespace

TEST(QtDialogsColour, ConvertsTheSystemByteOrder) {
    // The low byte is red: 0x00336699 gives red 0x99, green 0x66, blue 0x33; the loop checks that
    // each value survives the round trip unchanged.
    const QColor colour = ColourToQColor(0x00336699);
    EXPECT_EQ(colour.red(), 0x99);
    EXPECT_EQ(colour.green(), 0x66);
    EXPECT_EQ(colour.blue(), 0x33);
    for (const std::int32_t value : {0, 0x0000FF, 0x800080, 0x008000, 0xFFFFFF, 0x010203})
        EXPECT_EQ(QColorToColour(ColourToQColor(value)), value);
}

TEST(QtDialogsFilter, PatternsMatchWithoutCase) {
    // Each pattern letter becomes a class of both cases, so "*.bvp" becomes "*.[bB][vV][pP]"; an
    // entry with no patterns gets "(*)" and entries are joined by ";;".
    const QString filter = QtFilterString({{"Borvik project", {"*.bvp"}}, {"All files", {}}});
    EXPECT_EQ(filter, "Borvik project (*.[bB][vV][pP]);;All files (*)");
    // Qt's own wildcard conversion shows the generated pattern accepts "Closed box.BVP" and
    // "vented.bvp" but not "vented.bvd".
    const QRegularExpression expression(
        QRegularExpression::wildcardToRegularExpression(QStringLiteral("*.[bB][vV][pP]")));
    EXPECT_TRUE(expression.match("Closed box.BVP").hasMatch());
    EXPECT_TRUE(expression.match("vented.bvp").hasMatch());
    EXPECT_FALSE(expression.match("vented.bvd").hasMatch());
}

struct ButtonCase {
    MessageButtons offered;
    // Checked only when it is Yes, Ok or Abort; see the loop at the end of the test.
    MessageButton expectedDefault;
    MessageButton clicked; // ButtonNone: the box is closed with Escape
    MessageButton expected;
};

class QtMessage : public QtDialogsTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(QtMessage, AnswersTheButtonChosen) {
    const ButtonCase c = GetParam();
    QMessageBox::StandardButton defaultSeen = QMessageBox::NoButton;
    QString captionSeen;
    // Records the default button and caption before answering, since the box is gone once a button
    // is clicked.
    WhenShown<QMessageBox>([&](QMessageBox* box) {
        defaultSeen = box->standardButton(box->defaultButton());
        captionSeen = box->windowTitle();
        if (c.clicked == ButtonNone) {
            box->escapeButton()->click();
            return;
        }
        // Clicks the button whose standard button matches the one asked for; only Yes, No, Ok and
        // Retry are mapped here.
        for (QAbstractButton* button : box->buttons())
            if (box->buttonRole(button) != QMessageBox::InvalidRole &&
                ((c.clicked == ButtonYes && box->standardButton(button) == QMessageBox::Yes) ||
                 (c.clicked == ButtonNo && box->standardButton(button) == QMessageBox::No) ||
                 (c.clicked == ButtonOk && box->standardButton(button) == QMessageBox::Ok) ||
                 (c.clicked == ButtonRetry && box->standardButton(button) == QMessageBox::Retry)))
                button->click();
    });
    MessageRequest request;
    request.kind = MessageKind::Confirmation;
    request.text = "Save the changes to \"Closed box\"?";
    request.buttons = c.offered;
    // A Confirmation message is expected to carry the caption "Confirm".
    EXPECT_EQ(dialogs.Message(request), c.expected);
    EXPECT_EQ(captionSeen, "Confirm");
    const std::pair<MessageButton, QMessageBox::StandardButton> standard[] = {
        {ButtonYes, QMessageBox::Yes}, {ButtonOk, QMessageBox::Ok}, {ButtonAbort, QMessageBox::Abort}};
    // For example, with only Ok offered, the box's default must be Ok.
    for (const auto& [button, qt] : standard) {
        if (button == c.expectedDefault) {
            EXPECT_EQ(defaultSeen, qt);
        }
    }
}

// The Escape cases show what closing the box answers: Cancel when Cancel is offered, No for Yes
// and No alone, and Ok when Ok is the only button.
INSTANTIATE_TEST_SUITE_P(
    Cases, QtMessage,
    ::testing::Values(ButtonCase{ButtonYes | ButtonNo, ButtonYes, ButtonNo, ButtonNo},
                      ButtonCase{ButtonYes | ButtonNo, ButtonYes, ButtonYes, ButtonYes},
                      ButtonCase{ButtonYes | ButtonNo | ButtonCancel, ButtonYes, ButtonNone, ButtonCancel},
                      ButtonCase{ButtonYes | ButtonNo, ButtonYes, ButtonNone, ButtonNo},
                      ButtonCase{ButtonOk, ButtonOk, ButtonNone, ButtonOk},
                      ButtonCase{ButtonAbort | ButtonRetry | ButtonIgnore, ButtonAbort, ButtonRetry,
                                 ButtonRetry}),
    [](const ::testing::TestParamInfo<ButtonCase>& info) {
        // Names come from the case index and the numeric masks of the offered and clicked buttons.
        return CaseName(info.index, "Offered" + std::to_string(static_cast<int>(info.param.offered)) +
                                        "Clicked" + std::to_string(static_cast<int>(info.param.clicked)));
    });

TEST_F(QtDialogsTest, SaveDialogAddsTheDefaultExtension) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QStringList filtersSeen;
    WhenShown<QFileDialog>([&](QFileDialog* dialog) {
        filtersSeen = dialog->nameFilters();
        // The name is chosen without an extension, so the ".bvp" in the result must come from
        // defaultExtension.
        dialog->selectFile(QStringLiteral("Closed box"));
        QMetaObject::invokeMethod(dialog, "accept"); // protected in QFileDialog
    });
    FileRequest request;
    request.title = "Save project";
    request.folder = folder.path().toStdString();
    request.filters = {{"Borvik project", {"*.bvp"}}};
    request.defaultExtension = "bvp";
    const auto chosen = dialogs.SaveFile(request);
    ASSERT_TRUE(chosen);
    // The result is the chosen folder plus the name with the extension appended.
    EXPECT_EQ(*chosen, (folder.path() + "/Closed box.bvp").toStdString());
    EXPECT_EQ(filtersSeen, QStringList{"Borvik project (*.[bB][vV][pP])"});
}

TEST_F(QtDialogsTest, CancelledDialogsAnswerNothing) {
    // Rejecting the dialog makes OpenFiles answer an empty list, and ChooseColour answer a false
    // value.
    WhenShown<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_TRUE(dialogs.OpenFiles({}).empty());
    WhenShown<QColorDialog>([](QColorDialog* dialog) { dialog->reject(); });
    EXPECT_FALSE(dialogs.ChooseColour({0x0000FF, "Line colour", nullptr}));
}

TEST_F(QtDialogsTest, ColourDialogAnswersInTheSystemByteOrder) {
    QColor shown;
    WhenShown<QColorDialog>([&](QColorDialog* dialog) {
        shown = dialog->currentColor();
        dialog->setCurrentColor(QColor(0x10, 0x20, 0x30));
        dialog->accept();
    });
    // The starting colour 0x0000FF shows as pure red, and the picked QColor(0x10, 0x20, 0x30)
    // comes back as 0x302010, red again in the low byte.
    EXPECT_EQ(dialogs.ChooseColour({0x0000FF, "Line colour", nullptr}), 0x302010);
    EXPECT_EQ(shown, QColor(0xFF, 0, 0));
}

// While one of the program's stay-on-top windows is shown, every dialog stays on top as well: a
// modal dialog hidden under it would block the program unseen.
TEST_F(QtDialogsTest, DialogsStayAboveTheProgramsStayOnTopWindows) {
    const auto onTop = [](const QWidget* dialog) {
        return dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    };
    struct Seen {
        bool message = false, save = false, open = false, colour = false, input = false;
    };
    // Each WhenShown is queued just before its own dialog call; that call returns only once the
    // dialog is dismissed, so the actions never compete for the same dialog.
    const auto showAll = [&](Seen& seen) {
        WhenShown<QMessageBox>([&](QMessageBox* box) {
            seen.message = onTop(box);
            box->escapeButton()->click();
        });
        MessageRequest request;
        request.kind = MessageKind::Error;
        request.text = "Division by zero";
        dialogs.Message(request);
        WhenShown<QFileDialog>([&](QFileDialog* dialog) {
            seen.save = onTop(dialog);
            dialog->reject();
        });
        dialogs.SaveFile({});
        WhenShown<QFileDialog>([&](QFileDialog* dialog) {
            seen.open = onTop(dialog);
            dialog->reject();
        });
        dialogs.OpenFiles({});
        WhenShown<QColorDialog>([&](QColorDialog* dialog) {
            seen.colour = onTop(dialog);
            dialog->reject();
        });
        dialogs.ChooseColour({0x0000FF, "Line colour", nullptr});
        WhenShown<QInputDialog>([&](QInputDialog* dialog) {
            seen.input = onTop(dialog);
            dialog->reject();
        });
        dialogs.InputText({});
    };

    // A top-level window with the stay-on-top hint; while it is shown every dialog must carry the
    // hint, and once it is hidden none may.
    QWidget wizard(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint);
    wizard.show();
    Seen above;
    showAll(above);
    EXPECT_TRUE(above.message && above.save && above.open && above.colour && above.input);

    wizard.hide();
    Seen plain;
    showAll(plain);
    EXPECT_FALSE(plain.message || plain.save || plain.open || plain.colour || plain.input);
}

// The window the user worked in takes the keyboard back when a dialog closes, even when another
// window took it while the dialog was open: left to the window manager, a dialog closing over a
// dialog may leave the keyboard nowhere, or with the wrong window.
struct ReturnCase {
    // Names the case and, through the instantiation's name generator, the test.
    const char* name;
    // Opens one dialog through the given QtDialogs with the given window as its parent.
    std::function<void(QtDialogs&, QWidget*)> run;
};

class QtDialogsReturn : public QtDialogsTest, public ::testing::WithParamInterface<ReturnCase> {};

TEST_P(QtDialogsReturn, TheWindowThatOpenedADialogTakesTheKeyboardBack) {
    // Asks the window manager to activate the window and waits up to kWaitLimit; returns whether
    // the window became active in time.
    const auto activate = [](QWidget& window) {
        window.activateWindow();
        return QTest::qWaitFor([&window] { return QApplication::activeWindow() == &window; },
                               platformtest::kWaitLimit);
    };
    QWidget first;
    first.setWindowTitle(QStringLiteral("first"));
    QWidget other;
    other.setWindowTitle(QStringLiteral("other"));
    first.show();
    other.show();
    ASSERT_TRUE(activate(first));
    bool otherTookIt = false;
    // While the dialog is open, the other window takes the keyboard before the dialog is rejected,
    // so the test sees whether the keyboard returns to the parent rather than staying with
    // whichever window was last active.
    WhenShown<QDialog>([&](QDialog* dialog) {
        otherTookIt = activate(other);
        dialog->reject();
    });
    // The first window is passed as the dialog's parent and so is the window expected to take the
    // keyboard back.
    GetParam().run(dialogs, &first);
    EXPECT_TRUE(otherTookIt);
    // On failure the message names the window that holds the keyboard, or says there is none.
    EXPECT_TRUE(QTest::qWaitFor([&first] { return QApplication::activeWindow() == &first; },
                                platformtest::kWaitLimit))
        << "the keyboard is with "
        << (QApplication::activeWindow() != nullptr
                ? QApplication::activeWindow()->windowTitle().toStdString()
                : std::string("no window"));
}

INSTANTIATE_TEST_SUITE_P(Dialogs, QtDialogsReturn,
                         ::testing::Values(ReturnCase{"Message",
                                                      [](QtDialogs& d, QWidget* parent) {
                                                          MessageRequest request;
                                                          request.text = "Division by zero";
                                                          request.parent = parent;
                                                          d.Message(request);
                                                      }},
                                           ReturnCase{"OpenFiles",
                                                      [](QtDialogs& d, QWidget* parent) {
                                                          FileRequest request;
                                                          request.parent = parent;
                                                          d.OpenFiles(request);
                                                      }},
                                           ReturnCase{"SaveFile",
                                                      [](QtDialogs& d, QWidget* parent) {
                                                          FileRequest request;
                                                          request.parent = parent;
                                                          d.SaveFile(request);
                                                      }},
                                           ReturnCase{"ChooseColour",
                                                      [](QtDialogs& d, QWidget* parent) {
                                                          // Brace-initialised as starting colour, caption and
                                                          // parent.
                                                          d.ChooseColour({0x0000FF, "Line colour", parent});
                                                      }},
                                           ReturnCase{"InputText",
                                                      [](QtDialogs& d, QWidget* parent) {
                                                          InputRequest request;
                                                          request.parent = parent;
                                                          d.InputText(request);
                                                      }}),
                         [](const ::testing::TestParamInfo<ReturnCase>& info) {
                             // Each case's name becomes its test name.
                             return std::string(info.param.name);
                         });
