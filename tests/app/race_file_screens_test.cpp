// Race > Save race details and Race > Load race details through the whole program, the
// last race kept after every entry screen, and the race a command-line file opens with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "app/main_loop.hpp"
#include "app/program.hpp"
#include "app/race_file_screens.hpp"
#include "keys/key_codes.hpp"
#include "program_fixture.hpp"
#include "race/rating.hpp"
#include "screen/windows.hpp"
#include "storage/race_file.hpp"
#include "storage/recovery_files.hpp"
#include "storage/safe_files.hpp"

namespace {

using app_test::Program_Test;
using app_test::Script_Ran_Out;
using file_test::Contents_Of;
using file_test::Names_In;
using platform::Virtual_Console;

// A race with forms that rate apart, as reading its file gives it back.
race::Race_Record Race_Of(const char* meeting, const char* time, int runners) {
    // Slots are counted from 1, as the loops below do, and slot 0 stays as the empty braces leave
    // it. The tests compare whole records with ==, so a field left out here must also come back
    // empty from a file.
    race::Race_Record race{};
    race.Details = {.Meeting = meeting,
                    .Flat = "Y",
                    .Going = 3,
                    .Race_Time = time,
                    .Handicap = "N",
                    .Field_Size = static_cast<std::uint8_t>(runners)};
    // Three names serve the whole file, so runners must be from 0 to 3: a fourth would read past
    // the end of this array.
    const char* const names[] = {"Red Rum", "Arkle", "Shergar"};
    for (int r = 1; r <= runners; ++r) {
        race.Runner_Names[r] = names[r - 1];
        // The name with six spaces after it, such as "Arkle" and then six blanks. A loaded race is
        // compared with this one field by field, so the padding has to match exactly.
        race.Pick_Texts[r] = std::string(names[r - 1]) + "      ";
        auto& form = race.Runner_Form[r];
        // Runner 1 ran 10 days ago, runner 2 20 and runner 3 30. With only runner 2 a course
        // winner and the past races below rising by runner, no two runners have the same form.
        form.Days_Since_Run = static_cast<std::uint16_t>(10 * r);
        form.Course_Winner = r == 2 ? "Y" : "N";
        form.Distance_Winner = "N";
        // Values climb with both runner and race: runner 1 gets 4000, 5000 and 6000, runner 3 gets
        // 10000, 11000 and 12000. Result is r + p - 1, so runner 1 finished 1, 2, 3 and runner 3
        // finished 3, 4, 5.
        for (int p = 1; p <= 3; ++p)
            form.Past_Races[p] = {.Value = 3000 * r + 1000 * p,
                                  .Runners = 10,
                                  .Going = 3,
                                  .Result = static_cast<std::uint8_t>(r + p - 1),
                                  .Score = 0};
    }
    return race;
}

// Three runners, the most Race_Of can name. The name Save offers for this race is Kempton-12-45.
race::Race_Record Kempton() {
    return Race_Of("Kempton", "12:45", 3);
}

// Differs from Kempton in meeting, time and field size, so a test can tell from any of these which
// of the two races it has.
race::Race_Record Newmarket() {
    return Race_Of("Newmarket", "3:10", 2);
}

// A race without a date of its own, as it is once loaded: it takes today's, the day the
// tests' clock gives.
race::Race_Record Dated(race::Race_Record race) {
    // Any date already in the record is overwritten, so this suits only races made without one.
    // The dates checked in the tests depend on the clock giving this same day.
    race.Details.Date = race::Calendar_Day{1998, 3, 3};
    return race;
}

// The tests share one pattern: put files in place, queue keys and checks on the console, then call
// Run, which works through the queue and gives Script_Ran_Out once it is used up. Checks after Run
// look at what is left in memory and on disk.
class Race_File_Test : public Program_Test {
protected:
    std::string Races() const { return files / "races"; }
    // The name the first running instance gets for its recovery file. A second one running beside
    // it gets last-race-2.json in the same folder.
    std::string Last_Race() const { return files / "state/furlonix/last-race.json"; }

    void Put_Race(const std::string& path, const race::Race_Record& race) {
        // ASSERT_TRUE leaves only this helper. The test that called it goes on, with the failure
        // recorded.
        ASSERT_TRUE(storage::Save_Race_File(path, race, 0755).Ok());
    }
    // Saved with the given age, so the list's newest-first order is known.
    void Put_Saved(const std::string& name, const race::Race_Record& race, int seconds_old) {
        const std::string path = Races() + "/" + name;
        Put_Race(path, race);
        // The first entry is the access time and the second the modification time. They are set
        // after the save, since writing the file would put its times back to now.
        const timespec times[2] = {{time(nullptr) - seconds_old, 0},
                                   {time(nullptr) - seconds_old, 0}};
        utimensat(AT_FDCWD, path.c_str(), times, 0);
    }
    // Starts the program with the race loaded, as a file on the command line does.
    void Start_With(const race::Race_Record& race) { app::Program.Race_Files.Opening_Race = race; }

