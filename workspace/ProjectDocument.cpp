/*
 * Holds the rules a project window's records follow. RuleOf and BreachOf form one rule table, so
 * ApplyChange refuses exactly the entries FieldRefusal words a message for. An edit to a volume,
 * tuning or vent size zeroes the vent length, and a length edit zeroes the tuning; VentUpdate then
 * computes whichever value is missing with the current speed of sound `c`. UpdateAir must
 * therefore run before VentUpdate whenever T, p or phi change. Start completes a wizard or file
 * project before its first update. Save and Load leave the records as they were when the file call
 * fails.
 */
#include "workspace/ProjectDocument.h"

#include "model/Airmodel.h"
#include "model/Units.h"
#include "model/UsableValues.h"
#include "shell/Settings.h"
#include "simulation/boxmath2.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

// Fixed colour per type; any type other than closed, vented or fourth-order bandpass, including
// the 6th-order bandpass and the radiator, takes the default branch.
std::int32_t NewProjectColor(std::int32_t boxType) {
    switch (boxType) {
    case pbClosed:
        return 0x00FFFF;
    case pbVented:
        return 0xC0C0C0;
    case pbBandpass4:
        return 0xFFFF00;
    default:
        return 0xFF00FF;
    }
}

namespace {

// What a field's change rule takes. Every rule refuses values beyond the largest usable value.
enum class TEntryRule {
    Positive,    // greater than 0
    NotNegative, // 0 or more
    Any,         // any value within the largest usable value either way
    Temperature, // kMinTemperature..kMaxTemperature, with a message of its own
    Humidity,    // 0..1, with a message of its own
    Count,       // a whole number of `range`
};

// One row of the rule table: the field name used in messages, the check applied and, for counts
// only, the allowed whole-number range.
struct TFieldRule {
    const char* name; // as the refusals name the field
    TEntryRule rule;
    // Only Count rules read the range; every other rule leaves it at {0, 0}.
    TWholeRange range{0, 0};
};

// The single table that both FieldRefusal and ApplyChange consult, so the message and the refusal
// can never disagree about a value.
TFieldRule RuleOf(TProjectField field) {
    using F = TProjectField;
    using R = TEntryRule;
    switch (field) {
    case F::ReVolume:
        return {"The volume of the rear chamber", R::Positive};
    case F::FeVolume:
        return {"The volume of the front chamber", R::Positive};
    case F::ReTune:
        return {"The tuning frequency of the rear chamber", R::Positive};
    case F::FeTune:
        return {"The tuning frequency of the front chamber", R::Positive};
    case F::RVentLen:
        return {"The length of the rear vent", R::Positive};
    case F::FVentLen:
        return {"The length of the front vent", R::Positive};
    // Both vent counts share one name and range, so a refusal does not say which vent was meant.
    case F::RVents:
    case F::FVents:
        return {"The number of vents", R::Count, VentCountRange};
    case F::RDia:
        return {"The size of the rear vent", R::Positive};
    case F::RDia2:
        return {"The height of the rear vent", R::Positive};
    case F::FDia:
        return {"The size of the front vent", R::Positive};
    case F::FDia2:
        return {"The height of the front vent", R::Positive};
    case F::REndCorrection:
        return {"The end correction of the rear vent", R::Positive};
    case F::FEndCorrection:
        return {"The end correction of the front vent", R::Positive};
    case F::Temperature:
        return {"Temperature", R::Temperature};
    case F::Humidity:
        return {"Relative humidity", R::Humidity};
    case F::AirPressure:
        return {"The air pressure", R::Positive};
    case F::Power:
        return {"The system input power", R::Positive};
    // Zero series resistance is accepted, unlike the other electrical and acoustic quantities.
    case F::Rg:
        return {"The series resistance", R::NotNegative};
    case F::Distance:
        return {"The distance", R::Positive};
    case F::Angle:
        return {"The angle", R::Any};
    case F::DeltaMass:
        return {"The added mass to the driver's cone", R::Any};
    case F::dTVC:
        return {"The voice coil temperature rise", R::Any};
    case F::AlfaVC:
        return {"The voice coil resistance TC", R::Any};
    // A radiator without compliance, losses, resonance or area has no model.
    case F::PRVas:
        return {"The passive radiator's Vas", R::Positive};
    case F::PRQms:
        return {"The passive radiator's Qms", R::Positive};
    case F::PRFs:
        return {"The passive radiator's Fs", R::Positive};
    case F::PRSd:
        return {"The passive radiator's Sd", R::Positive};
    case F::PRXmax:
        return {"The passive radiator's Xmax", R::Any};
    case F::PRDeltaMass:
        return {"The added mass to the passive radiator's cone", R::Any};
    case F::NumOfPR:
        return {"The number of passive radiators", R::Count, RadiatorCountRange};
    case F::Drivers:
        return {"The number of drivers", R::Count, DriverCountRange};
    case F::LineWidth:
        return {"The line width", R::Count, LineWidthRange};
    }
    // Reached only for a value outside the enumerators; such a field is judged by the size limit
    // alone.
    return {"The value", R::Any};
}

// The rule an entry breaks, most telling first: a count or a range names what it takes whatever
// the value, a value of the wrong sign is told so before its size.
enum class TBreach {
    None,
    Count,
    Temperature,
    Humidity,
    NotANumber,
    NotPositive,
    Negative,
    TooLarge,
    TooSmall
};

// Count, Temperature and Humidity rules are decided wholly by their own test and return at once.
// For example, a count of 2.5 with range 1..10 fails because floor gives 2, so it reports Count. A
// NaN temperature fails both comparisons and reports Temperature, not NotANumber.
TBreach BreachOf(const TFieldRule& rule, double value) {
    switch (rule.rule) {
    case TEntryRule::Count:
        return std::isfinite(value) && value == std::floor(value) && value >= rule.range.Low &&
                       value <= rule.range.High
                   ? TBreach::None
                   : TBreach::Count;
    case TEntryRule::Temperature:
        return value >= kMinTemperature && value <= kMaxTemperature ? TBreach::None : TBreach::Temperature;
    case TEntryRule::Humidity:
        return value >= 0 && value <= 1 ? TBreach::None : TBreach::Humidity;
    default:
        break;
    }
    // NaN is tested before the sign because every comparison with NaN is false, so the `!(value >
    // 0)` test below would otherwise report it as NotPositive.
    if (std::isnan(value))
        return TBreach::NotANumber;
    if (rule.rule == TEntryRule::Positive && !(value > 0))
        return TBreach::NotPositive;
    if (rule.rule == TEntryRule::NotNegative && !(value >= 0))
        return TBreach::Negative;
    // Infinities land here or above: +inf on a Positive rule passes the sign test and is TooLarge,
    // and -inf on an Any rule is TooSmall.
    if (value > LargestUsableValue)
        return TBreach::TooLarge;
    if (value < -LargestUsableValue)
        return TBreach::TooSmall;
    return TBreach::None;
}

} // namespace

