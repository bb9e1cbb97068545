#include "model/UsableValues.h"

#include "model/Units.h"

#include <cmath>

bool AboveLargestUsable(double siValue) {
    return !(siValue <= LargestUsableValue);
}

namespace {

// Drops the zeros that pad a fixed-notation text to the unit's decimals, and a separator left
// bare; an exponent form is left as it is.
std::string WithoutPadding(std::string text) {
    if (text.find('E') != std::string::npos)
        return text;
    const std::size_t separator = text.find_first_of(".,");
    if (separator == std::string::npos)
        return text;
    std::size_t end = text.size();
    while (end > separator + 1 && text[end - 1] == '0')
        --end;
    if (end == separator + 1)
        end = separator;
    text.resize(end);
    return text;
}

} // namespace

std::string LargestUsableText(int kind, int index) {
    // The display keeps nine significant digits; where rounding them lifts the shown limit above
    // the real one (1.0936133E9 yd is more than 1E9 m), the next lower value shown is named.
    double value = LargestUsableValue;
    std::string text = Val2Str(kind, index, value);
    for (int step = 0; step < 64; ++step) {
        const TStr2ValResult shown = Str2Val(text, kind, index);
        if (shown.Converted && !AboveLargestUsable(shown.Value))
            break;
        value = LargestUsableValue * (1 - std::ldexp(1e-9, step));
        text = Val2Str(kind, index, value);
    }
    return WithoutPadding(text);
}

namespace {

std::string LimitMessage(std::string_view field, std::string_view rule, int kind, int index) {
    std::string message(field);
    message += rule;
    message += LargestUsableText(kind, index);
    const std::string_view unit = GetUnitInfo(kind, index).Name;
    if (!unit.empty()) {
        message += ' ';
        message += unit;
    }
    message += '.';
    return message;
}

} // namespace

std::string TooLargeMessage(std::string_view field, int kind, int index) {
    return LimitMessage(field, " must not be greater than ", kind, index);
}

// The units of the fields that take negative values only scale, so the negated limit text reads
// back as the negated limit.
std::string TooSmallMessage(std::string_view field, int kind, int index) {
    return LimitMessage(field, " must not be less than -", kind, index);
}
