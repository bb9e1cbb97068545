/*
 * Checks the pure box arithmetic used by the calculator. proposeBox takes Vb, a vent diameter and
 * length, a count, an additional volume and an English flag. It returns the vent volume, the total
 * and three sides in 1.62 proportions. completeBox takes a total, current sides and fixed-side
 * flags. It either fills in the free sides so their product encloses the total, or returns a
 * problem text with the sides untouched. In metric units volumes are litres and sides are
 * centimetres, hence the factor of 1000; English volumes are already cubic inches.
 */
#include "ostrel/BoxDimensions.h"

#include "tests/CaseNames.h"

#include <gtest/gtest.h>

#include <string>

#include <cmath>
#include <numbers>
#include <utility>

namespace ostrel {
namespace {

TEST(OstrelBoxProposal, StartDesignInLitresAndCentimetres) {
    // Port volume is π·(10/2)²·35.1882 cm³ / 1000 ≈ 2.7637 l. The total is 98.997 l, and length =
    // cbrt(98997) ≈ 46.260 cm.
    const BoxProposal p = proposeBox(96.2336, 10.0, 35.1882, 1.0, 0.0, false);
    // A cylinder of 10 cm diameter and 35.19 cm length.
    EXPECT_NEAR(p.portVolume, std::numbers::pi * 25.0 * 35.1882 / 1000.0, 1e-5);
    EXPECT_NEAR(p.portVolume, 2.7637, 1e-4);
    EXPECT_NEAR(p.totalVolume, 98.997, 1e-3);
    EXPECT_NEAR(p.length, 46.260, 1e-3);
    EXPECT_NEAR(p.width, 74.942, 1e-3);
    EXPECT_NEAR(p.depth, 28.556, 1e-3);
    // The sides must enclose the total to a relative 1e-7.
    EXPECT_NEAR(p.length * p.width * p.depth, p.totalVolume * 1000.0, 1e-7 * p.totalVolume * 1000.0);
}

TEST(OstrelBoxProposal, EnglishWorksInCubicInchesAndInches) {
    const double inch = 2.54;
    // Two vents and 5 l extra in both calls. The English volumes are litres·1000/2.54³ and the
    // lengths are cm/2.54, so both calls describe one box.
    const BoxProposal metric = proposeBox(96.2336, 10.0, 35.1882, 2.0, 5.0, false);
    const BoxProposal english = proposeBox(96.2336 * 1000.0 / std::pow(inch, 3), 10.0 / inch, 35.1882 / inch,
                                           2.0, 5.0 * 1000.0 / std::pow(inch, 3), true);
    EXPECT_NEAR(english.totalVolume * std::pow(inch, 3) / 1000.0, metric.totalVolume, 1e-6);
    EXPECT_NEAR(english.length * inch, metric.length, 1e-6);
    EXPECT_NEAR(english.depth * inch, metric.depth, 1e-6);
}

TEST(OstrelBoxProposal, NoVolumeGivesNoDimensions) {
    // Before any calculation, and when the additional volume is negative beyond Vb.
    for (auto [vb, additional] : {std::pair{0.0, 0.0}, std::pair{20.0, -30.0}}) {
        // Vb 0 with a zero-length vent, and 20 l with -30 l extra: neither has a volume above
        // zero, and every side comes out as 0.
        const BoxProposal p = proposeBox(vb, 10.0, vb > 0 ? 5.0 : 0.0, 1.0, additional, false);
        EXPECT_EQ(p.length, 0.0);
        EXPECT_EQ(p.width, 0.0);
        EXPECT_EQ(p.depth, 0.0);
    }
}

struct ConstraintCase {
    BoxConstraints fixed;
    const char* name;
};

class OstrelCompleteBoxTest : public ::testing::TestWithParam<ConstraintCase> {};

// 100 l is 100000 cm³. Fixed sides must come back bit-for-bit, and the free ones must fill the
// rest.
TEST_P(OstrelCompleteBoxTest, FreeSidesEncloseTheVolumeAndFixedSidesStay) {
    const BoxConstraints fixed = GetParam().fixed;
    const BoxSides start{40.0, 50.0, 30.0};
    const double total = 100.0; // litres
    const BoxSidesResult r = completeBox(total, start, fixed, false);
    ASSERT_FALSE(r.problem.has_value());
    if (fixed.length) {
        EXPECT_EQ(r.sides.length, start.length);
    }
    if (fixed.width) {
        EXPECT_EQ(r.sides.width, start.width);
    }
    if (fixed.depth) {
        EXPECT_EQ(r.sides.depth, start.depth);
    }
    // With all three sides fixed, the product is not expected to match the total.
    if (fixed.length && fixed.width && fixed.depth)
        return; // nothing to complete
    EXPECT_NEAR(r.sides.length * r.sides.width * r.sides.depth, total * 1000.0, 1e-7 * total * 1000.0)
        << GetParam().name;
}

// All eight combinations of the three flags.
INSTANTIATE_TEST_SUITE_P(Cases, OstrelCompleteBoxTest,
                         ::testing::Values(ConstraintCase{{false, false, false}, "none"},
                                           ConstraintCase{{true, false, false}, "length"},
                                           ConstraintCase{{false, true, false}, "width"},
                                           ConstraintCase{{false, false, true}, "depth"},
                                           ConstraintCase{{true, true, false}, "lengthWidth"},
                                           ConstraintCase{{false, true, true}, "widthDepth"},
                                           ConstraintCase{{true, false, true}, "lengthDepth"},
                                           ConstraintCase{{true, true, true}, "all"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OstrelCompleteBox, ProportionsFollowTheFixedSide) {
    const BoxSides start{40.0, 50.0, 30.0};
    // Worked cases: length fixed at 40 gives width 64.8. Width fixed at 50 gives length 81. Depth
    // fixed at 30 gives length 48.6.
    const BoxSides none = completeBox(100.0, start, {false, false, false}, false).sides;
    EXPECT_NEAR(none.width, 1.62 * none.length, 1e-9);
    EXPECT_NEAR(none.depth, none.length / 1.62, 1e-9);
    EXPECT_NEAR(completeBox(100.0, start, {true, false, false}, false).sides.width, 1.62 * 40.0, 1e-9);
    // With the width fixed the length is 1.62 times the width, not the other way round.
    EXPECT_NEAR(completeBox(100.0, start, {false, true, false}, false).sides.length, 1.62 * 50.0, 1e-9);
    EXPECT_NEAR(completeBox(100.0, start, {false, false, true}, false).sides.length, 1.62 * 30.0, 1e-9);
    // English volumes are already cubic inches.
    const BoxSides english = completeBox(1000.0, {10.0, 10.0, 1.0}, {true, true, false}, true).sides;
    EXPECT_NEAR(english.depth, 10.0, 1e-12);
}

struct ProblemCase {
    double total;
    BoxSides sides;
    BoxConstraints fixed;
    std::string_view message;
};

class OstrelCompleteBoxProblemTest : public ::testing::TestWithParam<ProblemCase> {};

// Any problem returns its message and the input sides unchanged.
TEST_P(OstrelCompleteBoxProblemTest, ASideOrVolumeNotAboveZeroStopsAndChangesNothing) {
    const ProblemCase& c = GetParam();
    const BoxSidesResult r = completeBox(c.total, c.sides, c.fixed, false);
    ASSERT_TRUE(r.problem.has_value());
    EXPECT_EQ(*r.problem, c.message);
    EXPECT_EQ(r.sides.length, c.sides.length);
    EXPECT_EQ(r.sides.width, c.sides.width);
    EXPECT_EQ(r.sides.depth, c.sides.depth);
}

// Exactly 0 keeps the calculator's own text; a value below 0 is not reported as 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, OstrelCompleteBoxProblemTest,
    ::testing::Values(
        ProblemCase{0.0, {1, 1, 1}, {false, false, false}, "Calculation Stopped: Total Volume can't equal 0"},
        ProblemCase{
            -5.0, {1, 1, 1}, {true, false, false}, "Calculation Stopped: Total Volume must be above 0"},
        ProblemCase{
            -1e-6, {1, 1, 1}, {false, false, false}, "Calculation Stopped: Total Volume must be above 0"},
        ProblemCase{
            NAN, {1, 1, 1}, {false, false, false}, "Calculation Stopped: Total Volume must be above 0"},
        ProblemCase{50.0, {0, 1, 1}, {true, false, false}, "Calculation Stopped: Length can't equal 0"},
        ProblemCase{50.0, {-30, 1, 1}, {true, false, false}, "Calculation Stopped: Length must be above 0"},
        ProblemCase{50.0, {-30, -2, 1}, {true, true, false}, "Calculation Stopped: Length must be above 0"},
        ProblemCase{50.0, {1, -2, 1}, {true, true, false}, "Calculation Stopped: Width must be above 0"},
        ProblemCase{50.0, {1, 0, 1}, {false, true, false}, "Calculation Stopped: Width can't equal 0"},
        ProblemCase{50.0, {1, 1, 0}, {false, false, true}, "Calculation Stopped: Depth can't equal 0"},
        ProblemCase{50.0, {1, 1, -0.5}, {true, false, true}, "Calculation Stopped: Depth must be above 0"},
        ProblemCase{50.0, {1, 0, 0}, {false, true, true}, "Calculation Stopped: Width can't equal 0"},
        // The total is judged before the sides.
        ProblemCase{
            -5.0, {-30, 1, 1}, {true, false, false}, "Calculation Stopped: Total Volume must be above 0"}),
    [](const ::testing::TestParamInfo<ProblemCase>& info) {
        // The expected message forms the case name.
        return CaseName(info.index, std::string(info.param.message));
    });

TEST(OstrelCompleteBox, WithEverySideFixedNothingIsCheckedOrChanged) {
    // No side is a divisor here, so a zero side is shown as it stands and only the total changes.
    for (const BoxSides sides :
         {BoxSides{40.0, 50.0, 0.0}, BoxSides{0.0, 0.0, 0.0}, BoxSides{40.0, 50.0, 30.0}}) {
        // No side is a divisor here, so zero sides pass unchecked.
        const BoxSidesResult result = completeBox(99.0, sides, {true, true, true}, false);
        EXPECT_FALSE(result.problem.has_value());
        EXPECT_EQ(result.sides.length, sides.length);
        EXPECT_EQ(result.sides.width, sides.width);
        EXPECT_EQ(result.sides.depth, sides.depth);
    }
    // An infinite total is refused even with every side fixed.
    EXPECT_TRUE(completeBox(INFINITY, {1, 1, 1}, {true, true, true}, false).problem.has_value());
}

} // namespace
} // namespace ostrel
