// The manual's Markdown laid out as lines of the viewer's text column: md4c parses, this
// file decides what each block looks like in a fixed-width column of code-page-437 cells
// (headings, wrapped paragraphs, lists, code, tables). Colours are the viewer's business:
// every character carries only its style.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace manual {

enum class Style : std::uint8_t {
    Body,
    Strong,
    Emphasis,
    Code,
    Link,
    Heading_1,
    Heading_2,
    Heading_3,
    Rule, // horizontal rules, a heading's underline, a table's lines
    Table_Header,
};

// One line of the column: CP437 bytes, and the style of each of them.
struct Line {
    std::string Text;
    std::vector<Style> Styles;
};

struct Heading {
    int Level = 1;    // 1..6
    std::string Text; // CP437
    int Line = 0;     // index of its first line
};

struct Document {
    std::vector<Line> Lines;
    std::vector<Heading> Headings;
};

// Lays out the Markdown (UTF-8, GitHub's dialect with tables) in a column of `width`
// characters: no line is longer. A word longer than the column is cut at its edge.
Document Layout_Markdown(std::string_view markdown, int width);

// UTF-8 to CP437; a character code page 437 lacks becomes '?', a tab four blanks.
std::string To_Cp437(std::string_view utf8);

} // namespace manual
