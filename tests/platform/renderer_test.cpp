// The renderer, replayed into a small terminal model: what the terminal ends up showing,
// which cells were written, how many colour changes and cursor moves it took.
#include "platform/renderer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cp437.hpp"
#include "terminal_model.hpp"

namespace {

using platform::Colour_Scheme;
using platform::Cursor_State;
using platform::Render_Options;
using platform::Shown_Screen;
using platform::Video_Memory;
using test_terminal::Pen;
using test_terminal::Rgb;
using test_terminal::Terminal_Model;

// Start and end line both 0 mean no cursor at all. A shown cursor would have to be put back after
// the cells are written, which would upset the tests that count moves.
constexpr Cursor_State Hidden{1, 1, 0, 0};

// DOS numbers colours blue-green-red, ANSI red-green-blue: the ANSI index of each DOS colour.
constexpr int Ansi_Index[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
// Indexed by the DOS colour number, as 0xRRGGBB. Entry 6 breaks the pattern: it is brown,
// 0xAA5500, and not a dark yellow with equal red and green.
constexpr int Vga_Rgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                             0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                             0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// The low four bits pick the foreground and all four high bits the background, so the top bit
// gives a bright background and not blinking. In ANSI 0x1F splits into 15 and 1, giving Pen{15,
// 4}. Monochrome would fall through to the ANSI answer, so callers must deal with that scheme
// first.
Pen Colour_Pen(std::uint8_t attribute, Colour_Scheme scheme) {
    const int fg = attribute & 15, bg = attribute >> 4;
    if (scheme == Colour_Scheme::True_Colour) return Pen{Rgb(Vga_Rgb[fg]), Rgb(Vga_Rgb[bg])};
    return Pen{Ansi_Index[fg], Ansi_Index[bg]};
}

// Characters run through all 256 codes, and attributes go up by 37 or 38 from cell to cell, so no
// two neighbours share a colour. Without the i / 80 term the same pairs would come round every 256
// cells; with it, cell 0 has attribute 0 and cell 256, again character 0, has attribute 3.
Video_Memory Patterned_Frame() {
    Video_Memory frame{};
    for (std::size_t i = 0; i < frame.size(); ++i) {
        frame[i] = {static_cast<std::uint8_t>(i % 256),
                    static_cast<std::uint8_t>((i * 37 + i / 80) % 256)};
    }
    return frame;
}

// Renders onto both the shown state and the model, returning the bytes.
struct Rendering {
    // What the renderer believes the terminal shows. It has to stay paired with Terminal: bytes
    // made from this state only make sense to a terminal that received all the earlier ones.
    Shown_Screen Shown;
    Terminal_Model Terminal;
    std::string Render(const Video_Memory& cells, const Cursor_State& cursor,
                       Render_Options options) {
        const std::string bytes = platform::Render(Shown, cells, cursor, options);
        // Each batch is applied once and straight away. The tests read Written, Sgr_Count and
        // Moves as the figures of the latest render alone.
        Terminal.Apply(bytes);
        return bytes;
    }
};

// The assertions leave this function at the first wrong cell, so a broken picture reports one cell
// and not 2000; the calling test carries on.
void Expect_Shows(const Terminal_Model& terminal, const Video_Memory& frame, Colour_Scheme scheme) {
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            // Columns and rows count from 1, cells from 0: column 61 of row 4 is cell 3 * 80 + 60
            // = 300.
            const auto& cell = frame[static_cast<std::size_t>((row - 1) * 80 + column - 1)];
            const auto& shown = terminal.At(column, row);
            SCOPED_TRACE("column " + std::to_string(column) + ", row " + std::to_string(row));
            if (scheme == Colour_Scheme::Monochrome) {
                // The mask drops both intensity bits. What is left is 0 for 0x00, 0x08, 0x80 and
                // 0x88, black on black, where monochrome need not show the character. The pen is
                // not compared in this scheme; the palette table covers it.
                if ((cell.Attribute & 0x77) != 0) {
                    ASSERT_EQ(shown.Glyph, support::Cp437_To_Unicode[cell.Character]);
                }
                continue;
            }
            ASSERT_EQ(shown.Glyph, support::Cp437_To_Unicode[cell.Character]);
            ASSERT_EQ(shown.Look, Colour_Pen(cell.Attribute, scheme));
        }
    }
}

const Colour_Scheme All_Schemes[] = {Colour_Scheme::Ansi, Colour_Scheme::True_Colour,
                                     Colour_Scheme::Monochrome};