    // Saved as last written at noon, local time, of that day.
    void Put_Saved_On(const std::string& name, const race::Race_Record& race, int year, int month,
                      int day) {
        const std::string path = Races() + "/" + name;
        Put_Race(path, race);
        // tm counts years from 1900 and months from 0, so 26 December 2025 is stored as 125, 11
        // and 26.
        tm local{};
        local.tm_year = year - 1900;
        local.tm_mon = month - 1;
        local.tm_mday = day;
        local.tm_hour = 12;
        // A negative value makes mktime work out for itself whether summer time holds on that day.
        // Left at 0, noon on a summer day would come out an hour off.
        local.tm_isdst = -1;
        const timespec times[2] = {{mktime(&local), 0}, {mktime(&local), 0}};
        utimensat(AT_FDCWD, path.c_str(), times, 0);
    }

    // The pick list's lines of the Load window, from row 9 down to its bottom border: the
    // texts between the list's side borders, without the bar's markers.
    static std::vector<std::string> Load_Lines(const Virtual_Console& c) {
        std::vector<std::string> lines;
        // Reads ten rows at most and stops at the first one without two side borders, which is the
        // list's bottom edge when it is shorter.
        for (int row = 9; row <= 18; ++row) {
            const std::string text = c.Text(11, row, 60); // inside the window's sides
            const std::size_t left = text.find("│");
            const std::size_t right = text.find("│", left + 1);
            if (left == std::string::npos || right == std::string::npos) break;
            // The text is UTF-8 and the border character takes three bytes, hence the 3 both in
            // the start and in the length.
            std::string item = text.substr(left + 3, right - left - 3);
            // Each marker is also three bytes but one column wide. Putting a single space in its
            // place keeps the columns of the chosen row in line with the others.
            for (const char* marker : {"►", "◄"}) {
                if (const std::size_t at = item.find(marker); at != std::string::npos)
                    item.replace(at, std::string(marker).size(), " ");
            }
            // The row must hold something other than spaces: on a blank one the search gives npos,
            // and substr throws.
            item = item.substr(item.find_first_not_of(' '));
            lines.push_back(item.substr(0, item.find_last_not_of(' ') + 1));
        }
        return lines;
    }
};

// Follows one save from the menu to the disk: the form, the message, the closed windows, and then
// the file's text.
TEST_F(Race_File_Test, Save_Offers_The_Meeting_And_Time_And_Saves_There) {
    Start_With(Kempton());
    console.Type("s"); // the menu opens on Race > Continue, its drop-down open
    console.Then([](Virtual_Console& c) {
        // The title is 17 characters, so 1 + 22 + 17 + 23 + 1 fills the 64 columns, and the title
        // starts at column 32, where later tests look for it.
        EXPECT_EQ(c.Text(9, 9, 64),
                  "│" + std::string(22, ' ') + "Save Race Details" + std::string(23, ' ') + "│");
        EXPECT_EQ(c.Text(11, 13, 11), "File name: ");
        // The colon of 12:45 becomes a hyphen, since the offer is a file name. It is 13 characters
        // long, and 27 dots fill the rest of the 40-character field.
        EXPECT_EQ(c.Text(22, 13, 40), "Kempton-12-45" + app_test::Repeat(app_test::Dot, 27));
        EXPECT_EQ(c.Text(62, 13, 5), ".json");
        EXPECT_EQ(c.Attr(20, 13), 0x4E); // the window in the race details screen's colours
        c.Key(keys::Key_Enter);
    });
    console.Then([](Virtual_Console& c) {
        EXPECT_NE(c.Row_Text(11).find("The race is saved as Kempton-12-45.json."),
                  std::string::npos);
        c.Type(" ");
    });
    console.Then([](Virtual_Console&) { EXPECT_EQ(screen::State.Window_Count(), 0); });
    EXPECT_EQ(Run(), Script_Ran_Out);
    // The opening race had no date, yet the file has one: the program gave the race today's before
    // it was saved.
    EXPECT_EQ(Contents_Of(Races() + "/Kempton-12-45.json"),
              storage::Race_File_Text(Dated(Kempton())));
    // A save makes the race on disk the one later changes are measured against, so a New or Load
    // now would not ask first.
    EXPECT_FALSE(app::Race_Changed());
}

// A race loaded from the races folder is offered the name it was loaded from, so saving it
// again replaces its file rather than making a second one, where the name field holds the
// name whole (the longest a racecard's file gets: a date, a meeting of 20 characters, a
// time and a copy number) and saving it gives the same name; else the meeting and time.
TEST_F(Race_File_Test, Save_Offers_The_Name_A_Loaded_Race_Came_From) {
    const std::string card_longest = "2005-08-28-Happy-Valley-Racecou-12-45-99";
    // Guards the sample itself: 10 for the date, 21 for the hyphen and meeting, 6 for the time and
    // 3 for the copy number make 40, exactly the width of the name field.
    ASSERT_EQ(card_longest.size(), 40u);
    // Keeps the 38 characters up to and including the last hyphen and adds three digits, giving
    // 41.
    const std::string longest = card_longest.substr(0, 38) + "100"; // one more than the field
    struct Case {
        std::string File;
        std::string Offered;
    } cases[] = {
        {"2005-08-28-Sha-Tin-1.json", "2005-08-28-Sha-Tin-1"},
        {card_longest + ".json", card_longest},
        {longest + ".json", "Kempton-12-45"},
        {"\xc5\x81odz.json", "Kempton-12-45"}, // code page 437 has no Ł
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.File);
        Fresh();
        // The case before may have left one or two races here. They must go, or Enter in the Load
        // list could take the wrong one.
        std::filesystem::remove_all(Races());
        Put_Saved(k.File, Kempton(), 0);
        // With no opening race, r has to open the Race drop-down before l can pick Load. Tests
        // that use Start_With find it open already and leave the r out.
        console.Type("rl");
        console.Key(keys::Key_Enter); // the only race
        console.Type("s");            // the menu is back on Race, its drop-down open
        console.Then([&](Virtual_Console& c) {
            EXPECT_EQ(c.Text(22, 13, 40),
                      k.Offered + app_test::Repeat(app_test::Dot, 40 - int(k.Offered.size())));
            c.Key(keys::Key_Enter);
        });
        // True for the first two cases, where the offered name leads back to the loaded file and
        // Save asks before replacing it. In the other two the offer is a new name, so no question
        // comes and its step must not be queued.
        const bool same_file = k.Offered + ".json" == k.File;
        if (same_file) {
            console.Then([](Virtual_Console& c) {
                EXPECT_EQ(c.Text(27, 13, 29), "That file exists. Replace it?");
                c.Type("y");
            });
        }
        console.Then([&](Virtual_Console& c) {
            EXPECT_NE(c.Row_Text(11).find("The race is saved as " + k.Offered + ".json."),
                      std::string::npos)
                << c.Screen_Text();
            c.Type(" ");
        });
        EXPECT_EQ(Run(), Script_Ran_Out);
        // One file if the loaded one was replaced, two if a new one was made beside it. Comparing
        // the whole set also catches a temporary file left behind.
        std::set<std::string> expected{k.File};
        if (!same_file) expected.insert(k.Offered + ".json");
        EXPECT_EQ(Names_In(Races()), expected);
    }
}

