/*
 * Keeps the options window's rules as plain functions over TConfig, with no widget involved.
 * LimitRows is the single table of limit pairs. CheckOptions walks it to judge each pair,
 * NotANumberMessage to caption a field, and OptionsFieldMember to map an edit's objectName to its
 * record member. The air fields carry their own ranges and captions, which the range checks, the
 * end-snapping in OptionsFieldValue and the conversion messages all share. SoundVelocity,
 * NextAmplitudeScale and JoystickTrackPosition are separate conversions for the window's panels,
 * scale buttons and joystick sliders.
 */
#include "shell/OptionsRules.h"

#include "model/Airmodel.h"
#include "model/Units.h"
#include "model/UsableValues.h"
#include "platform/IniFile.h"

#include <algorithm>
#include <cmath>
#include <utility>

// Built once on the first call and kept for the program's life, so the returned reference stays
// valid. The order here is the order in which CheckOptions reports. Only the frequency row sets
// the flag. The two rows with empty unit text take qkLength and qkVelocity, so their edits follow
// a display unit.
const std::vector<TLimitRow>& LimitRows() {
    static const std::vector<TLimitRow> rows = {
        {"Frequency range", "edFreqStart", "edFreqEnd", &TConfig::Limits_FreqStart, &TConfig::Limits_FreqEnd,
         "Hz", 0, true},
        {"Transfer func. magn.", "edGainStart", "edGainEnd", &TConfig::Limits_GainStart,
         &TConfig::Limits_GainEnd, "dB", 0, false},
        {"Transfer func. phase", "edGainPhaseStart", "edGainPhaseEnd", &TConfig::Limits_GainPhaseStart,
         &TConfig::Limits_GainPhaseEnd, "deg", 0, false},
        {"SPL", "edSPLStart", "edSPLEnd", &TConfig::Limits_SPLStart, &TConfig::Limits_SPLEnd, "dB", 0, false},
        {"Cone excursion", "edExcursionStart", "edExcursionEnd", &TConfig::Limits_ExcursionStart,
         &TConfig::Limits_ExcursionEnd, "", qkLength, false},
        {"Impedance", "edImpedanceStart", "edImpedanceEnd", &TConfig::Limits_ImpedanceStart,
         &TConfig::Limits_ImpedanceEnd, "ohm", 0, false},
        {"Impedance phase", "edImpedancePhaseStart", "edImpedancePhaseEnd",
         &TConfig::Limits_ImpedancePhaseStart, &TConfig::Limits_ImpedancePhaseEnd, "deg", 0, false},
        {"Group delay", "edDelayStart", "edDelayEnd", &TConfig::Limits_DelayStart, &TConfig::Limits_DelayEnd,
         "ms", 0, false},
        {"Maximum power", "edMaxPowerStart", "edMaxPowerEnd", &TConfig::Limits_MaxPowerStart,
         &TConfig::Limits_MaxPowerEnd, "W", 0, false},
        {"Air velocity", "edVelocityStart", "edVelocityEnd", &TConfig::Limits_VelocityStart,
         &TConfig::Limits_VelocityEnd, "", qkVelocity, false},
        {"EQ transfer func mag", "edEQtfmagmin", "edEQtfmagmax", &TConfig::Limits_EQTFMagMin,
         &TConfig::Limits_EQTFMagMax, "dB", 0, false},
    };
    return rows;
}

namespace {

// The air values OK takes, each the range its message names.
struct AirRange {
    // The objectName of the edit this range belongs to; OptionsFieldValue matches the field name
    // against it.
    const char* field;
    double lowest;
    double highest;
};
// Kelvins and a 0..1 fraction: the bounds that TemperatureAcceptable, HumidityAcceptable and
// CheckOptions apply.
constexpr AirRange kTemperatureRange{"edTemperature", 174, 373};
constexpr AirRange kHumidityRange{"edHumidy", 0, 1};
// Only temperature and humidity are listed, so OptionsFieldValue never snaps a pressure.
constexpr AirRange kAirRanges[] = {kTemperatureRange, kHumidityRange};

// The air fields by the captions the window shows them with.
constexpr const char* kPressureCaption = "Air pressure";
// The pressure caption is shared with the too-large message in CheckOptions, so both name the
// field alike.
constexpr std::pair<const char*, const char*> kAirCaptions[] = {
    {"edTemperature", "Temperature"}, {"edHumidy", "Relative humidity"}, {"edAirPressure", kPressureCaption}};

// Both ends count as inside: 373 passes and 373.0001 does not. NaN and infinities never pass.
bool InRange(const AirRange& range, double value) {
    return std::isfinite(value) && value >= range.lowest && value <= range.highest;
}

} // namespace

bool TemperatureAcceptable(double kelvins) {
    return InRange(kTemperatureRange, kelvins);
}

bool HumidityAcceptable(double fraction) {
    return InRange(kHumidityRange, fraction);
}

