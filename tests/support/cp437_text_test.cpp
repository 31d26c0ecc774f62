// Texts from UTF-8 into code page 437 by the fixed plain-form rule.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/cp437_text.hpp"

namespace {

TEST(Cp437_Plain_From_Utf8, Letters_Code_Page_437_Lacks_Take_Their_Plain_Form) {
    struct Case {
        std::string_view Utf8;
        std::string Cp437;
    } cases[] = {
        {"Łódź Star", "L\xA2"
                      "dz Star"}, // ó is code page 437's own
        {"Øresund Œuvre", "Oresund OEuvre"},
        {"łø œ đĐ þÞ", "lo oe dD thTh"},
        // Code page 437 has these, so they are kept rather than spelt out.
        {"ßÆæé", "\xE1\x92\x91\x82"},
        // Decompositions: one mark, two marks, a letter of the table under a mark, a
        // capital with a dot, and a sign whose decomposition is code page 437's Ω.
        {"Šárka Ąla", "S\xA0rka Ala"},
        {"ṩ ǿ İ", "s o I"},
        {"\u2126", "\xEA"},
        // A letter and its mark written apart are composed first: ó as 162, like ó whole.
        {"Lo\u0301dz", "L\xA2"
                       "dz"},
        // A mark that joins no letter into one character is dropped.
        {"x\u0301y", "xy"},
        {"Plain ASCII", "Plain ASCII"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Utf8));
        const support::Cp437_Text text = support::Cp437_Plain_From_Utf8(c.Utf8);
        EXPECT_TRUE(text.Ok);
        EXPECT_EQ(text.Text, c.Cp437);
    }
}

TEST(Cp437_Plain_From_Utf8, A_Character_With_Neither_Form_Is_Refused_Where_It_Stands) {
    struct Case {
        std::string_view Utf8;
        std::string Before;
        char32_t Missing;
        std::string Missing_Utf8;
    } cases[] = {
        {"Kempton 東京", "Kempton ", U'東', "東"},
        {"Prize €5", "Prize ", U'€', "€"},
        {"한", "", U'한', "한"},          // decomposes, but into letters code page 437 lacks too
        {"\u0301a", "", 0x301, "\u0301"}, // a mark with nothing to mark
        {"Tab\there", "Tab", U'\t', "\t"},
        {"ab\xC3", "ab", 0xFFFD, "\xC3"}, // cut short: a broken sequence
        {"Łó\xFFx", "L\xA2", 0xFFFD, "\xFF"},
        // Overlong forms of "/" and a blank, which are no UTF-8 at all.
        {"a\xC0\xAF", "a", 0xFFFD, "\xC0"},
        {"\xE0\x80\xAFx", "", 0xFFFD, "\xE0"},
        {"x\xC0\xA0", "x", 0xFFFD, "\xC0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Utf8));
        const support::Cp437_Text text = support::Cp437_Plain_From_Utf8(c.Utf8);
        EXPECT_FALSE(text.Ok);
        EXPECT_EQ(text.Text, c.Before);
        EXPECT_EQ(text.Missing, c.Missing);
        EXPECT_EQ(text.Missing_Utf8, c.Missing_Utf8);
    }
}

TEST(Cp437_Plain_From_Utf8, The_Strict_Reading_Still_Refuses_What_Has_Only_A_Plain_Form) {
    const support::Cp437_Text text = support::Cp437_From_Utf8("Łódź");
    EXPECT_FALSE(text.Ok);
    EXPECT_EQ(text.Missing, U'Ł');
    EXPECT_EQ(text.Text, "");
}

} // namespace