// A race file named on the command line is offered its own name only where it is a file
// of the races folder, where Save would write it.
TEST_F(Race_File_Test, A_Race_Opened_From_The_Races_Folder_Is_Offered_Its_Files_Name) {
    // The second path reaches the races folder by way of "..", so the program has to compare the
    // folders themselves and not the spelling of the paths. The third has the same file name in
    // another folder.
    struct Case {
        std::string Path;
        std::string Offered;
    } cases[] = {
        {Races() + "/2005-08-28-Sha-Tin-1.json", "2005-08-28-Sha-Tin-1"},
        {Races() + "/../races/2005-08-28-Sha-Tin-1.json", "2005-08-28-Sha-Tin-1"},
        {files / "elsewhere/2005-08-28-Sha-Tin-1.json", "Kempton-12-45"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Path);
        Fresh();
        Put_Race(k.Path, Kempton());
        Start_With(Kempton());
        // The race is the same in all three cases, so only this path can make the offered names
        // differ.
        app::Program.Race_Files.Opening_Path = k.Path;
        console.Type("s");
        console.Then([&](Virtual_Console& c) {
            EXPECT_EQ(c.Text(22, 13, 40),
                      k.Offered + app_test::Repeat(app_test::Dot, 40 - int(k.Offered.size())));
            c.Key(keys::Key_Esc);
        });
        EXPECT_EQ(Run(), Script_Ran_Out);
    }
}

TEST_F(Race_File_Test, Save_In_Monochrome_Uses_The_Monochrome_Colours) {
    // The argument has to be there when the program starts, so it is handed to Fresh, and the race
    // is set after that.
    Fresh({"m"});
    Start_With(Kempton());
    console.Type("s");
    console.Then([](Virtual_Console& c) {
        EXPECT_EQ(c.Attr(20, 13), 0x70);
        // Column 31 is the blank just before the title, so this checks the title row as well as
        // the inside of the window.
        EXPECT_EQ(c.Attr(31, 9), 0x70);
    });
    EXPECT_EQ(Run(), Script_Ran_Out);
}

// Each refusal shows its message over the form and then gives the form back, so the user can type
// another name. Nothing may reach the disk on the way.
TEST_F(Race_File_Test, A_Name_That_Could_Leave_The_Folder_Or_Has_Nothing_Is_Refused) {
    struct Case {
        const char* Typed;
        const char* Message;
    } cases[] = {
        {"", "Please type a name for the file."},
        {"   ", "Please type a name for the file."},
        {"../etc/x", "A file name cannot hold a /."},
        {"a/b", "A file name cannot hold a /."},
        {".hidden", "A file name cannot start with a dot."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Typed);
        Fresh();
        Start_With(Kempton());
        console.Type("s");
        console.Key(keys::Key_Alt_D); // empties the offered name
        console.Type(c.Typed);
        console.Key(keys::Key_Enter);
        console.Then([message = std::string(c.Message)](Virtual_Console& v) {
            EXPECT_NE(v.Row_Text(11).find(message), std::string::npos) << v.Screen_Text();
            v.Type(" ");
        });
        console.Then([](Virtual_Console& v) {
            EXPECT_EQ(v.Text(32, 9, 17), "Save Race Details"); // back in the form
            v.Key(keys::Key_Esc);
        });
        console.Then([](Virtual_Console&) { EXPECT_EQ(screen::State.Window_Count(), 0); });
        EXPECT_EQ(Run(), Script_Ran_Out);
        struct stat status {};
        // This test puts no race on disk beforehand, so a folder found here could only have come
        // from Save. The folder must not be made until a name has been accepted.
        EXPECT_NE(stat(Races().c_str(), &status), 0) << "nothing written, no folder made";
    }
}

