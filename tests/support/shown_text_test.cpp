// Texts shown to a person: what is escaped, what is kept, and where a token is cut.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/shown_text.hpp"

namespace {

using namespace std::string_literals;

TEST(Shown_Text, Escapes_Controls_Broken_Bytes_And_Backslashes_Only) {
    struct Case {
        std::string Text, Shown;
    } cases[] = {
        {"kempton.json", "kempton.json"},
        {"\x1b]0;TITLE\a\x1b[2J.json", "\\x1b]0;TITLE\\x07\\x1b[2J.json"},
        {"a\0b"s, "a\\x00b"},
        {"tab\there", "tab\there"},
        {"line\nbreak\r", "line\\x0abreak\\x0d"},
        {"\x7f", "\\x7f"},
        {"C1 \xc2\x9b and \xc2\x80, not \xc2\xa0", "C1 \\x9b and \\x80, not \xc2\xa0"},
        {"back\\slash", "back\\\\slash"},
        {"\\x1b", "\\\\x1b"}, // an escape's look-alike stays distinct from a real one
        {"\xc5\x81\xc3\xb3"
         "d\xc5\xba Star",
         "\xc5\x81\xc3\xb3"
         "d\xc5\xba Star"},
        {"\xe2\x80\xa6 \xf0\x9f\x90\x8e", "\xe2\x80\xa6 \xf0\x9f\x90\x8e"},
        {"\xff\xfe", "\\xff\\xfe"},
        {"cut \xe2\x80", "cut \\xe2\\x80"},           // a sequence cut short
        {"\xc0\xaf", "\\xc0\\xaf"},                   // an overlong slash
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},          // a surrogate
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"}, // past U+10FFFF
        {"\xe2(x", "\\xe2(x"},                        // the byte after a broken one is kept
        // Format controls and separators, invisible, that reorder or break what follows.
        {"Red \u202eRum\u202c.json", "Red \\u202eRum\\u202c.json"},
        {"a\u200bb\u2066c\u2028d\u2029e\ufeff", "a\\u200bb\\u2066c\\u2028d\\u2029e\\ufeff"},
        {"soft\u00adhyphen \U000e0041", "soft\\xadhyphen \\U000e0041"},
        {"\u200a and \u00a0 are blanks", "\u200a and \u00a0 are blanks"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Shown);
        EXPECT_EQ(support::Shown_Text(c.Text), c.Shown);
    }
}

TEST(Shown_Text, Keeps_A_Long_Text_Whole) {
    const std::string text = std::string(5000, '9') + "\x1b";
    EXPECT_EQ(support::Shown_Text(text), std::string(5000, '9') + "\\x1b");
}

std::string Repeat(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

TEST(Shown_Token, Cuts_After_Escaping_To_Forty_Characters) {
    struct Case {
        std::string Token, Shown;
    } cases[] = {
        {"12.5", "12.5"},
        {Repeat("x", 40), Repeat("x", 40)},
        {Repeat("x", 41), Repeat("x", 39) + "…"},
        {Repeat("9", 5000), Repeat("9", 39) + "…"},
        // Each escape is four characters and is never split.
        {Repeat("\x1b", 10), Repeat("\\x1b", 10)},
        {Repeat("a", 36) + "\x1b", Repeat("a", 36) + "\\x1b"},
        {Repeat("a", 37) + "\x1b", Repeat("a", 37) + "…"},
        {Repeat("a", 35) + "\x1b" + "bc", Repeat("a", 35) + "\\x1b…"},
        {Repeat("a", 38) + "\\", Repeat("a", 38) + "\\\\"},
        {Repeat("a", 39) + "\\", Repeat("a", 39) + "…"},
        {Repeat("a", 34) + "\u202e", Repeat("a", 34) + "\\u202e"},
        {Repeat("a", 35) + "\u202e", Repeat("a", 35) + "…"},
        {Repeat("a", 30) + "\U000e0001", Repeat("a", 30) + "\\U000e0001"},
        {Repeat("a", 31) + "\U000e0001", Repeat("a", 31) + "…"},
        // A character of several bytes counts once.
        {Repeat("\xc3\xa9", 40), Repeat("\xc3\xa9", 40)},
        {Repeat("\xc3\xa9", 41), Repeat("\xc3\xa9", 39) + "…"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Shown);
        EXPECT_EQ(support::Shown_Token(c.Token), c.Shown);
    }
}

} // namespace
