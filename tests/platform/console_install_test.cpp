// The installed console is one pointer: a console that is gone is never reached through it,
// so a test that forgets to install its own stops at once instead of reading another's.
#include <gtest/gtest.h>

#include "platform/virtual_console.hpp"

namespace {

TEST(Console_Install, A_Console_That_Is_Gone_Is_No_Longer_Installed) {
    platform::Virtual_Console kept;
    platform::Install(kept);
    {
        platform::Virtual_Console other;
        platform::Install(other);
    }
    EXPECT_DEATH(platform::Con(), "no console installed");
    platform::Install(kept);
    { platform::Virtual_Console never_installed; }
    EXPECT_EQ(&platform::Con(), &kept) << "only the installed one uninstalls";
}

} // namespace
