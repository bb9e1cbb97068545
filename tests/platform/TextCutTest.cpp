#include "platform/TextCut.h"

#include <QString>

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::CharacterCut;

// One table for both measures: each row is a text, a bound and the longest start within the
// bound that keeps every character whole, counted in UTF-16 units and in UTF-8 bytes.
TEST(TextCut, ACutNeverSplitsACharacter) {
    const struct {
        const char* name;
        std::string utf8;
        qsizetype units;     // the bound in UTF-16 units
        qsizetype unitsKept; // what a cut keeps of them
        std::size_t bytes;   // the bound in UTF-8 bytes
        std::size_t bytesKept;
    } rows[] = {
        {"empty", "", 5, 0, 5, 0},
        {"within the bound", "abc", 5, 3, 5, 3},
        {"at the bound", "abc", 3, 3, 3, 3},
        {"beyond the bound", "abcdef", 4, 4, 4, 4},
        {"nothing kept", "abc", 0, 0, 0, 0},
        {"before a pair", "ab\xF0\x9F\x98\x80", 2, 2, 2, 2},
        {"inside a pair", "ab\xF0\x9F\x98\x80z", 3, 2, 5, 2},
        {"after a pair", "ab\xF0\x9F\x98\x80z", 4, 4, 6, 6},
        {"inside a two-byte character", "a\xC3\xA4z", 2, 2, 2, 1},
        {"inside a three-byte character", "a\xE2\x82\xACz", 2, 2, 3, 1},
    };
    for (const auto& row : rows) {
        const QString text = QString::fromUtf8(row.utf8);
        EXPECT_EQ(CharacterCut(QStringView(text), row.units), row.unitsKept) << row.name;
        EXPECT_EQ(CharacterCut(std::string_view(row.utf8), row.bytes), row.bytesKept) << row.name;
    }
}

// Halves and bytes that form no character are characters of their own: a cut may end after them.
TEST(TextCut, AStrayHalfOrByteIsACharacterOfItsOwn) {
    const QString loneHigh = QString("ab") + QChar(0xD83D) + "c";
    EXPECT_EQ(CharacterCut(QStringView(loneHigh), 3), 3);
    const QString loneLow = QString("ab") + QChar(0xDE00) + "c";
    EXPECT_EQ(CharacterCut(QStringView(loneLow), 3), 3);
    EXPECT_EQ(CharacterCut(std::string_view("a\xFF\xFEz"), 2), 2u);
    EXPECT_EQ(CharacterCut(std::string_view("a\xC3z"), 2), 2u) << "a sequence cut short";
    EXPECT_EQ(CharacterCut(std::string_view("a\xC3"), 5), 2u);
}

} // namespace