TEST_F(Race_File_Test, An_Existing_File_Is_Replaced_Only_When_The_User_Says_So) {
    Put_Saved("Kempton-12-45.json", Newmarket(), 0);
    const std::string old_text = Contents_Of(Races() + "/Kempton-12-45.json");
    // The order matters. Fresh leaves the files on disk alone, so the n pass must come while the
    // old race is still there; after a y pass its text would no longer match old_text.
    for (const char answer : {'n', 'y'}) {
        SCOPED_TRACE(answer);
        Fresh();
        Start_With(Kempton());
        console.Type("s");
        console.Key(keys::Key_Enter);
        console.Then([answer](Virtual_Console& c) {
            EXPECT_EQ(c.Text(27, 13, 29), "That file exists. Replace it?");
            c.Type(std::string(1, answer));
        });
        if (answer == 'n') {
            // Saying no goes back to the form with nothing written, and Esc then leaves it.
            console.Then([](Virtual_Console& c) {
                EXPECT_EQ(c.Text(32, 9, 17), "Save Race Details");
                c.Key(keys::Key_Esc);
            });
        } else {
            console.Then([](Virtual_Console& c) { c.Type(" "); }); // the saved message
        }
        EXPECT_EQ(Run(), Script_Ran_Out);
        // The old file is compared byte for byte, so even writing the same race over it in another
        // layout would show.
        EXPECT_EQ(Contents_Of(Races() + "/Kempton-12-45.json"),
                  answer == 'n' ? old_text : storage::Race_File_Text(Dated(Kempton())));
    }
}

// Makes every write fail as if the disk were full, then checks that the message gives the system's
// reason and that neither the old file nor the race in memory has suffered.
TEST_F(Race_File_Test, A_Failed_Save_Shows_The_Reason_And_Keeps_The_Race_And_The_Old_File) {
    Put_Saved("Kempton-12-45.json", Newmarket(), 0);
    const std::string old_text = Contents_Of(Races() + "/Kempton-12-45.json");
    Start_With(Kempton());
    console.Type("s");
    console.Key(keys::Key_Enter);
    console.Type("y");
    console.Then([this](Virtual_Console& c) {
        // Put back as soon as the failure has happened, so the rest of the script and the checks
        // run with working writes.
        storage::File_System = storage::Real_File_System();
        const std::string screen = c.Screen_Text();
        EXPECT_NE(screen.find("The race was not saved:"), std::string::npos) << screen;
        EXPECT_NE(screen.find(std::strerror(ENOSPC)), std::string::npos) << screen;
        // The old file must be the only one in the folder: a half-written temporary one beside it
        // would fail this.
        EXPECT_EQ(Names_In(Races()), std::set<std::string>{"Kempton-12-45.json"});
        c.Type(" ");
    });
    console.Then([](Virtual_Console& c) { c.Key(keys::Key_Esc); }); // the form again, left
    console.Then([](Virtual_Console&) { EXPECT_EQ(screen::State.Window_Count(), 0); });
    // Set only now because Put_Saved above needed real writes. The steps queued above have not run
    // yet; they start with Run, so the save meets this failing Write.
    storage::File_System.Write = [](int, const void*, std::size_t) -> ssize_t {
        errno = ENOSPC;
        return -1;
    };
    EXPECT_EQ(Run(), Script_Ran_Out);
    // Needed a second time in case the script ended before the step that restores it, since the
    // failing Write would otherwise carry over into later tests.
    storage::File_System = storage::Real_File_System();
    EXPECT_EQ(Contents_Of(Races() + "/Kempton-12-45.json"), old_text);
    EXPECT_EQ(app::Program.Race, Dated(Kempton()));
}

// The program starts here with no race at all. Save must stop at a message, with no form to fill
// in.
TEST_F(Race_File_Test, Fewer_Than_Two_Runners_Have_Nothing_To_Save) {
    console.Type("rs");
    console.Then([](Virtual_Console& c) {
        EXPECT_NE(c.Screen_Text().find("There is no race to save:"), std::string::npos);
        c.Type(" ");
    });
    console.Then([](Virtual_Console&) { EXPECT_EQ(screen::State.Window_Count(), 0); });
    EXPECT_EQ(Run(), Script_Ran_Out);
}

