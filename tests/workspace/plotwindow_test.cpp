/*
 * Exercises the plot window through its widget, its helper and several free text and geometry
 * functions. A fixture builds one window per test over a fake main window, with a fixed colour
 * table and a unit store in a temporary folder. Tests drive the window by repaints, mouse and key
 * events, menu actions and replaced print dialogs, then read back picture pixels, readout texts,
 * accessible texts, printed files and window geometry. Each TC colour is written as 0xBBGGRR and
 * read back as a QColor in red, green, blue order, so a swapped byte order shows up as a wrong
 * pixel. The tests at the end need no window: readout formatting, print document names, the plot
 * menu table and grid snapping.
 */
#include "workspace/plotwindow.h"

#include "PlotWindowFakes.h"
#include "model/Units.h"
#include "platform/Dialogs.h"
#include "shell/DesktopLayout.h"
#include "simulation/boxmath.h"
#include "workspace/PlotWindowLinks.h"
#include "workspace/QtPlotCanvas.h"

#include "tests/platform/TestApplication.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>
#include <memory>
#include <ostream>

using platformtest::kWaitLimit;

// Failures show texts as texts.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

using namespace plotwindowtest;

// The file the print dialog on X11 proposes for a document name: the name without its last
// extension, with ".pdf", in the folder it offers.
QString ProposedPrintFile(const QString& folder, const QString& docName) {
    // QRegularExpression::match is unanchored and ".*" is greedy, so the group takes everything
    // before the last dot that has non-space characters after it. For example, "a.b.txt" gives
    // "a.b". A name with no such dot is kept whole before ".pdf" is added.
    const QRegularExpressionMatch match = QRegularExpression("(.*)\\.\\S+").match(docName);
    return folder + "/" + (match.hasMatch() ? match.captured(1) : docName) + ".pdf";
}

// The dialog takes a file it can open for appending and leaves no file behind for the test.
bool DialogAcceptsFile(const QString& file) {
    QFile probe(file);
    // Whether the file existed is read before the open, because opening for append creates a
    // missing file.
    const bool existed = probe.exists();
    // Append mode creates a missing file and never truncates an existing one, so probing cannot
    // damage a file that is already there.
    if (!probe.open(QIODevice::Append))
        return false;
    probe.close();
    // Only a file that this probe created is removed again; an existing file is left as it was.
    if (!existed)
        probe.remove();
    return true;
}

// The title as the PDF's information holds it: UTF-16 with its byte-order mark, in a string
// where "(", ")" and "\\" bytes are escaped.
QByteArray Utf16Bytes(const QString& text) {
    // The two leading bytes are the byte-order mark. After them each character goes out high byte
    // first, which is big-endian order.
    QByteArray bytes("\xFE\xFF");
    const auto add = [&bytes](char byte) {
        // Each byte is escaped on its own, so a character whose high byte happens to equal one of
        // these three is escaped in that half as well.
        if (byte == '(' || byte == ')' || byte == '\\')
            bytes += '\\';
        bytes += byte;
    };
    for (QChar c : text) {
        // The high byte comes first. For example, '(' (0x0028) adds 0x00, then a backslash, then
        // '('.
        add(static_cast<char>(c.unicode() >> 8));
        add(static_cast<char>(c.unicode() & 0xFF));
    }
    return bytes;
}

// Each test gets a fresh window over its own fake main window and scripted dialogs. The global TC
// and the decimal separator are set in SetUp and put back in TearDown.
class PlotWindowTest : public ::testing::Test {
protected:
    // One application object serves the whole suite. It is ensured before the first test and
    // released after the last.
    static void SetUpTestSuite() { platformtest::TestApplication::Ensure("test_plotwindow"); }
    static void TearDownTestSuite() { platformtest::TestApplication::Release(); }

    void SetUp() override {
        // Every later path depends on the temporary folder, so a folder that could not be made
        // stops the test here.
        ASSERT_TRUE(folder.isValid());
        // The unit index lives in the per-test folder, so each test starts with its own store, and
        // the store disappears with the folder.
        TUnitStore::Instance().SetPath(folder.filePath("UNITINDEX.DAT").toStdString());
        SetDecimalSeparator('.');
        // TC is global state shared by every test. A copy is kept before the reset, and TearDown
        // puts that copy back.
        savedSettings = TC;
        TC = TConfig{};
        // Colours no two of which are alike, none symmetric in red and blue.
        TC.Back = 0x000000;
        TC.LineOther = 0x008000; // green
        TC.Line0dB = 0x0000FF;   // red
        TC.Line3dB = 0x800080;   // purple
        TC.LineXmax = 0x00FFFF;  // yellow
        TC.Label = 0xFFFFFF;
        TC.GridON = false;
        // The window is built only after TC holds the test colours. main.Plot is set to it here
        // and cleared in TearDown before the window is destroyed.
        window = std::make_unique<TfrmPlotWindow>(main);
        main.Plot = window.get();
        window->resize(900, 600);
        window->show();
        // Waiting for exposure lets the paint box reach its final size before any test reads
        // pixels or plot coordinates.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), kWaitLimit));
    }
    void TearDown() override {
        // The fake drops its pointer first, so it never refers to a destroyed window.
        main.Plot = nullptr;
        window.reset();
        TC = savedSettings;
        SetDecimalSeparator(0);
    }

    QWidget* Box() const { return window->PaintBox(); }
    // Reads the window's picture image, not the screen, so the result does not depend on the
    // compositor.
    QColor Pixel(int x, int y) const { return window->Picture().pixelColor(x, y); }
    int CountPixels(const QColor& color) const {
        const QImage& image = window->Picture();
        // Scans the whole picture, frame and margins included, not just the plot rectangle.
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixelColor(x, y) == color ? 1 : 0;
        return count;
    }
    // Share of the plot rectangle's columns whose pixel on this row has the colour.
    double RowShare(int row, const QColor& color) const {
        const TPlotRect& plot = window->Helper().PlotRect();
        int hits = 0;
        // Columns from Left+1 to Right-2 are sampled, which leaves out the frame's edges. With
        // Left 50 and Right 650 that is columns 51 to 648, which is 598 columns, and 598 is also
        // the divisor.
        for (int x = plot.Left + 1; x < plot.Right - 1; ++x)
            hits += Pixel(x, row) == color ? 1 : 0;
        return static_cast<double>(hits) / (plot.Right - plot.Left - 2);
    }
    void Drag(int x, Qt::MouseButtons buttons = Qt::LeftButton) {
        // The row is fixed at 100, and only the column varies between calls. The held buttons come
        // from the argument, so a move with no button held can be sent too.
        QMouseEvent move(QEvent::MouseMove, QPointF(x, 100), Box()->mapToGlobal(QPointF(x, 100)),
                         Qt::NoButton, buttons, Qt::NoModifier);
        // sendEvent delivers the event synchronously, so the cursor and the readouts have changed
        // by the time Drag returns.
        QApplication::sendEvent(Box(), &move);
    }
    // The active project's value at f, computed by a model of its own.
    double ExpectedValue(int slot, int plotType, double f) {
        TRenderProject& project = main.Window(slot).Project;
        // Builds a separate TPlotProject from the slot's box, driver, signal and filters. A
        // readout is then compared with a second computation rather than with the window's own
        // cached curve.
        TPlotProject plotProject;
        plotProject.Bind(project.Box, project.Driver, project.Signal, &project.Filters,
                         BoxMath_GetFunc(project.Box.BType), {});
        plotProject.PrepareCurve(plotType);
        // Only the frequency scale is taken from the window. The value itself comes from the
        // separately prepared curve.
        return plotProject.ValueAt(plotType, window->Helper().Scale(), f);
    }

