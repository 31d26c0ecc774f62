// Where the files live, from the environment: defaults, the XDG variables (a relative one
// ignored), and our own overrides.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "storage/file_places.hpp"

namespace {

// The environment of one case; the lookup reads it through a pointer, since the lookup is
// a plain function.
const std::map<std::string, std::string>* Current_Environment = nullptr;

// Plays the part of the process environment for the storage functions, so a case never depends on
// the variables of the machine running it. An absent name gives null and an empty value gives "",
// which keeps unset and set-but-empty apart. The text belongs to the case's map and lasts as long
// as that map does.
const char* Lookup(const char* name) {
    const auto found = Current_Environment->find(name);
    return found == Current_Environment->end() ? nullptr : found->second.c_str();
}

// One environment and the three paths it must lead to. A variable left out of the map reads as
// unset.
struct Places_Case {
    std::map<std::string, std::string> Environment;
    std::string Races, State, Rating;
};

TEST(File_Places, Follow_The_Environment) {
    // The slashes matter as much as the folders, since paths are compared as exact text: HOME
    // "/home/ann/" and XDG_STATE_HOME "/s/" must not give a double slash, and a root of "/" gives
    // "/furlonix". An empty variable counts as unset, so the default under HOME applies.
    const Places_Case cases[] = {
        {{{"HOME", "/home/ann"}},
         "/home/ann/.local/share/furlonix/races",
         "/home/ann/.local/state/furlonix",
         "/home/ann/.config/furlonix/rating.json"},
        {{{"HOME", "/home/ann/"},
          {"XDG_DATA_HOME", ""},
          {"XDG_STATE_HOME", ""},
          {"XDG_CONFIG_HOME", ""}},
         "/home/ann/.local/share/furlonix/races",
         "/home/ann/.local/state/furlonix",
         "/home/ann/.config/furlonix/rating.json"},
        {{{"HOME", "/home/ann"},
          {"XDG_DATA_HOME", "/d"},
          {"XDG_STATE_HOME", "/s/"},
          {"XDG_CONFIG_HOME", "/c"}},
         "/d/furlonix/races",
         "/s/furlonix",
         "/c/furlonix/rating.json"},
        // Relative XDG folders are invalid and ignored.
        {{{"HOME", "/home/ann"},
          {"XDG_DATA_HOME", "d"},
          {"XDG_STATE_HOME", "./s"},
          {"XDG_CONFIG_HOME", "c/"}},
         "/home/ann/.local/share/furlonix/races",
         "/home/ann/.local/state/furlonix",
         "/home/ann/.config/furlonix/rating.json"},
        // Our own variables name the place itself, relative or not, over the XDG ones.
        {{{"HOME", "/home/ann"},
          {"XDG_DATA_HOME", "/d"},
          {"XDG_CONFIG_HOME", "/c"},
          {"FURLONIX_RACES", "my races"},
          {"FURLONIX_RATING", "/etc/r.json"}},
         "my races",
         "/home/ann/.local/state/furlonix",
         "/etc/r.json"},
        {{{"HOME", "/home/ann"}, {"FURLONIX_RACES", ""}, {"FURLONIX_RATING", ""}},
         "/home/ann/.local/share/furlonix/races",
         "/home/ann/.local/state/furlonix",
         "/home/ann/.config/furlonix/rating.json"},
        {{{"HOME", "/"}, {"XDG_STATE_HOME", "/"}},
         "/.local/share/furlonix/races",
         "/furlonix",
         "/.config/furlonix/rating.json"},
    };
    for (const Places_Case& c : cases) {
        // Must come before the first lookup of the case, as Lookup follows this pointer unchecked.
        // It points into the array of this test, so each test sets it anew.
        Current_Environment = &c.Environment;
        std::string trace;
        for (const auto& [name, value] : c.Environment) trace += name + "=" + value + " ";
        // Lasts to the end of this pass of the loop, so a failure of any of the three checks below
        // shows its own environment.
        SCOPED_TRACE(trace);
        EXPECT_EQ(storage::Races_Folder(Lookup), c.Races);
        EXPECT_EQ(storage::State_Folder(Lookup), c.State);
        EXPECT_EQ(storage::Rating_Settings_File(Lookup), c.Rating);
    }
}

TEST(File_Places, Form_Book_Follows_The_Environment) {
    // The form book follows the data folder, while its own variable names the whole file:
    // "my.sqlite" wins over "/d" and stays relative.
    const std::pair<std::map<std::string, std::string>, std::string> cases[] = {
        {{{"HOME", "/home/ann"}}, "/home/ann/.local/share/furlonix/formbook.sqlite"},
        {{{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "/d/"}}, "/d/furlonix/formbook.sqlite"},
        {{{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "d"}},
         "/home/ann/.local/share/furlonix/formbook.sqlite"},
        {{{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "/d"}, {"FURLONIX_FORMBOOK", "my.sqlite"}},
         "my.sqlite"},
    };
    for (const auto& [environment, book] : cases) {
        Current_Environment = &environment;
        // More than one entry means something besides HOME is set; the note is shown only on
        // failure.
        EXPECT_EQ(storage::Form_Book_File(Lookup), book)
            << (environment.size() > 1 ? "with overrides" : "");
    }
}

// The form model sits beside the rating settings, under the config folder.
TEST(File_Places, Form_Model_Follows_The_Environment) {
    // XDG_DATA_HOME is set in one case to show that it does not move the model, and an empty
    // FURLONIX_MODEL falls back to the default.
    const std::pair<std::map<std::string, std::string>, std::string> cases[] = {
        {{{"HOME", "/home/ann"}}, "/home/ann/.config/furlonix/model.json"},
        {{{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", "/c/"}}, "/c/furlonix/model.json"},
        {{{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", "c"}},
         "/home/ann/.config/furlonix/model.json"},
        {{{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "/d"}}, "/home/ann/.config/furlonix/model.json"},
        {{{"HOME", "/home/ann"}, {"FURLONIX_MODEL", ""}}, "/home/ann/.config/furlonix/model.json"},
        {{{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", "/c"}, {"FURLONIX_MODEL", "m.json"}},
         "m.json"},
    };
    for (const auto& [environment, place] : cases) {
        Current_Environment = &environment;
        std::string trace;
        for (const auto& [name, value] : environment) trace += name + "=" + value + " ";
        // With a single check per case, the environment is streamed into it directly and needs no
        // scoped trace.
        EXPECT_EQ(storage::Form_Model_File(Lookup), place) << trace;
    }
}

} // namespace