// `typed` is SI. `kind` and `unit` only shape the limit in the too-large and too-small messages,
// and `caption` only the message for a value that is no number.
std::string FieldRefusal(TProjectField field, double typed, int kind, int unit, std::string_view caption) {
    const TFieldRule rule = RuleOf(field);
    const std::string name = rule.name;
    switch (BreachOf(rule, typed)) {
    case TBreach::None:
        return {};
    case TBreach::Count:
        return name + " must be a whole number from " + std::to_string(rule.range.Low) + " to " +
               std::to_string(rule.range.High) + ".";
    case TBreach::Temperature:
        return kTemperatureMessage;
    case TBreach::Humidity:
        return kHumidityMessage;
    case TBreach::NotANumber:
        return CantConvertMessageFor(caption);
    case TBreach::NotPositive:
        return name + " must be greater than 0.";
    case TBreach::Negative:
        return name + " cannot be negative.";
    case TBreach::TooLarge:
        return TooLargeMessage(name, kind, unit);
    case TBreach::TooSmall:
        return TooSmallMessage(name, kind, unit);
    }
    // Reached only for a breach value outside the enumerators.
    return {};
}

// Exact equality: a factor that differs from an item by any rounding matches nothing and yields
// -1.
int EndCorrectionItem(double factor) {
    for (int item = 0; item < 3; ++item)
        if (factor == VentEndCorrections[item])
            return item;
    return -1;
}

