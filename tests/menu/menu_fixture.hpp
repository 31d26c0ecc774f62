// What the menu tests share: a fresh virtual console with the start-ups run in order, a
// backdrop whose every cell differs from its neighbours (so a misplaced restore shows), the
// application's menu and settings, and helpers to compare cells.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "keys/keys.hpp"
#include "menu/menu.hpp"
#include "platform/virtual_console.hpp"
#include "screen/screen.hpp"
#include "screen/windows.hpp"

namespace menu_test {

using platform::Virtual_Console;

inline menu::Menu_Definition Definition(std::initializer_list<std::string_view> lines) {
    menu::Menu_Definition definition{};
    std::size_t i = 0;
    for (std::string_view line : lines) definition.at(i++) = line;
    return definition;
}

// The application's menu as its main loop builds it.
inline menu::Menu_Definition Application_Menu() {
    return Definition({"\\Race", " New race ", " Continue with current race ",
                       " Load race details ", " Save race details ", "\\Analysis", "\\Info",
                       " About ", " Manual ", "\\Configure", "\\Quit", "\\\\"});
}

// n copies of a (UTF-8) text.
inline std::string Repeat(std::string_view text, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += text;
    return out;
}

// Attribute runs written as (count, attribute), as two hex digits a cell.
inline std::string Runs(std::initializer_list<std::pair<int, int>> runs) {
    std::string out;
    char hex[3];
    for (const auto& [count, attribute] : runs) {
        std::snprintf(hex, sizeof hex, "%02X", attribute);
        for (int i = 0; i < count; ++i) out += hex;
    }
    return out;
}

class Menu_Test : public ::testing::Test {
protected:
    void SetUp() override {
        Start_Ups();
        Paint_Backdrop();
    }

    void Start_Ups() {
        platform::Install(console);
        screen::Find_Screen();
        keys::Init_Keyboard();
        screen::Init_Windows();
        menu::Init_Menu();
    }

    // A new console (no keys queued, no button held) and the start-ups again.
    void Fresh_Start() {
        console = Virtual_Console{};
        Start_Ups();
    }

    void Paint_Backdrop() {
        for (int y = 1; y <= 25; ++y) {
            for (int x = 1; x <= 80; ++x) {
                console.At(x, y) = {static_cast<std::uint8_t>('a' + (x + y) % 26),
                                    static_cast<std::uint8_t>((x * 7 + y) & 0x7F)};
            }
        }
        before = console.Video;
    }

    // The settings the application's main loop assigns before every run (colour scheme).
    static void Use_Application_Settings() {
        auto& s = menu::State;
        s.Menu_Left = 1;
        s.Menu_Top = 1;
        s.Menu_Text_Fg = 1;
        s.Menu_Back = 7;
        s.Menu_Hot_Fg = 4;
        s.Menu_Border_Fg = 15;
        s.Menu_Gap = 5;
        s.Menu_Restore_Screen = false;
    }

    std::pair<int, int> Run(const menu::Menu_Definition& definition, int main, int sub) {
        auto m = static_cast<std::uint8_t>(main);
        auto s = static_cast<std::uint8_t>(sub);
        menu::Run_Menu(definition, m, s);
        return {m, s};
    }

    // Attributes of n cells from (x, y), two hex digits a cell.
    std::string Attrs(int x, int y, int n) const {
        return console.Attr_Row(y).substr((x - 1) * 2, n * 2);
    }

    // The rectangle still holds the backdrop as the test painted it.
    ::testing::AssertionResult Unchanged(int x1, int y1, int x2, int y2) const {
        for (int y = y1; y <= y2; ++y) {
            for (int x = x1; x <= x2; ++x) {
                if (!(console.Video[(y - 1) * 80 + (x - 1)] == before[(y - 1) * 80 + (x - 1)])) {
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

} // namespace menu_test