    // Declared first, so it is destroyed last, after everything that may write into it.
    QTemporaryDir folder;
    TConfig savedSettings;
    platform::ScriptedDialogs dialogs;
    // Declared after dialogs, so it is built from an already constructed object and destroyed
    // before it.
    platform::ScopedDialogs scopedDialogs{dialogs};
    FakeMainWindow main;
    FakeSignalGenerator generator;
    // Reset explicitly in TearDown, before TC is restored, so the window never sees the restored
    // settings.
    std::unique_ptr<TfrmPlotWindow> window;
};

TEST_F(PlotWindowTest, EmptyPlotShowsBackgroundGridAndReferenceLinesAtTheirRows) {
    window->Repaint();
    const TPlotHelper& helper = window->Helper();
    const TPlotRect& plot = helper.PlotRect();
    ASSERT_EQ(window->Picture().size(), Box()->size());
    ASSERT_GT(plot.Width(), 500);

    const int column100 = helper.FrequencyToX(100);
    // Halfway in pixels between the 100 Hz and 200 Hz columns, so this column is on neither grid
    // column.
    const int column150 = (helper.FrequencyToX(100) + helper.FrequencyToX(200)) / 2;
    const int zeroRow = helper.ValueToRow(0);
    const int minus3Row = helper.ValueToRow(-3);
    // Halfway between the 0 dB and -3 dB rows, away from both reference lines.
    const int betweenRow = (zeroRow + minus3Row) / 2;
    // Background between the lines; a grid column at 100 Hz; the reference lines across.
    EXPECT_EQ(Pixel(column150, betweenRow), QColor(0, 0, 0));
    EXPECT_EQ(Pixel(column100, betweenRow), QColor(0, 0x80, 0));
    // Line0dB 0x0000FF must come back as pure red. Read with the wrong byte order it would be
    // blue.
    EXPECT_GT(RowShare(zeroRow, QColor(0xFF, 0, 0)), 0.95);
    EXPECT_GT(RowShare(minus3Row, QColor(0x80, 0, 0x80)), 0.95);
    // Nothing but the frame on the row just above the frame's bottom edge... and no curve anywhere.
    EXPECT_EQ(CountPixels(QColor(0xFF, 0xFF, 0)), 0);
    // With no project chosen, the window shows plot type 1: its caption, followed by the unit in
    // brackets.
    EXPECT_EQ(window->windowTitle(), "Transfer function magnitude [dB]");
}

TEST_F(PlotWindowTest, ProjectsKeepTheirColoursAndTheHighestSlotLiesOnTop) {
    // Yellow is 0x00FFFF: read with red and blue swapped it would be cyan.
    main.AddProject(2, btClosed, 0xFF0000);
    main.AddProject(5, btClosed, 0x00FFFF);
    window->Repaint();
    // Slot 5's colour, drawn in its correct byte order.
    EXPECT_GT(CountPixels(QColor(0xFF, 0xFF, 0)), 200);
    EXPECT_EQ(CountPixels(QColor(0, 0xFF, 0xFF)), 0);
    // The same curve twice: slot 5 was drawn last and hides slot 2 wherever it runs.
    const TPlotHelper& helper = window->Helper();
    // The column at 50 Hz, where both curves run.
    const int column = helper.FrequencyToX(50);
    int topColour = 0;
    for (int y = helper.PlotRect().Top; y < helper.PlotRect().Bottom; ++y)
        topColour += Pixel(column, y) == QColor(0xFF, 0xFF, 0) ? 1 : 0;
    EXPECT_GT(topColour, 0);
    for (int y = helper.PlotRect().Top; y < helper.PlotRect().Bottom; ++y)
        EXPECT_NE(Pixel(column, y), QColor(0, 0, 0xFF)) << "row " << y;

    // A thicker pen covers more pixels.
    const int thin = CountPixels(QColor(0xFF, 0xFF, 0));
    main.Window(5).Project.Width = 3;
    window->Repaint();
    // A pen three wide covers more than twice the pixels of the default pen, which shows that the
    // project's Width is used.
    EXPECT_GT(CountPixels(QColor(0xFF, 0xFF, 0)), 2 * thin);
}

TEST_F(PlotWindowTest, TheXmaxLineIsTheActiveProjects) {
    TC.LineXmax = 0x00FFFF;
    main.AddProject(1, btClosed, 0xFF0000).Project.Driver.Data.Xmax = 0.005;
    main.AddProject(2, btClosed, 0xFF0000).Project.Driver.Data.Xmax = 0.008;
    main.SetActiveProject(2);
    // Plot type 5 is cone excursion, the plot that uses the Xmax reference line.
    window->PlotClick(5);
    EXPECT_EQ(window->windowTitle(), "Cone excursion [peak m]");
    const TPlotHelper& helper = window->Helper();
    // Peak metres: the line sits at the driver's Xmax itself.
    EXPECT_NEAR(helper.XmaxReference(), 0.008, 1e-12);
    // More than 90 % of the active project's row is yellow, and the other project's row stays
    // below 10 %, so only one Xmax line is drawn.
    EXPECT_GT(RowShare(helper.ValueToRow(0.008), QColor(0xFF, 0xFF, 0)), 0.9);
    EXPECT_LT(RowShare(helper.ValueToRow(0.005), QColor(0xFF, 0xFF, 0)), 0.1);

    main.SetActiveProject(1); // the line follows at once
    EXPECT_NEAR(helper.XmaxReference(), 0.005, 1e-12);
    EXPECT_GT(RowShare(helper.ValueToRow(0.005), QColor(0xFF, 0xFF, 0)), 0.9);
    EXPECT_LT(RowShare(helper.ValueToRow(0.008), QColor(0xFF, 0xFF, 0)), 0.1);
}