// Expected lists foreground, background, then the monochrome flags, which the table sets for 0x0F,
// 0x01 and 0x70 in that order. A colour of -1 is the terminal's own.
struct Palette_Case {
    std::uint8_t Attribute;
    Colour_Scheme Scheme;
    Pen Expected;
    char32_t Glyph;
};

TEST(Renderer, Attributes_Show_In_The_Colours_Of_Each_Scheme) {
    const Palette_Case cases[] = {
        {0x01, Colour_Scheme::Ansi, {4, 0}, U'X'},  // blue
        {0x04, Colour_Scheme::Ansi, {1, 0}, U'X'},  // red
        {0x03, Colour_Scheme::Ansi, {6, 0}, U'X'},  // cyan
        {0x06, Colour_Scheme::Ansi, {3, 0}, U'X'},  // brown
        {0x0E, Colour_Scheme::Ansi, {11, 0}, U'X'}, // yellow: bright brown, 93
        {0x09, Colour_Scheme::Ansi, {12, 0}, U'X'}, // light blue, 94
        {0x0C, Colour_Scheme::Ansi, {9, 0}, U'X'},  // light red, 91
        {0x1F, Colour_Scheme::Ansi, {15, 4}, U'X'}, // white on blue: 97 on 44
        {0x4F, Colour_Scheme::Ansi, {15, 1}, U'X'}, // white on red: 97 on 41
        {0x70, Colour_Scheme::Ansi, {0, 7}, U'X'},
        {0xC0, Colour_Scheme::Ansi, {0, 9}, U'X'}, // top bit: bright red background, 101
        {0x06, Colour_Scheme::True_Colour, {Rgb(0xAA5500), Rgb(0)}, U'X'},
        {0x60, Colour_Scheme::True_Colour, {Rgb(0), Rgb(0xAA5500)}, U'X'},
        {0x0E, Colour_Scheme::True_Colour, {Rgb(0xFFFF55), Rgb(0)}, U'X'},
        {0x81, Colour_Scheme::True_Colour, {Rgb(0x0000AA), Rgb(0x555555)}, U'X'},
        {0x07, Colour_Scheme::Monochrome, {}, U'X'},
        {0x0F, Colour_Scheme::Monochrome, {-1, -1, true}, U'X'},
        {0x70, Colour_Scheme::Monochrome, {-1, -1, false, false, true}, U'X'},
        {0x01, Colour_Scheme::Monochrome, {-1, -1, false, true}, U'X'},
        {0x09, Colour_Scheme::Monochrome, {-1, -1, true, true}, U'X'},
        {0x1F, Colour_Scheme::Monochrome, {-1, -1, true}, U'X'}, // no colour ever
        {0x47, Colour_Scheme::Monochrome, {}, U'X'},
        {0x00, Colour_Scheme::Monochrome, {}, U' '}, // invisible
        {0x88, Colour_Scheme::Monochrome, {}, U' '},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("attribute " + std::to_string(c.Attribute) + " scheme " +
                     std::to_string(int(c.Scheme)));
        Video_Memory frame{};
        frame[0] = {'X', c.Attribute};
        // A fresh pair for each case, so no pen left by the case before can hide a missing colour
        // change.
        Rendering r;
        r.Render(frame, Hidden, {c.Scheme});
        EXPECT_EQ(r.Terminal.At(1, 1).Look, c.Expected);
        EXPECT_EQ(r.Terminal.At(1, 1).Glyph, c.Glyph);
    }
}

TEST(Renderer, A_First_Render_Paints_Every_Cell_With_Its_Glyph_And_Colours) {
    const Video_Memory frame = Patterned_Frame();
    for (const auto scheme : All_Schemes) {
        SCOPED_TRACE(int(scheme));
        Rendering r;
        r.Render(frame, Hidden, {scheme});
        // Written holds cell numbers without repeats, so this size is reached only if all 2000
        // cells were sent, blank ones too: a first render may not assume the terminal starts
        // empty.
        EXPECT_EQ(r.Terminal.Written.size(), frame.size());
        Expect_Shows(r.Terminal, frame, scheme);
    }
}

TEST(Renderer, Code_Page_437_Glyphs_Reach_The_Terminal_As_Their_Unicode_Characters) {
    const std::pair<std::uint8_t, char32_t> glyphs[] = {
        {178, U'▓'}, {219, U'█'}, {16, U'►'},  {17, U'◄'}, {24, U'↑'},  {25, U'↓'},  {250, U'·'},
        {251, U'√'}, {205, U'═'}, {213, U'╒'}, {0, U' '},  {'A', U'A'}, {130, U'é'},
    };
    Video_Memory frame{};
    // Entry i goes to column i + 1 of the first row, so the table must not outgrow 80 entries.
    for (std::size_t i = 0; i < std::size(glyphs); ++i) frame[i] = {glyphs[i].first, 0x07};
    Rendering r;
    r.Render(frame, Hidden, {});
    for (std::size_t i = 0; i < std::size(glyphs); ++i) {
        EXPECT_EQ(r.Terminal.At(static_cast<int>(i) + 1, 1).Glyph, glyphs[i].second)
            << int(glyphs[i].first);
    }
}

