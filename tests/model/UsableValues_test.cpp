#include "model/UsableValues.h"

#include "model/Units.h"
#include "tests/CaseNames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

class UsableValuesTest : public ::testing::Test {
protected:
    void SetUp() override { SetDecimalSeparator('.'); }
    void TearDown() override { SetDecimalSeparator(0); }
};

TEST_F(UsableValuesTest, OnlyValuesAboveTheLimitAreTooLarge) {
    const double above = std::nextafter(LargestUsableValue, std::numeric_limits<double>::infinity());
    const double below = std::nextafter(LargestUsableValue, 0.0);
    const struct {
        double value;
        bool tooLarge;
    } cases[] = {
        {0, false},
        {-5, false},
        // A large negative value breaks a field's lower rule, which names it.
        {-1e10, false},
        {below, false},
        {LargestUsableValue, false},
        {above, true},
        {1e10, true},
        {1e300, true},
        {std::numeric_limits<double>::infinity(), true},
        {std::numeric_limits<double>::quiet_NaN(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(AboveLargestUsable(c.value), c.tooLarge);
    }
}

struct LimitCase {
    int kind;
    int index;
    char separator;
    const char* text;    // the limit as the unit shows it
    const char* field;   // the field's name in the message
    const char* message; // the message of a value above the limit
};

const LimitCase LimitCases[] = {
    {qkVolume, 0, '.', "1E9", "The volume of the rear chamber",
     "The volume of the rear chamber must not be greater than 1E9 m^3."},
    {qkVolume, 1, '.', "1E12", "The volume of the front chamber",
     "The volume of the front chamber must not be greater than 1E12 l."},
    {qkVolume, 4, '.', "1E15", "Vas", "Vas must not be greater than 1E15 cm^3."},
    {qkFrequency, 0, '.', "1E9", "Fs", "Fs must not be greater than 1E9 Hz."},
    // 1000000.00000 kHz as the field shows it: the padding zeros say nothing in a message.
    {qkFrequency, 1, '.', "1000000", "The tuning frequency of the rear chamber",
     "The tuning frequency of the rear chamber must not be greater than 1000000 kHz."},
    {qkPressure, 2, ',', "10000", "p", "p must not be greater than 10000 bar."},
    {qkPressure, 1, ',', "1000000", "p", "p must not be greater than 1000000 kPa."},
    // 999999726.85 degC shows as 999999727, which is above the limit: the number below it is named.
    {qkTemperature, 1, '.', "999999726", "T", "T must not be greater than 999999726 \u00b0C."},
    // 1093613298.3 yd shows as 1.0936133E9, which is above the limit.
    {qkLength, 5, ',', "1,09361329E9", "Xmax peak", "Xmax peak must not be greater than 1,09361329E9 yd."},
    {qkRatio, 0, '.', "1E11", "no", "no must not be greater than 1E11 %."},
    // A field without a unit names none.
    {qkNone, 0, '.', "1E9", "Qts", "Qts must not be greater than 1E9."},
};

class LimitTextTest : public UsableValuesTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(LimitTextTest, NamesTheLimitInTheFieldsUnit) {
    const LimitCase& c = GetParam();
    SetDecimalSeparator(c.separator);
    EXPECT_EQ(LargestUsableText(c.kind, c.index), c.text);
    EXPECT_EQ(TooLargeMessage(c.field, c.kind, c.index), c.message);
}

INSTANTIATE_TEST_SUITE_P(UsableValues, LimitTextTest, ::testing::ValuesIn(LimitCases),
                         [](const ::testing::TestParamInfo<LimitCase>& info) {
                             return CaseName(info.index, info.param.message);
                         });

// Whatever the unit, the number a message names is taken when typed into the field, and it lies
// no further below the limit than the nine digits shown make necessary.
TEST_F(UsableValuesTest, TheNamedLimitIsTakenInEveryUnit) {
    for (int kind = 0; kind <= QuantityKindCount; ++kind)
        for (int index = 0; index < UnitCount(kind); ++index) {
            SCOPED_TRACE(std::to_string(kind) + "/" + std::to_string(index));
            const std::string text = LargestUsableText(kind, index);
            const TStr2ValResult read = Str2Val(text, kind, index);
            ASSERT_TRUE(read.Converted) << text;
            EXPECT_FALSE(AboveLargestUsable(read.Value)) << text;
            EXPECT_GT(read.Value, LargestUsableValue * (1 - 1e-7)) << text;
        }
}

} // namespace