TEST_F(PlotWindowTest, CursorReadsTheActiveProjectAndFeedsTheSignalGenerator) {
    // Different box types give the two projects different curves, so a readout taken from the
    // wrong project would differ.
    main.AddProject(1, btClosed, 0x0000FF);
    main.AddProject(3, btVented, 0xFF0000);
    main.Generator = &generator;
    main.SetActiveProject(1);
    window->Repaint();
    const QImage before = window->Picture();

    // x 0 lies left of the plot rectangle. The cursor clamps to its left column, which here is the
    // lowest frequency, 10 Hz.
    QTest::mousePress(Box(), Qt::LeftButton, Qt::NoModifier, QPoint(0, 50));
    EXPECT_TRUE(window->Helper().CursorShown());
    EXPECT_EQ(window->FrequencyText(), "10.00 Hz");
    EXPECT_EQ(window->ValueText(), ValueReadout(ExpectedValue(1, 1, 10), "dB", false));
    // The press alone sends exactly one frequency to the generator.
    ASSERT_EQ(generator.Frequencies.size(), 1u);
    EXPECT_NEAR(generator.Frequencies.back(), 10, 1e-9);
    EXPECT_EQ(window->Helper().CursorColumn(), window->Helper().PlotRect().Left);

    // The crosshair inverts the picture along its column and its row.
    Drag(400);
    const int column = window->Helper().CursorColumn();
    const int row = window->Helper().CursorRow();
    const TPlotRect plot = window->Helper().PlotRect();
    ASSERT_TRUE(plot.Top < row && row < plot.Bottom);
    // Each channel becomes 255 minus itself, so inverting twice restores the picture. The black
    // background turns white.
    const auto inverted = [](QColor c) { return QColor(255 - c.red(), 255 - c.green(), 255 - c.blue()); };
    EXPECT_EQ(window->Picture().pixelColor(column, plot.Top + 3),
              inverted(before.pixelColor(column, plot.Top + 3)));
    EXPECT_EQ(window->Picture().pixelColor(plot.Left + 3, row),
              inverted(before.pixelColor(plot.Left + 3, row)));
    // Three columns away from the crosshair the pixel is unchanged, so only the cursor's own
    // column is inverted.
    EXPECT_EQ(window->Picture().pixelColor(column + 3, plot.Top + 3),
              before.pixelColor(column + 3, plot.Top + 3));

    // Dragging far beyond the right edge keeps the cursor on the last column: fmax.
    Drag(Box()->width() + 400);
    // The clamp stops at Right-1, the last column inside the frame, which reads 500 Hz.
    EXPECT_EQ(window->Helper().CursorColumn(), window->Helper().PlotRect().Right - 1);
    EXPECT_EQ(window->FrequencyText(), "500.00 Hz");
    EXPECT_EQ(window->ValueText(), ValueReadout(ExpectedValue(1, 1, 500), "dB", false));
    // Moving without the left button does nothing.
    Drag(300, Qt::NoButton);
    // The readout stays at 500 Hz because a move without the left button is ignored.
    EXPECT_EQ(window->FrequencyText(), "500.00 Hz");
    QTest::mouseRelease(Box(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 50));

    // The other project active: its curve is read.
    main.SetActiveProject(3);
    // Changing the active project clears the readouts until the next press.
    EXPECT_EQ(window->FrequencyText(), "");
    QTest::mousePress(Box(), Qt::LeftButton, Qt::NoModifier, QPoint(0, 50));
    EXPECT_EQ(window->ValueText(), ValueReadout(ExpectedValue(3, 1, 10), "dB", false));
}

// A screen reader finds each readout by its name and hears the reading it shows, from the first
// press on, while the cursor moves, in relative mode and after the readouts were cleared.
TEST_F(PlotWindowTest, AScreenReaderHearsEachReadoutsReadingAsItChanges) {
    main.AddProject(1, btClosed);
    main.SetActiveProject(1);
    window->Repaint();
    // Each step changes the cursor or the plot type. After each one, both readouts are checked
    // through the accessibility layer.
    struct TStep {
        const char* name;
        std::function<void()> act;
    };
    const TStep steps[] = {
        {"press", [&] { QTest::mousePress(Box(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 50)); }},
        {"drag", [&] { Drag(420); }},
        {"keys",
         [&] {
             QTest::mouseRelease(Box(), Qt::LeftButton, Qt::NoModifier, QPoint(420, 50));
             Box()->setFocus();
             // Shift+Right moves the cursor by keyboard after the mouse has been released.
             QTest::keyClick(Box(), Qt::Key_Right, Qt::ShiftModifier);
         }},
        {"relative", [&] { QTest::keyClick(Box(), Qt::Key_Space); }},
        {"relative move", [&] { QTest::keyClick(Box(), Qt::Key_Left, Qt::ShiftModifier); }},
        {"cleared", [&] { window->PlotClick(6); }},
        {"other type", [&] { QTest::keyClick(Box(), Qt::Key_Right); }},
    };
    const struct {
        const char* panel;
        const char* name;
    } readouts[] = {{"pnlDisp1", "Frequency readout of cursor"}, {"pnlDisp2", "Value for cursor"}};
    // The steps share the window, so their order matters: "relative move" needs the relative mode
    // that "relative" switched on, and "other type" starts from the readouts that "cleared"
    // emptied.
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        for (const auto& readout : readouts) {
            SCOPED_TRACE(readout.panel);
            auto* panel = window->findChild<QLabel*>(readout.panel);
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(panel);
            ASSERT_NE(accessible, nullptr);
            EXPECT_EQ(accessible->text(QAccessible::Name), readout.name);
            const QString value = accessible->text(QAccessible::Value);
            // A reading may be exposed as either the Value or the Description, so Description is
            // used when Value is empty.
            const QString heard = value.isEmpty() ? accessible->text(QAccessible::Description) : value;
            // An empty panel must not expose any digit, which would be a stale reading from an
            // earlier cursor position.
            if (panel->text().isEmpty())
                EXPECT_FALSE(heard.contains(QRegularExpression("[0-9]"))) << heard.toStdString();
            else
                EXPECT_EQ(heard, panel->text());
        }
    }
    // The last step moved the cursor on plot type 6, so the reading is in ohms.
    EXPECT_TRUE(window->ValueText().endsWith(" ohm"));
}

TEST_F(PlotWindowTest, ModifiedPressesShowNoCursorButTheirDragsDo) {
    main.AddProject(1, btClosed);
    main.SetActiveProject(1);
    const Qt::KeyboardModifier modifiers[] = {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier};
    for (Qt::KeyboardModifier modifier : modifiers) {
        // Each modifier gets a fresh repaint and ends with ClearReadouts, so nothing carries over
        // into the next iteration.
        SCOPED_TRACE(modifier);
        window->Repaint();
        QTest::mousePress(Box(), Qt::LeftButton, modifier, QPoint(200, 50));
        EXPECT_FALSE(window->Helper().CursorShown());
        EXPECT_EQ(window->FrequencyText(), "");
        // The drag shows the cursor even though the press that started it did not.
        Drag(250);
        EXPECT_TRUE(window->Helper().CursorShown());
        QTest::mouseRelease(Box(), Qt::LeftButton, modifier, QPoint(250, 50));
        window->ClearReadouts();
    }
    // The right button shows no cursor either; without an active project nothing does.
    window->Repaint();
    // The handler is called directly with the right button as both the pressed button and the held
    // buttons.
    window->pboxPlotMouseDown(Qt::RightButton, Qt::RightButton, Qt::NoModifier, 200);
    EXPECT_FALSE(window->Helper().CursorShown());
    // -1 leaves no project active.
    main.SetActiveProject(-1);
    QTest::mousePress(Box(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 50));
    Drag(220);
    EXPECT_FALSE(window->Helper().CursorShown());
    // Without an active project, a double click does not switch relative mode on either.
    window->pboxPlotDblClick();
    EXPECT_FALSE(window->Helper().Relative());
}

