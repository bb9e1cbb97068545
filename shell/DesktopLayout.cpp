/*
 * Saves and restores the main and plot windows' rectangles as eight integers under the store's
 * "Desktop" group, and fits saved rectangles into the screen's current available area. One table
 * of key names and member pointers drives both LoadDesktop and SaveDesktop, so each key always
 * maps to the same field. ClampToArea does the fitting. PlaceFramedWindow first shrinks the area
 * by the frame's margins, which MarginsForPlacing widens by one pixel on a scaled screen.
 */
#include "shell/DesktopLayout.h"

#include <algorithm>
#include <limits>
#include <string>

namespace {

// Pairs a key name with the layout member it fills on load and is written from on save.
struct DesktopValue {
    const char* name;
    std::int32_t TDesktopLayout::*field;
};

// The order the values are written in.
constexpr DesktopValue kDesktopValues[] = {
    {"MainLeft", &TDesktopLayout::MainLeft},     {"MainTop", &TDesktopLayout::MainTop},
    {"MainHeight", &TDesktopLayout::MainHeight}, {"MainWidth", &TDesktopLayout::MainWidth},
    {"PlotLeft", &TDesktopLayout::PlotLeft},     {"PlotTop", &TDesktopLayout::PlotTop},
    {"PlotHeight", &TDesktopLayout::PlotHeight}, {"PlotWidth", &TDesktopLayout::PlotWidth},
};

// Builds the store key: "MainLeft" becomes "Desktop/MainLeft".
std::string DesktopName(const char* value) {
    return std::string("Desktop/") + value;
}

} // namespace

TDesktopLayout LoadDesktop(const platform::SettingsStore& store) {
    TDesktopLayout layout;
    for (const DesktopValue& value : kDesktopValues) {
        const std::optional<std::int32_t> read = store.ReadInteger(DesktopName(value.name));
        // One missing or unreadable value discards everything read so far: the result is the
        // default layout, with valid false and every value 0.
        if (!read) {
            return {};
        }
        layout.*value.field = *read;
    }
    // Positions may take any value, negative included; only a width or height of 0 or less is
    // refused.
    if (layout.MainWidth <= 0 || layout.MainHeight <= 0 || layout.PlotWidth <= 0 || layout.PlotHeight <= 0) {
        return {};
    }
    layout.valid = true;
    return layout;
}

platform::StoreResult SaveDesktop(platform::SettingsStore& store, const TDesktopLayout& layout) {
    for (const DesktopValue& value : kDesktopValues) {
        store.WriteInteger(DesktopName(value.name), layout.*value.field);
    }
    // Only Flush's result reaches the caller.
    return store.Flush();
}

// Example: window {100, 50, 2000, 900} in area {0, 0, 1920, 1040}. The width is cut to 1920, so
// maxLeft is 0 and left becomes 0. The height 900 fits, maxTop is 140 and top stays 50. A
// resulting size is never below 1.
TScreenRect ClampToArea(const TScreenRect& window, const TScreenRect& area) {
    TScreenRect result = window;
    // 64-bit sums: a stored value near the Integer limits must not overflow.
    result.width =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(window.width, 1, std::max(area.width, 1)));
    result.height =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(window.height, 1, std::max(area.height, 1)));
    // An empty area leaves the window at its top left corner.
    const std::int64_t maxLeft =
        std::max<std::int64_t>(area.left, std::int64_t{area.left} + area.width - result.width);
    const std::int64_t maxTop =
        std::max<std::int64_t>(area.top, std::int64_t{area.top} + area.height - result.height);
    result.left = static_cast<std::int32_t>(std::clamp<std::int64_t>(window.left, area.left, maxLeft));
    result.top = static_cast<std::int32_t>(std::clamp<std::int64_t>(window.top, area.top, maxTop));
    return result;
}

TScreenRect PlaceFramedWindow(const TScreenRect& inner, const TFrameMargins& frame, const TScreenRect& area) {
    // The inner area keeps to the screen less the frame's margins.
    const auto margin = [](std::int32_t value) { return std::int64_t{std::max(value, 0)}; };
    // Example: area {0, 0, 1920, 1080} and frame {8, 31, 8, 8} give the inner area {8, 31, 1904,
    // 1041}, within which ClampToArea then fits the window.
    const std::int64_t left = std::int64_t{area.left} + margin(frame.left);
    const std::int64_t top = std::int64_t{area.top} + margin(frame.top);
    const std::int64_t width = std::int64_t{area.width} - margin(frame.left) - margin(frame.right);
    const std::int64_t height = std::int64_t{area.height} - margin(frame.top) - margin(frame.bottom);
    // The 64-bit values are brought back into the 32-bit range before they form a rectangle; width
    // and height are first kept at least 1.
    const auto toInt = [](std::int64_t value) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(
            value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    };
    return ClampToArea(inner, {toInt(left), toInt(top), toInt(std::max<std::int64_t>(width, 1)),
                               toInt(std::max<std::int64_t>(height, 1))});
}

TFrameMargins MarginsForPlacing(const TFrameMargins& reported, double devicePixelRatio) {
    // At a ratio of exactly 1 the margins come back unchanged, negative ones included.
    if (devicePixelRatio == 1.0) {
        return reported;
    }
    // Each side becomes its value floored at 0, plus 1, stopping at the largest 32-bit value: at
    // ratio 1.5 a margin of 7 becomes 8 and one of -3 becomes 1.
    const auto grown = [](std::int32_t value) {
        return std::max(value, 0) < std::numeric_limits<std::int32_t>::max()
                   ? std::max(value, 0) + 1
                   : std::numeric_limits<std::int32_t>::max();
    };
    return {grown(reported.left), grown(reported.top), grown(reported.right), grown(reported.bottom)};
}
