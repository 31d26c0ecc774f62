// What the menu tests share: a fresh virtual console with the start-ups run in order, the
// backdrop, the application's menu and settings.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "menu/menu.hpp"
#include "tests/common/console_test_helpers.hpp"

namespace menu_test {

using console_test::Attr_Runs;
using console_test::Attrs;
using console_test::Repeat;
using platform::Virtual_Console;

// Line 1 is element 0; the rest of the definition stays empty.
inline menu::Menu_Definition Definition(const std::vector<std::string>& lines) {
    menu::Menu_Definition definition{};
    for (std::size_t i = 0; i < lines.size(); ++i) definition.at(i) = lines[i];
    return definition;
}

// The application's menu lines as its main loop builds them.
inline const std::vector<std::string> Application_Lines = {"\\Race",
                                                           " New race ",
                                                           " Continue with current race ",
                                                           " Load race details ",
                                                           " Save race details ",
                                                           "\\Analysis",
                                                           "\\Info",
                                                           " About ",
                                                           " Manual ",
                                                           "\\Configure",
                                                           "\\Quit",
                                                           "\\\\"};

inline menu::Menu_Definition Application_Menu() {
    return Definition(Application_Lines);
}

class Menu_Test : public console_test::Backdrop_Test {
protected:
    void SetUp() override {
        Start_Ups();
        Paint_Backdrop();
    }

    void Start_Ups() {
        console_test::Start_Screen(console);
        menu::Init_Menu();
    }

    // A new console (no keys queued, no button held) and the start-ups again.
    void Fresh_Start() {
        console = Virtual_Console{};
        Start_Ups();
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
};

} // namespace menu_test
