/*
 * Holds the main window's rules as plain functions and a slot table, apart from any widget, so
 * they can be run on their own. Project slots are numbered from 1 to kMaxProjects and kept at
 * index n-1; the active-project helpers and captions read them through that numbering. Calculator
 * files are turned into a category menu under fixed limits, and command-line arguments into files
 * to open, with a report for each. The remaining functions do the geometry of grid snapping,
 * tiling and where a new project window goes.
 */
#include "shell/MainRules.h"

#include "platform/FileNames.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cstdint>
#include <limits>

// Takes the first free slot, resets it to a fresh TProj and marks it used; returns 0 when all
// kMaxProjects slots are taken.
int TProjectSlots::Allocate() {
    for (int n = 1; n <= kMaxProjects; ++n) {
        if (!slots_[n - 1].used) {
            slots_[n - 1] = TProj{};
            slots_[n - 1].used = true;
            return n;
        }
    }
    return 0;
}

// Resetting to TProj{} clears the used mark; numbers out of range are ignored.
void TProjectSlots::Free(int n) {
    if (InRange(n)) {
        slots_[n - 1] = TProj{};
    }
}

// An out-of-range number reads the shared empty none_ instead of failing.
const TProj& TProjectSlots::operator[](int n) const {
    return InRange(n) ? slots_[n - 1] : none_;
}

TProj& TProjectSlots::operator[](int n) {
    if (InRange(n)) {
        return slots_[n - 1];
    }
    none_ = TProj{}; // writes through an out-of-range number reach nothing lasting
    return none_;
}

int TProjectSlots::UsedCount() const {
    int count = 0;
    for (const TProj& slot : slots_) {
        count += slot.used ? 1 : 0;
    }
    return count;
}

// Gives -1, not 0, when no slot is used; ActiveAfterFree passes this on as the new active project.
int TProjectSlots::HighestUsed() const {
    for (int n = kMaxProjects; n >= 1; --n) {
        if (slots_[n - 1].used) {
            return n;
        }
    }
    return -1;
}

// Only used slots are compared, and a null window gives 0 without searching.
int TProjectSlots::SlotOf(const IProjectWindow* window) const {
    if (window == nullptr) {
        return 0;
    }
    for (int n = 1; n <= kMaxProjects; ++n) {
        if (slots_[n - 1].used && slots_[n - 1].window == window) {
            return n;
        }
    }
    return 0;
}

int ResolveActiveProject(const TProjectSlots& table, int n) {
    return table.Used(n) ? n : -1;
}

// The active project stays unless it was the one freed; then it becomes the highest used slot, or
// -1 when none is left.
int ActiveAfterFree(const TProjectSlots& table, int freed, int active) {
    if (freed != active) {
        return active;
    }
    return table.HighestUsed();
}

// Slot 3 gives "[3]", the box type's name, " : ", then brand and model.
QString SlotCaption(int slot, int boxType, const QString& brandAndModel) {
    return QStringLiteral("[%1]%2 : %3")
        .arg(slot)
        .arg(QString::fromUtf8(BoxTypeName(boxType)), brandAndModel);
}

// A file takes the number definitionCount+1, and the count only moves on a success, so numbers
// stay consecutive. For example, with A loaded, B failing and C loaded, A gets 1 and C gets 2.
// Files past kMaxCalculators, and files that would open a category past kMaxCalculatorCategories,
// count as skipped. Categories keep the order they first appear in. With no loader, every file is
// recorded as an error with empty error text.
TCalculatorMenu BuildCalculatorMenu(const QStringList& files, const TCalculatorLoader& loader) {
    TCalculatorMenu menu;
    for (const QString& path : files) {
        if (menu.definitionCount >= kMaxCalculators) {
            ++menu.skippedForLimits;
            continue;
        }
        const int number = menu.definitionCount + 1;
        QString category;
        QString name;
        QString error;
        if (!loader || !loader(path, number, category, name, error)) {
            menu.errors << QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), error);
            continue;
        }
        auto found = std::find_if(menu.categories.begin(), menu.categories.end(),
                                  [&](const TCalculatorCategory& c) { return c.name == category; });
        if (found == menu.categories.end()) {
            // This file's number is not taken, so the next file is offered it again.
            if (static_cast<int>(menu.categories.size()) >= kMaxCalculatorCategories) {
                ++menu.skippedForLimits;
                continue;
            }
            menu.categories.push_back({category, {}});
            found = std::prev(menu.categories.end());
        }
        found->entries.push_back({name, number});
        menu.definitionCount = number;
    }
    return menu;
}

