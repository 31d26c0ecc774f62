// A clean engine on a fresh virtual console for every test, and small helpers that script
// keys and read back what a form shows.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fields/fields.hpp"
#include "keys/keys.hpp"
#include "platform/virtual_console.hpp"
#include "screen/screen.hpp"
#include "screen/windows.hpp"
#include "tests/common/console_test_helpers.hpp"

namespace fields_test {

inline const std::string Pad = "·"; // how Pad_Char (250) reads back from the screen

inline std::string Pads(int n) {
    return console_test::Repeat(Pad, n);
}

// The ordinary character c, also above 127 (a typed box character, not the extended key).
constexpr keys::Key Byte(int c) {
    return keys::Key{static_cast<std::uint8_t>(c)};
}

class Fields : public ::testing::Test {
protected:
    void SetUp() override {
        console_test::Start_Screen(console);
        fields::Init_Fields();
        fields::Create_Tables(4);
    }

    void Press(const std::vector<keys::Key>& presses) {
        for (const keys::Key key : presses) console.Key(key);
    }

    // Runs the form; a form still waiting when the script is done fails the test, and so
    // does one that ended before its script did.
    void Run(int start = 1) {
        try {
            fields::Run_Fields(start);
        } catch (const platform::Script_Ended&) {
            FAIL() << "the form was still waiting for a key when the script ended";
        }
        EXPECT_EQ(console.Checkpoints_Left(), 0u) << "the form ended before a checkpoint";
        EXPECT_FALSE(console.Input_Left()) << "the form ended before a scripted key";
    }

    // A message shown at a checkpoint, then the key that answers it.
    void At_Message(std::function<void(platform::Virtual_Console&)> check, keys::Key answer) {
        console.Then([this, check, answer](platform::Virtual_Console& c) {
            check(c);
            Press({answer});
        });
    }

    // Runs a set-up operation that must end the program with a field error.
    platform::Exit_Called Expect_Field_Error(const std::function<void()>& operation) {
        console.Type(" "); // the key the error waits for
        try {
            operation();
        } catch (const platform::Exit_Called& exit) {
            return exit;
        }
        ADD_FAILURE() << "no set-up error";
        return {};
    }

    int Beeps() const { return console.Beep_Count(); }

    platform::Virtual_Console console;
};

} // namespace fields_test
