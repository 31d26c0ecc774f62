// The JSON writer: texts escaped in each of their two forms, broken UTF-8 told apart as
// Unicode tells it, and numbers in the settings file's layout that read back exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "support/broken_utf8.hpp"
#include "support/json_string.hpp"

namespace {

using support::Json_Escapes;

// The leading "x" shows that the writer appends. Had it cleared the string first, substr(1) would
// cut off the opening quote and the comparison would fail.
std::string Json_Text(std::string_view text, Json_Escapes escapes) {
    std::string out = "x";
    support::Append_Json_String(out, text, escapes);
    return out.substr(1);
}

std::string Json_Number(double value) {
    std::string out = "x";
    support::Append_Json_Number(out, value);
    return out.substr(1);
}

// The two forms part in two places: \b and \f get short escapes only per sequence, and a cut-off
// character gives one U+FFFD per byte or one for the whole start. The byte 7F goes out raw in
// both.
TEST(Json_String, Escapes_Controls_And_Replaces_Broken_Bytes_In_Each_Form) {
    const std::string fffd = "\xEF\xBF\xBD";
    const struct {
        std::string Text;
        std::string Per_Byte, Per_Sequence;
    } cases[] = {
        {"Kempton", "\"Kempton\"", "\"Kempton\""},
        {"say \"hi\" \\ there", R"("say \"hi\" \\ there")", R"("say \"hi\" \\ there")"},
        {"a\nb\tc\r", R"("a\nb\tc\r")", R"("a\nb\tc\r")"},
        {"\b\f", R"("\u0008\u000c")", R"("\b\f")"},
        {std::string("\0\x1b\x1f\x7f", 4), "\"\\u0000\\u001b\\u001f\x7f\"",
         "\"\\u0000\\u001b\\u001f\x7f\""},
        {"Łódź €", "\"Łódź €\"", "\"Łódź €\""},
        // The start of the euro sign, then A: two broken bytes, or one broken sequence.
        {"\xE2\x82"
         "A",
         "\"" + fffd + fffd + "A\"", "\"" + fffd + "A\""},
        {"end\xF0\x9F\x98", "\"end" + fffd + fffd + fffd + "\"", "\"end" + fffd + "\""},
        // No character starts E0 80 (too long a form) or ED A0 (a surrogate): byte by byte.
        {"\xE0\x80", "\"" + fffd + fffd + "\"", "\"" + fffd + fffd + "\""},
        {"\xED\xA0\x80", "\"" + fffd + fffd + fffd + "\"", "\"" + fffd + fffd + fffd + "\""},
        {"\xFF\xC0\xAF", "\"" + fffd + fffd + fffd + "\"", "\"" + fffd + fffd + fffd + "\""},
    };
    for (const auto& c : cases) {
        // Some texts hold NUL or broken UTF-8, so the trace prints them escaped.
        SCOPED_TRACE(::testing::PrintToString(c.Text));
        EXPECT_EQ(Json_Text(c.Text, Json_Escapes::Per_Byte), c.Per_Byte);
        EXPECT_EQ(Json_Text(c.Text, Json_Escapes::Per_Sequence), c.Per_Sequence);
    }
}

// The length is how many bytes a single replacement covers. E2 82 before "A" gives 2, but E0 80
// gives 1, because only A0 to BF may follow E0.
TEST(Broken_Utf8, The_Longest_Start_That_Could_Have_Been_A_Character_Is_One) {
    const struct {
        std::string Bytes;
        std::size_t Length;
    } cases[] = {
        {"\x80", 1},
        {"\xFF", 1},
        {"\xC0\x80", 1},
        {"\xC3(", 1},
        {"\xE2\x82"
         "A",
         2},
        {"\xE2\x82", 2},
        {"\xE0\x80", 1},
        {"\xE0\xA0", 2},
        {"\xED\xA0\x80", 1},
        {"\xF0\x9F\x98x", 3},
        {"\xF4\x90", 1},
        {"\xF5\x80", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(support::Broken_Utf8_Length(c.Bytes), c.Length)
            << ::testing::PrintToString(c.Bytes);
}

// The cases fix both ends of the plain layout: 0.0001 and 123456789012345.6 are written out, while
// 1e-5 and 1e15 take an exponent of at least two digits. Whole numbers keep ".0", zero keeps its
// sign, and what is not finite becomes null.
TEST(Json_Number, Laid_Out_As_The_Settings_File_Has_Them) {
    const struct {
        double Value;
        const char* Text;
    } cases[] = {
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {2, "2.0"},
        {-7, "-7.0"},
        {0.0412, "0.0412"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {-0.84, "-0.84"},
        {0.0031622776601683794, "0.0031622776601683794"},
        {0.0001, "0.0001"},
        {0.00012345, "0.00012345"},
        {1e-5, "1e-05"},
        {1.2345e-5, "1.2345e-05"},
        {1e-7, "1e-07"},
        {100000000000000, "100000000000000.0"},
        {123456789012345.6, "123456789012345.6"},
        {1e15, "1e+15"},
        {1.5e16, "1.5e+16"},
        {1e100, "1e+100"},
        {5e-324, "5e-324"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
        {-std::numeric_limits<double>::infinity(), "null"},
    };
    for (const auto& c : cases) EXPECT_EQ(Json_Number(c.Value), c.Text) << c.Text;
}

// The fewest significant digits that give the value back, found by printf, the writer's
// digits counted apart from it.
int Fewest_Digits(double value) {
    // The loop needs no upper limit for a finite value, since 17 significant digits identify any
    // double. A NaN equals nothing, itself included, and would never return.
    for (int digits = 1;; ++digits) {
        char text[40];
        // The precision counts digits after the point, and one stands before it, hence digits - 1.
        std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
        if (std::strtod(text, nullptr) == value) return digits;
    }
}

// Exponent, sign and point are dropped, then the zeros at both ends: "0.0412" becomes "00412",
// then "412", which counts 3. "2.0" counts 1.
int Significant_Digits(const std::string& text) {
    std::string digits;
    for (const char c : text.substr(0, text.find('e')))
        if (c >= '0' && c <= '9') digits += c;
    digits.erase(0, digits.find_first_not_of('0'));
    digits.erase(digits.find_last_not_of('0') + 1);
    return static_cast<int>(digits.size());
}

TEST(Json_Number, Every_Finite_Value_Reads_Back_Exactly_In_Its_Fewest_Digits) {
    // A fixed seed gives the same values on every run, so a failure can be repeated.
    std::mt19937_64 random(20240601);
    for (int k = 0; k < 100000; ++k) {
        // Any bit pattern half the time, a tissue beta's range (0..5) the other half.
        const std::uint64_t bits = random();
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        // The shift leaves 53 bits, which a double holds exactly. Scaling by 2^-53 gives a value
        // from 0 to just below 1, and then comes the factor 5.
        if (k % 2 == 1) value = static_cast<double>(bits >> 11) * 0x1p-53 * 5;
        // Infinities and NaNs are written as null, which cannot be read back as the value.
        if (!std::isfinite(value)) continue;
        const std::string text = Json_Number(value);
        ASSERT_EQ(std::strtod(text.c_str(), nullptr), value) << text;
        // For zero Significant_Digits strips everything and gives 0, while Fewest_Digits gives 1,
        // so the counts are compared only for other values.
        if (value != 0) {
            ASSERT_EQ(Significant_Digits(text), Fewest_Digits(value)) << text;
        }
    }
}

} // namespace
