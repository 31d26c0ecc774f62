// The race folder's naming rules: a path in a folder, and the name a race is offered to be
// saved under.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "storage/race_folder.hpp"

namespace {

// A slash is added only where the folder does not end in one: "races" and "races/" give the same
// path, and the root gives "/a.json", not "//a.json".
TEST(Path_In_Folder, Puts_One_Slash_Between_Folder_And_Name) {
    const struct {
        std::string_view Folder, Name, Path;
    } cases[] = {
        {"races", "a.json", "races/a.json"},
        {"races/", "a.json", "races/a.json"},
        {"/", "a.json", "/a.json"},
        {"/home/x/races", "b c.json", "/home/x/races/b c.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Folder));
        EXPECT_EQ(storage::Path_In_Folder(c.Folder, c.Name), c.Path);
    }
}

// A run of other characters becomes one dash, and none stays at either end: "  Ascot (Royal) "
// loses its outer spaces and bracket, and the " (" inside becomes a single "-". Where nothing is
// kept, as with "--" and "::", the name is "race".
TEST(Offered_File_Name, Keeps_Letters_Digits_And_Underscores) {
    struct Case {
        const char* Meeting;
        const char* Time;
        const char* Name;
    } cases[] = {
        {"Kempton", "12:45", "Kempton-12-45"},
        {"Newmarket Rowley", "3.10", "Newmarket-Rowley-3-10"},
        {"  Ascot (Royal) ", "", "Ascot-Royal"},
        {"Caf\x82", "2:30", "Caf-2-30"},
        {"my_race", "", "my_race"},
        {"", "", "race"},
        {"--", "::", "race"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Meeting);
        race::Race_Details details;
        details.Meeting = c.Meeting;
        details.Race_Time = c.Time;
        EXPECT_EQ(storage::Offered_File_Name(details), c.Name);
    }
}

} // namespace
