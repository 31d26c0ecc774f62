// The string helpers, as tables of input and expected result.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "support/strings.hpp"

namespace {

using namespace std::string_literals;

// Only the 26 letters a to z may change; every other byte, control characters and the upper half
// of the code page included, must come back as it went in.
TEST(Strings, Upper_Case_Changes_Only_A_To_Z) {
    EXPECT_EQ(support::Upper_Case("y"), "Y");
    EXPECT_EQ(support::Upper_Case("m"), "M");
    EXPECT_EQ(support::Upper_Case(""), "");
    // The backtick and the brace sit just outside a to z, and @ and [ just outside A to Z, so a
    // range check that is off by one at either end changes one of them and fails here.
    EXPECT_EQ(support::Upper_Case("az AZ 09 `{@["), "AZ AZ 09 `{@[");
    // CP437 accented letters (\x81 u-umlaut, \x82 e-acute) and NUL are left alone.
    EXPECT_EQ(support::Upper_Case("\x81\x82x\0"s), "\x81\x82X\0"s);
    EXPECT_EQ(support::Upper_Char('a'), 'A');
    EXPECT_EQ(support::Upper_Char('z'), 'Z');
    EXPECT_EQ(support::Upper_Char('{'), '{');
    // The expected value is the positive int 0x81, so the result must not be sign-extended: as a
    // signed char it would compare as -127.
    EXPECT_EQ(support::Upper_Char(0x81), 0x81);
    // 0xE1 is 'a' (0x61) with the high bit set; a check on the low seven bits alone would take it
    // for a letter and give 0xC1.
    EXPECT_EQ(support::Upper_Char(0xE1), 0xE1);
}

TEST(Strings, Trimmed_Drops_Only_The_Spaces_At_Either_End) {
    const struct {
        std::string_view Text, Trimmed;
    } cases[] = {
        {"", ""},
        {"   ", ""},
        {"Kempton", "Kempton"},
        {"  Kempton  ", "Kempton"},
        {" Sea  Bird ", "Sea  Bird"}, // blanks inside are kept
        {"\tA\t", "\tA\t"},           // only spaces are blanks here
        {" x", "x"},
        {"x ", "x"},
    };
    for (const auto& c : cases) {
        // The view is copied into a std::string because a literal and a string_view cannot be
        // joined with +.
        SCOPED_TRACE("text \"" + std::string(c.Text) + "\"");
        EXPECT_EQ(support::Trimmed(c.Text), c.Trimmed);
    }
}

// Pad_Right cuts surplus text from the right, while Centre_Text cuts both ends and takes half the
// surplus, rounded down, from the left: "abcde" to 2 has 3 too many, drops 1 on the left and 2 on
// the right, and leaves "bc".
TEST(Strings, Pad_Right_And_Centre_Text_Give_Exactly_The_Length) {
    struct Case {
        std::string Text;
        // Lengths of zero or less give an empty text, and 300 is held to 255: one "x" with 254
        // fills, or 127 on each side.
        int Length;
        char Fill;
        std::string Padded, Centred;
    } cases[] = {
        {"Abc", 5, ' ', "Abc  ", " Abc "},
        {"Abcdef", 4, ' ', "Abcd", "bcde"},
        {"ab", 5, '.', "ab...", ".ab.."}, // the odd fill goes to the right
        {"abcdef", 2, '.', "ab", "cd"},
        {"abcde", 2, '.', "ab", "bc"},
        {"abc", 3, '.', "abc", "abc"},
        {"", 3, '-', "---", "---"},
        {"abc", 0, '-', "", ""},
        {"abc", -4, '-', "", ""},
        {"x", 300, '-', "x" + std::string(254, '-'),
         std::string(127, '-') + "x" + std::string(127, '-')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.Text + "\" to " + std::to_string(c.Length));
        EXPECT_EQ(support::Pad_Right(c.Text, c.Length, c.Fill), c.Padded);
        EXPECT_EQ(support::Centre_Text(c.Text, c.Length, c.Fill), c.Centred);
    }
}

TEST(Strings, First_Capital_Counts_Only_A_To_Z) {
    struct Case {
        std::string Text;
        // Positions count from 1, which leaves 0 free to mean that there is no capital;
        // First_Capital then gives NUL.
        int Position;
        char Capital;
    } cases[] = {
        {"red Rum", 5, 'R'}, {"abc", 0, '\0'},      {"", 0, '\0'},
        {"Zed", 1, 'Z'},     {"\x8e@[ aQ", 6, 'Q'}, // CP437 A-umlaut is no capital
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.Text + "\"");
        EXPECT_EQ(support::First_Capital_Position(c.Text), c.Position);
        EXPECT_EQ(support::First_Capital(c.Text), c.Capital);
    }
}

