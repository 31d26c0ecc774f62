// A tiny terminal for the tests: it understands exactly the sequences the renderer may send
// (cursor moves, erase display, SGR, cursor visibility and shape, UTF-8 text) and fails the
// test on anything else. It also remembers which cells were written and how many SGRs came.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace test_terminal {

// The colour of a pen: -1 the terminal's default, 0..15 an ANSI index (8..15 bright),
// or 0x1000000 + RGB for 24-bit colour.
constexpr int Default_Colour = -1;
// The bit above the 24 colour bits keeps the three kinds of colour apart: Rgb(0), black, is
// 0x1000000 and so never equals ANSI index 0 or the default -1.
constexpr int Rgb(int rgb) {
    return 0x1000000 | rgb;
}

// Compared member by member, so a test can check the whole look of a cell at once.
struct Pen {
    int Foreground = Default_Colour;
    int Background = Default_Colour;
    bool Bold = false, Underline = false, Reverse = false;
    friend bool operator==(const Pen&, const Pen&) = default;
};

struct Model_Cell {
    char32_t Glyph = U' ';
    Pen Look{};
};

class Terminal_Model {
public:
    static constexpr int Columns = 80, Rows = 25;

    // Cells, cursor and pen carry over from one call to the next, as on a real screen, while
    // Written, Sgr_Count and Moves describe the last call alone. A sequence must be whole within
    // one call: one split over two is reported as cut off.
    void Apply(std::string_view bytes) {
        Written.clear();
        Sgr_Count = 0;
        Moves = 0;
        std::size_t i = 0;
        while (i < bytes.size()) {
            const auto c = static_cast<unsigned char>(bytes[i]);
            if (c == 0x1B) {
                // Escape and Text both return the index after what they consumed, which is always
                // beyond i, so the loop ends on bad input too.
                i = Escape(bytes, i);
            } else if (c < 0x20 || c == 0x7F) {
                ADD_FAILURE() << "unexpected control byte " << int(c) << " at " << i;
                ++i;
            } else {
                i = Text(bytes, i);
            }
        }
    }

    // Column and row count from 1, as in the cursor sequences: At(1, 1) is element 0 and At(80,
    // 25) element 1999. The range is not checked here.
    const Model_Cell& At(int column, int row) const {
        return Cells_[static_cast<std::size_t>((row - 1) * Columns + column - 1)];
    }

    int Column = 1, Row = 1;
    bool Cursor_Visible = true;
    int Cursor_Shape = 0;
    Pen Current_Pen{};     // the look the next text takes
    // Numbered from 0, row by row. A cell written twice counts once, and erasing the display adds
    // none.
    std::set<int> Written; // cell numbers written by the last Apply
    int Sgr_Count = 0;
    int Moves = 0;

private:
    std::size_t Escape(std::string_view b, std::size_t at) {
        if (at + 1 >= b.size() || b[at + 1] != '[') {
            ADD_FAILURE() << "Esc without [ at " << at;
            // Only the Esc is skipped, so the bytes after it are then read as ordinary text.
            return at + 1;
        }
        std::size_t i = at + 2;
        const bool private_mode = i < b.size() && b[i] == '?';
        if (private_mode) ++i;
        std::vector<int> numbers{};
        std::string field;
        while (i < b.size() && ((b[i] >= '0' && b[i] <= '9') || b[i] == ';')) {
            if (b[i] == ';') {
                // -1 marks a parameter left out, which is not the same as a written 0: "Esc[;5H"
                // gives {-1, 5}, and the row then falls back to 1.
                numbers.push_back(field.empty() ? -1 : std::stoi(field));
                field.clear();
            } else {
                field += b[i];
            }
            ++i;
        }
        // The last field has no semicolon after it. Even "Esc[m" therefore yields one entry, -1,
        // which Sgr takes as a reset.
        numbers.push_back(field.empty() ? -1 : std::stoi(field));
        // The cursor shape sequence has a space before its final letter, as in "Esc[2 q".
        const bool space = i < b.size() && b[i] == ' ';
        if (space) ++i;
        if (i >= b.size()) {
            ADD_FAILURE() << "sequence cut off at " << at;
            return i;
        }
        const char final = b[i];
        auto number = [&](std::size_t k, int fallback) {
            return k < numbers.size() && numbers[k] >= 0 ? numbers[k] : fallback;
        };
        if (private_mode && numbers.size() == 1 && numbers[0] == 25 &&
            (final == 'h' || final == 'l')) {
            Cursor_Visible = final == 'h';
        } else if (space && final == 'q') {
            Cursor_Shape = number(0, 0);
        } else if (!private_mode && !space && final == 'H') {
            // A position off the screen is stored as it comes; Text reports it once something is
            // written there.
            Row = number(0, 1);
            Column = number(1, 1);
            ++Moves;
        } else if (!private_mode && !space && final == 'C') {
            Column += number(0, 1);
            ++Moves;
        } else if (!private_mode && !space && final == 'J' && number(0, 0) == 2) {
            // The blanks take the current pen, so the background set before an erase fills the
            // screen. The cursor stays where it is.
            Cells_.fill(Model_Cell{U' ', Current_Pen});
        } else if (!private_mode && !space && final == 'm') {
            Sgr(numbers);
        } else {
            ADD_FAILURE() << "unexpected sequence "
                          << ::testing::PrintToString(std::string(b.substr(at, i + 1 - at)));
        }
        // An unexpected sequence is passed over whole as well, so one mistake does not spill its
        // parameters onto the screen as text.
        return i + 1;
    }

