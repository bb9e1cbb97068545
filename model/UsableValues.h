#pragma once
// The largest value a typed entry may give. SI values above it are typing accidents, not designs;
// refusing them keeps every derived value finite. The project window and the driver editor refuse
// them when the entry ends and say so in the same words, with the limit in the field's unit.

#include <string>
#include <string_view>

inline constexpr double LargestUsableValue = 1e9;

// Whether an SI value lies above the largest usable value; a value that is not a number does.
bool AboveLargestUsable(double siValue);

// The largest usable value as display text of the unit (`kind`, row `index`): the number form of
// the fields without the zeros that only pad the decimals, and never a text that reads back as a
// value above the limit, so the number a message names is one the field takes.
std::string LargestUsableText(int kind, int index);

// What a refused entry above the limit says: "<field> must not be greater than <limit> <unit>.",
// the field named as the window's other messages name it.
std::string TooLargeMessage(std::string_view field, int kind, int index);
// The same for an entry below the negative of the limit, where a field takes negative values:
// "<field> must not be less than -<limit> <unit>.".
std::string TooSmallMessage(std::string_view field, int kind, int index);