TEST(Strings, Numbers_To_Text) {
    EXPECT_EQ(support::Number_To_Text(-42), "-42");
    EXPECT_EQ(support::Number_To_Text(0), "0");
    // The lowest value has no positive counterpart in 32 bits, so a conversion that negates first
    // and then writes digits would overflow here.
    EXPECT_EQ(support::Number_To_Text(INT32_MIN), "-2147483648");
    EXPECT_EQ(support::Number_To_Text(INT32_MAX), "2147483647");

    struct Case {
        double Number;
        // Halves round away from zero, so 2.5 gives "3" and not the even "2". A result that rounds
        // to zero loses its minus sign, and a negative count of decimals works as 0.
        int Decimals;
        std::string Text;
    } cases[] = {
        {40.0, 0, "40"},   {9999.0, 0, "9999"},     {2.5, 0, "3"},
        {-2.5, 0, "-3"},   {-0.4, 0, "0"},          {3.14159, 2, "3.14"},
        {1.5, 3, "1.500"}, {-65536.0, 0, "-65536"}, {7.0, -1, "7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Number) + " to " + std::to_string(c.Decimals));
        EXPECT_EQ(support::Real_To_Text(c.Number, c.Decimals), c.Text);
    }
}

// Spaces may lead, then one sign, then "$" for hexadecimal, in that order. A failed read gives 0,
// so a caller cannot tell it from a real zero.
TEST(Strings, Text_To_Number_Reads_The_Whole_Text_Or_Gives_0) {
    struct Case {
        std::string Text;
        std::int32_t Long;
        // Out-of-range text gives 0 in both columns, but a number that fits 32 bits is cut to its
        // low 16 and read as signed: 40000 - 65536 = -25536, and 2147483647 ends in FFFF, which is
        // -1.
        std::int16_t Integer;
    } cases[] = {
        {"  12", 12, 12},
        {"12 ", 0, 0}, // a trailing blank makes it no number
        {"12a", 0, 0},
        {"", 0, 0},
        {"   ", 0, 0},
        {"-7", -7, -7},
        {"+7", 7, 7},
        {"- 7", 0, 0},
        {"+", 0, 0},
        {"--7", 0, 0},
        {"$1F", 31, 31},
        {"$ff", 255, 255},
        {" -$10", -16, -16},
        {"$", 0, 0},
        {"$1G", 0, 0},
        {"1F", 0, 0}, // hexadecimal digits only after "$"
        {"0007", 7, 7},
        {"2147483647", 2147483647, -1},
        {"-2147483648", INT32_MIN, 0},
        {"2147483648", 0, 0}, // beyond the 32-bit signed range
        {"-2147483649", 0, 0},
        {"99999999999999999999", 0, 0},
        {"$7FFFFFFF", 2147483647, -1},
        {"$80000000", 0, 0},
        {"65536", 65536, 0}, // the integer keeps the low 16 bits
        {"40000", 40000, -25536},
        {"\t5", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.Text + "\"");
        EXPECT_EQ(support::Text_To_Long(c.Text), c.Long);
        EXPECT_EQ(support::Text_To_Integer(c.Text), c.Integer);
    }
}

// The false argument turns off the "$" form; spaces in front and a sign are still accepted.
TEST(Strings, Read_Number_Without_Hexadecimal_Takes_Decimal_Digits_Only) {
    struct Case {
        const char* Text;
        // An empty optional marks a failed read and never equals a held 0, so this test tells the
        // two apart where Text_To_Long cannot.
        std::optional<std::int32_t> Number;
    } cases[] = {
        {"12", 12},
        {"  12", 12},
        {"+7", 7},
        {"-7", -7},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"99999999999", std::nullopt},
        {"12 ", std::nullopt},
        {"1.5", std::nullopt},
        {"1E3", std::nullopt},
        {"$1F", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"  ", std::nullopt},
        {"- 1", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(support::Read_Number(c.Text, false), c.Number) << '"' << c.Text << '"';
    }
}

// Singular for exactly one; the digits grouped only when a separator is given.
TEST(Strings, Count_Text_Is_Singular_For_Exactly_One_And_Groups_On_Request) {
    const struct {
        // Zero and negative counts take the plural; only 1 itself takes the singular.
        long long Count;
        const char* One;
        const char* Many;
        char Thousands;
        const char* Text;
    } cases[] = {
        {1, "row", "rows", '\0', "1 row"},
        {0, "row", "rows", '\0', "0 rows"},
        {2, "runner", "runners", '\0', "2 runners"},
        {1234, "race", "races", '\0', "1234 races"},
        {1, "race", "races", ',', "1 race"},
        {999, "race", "races", ',', "999 races"},
        {1000, "race", "races", ',', "1,000 races"},
        {100000, "race", "races", ',', "100,000 races"},
        {1234567, "race", "races", ',', "1,234,567 races"},
        {-1500, "race", "races", ',', "-1,500 races"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(support::Count_Text(c.Count, c.One, c.Many, c.Thousands), c.Text) << c.Count;
}

// No separator after the sign, none in three digits or fewer.
TEST(Strings, Grouped_Number_Groups_Threes_From_The_Right) {
    const struct {
        long long Number;
        // The separator can be any character, and NUL turns grouping off.
        char Thousands;
        const char* Text;
    } cases[] = {
        {0, ',', "0"},          {999, ',', "999"},
        {-999, ',', "-999"},    {-100000, ',', "-100,000"},
        {12500, '.', "12.500"}, {1234567, '\0', "1234567"},
    };
    // Text is a plain char pointer, so this compares contents only while Grouped_Number returns a
    // string type; two char pointers would be compared by address.
    for (const auto& c : cases)
        EXPECT_EQ(support::Grouped_Number(c.Number, c.Thousands), c.Text) << c.Number;
}

} // namespace
