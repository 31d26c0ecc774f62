// What the menu tests share: a fresh virtual console with the start-ups run in order, the
// backdrop, the application's menu and settings.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/main_loop.hpp"
#include "app/program.hpp"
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

// The application's own menu, as its main loop runs it.
inline menu::Menu_Definition Application_Menu() {
    return app::Main_Menu_Definition();
}

// Its lines, up to and with the end line.
inline std::vector<std::string> Application_Lines() {
    std::vector<std::string> lines;
    for (const auto& line : Application_Menu()) {
        lines.emplace_back(line.view());
        if (lines.back() == "\\\\") break;
    }
    return lines;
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

    // The settings the application's main loop assigns before every run, colour scheme.
    static void Use_Application_Settings() {
        app::Program.Mono_Mode = false;
        app::Use_Main_Menu_Settings();
    }

    std::pair<int, int> Run(const menu::Menu_Definition& definition, int main, int sub) {
        auto m = static_cast<std::uint8_t>(main);
        auto s = static_cast<std::uint8_t>(sub);
        menu::Run_Menu(definition, m, s);
        EXPECT_EQ(console.Checkpoints_Left(), 0u) << "the menu ended before a checkpoint";
        EXPECT_FALSE(console.Input_Left()) << "the menu ended before a scripted key";
        return {m, s};
    }
};

} // namespace menu_test