TEST_F(PlotWindowTest, DoubleClickSwitchesRelativeReadoutsButTheGeneratorGetsTheFrequency) {
    main.AddProject(1, btClosed);
    main.Generator = &generator;
    main.SetActiveProject(1);
    window->Repaint();
    QTest::mousePress(Box(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 50));
    // The frequency sent to the generator at the press becomes the reference for relative mode.
    const double reference = generator.Frequencies.back();
    QTest::mouseRelease(Box(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 50));
    // Double-clicking at the same point makes the current cursor position the reference.
    QTest::mouseDClick(Box(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 50));
    ASSERT_TRUE(window->Helper().Relative());
    // At the reference itself both readouts are 0.
    EXPECT_EQ(window->FrequencyText(), "0.00 rel Hz");
    EXPECT_EQ(window->ValueText(), "0.000 rel dB");

    Drag(500);
    const double absolute = generator.Frequencies.back();
    EXPECT_GT(absolute, reference);
    // The generator still receives the absolute frequency of the cursor column, never the relative
    // one.
    EXPECT_NEAR(absolute, window->Helper().XToFrequency(window->Helper().CursorColumn()), 1e-9);
    EXPECT_EQ(window->FrequencyText(), FrequencyReadout(absolute - reference, true));
    // The relative value is the difference between two values from the second computation at the
    // two frequencies.
    const double difference = ExpectedValue(1, 1, absolute) - ExpectedValue(1, 1, reference);
    EXPECT_EQ(window->ValueText(), ValueReadout(difference, "dB", true));

    // Another plot type ends relative mode and forgets the cursor.
    window->PlotClick(6);
    EXPECT_FALSE(window->Helper().Relative());
    EXPECT_FALSE(window->Helper().CursorShown());
    Drag(500);
    EXPECT_TRUE(window->Helper().CursorShown());
    EXPECT_TRUE(window->ValueText().endsWith(" ohm"));
    EXPECT_FALSE(window->ValueText().contains("rel"));
}

TEST_F(PlotWindowTest, KeyboardMovesTheCursor) {
    main.AddProject(1, btClosed);
    main.SetActiveProject(1);
    Box()->setFocus();
    // The first key press shows the cursor, and its column is the base for the steps that follow.
    QTest::keyClick(Box(), Qt::Key_Right);
    ASSERT_TRUE(window->Helper().CursorShown());
    const int start = window->Helper().CursorColumn();
    QTest::keyClick(Box(), Qt::Key_Right, Qt::ShiftModifier);
    // Shift moves ten columns; a plain arrow key moves one, so Right then Left leaves the cursor
    // at start+9.
    EXPECT_EQ(window->Helper().CursorColumn(), start + 10);
    QTest::keyClick(Box(), Qt::Key_Left);
    EXPECT_EQ(window->Helper().CursorColumn(), start + 9);
    // Space switches on relative mode at the current column, so the frequency readout reads 0.
    QTest::keyClick(Box(), Qt::Key_Space);
    EXPECT_TRUE(window->Helper().Relative());
    EXPECT_EQ(window->FrequencyText(), "0.00 rel Hz");
}

TEST_F(PlotWindowTest, ChoosingAPlotTypeFromTheMenuSetsCaptionAndUnit) {
    QMenu* menu = window->PlotMenu();
    const QList<QAction*> actions = menu->actions();
    // 26 actions: the 20 plot types and 6 group bands, the same table that is checked on its own
    // further down.
    ASSERT_EQ(actions.size(), 26);
    struct Expected {
        int Tag;
        const char* Caption;
        const char* Title;
    };
    const Expected cases[] = {
        {6, "Impedance", "Impedance [ohm]"},
        {3, "Group Delay", "Group Delay [ms]"},
        {9, "Rear port - Air velocity", "Rear port - Air velocity [peak m/s]"},
        {20, "Amplifier apparent load power (VA)", "Amplifier apparent load power (VA) [VA]"},
        {1, "Transfer function magnitude", "Transfer function magnitude [dB]"},
    };
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.Caption);
        QAction* chosen = nullptr;
        // Each action is found by the tag held in its data; if two carried the same tag, the later
        // one would win.
        for (QAction* action : actions)
            if (action->data().toInt() == c.Tag)
                chosen = action;
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(chosen->text(), c.Caption);
        chosen->trigger();
        EXPECT_EQ(window->PlotType(), c.Tag);
        EXPECT_EQ(window->PlotButton()->FullText(), c.Caption);
        EXPECT_EQ(window->windowTitle(), c.Title);
        // Exactly one action is checked after each choice, which means the previous choice was
        // unchecked.
        int checked = 0;
        for (QAction* action : actions)
            checked += action->isChecked() ? 1 : 0;
        EXPECT_EQ(checked, 1);
        EXPECT_TRUE(chosen->isChecked());
    }
    // The group bands can't be chosen.
    for (QAction* action : actions)
        EXPECT_EQ(action->isEnabled(), action->data().toInt() != 0) << action->text().toStdString();
}

TEST_F(PlotWindowTest, ADropDownButtonWithRoomShowsItsWholeCaption) {
    window->resize(1200, 600);
    // Long to short to long: the button must follow each caption, not keep an old width.
    for (const int tag : {1, 5, 20, 2, 6, 17}) {
        window->PlotClick(tag);
        // Lets the resize and the layout take effect before the button's text is read.
        QApplication::processEvents();
        SCOPED_TRACE(window->PlotButton()->FullText().toStdString());
        EXPECT_EQ(window->PlotButton()->text(), window->PlotButton()->FullText());
    }
}

TEST_F(PlotWindowTest, AnElidedCaptionNeverEndsInALoneAmpersand) {
    TElidingButton button;
    // "&&" is a literal ampersand in Qt button text, while a single '&' would mark a mnemonic.
    button.SetFullText("Demo && co && more of a long name");
    const QFontMetrics metrics(button.font());
    // Every cut from just after "Demo &" to the whole caption.
    for (int width = button.minimumSizeHint().width(); width <= button.sizeHint().width(); ++width) {
        button.resize(width, button.sizeHint().height());
        const QString text = button.text();
        SCOPED_TRACE(text.toStdString());
        // After removing complete "&&" pairs, any '&' that is left is half of a pair that the
        // elision cut apart.
        EXPECT_EQ(QString(text).remove(QStringLiteral("&&")).count('&'), 0);
    }
    button.resize(button.sizeHint());
    // At its full size hint the button shows the caption uncut.
    EXPECT_EQ(button.text(), button.FullText());
}

TEST_F(PlotWindowTest, ANarrowBarGivesTheValueReadoutRoomForItsOwnUnitOnly) {
    main.AddProject(1, btClosed);
    main.SetActiveProject(1);
    window->resize(520, 400);
    auto* value = window->findChild<QLabel*>("pnlDisp2");
    ASSERT_NE(value, nullptr);
    const auto shownWidth = [&](int tag) {
        window->PlotClick(tag);
        QApplication::processEvents();
        // A negative four-digit relative reading with this unit is the widest text the label has
        // to fit.
        const QString widest = ValueReadout(-1234.567, window->Helper().UnitText(), true);
        EXPECT_GE(value->width(), value->fontMetrics().horizontalAdvance(widest)) << tag;
        return value->width();
    };
    // Each call changes the plot type, so the three widths are measured one after another on the
    // same label.
    const int velocity = shownWidth(9); // peak m/s
    const int impedance = shownWidth(6);
    const int decibel = shownWidth(1);
    // The short units take less of the bar. Where the bar is short the readouts wrap below the
    // drop-downs, whose captions stay whole.
    EXPECT_LT(impedance, velocity);
    EXPECT_LT(decibel, velocity);
}