// Rejects labels that do not apply before touching any flag. From a state where one flag of the
// pair is set, each branch leaves at least one set. With both set, a click clears its own flag. A
// click whose partner is clear sets the partner and leaves its own flag as it was.
bool TDragLocks::Click(Label label, std::int32_t boxType) {
    const bool front = label == Label::FrontVolume || label == Label::FrontTuning;
    // Front labels have no chamber to act on in closed and radiator boxes.
    if (front && (boxType == pbClosed || boxType == pbPassiveRadiator))
        return false;
    // The fourth-order bandpass has its rear labels rejected.
    if (!front && boxType == pbBandpass4)
        return false;
    bool* own = nullptr;
    bool* partner = nullptr;
    switch (label) {
    case Label::RearVolume:
        own = &rearVolume, partner = &rearTuning;
        break;
    case Label::RearTuning:
        own = &rearTuning, partner = &rearVolume;
        break;
    case Label::FrontVolume:
        own = &frontVolume, partner = &frontTuning;
        break;
    case Label::FrontTuning:
        own = &frontTuning, partner = &frontVolume;
        break;
    }
    // With partner enabled, toggling own cannot clear both; otherwise enabling the partner
    // restores a pair with one free value.
    if (*partner)
        *own = !*own;
    else
        *partner = true;
    return true;
}

// A function-local static: one set of locks, created on the first call and shared by every caller.
TDragLocks& ProjectDragLocks() {
    static TDragLocks locks;
    return locks;
}

// A step below 1 means no grid. nearbyint in the default rounding mode breaks ties to even:
// position 6 with step 4 gives 1.5, rounds to 2, and returns 8; position 10 gives 2.5, rounds to
// 2, and also returns 8.
int SnapToGrid(int position, int step) {
    if (step < 1)
        return position;
    const double rounded = std::nearbyint(static_cast<double>(position) / step) * step;
    return static_cast<int>(rounded);
}

// The nearest multiple is kept when there is no grid, the window already starts below `low` or
// overhangs `high`, or the rounded window still ends within `high`. Otherwise the position is
// rounded down, but not below `low`. Example with length 10, step 4, low 0, high 108: position 99
// rounds to 100 and would end at 110, so floor(24.75) × 4 gives 96.
int SnapToGrid(int position, int length, int step, int low, int high) {
    const int nearest = SnapToGrid(position, step);
    if (step < 1 || position < low || position + length > high || nearest + length <= high)
        return nearest;
    return std::max(low, static_cast<int>(std::floor(static_cast<double>(position) / step)) * step);
}