// The order of the list and the date shown in it come from different places: rows are ordered by
// the time the file was written, while the date column prefers the race's own date.
TEST_F(Race_File_Test, Load_Lists_The_Races_Newest_First_And_Loads_The_Chosen_One) {
    Put_Saved_On("newmarket.json", Newmarket(), 2025, 12, 20);
    Put_Saved_On("kempton.json", Kempton(), 2025, 12, 26);
    // With no meeting to show, the row takes the file's name instead, here untitled.
    Put_Saved_On("untitled.json", Race_Of("", "3:10", 2), 2025, 11, 5);
    // A version 2 file's own date wins over the day it was written.
    race::Race_Record dated = Race_Of("Ascot", "2:00", 2);
    // Later than all the other dates, yet the row is expected last, because its file was written
    // first, on 1 October 2025. Ordering by this date would move it up.
    dated.Details.Date = race::Calendar_Day{2027, 1, 1};
    Put_Saved_On("ascot.json", dated, 2025, 10, 1);
    file_test::Put_File(Races() + "/broken.json", "{\"format\": \"furlonix-race\"");
    // A null times argument sets both times to now, which puts the broken file at the top. It must
    // be listed and marked, and must not keep the other races from being read.
    utimensat(AT_FDCWD, (Races() + "/broken.json").c_str(), nullptr, 0);
    console.Type("rl");
    console.Then([](Virtual_Console& c) {
        EXPECT_EQ(c.Text(32, 6, 17), "Load Race Details");
        EXPECT_EQ(Load_Lines(c), (std::vector<std::string>{
                                     "broken.json            (cannot be loaded)",
                                     "Kempton                12:45   3 26 Dec",
                                     "Newmarket              3:10    2 20 Dec",
                                     "untitled               3:10    2  5 Nov",
                                     "Ascot                  2:00    2  1 Jan",
                                 }));
        // The bar starts on the broken file in the first row, so one step down reaches Kempton.
        c.Key(keys::Key_Down);
        c.Key(keys::Key_Enter);
    });
    console.Then([](Virtual_Console& c) {
        EXPECT_EQ(screen::State.Window_Count(), 0);
        EXPECT_EQ(app::Program.Main_Pick, 1); // Race > Continue with current race
        EXPECT_EQ(app::Program.Sub_Pick, 2);
        EXPECT_EQ(c.Text(3, 5, 30), "► Continue with current race ◄");
    });
    EXPECT_EQ(Run(), Script_Ran_Out);
    EXPECT_EQ(app::Program.Race, Dated(Kempton()));
    EXPECT_FALSE(app::Race_Changed());
}

TEST_F(Race_File_Test, Rows_That_Would_Read_The_Same_Name_Their_Files) {
    // Three files of one meeting and time: two of them also of one day and size.
    Put_Saved_On("kempton.json", Kempton(), 2025, 12, 26);
    // Same meeting, time, field size and day as the file before, so both rows fall back to their
    // file names. The third file differs in its day, which is enough for it to keep the meeting.
    Put_Saved_On("kempton-copy.json", Kempton(), 2025, 12, 26);
    Put_Saved_On("kempton-old.json", Kempton(), 2025, 12, 19);
    console.Type("rl");
    console.Then([](Virtual_Console& c) {
        std::vector<std::string> lines = Load_Lines(c);
        // Two of the files have the same time, so their order in the list is not fixed. Sorting
        // goes by bytes: the capital K comes first, and a space comes before a hyphen.
        std::sort(lines.begin(), lines.end());
        EXPECT_EQ(lines, (std::vector<std::string>{
                             "Kempton                12:45   3 19 Dec",
                             "kempton                12:45   3 26 Dec",
                             "kempton-copy           12:45   3 26 Dec",
                         }));
        c.Key(keys::Key_Esc);
    });
    EXPECT_EQ(Run(), Script_Ran_Out);
}

// Choosing a file that cannot be loaded gives a message with the file's name and the reason. The
// list stays open behind it, and the program's race stays empty.
TEST_F(Race_File_Test, A_Refused_File_In_The_List_Says_Why_And_Loads_Nothing) {
    std::filesystem::create_directories(Races());
    file_test::Put_File(Races() + "/new.json", "{\"format\": \"furlonix-race\", \"version\": 3}");
    console.Type("rl");
    console.Key(keys::Key_Enter);
    console.Then([](Virtual_Console& c) {
        const std::string screen = c.Screen_Text();
        EXPECT_NE(screen.find("This race cannot be loaded:"), std::string::npos) << screen;
        EXPECT_NE(screen.find("/new.json:"), std::string::npos) << screen;
        EXPECT_NE(screen.find("version 3: made by a newer Furlonix"), std::string::npos) << screen;
        c.Type(" ");
    });
    console.Then([](Virtual_Console& c) { c.Key(keys::Key_Esc); }); // the list, left
    console.Then([](Virtual_Console&) { EXPECT_EQ(screen::State.Window_Count(), 0); });
    EXPECT_EQ(Run(), Script_Ran_Out);
    // Compared with an empty record, so a file refused halfway through reading must not leave any
    // of its fields behind.
    EXPECT_EQ(app::Program.Race, race::Race_Record{});
}

TEST_F(Race_File_Test, A_Changed_Race_Is_Replaced_Only_When_The_User_Says_So) {
    Put_Saved("newmarket.json", Newmarket(), 0);
    for (const char answer : {'n', 'y'}) {
        SCOPED_TRACE(answer);
        Fresh();
        Start_With(Kempton());
        console.Then([](Virtual_Console& c) {
            // Done inside a step, once the program has taken in the opening race. Set before Run
            // it would be part of that race and would not count as a change.
            app::Program.Race.Runner_Names[1] = "Changed"; // as an entry screen would
            c.Type("l");
            c.Key(keys::Key_Enter);
        });
        console.Then([answer](Virtual_Console& c) {
            EXPECT_EQ(c.Text(24, 13, 34), "This race has changed. Replace it?");
            c.Type(std::string(1, answer));
        });
        // After a no the Load list is still open and needs an Esc. After a yes it has closed by
        // itself.
        if (answer == 'n') console.Then([](Virtual_Console& c) { c.Key(keys::Key_Esc); });
        console.Then([](Virtual_Console&) { EXPECT_EQ(screen::State.Window_Count(), 0); });
        EXPECT_EQ(Run(), Script_Ran_Out);
        EXPECT_EQ(app::Program.Race.Details.Meeting.view(),
                  answer == 'n' ? "Kempton" : "Newmarket");
    }
}