// The window's own share of the workspace is narrow where the screen is scaled: 520 is what it
// gets at 150 % on a 1600 by 1200 screen. The bar's buttons still show their whole captions, with
// the readouts beside them or below them, nothing overlapping and all above the picture.
TEST_F(PlotWindowTest, AtTheWidthItGetsOnAScaledScreenTheBarCutsNoCaption) {
    main.AddProject(1, btClosed);
    main.SetActiveProject(1);
    QWidget* print = window->findChild<QWidget*>("btnPrint");
    QWidget* value = window->findChild<QWidget*>("pnlDisp2");
    QWidget* frequency = window->findChild<QWidget*>("pnlDisp1");
    ASSERT_TRUE(print && value && frequency);
    const std::vector<QWidget*> bar = {window->ActiveProjectButton(), window->PlotButton(), print, value,
                                       frequency};
    // 520 and 669 are narrow bar widths, and 900 is the fixture's own width.
    for (const int width : {520, 669, 900}) {
        window->resize(width, 500);
        // Every plot type is tried, because each one changes the plot button's caption and the
        // value readout's unit.
        for (const TPlotMenuEntry& entry : PlotMenuEntries()) {
            if (entry.Tag == 0)
                continue;
            window->PlotClick(entry.Tag);
            QApplication::processEvents();
            SCOPED_TRACE(std::to_string(width) + " " + entry.Caption.toStdString());
            for (TElidingButton* button : {window->ActiveProjectButton(), window->PlotButton()}) {
                EXPECT_EQ(button->text(), button->FullText());
                // Each of both buttons is at least as wide as its size hint, not just showing the
                // whole text.
                EXPECT_GE(button->width(), button->sizeHint().width());
            }
            // Each pair of bar widgets is compared once. Each widget must lie inside the window
            // and above the paint box.
            for (std::size_t i = 0; i < bar.size(); ++i) {
                EXPECT_TRUE(window->rect().contains(bar[i]->geometry())) << i;
                EXPECT_LE(bar[i]->geometry().bottom(), Box()->geometry().top()) << i;
                for (std::size_t j = i + 1; j < bar.size(); ++j)
                    EXPECT_FALSE(bar[i]->geometry().intersects(bar[j]->geometry())) << i << " " << j;
            }
            EXPECT_GE(frequency->width(), 103);
        }
    }
}

TEST_F(PlotWindowTest, DerivedValuesReachTheProjectsEvenWhileTheWindowIsHidden) {
    FakeProjectWindow& project = main.AddProject(1, btClosed);
    // Repaint is called on the hidden window: the curves are still computed, and the project still
    // receives its reports.
    window->hide();
    window->Repaint();
    ASSERT_FALSE(project.Reports.empty());
    // The closed box reports its Qtc (code 0), above the driver's own Qts.
    bool qtc = false;
    for (const auto& [code, value] : project.Reports)
        qtc = qtc || (code == 0 && value > project.Project.Driver.Data.Qts);
    EXPECT_TRUE(qtc);

    // Even a window shrunk to nothing computes its curves.
    project.Reports.clear();
    window->show();
    // 250 by 54 leaves hardly any room for the picture, yet reports still arrive.
    window->resize(250, 54);
    window->Repaint();
    EXPECT_FALSE(project.Reports.empty());
}

TEST_F(PlotWindowTest, ActiveProjectMenuListsTheUsedSlotsAndChoosesOne) {
    main.AddProject(2, btClosed);
    main.AddProject(7, btVented);
    main.SetActiveProject(2);
    // The button's caption doubles the ampersand, so it is shown literally and not taken as a
    // mnemonic.
    EXPECT_EQ(window->ActiveProjectButton()->FullText(), "[2]Closed box : Demo W8 && co");
    QMenu* menu = window->ActiveProjectButton()->menu();
    // The menu is filled when it is about to show, so this signal stands in for opening it.
    emit menu->aboutToShow();
    const QList<QAction*> items = menu->actions();
    // One item per used slot: slots 2 and 7, in slot order.
    ASSERT_EQ(items.size(), 2);
    EXPECT_TRUE(items[0]->isChecked());
    // Radio choices: one group, one checked.
    ASSERT_NE(items[0]->actionGroup(), nullptr);
    EXPECT_TRUE(items[0]->actionGroup()->isExclusive());
    EXPECT_EQ(items[1]->actionGroup(), items[0]->actionGroup());
    EXPECT_EQ(items[1]->text(), "[7]Closed box : Demo W8 && co");
    // Triggering the item makes its slot the main window's active project.
    items[1]->trigger();
    EXPECT_EQ(main.Active, 7);
    // Shown again: a fresh list, the old group gone with it.
    emit menu->aboutToShow();
    // Rebuilding the list replaces the action group instead of adding a second one.
    EXPECT_EQ(menu->findChildren<QActionGroup*>(Qt::FindDirectChildrenOnly).size(), 1);
    EXPECT_TRUE(menu->actions()[1]->isChecked());
}

TEST_F(PlotWindowTest, ContextMenuRunsTheOptions) {
    QMenu* menu = window->ContextMenu();
    // Options comes first and Print second.
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), "Options");
    EXPECT_EQ(menu->actions()[1]->text(), "Print");
    menu->actions()[0]->trigger();
    EXPECT_EQ(main.OptionsRuns, 1);
}

TEST_F(PlotWindowTest, PrintsTheActiveProjectOnOnePdfPageWithItsTitle) {
    main.AddProject(1, btClosed);
    main.AddProject(2, btVented);
    main.SetActiveProject(2);
    window->PlotClick(6);
    const QString file = folder.filePath("plot.pdf");
    int dialogs = 0;
    // Replaces the print dialog. The lambda picks PDF output to a file in the temporary folder and
    // confirms, so no real dialog opens.
    window->RunPrintDialog = [&](QPrinter& printer, QWidget*) {
        ++dialogs;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        return true;
    };
    // The title joins the caption, the unit and the active project's name. Unlike the button
    // captions, it uses a single ampersand.
    EXPECT_EQ(window->PrintTitle(), "Impedance [ohm] - [2] Demo W8 & co");
    ASSERT_TRUE(window->Print());
    EXPECT_EQ(dialogs, 1);
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    const QString text = QString::fromLatin1(bytes);
    // The negative lookahead skips "/Pages", the node that collects the pages, so exactly one page
    // object is counted.
    EXPECT_EQ(text.count(QRegularExpression("/Type\\s*/Page\\b(?!s)")), 1);
    // The job carries the title, as UTF-16 in the document's information.
    EXPECT_TRUE(bytes.contains(Utf16Bytes(window->PrintTitle()))) << "title not found";
    // The local int named dialogs hides the member, so the member is reached through this.
    EXPECT_TRUE(dialogs == 1 && this->dialogs.messages.empty());
}