namespace {

bool Finite(double value) {
    return std::isfinite(value);
}

// The first gate of ApplyChange: finite and no larger in magnitude than LargestUsableValue.
bool Usable(double value) {
    return Finite(value) && std::fabs(value) <= LargestUsableValue;
}

// Checks only the eight double members; the integer count and shape are judged by their ranges
// elsewhere.
bool VentFinite(const TVentData& vent) {
    for (double value : {vent.Fb, vent.Vb, vent.dia1, vent.dia2, vent.carea, vent.len, vent.endcorrection,
                         vent.firstResonance})
        if (!Finite(value))
            return false;
    return true;
}

// Values a file holds that are not numbers read as 0, so nothing non-finite reaches a model or
// a saved file.
void Clean(double& value) {
    if (!Finite(value))
        value = 0;
}

// Besides zeroing non-finite doubles, an out-of-range count or shape falls back to 1.
void CleanVent(TVentData& vent) {
    for (double* value : {&vent.Fb, &vent.Vb, &vent.dia1, &vent.dia2, &vent.carea, &vent.len,
                          &vent.endcorrection, &vent.firstResonance})
        Clean(*value);
    if (!VentCountRange.Holds(vent.Num))
        vent.Num = 1;
    if (!VentShapeRange.Holds(vent.Shape))
        vent.Shape = 1;
}

// Touches only the listed doubles and both vents; integer fields such as BType, Nd and Npr are
// left to Start.
void CleanBox(TBoxData& box) {
    for (double* value : {&box.Vf,
                          &box.Ff,
                          &box.Qlf,
                          &box.Qaf,
                          &box.Qpf,
                          &box.Vr,
                          &box.Fr,
                          &box.Qlr,
                          &box.Qar,
                          &box.Qpr,
                          &box.Vc,
                          &box.Fc,
                          &box.Qlc,
                          &box.Qac,
                          &box.Qpc,
                          &box.Qiclfr,
                          &box.Qiclfc,
                          &box.Qiclcr,
                          &box.T,
                          &box.p,
                          &box.phi,
                          &box.d,
                          &box.Angle,
                          &box.Med,
                          &box.alfaVC,
                          &box.dTVC,
                          &box.Sdfport,
                          &box.Sdrport,
                          &box.PassiveRadiator.Vas,
                          &box.PassiveRadiator.Qms,
                          &box.PassiveRadiator.Fs,
                          &box.PassiveRadiator.Sd,
                          &box.PassiveRadiator.Xmax,
                          &box.PassiveRadiator.Me,
                          &box.Fsm})
        Clean(*value);
    CleanVent(box.RearVent);
    CleanVent(box.FrontVent);
}

// An environment change keeps the vent and moves its tuning; a vent without a length has
// nothing to move the tuning from, so it keeps its tuning.
void ClearTuningForNewAir(TVentData& vent) {
    if (vent.len > 0)
        vent.Fb = 0;
}

} // namespace

// Air from the settings, with c and rho computed at once so a model built before Start still has
// an air.
TProjectDocument::TProjectDocument() {
    box.T = TC.Environment_Temperature;
    box.p = TC.Environment_AirPressure;
    box.phi = TC.Environment_Humidy;
    CreateDate = TDate::Today();
    UpdateAir();
}

// Both dimensions take the same preset, so a vent switched to rectangular starts square.
void TProjectDocument::SetDefaultVentSizes() {
    for (TVentData* vent : {&box.RearVent, &box.FrontVent}) {
        vent->dia1 = kVentPresetDiameters[kVentPresetDefault];
        vent->dia2 = kVentPresetDiameters[kVentPresetDefault];
    }
}