// Returns at the first failure, so only one refusal is shown. Example: GridX 0 with GridY -1 names
// edGridX, since X is tested first.
std::optional<TOptionsRefusal> CheckOptions(const TConfig& edited, int pressureUnit) {
    if (edited.GridX <= 0 || edited.GridY <= 0) {
        return TOptionsRefusal{kGridMessage, edited.GridX <= 0 ? "edGridX" : "edGridY"};
    }
    if (!TemperatureAcceptable(edited.Environment_Temperature)) {
        return TOptionsRefusal{kTemperatureMessage, "edTemperature"};
    }
    if (!HumidityAcceptable(edited.Environment_Humidy)) {
        return TOptionsRefusal{kHumidityMessage, "edHumidy"};
    }
    // Written as !(x > 0) so that a NaN pressure is refused here as well.
    if (!(edited.Environment_AirPressure > 0)) {
        return TOptionsRefusal{kPressureMessage, "edAirPressure"};
    }
    if (AboveLargestUsable(edited.Environment_AirPressure)) {
        return TOptionsRefusal{TooLargeMessage(kPressureCaption, qkPressure, pressureUnit), "edAirPressure"};
    }
    // Rows other than frequency may run either way round; only equal ends are refused. Example:
    // SPL 100..40 passes. Frequency 20..20 fails on the frequency rule before the equality test is
    // reached.
    for (const TLimitRow& row : LimitRows()) {
        const double start = edited.*row.start;
        const double end = edited.*row.end;
        if (!std::isfinite(start) || !std::isfinite(end)) {
            // The focus goes to the start edit even when only the end is bad.
            return TOptionsRefusal{std::string(row.caption) + ": the limits must be numbers.", row.startName};
        }
        if (row.frequency && (start <= 0 || start >= end)) {
            return TOptionsRefusal{
                std::string(row.caption) + ": the start must be above 0 and below the end.", row.startName};
        }
        if (start == end) {
            return TOptionsRefusal{std::string(row.caption) + ": the start and the end must differ.",
                                   row.startName};
        }
    }
    return std::nullopt;
}

// Air fields are matched first. Any other name starts as itself, becomes a grid caption, or is
// replaced by its row. Example: edSPLEnd with text x gives "SPL (end)": 'x' is not a valid number.
std::string NotANumberMessage(std::string_view field, std::string_view text) {
    for (const auto& [name, caption] : kAirCaptions)
        if (field == name)
            return CantConvertMessageFor(caption);
    // The other fields are named by their row and end, or by their grid axis.
    std::string caption = field == "edGridX" ? "X-Grid" : field == "edGridY" ? "Y-Grid" : std::string(field);
    for (const TLimitRow& row : LimitRows()) {
        if (field == row.startName)
            caption = std::string(row.caption) + " (start)";
        else if (field == row.endName)
            caption = std::string(row.caption) + " (end)";
    }
    return "\"" + caption + "\": '" + std::string(text) + "' is not a valid number.";
}

// An unedited field returns stored untouched, so OK never rounds a value through its text. Kind 0
// reads a plain number. Other kinds go through Str2Val in the field's unit, and blank text fails
// even if Str2Val converts it.
std::optional<double> OptionsFieldValue(std::string_view name, const TOptionsNumber& field, double stored) {
    if (!field.edited)
        return stored;
    const std::string_view text = platform::TrimBlanks(field.text);
    double value = 0;
    if (field.kind == 0)
        return TryStr2Float(text, value) ? std::optional<double>(value) : std::nullopt;
    const TStr2ValResult read = Str2Val(text, field.kind, field.unitIndex);
    if (!read.Converted || text.empty())
        return std::nullopt;
    value = read.Value;
    // Only a finite temperature or humidity outside its range is snapped. If Val2Str shows it
    // exactly as it shows an end, that end is returned, so CheckOptions accepts the limit the user
    // saw.
    for (const AirRange& range : kAirRanges) {
        if (name != range.field || !std::isfinite(value) || InRange(range, value))
            continue;
        const std::string shown = Val2Str(field.kind, field.unitIndex, value);
        for (const double end : {range.lowest, range.highest})
            if (shown == Val2Str(field.kind, field.unitIndex, end))
                return end;
    }
    return value;
}

// Limit rows are searched before the air fields. An unknown name yields a null member pointer,
// which the caller must test before use.
double TConfig::*OptionsFieldMember(std::string_view name) {
    for (const TLimitRow& row : LimitRows()) {
        if (name == row.startName)
            return row.start;
        if (name == row.endName)
            return row.end;
    }
    if (name == "edTemperature")
        return &TConfig::Environment_Temperature;
    if (name == "edHumidy")
        return &TConfig::Environment_Humidy;
    if (name == "edAirPressure")
        return &TConfig::Environment_AirPressure;
    return nullptr;
}

// The density is checked as well, so a zero or non-finite result from AirDensity never reaches
// SpeedOfSound.
std::optional<double> SoundVelocity(double kelvins, double pascals, double humidity) {
    if (!std::isfinite(kelvins) || !std::isfinite(pascals) || !std::isfinite(humidity) || kelvins <= 0 ||
        pascals <= 0 || humidity < 0 || humidity > 1) {
        return std::nullopt;
    }
    const double density = AirDensity(kelvins, pascals, humidity);
    if (!std::isfinite(density) || density <= 0) {
        return std::nullopt;
    }
    const double velocity = SpeedOfSound(pascals, density);
    return std::isfinite(velocity) ? std::optional<double>(velocity) : std::nullopt;
}

// Example: 2 -> 0, -1 -> 0, 7 -> 0.
std::int32_t NextAmplitudeScale(std::int32_t scale) {
    return scale >= 0 && scale < 2 ? scale + 1 : 0;
}

// Clamps to 65535 first, then rounds to the nearest step: 65535 gives 17, 2000 (about 0.52 steps)
// gives 1, and 1927 gives 0.
int JoystickTrackPosition(std::uint32_t position) {
    return static_cast<int>(
        std::lround(static_cast<double>(std::min<std::uint32_t>(position, 65535)) / 3855.0));
}