    // Parameters act from left to right on the pen that later text takes: 0;1;31 resets it, then
    // makes it bold with foreground 1.
    void Sgr(const std::vector<int>& numbers) {
        ++Sgr_Count;
        for (std::size_t k = 0; k < numbers.size(); ++k) {
            const int n = numbers[k] < 0 ? 0 : numbers[k];
            if (n == 0) {
                Current_Pen = Pen{};
            } else if (n == 1) {
                Current_Pen.Bold = true;
            } else if (n == 4) {
                Current_Pen.Underline = true;
            } else if (n == 7) {
                Current_Pen.Reverse = true;
            } else if (n >= 30 && n <= 37) {
                Current_Pen.Foreground = n - 30;
            } else if (n >= 90 && n <= 97) {
                Current_Pen.Foreground = n - 90 + 8;
            } else if (n >= 40 && n <= 47) {
                Current_Pen.Background = n - 40;
            } else if (n >= 100 && n <= 107) {
                // All four numbers after 38 or 48 must be there. 38;2;255;128;0 gives the
                // foreground 0x1FF8000.
                Current_Pen.Background = n - 100 + 8;
            } else if ((n == 38 || n == 48) && k + 4 < numbers.size() && numbers[k + 1] == 2) {
                const int rgb =
                    Rgb((numbers[k + 2] << 16) | (numbers[k + 3] << 8) | numbers[k + 4]);
                (n == 38 ? Current_Pen.Foreground : Current_Pen.Background) = rgb;
                // Stops on the blue part, and the loop's own step leaves it. Otherwise the colour
                // parts would be read as attributes of their own.
                k += 4;
            } else {
                ADD_FAILURE() << "unexpected SGR parameter " << n;
            }
        }
    }

    std::size_t Text(std::string_view b, std::size_t at) {
        const auto lead = static_cast<unsigned char>(b[at]);
        // The lead byte alone gives the length: 0xE2 lies below 0xF0 but not below 0xE0, so three
        // bytes.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t code_point = length == 1   ? lead
                              : length == 2 ? lead & 0x1F
                              : length == 3 ? lead & 0x0F
                                            : lead & 0x07;
        // Each further byte adds six bits: E2 94 80 goes from 0x2 to 0x94 to 0x2500, a horizontal
        // line.
        for (std::size_t k = 1; k < length && at + k < b.size(); ++k) {
            code_point = (code_point << 6) | (static_cast<unsigned char>(b[at + k]) & 0x3F);
        }
        if (Column < 1 || Column > Columns || Row < 1 || Row > Rows) {
            ADD_FAILURE() << "text written outside the screen at column " << Column << ", row "
                          << Row;
        } else {
            const int cell = (Row - 1) * Columns + Column - 1;
            Cells_[static_cast<std::size_t>(cell)] = {code_point, Current_Pen};
            Written.insert(cell);
        }
        if (Column < Columns) ++Column; // autowrap is off: the last column is overwritten
        return at + length;
    }

    std::array<Model_Cell, Columns * Rows> Cells_{};
};

} // namespace test_terminal