// New Race asks only if something would be lost, and the recovery file must stay as it was until a
// screen of the new race has been completed.
TEST_F(Race_File_Test, New_Race_Throws_A_Changed_Race_Away_Only_When_The_User_Says_So) {
    struct Case {
        const char* What;
        bool Changed;
        char Answer; // to the question, when it comes
        bool Replaced;
    } cases[] = {
        {"changed, kept", true, 'n', false},
        {"changed, replaced", true, 'y', true},
        {"as loaded: no question", false, 0, true},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.What);
        Fresh();
        Start_With(Kempton());
        // What the last completed screen kept of the changed race.
        race::Race_Record changed = Kempton();
        changed.Runner_Names[1] = "Changed";
        // Written after Fresh and before Run, so it is there when the program starts, as if an
        // earlier screen had kept it.
        Put_Race(Last_Race(), changed);
        const std::string kept = Contents_Of(Last_Race());
        // This step and the ones below hold references to t and kept. That works because Run is
        // called in the same pass of the loop, while both still exist.
        console.Then([&t](Virtual_Console& c) {
            if (t.Changed)
                app::Program.Race.Runner_Names[1] = "Changed"; // as an entry screen would
            c.Type("n");
        });
        if (t.Changed) {
            console.Then([&t, this, &kept](Virtual_Console& c) {
                EXPECT_EQ(c.Text(24, 13, 34), "This race has changed. Replace it?");
                // Checked while the question is still open: asking must not touch the recovery
                // file.
                EXPECT_EQ(Contents_Of(Last_Race()), kept);
                c.Type(std::string(1, t.Answer));
            });
        }
        console.Then([&t, this, &kept](Virtual_Console& c) {
            const bool details_shown = c.Screen_Text().find("Input Race Data") != std::string::npos;
            EXPECT_EQ(details_shown, t.Replaced);
            // A new race starts with a field size of 0, while the kept one still has Kempton's 3
            // runners.
            EXPECT_EQ(app::Program.Race.Details.Field_Size, t.Replaced ? 0 : 3);
            EXPECT_EQ(Contents_Of(Last_Race()), kept) << "no screen completed yet";
            if (t.Replaced) {
                c.Key(keys::Key_Esc); // out of the details form
                c.Type("y");
            }
        });
        EXPECT_EQ(Run(), Script_Ran_Out);
        EXPECT_EQ(app::Program.Race.Runner_Names[1].view(), t.Replaced ? "" : "Changed");
    }
}

TEST_F(Race_File_Test, An_Empty_Or_Missing_Folder_Says_So) {
    // The missing folder has to be tried first, since the one made in the second pass stays on
    // disk. Both give the same message.
    for (const bool make_folder : {false, true}) {
        SCOPED_TRACE(make_folder);
        Fresh();
        if (make_folder) std::filesystem::create_directories(Races());
        console.Type("rl");
        console.Then([this](Virtual_Console& c) {
            const std::string screen = c.Screen_Text();
            EXPECT_NE(screen.find("There are no saved races in"), std::string::npos) << screen;
            // Only the first 30 characters of the path are looked for, so a long path that is cut
            // or wrapped in the window still passes.
            EXPECT_NE(screen.find(Races().substr(0, 30)), std::string::npos) << screen;
            c.Type(" ");
        });
        console.Then([](Virtual_Console&) { EXPECT_EQ(screen::State.Window_Count(), 0); });
        EXPECT_EQ(Run(), Script_Ran_Out);
    }
}

// The last race is offered only if no saved file holds the same race. Newmarket is not among the
// saved ones and gets a row; Kempton is, so a second row for it would only repeat the first.
TEST_F(Race_File_Test, The_Last_Race_Comes_First_While_It_Is_Not_Saved) {
    Put_Saved_On("kempton.json", Kempton(), 2025, 12, 26);
    struct Case {
        race::Race_Record Last;
        bool Listed;
    } cases[] = {{Newmarket(), true}, {Kempton(), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Listed);
        Fresh();
        // Clears what the pass before left, its recovery and lock files included, so the names
        // checked at the end come from this pass alone.
        std::filesystem::remove_all(files / "state");
        Put_Race(Last_Race(), c.Last);
        console.Type("rl");
        console.Then([listed = c.Listed, this](Virtual_Console& v) {
            const std::vector<std::string> lines = Load_Lines(v);
            // An ASSERT, because the code below reads lines[0], which an empty list does not have.
            ASSERT_EQ(lines.size(), listed ? 2u : 1u);
            if (listed) {
                EXPECT_EQ(lines[0], "Last race (not saved)  Newmarket 3:10");
                v.Key(keys::Key_Enter);
            } else {
                v.Key(keys::Key_Esc);
            }
        });
        EXPECT_EQ(Run(), Script_Ran_Out);
        if (c.Listed) {
            EXPECT_EQ(app::Program.Race, Dated(Newmarket()));
            EXPECT_TRUE(app::Race_Changed()) << "only in the recovery file: not saved";
            // Left by an instance that ended, the file is now this instance's own.
            EXPECT_EQ(app::Program.Race_Files.Recovery.Path(), Last_Race());
            // Exactly these two names: the program took over the file it found, and did not start
            // a last-race-2.json beside it.
            EXPECT_EQ(Names_In(files / "state/furlonix"),
                      (std::set<std::string>{"last-race.json", "last-race.json.lock"}));
        }
    }
}