// Gives an empty string when nothing was skipped and nothing failed.
QString CalculatorMenuReport(const TCalculatorMenu& menu) {
    QStringList lines;
    if (menu.skippedForLimits > 0) {
        lines << QStringLiteral("The calculators menu holds at most %1 calculators in %2 categories; "
                                "%3 calculator file(s) were left out.")
                     .arg(kMaxCalculators)
                     .arg(kMaxCalculatorCategories)
                     .arg(menu.skippedForLimits);
    }
    if (!menu.errors.isEmpty()) {
        lines << QStringLiteral("These calculator files could not be read:");
        lines << menu.errors;
    }
    return lines.join(QLatin1Char('\n'));
}

bool IsCommandLineSwitch(const QString& argument) {
    if (argument.startsWith(QLatin1Char('-'))) {
        return true;
    }
    // "/debug" and the like: a slash and a plain word, which no absolute file name looks like.
    static const QRegularExpression slashSwitch(QStringLiteral("^/[A-Za-z]+$"));
    return slashSwitch.match(argument).hasMatch();
}

// Each argument that is not empty and not a switch lands in exactly one list: missing (kept as
// typed), refused (the problem text), or files. An absolute argument replaces the base under
// std::filesystem's operator/.
TCommandLineFiles ProjectArguments(const QStringList& arguments, const QString& currentFolder) {
    TCommandLineFiles result;
    const std::filesystem::path base = platform::TextToPath(currentFolder);
    for (const QString& argument : arguments) {
        if (argument.isEmpty() || IsCommandLineSwitch(argument)) {
            continue;
        }
        // The bytes of the name, not Qt's reading of them: a name that is not UTF-8 stays itself.
        const std::filesystem::path path = (base / platform::TextToPath(argument)).lexically_normal();
        if (platform::FileIsMissing(path)) {
            result.missing << argument;
        } else if (const std::string problem = platform::FileReadProblem(path); !problem.empty()) {
            result.refused << QString::fromStdString(problem);
        } else {
            result.files << platform::PathToText(path);
        }
    }
    return result;
}

// All missing names share one line, and each refusal gets a line of its own; both lists empty
// gives an empty string.
QString CommandLineReport(const TCommandLineFiles& named) {
    QStringList lines;
    if (!named.missing.isEmpty()) {
        QStringList shown;
        for (const QString& name : named.missing) {
            shown << QString::fromStdString(platform::DisplayFileName(platform::TextToFileName(name)));
        }
        lines << QStringLiteral("File not found : ") + shown.join(QStringLiteral(", "));
    }
    lines << named.refused;
    return lines.join(QLatin1Char('\n'));
}

TToolbarMetrics ToolbarMetrics(bool captions) {
    if (captions) {
        return {69, 36, 36};
    }
    return {21, 21, 22};
}

// Rounds down to a multiple of step, so 50 with step 8 gives 48; a step below 2 or a negative
// value is returned unchanged.
int AlignToGrid(int value, int step) {
    if (step < 2 || value < 0) {
        return value;
    }
    return value - value % step;
}

