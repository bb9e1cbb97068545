#pragma once
// The options window's rules that need no window: its limit rows, the checks of OK, the sound
// velocity panel, the amplitude-scale cycle and the joystick track positions.

#include "shell/Settings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One row of the limits table: two edits and the record's pair. `kind` 0 shows plain numbers
// in the record's own unit; otherwise the edits show the quantity in their display unit.
struct TLimitRow {
    const char* caption;
    const char* startName;
    const char* endName;
    double TConfig::*start;
    double TConfig::*end;
    const char* unit; // fixed unit text; empty when the unit follows the edits
    int kind;
    bool frequency; // the frequency axis is logarithmic: its start must be above 0
};

// The rows in the window's order.
const std::vector<TLimitRow>& LimitRows();

// What OK refuses, in the order it checks: the message shown and the field the focus goes to.
struct TOptionsRefusal {
    std::string message;
    std::string field; // objectName of the edit to focus
};

inline constexpr const char* kGridMessage = "Grid setting must be greater than 0! => Set to default.";
inline constexpr const char* kTemperatureMessage =
    "Temperature must have a value between 174 and 373 kelvins!";
inline constexpr const char* kHumidityMessage = "Relative humidity must have an value between 0 and 100!";
inline constexpr const char* kPressureMessage = "Air pressure must be greater than 0!";
inline constexpr const char* kJoystickMessage = "Can't read joystick position.";

bool TemperatureAcceptable(double kelvins);
bool HumidityAcceptable(double fraction);

// One number field of the window as OK finds it.
struct TOptionsNumber {
    std::string text; // what the field shows
    bool edited;      // the user typed into it since the window filled it
    int kind;         // the quantity it shows in its unit; 0 for a plain number in the record's unit
    int unitIndex;    // the unit row it shows
};

// The value OK takes from the named field, `stored` being the value the window showed in it. A
// field the user did not edit keeps that value exactly: its text is only the value rounded to the
// unit's decimals. Typed text counts as it reads, except that a temperature or humidity just
// beyond its range that shows as the range's end, at the field's resolution, is that end: the
// limit as the window shows it is taken. No value when typed text is not a number.
std::optional<double> OptionsFieldValue(std::string_view name, const TOptionsNumber& field, double stored);

// The value a number field of the window edits, or null when the name is no such field.
double TConfig::*OptionsFieldMember(std::string_view name);

// The checks of OK on the edited copy of the settings, after every field was read: the grid,
// then the air (what a project's own air fields take, so that no new project starts with air its
// fields refuse; a pressure above the largest usable value is named in the unit row
// `pressureUnit`), then each limit pair (drawable: finite, the ends different, a frequency range
// rising from above 0). No value when everything can be kept.
std::optional<TOptionsRefusal> CheckOptions(const TConfig& edited, int pressureUnit = 0);

// What OK says about the named field whose text is not a number: an air value, read in its unit,
// says "Can't convert floating point number" after the field's caption; a limit or grid field
// gives the conversion error of its text.
std::string NotANumberMessage(std::string_view field, std::string_view text);

// The speed of sound in m/s for the air given in SI units, or no value when the values cannot
// describe air (not finite, temperature or pressure not above 0, humidity outside 0..1).
std::optional<double> SoundVelocity(double kelvins, double pascals, double humidity);

// The next amplitude scale: 0 -> 1 -> 2 -> 0 (anything else goes to 0).
std::int32_t NextAmplitudeScale(std::int32_t scale);

// Track-bar position of a joystick axis (0..65535 scale): steps of 3855, 0..kJoystickTrackMax.
inline constexpr int kJoystickTrackMax = 17;
int JoystickTrackPosition(std::uint32_t position);
