// The pick list's test bench: a fresh virtual console with the start-ups run, the form
// entry's settings, runner texts as the names screens build them, and scripts of keys and
// mouse actions fed one per wait, so every mouse step reaches Read_Key on its own.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/form_entry_screen.hpp"
#include "keys/key_codes.hpp"
#include "keys/keys.hpp"
#include "picklist/pick_list.hpp"
#include "platform/virtual_console.hpp"
#include "screen/screen.hpp"
#include "screen/windows.hpp"
#include "tests/common/console_test_helpers.hpp"

namespace picklist_test {

using platform::Virtual_Console;

inline const std::vector<std::string> Names = {
    "Alpha",  "Bravo", "Charlie", "Delta",  "Echo",     "Foxtrot", "Golf",   "Hotel",  "India",
    "Juliet", "Kilo",  "Lima",    "Mike",   "November", "Oscar",   "Papa",   "Quebec", "Romeo",
    "Sierra", "Tango", "Uniform", "Victor", "Whiskey",  "Xray",    "Yankee", "Zulu",
};

// A runner's line as the names screens leave it: the name and six blanks.
inline std::string Not_Done(const std::string& name) {
    return (name + "      ").substr(0, 36);
}
inline std::string Done(const std::string& name) {
    return (name + " -Done").substr(0, 36);
}

// A text as the form entry's 35-column text column shows it.
inline std::string Shown(const std::string& text) {
    return (text + std::string(35, ' ')).substr(0, 35);
}

inline std::vector<std::string> Runners(int n) {
    std::vector<std::string> texts;
    for (int i = 0; i < n; ++i) texts.push_back(Not_Done(Names[static_cast<std::size_t>(i)]));
    return texts;
}

class Pick_List_Test : public ::testing::Test {
protected:
    void SetUp() override { Start_Up(); }

    void Start_Up() {
        console_test::Start_Screen(console);
        picklist::Init_Pick_List();
    }

    // What the form entry sets before every showing of the runners.
    static void Use_Form_Entry_Settings() { app::Use_Runner_List_Settings(); }

    // Each step is fed when the list waits: 128/129 move the mouse two rows up/down,
    // 132/133 click the right/left button, anything else is that key.
    void Script(const std::vector<keys::Key>& steps) {
        for (const keys::Key step : steps) {
            console.Then([step](Virtual_Console& c) {
                if (step == keys::Key_Mouse_Up) {
                    c.Move_Mouse(0, -2);
                } else if (step == keys::Key_Mouse_Down) {
                    c.Move_Mouse(0, 2);
                } else if (step == keys::Key_Right_Button) {
                    c.Click(platform::Right_Button);
                } else if (step == keys::Key_Left_Button) {
                    c.Click(platform::Left_Button);
                } else {
                    c.Key(step);
                }
            });
        }
    }

    static void Pick(const std::vector<std::string>& texts, int item_length = 36) {
        picklist::Pick_From_List(texts, item_length, static_cast<int>(texts.size()));
    }

    Virtual_Console console;
};

} // namespace picklist_test
