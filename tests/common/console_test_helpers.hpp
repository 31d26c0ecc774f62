// What the tests on the virtual console share: the screen start-ups in the program's order,
// texts and colour rows to compare a screen with, and a backdrop to check restores against.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "keys/keys.hpp"
#include "platform/virtual_console.hpp"
#include "screen/screen.hpp"
#include "screen/start_screen.hpp"
#include "screen/windows.hpp"

namespace console_test {

using platform::Virtual_Console;

// Installs the console and runs the start-ups every subsystem above the screen relies on:
// the screen, the keyboard, the windows.
inline void Start_Screen(Virtual_Console& console) {
    platform::Install(console);
    screen::Start_Screen();
}

// n copies of a (UTF-8) text.
inline std::string Repeat(std::string_view text, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += text;
    return out;
}

// Attributes as Attr_Row gives them (two hex digits a cell), from runs of (count, attribute).
inline std::string Attr_Runs(std::initializer_list<std::pair<int, int>> runs) {
    std::string out;
    char hex[3];
    for (const auto& [count, attribute] : runs) {
        std::snprintf(hex, sizeof hex, "%02X", attribute);
        for (int i = 0; i < count; ++i) out += hex;
    }
    return out;
}

// Attributes of n cells from (x, y), two hex digits a cell.
inline std::string Attrs(const Virtual_Console& console, int x, int y, int n) {
    return console.Attr_Row(y).substr(static_cast<std::size_t>((x - 1) * 2),
                                      static_cast<std::size_t>(n * 2));
}

// A fixture with a backdrop whose every cell differs from its neighbours, so a misplaced
// restore shows.
class Backdrop_Test : public ::testing::Test {
protected:
    void Paint_Backdrop() {
        for (int y = 1; y <= 25; ++y) {
            for (int x = 1; x <= 80; ++x) {
                screen::State.Frame.At(x, y) = {static_cast<std::uint8_t>('a' + (x + y) % 26),
                                                static_cast<std::uint8_t>((x * 7 + y) & 0x7F)};
            }
        }
        before = console.Shown().Cells;
    }

    // The rectangle still holds the backdrop as the test painted it.
    ::testing::AssertionResult Unchanged(int x1, int y1, int x2, int y2) const {
        for (int y = y1; y <= y2; ++y) {
            for (int x = x1; x <= x2; ++x) {
                const auto cell = static_cast<std::size_t>((y - 1) * 80 + (x - 1));
                if (!(console.Shown().Cells[cell] == before[cell])) {
                    return ::testing::AssertionFailure()
                           << "cell (" << x << ", " << y << ") changed";
                }
            }
        }
        return ::testing::AssertionSuccess();
    }

    Virtual_Console console;
    platform::Video_Memory before{};
};

} // namespace console_test