// FIFOs that nothing writes to, as the recovery file, the rating settings and a saved race:
// start-up and the Load list go on at once (an alarm ends a test that waits on one).
TEST_F(Race_File_Test, Fifos_In_The_Files_Places_Neither_Block_Start_Up_Nor_The_Load_List) {
    Put_Saved("kempton.json", Kempton(), 0);
    std::filesystem::create_directories(files / "state/furlonix");
    std::filesystem::create_directories(files / "config/furlonix");
    for (const std::string& fifo :
         {Last_Race(), files / "config/furlonix/rating.json", Races() + "/b.json"})
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << fifo;
    // If something does wait on a FIFO, SIGALRM ends the whole test process after 60 seconds
    // instead of leaving it hanging.
    alarm(60);
    console.Then([this](Virtual_Console& c) {
        const std::string screen = c.Screen_Text();
        EXPECT_NE(screen.find("The rating settings could not be read"), std::string::npos)
            << screen;
        EXPECT_NE(screen.find("not a regular file"), std::string::npos) << screen;
        // The space closes the message about the settings, and rl then goes on to the Load list.
        c.Type(" rl");
    });
    console.Then([this](Virtual_Console& c) {
        const std::vector<std::string> lines = Load_Lines(c);
        // Neither FIFO gets a row: b.json is left out altogether, unlike a broken regular file,
        // and the recovery file is not offered as a last race.
        ASSERT_EQ(lines.size(), 1u) << c.Screen_Text();
        EXPECT_TRUE(lines[0].starts_with("Kempton")) << lines[0];
        c.Key(keys::Key_Enter);
    });
    EXPECT_EQ(Run(), Script_Ran_Out);
    // Cancels the alarm, which would otherwise go off during a later test in the same process.
    alarm(0);
    EXPECT_EQ(app::Program.Race, Dated(Kempton()));
}

TEST_F(Race_File_Test, A_Races_Folder_That_Cannot_Be_Read_Still_Offers_The_Last_Race) {
    // A file where the folder should be: root reads any folder, but not this one.
    file_test::Put_File(files / "not-a-folder", "");
    // With a last race to offer, the list opens and gives the reason on a line of its own. Without
    // one there is nothing to list, and the reason comes as a message.
    for (const bool last_race : {true, false}) {
        SCOPED_TRACE(last_race);
        if (last_race)
            Put_Race(Last_Race(), Newmarket());
        else
            std::filesystem::remove(Last_Race());
        Fresh();
        // Points the races folder at the plain file made above, so that opening it as a folder
        // fails with "Not a directory".
        setenv("FURLONIX_RACES", (files / "not-a-folder").c_str(), 1);
        console.Type("rl");
        console.Then([last_race](Virtual_Console& c) {
            const std::string screen = c.Screen_Text();
            if (last_race) {
                EXPECT_EQ(Load_Lines(c),
                          std::vector<std::string>{"Last race (not saved)  Newmarket 3:10"});
                EXPECT_NE(c.Row_Text(7).find("The races folder cannot be read: Not a directory"),
                          std::string::npos)
                    << screen;
                c.Key(keys::Key_Esc);
            } else {
                EXPECT_NE(screen.find("The races folder cannot be read:"), std::string::npos)
                    << screen;
                EXPECT_NE(screen.find("Not a directory"), std::string::npos) << screen;
                c.Type(" ");
            }
        });
        console.Then([](Virtual_Console&) { EXPECT_EQ(screen::State.Window_Count(), 0); });
        EXPECT_EQ(Run(), Script_Ran_Out);
    }
}