void TProjectDocument::Start(int mode, const std::string& userName) {
    // Whatever the opener or the wizard left, the air must be computable.
    if (!(box.T > 0) || !(box.p > 0) || !(box.phi >= 0 && box.phi <= 1)) {
        box.T = TC.Environment_Temperature;
        box.p = TC.Environment_AirPressure;
        box.phi = TC.Environment_Humidy;
    }
    // Mode 1 is the wizard; any other mode takes the file branch below.
    if (mode == 1) {
        CreateDate = TDate::Today();
        // New vents start round, with both dimensions computed by crosscalc and the default end
        // correction.
        for (TVentData* vent : {&box.RearVent, &box.FrontVent}) {
            vent->Shape = 1;
            vent->crosscalc = true;
            vent->endcorrection = DefaultVentEndCorrection;
            if (!VentCountRange.Holds(vent->Num))
                vent->Num = 1;
        }
        SetDefaultVentSizes();
        Width = 1;
        info.Creator = userName;
        info.CreateDate = CreateDate;
        info.ModifyDate = CreateDate;
        if (box.Nd < 1)
            box.Nd = 1;
        // A wizard that left them empty gets the values a file without them would read.
        if (!(signal.P > 0))
            signal.P = 1;
        if (!(box.d > 0))
            box.d = 1;
        if (box.alfaVC == 0)
            box.alfaVC = 0.0039;
        // These two types take their first box from BoxMath_DefaultBox with the driver's data.
        if (box.BType == pbBandpass6 || box.BType == pbPassiveRadiator)
            BoxMath_DefaultBox(box.BType, driver.Data, box);
        // A closed box has no front chamber, so its values are zeroed.
        if (box.BType == pbClosed) {
            box.Vf = 0;
            box.Ff = 0;
        }
        if (box.BType == pbPassiveRadiator && box.Npr < 1)
            box.Npr = 1;
        Color = NewProjectColor(box.BType);
        // A wizard project counts as changed until it is saved.
        modified = true;
    } else {
        // File projects have non-finite doubles zeroed, and the line width is forced into its
        // range.
        CleanBox(box);
        if (!LineWidthRange.Holds(Width))
            Width = 1;
        if (box.Nd < 1)
            box.Nd = 1;
    }
    // Runs for both modes and copies the chamber tunings into the vents, the opposite direction of
    // VentUpdate, so the vents start from the box's tunings.
    if (box.BType == pbVented || box.BType == pbBandpass6)
        box.RearVent.Fb = box.Fr;
    if (box.BType == pbBandpass4 || box.BType == pbBandpass6)
        box.FrontVent.Fb = box.Ff;
    // Runs after the possible reset of T, p and phi above, so c and rho match the final
    // environment.
    UpdateAir();
}

// rho is needed first because SpeedOfSound takes it.
void TProjectDocument::UpdateAir() {
    rho = AirDensity(box.T, box.p, box.phi);
    c = SpeedOfSound(box.p, rho);
    airValid = Finite(rho) && Finite(c) && rho > 0 && c > 0;
    // On failure, airValid stays false but c and rho fall back to the settings' air, so models
    // never receive a zero or non-finite air.
    if (!airValid) {
        // The models still need an air; the panels say it is not available.
        rho = AirDensity(TC.Environment_Temperature, TC.Environment_AirPressure, TC.Environment_Humidy);
        c = SpeedOfSound(TC.Environment_AirPressure, rho);
    }
    // The driver gets the air in either case.
    driver.c = c;
    driver.rho = rho;
}

// The chamber volume is always copied into the vent, even for an unused vent. For a used vent,
// BoxMath_CalcPort fills the missing length or tuning with the current c. If any result is
// non-finite, the whole vent, including Vb, reverts to its state before the call. In that case the
// total port area (count × area per vent) is not stored.
void TProjectDocument::VentUpdate() {
    auto update = [this](TVentData& vent, double volume, bool used, double& area) {
        const TVentData before = vent;
        vent.Vb = volume;
        if (!used)
            return;
        BoxMath_CalcPort(vent, c);
        const double total = vent.Num * vent.carea;
        if (!VentFinite(vent) || !Finite(total)) {
            vent = before;
            return;
        }
        area = total;
    };
    // The front vent is used only by the bandpass types, and the rear vent by the vented and
    // 6th-order types; the tunings are copied back into Ff and Fr only for those types.
    update(box.FrontVent, box.Vf, box.BType == pbBandpass4 || box.BType == pbBandpass6, box.Sdfport);
    if (box.BType == pbBandpass4 || box.BType == pbBandpass6)
        box.Ff = box.FrontVent.Fb;
    update(box.RearVent, box.Vr, box.BType == pbVented || box.BType == pbBandpass6, box.Sdrport);
    if (box.BType == pbVented || box.BType == pbBandpass6)
        box.Fr = box.RearVent.Fb;
}

