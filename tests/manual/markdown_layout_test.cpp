// The manual's Markdown laid out in a column: headings, wrapping at the edge, words longer
// than a line, lists, tables, code blocks, the styles of inline text, and the manual
// itself (every character shown, no line past the column, its contents).
#include "manual/markdown_layout.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "manual/manual_text.hpp"
#include "support/cp437_text.hpp"

namespace {

using manual::Layout_Markdown;
using manual::Style;

// The lines as UTF-8, trailing blanks dropped, so a case reads (and fails) as text.
std::vector<std::string> Texts(const manual::Document& document) {
    std::vector<std::string> out;
    for (const auto& line : document.Lines) {
        std::string text = line.Text;
        // For a line of blanks only, find_last_not_of gives npos, and npos + 1 wraps round to 0,
        // so the whole text is erased and the line reads as "".
        text.erase(text.find_last_not_of(' ') + 1);
        out.push_back(support::Utf8_From_Cp437(text));
    }
    return out;
}

// One letter a character: b body, s strong, e emphasis, c code, l link, 1 2 3 headings,
// r rules, h a table's header.
std::string Style_Letters(const manual::Line& line) {
    std::string out;
    for (const Style style : line.Styles) {
        // There is no default: a style without a case here would add no letter, and the result
        // would come out shorter than the line it describes.
        switch (style) {
        case Style::Body:
            out += 'b';
            break;
        case Style::Strong:
            out += 's';
            break;
        case Style::Emphasis:
            out += 'e';
            break;
        case Style::Code:
            out += 'c';
            break;
        case Style::Link:
            out += 'l';
            break;
        case Style::Heading_1:
            out += '1';
            break;
        case Style::Heading_2:
            out += '2';
            break;
        case Style::Heading_3:
            out += '3';
            break;
        case Style::Rule:
            out += 'r';
            break;
        case Style::Table_Header:
            out += 'h';
            break;
        }
    }
    return out;
}

// Width is both the column handed to Layout_Markdown and the limit that the raw lines are measured
// against; Lines is what Texts should give, so it is written in UTF-8 without trailing blanks.
struct Layout_Case {
    const char* What;
    std::string Markdown;
    int Width;
    std::vector<std::string> Lines;
};

TEST(Markdown_Layout, Blocks_In_A_Column) {
    // Several widths are chosen to fall on the edge. "aaa bbb ccc" is exactly 11 characters and
    // stays whole, while "aaa bbb cccc" is 12 and wraps. The 25 letters cut at 10 leave "uvwxy",
    // which with " here" fills 10 again. A code block is indented by 2, so a width of 10 leaves 8
    // for code: 12 letters give 8 and 4. In the table 12 wide, the first column and its separator
    // take 4, leaving 8: "one two" fits, "three four" does not.
    const Layout_Case cases[] = {
        {"headings",
         "# Start\n\nText.\n\n## Keys\n\n### Mouse\nMore.",
         20,
         {"Start", "", "Text.", "", "Keys", "────", "", "Mouse", "", "More."}},
        {"a paragraph filled to the edge and no further",
         "aaa bbb ccc ddd\neee fff",
         11,
         {"aaa bbb ccc", "ddd eee fff"}},
        {"one character more wraps the word", "aaa bbb cccc", 11, {"aaa bbb", "cccc"}},
        {"a word longer than the line is cut at the edge",
         "see abcdefghijklmnopqrstuvwxy here",
         10,
         {"see", "abcdefghij", "klmnopqrst", "uvwxy here"}},
        {"a hard break", "one  \ntwo", 20, {"one", "two"}},
        {"a tight list, its items wrapped under their text",
         "Before:\n\n- first item is long\n- second\n\nAfter.",
         14,
         {"Before:", "", "• first item", "  is long", "• second", "", "After."}},
        {"a nested list", "- a\n  - b\n  - c\n- d", 20, {"• a", "  - b", "  - c", "• d"}},
        {"an ordered list from its start", "3. three\n4. four", 20, {"3. three", "4. four"}},
        {"a loose list keeps blank lines", "- a\n\n- b", 20, {"• a", "", "• b"}},
        {"a code block verbatim, a long line continued",
         "Run:\n\n```\nfurlonix  m\nabcdefghijkl\n```\nDone.",
         10,
         {"Run:", "", "  furlonix", "    m", "  abcdefgh", "  ijkl", "", "Done."}},
        {"a table with its header ruled off",
         "| key | type |\n|---|---|\n| going | integer |\n| flat | boolean |",
         30,
         {"key   │ type", "──────┼────────", "going │ integer", "flat  │ boolean"}},
        {"a table too wide wraps its widest column",
         "| a | text |\n|---|---|\n| 1 | one two three four |",
         12,
         {"a │ text", "──┼─────────", "1 │ one two", "  │ three", "  │ four"}},
        {"a rule", "above\n\n---\n\nbelow", 8, {"above", "", "────────", "", "below"}},
        {"entities and characters of code page 437",
         "a &amp; b &lt; 5 &#178; é ▓ ↑ €",
         40,
         {"a & b < 5 ² é ▓ ↑ ?"}},
        {"HTML is shown as it is written", "<b>x</b>", 20, {"<b>x</b>"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const auto document = Layout_Markdown(c.Markdown, c.Width);
        EXPECT_EQ(Texts(document), c.Lines);
        // The raw text is measured here, with its trailing blanks and in code page 437, where one
        // byte is one column. The UTF-8 from Texts would not do, since a single ─ is three bytes
        // there.
        for (const auto& line : document.Lines)
            EXPECT_LE(static_cast<int>(line.Text.size()), c.Width);
    }
}

TEST(Markdown_Layout, Each_Character_Carries_Its_Style) {
    const auto document =
        Layout_Markdown("# Top\n\nSee **two words** and *it* or `x y` [here](http://h).\n\n"
                        "## Sub\n\n| k |\n|---|\n| v |",
                        30);
    ASSERT_EQ(document.Lines.size(), 11u);
    // The first heading is a bar across the column.
    EXPECT_EQ(Style_Letters(document.Lines[0]), std::string(30, '1'));
    // These 27 characters leave no room for " here." within 30, so the link moves to the next
    // line. The blank at the break is dropped: the text is compared untrimmed.
    EXPECT_EQ(document.Lines[2].Text, "See two words and it or x y");
    EXPECT_EQ(Style_Letters(document.Lines[2]), "bbbb"
                                                "sssssssss" // the blank inside stays strong
                                                "bbbbb"
                                                "ee"
                                                "bbbb"
                                                "ccc");
    EXPECT_EQ(document.Lines[3].Text, "here.");
    // Only the link's words are shown, not its address, and the full stop after it is body text
    // again.
    EXPECT_EQ(Style_Letters(document.Lines[3]), "llllb");
    // Unlike the first heading's bar, a second-level heading is styled just as far as its text
    // goes, and the rule under it has the same length: three characters for "Sub".
    EXPECT_EQ(Style_Letters(document.Lines[5]), "222");
    EXPECT_EQ(Style_Letters(document.Lines[6]), "rrr");
    EXPECT_EQ(Style_Letters(document.Lines[8]), "h");
    EXPECT_EQ(Style_Letters(document.Lines[9]), "r");
    EXPECT_EQ(Style_Letters(document.Lines[10]), "b");
}

TEST(Markdown_Layout, Headings_Are_Listed_With_Their_Lines) {
    // The backticks in the second heading check that the listed text is the text as shown, without
    // its Markdown marks.
    const auto document = Layout_Markdown("# One\n\ntext\n\n## Two `code`\n\n### Three", 40);
    ASSERT_EQ(document.Headings.size(), 3u);
    const std::vector<std::pair<int, std::string>> expected = {
        {1, "One"}, {2, "Two code"}, {3, "Three"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(document.Headings[i].Level, expected[i].first);
        EXPECT_EQ(document.Headings[i].Text, expected[i].second);
        // Line is an index into document.Lines, counted from 0. A first-level heading is padded
        // with blanks to the column's width, so the blanks have to go before its line can equal
        // the listed text.
        std::string shown =
            document.Lines[static_cast<std::size_t>(document.Headings[i].Line)].Text;
        shown.erase(shown.find_last_not_of(' ') + 1);
        EXPECT_EQ(shown, expected[i].second);
    }
}

TEST(Markdown_Layout, Utf8_Becomes_Code_Page_437) {
    // A tab turns into four blanks here, not into a jump to the next multiple of four, which would
    // give three after the "a".
    EXPECT_EQ(manual::To_Cp437("a\tb"), "a    b");
    EXPECT_EQ(manual::To_Cp437("\xc3\xa9"), "\x82");     // é
    EXPECT_EQ(manual::To_Cp437("\xe2\x94\x80"), "\xc4"); // ─
    EXPECT_EQ(manual::To_Cp437("\xe2\x82\xac"), "?");    // € has no CP437 byte
    // The first byte announces a sequence of two, but "(" cannot continue it. The broken start
    // gives one "?" and the "(" is kept as a character of its own.
    EXPECT_EQ(manual::To_Cp437("\xc3("), "?(");          // cut short
    // The byte 0xFF does not occur in valid UTF-8, so it is replaced by itself.
    EXPECT_EQ(manual::To_Cp437("\xff"), "?");
}

// The manual as shipped: every character it uses has a form on the screen, nothing runs past
// the viewer's column, and the sections a reader looks for are in its contents.
TEST(Markdown_Layout, The_Manual_Shows_Whole_In_The_Viewer_Column) {
    const std::string_view source = manual::Manual_Text();
    // With an empty text the counts and widths below would agree without having tested anything.
    ASSERT_FALSE(source.empty());
    std::string one_line(source);
    // Line breaks are made blanks first, so that the comparison does not depend on how To_Cp437
    // treats a newline.
    std::replace(one_line.begin(), one_line.end(), '\n', ' ');
    const std::string cp437 = manual::To_Cp437(one_line);
    // To_Cp437 writes "?" for what it cannot convert, so a lost character raises the count on the
    // left. Question marks that the manual itself contains are counted on both sides and cancel
    // out.
    EXPECT_EQ(std::count(cp437.begin(), cp437.end(), '?'),
              std::count(source.begin(), source.end(), '?'))
        << "a character of the manual has no code page 437 form";
    const auto document = Layout_Markdown(source, 76);
    for (const auto& line : document.Lines) EXPECT_LE(line.Text.size(), 76u) << line.Text;
    std::vector<std::string> headings;
    for (const auto& heading : document.Headings) headings.push_back(heading.Text);
    for (const char* wanted :
         {"Getting started", "Keys and the mouse", "How the rating works", "Troubleshooting"}) {
        // The whole heading must match, so rewording one of these sections in the manual means
        // changing the list here too.
        EXPECT_NE(std::find(headings.begin(), headings.end(), wanted), headings.end()) << wanted;
    }
}

} // namespace
