// When a CSV field is quoted and how: every command's --csv output writes its texts so.
#include <gtest/gtest.h>

#include <string>

#include "support/csv_field.hpp"

namespace {

TEST(Csv_Field, Quoted_Only_Where_A_Reader_Would_Misread_It_And_Otherwise_Exact) {
    const struct {
        std::string Field;
        std::string Written;
    } cases[] = {
        {"Kempton", "Kempton"},
        {"", ""},
        {"a\\b; c", "a\\b; c"}, // no rule of CSV's: as it is
        {"with, comma", "\"with, comma\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""}, // quotes doubled
        {"two\nlines", "\"two\nlines\""},
        {"cr\r", "\"cr\r\""},
        {std::string("esc\x1b]0;T\x07", 9), std::string("\"esc\x1b]0;T\x07\"", 11)},
        {"del\x7f", "\"del\x7f\""},
        {"tab\there", "\"tab\there\""},
        {"Łódź", "Łódź"}, // UTF-8 is not a control character
    };
    for (const auto& c : cases) {
        std::string out = "x,";
        support::Append_Csv_Field(out, c.Field);
        EXPECT_EQ(out, "x," + c.Written) << c.Field;
        EXPECT_EQ(support::Csv_Needs_Quotes(c.Field), c.Written != c.Field) << c.Field;
    }
}

} // namespace