TEST_F(PlotWindowTest, EveryPlotTypePrintsToTheFileTheDialogProposes) {
    main.AddProject(1, btVented);
    // The project's window title has a slash in it; the print title must keep it as it is.
    main.Window(1).Widget()->setWindowTitle("[1]vented : Acme W18/454");
    main.SetActiveProject(1);
    QString proposed;
    int refused = 0;
    window->RunPrintDialog = [&](QPrinter& printer, QWidget*) {
        proposed = ProposedPrintFile(folder.path(), printer.docName());
        // A refusal is counted rather than failing at once. The count must be 0 at the end.
        if (!DialogAcceptsFile(proposed)) {
            ++refused;
            return false;
        }
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(proposed);
        return true;
    };
    for (const TPlotMenuEntry& entry : PlotMenuEntries()) {
        if (entry.Tag == 0)
            continue;
        SCOPED_TRACE(entry.Caption.toStdString());
        window->PlotClick(entry.Tag);
        // The page and the job keep the title as it is, slashes and all.
        const QString title = window->PrintTitle();
        EXPECT_TRUE(title.startsWith(entry.Caption + " [")) << title.toStdString();
        EXPECT_TRUE(title.endsWith("] - [1]vented : Acme W18/454")) << title.toStdString();
        // The proposed path is streamed on failure, so it shows which document name went wrong.
        ASSERT_TRUE(window->Print()) << proposed.toStdString();
        // The file lands in the offered folder: no slash in the document name opened a subfolder.
        EXPECT_EQ(QFileInfo(proposed).absolutePath(), folder.path());
        QFile pdf(proposed);
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << proposed.toStdString();
        const QByteArray bytes = pdf.readAll();
        EXPECT_TRUE(bytes.startsWith("%PDF"));
        EXPECT_TRUE(bytes.contains(Utf16Bytes(title))) << "title not found";
        // Removing the file keeps one plot type's output from satisfying the next plot type's
        // checks.
        pdf.remove();
    }
    EXPECT_EQ(refused, 0);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(PlotWindowTest, PrintedPageScalesWithThePrintersResolution) {
    main.AddProject(1, btClosed);
    main.SetActiveProject(1);
    // The same 4 x 3 inch page at two resolutions: every length doubles, every area quadruples.
    struct Page {
        QImage image;
        int frameTop = -1;
        long long black = 0;
    };
    Page pages[2];
    // 150 and 300 dots per inch give images of 600 by 450 and 1200 by 900.
    const int resolutions[2] = {150, 300};
    for (int i = 0; i < 2; ++i) {
        Page& page = pages[i];
        page.image = QImage(4 * resolutions[i], 3 * resolutions[i], QImage::Format_RGB32);
        page.image.fill(Qt::white);
        QPainter painter(&page.image);
        ASSERT_TRUE(window->PaintPrintPage(painter, page.image.size(), resolutions[i]));
        painter.end();
        for (int y = 0; y < page.image.height(); ++y) {
            int rowBlack = 0;
            for (int x = 0; x < page.image.width(); ++x)
                rowBlack += page.image.pixelColor(x, y).lightness() < 128 ? 1 : 0;
            page.black += rowBlack;
            // The first row that is more than half dark is taken as the frame's top edge.
            if (page.frameTop < 0 && rowBlack > page.image.width() / 2)
                page.frameTop = y;
        }
    }
    ASSERT_GT(pages[0].frameTop, 0);
    // At twice the resolution the frame starts at twice the row, within 3 pixels.
    EXPECT_NEAR(pages[1].frameTop, 2 * pages[0].frameTop, 3);
    const double areaRatio = static_cast<double>(pages[1].black) / static_cast<double>(pages[0].black);
    // The dark area should be four times larger. The bounds 3.2 to 4.8 allow for lines that do not
    // scale exactly.
    EXPECT_GT(areaRatio, 3.2);
    EXPECT_LT(areaRatio, 4.8);
    main.SetActiveProject(-1);
    QImage none(100, 100, QImage::Format_RGB32);
    QPainter painter(&none);
    // With no active project, nothing is painted and false is returned.
    EXPECT_FALSE(window->PaintPrintPage(painter, none.size(), 300));
}

TEST_F(PlotWindowTest, PrintingNeedsAnActiveProjectAndAConfirmedDialogAndReportsFailure) {
    int dialogRuns = 0;
    window->RunPrintDialog = [&](QPrinter&, QWidget*) {
        ++dialogRuns;
        return false;
    };
    // Without an active project, Print returns before the dialog is ever run.
    EXPECT_FALSE(window->Print()); // no active project: not even the dialog
    EXPECT_EQ(dialogRuns, 0);
    main.AddProject(1, btClosed);
    main.SetActiveProject(1);
    EXPECT_FALSE(window->Print()); // cancelled
    EXPECT_EQ(dialogRuns, 1);
    // A cancelled dialog is not an error, so no message is shown.
    EXPECT_TRUE(dialogs.messages.empty());

    // A file that cannot be written: the message names it and says why.
    QDir(folder.path()).mkdir("taken.pdf");
    const std::string base = folder.path().toStdString();
    const std::pair<QString, std::string> unwritable[] = {
        {folder.filePath("missing/folder/plot.pdf"),
         "The plot could not be printed: \"" + base +
             "/missing/folder/plot.pdf\" cannot be written: the folder \"" + base +
             "/missing/folder\" does not exist."},
        {folder.filePath("taken.pdf"),
         "The plot could not be printed: \"" + base + "/taken.pdf\" is a folder, not a file."},
    };
    // Each path gets its own dialog and must produce exactly one error message: a missing parent
    // folder in one case, a folder in place of the file in the other.
    for (const auto& [file, message] : unwritable) {
        dialogs.messages.clear();
        window->RunPrintDialog = [&](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            return true;
        };
        EXPECT_FALSE(window->Print());
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].kind, platform::MessageKind::Error);
        EXPECT_EQ(dialogs.messages[0].text, message);
    }
}

TEST_F(PlotWindowTest, TakesTheSavedPlaceWhenFirstShownAndTheLinkMakesIt) {
    // DesktopLayout is global. It is saved here and restored at the end of the test.
    const TDesktopLayout saved = DesktopLayout;
    DesktopLayout = TDesktopLayout{};
    DesktopLayout.valid = true;
    DesktopLayout.PlotLeft = 40;
    DesktopLayout.PlotTop = 60;
    DesktopLayout.PlotWidth = 500;
    DesktopLayout.PlotHeight = 400;
    FakeMainWindow other;
    TAppLinks links;
    // Linking fills in the factory that the application uses to create the plot window.
    LinkPlotWindow(links);
    ASSERT_TRUE(links.createPlotWindow);
    std::unique_ptr<IPlotWindow> made(links.createPlotWindow(other));
    ASSERT_NE(dynamic_cast<TfrmPlotWindow*>(made.get()), nullptr);
    made->Widget()->show();
    // The first show takes its size from the saved layout.
    EXPECT_EQ(made->Widget()->size(), QSize(500, 400));
    // Shown again later (restored from minimised), it keeps where the user put it.
    made->Widget()->resize(600, 300);
    made->Widget()->hide();
    made->Widget()->show();
    // A later show keeps the size the user chose, 600 by 300, instead of going back to the saved
    // 500 by 400.
    EXPECT_EQ(made->Widget()->size(), QSize(600, 300));
    DesktopLayout = saved;
}