TEST_F(Race_File_Test, Each_Instance_Keeps_Its_Own_Recovery_File_And_Offers_What_Ended_Ones_Left) {
    // Instance 1 runs beside the program and has kept the race it is typing.
    auto first = std::make_unique<storage::Recovery_Claim>();
    ASSERT_TRUE(first->Claim(files / "state/furlonix", 0700).Ok());
    race::Race_Record typed = Dated(Kempton()); // a new race there took today's date
    typed.Runner_Names[1] = "Typed";
    // The claim was made first and so has the plain last-race.json. The race is written there, and
    // the program under test has to take the next name, last-race-2.json.
    Put_Race(Last_Race(), typed);
    const std::string first_kept = Contents_Of(Last_Race());
    const std::string own = files / "state/furlonix/last-race-2.json";

    // The program, instance 2, completes its details screen and goes on to the menu.
    console.Type("rnNewmarket\tY\t3\t3:10\tN\t2");
    console.Key(keys::Key_F10);
    console.Then([&](Virtual_Console& c) {
        EXPECT_EQ(Contents_Of(Last_Race()), first_kept) << "instance 1's file untouched";
        race::Race_Record kept{};
        ASSERT_TRUE(storage::Load_Race_File(own, kept).Ok());
        EXPECT_EQ(kept.Details.Meeting.view(), "Newmarket");
        c.Key(keys::Key_F10); // the names
    });
    console.Then([](Virtual_Console& c) { // the runner list, and the window after it
        c.Key(keys::Key_F10);
        c.Type(" ");
    });
    console.Then([](Virtual_Console& c) { c.Type("rl"); });
    console.Then([&](Virtual_Console& c) {
        // Both recovery files are on disk by now, but the one with Kempton is claimed by a running
        // instance and must not be offered.
        EXPECT_EQ(Load_Lines(c), std::vector<std::string>{"Last race (not saved)  Newmarket 3:10"})
            << "instance 1's race is its own while it runs";
        // The open list was read while the claim was still held. Esc and l open it afresh, and
        // only then can the file that was let go appear.
        first.reset(); // instance 1 is hung up
        c.Key(keys::Key_Esc);
        c.Type("l");
    });
    console.Then([](Virtual_Console& c) {
        // This instance's own race comes first, then the one left behind, so one step down chooses
        // Kempton.
        EXPECT_EQ(Load_Lines(c),
                  (std::vector<std::string>{"Last race (not saved)  Newmarket 3:10",
                                            "Last race (not saved)  Kempton 12:45"}));
        c.Key(keys::Key_Down);
        c.Key(keys::Key_Enter);
    });
    console.Then([](Virtual_Console& c) {
        // The question comes because the Newmarket race was never saved by the user. Being in the
        // recovery file does not count as saved.
        EXPECT_EQ(c.Text(24, 13, 34), "This race has changed. Replace it?");
        c.Type("y");
    });
    EXPECT_EQ(Run(), Script_Ran_Out);
    // The file texts are compared and not the records, because typed had only its Runner_Names[1]
    // changed: its Pick_Texts[1] still says Red Rum.
    EXPECT_EQ(storage::Race_File_Text(app::Program.Race), storage::Race_File_Text(typed));
    // The race left behind is now this instance's own, and offered once.
    EXPECT_EQ(Contents_Of(own), first_kept);
    EXPECT_FALSE(std::filesystem::exists(Last_Race()));
}

TEST_F(Race_File_Test, The_Race_Is_Kept_After_Every_Completed_Entry_Screen) {
    // After rn, the tabs move through the details in order: meeting, flat, going, time, handicap
    // and field size, which here is 2 runners.
    console.Type("rnKempton\tY\t3\t12:45\tN\t2");
    console.Key(keys::Key_F10);
    console.Then([this](Virtual_Console&) {
        race::Race_Record kept{};
        ASSERT_TRUE(storage::Load_Race_File(Last_Race(), kept).Ok()) << "kept after the details";
        EXPECT_EQ(kept.Details.Meeting.view(), "Kempton");
        // Still blank, since only the details screen has been completed and the names come next.
        EXPECT_EQ(kept.Runner_Names[1].view(), "");
        struct stat status {};
        stat((files / "state/furlonix").c_str(), &status);
        // The mask drops the file type bits that stat also reports. The folder is open to its
        // owner alone, unlike the 0755 used for races the tests put in place.
        EXPECT_EQ(status.st_mode & 0777, 0700u);
    });
    console.Then([](Virtual_Console& c) {
        c.Type("Red Rum\tArkle");
        c.Key(keys::Key_F10);
    });
    console.Then([this](Virtual_Console& c) {
        race::Race_Record kept{};
        ASSERT_TRUE(storage::Load_Race_File(Last_Race(), kept).Ok());
        EXPECT_EQ(kept.Runner_Names[2].view(), "Arkle") << "kept after the names";
        // Enter opens the form of runner 1, where the list's bar starts, and 45 goes into its
        // first field, the days since the last run.
        c.Key(keys::Key_Enter);
        c.Type("45");
        c.Key(keys::Key_F10);
    });
    console.Then([this](Virtual_Console&) {
        race::Race_Record kept{};
        ASSERT_TRUE(storage::Load_Race_File(Last_Race(), kept).Ok());
        EXPECT_EQ(kept.Runner_Form[1].Days_Since_Run, 45) << "kept after the runner's form";
    });
    EXPECT_EQ(Run(), Script_Ran_Out);
}

// The expected places are worked out straight from the record, while the program gets the same
// race by way of a file. Anything lost in saving or loading that counts towards a rating would
// show as a different line.
TEST_F(Race_File_Test, A_Loaded_Race_Rates_As_The_Saved_One_Did) {
    race::Race_Record expected = Kempton();
    // Rating has to come before sorting, which puts the runners in order by the ratings just
    // worked out.
    race::Rate_Runners(expected);
    race::Sort_By_Rating(expected);
    Put_Saved("kempton.json", Kempton(), 0);
    console.Type("rl");
    console.Key(keys::Key_Enter);
    console.Then([](Virtual_Console& c) {
        c.Key(keys::Key_Right); // to Analysis
        c.Key(keys::Key_Enter);
    });
    console.Then([&expected](Virtual_Console& c) {
        // The two best runners stand on rows 13 and 14, each as the name, a space and the rating.
        // Only as many columns as the expected line needs are read, so what follows on the row
        // does not matter.
        for (int place = 1; place <= 2; ++place) {
            const std::string line = std::string(expected.Sorted_Names[place].view()) + " " +
                                     std::to_string(expected.Ratings[place]);
            EXPECT_EQ(c.Text(22, 12 + place, static_cast<int>(line.size())), line);
        }
    });
    EXPECT_EQ(Run(), Script_Ran_Out);
}

} // namespace