// Counts and the line width are returned as doubles, so DragStep and callers can compare them with
// entered values.
double TProjectDocument::FieldValue(TProjectField field) const {
    switch (field) {
    case TProjectField::ReVolume:
        return box.Vr;
    case TProjectField::FeVolume:
        return box.Vf;
    case TProjectField::ReTune:
        return box.RearVent.Fb;
    case TProjectField::FeTune:
        return box.FrontVent.Fb;
    case TProjectField::RVentLen:
        return box.RearVent.len;
    case TProjectField::FVentLen:
        return box.FrontVent.len;
    case TProjectField::RVents:
        return box.RearVent.Num;
    case TProjectField::RDia:
        return box.RearVent.dia1;
    case TProjectField::RDia2:
        return box.RearVent.dia2;
    case TProjectField::FVents:
        return box.FrontVent.Num;
    case TProjectField::FDia:
        return box.FrontVent.dia1;
    case TProjectField::FDia2:
        return box.FrontVent.dia2;
    case TProjectField::REndCorrection:
        return box.RearVent.endcorrection;
    case TProjectField::FEndCorrection:
        return box.FrontVent.endcorrection;
    case TProjectField::Temperature:
        return box.T;
    case TProjectField::Humidity:
        return box.phi;
    case TProjectField::AirPressure:
        return box.p;
    case TProjectField::Power:
        return signal.P;
    case TProjectField::Rg:
        return signal.Rg;
    case TProjectField::Distance:
        return box.d;
    case TProjectField::Angle:
        return box.Angle;
    case TProjectField::DeltaMass:
        return box.Med;
    case TProjectField::dTVC:
        return box.dTVC;
    case TProjectField::AlfaVC:
        return box.alfaVC;
    case TProjectField::PRVas:
        return box.PassiveRadiator.Vas;
    case TProjectField::PRQms:
        return box.PassiveRadiator.Qms;
    case TProjectField::PRFs:
        return box.PassiveRadiator.Fs;
    case TProjectField::PRSd:
        return box.PassiveRadiator.Sd;
    case TProjectField::PRXmax:
        return box.PassiveRadiator.Xmax;
    case TProjectField::PRDeltaMass:
        return box.PassiveRadiator.Me;
    case TProjectField::NumOfPR:
        return box.Npr;
    case TProjectField::Drivers:
        return box.Nd;
    case TProjectField::LineWidth:
        return Width;
    }
    // Reached only for a value outside the enumerators.
    return 0;
}

