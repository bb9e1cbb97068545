/*
 * Checks how a loudspeaker project document behaves, from creation through edits, drags, saving
 * and loading. Each test builds its project with the fixture's NewProject, which fills the driver
 * and box, calls Start and then VentUpdate; changes go through ApplyChange, whose refusals are
 * matched against the message FieldRefusal gives. VentUpdate must follow any change that clears a
 * vent length or tuning, since that is what fills the cleared value again. The fixture gives every
 * test its own temporary folder, points the unit index file into it and fixes the decimal
 * separator, so file text and messages read the same on every run.
 */
#include "workspace/ProjectDocument.h"

#include "model/Units.h"
#include "model/UsableValues.h"
#include "shell/Settings.h"
#include "simulation/boxmath2.h"
#include "workspace/DemoDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Used by Helmholtz to turn a vent's area back into a radius and for the expected area of a round
// vent.
constexpr double Pi = 3.14159265358979323846;
// The next double above LargestUsableValue (stepping toward twice it) and the next one below it
// (stepping toward zero). The cases expect the first to be refused as too large and the second to
// be taken.
const double AboveLimit = std::nextafter(LargestUsableValue, 2 * LargestUsableValue);
const double BelowLimit = std::nextafter(LargestUsableValue, 0.0);

// Owns the per-test folder and holds the helpers that build, read and check projects.
class ProjectDocumentTest : public ::testing::Test {
protected:
    // mkdtemp replaces the trailing XXXXXX in place and creates the directory, so the pattern has
    // to be a writable array rather than a pointer to a literal. If it fails, the ASSERT stops
    // SetUp before the folder is used.
    void SetUp() override {
        char pattern[] = "/tmp/projectdocument-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
        // The unit index file is placed in the per-test folder, so whatever the document reads or
        // writes there stays out of any shared location.
        TUnitStore::Instance().SetPath(folder / "UNITINDEX.DAT");
        SetDecimalSeparator('.');
    }
    // Puts the separator setting back to 0 and deletes the folder. The error_code overload of
    // remove_all is used so a failed removal does not throw out of TearDown.
    void TearDown() override {
        SetDecimalSeparator(0);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // A project of the type as the wizard hands it over, started as new.
    static void NewProject(TProjectDocument& doc, std::int32_t type) {
        doc.driver = DemoWoofer(293.15, 101325, 0.3, 0.0005);
        doc.driver.Data.Model = "W8";
        doc.box.BType = type;
        doc.box.Nd = 1;
        doc.box.Vr = 0.05;
        doc.box.Fr = 35;
        doc.box.Vf = 0.02;
        doc.box.Ff = 70;
        doc.Start(1, "Tester");
        doc.VentUpdate();
    }

    // Reads the file in binary mode so that the comparisons see every byte, line endings included.
    // If the file cannot be opened, the iterators meet at once and the result is empty.
    static std::string Bytes(const std::filesystem::path& path) {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    // The Helmholtz tuning a vent has, computed independently of the vent routine.
    static double Helmholtz(const TVentData& vent, double c) {
        const double r = std::sqrt(vent.carea / Pi);
        const double effective = vent.len + 2 * vent.endcorrection * r;
        return c / (2 * Pi) * std::sqrt(vent.Num * vent.carea / (vent.Vb * effective));
    }

    // The unique temporary directory made in SetUp and removed in TearDown.
    std::filesystem::path folder;
};

// Runs every box type through NewProject and checks what a new project gets: its colour, the
// modified flag, the creator's name, the vent defaults and, for types 3 and 4, the default box.
TEST_F(ProjectDocumentTest, NewProjectsTakeColourVentsAndDefaultsOfTheirType) {
    struct Case {
        std::int32_t type;
        std::int32_t colour;
        bool defaultBox;
    };
    // Types 3 and 4 expect the same colour, and only those two get the default box from
    // BoxMath_DefaultBox.
    const Case cases[] = {{0, 0x00FFFF, false},
                          {1, 0xC0C0C0, false},
                          {2, 0xFFFF00, false},
                          {3, 0xFF00FF, true},
                          {4, 0xFF00FF, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        TProjectDocument doc;
        NewProject(doc, c.type);
        EXPECT_EQ(doc.Color, c.colour);
        EXPECT_TRUE(doc.modified);
        EXPECT_EQ(doc.info.Creator, "Tester");
        // Both vent records are checked for every type, including types that use no front vent; a
        // new project gives each one round vent with cross-calculation on.
        for (const TVentData* vent : {&doc.box.RearVent, &doc.box.FrontVent}) {
            EXPECT_EQ(vent->Shape, 1);
            EXPECT_TRUE(vent->crosscalc);
            EXPECT_EQ(vent->endcorrection, 0.732);
            EXPECT_EQ(vent->dia1, 0.102);
            EXPECT_EQ(vent->Num, 1);
        }
        if (c.defaultBox) {
            // Nd is set to 1 as in NewProject, so that BoxMath_DefaultBox sees the same driver
            // count the project has.
            TBoxData expected;
            expected.Nd = 1;
            BoxMath_DefaultBox(c.type, doc.driver.Data, expected);
            EXPECT_EQ(doc.box.Vr, expected.Vr);
            EXPECT_EQ(doc.box.Qlr, 10);
        }
        // The speed of sound comes from the air passed to DemoWoofer; the bounds are loose so that
        // only a grossly wrong air model fails.
        EXPECT_GT(doc.c, 340);
        EXPECT_LT(doc.c, 346);
    }
}

// In a 6th order bandpass both vents are in use. Each must get a positive length whose Helmholtz
// tuning equals its Fb to a relative 1e-9, and a first resonance of c/(2·len).
TEST_F(ProjectDocumentTest, VentUpdateSizesTheUsedVentsForTheirTuning) {
    TProjectDocument doc;
    NewProject(doc, pbBandpass6);
    for (const TVentData* vent : {&doc.box.RearVent, &doc.box.FrontVent}) {
        EXPECT_GT(vent->len, 0);
        EXPECT_NEAR(Helmholtz(*vent, doc.c), vent->Fb, 1e-9 * vent->Fb);
        EXPECT_NEAR(vent->firstResonance, doc.c / (2 * vent->len), 1e-9);
    }
    // VentUpdate copies each vent's tuning back into the box's Fr and Ff, and puts the area of a
    // round vent of 0.102 into Sdrport: π·0.102²/4 ≈ 0.008171.
    EXPECT_EQ(doc.box.Fr, doc.box.RearVent.Fb);
    EXPECT_EQ(doc.box.Ff, doc.box.FrontVent.Fb);
    EXPECT_NEAR(doc.box.Sdrport, Pi * 0.102 * 0.102 / 4, 1e-12);

    // A closed box has no vent to size.
    TProjectDocument closed;
    NewProject(closed, pbClosed);
    EXPECT_EQ(closed.box.RearVent.len, 0);
    EXPECT_EQ(closed.box.Sdrport, 0);
}

// Each change rule: what it stores, what it clears so that the vent calculation fills it
// again, and what it refuses.
TEST_F(ProjectDocumentTest, ChangeRules) {
    using F = TProjectField;
    using R = TChangeResult;
    // rearLenCleared and rearTuningCleared say whether ApplyChange is expected to zero the rear
    // vent's len or Fb so that the next VentUpdate computes it again.
    struct Case {
        const char* what;
        std::int32_t type;
        F field;
        double value;
        R result;
        bool rearLenCleared;
        bool rearTuningCleared;
    };
    // Changes that keep the tuning (volume, tuning, count, diameter, end correction) clear the
    // length. Changes that move the tuning (length, temperature, humidity, pressure) clear Fb. A 0
    // typed into a field that must be positive is refused and clears nothing. Front tuning in a
    // closed or radiator box is ignored, and a line width change only replots.
    const Case cases[] = {
        {"rear volume", pbVented, F::ReVolume, 0.08, R::Recalc, true, false},
        {"rear volume 0", pbVented, F::ReVolume, 0, R::Refused, false, false},
        {"negative front volume", pbBandpass6, F::FeVolume, -0.01, R::Refused, false, false},
        {"rear tuning", pbVented, F::ReTune, 40, R::Recalc, true, false},
        {"cleared rear tuning keeps the length", pbVented, F::ReTune, 0, R::Refused, false, false},
        {"rear length moves the tuning", pbVented, F::RVentLen, 0.2, R::Recalc, false, true},
        {"cleared rear length keeps the tuning", pbVented, F::RVentLen, 0, R::Refused, false, false},
        {"two rear vents", pbVented, F::RVents, 2, R::Recalc, true, false},
        {"zero vents", pbVented, F::RVents, 0, R::Refused, false, false},
        {"nine vents", pbVented, F::RVents, 9, R::Refused, false, false},
        {"rear diameter", pbVented, F::RDia, 0.05, R::Recalc, true, false},
        {"negative diameter", pbVented, F::RDia, -0.05, R::Refused, false, false},
        {"end correction", pbVented, F::REndCorrection, 0.85, R::Recalc, true, false},
        {"front tuning of a closed box", pbClosed, F::FeTune, 50, R::Ignored, false, false},
        {"front tuning of a radiator box", pbPassiveRadiator, F::FeTune, 50, R::Ignored, false, false},
        {"temperature moves the tuning", pbVented, F::Temperature, 300, R::Recalc, false, true},
        {"temperature 400 K", pbVented, F::Temperature, 400, R::Refused, false, false},
        {"temperature 150 K", pbVented, F::Temperature, 150, R::Refused, false, false},
        {"humidity 50 %", pbVented, F::Humidity, 0.5, R::Recalc, false, true},
        {"humidity 150 %", pbVented, F::Humidity, 1.5, R::Refused, false, false},
        {"pressure", pbVented, F::AirPressure, 90000, R::Recalc, false, true},
        {"pressure 0", pbVented, F::AirPressure, 0, R::Refused, false, false},
        {"power 0", pbVented, F::Power, 0, R::Refused, false, false},
        {"source resistance 0", pbVented, F::Rg, 0, R::Recalc, false, false},
        {"negative distance", pbVented, F::Distance, -1, R::Refused, false, false},
        {"radiator Vas 0", pbPassiveRadiator, F::PRVas, 0, R::Refused, false, false},
        {"radiator Fs", pbPassiveRadiator, F::PRFs, 25, R::Recalc, false, false},
        {"no radiators", pbPassiveRadiator, F::NumOfPR, 0, R::Refused, false, false},
        {"half a driver", pbVented, F::Drivers, 1.5, R::Refused, false, false},
        {"three drivers", pbVented, F::Drivers, 3, R::Recalc, false, false},
        {"line width 3", pbVented, F::LineWidth, 3, R::Replot, false, false},
        {"line width 5", pbVented, F::LineWidth, 5, R::Refused, false, false},
        {"not a number", pbVented, F::ReVolume, std::nan(""), R::Refused, false, false},
        {"1e308", pbVented, F::ReTune, 1e308, R::Refused, false, false},
        {"rear volume at the largest usable value", pbVented, F::ReVolume, LargestUsableValue, R::Recalc,
         true, false},
        {"rear volume above the largest usable value", pbVented, F::ReVolume, AboveLimit, R::Refused, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TProjectDocument doc;
        NewProject(doc, c.type);
        // The radiator's Vas is given a nonzero value first, so that a refused 0 can be told apart
        // from a stored one.
        doc.box.PassiveRadiator.Vas = 0.05;
        // The flag is cleared so that afterwards it reflects only what ApplyChange did.
        doc.modified = false;
        const TBoxData before = doc.box;
        const double beforeValue = doc.FieldValue(c.field);
        const TChangeResult result = doc.ApplyChange(c.field, c.value);
        EXPECT_EQ(result, c.result);
        // Only Recalc and Replot store the value and mark the project. For Refused and Ignored the
        // field keeps its old value, which also keeps the NaN case away from an equality test on
        // NaN.
        const bool stored = c.result != R::Refused && c.result != R::Ignored;
        EXPECT_EQ(doc.modified, stored);
        if (stored)
            EXPECT_EQ(doc.FieldValue(c.field), c.value);
        else
            EXPECT_EQ(doc.FieldValue(c.field), beforeValue);
        // A zero after the change must come from the rule itself or must have been there already,
        // as in box types whose rear vent is never sized.
        EXPECT_EQ(doc.box.RearVent.len == 0, c.rearLenCleared || before.RearVent.len == 0);
        EXPECT_EQ(doc.box.RearVent.Fb == 0, c.rearTuningCleared || before.RearVent.Fb == 0);
        // A value that is not stored must leave the vent figures and the box's T as they were.
        if (!stored) {
            EXPECT_EQ(doc.box.RearVent.len, before.RearVent.len);
            EXPECT_EQ(doc.box.RearVent.Fb, before.RearVent.Fb);
            EXPECT_EQ(doc.box.T, before.T);
        }
    }
}

// A refused entry of any field is named with the rule it broke, a limit in the unit the field
// shows; the temperature, humidity and count texts stand as they are.
TEST_F(ProjectDocumentTest, ARefusedEntrySaysWhichFieldAndRuleItBroke) {
    using F = TProjectField;
    // NaN and positive infinity, used as typed values in the cases below.
    const double nan = std::nan("");
    const double inf = HUGE_VAL;
    // kind and unit choose the unit in which a limit is shown. The messages show
    // LargestUsableValue as 1E9 in SI and scaled to the chosen unit, for example 1E12 l,
    // 3.53147E10 ft^3 or 1000000 kHz. Temperature, humidity and count messages stay the same in
    // every unit.
    const struct {
        F field;
        double typed;
        int kind;
        int unit;
        const char* message; // empty: taken
    } cases[] = {
        {F::ReVolume, 0, qkVolume, 0, "The volume of the rear chamber must be greater than 0."},
        {F::ReVolume, -1e10, qkVolume, 1, "The volume of the rear chamber must be greater than 0."},
        {F::ReVolume, LargestUsableValue, qkVolume, 0, ""},
        {F::ReVolume, BelowLimit, qkVolume, 1, ""},
        {F::ReVolume, AboveLimit, qkVolume, 0,
         "The volume of the rear chamber must not be greater than 1E9 m^3."},
        {F::ReVolume, 1e10, qkVolume, 1, "The volume of the rear chamber must not be greater than 1E12 l."},
        {F::FeVolume, -0.01, qkVolume, 2, "The volume of the front chamber must be greater than 0."},
        {F::FeVolume, 1e300, qkVolume, 3,
         "The volume of the front chamber must not be greater than 3.53147E10 ft^3."},
        {F::ReTune, -40, qkFrequency, 0, "The tuning frequency of the rear chamber must be greater than 0."},
        {F::ReTune, 60, qkFrequency, 1, ""},
        {F::ReTune, 1e10, qkFrequency, 0,
         "The tuning frequency of the rear chamber must not be greater than 1E9 Hz."},
        {F::FeTune, 0, qkFrequency, 1, "The tuning frequency of the front chamber must be greater than 0."},
        {F::FeTune, AboveLimit, qkFrequency, 1,
         "The tuning frequency of the front chamber must not be greater than 1000000 kHz."},
        {F::RVentLen, 0, qkLength, 0, "The length of the rear vent must be greater than 0."},
        {F::FVentLen, 2e9, qkLength, 1, "The length of the front vent must not be greater than 1E12 mm."},
        {F::RVents, 9, qkNone, 0, "The number of vents must be a whole number from 1 to 8."},
        {F::FVents, 0, qkNone, 0, "The number of vents must be a whole number from 1 to 8."},
        {F::FVents, 8, qkNone, 0, ""},
        {F::RDia, -0.05, qkLength, 0, "The size of the rear vent must be greater than 0."},
        {F::RDia2, 0, qkLength, 0, "The height of the rear vent must be greater than 0."},
        {F::FDia, 1e10, qkLength, 0, "The size of the front vent must not be greater than 1E9 m."},
        {F::FDia2, 0, qkLength, 0, "The height of the front vent must be greater than 0."},
        {F::REndCorrection, 0, qkNone, 0, "The end correction of the rear vent must be greater than 0."},
        {F::FEndCorrection, 1e10, qkNone, 0,
         "The end correction of the front vent must not be greater than 1E9."},
        {F::FEndCorrection, 0.7, qkNone, 0, ""},
        {F::Temperature, 1e10, qkTemperature, 0, kTemperatureMessage},
        {F::Temperature, 150, qkTemperature, 1, kTemperatureMessage},
        {F::Temperature, 300, qkTemperature, 1, ""},
        {F::Humidity, -0.1, qkRatio, 0, kHumidityMessage},
        {F::Humidity, 1e10, qkRatio, 0, kHumidityMessage},
        {F::AirPressure, 0, qkPressure, 0, "The air pressure must be greater than 0."},
        {F::AirPressure, 1e10, qkPressure, 0, "The air pressure must not be greater than 1E9 Pa."},
        {F::Power, 0, qkPower, 0, "The system input power must be greater than 0."},
        {F::Power, -1, qkPower, 0, "The system input power must be greater than 0."},
        {F::Power, 1e10, qkPower, 0, "The system input power must not be greater than 1E9 W."},
        {F::Rg, -1, qkResistance, 0, "The series resistance cannot be negative."},
        {F::Rg, 0, qkResistance, 0, ""},
        {F::Rg, 1e10, qkResistance, 0, "The series resistance must not be greater than 1E9 ohm."},
        {F::Distance, 0, qkLength, 0, "The distance must be greater than 0."},
        {F::Distance, 1e10, qkLength, 0, "The distance must not be greater than 1E9 m."},
        {F::Angle, -45, qkAngle, 0, ""},
        {F::Angle, 1e10, qkAngle, 0, "The angle must not be greater than 1E9 rad."},
        {F::Angle, -1e10, qkAngle, 0, "The angle must not be less than -1E9 rad."},
        {F::DeltaMass, -0.001, qkMass, 0, ""},
        {F::DeltaMass, 1e10, qkMass, 1,
         "The added mass to the driver's cone must not be greater than 1E12 g."},
        {F::DeltaMass, -inf, qkMass, 0, "The added mass to the driver's cone must not be less than -1E9 kg."},
        {F::dTVC, 1e10, qkTemperatureDifference, 0,
         "The voice coil temperature rise must not be greater than 1E9 K."},
        {F::AlfaVC, -1e10, qkTemperatureCoefficient, 0,
         "The voice coil resistance TC must not be less than -1E9 1/K."},
        {F::PRVas, 0, qkVolume, 1, "The passive radiator's Vas must be greater than 0."},
        {F::PRQms, -3, qkNone, 0, "The passive radiator's Qms must be greater than 0."},
        {F::PRQms, 1e10, qkNone, 0, "The passive radiator's Qms must not be greater than 1E9."},
        {F::PRFs, 0, qkFrequency, 0, "The passive radiator's Fs must be greater than 0."},
        {F::PRSd, 0, qkArea, 0, "The passive radiator's Sd must be greater than 0."},
        {F::PRXmax, 1e10, qkLength, 2, "The passive radiator's Xmax must not be greater than 1E11 cm."},
        {F::PRXmax, 0, qkLength, 0, ""},
        {F::PRDeltaMass, 1e10, qkMass, 0,
         "The added mass to the passive radiator's cone must not be greater than 1E9 kg."},
        {F::NumOfPR, 101, qkNone, 0, "The number of passive radiators must be a whole number from 1 to 100."},
        {F::NumOfPR, nan, qkNone, 0, "The number of passive radiators must be a whole number from 1 to 100."},
        {F::Drivers, 2.5, qkNone, 0, "The number of drivers must be a whole number from 1 to 1000."},
        {F::Drivers, 1e10, qkNone, 0, "The number of drivers must be a whole number from 1 to 1000."},
        {F::LineWidth, 5, qkNone, 0, "The line width must be a whole number from 1 to 4."},
        {F::Power, nan, qkPower, 0, "\"Power\": Can't convert floating point number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.field)) + " " + std::to_string(c.typed));
        // The last argument is the field name that only the NaN message quotes, as in the final
        // case. FieldRefusal is checked on its own first, and then ApplyChange is checked to
        // refuse exactly when a message is expected.
        EXPECT_EQ(FieldRefusal(c.field, c.typed, c.kind, c.unit, "Power"), c.message);
        TProjectDocument doc;
        // The radiator fields, from PRVas to NumOfPR in the enum, need a radiator box to be
        // applied. Every other field uses a 6th order bandpass, where both vents exist.
        NewProject(doc, c.field >= F::PRVas && c.field <= F::NumOfPR ? pbPassiveRadiator : pbBandpass6);
        doc.box.RearVent.crosscalc = doc.box.FrontVent.crosscalc = true;
        // An empty expected message means the value must be taken; a non-empty one means
        // ApplyChange must return Refused.
        EXPECT_EQ(doc.ApplyChange(c.field, c.typed) == TChangeResult::Refused, *c.message != 0);
    }
}

// Whatever the field and the value, a refusal has its message and a value taken has none: the
// message names the field and the rule the value broke, never another rule. Each field's rule
// and messages are written out here (limits in SI, no unit: the kind is qkNone).
TEST_F(ProjectDocumentTest, EveryRefusalAndOnlyARefusalHasAMessage) {
    using F = TProjectField;
    // The limits are written in SI with kind qkNone, so the expected messages carry no unit, and
    // the NaN message quotes "Typed".
    const double L = LargestUsableValue;
    const char* const NaN = "\"Typed\": Can't convert floating point number";
    const char* const Kelvins = "Temperature must have a value between 174 and 373 kelvins!";
    const char* const Humidity = "Relative humidity must have a value between 0 and 100!";
    struct Rule {
        TProjectField field;
        // For count fields, whole together with lowest and highest gives the ranges 1–8, 1–100,
        // 1–1000 and 1–4, and a fraction gets the same text as a value out of range.
        double lowest;    // the smallest value taken, or the bound below the values taken
        bool lowestTaken; // whether `lowest` itself is taken
        double highest;   // the largest value taken
        bool whole;       // only whole numbers are taken
        const char* below;
        const char* above;
        const char* notANumber;
    };
    const Rule rules[] = {
        {F::ReVolume, 0, false, L, false, "The volume of the rear chamber must be greater than 0.",
         "The volume of the rear chamber must not be greater than 1E9.", NaN},
        {F::FeVolume, 0, false, L, false, "The volume of the front chamber must be greater than 0.",
         "The volume of the front chamber must not be greater than 1E9.", NaN},
        {F::ReTune, 0, false, L, false, "The tuning frequency of the rear chamber must be greater than 0.",
         "The tuning frequency of the rear chamber must not be greater than 1E9.", NaN},
        {F::FeTune, 0, false, L, false, "The tuning frequency of the front chamber must be greater than 0.",
         "The tuning frequency of the front chamber must not be greater than 1E9.", NaN},
        {F::RVentLen, 0, false, L, false, "The length of the rear vent must be greater than 0.",
         "The length of the rear vent must not be greater than 1E9.", NaN},
        {F::FVentLen, 0, false, L, false, "The length of the front vent must be greater than 0.",
         "The length of the front vent must not be greater than 1E9.", NaN},
        {F::RVents, 1, true, 8, true, "The number of vents must be a whole number from 1 to 8.",
         "The number of vents must be a whole number from 1 to 8.",
         "The number of vents must be a whole number from 1 to 8."},
        {F::RDia, 0, false, L, false, "The size of the rear vent must be greater than 0.",
         "The size of the rear vent must not be greater than 1E9.", NaN},
        {F::RDia2, 0, false, L, false, "The height of the rear vent must be greater than 0.",
         "The height of the rear vent must not be greater than 1E9.", NaN},
        {F::FVents, 1, true, 8, true, "The number of vents must be a whole number from 1 to 8.",
         "The number of vents must be a whole number from 1 to 8.",
         "The number of vents must be a whole number from 1 to 8."},
        {F::FDia, 0, false, L, false, "The size of the front vent must be greater than 0.",
         "The size of the front vent must not be greater than 1E9.", NaN},
        {F::FDia2, 0, false, L, false, "The height of the front vent must be greater than 0.",
         "The height of the front vent must not be greater than 1E9.", NaN},
        {F::REndCorrection, 0, false, L, false, "The end correction of the rear vent must be greater than 0.",
         "The end correction of the rear vent must not be greater than 1E9.", NaN},
        {F::FEndCorrection, 0, false, L, false,
         "The end correction of the front vent must be greater than 0.",
         "The end correction of the front vent must not be greater than 1E9.", NaN},
        {F::Temperature, 174, true, 373, false, Kelvins, Kelvins, Kelvins},
        {F::Humidity, 0, true, 1, false, Humidity, Humidity, Humidity},
        {F::AirPressure, 0, false, L, false, "The air pressure must be greater than 0.",
         "The air pressure must not be greater than 1E9.", NaN},
        {F::Power, 0, false, L, false, "The system input power must be greater than 0.",
         "The system input power must not be greater than 1E9.", NaN},
        {F::Rg, 0, true, L, false, "The series resistance cannot be negative.",
         "The series resistance must not be greater than 1E9.", NaN},
        {F::Distance, 0, false, L, false, "The distance must be greater than 0.",
         "The distance must not be greater than 1E9.", NaN},
        {F::Angle, -L, true, L, false, "The angle must not be less than -1E9.",
         "The angle must not be greater than 1E9.", NaN},
        {F::DeltaMass, -L, true, L, false, "The added mass to the driver's cone must not be less than -1E9.",
         "The added mass to the driver's cone must not be greater than 1E9.", NaN},
        {F::dTVC, -L, true, L, false, "The voice coil temperature rise must not be less than -1E9.",
         "The voice coil temperature rise must not be greater than 1E9.", NaN},
        {F::AlfaVC, -L, true, L, false, "The voice coil resistance TC must not be less than -1E9.",
         "The voice coil resistance TC must not be greater than 1E9.", NaN},
        {F::PRVas, 0, false, L, false, "The passive radiator's Vas must be greater than 0.",
         "The passive radiator's Vas must not be greater than 1E9.", NaN},
        {F::PRQms, 0, false, L, false, "The passive radiator's Qms must be greater than 0.",
         "The passive radiator's Qms must not be greater than 1E9.", NaN},
        {F::PRFs, 0, false, L, false, "The passive radiator's Fs must be greater than 0.",
         "The passive radiator's Fs must not be greater than 1E9.", NaN},
        {F::PRSd, 0, false, L, false, "The passive radiator's Sd must be greater than 0.",
         "The passive radiator's Sd must not be greater than 1E9.", NaN},
        {F::PRXmax, -L, true, L, false, "The passive radiator's Xmax must not be less than -1E9.",
         "The passive radiator's Xmax must not be greater than 1E9.", NaN},
        {F::PRDeltaMass, -L, true, L, false,
         "The added mass to the passive radiator's cone must not be less than -1E9.",
         "The added mass to the passive radiator's cone must not be greater than 1E9.", NaN},
        {F::NumOfPR, 1, true, 100, true,
         "The number of passive radiators must be a whole number from 1 to 100.",
         "The number of passive radiators must be a whole number from 1 to 100.",
         "The number of passive radiators must be a whole number from 1 to 100."},
        {F::Drivers, 1, true, 1000, true, "The number of drivers must be a whole number from 1 to 1000.",
         "The number of drivers must be a whole number from 1 to 1000.",
         "The number of drivers must be a whole number from 1 to 1000."},
        {F::LineWidth, 1, true, 4, true, "The line width must be a whole number from 1 to 4.",
         "The line width must be a whole number from 1 to 4.",
         "The line width must be a whole number from 1 to 4."},
    };
    // Together with the index check inside the loop, this requires exactly one rule per
    // TProjectField, listed in enum order from 0 to LineWidth.
    ASSERT_EQ(std::size(rules), static_cast<std::size_t>(F::LineWidth) + 1);
    // The probes sit on and around every bound in the table: 0 and ±0.5 for the positive fields,
    // 8/9, 100/101, 4/5 and 1000/1001 for the counts, 174/373/374 for temperature, fractions for
    // the whole-number rules, the largest usable value and its neighbours, both infinities and
    // NaN.
    const double probes[] = {-HUGE_VAL,
                             -AboveLimit,
                             -LargestUsableValue,
                             -1,
                             -0.5,
                             0,
                             0.3,
                             0.5,
                             1,
                             2.5,
                             4,
                             5,
                             8,
                             9,
                             100,
                             101,
                             174,
                             300,
                             373,
                             374,
                             1000,
                             1001,
                             LargestUsableValue,
                             AboveLimit,
                             HUGE_VAL,
                             std::nan("")};
    for (std::size_t f = 0; f < std::size(rules); ++f) {
        const Rule& rule = rules[f];
        ASSERT_EQ(static_cast<std::size_t>(rule.field), f);
        for (std::int32_t type : {pbBandpass6, pbPassiveRadiator}) {
            for (double value : probes) {
                SCOPED_TRACE(std::to_string(f) + " in box type " + std::to_string(type) + ": " +
                             std::to_string(value));
                std::string expected;
                // NaN gets its own message. A value below lowest, or equal to it when lowest is
                // not taken, or a fraction under highest for a whole-number rule gets the below
                // message. Anything over highest gets the above message. For example Drivers 2.5
                // is a fraction under 1000 and gets "whole number from 1 to 1000", Rg 0 is taken,
                // and Temperature 374 is above.
                if (std::isnan(value))
                    expected = rule.notANumber;
                else if (value < rule.lowest || (value == rule.lowest && !rule.lowestTaken) ||
                         (rule.whole && value != std::floor(value) && value < rule.highest))
                    expected = rule.below;
                else if (value > rule.highest)
                    expected = rule.above;
                EXPECT_EQ(FieldRefusal(rule.field, value, qkNone, 0, "Typed"), expected);
                TProjectDocument doc;
                NewProject(doc, type);
                doc.box.RearVent.crosscalc = doc.box.FrontVent.crosscalc = true;
                const TChangeResult result = doc.ApplyChange(rule.field, value);
                // Ignored is skipped, because a change to a field the box type does not use, such
                // as front tuning in a radiator box, is dropped without checking the value.
                if (result != TChangeResult::Ignored) {
                    EXPECT_EQ(result == TChangeResult::Refused, !expected.empty());
                }
            }
        }
    }
}

// A new count, volume or diameter must keep Fb and give a new length. A new length or warmer air
// must move Fb. In every case, after VentUpdate the vent still satisfies the Helmholtz formula.
TEST_F(ProjectDocumentTest, VolumeCountAndSizeKeepTheTuningLengthAndAirMoveIt) {
    struct Case {
        const char* what;
        TProjectField field;
        double value;
        bool tuningKept;
    };
    const Case cases[] = {
        {"a second vent", TProjectField::RVents, 2, true},
        {"a larger box", TProjectField::ReVolume, 0.1, true},
        {"a narrower vent", TProjectField::RDia, 0.05, true},
        {"a longer vent", TProjectField::RVentLen, 0.5, false},
        {"warmer air", TProjectField::Temperature, 320, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TProjectDocument doc;
        NewProject(doc, pbVented);
        const TVentData before = doc.box.RearVent;
        doc.ApplyChange(c.field, c.value);
        doc.VentUpdate();
        const TVentData& after = doc.box.RearVent;
        if (c.tuningKept) {
            EXPECT_EQ(after.Fb, before.Fb);
            EXPECT_NE(after.len, before.len);
        } else {
            EXPECT_NE(after.Fb, before.Fb);
        }
        EXPECT_NEAR(Helmholtz(after, doc.c), after.Fb, 1e-9 * after.Fb);
    }
    // Two vents of the same size must each be longer to keep the tuning.
    TProjectDocument doc;
    NewProject(doc, pbVented);
    const double single = doc.box.RearVent.len;
    doc.ApplyChange(TProjectField::RVents, 2);
    doc.VentUpdate();
    EXPECT_GT(doc.box.RearVent.len, single);
}

// Two toggles leave the rear vent square (shape 2) with its height set to its width; the checks
// after VentUpdate show that the front vent grew too.
TEST_F(ProjectDocumentTest, ShapeToggleKeepsTheRearTuningAndTheFrontLength) {
    TProjectDocument doc;
    NewProject(doc, pbBandpass6);
    const TBoxData before = doc.box;
    doc.modified = false;
    doc.ToggleVentShape(true);
    doc.ToggleVentShape(false);
    EXPECT_TRUE(doc.modified);
    EXPECT_EQ(doc.box.RearVent.Shape, 2);
    EXPECT_EQ(doc.box.RearVent.dia2, doc.box.RearVent.dia1);
    doc.VentUpdate();
    // A square vent of the round one's width is larger: the rear grows longer for the same
    // tuning, the front keeps its length and tunes higher.
    EXPECT_EQ(doc.box.RearVent.Fb, before.RearVent.Fb);
    EXPECT_GT(doc.box.RearVent.len, before.RearVent.len);
    EXPECT_EQ(doc.box.FrontVent.len, before.FrontVent.len);
    EXPECT_GT(doc.box.FrontVent.Fb, before.FrontVent.Fb);
    // Toggling again with true turns the rear vent round.
    doc.ToggleVentShape(true);
    EXPECT_EQ(doc.box.RearVent.Shape, 1);
}

// true means a quantity is free to move and false means it is locked. Clicking a locked label
// frees it. Locking one quantity of a chamber frees the other, so the two are never locked
// together. Clicks on labels of a chamber the box type does not drive, such as a closed box's
// front or a 4th order bandpass's rear, change nothing.
TEST_F(ProjectDocumentTest, DragLocksNeverLockBothOfAChamber) {
    using L = TDragLocks::Label;
    struct Case {
        const char* what;
        std::vector<L> clicks;
        std::int32_t type;
        bool rearVolume, rearTuning, frontVolume, frontTuning;
    };
    const Case cases[] = {
        {"lock the volume", {L::RearVolume}, pbVented, false, true, true, true},
        {"then the tuning unlocks the volume",
         {L::RearVolume, L::RearTuning},
         pbVented,
         true,
         true,
         true,
         true},
        {"lock and unlock", {L::RearTuning, L::RearTuning}, pbVented, true, true, true, true},
        {"front labels of a closed box", {L::FrontVolume}, pbClosed, true, true, true, true},
        {"rear labels of a 4th order bandpass", {L::RearTuning}, pbBandpass4, true, true, true, true},
        {"front tuning of a 6th order", {L::FrontTuning}, pbBandpass6, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TDragLocks locks;
        for (L label : c.clicks)
            locks.Click(label, c.type);
        EXPECT_EQ(locks.rearVolume, c.rearVolume);
        EXPECT_EQ(locks.rearTuning, c.rearTuning);
        EXPECT_EQ(locks.frontVolume, c.frontVolume);
        EXPECT_EQ(locks.frontTuning, c.frontTuning);
        // Whatever the clicks, each chamber keeps at least one of its two quantities free.
        EXPECT_TRUE(locks.rearVolume || locks.rearTuning);
        EXPECT_TRUE(locks.frontVolume || locks.frontTuning);
    }
}

// kDragPixelsPerStep pixels make one step. With the left button, moving left one step multiplies
// Vr by 1.1, moving right multiplies it by 0.9, and moving up raises the rear tuning by 5 %.
// DragStep returns whether anything moved.
TEST_F(ProjectDocumentTest, DragsStepByPixelsMovedUnderTheLocks) {
    const int step = static_cast<int>(kDragPixelsPerStep);
    TProjectDocument doc;
    NewProject(doc, pbVented);
    const double vr = doc.box.Vr;
    const double fb = doc.box.RearVent.Fb;
    // Left by one step enlarges the box by 10 % and keeps the tuning.
    EXPECT_TRUE(doc.DragStep(TDragButton::Left, -step, 0, TDragLocks{}));
    // After the volume step, VentUpdate must keep Fb exactly, because the volume drag keeps the
    // tuning.
    EXPECT_NEAR(doc.box.Vr, vr * 1.1, 1e-15);
    doc.VentUpdate();
    EXPECT_EQ(doc.box.RearVent.Fb, fb);
    // Up by one step raises the tuning by 5 %.
    EXPECT_TRUE(doc.DragStep(TDragButton::Left, 0, -step, TDragLocks{}));
    EXPECT_NEAR(doc.box.RearVent.Fb, fb * 1.05, 1e-12);

    // The same way in one event or in many gives the same box.
    TProjectDocument once;
    TProjectDocument many;
    NewProject(once, pbVented);
    NewProject(many, pbVented);
    // Six steps right in one event must give the same volume as 6·step one-pixel events: 0.05·0.9⁶
    // = 0.05·0.531441 ≈ 0.026572.
    once.DragStep(TDragButton::Left, 6 * step, 0, TDragLocks{});
    for (int i = 0; i < 6 * step; ++i)
        many.DragStep(TDragButton::Left, 1, 0, TDragLocks{});
    EXPECT_NEAR(once.box.Vr, many.box.Vr, 1e-12 * once.box.Vr);
    EXPECT_NEAR(once.box.Vr, vr * std::pow(0.9, 6), 1e-12);

    // A locked volume stays; the right button moves nothing of a vented box.
    TDragLocks locked;
    locked.rearVolume = false;
    TProjectDocument still;
    NewProject(still, pbVented);
    EXPECT_FALSE(still.DragStep(TDragButton::Left, -step, 0, locked));
    EXPECT_EQ(still.box.Vr, 0.05);
    // A vented box has no front chamber, so a drag with the right button moves nothing.
    EXPECT_FALSE(still.DragStep(TDragButton::Right, -step, -step, TDragLocks{}));

    // The right button sizes the front chamber of a bandpass box.
    TProjectDocument bandpass;
    NewProject(bandpass, pbBandpass4);
    // With the right button, one step left scales the front volume by 1.1, just as the left button
    // does for the rear.
    EXPECT_TRUE(bandpass.DragStep(TDragButton::Right, -step, 0, TDragLocks{}));
    EXPECT_NEAR(bandpass.box.Vf, 0.02 * 1.1, 1e-15);
}

TEST_F(ProjectDocumentTest, NewProjectFilesHoldTheSectionsOfTheirType) {
    // Saves a new project of every box type. A save that succeeds must clear the modified flag,
    // and the file must list its sections in a fixed order.
    for (std::int32_t type = 0; type < kProjectBoxTypeCount; ++type) {
        SCOPED_TRACE(type);
        TProjectDocument doc;
        NewProject(doc, type);
        const auto path = folder / ("new" + std::to_string(type) + ".bvp");
        ASSERT_TRUE(doc.Save(path, "Tester"));
        EXPECT_FALSE(doc.modified);
        const std::string text = Bytes(path);
        std::vector<std::string> sections;
        // The first search finds the '[' that opens the file; each later one finds "\n[" and steps
        // past the newline. The name runs from after '[' up to the next ']'.
        for (std::size_t at = text.find('['); at != std::string::npos; at = text.find("\n[", at + 1)) {
            const std::size_t open = text[at] == '[' ? at : at + 1;
            sections.push_back(text.substr(open + 1, text.find(']', open) - open - 1));
        }
        std::vector<std::string> expected = {"ProjectInfo", "Driver",       "Box",          "VentFront",
                                             "VentRear",    "PlotSettings", "SignalSource", "Filters"};
        // Only a passive radiator box writes the PassiveRadiator section, and it comes last.
        if (type == pbPassiveRadiator)
            expected.push_back("PassiveRadiator");
        EXPECT_EQ(sections, expected);
        // The colour is written as the decimal value of NewProjectColor. No "nan" or "inf" may
        // appear, so every number in a new project must be finite.
        EXPECT_NE(text.find("Color=" + std::to_string(NewProjectColor(type))), std::string::npos);
        EXPECT_NE(text.find("Creator=Tester"), std::string::npos);
        EXPECT_NE(text.find("BType=" + std::to_string(type)), std::string::npos);
        EXPECT_NE(text.find("endcorrection=0.732"), std::string::npos);
        EXPECT_EQ(text.find("nan"), std::string::npos);
        EXPECT_EQ(text.find("inf"), std::string::npos);
    }
}

TEST_F(ProjectDocumentTest, OpeningAndSavingAnUnchangedProjectWritesTheSameBytes) {
    // A project saved, loaded, started as opened (0) and vent-updated must stay unmodified, and
    // saving it again must give identical bytes even though a different name is passed to Start
    // and Save.
    for (std::int32_t type = 0; type < kProjectBoxTypeCount; ++type) {
        SCOPED_TRACE(type);
        TProjectDocument made;
        NewProject(made, type);
        const auto first = folder / "first.bvp";
        const auto second = folder / "second.bvp";
        ASSERT_TRUE(made.Save(first, "Author"));

        TProjectDocument opened;
        ASSERT_TRUE(opened.Load(first));
        opened.Start(0, "Someone else");
        opened.VentUpdate();
        EXPECT_FALSE(opened.modified);
        ASSERT_TRUE(opened.Save(second, "Someone else"));
        EXPECT_EQ(Bytes(first), Bytes(second));
    }
}

// The save into a folder that does not exist must fail, leave the project modified, keep the file
// name of the last successful save and leave that file's bytes unchanged.
TEST_F(ProjectDocumentTest, AFailedSaveKeepsTheProjectChangedAndTheOldFile) {
    TProjectDocument doc;
    NewProject(doc, pbVented);
    const auto path = folder / "kept.bvp";
    ASSERT_TRUE(doc.Save(path, "Tester"));
    const std::string old = Bytes(path);
    doc.ApplyChange(TProjectField::ReVolume, 0.07);
    EXPECT_FALSE(doc.Save(folder / "missing" / "x.bvp", "Tester"));
    EXPECT_TRUE(doc.modified);
    EXPECT_EQ(doc.fileName, path);
    EXPECT_EQ(Bytes(path), old);
}

// A file with BType 9 and a missing file must both make Load return false without touching the box
// already held.
TEST_F(ProjectDocumentTest, ALoadThatFailsLeavesTheRecords) {
    TProjectDocument doc;
    NewProject(doc, pbVented);
    const TBoxData before = doc.box;
    {
        std::ofstream bad(folder / "bad.bvp");
        bad << "[Box]\nBType=9\n";
    }
    EXPECT_FALSE(doc.Load(folder / "bad.bvp"));
    EXPECT_FALSE(doc.Load(folder / "absent.bvp"));
    EXPECT_EQ(doc.box.Vr, before.Vr);
    EXPECT_EQ(doc.box.BType, before.BType);
}

// The file holds NaN, infinities, 1e999 (which overflows when parsed), a vent count of 99 and
// shape 7. After Load, Start and VentUpdate, the volume reads 0, the count is brought into
// 1..VentCountRange.High, the shape goes back to round, and the length and c are finite.
TEST_F(ProjectDocumentTest, NonFiniteNumbersOfAFileReadAsZero) {
    {
        std::ofstream file(folder / "wild.bvp");
        file << "[Box]\nBType=1\nVr=nan\nFr=inf\nT=-inf\n[VentRear]\nNum=99\nShape=7\nlen=1e999\n";
    }
    TProjectDocument doc;
    ASSERT_TRUE(doc.Load(folder / "wild.bvp"));
    doc.Start(0, "Tester");
    doc.VentUpdate();
    EXPECT_EQ(doc.box.Vr, 0);
    EXPECT_GE(doc.box.RearVent.Num, 1);
    EXPECT_LE(doc.box.RearVent.Num, VentCountRange.High);
    EXPECT_EQ(doc.box.RearVent.Shape, 1);
    EXPECT_TRUE(std::isfinite(doc.box.RearVent.len));
    // T read as 0 from "-inf" is replaced during Start, leaving a positive temperature.
    EXPECT_GT(doc.box.T, 0); // the air of the settings
    EXPECT_TRUE(std::isfinite(doc.c));
}

// Report 0 sets Qtc, report 1 sets Fc and also the rear vent's Fb, and report 2 sets Fsm. A NaN
// report after 52 and a report with index 7 leave these values as they were.
TEST_F(ProjectDocumentTest, ReportsOfTheModels) {
    TProjectDocument doc;
    NewProject(doc, pbClosed);
    doc.ProjectResult(0, 0.71);
    doc.ProjectResult(1, 52);
    doc.ProjectResult(2, 19);
    doc.ProjectResult(1, std::nan(""));
    doc.ProjectResult(7, 3);
    EXPECT_EQ(doc.Qtc, 0.71);
    EXPECT_EQ(doc.Fc, 52);
    EXPECT_EQ(doc.box.RearVent.Fb, 52);
    EXPECT_EQ(doc.box.Fsm, 19);
}

TEST_F(ProjectDocumentTest, EndCorrectionItemsAndGrid) {
    // Each of the three offered end corrections maps to its item, 0 to 2; any other value, such as
    // 0.7, maps to -1.
    EXPECT_EQ(EndCorrectionItem(0.614), 0);
    EXPECT_EQ(EndCorrectionItem(0.732), 1);
    EXPECT_EQ(EndCorrectionItem(0.85), 2);
    EXPECT_EQ(EndCorrectionItem(0.7), -1);
    struct Case {
        int position, step, expected;
    };
    // Positions round to the nearest multiple of step, with ties going to the even multiple: 30 is
    // 1.5 steps and goes to 40, 50 is 2.5 steps and also goes to 40, and -10 goes to 0. A step of
    // 0 leaves the position unchanged.
    const Case cases[] = {{29, 20, 20}, {30, 20, 40}, {50, 20, 40}, {31, 20, 40}, {-10, 20, 0}, {7, 0, 7}};
    for (const Case& c : cases)
        EXPECT_EQ(SnapToGrid(c.position, c.step), c.expected) << c.position << " " << c.step;
}

// The five-argument form avoids a rounded position that would push a window of the given length
// past high, as long as the unrounded one still fit. For example, 594 rounds to 600, but 600 + 806
// = 1406 is past 1400, so 580 is used (580 + 806 = 1386). Likewise 15 would round to 20, but 20 +
// 80 passes 99, so it drops to 0. A window already past the edge at 700 is rounded as usual.
TEST_F(ProjectDocumentTest, GridRoundingKeepsAWindowThatFitsInItsWorkspace) {
    struct Case {
        int position, length, step, low, high, expected;
    };
    const Case cases[] = {
        {594, 806, 20, 0, 1400, 580},                         // flush to the right edge: 600 would pass it
        {589, 806, 20, 0, 1400, 580},                         // the nearest multiple fits
        {31, 806, 20, 0, 1400, 40},   {15, 80, 20, 0, 99, 0}, // rounded down to the workspace's start
        {700, 806, 20, 0, 1400, 700},                         // already past the edge: rounded as ever
        {594, 806, 0, 0, 1400, 594},                          // no grid
    };
    for (const Case& c : cases)
        EXPECT_EQ(SnapToGrid(c.position, c.length, c.step, c.low, c.high), c.expected)
            << c.position << " " << c.length << " in " << c.low << ".." << c.high;
}

} // namespace