struct Change_Case {
    const char* Name;
    std::vector<int> Cells; // cell numbers to change
    bool Character, Attribute;
};

TEST(Renderer, A_Later_Render_Writes_Exactly_The_Changed_Cells) {
    std::vector<int> scattered, everything;
    for (int i = 0; i < 2000; ++i) {
        // Cells 3, 100, 197 and so on: no two touch, so none can be reached by simply writing on
        // from another.
        if (i % 97 == 3) scattered.push_back(i);
        everything.push_back(i);
    }
    // Cells 79 and 80 are neighbours in memory but lie at column 80 of row 1 and column 1 of row
    // 2. Cell 1999 is the bottom right corner, where a terminal that wraps could scroll the
    // picture.
    const Change_Case cases[] = {
        {"one cell", {1000}, true, false},
        {"a run on one row", {410, 411, 412, 413, 414, 415}, true, true},
        {"the end of a row and the start of the next", {79, 80}, true, false},
        {"the last cell", {1999}, true, true},
        {"colour only", {5, 6, 7}, false, true},
        {"scattered", scattered, true, true},
        {"everything", everything, true, true},
    };
    for (const auto scheme : All_Schemes) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.Name) + ", scheme " + std::to_string(int(scheme)));
            Rendering r;
            Video_Memory frame = Patterned_Frame();
            r.Render(frame, Hidden, {scheme});
            for (int i : c.Cells) {
                auto& cell = frame[static_cast<std::size_t>(i)];
                // Exclusive-or with a constant other than 0 changes the byte whatever it was, so
                // each listed cell really differs from what is shown.
                if (c.Character) cell.Character = static_cast<std::uint8_t>(cell.Character ^ 0x55);
                if (c.Attribute) cell.Attribute = static_cast<std::uint8_t>(cell.Attribute ^ 0x71);
            }
            r.Render(frame, Hidden, {scheme});
            // Comparing whole sets catches a changed cell left out as well as an unchanged one
            // sent again.
            EXPECT_EQ(r.Terminal.Written, std::set<int>(c.Cells.begin(), c.Cells.end()));
            Expect_Shows(r.Terminal, frame, scheme);
        }
    }
}

TEST(Renderer, Nothing_Changed_Sends_Nothing) {
    for (const auto scheme : All_Schemes) {
        Rendering r;
        const Video_Memory frame = Patterned_Frame();
        // A visible cursor, so that its place, shape and visibility must also go unrepeated, not
        // just the cells.
        const Cursor_State cursor{10, 5, 6, 7};
        r.Render(frame, cursor, {scheme});
        EXPECT_EQ(r.Render(frame, cursor, {scheme}), "") << int(scheme);
    }
}

TEST(Renderer, Colour_Is_Sent_Only_When_The_Attribute_Changes) {
    Rendering r;
    Video_Memory frame{};
    frame.fill({' ', 0x1F});
    // Leaves the pen at 0x1F, so the run of 0x4E below needs exactly one colour change.
    r.Render(frame, Hidden, {});

    for (int i = 0; i < 10; ++i) frame[static_cast<std::size_t>(100 + i)] = {'a', 0x4E};
    r.Render(frame, Hidden, {});
    EXPECT_EQ(r.Terminal.Sgr_Count, 1) << "one new attribute over a run";
    EXPECT_EQ(r.Terminal.Moves, 1) << "one move to the start of the run";

    // Cells 110 to 114 follow on from the last run. The pen has to be remembered from one render
    // to the next for this to need no colour.
    for (int i = 0; i < 5; ++i) frame[static_cast<std::size_t>(110 + i)] = {'b', 0x4E};
    r.Render(frame, Hidden, {});
    EXPECT_EQ(r.Terminal.Sgr_Count, 0) << "the terminal already has that attribute";

    frame[300] = {'c', 0x4A}; // only the foreground differs from the pen
    const std::string bytes = r.Render(frame, Hidden, {});
    EXPECT_EQ(r.Terminal.Sgr_Count, 1);
    // 0x4E to 0x4A keeps background 4. Foreground 10 is also ANSI 10, a bright colour, sent as 90
    // + (10 - 8) = 92.
    EXPECT_NE(bytes.find("\x1b[92m"), std::string::npos)
        << "only the foreground is sent: " << ::testing::PrintToString(bytes);
    EXPECT_EQ(r.Terminal.At(61, 4).Look, (Pen{10, 1}));
}