// Order matters. A non-finite or oversized value is Refused before any applicability check. A
// field that does not apply is then Ignored before the rule is judged. Only a stored value marks
// the project changed.
TChangeResult TProjectDocument::ApplyChange(TProjectField field, double value) {
    if (!Usable(value))
        return TChangeResult::Refused;
    using F = TProjectField;
    if (field == F::FeTune && (box.BType == pbClosed || box.BType == pbPassiveRadiator))
        return TChangeResult::Ignored;
    // A vent whose crosscalc is off does not take length edits.
    if ((field == F::RVentLen && !box.RearVent.crosscalc) ||
        (field == F::FVentLen && !box.FrontVent.crosscalc))
        return TChangeResult::Ignored;
    // One rule decides what is refused and what the refusal says (FieldRefusal). Volumes and
    // tunings the recalculation does not take are refused, so that the curve always belongs to
    // the values held; a cleared tuning would leave the vent with neither tuning nor length.
    if (BreachOf(RuleOf(field), value) != TBreach::None)
        return TChangeResult::Refused;
    // The rule has already proved the value whole and within range, so this truncation is exact.
    const auto count = [value] { return static_cast<std::int32_t>(value); };
    // Every stored edit needs a recalculation except the line width, which only replots.
    TChangeResult result = TChangeResult::Recalc;
    switch (field) {
    // Volumes, tunings, counts, sizes and end corrections keep the tuning and resize the vent:
    // the length is computed again.
    case F::ReVolume:
        // Zeroing the length keeps the tuning and makes VentUpdate compute a new length for the
        // new volume.
        box.Vr = value;
        box.RearVent.len = 0;
        break;
    case F::FeVolume:
        box.Vf = value;
        box.FrontVent.len = 0;
        break;
    case F::ReTune:
    case F::FeTune: {
        TVentData& vent = field == F::ReTune ? box.RearVent : box.FrontVent;
        vent.Fb = value;
        vent.len = 0;
        break;
    }
    case F::RVentLen:
    case F::FVentLen: {
        // The reverse of the tuning case: the entered length stays and the tuning is cleared for
        // VentUpdate to recompute.
        TVentData& vent = field == F::RVentLen ? box.RearVent : box.FrontVent;
        vent.len = value;
        vent.Fb = 0;
        break;
    }
    case F::RVents:
    case F::FVents: {
        TVentData& vent = field == F::RVents ? box.RearVent : box.FrontVent;
        vent.Num = count();
        vent.len = 0;
        break;
    }
    case F::RDia:
    case F::RDia2:
    case F::FDia:
    case F::FDia2: {
        TVentData& vent = field == F::RDia || field == F::RDia2 ? box.RearVent : box.FrontVent;
        (field == F::RDia || field == F::FDia ? vent.dia1 : vent.dia2) = value;
        vent.len = 0;
        break;
    }
    case F::REndCorrection:
    case F::FEndCorrection: {
        TVentData& vent = field == F::REndCorrection ? box.RearVent : box.FrontVent;
        vent.endcorrection = value;
        vent.len = 0;
        break;
    }
    case F::Temperature:
    case F::Humidity:
    case F::AirPressure:
        (field == F::Temperature ? box.T : field == F::Humidity ? box.phi : box.p) = value;
        ClearTuningForNewAir(box.RearVent);
        ClearTuningForNewAir(box.FrontVent);
        UpdateAir();
        break;
    case F::Power:
        signal.P = value;
        break;
    case F::Rg:
        signal.Rg = value;
        break;
    case F::Distance:
        box.d = value;
        break;
    case F::Angle:
        box.Angle = value;
        break;
    case F::DeltaMass:
        box.Med = value;
        break;
    case F::dTVC:
        box.dTVC = value;
        break;
    case F::AlfaVC:
        box.alfaVC = value;
        break;
    case F::PRVas:
        box.PassiveRadiator.Vas = value;
        break;
    case F::PRQms:
        box.PassiveRadiator.Qms = value;
        break;
    case F::PRFs:
        box.PassiveRadiator.Fs = value;
        break;
    case F::PRSd:
        box.PassiveRadiator.Sd = value;
        break;
    case F::PRXmax:
        box.PassiveRadiator.Xmax = value;
        break;
    case F::PRDeltaMass:
        box.PassiveRadiator.Me = value;
        break;
    case F::NumOfPR:
        box.Npr = count();
        break;
    case F::Drivers:
        box.Nd = count();
        break;
    case F::LineWidth:
        Width = count();
        result = TChangeResult::Replot;
        break;
    }
    // Reached for every stored field, including the line width.
    modified = true;
    return result;
}

// Each change goes through ApplyChange, so drags obey the same refusals as typed entries.
bool TProjectDocument::DragStep(TDragButton button, int dx, int dy, const TDragLocks& locks) {
    bool changed = false;
    // One step per kDragPixelsPerStep pixels, whatever the rate of mouse events.
    auto scaled = [](double value, int pixels, double lessFactor, double moreFactor) {
        if (pixels == 0)
            return value;
        // The division is in double, so motion is continuous: dx = -8 gives 2 steps and Vr × 1.1²
        // = 1.21·Vr, while dx = 2 gives half a step, Vr × 0.9^0.5.
        const double steps = std::abs(pixels) / kDragPixelsPerStep;
        return value * std::pow(pixels < 0 ? moreFactor : lessFactor, steps);
    };
    auto apply = [&](TProjectField field, double newValue) {
        const double old = FieldValue(field);
        // Unchanged values are skipped, as are zero and negative ones: an added mass of 0 scales
        // to 0 and never moves by drag.
        if (newValue == old || !(newValue > 0))
            return;
        const TChangeResult result = ApplyChange(field, newValue);
        if (result != TChangeResult::Refused && result != TChangeResult::Ignored)
            changed = true;
    };
    const std::int32_t type = box.BType;
    if (button == TDragButton::Left) {
        if (locks.rearVolume)
            apply(TProjectField::ReVolume, scaled(box.Vr, dx, 0.9, 1.1));
        // The rear tuning moves only where a rear vent is used.
        if (locks.rearTuning && (type == pbVented || type == pbBandpass6))
            apply(TProjectField::ReTune, scaled(box.RearVent.Fb, dy, 0.95, 1.05));
        // Moving up lightens the radiator.
        if (locks.addedMass && type == pbPassiveRadiator)
            apply(TProjectField::PRDeltaMass, scaled(box.PassiveRadiator.Me, dy, 1.05, 0.95));
    } else if (type == pbBandpass4 || type == pbBandpass6) {
        if (locks.frontVolume)
            apply(TProjectField::FeVolume, scaled(box.Vf, dx, 0.9, 1.1));
        if (locks.frontTuning)
            apply(TProjectField::FeTune, scaled(box.FrontVent.Fb, dy, 0.95, 1.05));
    }
    return changed;
}

