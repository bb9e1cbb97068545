/*
 * Works out an enclosure's total volume and outer sides from Vb and its vents, and fills in the
 * sides a user left free. proposeBox adds the vents' cylinders and the additional volume to Vb,
 * then takes a cube-root length with width and depth proportioned by 1.62. completeBox checks the
 * volume and every fixed side before dividing, then fills the free sides. Both scale a metric
 * total from litres to cm3, so their sides come out in cm, or in inches for English input.
 */
#include "ostrel/BoxDimensions.h"

#include <cmath>

namespace ostrel {

BoxProposal proposeBox(double vb, double ventDiameter, double ventLength, double ventCount,
                       double additionalVolume, bool english) {
    BoxProposal proposal;
    const double radius = ventDiameter / 2.0;
    double volume = 0.0; // in the unit whose cube root is a length: in3 or cm3
    if (english) {
        // English: inches cubed are already in3; a 4 in vent 10 in long is 2*2*10*3.14159 = 125.66
        // in3, times ventCount.
        proposal.portVolume = radius * radius * ventLength * 3.14159 * ventCount;
        proposal.totalVolume = proposal.portVolume + (additionalVolume + vb);
        volume = proposal.totalVolume;
    } else {
        // cm times cm times cm is cm3, and 0.001 turns it into litres so it adds to Vb in the same
        // unit.
        proposal.portVolume = radius * radius * ventLength * 3.14159 * ventCount * 0.001;
        proposal.totalVolume = additionalVolume + vb + proposal.portVolume;
        // Back to cm3 so that the cube root is in cm: 27 litres is 27000 cm3, whose root is 30 cm.
        volume = proposal.totalVolume * 1000.0;
    }
    if (std::isfinite(volume) && volume > 0.0) {
        // Width 48.6 and depth about 18.52 for length 30; their product is still 27000 because
        // 1.62 times its inverse is 1.
        proposal.length = std::pow(volume, 0.333333333);
        proposal.width = GoldenRatio * proposal.length;
        proposal.depth = InverseGoldenRatio * proposal.length;
    }
    return proposal;
}

namespace {

// A NaN fails the "> 0" test too, so it is never taken for a size.
std::optional<std::string_view> notAboveZero(double value, std::string_view zero,
                                             std::string_view belowZero) {
    if (value == 0.0)
        return zero;
    if (!(value > 0.0))
        return belowZero;
    return std::nullopt;
}

} // namespace

BoxSidesResult completeBox(double totalVolume, BoxSides sides, BoxConstraints fixed, bool english) {
    const double volume = english ? totalVolume : totalVolume * 1000.0;
    // With every side fixed nothing is divided or proportioned: only the total changes.
    if (fixed.length && fixed.width && fixed.depth)
        return {sides, std::isfinite(volume) ? std::nullopt : std::optional(TotalVolumeMessage)};
    // From here at least one side is free; zero gives the "can't equal 0" text, a negative or NaN
    // volume the "must be above 0" text.
    if (const auto problem = notAboveZero(volume, TotalVolumeMessage, TotalVolumeNotAboveZeroMessage))
        return {sides, problem};
    // Infinity is above zero, so notAboveZero lets it through.
    if (!std::isfinite(volume))
        return {sides, TotalVolumeMessage};
    // Every fixed side is a divisor or the base of a proportion below.
    if (fixed.length)
        if (const auto problem = notAboveZero(sides.length, LengthMessage, LengthNotAboveZeroMessage))
            return {sides, problem};
    if (fixed.width)
        if (const auto problem = notAboveZero(sides.width, WidthMessage, WidthNotAboveZeroMessage))
            return {sides, problem};
    if (fixed.depth)
        if (const auto problem = notAboveZero(sides.depth, DepthMessage, DepthNotAboveZeroMessage))
            return {sides, problem};

    // Work on a copy so that every failure returns the caller's sides untouched.
    BoxSides s = sides;
    if (!fixed.length && !fixed.width && !fixed.depth) {
        s.length = std::pow(volume, 0.333333333);
        s.width = GoldenRatio * s.length;
        s.depth = InverseGoldenRatio * s.length;
    } else if (fixed.length && !fixed.width && !fixed.depth) {
        s.width = GoldenRatio * s.length;
        s.depth = volume / s.length / s.width;
    } else if (!fixed.length && fixed.width && !fixed.depth) {
        s.length = GoldenRatio * s.width;
        s.depth = volume / s.width / s.length;
    } else if (!fixed.length && !fixed.width && fixed.depth) {
        s.length = GoldenRatio * s.depth;
        s.width = volume / s.length / s.depth;
    } else if (fixed.length && fixed.width && !fixed.depth) {
        // Two sides fixed: the third is the volume over their product, with no proportion applied.
        s.depth = volume / s.length / s.width;
    } else if (!fixed.length && fixed.width && fixed.depth) {
        s.length = volume / s.width / s.depth;
    } else if (fixed.length && !fixed.width && fixed.depth) {
        s.width = volume / s.length / s.depth;
    }
    // A large volume divided by tiny fixed sides can overflow to infinity; the whole result is
    // then dropped.
    if (!(std::isfinite(s.length) && std::isfinite(s.width) && std::isfinite(s.depth)))
        return {sides, TotalVolumeMessage};
    return {s, std::nullopt};
}

} // namespace ostrel
