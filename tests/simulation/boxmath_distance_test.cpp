// The sound pressure curves of every box, SPL and maximum SPL, are taken at the project's
// listening distance d: the pressure of a small source falls as 1/d, so the level changes by
// -20·log10(d / 1 m), 6.02 dB less for every doubling (the inverse-square law). Every other curve
// is a property of the box and its driver and does not depend on where the listener stands.

#include "simulation/boxmath.h"

#include "tests/simulation/bandpass_test_support.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace boxtest;

namespace {

struct BoxCase {
    const char* name;
    TBoxData (*make)();
};

void PrintTo(const BoxCase& c, std::ostream* os) {
    *os << c.name;
}

const BoxCase Boxes[] = {{"closed", ClosedBox},
                         {"vented", VentedBox},
                         {"bandpass4", Bandpass4Box},
                         {"bandpass6", Bandpass6Box},
                         {"passiveRadiator", PassiveRadiatorBox}};

const TCurveKind SoundPressureKinds[] = {ckSPL, ckMaxSPL};

// Below, around and well above the boxes' tunings and the woofer's resonance.
const double Frequencies[] = {12, 20, 31.5, 45, 63, 100, 250, 800, 2000};

class DistanceTest : public ::testing::TestWithParam<BoxCase> {
protected:
    Caller At(double distance) const {
        TBoxData box = GetParam().make();
        box.d = distance;
        return Caller(BoxMath_GetFunc(box.BType), box);
    }
};

TEST_P(DistanceTest, SoundPressureLevelFollowsTheInverseSquareLaw) {
    // Level at d against the level at 1 m: -20·log10(d), worked out by hand.
    const struct {
        double distance;
        double levelChange; // dB
    } cases[] = {{2, -6.0206}, {0.5, 6.0206}, {4, -12.0412}, {3, -9.5424}, {10, -20}, {0.1, 20}, {100, -40}};
    for (TCurveKind kind : SoundPressureKinds) {
        Caller reference = At(1);
        reference.SetUp(kind);
        for (const auto& c : cases) {
            Caller listener = At(c.distance);
            listener.SetUp(kind);
            for (double f : Frequencies) {
                SCOPED_TRACE("kind " + std::to_string(int(kind)) + ", " + std::to_string(c.distance) +
                             " m, " + std::to_string(f) + " Hz");
                const double atOneMetre = ComplexAbs(reference.At(f));
                ASSERT_GT(atOneMetre, 0);
                EXPECT_NEAR(Db(ComplexAbs(listener.At(f)) / atOneMetre), c.levelChange, 1e-4);
            }
        }
    }
}

TEST_P(DistanceTest, OtherCurvesAreTheSameAtAnyDistance) {
    for (TCurveKind kind : AllSetUpKinds) {
        if (kind == ckSPL || kind == ckMaxSPL)
            continue;
        Caller atOneMetre = At(1);
        Caller farAway = At(7.5);
        atOneMetre.SetUp(kind);
        farAway.SetUp(kind);
        EXPECT_EQ(farAway.reports, atOneMetre.reports);
        for (double f : Frequencies) {
            SCOPED_TRACE("kind " + std::to_string(int(kind)) + ", " + std::to_string(f) + " Hz");
            const TComplex near = atOneMetre.At(f);
            const TComplex far = farAway.At(f);
            EXPECT_EQ(far.re, near.re);
            EXPECT_EQ(far.im, near.im);
        }
    }
}

TEST_P(DistanceTest, ADistanceThatIsNoDistanceLeavesTheSoundPressureCurvesEmpty) {
    // A distance comes from a project file or the Distance field, which takes only lengths above 0;
    // whatever reaches the model otherwise gives no curve rather than an infinite level.
    const double bad[] = {0.0, -2.0, std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN()};
    for (double distance : bad) {
        for (TCurveKind kind : SoundPressureKinds) {
            SCOPED_TRACE("d = " + std::to_string(distance) + ", kind " + std::to_string(int(kind)));
            Caller caller = At(1);
            // A sound curve first: the spoilt set-up must not leave it standing.
            caller.SetUp(kind);
            ASSERT_FALSE(IsZero(caller.At(40)));
            caller.box.d = distance;
            caller.reports.clear();
            EXPECT_TRUE(IsZero(caller.SetUp(kind)));
            EXPECT_TRUE(caller.reports.empty());
            for (double f : Frequencies)
                EXPECT_TRUE(IsZero(caller.At(f))) << f << " Hz";
        }
        // The box's other curves do not need a listener.
        Caller caller = At(distance);
        for (TCurveKind kind : {ckTransfer, ckExcursion, ckImpedance, ckMaxPower}) {
            SCOPED_TRACE("d = " + std::to_string(distance) + ", kind " + std::to_string(int(kind)));
            caller.SetUp(kind);
            EXPECT_FALSE(IsZero(caller.At(40)));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryBox, DistanceTest, ::testing::ValuesIn(Boxes),
                         [](const ::testing::TestParamInfo<BoxCase>& info) {
                             return std::string(info.param.name);
                         });

// At the file's default distance of 1 m the sound pressure curves are exactly those the models
// gave before they took the distance into account: the values below were recorded from them.
TEST(Distance, OneMetreGivesTheLevelsOfTheBoxAlone) {
    const struct {
        TBoxData (*make)();
        TCurveKind kind;
        double f;
        double re, im;
    } cases[] = {
        {ClosedBox, ckSPL, 20, -0x1.f0996d98d87c9p+10, 0x1.d6bff40da86f7p+9},
        {ClosedBox, ckSPL, 250, 0x1.1b8cae83bc116p+14, 0x1.aa8504ac783b2p+12},
        {ClosedBox, ckMaxSPL, 20, -0x1.365fe47f874dep+14, 0x1.2637f8888945bp+13},
        {ClosedBox, ckMaxSPL, 250, 0x1.626fda24ab15cp+17, 0x1.0a9322ebcb24fp+16},
        {VentedBox, ckSPL, 20, -0x1.f8613c8e40ff2p+10, -0x1.bc03fb5c89f65p+11},
        {VentedBox, ckSPL, 250, 0x1.1c77dd209661ap+14, 0x1.96436ba8aacd3p+12},
        {VentedBox, ckMaxSPL, 20, -0x1.a61c10258759cp+13, -0x1.739769eacdf2dp+14},
        {VentedBox, ckMaxSPL, 250, 0x1.6395d468bbfap+17, 0x1.fbd44692d5807p+15},
        {Bandpass4Box, ckSPL, 20, -0x1.0985da46fee97p+11, 0x1.345eef3231da5p+10},
        {Bandpass4Box, ckSPL, 250, -0x1.0f5a3b90bdb4p+10, -0x1.12af2dbe96dc9p+9},
        {Bandpass4Box, ckMaxSPL, 20, -0x1.4be750d8bea3dp+14, 0x1.8176aafebe50ep+13},
        {Bandpass4Box, ckMaxSPL, 250, -0x1.5330ca74ed21p+13, -0x1.575af92e3c93ap+12},
        {PassiveRadiatorBox, ckSPL, 20, -0x1.62756ad84f5b2p+9, -0x1.82ee7f4254a7ap+9},
        {PassiveRadiatorBox, ckSPL, 250, 0x1.1c5804be70fa7p+14, 0x1.94bc42a11cc23p+12},
        {PassiveRadiatorBox, ckMaxSPL, 20, -0x1.28a1ab9ffbf13p+12, -0x1.43ce8966a2c6fp+12},
        {PassiveRadiatorBox, ckMaxSPL, 250, 0x1.636e05ee0d39p+17, 0x1.f9eb534963f2cp+15},
    };
    for (const auto& c : cases) {
        TBoxData box = c.make();
        box.d = 1;
        Caller caller(BoxMath_GetFunc(box.BType), box);
        const TComplex value = caller.Value(c.kind, c.f);
        SCOPED_TRACE("box " + std::to_string(box.BType) + ", kind " + std::to_string(int(c.kind)) + ", " +
                     std::to_string(c.f) + " Hz");
        EXPECT_EQ(value.re, c.re);
        EXPECT_EQ(value.im, c.im);
    }
}

} // namespace