// Any shape other than 2 becomes 2 and copies the width into the height, so the vent's area starts
// from the round vent's size.
void TProjectDocument::ToggleVentShape(bool rear) {
    TVentData& vent = rear ? box.RearVent : box.FrontVent;
    if (vent.Shape == 2) {
        vent.Shape = 1;
    } else {
        vent.Shape = 2;
        vent.dia2 = vent.dia1;
    }
    // The rear vent clears its length so the tuning is kept; the front vent clears its tuning only
    // when it has a length.
    if (rear)
        vent.len = 0;
    else
        ClearTuningForNewAir(vent);
    modified = true;
}

// Bundles info, driver, box, colour, width, signal and filters for SaveProjectFile.
TProjectParts TProjectDocument::Parts() {
    return TProjectParts{info, driver, box, Color, Width, signal, filters};
}

// `info` is copied first so that a failed write restores the creator and dates; fileName and
// modified change only after success.
platform::IniResult TProjectDocument::Save(const std::filesystem::path& path, const std::string& userName) {
    TProjectInfo before = info;
    // The creator is who made the project, not who saved it last.
    if (info.Creator.empty())
        info.Creator = userName;
    info.CreateDate = CreateDate;
    info.ModifyDate = TDate::Today();
    platform::IniResult result = SaveProjectFile(path, Parts());
    if (!result) {
        info = before;
        return result;
    }
    fileName = path;
    modified = false;
    return result;
}

// The file is read into copies that start from the current records, with an empty filter list. A
// failed read returns before any record is replaced.
TReadReport TProjectDocument::Load(const std::filesystem::path& path) {
    TProjectInfo readInfo = info;
    TDriverObject readDriver = driver;
    TBoxData readBox = box;
    std::int32_t readColor = Color;
    std::int32_t readWidth = Width;
    TSignalSource readSignal = signal;
    TFilterList readFilters;
    TReadReport report = LoadProjectFile(
        path, TProjectParts{readInfo, readDriver, readBox, readColor, readWidth, readSignal, readFilters});
    if (!report)
        return report;
    info = std::move(readInfo);
    driver = std::move(readDriver);
    box = readBox;
    Color = readColor;
    Width = readWidth;
    signal = readSignal;
    // Power and series resistance read as non-finite become 0; the box is cleaned by Start in the
    // file branch.
    Clean(signal.P);
    Clean(signal.Rg);
    filters = std::move(readFilters);
    // The shown creation date follows the file's.
    CreateDate = info.CreateDate;
    fileName = path;
    modified = false;
    return report;
}

// Non-finite reports are dropped. Kind 0 stores Qtc; kind 1 stores Fc and also sets the rear
// vent's tuning; kind 2 stores the radiator resonance; any other kind is ignored.
void TProjectDocument::ProjectResult(std::uint8_t kind, double value) {
    if (!Finite(value))
        return;
    switch (kind) {
    case 0:
        Qtc = value;
        break;
    case 1:
        Fc = value;
        box.RearVent.Fb = value;
        break;
    case 2:
        box.Fsm = value;
        break;
    default:
        break;
    }
}