TEST_F(PlotWindowTest, InTheWorkspaceItMinimisesInsteadOfClosingAndSnapsToTheGrid) {
    QMdiArea area;
    area.resize(1200, 900);
    area.show();
    auto owned = std::make_unique<TfrmPlotWindow>(main);
    TfrmPlotWindow* plot = owned.get();
    // The sub-window takes ownership, so the unique_ptr releases the window and keeps only a raw
    // pointer to it.
    QMdiSubWindow* sub = area.addSubWindow(owned.release());
    // The sub-window offers minimising but not maximising.
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(sub->windowFlags() & Qt::WindowMinimizeButtonHint);
    sub->show();

    TC.GridON = true;
    TC.GridX = 20;
    TC.GridY = 10;
    // With a grid of 20 by 10, the place and the size round to the nearest multiples. 31 becomes
    // 40 (1.55 steps rounds to 2), 49 becomes 50, 669 becomes 660 (33.45 steps rounds to 33), and
    // 613 becomes 610.
    sub->setGeometry(31, 49, 669, 613);
    EXPECT_EQ(sub->geometry(), QRect(40, 50, 660, 610));
    TC.GridON = false;
    sub->setGeometry(31, 49, 669, 613);
    // With the grid switched off, the same geometry passes unchanged.
    EXPECT_EQ(sub->geometry(), QRect(31, 49, 669, 613));

    // QPointer becomes null if the sub-window is deleted. Flushing deferred deletes after close
    // proves it was kept.
    QPointer<QMdiSubWindow> alive(sub);
    sub->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(alive.isNull());
    EXPECT_TRUE(sub->isMinimized());
    // The sub-window still hosts the same plot window after the close.
    EXPECT_EQ(sub->widget(), plot);
}

TEST_F(PlotWindowTest, TheWorkspaceCascadeGivesThePictureItsDesignedSizeWhereThereIsRoom) {
    QMdiArea area;
    area.resize(1200, 900);
    area.show();
    auto owned = std::make_unique<TfrmPlotWindow>(main);
    TfrmPlotWindow* plot = owned.get();
    QMdiSubWindow* sub = area.addSubWindow(owned.release());
    sub->show();
    // The tiny size before cascading checks that the cascade enlarges the window instead of
    // keeping the small size.
    sub->resize(300, 80);
    area.cascadeSubWindows();
    // 669 by 591 is the picture size the cascade should give when the workspace has room.
    EXPECT_GE(plot->PaintBox()->width(), 669);
    EXPECT_GE(plot->PaintBox()->height(), 591);

    // A workspace too small for it: the window keeps within it.
    area.resize(760, 450);
    QApplication::processEvents();
    area.cascadeSubWindows();
    const QRect room = area.viewport()->rect();
    // In a 760 by 450 workspace the whole sub-window still lies within the viewport.
    EXPECT_TRUE(room.contains(sub->geometry())) << sub->width() << "x" << sub->height();
}

TEST_F(PlotWindowTest, ASmallWorkspaceBoundsTheHintFromTheStart) {
    QMdiArea area;
    area.resize(760, 450);
    area.show();
    QMdiSubWindow* sub = area.addSubWindow(new TfrmPlotWindow(main));
    // Asked before anything is laid out, as the workspace's cascade may.
    const QSize hint = sub->sizeHint();
    EXPECT_LE(hint.height(), area.viewport()->height());
    EXPECT_LE(hint.width(), area.viewport()->width());
}

TEST(PlotWindowTexts, Readouts) {
    SetDecimalSeparator('.');
    EXPECT_EQ(FrequencyReadout(10, false), "10.00 Hz");
    // Frequencies are rounded to two decimals: 1234.567 gives 1234.57.
    EXPECT_EQ(FrequencyReadout(1234.567, false), "1234.57 Hz");
    EXPECT_EQ(FrequencyReadout(-3.5, true), "-3.50 rel Hz");
    EXPECT_EQ(ValueReadout(-3.0104, "dB", false), "-3.010 dB");
    // Relative readings put "rel" between the number and the unit.
    EXPECT_EQ(ValueReadout(1.5, "peak mm", true), "1.500 rel peak mm");
    // The number of decimals depends on the magnitude: three for -3.0104, four for 0.5, six for
    // 0.0012346, which rounds to 0.001235, and nine for 1e-30.
    EXPECT_EQ(ValueReadout(0.5, "deg", false), "0.5000 deg");
    EXPECT_EQ(ValueReadout(0.0012346, "peak m", false), "0.001235 peak m");
    EXPECT_EQ(ValueReadout(-0.0012346, "peak m", true), "-0.001235 rel peak m");
    EXPECT_EQ(ValueReadout(1e-30, "W", false), "0.000000000 W");
    EXPECT_EQ(ValueReadout(0, "dB", false), "0.000 dB");
    // A comma as separator changes both kinds of readout.
    SetDecimalSeparator(',');
    EXPECT_EQ(FrequencyReadout(10, false), "10,00 Hz");
    EXPECT_EQ(ValueReadout(2.25, "ohm", false), "2,250 ohm");
    SetDecimalSeparator(0);
    EXPECT_EQ(PlotCaption("SPL", "dB"), "SPL [dB]");
}

// The document name of every plot type's title, with projects of every kind of name, is a name
// one file can have: written in a folder, it makes one file there.
TEST(PlotWindowTexts, EveryPrintTitleGivesADocumentNameAFileCanHave) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The project names include a slash, a tab, a newline and DEL. They also include 300 two-byte
    // characters, 20 four-byte characters after 200 ASCII ones, and a lone low surrogate.
    const QString projects[] = {
        "[1]vented : Acme AAA",
        "[10]4th order bandpass : Acme W18/454 8\u03A9",
        "[2]closed : Tab\there/Line\nbreak\u007F",
        "[3]passive radiator : " + QString(300, QChar(u'\u00E4')), // two bytes each
        "[4]closed : " + QString(200, 'x') + QString::fromUtf8("\xF0\x9F\x8E\xB5").repeated(20), // four
        "[5]closed : lone " + QString(QChar(0xDC80)) + " surrogate",
    };
    TConfig config;
    for (const TPlotMenuEntry& entry : PlotMenuEntries()) {
        if (entry.Tag == 0)
            continue;
        TPlotAxes axes;
        // The unit text comes from the same axis setup the window uses, so every caption and unit
        // pair is covered.
        SetPlotAxes(entry.Tag, config, axes);
        for (const QString& project : projects) {
            const QString title =
                entry.Caption + " [" + QString::fromStdString(axes.UnitText) + "] - " + project;
            const QString name = PrintDocumentName(title);
            SCOPED_TRACE(title.toStdString());
            EXPECT_FALSE(name.contains('/')) << name.toStdString();
            for (QChar c : name)
                EXPECT_GE(c.unicode(), 0x20) << name.toStdString();
            // 251 bytes plus the four bytes of ".pdf" make 255, the name limit of many file
            // systems.
            EXPECT_LE(name.toUtf8().size(), 251) << name.toStdString();
            // Whole characters only: a pair is never cut in two.
            EXPECT_FALSE(name.back().isHighSurrogate()) << name.toStdString();
            // The title with a dash for each slash and control character, whole where it fits,
            // else as much of it as fits.
            QString expected = title;
            for (QChar& c : expected)
                if (c == '/' || c.unicode() < 0x20 || c.unicode() == 0x7F)
                    c = '-';
            // A title that fits in 251 bytes comes back whole, with only the dashes changed.
            if (title.toUtf8().size() <= 251) {
                EXPECT_EQ(name, expected);
            } else {
                // A shortened name stops before the first character that would not fit, so it
                // loses at most 3 bytes. 248 is 251 minus the largest partial character, which is
                // 3 bytes.
                EXPECT_GE(name.toUtf8().size(), 248) << name.toStdString();
                EXPECT_TRUE(expected.startsWith(name)) << name.toStdString();
            }
            QFile file(folder.filePath(name + ".pdf"));
            // Creating the file proves that the file system accepts the name.
            ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << file.errorString().toStdString();
            file.close();
            // Exactly one file appears in the folder, so no part of the name was taken as a
            // subfolder.
            EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 1);
            file.remove();
        }
    }
    // Slashes inside the caption and inside the unit both become dashes.
    EXPECT_EQ(PrintDocumentName("Transfer function magnitude (EQ/Filter) [dB] - [1]vented : Acme AAA"),
              "Transfer function magnitude (EQ-Filter) [dB] - [1]vented : Acme AAA");
    EXPECT_EQ(PrintDocumentName("Rear port - Air velocity [m/s] - [2]closed : B"),
              "Rear port - Air velocity [m-s] - [2]closed : B");
}