struct Cursor_Case {
    Cursor_State Cursor;
    bool Visible;
    int Shape;
};

TEST(Renderer, The_Cursor_Shows_Hidden_Block_Or_Underline_At_Its_Place) {
    const Cursor_Case cases[] = {
        {{1, 1, 0, 0}, false, 0},
        {{40, 13, 0, 7}, true, platform::Block_Cursor_Shape},
        {{40, 13, 0, 13}, true, platform::Block_Cursor_Shape},
        {{80, 25, 6, 7}, true, platform::Underline_Cursor_Shape},
        {{2, 3, 12, 13}, true, platform::Underline_Cursor_Shape},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<int>{
            c.Cursor.Column, c.Cursor.Row, c.Cursor.Start_Line, c.Cursor.End_Line}));
        Rendering r;
        const Video_Memory frame = Patterned_Frame();
        r.Render(frame, c.Cursor, {});
        EXPECT_EQ(r.Terminal.Cursor_Visible, c.Visible);
        EXPECT_EQ(r.Terminal.Cursor_Shape, c.Shape);
        // A hidden cursor may be left wherever the last cell was written, so its place is checked
        // only when it shows.
        if (c.Visible) {
            EXPECT_EQ(r.Terminal.Column, c.Cursor.Column);
            EXPECT_EQ(r.Terminal.Row, c.Cursor.Row);
        }
    }
}

// The steps build on each other: each changes one thing about the cursor the step before left, and
// the frame stays the same throughout.
TEST(Renderer, Moving_The_Cursor_Alone_Sends_One_Move_And_A_Changed_Shape_Only_Its_Shape) {
    Rendering r;
    const Video_Memory frame = Patterned_Frame();
    r.Render(frame, {10, 5, 6, 7}, {});

    const std::string moved = r.Render(frame, {30, 7, 6, 7}, {});
    EXPECT_EQ(r.Terminal.Moves, 1);
    EXPECT_EQ(r.Terminal.Sgr_Count, 0);
    EXPECT_TRUE(r.Terminal.Written.empty());
    EXPECT_EQ(moved.find("?25"), std::string::npos) << "visibility did not change";
    EXPECT_EQ(r.Terminal.Column, 30);
    EXPECT_EQ(r.Terminal.Row, 7);

    r.Render(frame, {30, 7, 0, 7}, {});
    EXPECT_EQ(r.Terminal.Cursor_Shape, platform::Block_Cursor_Shape);
    EXPECT_EQ(r.Terminal.Moves, 0);

    r.Render(frame, {30, 7, 0, 0}, {});
    EXPECT_FALSE(r.Terminal.Cursor_Visible);
    r.Render(frame, {30, 7, 0, 7}, {});
    EXPECT_TRUE(r.Terminal.Cursor_Visible);
}

TEST(Renderer, Without_Cursor_Shapes_No_Shape_Is_Sent) {
    Rendering r;
    Render_Options options;
    options.Cursor_Shapes = false;
    r.Render(Patterned_Frame(), {10, 5, 0, 7}, options);
    EXPECT_TRUE(r.Terminal.Cursor_Visible);
    EXPECT_EQ(r.Terminal.Cursor_Shape, 0);
}

TEST(Renderer, Forgetting_Or_Changing_The_Scheme_Repaints_Everything) {
    Rendering r;
    const Video_Memory frame = Patterned_Frame();
    r.Render(frame, Hidden, {});

    // Only the renderer's record is dropped; the model keeps its picture, so the full count must
    // come from cells sent again.
    r.Shown.Forget();
    r.Render(frame, Hidden, {});
    EXPECT_EQ(r.Terminal.Written.size(), frame.size());

    // No cell differs here, so comparing cells alone would send nothing and leave the ANSI colours
    // standing.
    r.Render(frame, Hidden, {Colour_Scheme::Monochrome});
    EXPECT_EQ(r.Terminal.Written.size(), frame.size());
    Expect_Shows(r.Terminal, frame, Colour_Scheme::Monochrome);
    // Column 2 of row 1 is cell 1, attribute 37 or 0x25, which had foreground 5 under ANSI.
    EXPECT_EQ(r.Terminal.At(2, 1).Look.Foreground, test_terminal::Default_Colour)
        << "no colour left behind";
}

} // namespace
