/*
 * Tests the main window's rules as plain functions and small value types, with no window shown.
 * The areas covered are project slot numbering and the active project, slot captions and menu
 * escaping, the calculator menu built from definition files, sorting command-line arguments,
 * toolbar sizes, saving and restoring the desktop layout, fitting windows onto a screen, tiling,
 * and where a new project window goes. Most tests run a table of cases through one function and
 * compare whole structs. The command-line tests build real files, a pipe, a self-pointing link and
 * a folder in a temporary folder. The layout tests use an in-memory settings store that records
 * each write and counts flushes.
 */
#include "shell/MainRules.h"
#include "shell/DesktopLayout.h"

#include "ShellTestSupport.h"

#include "platform/FileNames.h"
#include "platform/SettingsStore.h"

#include <gtest/gtest.h>

#include <QDir>

#include <map>
#include <sys/stat.h>

namespace {

using shelltest::TempFolder;

// Allocate hands out the lowest free number from 1 up and returns 0 once every slot is taken.
// After 4 and 7 are freed, it refills 4 before 7 and then returns 0 again, so a freed number is
// reused lowest first.
TEST(ProjectSlots, TakesTheLowestFreeSlotAndNoneWhenAllTenAreUsed) {
    TProjectSlots table;
    for (int n = 1; n <= kMaxProjects; ++n) {
        EXPECT_EQ(table.Allocate(), n);
    }
    EXPECT_EQ(table.Allocate(), 0);
    EXPECT_EQ(table.UsedCount(), kMaxProjects);

    table.Free(4);
    table.Free(7);
    EXPECT_FALSE(table.Used(4));
    EXPECT_EQ(table.Allocate(), 4);
    EXPECT_EQ(table.Allocate(), 7);
    EXPECT_EQ(table.Allocate(), 0);
}

// The numbers -1, 0, kMaxProjects + 1 and 1000 name no slot. Used is false for them, Free does
// nothing, and even writing true through table[n] changes nothing that Used or UsedCount later
// reports, so the one real allocation is still the only one counted.
TEST(ProjectSlots, NumbersOutsideTheTableNameNoSlot) {
    TProjectSlots table;
    table.Allocate();
    for (int n : {-1, 0, kMaxProjects + 1, 1000}) {
        EXPECT_FALSE(table.Used(n)) << n;
        EXPECT_FALSE(table[n].used) << n;
        table.Free(n); // does nothing
        table[n].used = true;
        EXPECT_FALSE(table.Used(n)) << n;
    }
    EXPECT_EQ(table.UsedCount(), 1);
}

TEST(ActiveProject, TableOfSetAndFreeRules) {
    TProjectSlots table;
    table.Allocate(); // 1
    table.Allocate(); // 2
    table.Allocate(); // 3
    // This leaves slots 1 and 3 used and 2 free, which is the table that both sets of cases below
    // run against.
    table.Free(2);

    struct SetCase {
        int n;
        int active;
    };
    // ResolveActiveProject returns n only when n names a used slot. The free slot 2 and the
    // out-of-range numbers 0, -1 and 11 all give -1.
    for (const SetCase& c : std::vector<SetCase>{{1, 1}, {3, 3}, {2, -1}, {0, -1}, {-1, -1}, {11, -1}}) {
        EXPECT_EQ(ResolveActiveProject(table, c.n), c.active) << c.n;
    }

    // Slot 3 is freed: the highest used slot left takes over only when 3 was active.
    table.Free(3);
    struct FreeCase {
        int freed;
        int active;
        int after;
    };
    // With 3 freed and only 1 still used, freeing the active slot 3 moves the active project to 1.
    // An active 1 stays 1, and "none" (-1) stays -1.
    for (const FreeCase& c : std::vector<FreeCase>{{3, 3, 1}, {3, 1, 1}, {3, -1, -1}}) {
        EXPECT_EQ(ActiveAfterFree(table, c.freed, c.active), c.after) << c.freed << " " << c.active;
    }
    table.Free(1);
    // When the last used slot is the one freed, no slot is left to take over, so the result is -1.
    EXPECT_EQ(ActiveAfterFree(table, 1, 1), -1);
}

TEST(Captions, SlotCaptionsAndEscapedMenuTexts) {
    struct Case {
        int slot;
        int type;
        QString driver;
        QString caption;
    };
    // The caption is "[slot]" plus the text for the box type, then " : " and the driver name.
    // Types 0 to 4 map to closed, vented, 4th order bandpass, 6th order bandpass and passive
    // radiator. The unknown type 7 leaves the type text empty, giving "[5] : X".
    const std::vector<Case> cases = {
        {1, 1, "Acme W8", "[1]vented : Acme W8"},
        {10, 0, "Acme W8", "[10]closed : Acme W8"},
        {2, 2, "B&W 10", "[2]4th order bandpass : B&W 10"},
        {3, 3, "X", "[3]6th order bandpass : X"},
        {4, 4, "X", "[4]passive radiator : X"},
        {5, 7, "X", "[5] : X"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SlotCaption(c.slot, c.type, c.driver), c.caption);
    }
    // Each '&' is doubled, so a menu shows the driver name "B&W" literally instead of taking '&'
    // as a shortcut marker. "&&" becoming "&&&&" shows that ampersands which are already doubled
    // are doubled again.
    EXPECT_EQ(EscapeAmpersands("[2]4th order bandpass : B&W 10"), "[2]4th order bandpass : B&&W 10");
    EXPECT_EQ(EscapeAmpersands("&&"), "&&&&");
}

// Categories match by exact, case-sensitive name, so "Box" and "box" are two categories. They
// appear in the order their first file was listed. An entry's number is its running count among
// all definitions read, so c.flt is number 3 although it is the second entry under "Box".
TEST(CalculatorMenu, CategoriesGroupByExactNameInListingOrder) {
    const std::map<QString, QString> categories = {
        {"a.flt", "Box"}, {"b.flt", "box"}, {"c.flt", "Box"}, {"d.flt", "Filters"}};
    const TCalculatorLoader loader = [&](const QString& path, int, QString& category, QString& name,
                                         QString&) {
        category = categories.at(path);
        name = "calc " + path;
        return true;
    };
    const TCalculatorMenu menu = BuildCalculatorMenu({"a.flt", "b.flt", "c.flt", "d.flt"}, loader);
    ASSERT_EQ(menu.categories.size(), 3u);
    EXPECT_EQ(menu.categories[0].name, "Box");
    EXPECT_EQ(menu.categories[1].name, "box");
    EXPECT_EQ(menu.categories[2].name, "Filters");
    ASSERT_EQ(menu.categories[0].entries.size(), 2u);
    EXPECT_EQ(menu.categories[0].entries[0].number, 1);
    EXPECT_EQ(menu.categories[0].entries[1].number, 3);
    EXPECT_EQ(menu.categories[0].entries[1].name, "calc c.flt");
    EXPECT_EQ(menu.definitionCount, 4);
    // The report is empty because nothing was skipped for limits and no file failed to load.
    EXPECT_TRUE(CalculatorMenuReport(menu).isEmpty());
}

TEST(CalculatorMenu, BoundsAndUnreadableFiles) {
    struct Case {
        const char* what;
        int files;
        bool categoryPerFile;
        int failEvery; // 0: none fails
        int read;
        int categories;
        int skipped;
        int errors;
    };
    // The cases show 60 definitions and 30 categories at most. With 32 files each in its own
    // category, 30 are read and 2 are skipped. With failEvery 2, files 2, 4, 6, 8 and 10 fail,
    // giving 5 definitions read and 5 errors.
    const std::vector<Case> cases = {
        {"sixty fit", 60, false, 0, 60, 1, 0, 0},
        {"the 61st is skipped", 61, false, 0, 60, 1, 1, 0},
        {"thirty categories fit", 30, true, 0, 30, 30, 0, 0},
        {"a 31st category is skipped", 32, true, 0, 30, 30, 2, 0},
        {"unreadable files take no number", 10, false, 2, 5, 1, 0, 5},
        {"no files", 0, false, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        QStringList files;
        for (int i = 1; i <= c.files; ++i) {
            files << QString::number(i);
        }
        std::vector<int> numbers;
        // The loader records the number it is handed for every file it accepts, so the loop below
        // can check that failed files consume no number.
        const TCalculatorLoader loader = [&](const QString& path, int number, QString& category,
                                             QString& name, QString& error) {
            const int index = path.toInt();
            if (c.failEvery > 0 && index % c.failEvery == 0) {
                error = "bad";
                return false;
            }
            numbers.push_back(number);
            category = c.categoryPerFile ? "cat" + path : "one";
            name = path;
            return true;
        };
        const TCalculatorMenu menu = BuildCalculatorMenu(files, loader);
        EXPECT_EQ(menu.definitionCount, c.read) << c.what;
        EXPECT_EQ(static_cast<int>(menu.categories.size()), c.categories) << c.what;
        EXPECT_EQ(menu.skippedForLimits, c.skipped) << c.what;
        EXPECT_EQ(menu.errors.size(), c.errors) << c.what;
        // Numbers count the definitions read, without gaps.
        for (std::size_t i = 0; i < numbers.size() && static_cast<int>(i) < menu.definitionCount; ++i) {
            EXPECT_EQ(numbers[i], static_cast<int>(i) + 1) << c.what;
        }
        // A report is expected exactly when something was skipped or failed.
        EXPECT_EQ(CalculatorMenuReport(menu).isEmpty(), c.skipped == 0 && c.errors == 0) << c.what;
    }
}

TEST(CommandLine, SwitchesAreNotFiles) {
    struct Case {
        QString argument;
        bool isSwitch;
    };
    // A leading '-' makes a switch. "/debug" and "/DEBUG" are switches, but "/box.bvp" and
    // "/home/me/box.bvp" are files, so a leading slash alone does not decide it.
    for (const Case& c : std::vector<Case>{{"-debug", true},
                                           {"/debug", true},
                                           {"/DEBUG", true},
                                           {"--style", true},
                                           {"/home/me/box.bvp", false},
                                           {"box.bvp", false},
                                           {"/box.bvp", false}}) {
        EXPECT_EQ(IsCommandLineSwitch(c.argument), c.isSwitch) << c.argument.toStdString();
    }
}

TEST(CommandLine, FilesAreMadeAbsoluteAndMissingOnesReported) {
    TempFolder folder;
    shelltest::WriteText(folder.path() / "a.bvp", "");
    shelltest::WriteText(folder.path() / "sub" / "b.bvp", "");
    const QString base = QString::fromStdString(folder.path().string());
    // Relative names are resolved against base and switches are dropped. "sub/../a.bvp" normalises
    // to base/a.bvp and is kept a second time, so duplicates are not removed. A missing name is
    // reported as typed rather than made absolute, and a folder is refused with its absolute path
    // in quotes.
    const TCommandLineFiles named = ProjectArguments(
        {"a.bvp", "-debug", "/debug", "missing.bvp", base + "/sub/b.bvp", "sub/../a.bvp", "sub"}, base);
    EXPECT_EQ(named.files, QStringList({base + "/a.bvp", base + "/sub/b.bvp", base + "/a.bvp"}));
    EXPECT_EQ(named.missing, QStringList({"missing.bvp"}));
    EXPECT_EQ(named.refused, QStringList({"\"" + base + "/sub\" is a folder, not a file"}));
}

// A name that exists but is no file that can be read is named with its reason, not as missing;
// a name that is not UTF-8 names its file.
TEST(CommandLine, WhatIsNoReadableFileIsNamedWithItsReason) {
    TempFolder folder;
    const std::filesystem::path dir = folder.path();
    // The file name's bytes are not valid UTF-8, so the test checks that such a name survives the
    // conversion to text and back.
    shelltest::WriteText(dir / "proj_\xff\xfe.bvp", "[Box]\n");
    // A named pipe exists but is not a regular file, so it must be refused with a reason rather
    // than reported as missing.
    ASSERT_EQ(::mkfifo((dir / "pipe.bvp").c_str(), 0600), 0);
    // The link points at itself, so resolving it never ends. It must be named as a loop, not as
    // missing.
    std::filesystem::create_symlink(dir / "loop.bvp", dir / "loop.bvp");
    std::filesystem::create_directory(dir / "folder.bvp");
    const QString base = platform::PathToText(dir);
    const TCommandLineFiles named = ProjectArguments(
        {platform::FileNameToText(std::string("proj_\xff\xfe.bvp")), "pipe.bvp", "loop.bvp", "folder.bvp", "gone.bvp"},
        base);
    ASSERT_EQ(named.files.size(), 1);
    // Converting the accepted path back to a filesystem path gives the original bytes, so the file
    // can still be opened.
    EXPECT_EQ(platform::TextToPath(named.files.front()), dir / "proj_\xff\xfe.bvp");
    EXPECT_EQ(named.missing, QStringList({"gone.bvp"}));
    // Refusals keep the order in which the arguments were given.
    EXPECT_EQ(named.refused, QStringList({"\"" + base + "/pipe.bvp\" is not a regular file",
                                          "\"" + base + "/loop.bvp\" is a link that leads round in a loop",
                                          "\"" + base + "/folder.bvp\" is a folder, not a file"}));
    // Missing names come first, each prefixed "File not found : ", then the refusals, all joined
    // by newlines with none at the end.
    EXPECT_EQ(CommandLineReport(named),
              "File not found : gone.bvp\n" + named.refused.join(QLatin1Char('\n')));
    // A command line made only of switches gives an empty report.
    EXPECT_EQ(CommandLineReport(ProjectArguments({"-debug"}, base)), QString());
}

TEST(Toolbar, SizeRule) {
    // ToolbarMetrics gives fixed triples for the two sizes, compared whole.
    EXPECT_EQ(ToolbarMetrics(true), (TToolbarMetrics{69, 36, 36}));
    EXPECT_EQ(ToolbarMetrics(false), (TToolbarMetrics{21, 21, 22}));
}

// ---------------------------------------------------------------------------------------------

TEST(DesktopLayout, RoundTripThroughTheStore) {
    platform::MemorySettingsStore store;
    // A store with no Desktop values gives a layout whose valid flag is false.
    EXPECT_FALSE(LoadDesktop(store).valid);
    const TDesktopLayout saved{true, 10, 20, 600, 800, 30, 40, 300, 500};
    // One save writes the eight values in a fixed order, main window first then plot window, each
    // as left, top, height, width, and then flushes once.
    ASSERT_TRUE(SaveDesktop(store, saved));
    EXPECT_EQ(store.flushes, 1);
    EXPECT_EQ(store.writes,
              (std::vector<std::string>{"Desktop/MainLeft", "Desktop/MainTop", "Desktop/MainHeight",
                                        "Desktop/MainWidth", "Desktop/PlotLeft", "Desktop/PlotTop",
                                        "Desktop/PlotHeight", "Desktop/PlotWidth"}));
    EXPECT_EQ(LoadDesktop(store), saved);
}

// Any one of the eight values being absent, a string, a double, a zero width or a negative height
// makes the whole layout invalid. The result is then a default TDesktopLayout, never partly
// filled.
TEST(DesktopLayout, AMissingOrUnreadableValueMakesItInvalid) {
    struct Case {
        const char* what;
        const char* name;
        platform::MemorySettingsStore::Value value;
        bool erase;
    };
    const std::vector<Case> cases = {
        {"missing", "Desktop/PlotWidth", 0, true},
        {"a string", "Desktop/MainTop", std::string("ten"), false},
        {"a double", "Desktop/MainLeft", 1.5, false},
        {"zero width", "Desktop/MainWidth", 0, false},
        {"negative height", "Desktop/PlotHeight", -5, false},
    };
    for (const Case& c : cases) {
        platform::MemorySettingsStore store;
        for (const char* name : {"MainLeft", "MainTop", "MainHeight", "MainWidth", "PlotLeft", "PlotTop",
                                 "PlotHeight", "PlotWidth"}) {
            // Every value is seeded with 100 except the one a "missing" case erases. For the other
            // cases, the named value is then seeded again over the 100.
            if (!(c.erase && std::string("Desktop/") + name == c.name)) {
                store.Seed(std::string("Desktop/") + name, 100);
            }
        }
        if (!c.erase) {
            store.Seed(c.name, c.value);
        }
        const TDesktopLayout layout = LoadDesktop(store);
        EXPECT_FALSE(layout.valid) << c.what;
        EXPECT_EQ(layout, TDesktopLayout{}) << c.what;
    }
}

TEST(DesktopLayout, ClampsToTheScreenThereNow) {
    const TScreenRect screen{0, 0, 1280, 800};
    struct Case {
        TScreenRect saved;
        TScreenRect clamped;
    };
    // The screen is 1280 x 800. A window saved at 2500,1500 with size 800 x 600 moves so that it
    // ends at the screen's edge: left 1280 - 800 = 480 and top 800 - 600 = 200. A window larger
    // than the screen shrinks to fill it. Huge values shrink to width 1280 and top 800 - 10 = 790
    // without overflowing.
    const std::vector<Case> cases = {
        {{100, 100, 800, 600}, {100, 100, 800, 600}},                   // fits
        {{2500, 1500, 800, 600}, {480, 200, 800, 600}},                 // saved on a larger screen
        {{-300, -50, 800, 600}, {0, 0, 800, 600}},                      // off the left and top
        {{100, 100, 3000, 2000}, {0, 0, 1280, 800}},                    // larger than the screen
        {{2147483000, 2147483000, 2147483000, 10}, {0, 790, 1280, 10}}, // no overflow
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClampToArea(c.saved, screen), c.clamped) << c.saved.left << "," << c.saved.top;
    }
    // The area's own origin counts, so on a screen starting at x = 1280 the window moves to 1280,0
    // rather than to 0,0.
    EXPECT_EQ(ClampToArea({0, 0, 800, 600}, {1280, 0, 1920, 1080}), (TScreenRect{1280, 0, 800, 600}));
}

// A restored main window keeps its whole frame on the screen: the title bar above the inner area
// and the borders around it count. Frames as a window manager draws them at 100 % (a 20-pixel
// title bar, 5 below) and at 150 % in the program's own pixels.
TEST(DesktopLayout, ARestoredWindowKeepsItsWholeFrameOnTheScreen) {
    const TScreenRect screen{0, 0, 1920, 1200};
    const TScreenRect scaled{0, 0, 1280, 800};
    const TScreenRect belowAPanel{0, 30, 1920, 1170};
    const TFrameMargins frame{1, 20, 1, 5};
    const TFrameMargins frameScaled{1, 14, 1, 4};
    struct Case {
        const char* what;
        TScreenRect saved;
        TFrameMargins frame;
        TScreenRect area;
        TScreenRect placed;
    };
    // With a 1920 x 1200 screen and frame {1, 20, 1, 5}, the frame must also fit. "above" moves
    // down to top 20 so the title bar fits. "below" goes to 1200 - 5 - 500 = 695. "right" goes to
    // 1920 - 1 - 900 = 1019. A window larger than the screen becomes 1918 x 1175. Below a panel
    // the top is 30 + 20 = 50, and negative margins count as 0.
    const std::vector<Case> cases = {
        {"fits", {100, 100, 900, 500}, frame, screen, {100, 100, 900, 500}},
        {"above", {100, -300, 900, 500}, frame, screen, {100, 20, 900, 500}},
        {"title bar just above", {100, 10, 900, 500}, frame, screen, {100, 20, 900, 500}},
        {"below", {200, 750, 900, 500}, frame, screen, {200, 695, 900, 500}},
        {"left", {-400, 100, 900, 500}, frame, screen, {1, 100, 900, 500}},
        {"right", {1500, 100, 900, 500}, frame, screen, {1019, 100, 900, 500}},
        {"larger than the screen", {0, 0, 3000, 2000}, frame, screen, {1, 20, 1918, 1175}},
        {"above at 150 %", {100, -300, 900, 500}, frameScaled, scaled, {100, 14, 900, 500}},
        {"below at 150 %", {200, 500, 900, 500}, frameScaled, scaled, {200, 296, 900, 500}},
        {"below a panel", {100, -300, 900, 500}, frame, belowAPanel, {100, 50, 900, 500}},
        {"no frame", {100, -300, 900, 500}, {}, screen, {100, 0, 900, 500}},
        {"margins below 0", {100, -300, 900, 500}, {-5, -5, -5, -5}, screen, {100, 0, 900, 500}},
        {"no overflow", {2147483000, 2147483000, 2147483000, 10}, frame, screen, {1, 1185, 1918, 10}},
    };
    for (const Case& c : cases) {
        const TScreenRect placed = PlaceFramedWindow(c.saved, c.frame, c.area);
        EXPECT_EQ(placed, c.placed) << c.what << ": " << placed.left << "," << placed.top << " "
                                    << placed.width << "x" << placed.height;
        // The frame around it lies on the screen whenever the screen can hold it.
        const std::int64_t frameLeft = std::int64_t{placed.left} - std::max(c.frame.left, 0);
        const std::int64_t frameTop = std::int64_t{placed.top} - std::max(c.frame.top, 0);
        const std::int64_t frameRight = std::int64_t{placed.left} + placed.width + std::max(c.frame.right, 0);
        const std::int64_t frameBottom =
            std::int64_t{placed.top} + placed.height + std::max(c.frame.bottom, 0);
        EXPECT_GE(frameLeft, c.area.left) << c.what;
        EXPECT_GE(frameTop, c.area.top) << c.what;
        EXPECT_LE(frameRight, std::int64_t{c.area.left} + c.area.width) << c.what;
        EXPECT_LE(frameBottom, std::int64_t{c.area.top} + c.area.height) << c.what;
    }
}

// Under a scale factor the reported margins are rounded: one more pixel each side is placed.
TEST(DesktopLayout, UnderAScaleFactorTheFrameCountsOnePixelMoreEachSide) {
    struct Case {
        TFrameMargins reported;
        double ratio;
        TFrameMargins placed;
    };
    // At a ratio of 1.0 the margins pass through unchanged. Otherwise each side becomes
    // max(reported, 0) + 1, so -3 gives 1 and 0 gives 1. INT_MAX stays INT_MAX instead of wrapping
    // round.
    const std::vector<Case> cases = {
        {{1, 20, 1, 5}, 1.0, {1, 20, 1, 5}},   {{1, 14, 1, 3}, 1.5, {2, 15, 2, 4}},
        {{0, 0, 0, 0}, 1.5, {1, 1, 1, 1}},     {{1, 10, 1, 3}, 2.0, {2, 11, 2, 4}},
        {{-3, 14, 1, 3}, 1.25, {1, 15, 2, 4}}, {{2147483647, 0, 0, 0}, 1.5, {2147483647, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MarginsForPlacing(c.reported, c.ratio), c.placed) << c.ratio;
    }
}

} // namespace

namespace {

TEST(TileWindows, TilesFillTheWorkspaceAndNeverLeaveIt) {
    struct Case {
        const char* what;
        std::vector<TTileLimits> windows;
        int width;
        int height;
        int grid;
        std::vector<TTilePlace> places;
    };
    // In these cases the four limits read as smallest width and height, then largest, with 0
    // meaning no limit, so the project frame is fixed at 806 x 428.
    const TTileLimits free{0, 0, 0, 0};
    const TTileLimits project{806, 428, 806, 428}; // a fixed-size frame
    // Five windows on 1000 x 600 give rows of three and two. The 1000 / 3 = 333 split gives the
    // last tile the remainder, 334. A fixed 806 x 428 frame keeps its size but is pulled back
    // inside the workspace: 1152 - 806 = 346 and 630 - 428 = 202. On the 8-pixel grid, 500 x 315
    // tiles round down to 496 x 312, and 202 rounds down to 200.
    const std::vector<Case> cases = {
        {"nothing to tile", {}, 800, 600, 1, {}},
        {"one window fills the workspace", {free}, 1000, 600, 1, {{0, 0, 1000, 600}}},
        {"two side by side", {free, free}, 1000, 600, 1, {{0, 0, 500, 600}, {500, 0, 500, 600}}},
        {"five: three above, two below sharing the row",
         {free, free, free, free, free},
         1000,
         600,
         1,
         {{0, 0, 333, 300}, {333, 0, 333, 300}, {666, 0, 334, 300}, {0, 300, 500, 300}, {500, 300, 500, 300}}},
        {"fixed frames larger than their tiles overlap inside the workspace",
         {free, project, project, project},
         1152,
         630,
         1,
         {{0, 0, 576, 315}, {346, 0, 806, 428}, {0, 202, 806, 428}, {346, 202, 806, 428}}},
        {"a frame wider than the workspace keeps its size at the left edge",
         {{2000, 100, 0, 0}},
         1000,
         600,
         1,
         {{0, 0, 2000, 600}}},
        {"a frame that cannot grow keeps its largest size in its tile",
         {free, {0, 0, 100, 50}},
         1000,
         600,
         1,
         {{0, 0, 500, 600}, {500, 0, 100, 50}}},
        {"on an 8-pixel grid",
         {free, free, project},
         1001,
         630,
         8,
         {{0, 0, 496, 312}, {496, 0, 496, 312}, {0, 200, 806, 428}}},
    };
    for (const Case& c : cases) {
        const std::vector<TTilePlace> places = TilePlaces(c.windows, c.width, c.height, c.grid, c.grid);
        ASSERT_EQ(places.size(), c.places.size()) << c.what;
        for (std::size_t i = 0; i < places.size(); ++i) {
            EXPECT_EQ(places[i], c.places[i])
                << c.what << ", window " << i << ": " << places[i].left << "," << places[i].top << " "
                << places[i].width << "x" << places[i].height;
        }
    }
}

// Values round down to a multiple of the grid. A grid of 1 changes nothing, and a negative value
// such as -5 is returned unchanged rather than rounded.
TEST(TileWindows, AlignToGridRoundsDown) {
    EXPECT_EQ(AlignToGrid(398, 8), 392);
    EXPECT_EQ(AlignToGrid(400, 8), 400);
    EXPECT_EQ(AlignToGrid(7, 8), 0);
    EXPECT_EQ(AlignToGrid(398, 1), 398);
    EXPECT_EQ(AlignToGrid(-5, 8), -5);
}

} // namespace

namespace {

TEST(NewProjectPlace, BesideThePlotWindowOrElseBelowItsBars) {
    struct Case {
        const char* what;
        TTilePlace plot;
        int slot;
        TTilePlace place;
    };
    // A 1728 x 990 workspace, an 806 x 428 project frame, plot bars 50 high, a 20-pixel grid.
    const std::vector<Case> cases = {
        {"beside the plot window", {0, 0, 920, 980}, 1, {920, 0, 806, 428}},
        {"the cascade steps down and right", {0, 0, 900, 980}, 3, {922, 48, 806, 428}},
        {"the cascade is five deep", {0, 0, 800, 980}, 6, {800, 0, 806, 428}},
        {"no room beside: right edge, below the bars", {0, 0, 940, 980}, 1, {922, 60, 806, 428}},
        {"below the bars of a lower plot window", {0, 300, 1200, 600}, 2, {922, 380, 806, 428}},
        {"no plot window", {0, 0, 0, 0}, 2, {24, 24, 806, 428}},
    };
    for (const Case& c : cases) {
        // The arguments are the workspace size, the plot window, its bar height, the project frame
        // size, the slot and the grid. A plot 920 wide leaves 808 pixels beside it, so slot 1 goes
        // at 920,0. A plot 940 wide leaves too little, so the frame goes at the right edge 1728 -
        // 806 = 922, with its top below the 50-pixel bars rounded up to the grid, which is 60.
        // Slot 6 lands where slot 1 would, since the cascade repeats every five.
        const TTilePlace place = PlaceNewProject(1728, 990, c.plot, 50, 806, 428, c.slot, 20);
        EXPECT_EQ(place, c.place) << c.what << ": " << place.left << "," << place.top;
    }
    // Never out of a workspace smaller than the frame.
    EXPECT_EQ(PlaceNewProject(500, 300, {0, 0, 300, 300}, 50, 806, 428, 1, 20), (TTilePlace{0, 0, 806, 428}));
}

// Each project stands apart from the one opened before it, by a grid row at least, wholly inside
// the workspace, however little room the workspace leaves; the cascade is as deep as it allows.
TEST(NewProjectPlace, EachProjectStandsApartFromTheOneBefore) {
    struct Case {
        const char* what;
        int areaWidth, areaHeight;
        TTilePlace plot;
        int plotBars, projectWidth, projectHeight, gridY;
        std::vector<int> tops; // of slots 1, 2, ...; empty: not checked
    };
    // clang-format off
    const std::vector<Case> cases = {
        // 1280 x 1024 at 150 %: the project as wide as the workspace, room for 95 pixels below
        // the bars' 80 and so for no step below them; the cascade lifts by one row.
        {"150 %, grid", 767, 523, {0, 0, 400, 523}, 80, 767, 428, 20, {60, 80, 60, 80, 60, 80}},
        {"150 %, no grid", 767, 523, {0, 0, 400, 523}, 80, 767, 428, 1, {71, 95, 71, 95}},
        {"one step below the bars", 767, 558, {0, 0, 400, 558}, 80, 767, 428, 20, {80, 120, 80, 120}},
        {"three steps below the bars", 767, 600, {0, 0, 400, 600}, 80, 767, 428, 20, {80, 120, 140, 160, 80}},
        {"all five", 1728, 990, {0, 300, 1200, 600}, 50, 806, 428, 20, {360, 380, 400, 440, 460, 360}},
        {"beside, short", 1728, 470, {0, 0, 900, 470}, 50, 806, 428, 20, {0, 24, 0, 24}},
        {"beside, as tall as the workspace", 1728, 428, {0, 0, 800, 428}, 50, 806, 428, 20, {0, 0}},
        {"no plot window, short", 900, 460, {0, 0, 0, 0}, 0, 806, 428, 1, {0, 24, 0}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TTilePlace> places;
        for (int slot = 1; slot <= 10; ++slot)
            places.push_back(PlaceNewProject(c.areaWidth, c.areaHeight, c.plot, c.plotBars, c.projectWidth,
                                             c.projectHeight, slot, c.gridY));
        for (std::size_t i = 0; i < places.size(); ++i) {
            const TTilePlace& place = places[i];
            EXPECT_TRUE(place.left >= 0 && place.top >= 0 && place.left + place.width <= c.areaWidth &&
                        place.top + place.height <= c.areaHeight)
                << "slot " << i + 1 << " at " << place.left << "," << place.top;
            if (i < c.tops.size()) {
                EXPECT_EQ(place.top, c.tops[i]) << "slot " << i + 1;
            }
            if (i > 0) {
                // Consecutive slots must differ by at least max(gridY, 20) in left or in top,
                // whichever differs more, so no project hides exactly behind the one before it.
                EXPECT_GE(std::max(std::abs(place.left - places[i - 1].left),
                                   std::abs(place.top - places[i - 1].top)),
                          std::max(c.gridY, 20))
                    << "slots " << i << " and " << i + 1;
            }
        }
    }
}

} // namespace