// The column count grows until its square covers the count, so 5 windows give 3 columns and 2
// rows. The top row has three cells of a third of the width each, and the last row two cells of
// half the width each.
std::vector<TTilePlace> TilePlaces(const std::vector<TTileLimits>& windows, int width, int height,
                                   int gridX, int gridY) {
    std::vector<TTilePlace> places;
    const int count = static_cast<int>(windows.size());
    if (count == 0) {
        return places;
    }
    width = std::max(width, 1);
    height = std::max(height, 1);
    int columns = 1;
    while (columns * columns < count) {
        ++columns;
    }
    const int rows = (count + columns - 1) / columns;
    places.reserve(windows.size());
    for (int i = 0; i < count; ++i) {
        const int row = i / columns;
        // The last row's windows share its whole width.
        const int inRow = row == rows - 1 ? count - row * columns : columns;
        const int column = i - row * columns;
        // 64-bit products: the workspace may be large, the counts are small.
        const auto edge = [](int extent, int index, int parts) {
            return static_cast<int>(std::int64_t{extent} * index / parts);
        };
        const int cellLeft = edge(width, column, inRow);
        const int cellTop = edge(height, row, rows);
        const TTileLimits& limits = windows[static_cast<std::size_t>(i)];
        // The lower bound is at least 1; a positive maximum below the minimum is raised to it, and
        // no maximum leaves the upper bound open.
        const auto fit = [](int cell, int least, int most) {
            const int upper = most > 0 ? std::max(most, least) : std::numeric_limits<int>::max();
            return std::clamp(cell, std::max(least, 1), upper);
        };
        // Snapping is dropped when it would take the size below the window's minimum.
        const auto onGrid = [](int size, int step, int least) {
            const int aligned = AlignToGrid(size, step);
            return aligned >= std::max(least, 1) ? aligned : size;
        };
        TTilePlace place;
        place.width = fit(edge(width, column + 1, inRow) - cellLeft, limits.minWidth, limits.maxWidth);
        place.height = fit(edge(height, row + 1, rows) - cellTop, limits.minHeight, limits.maxHeight);
        place.width = fit(onGrid(place.width, gridX, limits.minWidth), limits.minWidth, limits.maxWidth);
        place.height = fit(onGrid(place.height, gridY, limits.minHeight), limits.minHeight, limits.maxHeight);
        // The cell's corner is pulled back until the window fits, then snapped down onto the grid.
        place.left = AlignToGrid(std::clamp(cellLeft, 0, std::max(0, width - place.width)), gridX);
        place.top = AlignToGrid(std::clamp(cellTop, 0, std::max(0, height - place.height)), gridY);
        places.push_back(place);
    }
    return places;
}

TTilePlace PlaceNewProject(int areaWidth, int areaHeight, const TTilePlace& plot, int plotBars,
                           int projectWidth, int projectHeight, int slot, int gridY) {
    constexpr int kStep = 24;
    constexpr int kDepth = 5;
    // The plot window's right edge, or 0 when there is no plot window.
    const int beside = plot.width > 0 ? plot.left + plot.width : 0;
    const int maxLeft = std::max(0, areaWidth - projectWidth);
    const int maxTop = std::max(0, areaHeight - projectHeight);
    const bool besidePlot = beside + projectWidth <= areaWidth;
    // The row of each step of the cascade, from its first choice: the top beside the plot
    // window, or below its bars rounded up onto the grid, so that snapping never lifts the
    // window over the bars.
    const auto row = [&](int step) {
        if (besidePlot) {
            return kStep * step;
        }
        int below = (plot.width > 0 ? plot.top + std::max(plotBars, 0) : 0) + kStep * step;
        if (gridY > 1 && below % gridY != 0) {
            below += gridY - below % gridY;
        }
        return below;
    };
    // The cascade is as deep as the workspace has rows for. Where it has none for a second
    // step, the cascade is lifted so that two projects opened one after the other never stand
    // on one another: a grid row apart (a whole step without a grid), the lower one on the
    // lowest row inside the workspace.
    int depth = 0;
    // For example, beside the plot with maxTop 60, rows 0, 24 and 48 fit but 72 does not, so depth
    // is 3 and slot 4 goes to step 0.
    while (depth < kDepth && row(depth) <= maxTop) {
        ++depth;
    }
    int step = (std::max(slot, 1) - 1) % kDepth;
    int top = std::clamp(row(step), 0, maxTop);
    if (depth >= 2) {
        step = (std::max(slot, 1) - 1) % depth;
        top = row(step);
    } else {
        // Example, not beside the plot, with plot top 0, bars 10, grid 8 and maxTop 30: rows are
        // 16 and 40, so depth is 1. Then lowest is 24 and lift is 24, so slot 1 gets top 0 and
        // slot 2 gets top 24.
        const int lowest = AlignToGrid(maxTop, gridY);
        const int lift = std::max(gridY, AlignToGrid(kStep, gridY));
        if (lowest - lift >= 0) {
            step = (std::max(slot, 1) - 1) % 2;
            top = lowest - lift * (1 - step);
        }
    }
    // Beside the plot, the cascade also steps right; otherwise the window sits against the
    // workspace's right edge.
    const int left = besidePlot ? std::clamp(beside + kStep * step, 0, maxLeft) : maxLeft;
    return {left, top, projectWidth, projectHeight};
}