TEST(PlotWindowTexts, MenuHasSixGroupsAndEveryTypeOnce) {
    const std::vector<TPlotMenuEntry>& entries = PlotMenuEntries();
    ASSERT_EQ(entries.size(), 26u);
    EXPECT_EQ(entries[0].Caption, "*System overall");
    EXPECT_EQ(entries[1].Tag, 1);
    EXPECT_EQ(entries.back().Caption, "Group Delay (EQ/Filter)");
    // Tags go up to 20, so 21 slots let each tag serve directly as the index.
    std::vector<int> seen(21, 0);
    int bands = 0;
    for (const TPlotMenuEntry& entry : entries) {
        if (entry.Tag == 0) {
            ++bands;
            // Bands carry tag 0, and their captions start with '*'.
            EXPECT_TRUE(entry.Caption.startsWith('*'));
        } else {
            ++seen[entry.Tag];
        }
    }
    EXPECT_EQ(bands, 6);
    // Tags 1 to 20 each appear exactly once, so no plot type is missing and none is duplicated.
    for (int tag = 1; tag <= 20; ++tag)
        EXPECT_EQ(seen[tag], 1) << tag;
}

struct SnapCase {
    QRect proposed;
    bool gridOn;
    int gridX, gridY;
    bool maximised;
    QRect snapped;
};

TEST(PlotWindowTexts, GridRoundsPlaceAndSizeToNearestMultiples) {
    // The first case rounds 31 to 40, 49 to 40 (2.45 steps rounds to 2), 669 to 660 and 611 to 620
    // (30.55 steps rounds to 31). Halves go to the even step: 30 gives 40, 50 gives 40, 650 gives
    // 640 and 610 gives 600. A size of 5 rounds to 0 steps but is raised to one step of 20. -31
    // gives -40, and -9 gives 0. With steps of 8 and 10: 33 gives 32, 669 gives 672 (83.6 steps
    // rounds to 84), and 611 gives 610.
    const SnapCase cases[] = {
        {QRect(31, 49, 669, 611), true, 20, 20, false, QRect(40, 40, 660, 620)},
        {QRect(30, 50, 650, 610), true, 20, 20, false, QRect(40, 40, 640, 600)}, // ties to even
        {QRect(10, 10, 5, 5), true, 20, 20, false, QRect(0, 0, 20, 20)},         // never below one step
        {QRect(-31, -9, 300, 300), true, 20, 20, false, QRect(-40, 0, 300, 300)},
        {QRect(31, 49, 669, 611), false, 20, 20, false, QRect(31, 49, 669, 611)},
        {QRect(31, 49, 669, 611), true, 20, 20, true, QRect(31, 49, 669, 611)},
        {QRect(31, 49, 669, 611), true, 0, 20, false, QRect(31, 49, 669, 611)}, // no step, no grid
        {QRect(33, 49, 669, 611), true, 8, 10, false, QRect(32, 50, 672, 610)},
    };
    for (const SnapCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.proposed.x() << "," << c.proposed.y());
        EXPECT_EQ(SnapToGrid(c.proposed, c.gridOn, c.gridX, c.gridY, c.maximised), c.snapped);
    }
}

struct BoundedSnapCase {
    QRect proposed;
    QRect workspace;
    QRect snapped;
};

TEST(PlotWindowTexts, GridRoundingNeverCarriesAWindowOutOfItsWorkspace) {
    // 990 is 49.5 steps, which rounds to the even 50, i.e. 1000. That would pass the workspace's
    // 990, so the height drops to 980. In the third case, 18 rounds to 20 and 1710 rounds to 1720;
    // 20 plus 1720 would reach 1740, past 1728, so the width drops to 1700. In the fourth, 20 plus
    // 1700 would pass 1719, so the place drops to 0 instead. In the last case, 470 is 23.5 steps
    // and rounds to 480.
    const BoundedSnapCase cases[] = {
        // The start-up place on a 1728 x 990 workspace: the height rounds down, not up to 1000.
        {QRect(0, 0, 950, 990), QRect(0, 0, 1728, 990), QRect(0, 0, 960, 980)},
        // Tiled to the whole workspace.
        {QRect(0, 0, 1728, 990), QRect(0, 0, 1728, 990), QRect(0, 0, 1720, 980)},
        // Rounded up, the size alone would pass the edge: the size rounds down.
        {QRect(18, 0, 1710, 500), QRect(0, 0, 1728, 990), QRect(20, 0, 1700, 500)},
        // The size is on the grid already: the place rounds down.
        {QRect(18, 0, 1700, 500), QRect(0, 0, 1719, 990), QRect(0, 0, 1700, 500)},
        // Where the nearest multiples fit, they are taken.
        {QRect(31, 49, 669, 611), QRect(0, 0, 1728, 990), QRect(40, 40, 660, 620)},
        // A window already past the edge is rounded as ever; keeping it in is not the grid's task.
        {QRect(1500, 0, 470, 500), QRect(0, 0, 1728, 990), QRect(1500, 0, 480, 500)},
    };
    for (const BoundedSnapCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.proposed.x() << "," << c.proposed.y() << " "
                                        << c.proposed.width() << "x" << c.proposed.height());
        const QRect snapped = SnapToGrid(c.proposed, true, 20, 20, false, c.workspace);
        EXPECT_EQ(snapped, c.snapped);
        // The check only applies when the proposed rectangle lay inside the workspace; in that
        // case the snapped one must too.
        EXPECT_TRUE(!c.workspace.contains(c.proposed) || c.workspace.contains(snapped));
    }
}

} // namespace
