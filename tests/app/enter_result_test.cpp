// Race > Enter result through the whole program on the virtual console: the races the
// book cannot hold, what is asked of the race, the result window page by page in racecard
// order, nothing stored before F10, and the journey from a result entered to the form of
// the next race of those horses, worked out here from the book's rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "app/enter_result_screen.hpp"
#include "app/program.hpp"
#include "app/race_file_screens.hpp"
#include "fields/fields.hpp"
#include "form_book_fixture.hpp"
#include "keys/key_codes.hpp"
#include "screen/screen.hpp"

namespace {

using namespace book_screens_test;

// A race and its result, then the next race: a race entered with no book, its result entered (which
// makes the book), and a week later a new race with two of its horses, whose form the book fills.
TEST_F(Form_Book_Screens_Test, A_Result_Entered_Is_The_Form_Of_The_Next_Race) {
    New_Race(console, "Chester", "2:30", 3);
    // No book yet: the names follow the details at once.
    console.Then([](Virtual_Console& c) {
        EXPECT_TRUE(Shows(c, "Enter the names of the horses"));
        Names(c, {"Red Rum", "Arkle", "Shergar"});
        Leave_List(c);
        c.Type("re"); // Race > Enter result
    });
    console.Then([](Virtual_Console& c) {
        // The race has a date (today's) but no prize or distance yet.
        EXPECT_TRUE(Shows(c, "The race for the form book"));
        EXPECT_TRUE(Shows(c, "Prize to the winner:"));
        EXPECT_TRUE(Shows(c, "Distance:"));
        EXPECT_FALSE(Shows(c, "Date:"));
        Tab_In(c, "5000");
        c.Type("2m");
        c.Key(keys::Key_F10);
    });
    console.Then([](Virtual_Console& c) {
        EXPECT_TRUE(Shows(c, "Chester - 2:30: the result"));
        EXPECT_EQ(c.Text(8, 8, 1), "1");
        EXPECT_EQ(c.Text(11, 8, 7), "Red Rum");
        EXPECT_EQ(c.Text(11, 10, 7), "Shergar");
        Tab_In(c, "2");
        Tab_In(c, "7/2");
        Tab_In(c, "1");
        Tab_In(c, "evens");
        c.Type("0");
        c.Key(keys::Key_F10);
    });
    console.Then([](Virtual_Console& c) {
        EXPECT_TRUE(Shows(c, "The result is stored in the form book."));
        c.Type(" ");
    });
    // A week later, the next race at Chester.
    console.Then([](Virtual_Console& c) {
        c.Set_Clock({1998, 3, 10, 2, 14, 0, 0, 0});
        New_Race(c, "", "4:00", 3, true);
    });
    console.Then([](Virtual_Console& c) {
        EXPECT_TRUE(Shows(c, "Race date and distance"));
        EXPECT_TRUE(Shows(c, "1998-03-10")) << "today's date is offered";
        c.Key(keys::Key_Tab);
        c.Type("2m");
        c.Key(keys::Key_F10);
    });
    console.Then([](Virtual_Console& c) { Names(c, {"Red Rum", "Arkle", "Denman"}); });
    console.Then([](Virtual_Console& c) {
        EXPECT_EQ(c.Text(8, 11, 35), Listed("Red Rum -Book"));
        EXPECT_EQ(c.Text(8, 12, 35), Listed("Arkle -Book"));
        EXPECT_EQ(c.Text(8, 13, 35), Listed("Denman      ")) << "not in the book";
        c.Key(keys::Key_Enter); // Red Rum's form shows what the book filled
    });
    console.Then([](Virtual_Console& c) {
        EXPECT_EQ(c.Text(56, 10, 5), "····7");
        EXPECT_EQ(c.Text(42, 12, 1), "N");
        EXPECT_EQ(c.Text(64, 12, 1), "N");
        EXPECT_EQ(c.Text(38, 15, 11), "·······5000");
        EXPECT_EQ(c.Text(51, 15, 3), "··3");
        EXPECT_EQ(c.Text(67, 15, 3), "··2");
        c.Key(keys::Key_Esc);
        c.Type("y");
    });
    console.Then([](Virtual_Console& c) {
        EXPECT_EQ(c.Text(8, 11, 35), Listed("Red Rum -Done")) << "opened and left";
        EXPECT_EQ(c.Text(8, 12, 35), Listed("Arkle -Book"));
        Leave_List(c);
        c.Key(keys::Key_Esc);
        c.Type("y");
    });
    EXPECT_EQ(Run(), 0);

    // The book holds the first race as it was entered.
    const std::vector<book::Horse_Run> runs = Runs_Of("red rum");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(Date_Of(runs[0].Race), "1998-03-03");
    EXPECT_EQ(runs[0].Race.Course, "Chester");
    EXPECT_EQ(runs[0].Race.Value, 5000);
    EXPECT_EQ(runs[0].Race.Distance, std::optional<std::string>("2m"));
    EXPECT_EQ(runs[0].Field_Size, 3);
    EXPECT_EQ(runs[0].Run.Finish, 2);
    ASSERT_TRUE(runs[0].Run.Starting_Price.has_value());
    EXPECT_DOUBLE_EQ(*runs[0].Run.Starting_Price, 4.5);
    ASSERT_EQ(Runs_Of("Shergar").size(), 1u);
    EXPECT_EQ(Runs_Of("Shergar")[0].Run.Finish, 0);
    EXPECT_FALSE(Runs_Of("Shergar")[0].Run.Starting_Price.has_value());

    // Seven days on, at the same course over the same distance: Arkle won there, Red Rum
    // was second; one run each, the other two slots empty.
    const auto& forms = app::Program.Race.Runner_Form;
    EXPECT_EQ(forms[1], Form(7, "N", "N", {Past(5000, 3, 3, 2)}));
    EXPECT_EQ(forms[2], Form(7, "Y", "Y", {Past(5000, 3, 3, 1)}));
    EXPECT_EQ(forms[3].Days_Since_Run, 0);
    EXPECT_EQ(forms[3].Course_Winner, "n");
    EXPECT_EQ(app::Program.Race.Details.Value, std::nullopt) << "the new race has no prize yet";
}

TEST(Missing_For_The_Book, Names_The_First_Thing_To_Fill_In) {
    struct Case {
        const char* Name;
        std::function<void(race::Race_Record&)> Change;
        std::string Said;
    } cases[] = {
        {"a whole race", [](race::Race_Record&) {}, ""},
        {"no runners", [](race::Race_Record& r) { r.Details.Field_Size = 0; },
         "fill in its runners first."},
        {"a blank meeting", [](race::Race_Record& r) { r.Details.Meeting = "   "; },
         "fill in its meeting first."},
        {"no time", [](race::Race_Record& r) { r.Details.Race_Time = ""; },
         "fill in its time first."},
        {"Flat not answered", [](race::Race_Record& r) { r.Details.Flat = ""; },
         "answer Flat (Y or N) first."},
        {"going 0", [](race::Race_Record& r) { r.Details.Going = 0; }, "fill in its going first."},
        {"a runner with no name", [](race::Race_Record& r) { r.Runner_Names[3] = " "; },
         "fill in the name of runner 3 first."},
        {"one horse twice", [](race::Race_Record& r) { r.Runner_Names[3] = "red  RUM"; },
         "runners 1 and 3 have one name: change one first."},
        {"one racecard number twice", [](race::Race_Record& r) { r.Runner_Numbers[3] = 2; },
         "runners 2 and 3 have one racecard number (2)."},
        {"the meeting before the names",
         [](race::Race_Record& r) {
             r.Details.Meeting = "";
             r.Runner_Names[2] = "";
         },
         "fill in its meeting first."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        race::Race_Record entered = Entered_Race({"Red Rum", "Arkle", "Shergar"});
        c.Change(entered);
        EXPECT_EQ(app::Missing_For_The_Book(entered), c.Said);
    }
}

TEST_F(Form_Book_Screens_Test, A_Race_The_Book_Cannot_Hold_Is_Not_Entered) {
    race::Race_Record entered = Entered_Race({"Red Rum", "Arkle"});
    entered.Details.Flat = "";
    app::Program.Race_Files.Opening_Race = entered;
    console.Type("e"); // the menu opens on Race's drop-down: Enter result
    console.Then([](Virtual_Console& c) {
        EXPECT_TRUE(Shows(c, "The form book cannot hold this race yet:"));
        EXPECT_TRUE(Shows(c, "answer Flat (Y or N) first."));
        c.Type(" ");
    });
    console.Then(
        [](Virtual_Console&) { EXPECT_EQ(screen::State.Window_Count(), 0) << "back at the menu"; });
    EXPECT_EQ(Run(), app_test::Script_Ran_Out);
    EXPECT_FALSE(book::Form_Book_Exists(storage::Form_Book_File()));
}

// Esc asks; leaving stores nothing, neither in the book nor in the race; a starting price
// that is none is refused like a number out of range.
TEST_F(Form_Book_Screens_Test, Nothing_Is_Stored_Until_F10) {
    app::Program.Race_Files.Opening_Race = Entered_Race({"Red Rum", "Arkle"});
    console.Type("e");
    console.Then([](Virtual_Console& c) {
        Tab_In(c, "7000"); // the prize; the distance left empty
        c.Key(keys::Key_F10);
    });
    console.Then([](Virtual_Console& c) {
        Tab_In(c, "1");
        c.Type("4/0");
        c.Key(keys::Key_Tab);
    });
    console.Then([](Virtual_Console& c) {
        EXPECT_EQ(
            c.Row_Text(24),
            Centred_Row(
                "Error a starting price is like 4.5, 7/2 or evens - press any key & correct"));
        c.Type(" ");
    });
    console.Then([](Virtual_Console& c) {
        EXPECT_EQ(fields::Table().Current, 2) << "the price field stays current";
        c.Key(keys::Key_Esc);
    });
    console.Then([](Virtual_Console& c) {
        EXPECT_TRUE(Shows(c, "Do you want to stop filling this in?"));
        c.Type("n"); // goes on
        c.Key(keys::Key_Esc);
        c.Type("y");
    });
    console.Then(
        [](Virtual_Console&) { EXPECT_EQ(screen::State.Window_Count(), 0) << "back at the menu"; });
    EXPECT_EQ(Run(), app_test::Script_Ran_Out);
    EXPECT_FALSE(book::Form_Book_Exists(storage::Form_Book_File()));
    EXPECT_EQ(app::Program.Race.Details.Value, std::nullopt);
}

// A result the book holds for the race (the same day, course in any case, and time) is
// replaced only when the user says so, before a result is typed: any answer but Y leaves
// the book as it was.
TEST_F(Form_Book_Screens_Test, The_Book_Keeps_Its_Result_Unless_The_User_Replaces_It) {
    struct Case {
        const char* Answer;
        const char* Course; // of the result already in the book
        bool Asked;
        int Red_Rum_Finish; // in the book afterwards
    } cases[] = {
        {"y", "Chester", true, 2},    {"Y", "CHESTER", true, 2},   {"n", "Chester", true, 1},
        {"\x1b", "Chester", true, 1}, {"y", "Chepstow", false, 2}, // another race: nothing asked
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string("answer ") + k.Answer + ", " + k.Course);
        Fresh();
        std::filesystem::remove(storage::Form_Book_File()); // the case before's
        Put_In_Book({Book_Race_On("1998-03-03", k.Course, "2:30", 3, 9000, "2m",
                                  {{"Red Rum", 1}, {"Arkle", 2}, {"Shergar", 3}})});
        race::Race_Record entered = Entered_Race({"Red Rum", "Arkle"});
        entered.Details.Value = 5000;
        entered.Details.Distance = "2m";
        app::Program.Race_Files.Opening_Race = entered;
        const std::string question = "The book already holds a result for this race. Replace it?";
        bool asked = false;
        console.Type("e");
        console.Then([&](Virtual_Console& c) {
            asked = Shows(c, question);
            if (asked) {
                EXPECT_EQ(c.Text(10, 12, 1), "╒") << "the box as wide as the question";
                EXPECT_EQ(c.Text(72, 14, 1), "╛");
                EXPECT_EQ(c.Text(12, 13, static_cast<int>(question.size())), question);
                c.Type(k.Answer);
            }
        });
        console.Then([&](Virtual_Console& c) {
            if (k.Red_Rum_Finish == 1) {
                EXPECT_EQ(screen::State.Window_Count(), 0) << "back at the menu";
                return;
            }
            EXPECT_TRUE(Shows(c, "Chester - 2:30: the result"));
            Tab_In(c, "2");
            Tab_In(c, "");
            c.Type("1");
            c.Key(keys::Key_F10);
            c.Type(" ");
        });
        EXPECT_EQ(Run(), app_test::Script_Ran_Out);
        EXPECT_EQ(asked, k.Asked);
        const std::vector<book::Horse_Run> runs = Runs_Of("Red Rum");
        ASSERT_EQ(runs.size(), k.Asked ? 1u : 2u);
        const auto at_chester = std::find_if(
            runs.begin(), runs.end(), [](const auto& run) { return run.Race.Course == "Chester"; });
        ASSERT_NE(at_chester, runs.end());
        EXPECT_EQ(at_chester->Run.Finish, k.Red_Rum_Finish);
        EXPECT_EQ(at_chester->Field_Size, k.Red_Rum_Finish == 1 ? 3 : 2);
    }
}

// Forty runners take three pages, in racecard-number order: the places typed straight on
// from one page into the next, F10 sending the user back to a runner left without one,
// and the race entered a second time replacing the first.
TEST_F(Form_Book_Screens_Test, Forty_Runners_Page_By_Page_In_Racecard_Order) {
    std::vector<std::string> names;
    for (int r = 1; r <= 40; ++r) names.push_back("Horse " + std::to_string(r));
    race::Race_Record entered = Entered_Race(names);
    entered.Details.Value = 20000;
    entered.Details.Distance = "5f";
    for (int r = 1; r <= 40; ++r) entered.Runner_Numbers[r] = static_cast<std::uint8_t>(41 - r);
    app::Program.Race_Files.Opening_Race = entered;

    console.Type("e"); // nothing to ask of the race: the result window at once
    console.Then([](Virtual_Console& c) {
        EXPECT_TRUE(Shows(c, "Chester - 2:30: the result (runners 1 to 15 of 40)"));
        EXPECT_EQ(c.Text(6, 8, 13), "  1  Horse 40");
        EXPECT_EQ(c.Text(6, 22, 13), " 15  Horse 26");
        const std::string help = c.Text(4, 6, 74);
        EXPECT_TRUE(help.starts_with("│Place 1 to 40, or 0 for Fell") && help.ends_with("│"))
            << "the help message stays within the window's borders: " << help;
        c.Type("41");
        c.Key(keys::Key_Tab);
    });
    console.Then([](Virtual_Console& c) {
        EXPECT_EQ(
            c.Row_Text(24),
            Centred_Row("Error value must be in the range 0 to 40 - press any key & correct"));
        c.Type(" ");
        c.Key(keys::Key_Backspace);
        c.Key(keys::Key_Backspace);
        c.Type("1");
        c.Key(keys::Key_F10);
    });
    console.Then([](Virtual_Console& c) {
        EXPECT_EQ(
            c.Row_Text(24),
            Centred_Row(
                "Every runner needs its place (0: did not finish) - press any key & correct"));
        c.Type(" ");
    });
    console.Then([](Virtual_Console& c) {
        EXPECT_EQ(fields::Table().Current, 3) << "runner number 2's place";
        c.Key(keys::Key_PgDn);
    });
    console.Then([](Virtual_Console& c) {
        EXPECT_TRUE(Shows(c, "(runners 16 to 30 of 40)"));
        EXPECT_EQ(c.Text(6, 8, 13), " 16  Horse 25");
        c.Key(keys::Key_Up); // past the top: the page before, on its last runner
    });
    console.Then([](Virtual_Console& c) {
        EXPECT_TRUE(Shows(c, "(runners 1 to 15 of 40)"));
        EXPECT_EQ(fields::Table().Current, 29);
        c.Key(keys::Key_PgUp); // already the first page: nothing
        c.Key(keys::Key_Home);
    });
    console.Then([](Virtual_Console& c) {
        EXPECT_EQ(fields::Table().Current, 29);
        // Back to the first place, then every place in number order: the first runner
        // home is number 1, and numbers 39 and 40 dead-heat for the last place.
        for (int i = 0; i < 14; ++i) c.Key(keys::Key_Up);
        for (int number = 1; number <= 40; ++number) {
            Tab_In(c, std::to_string(std::min(number, 39)));
            c.Key(keys::Key_Tab);
        }
        c.Key(keys::Key_F10);
    });
    console.Then([](Virtual_Console& c) {
        EXPECT_TRUE(Shows(c, "The result is stored in the form book."));
        c.Type(" ");
        c.Type("e"); // again, with one change: number 1 fell
    });
    console.Then([](Virtual_Console& c) {
        EXPECT_TRUE(Shows(c, "The book already holds a result for this race. Replace it?"));
        c.Type("y");
    });
    console.Then([](Virtual_Console& c) {
        EXPECT_EQ(c.Text(45, 8, 2), "··") << "a new result starts empty";
        for (int number = 1; number <= 40; ++number) {
            Tab_In(c, std::to_string(number == 1 ? 0 : std::min(number, 39)));
            c.Key(keys::Key_Tab);
        }
        c.Key(keys::Key_F10);
    });
    console.Then([](Virtual_Console& c) {
        EXPECT_TRUE(Shows(c, "in place of the one it held for this race."));
        c.Type(" ");
    });
    EXPECT_EQ(Run(), app_test::Script_Ran_Out);

    const std::vector<book::Horse_Run> first = Runs_Of("Horse 40");
    ASSERT_EQ(first.size(), 1u) << "the second entry replaced the first";
    EXPECT_EQ(first[0].Run.Number, 1);
    EXPECT_EQ(first[0].Run.Finish, 0);
    EXPECT_EQ(first[0].Field_Size, 40);
    EXPECT_EQ(first[0].Race.Distance, std::optional<std::string>("5f"));
    for (const auto& [horse, number, finish] : std::vector<std::tuple<std::string, int, int>>{
             {"Horse 39", 2, 2}, {"Horse 26", 15, 15}, {"Horse 2", 39, 39}, {"Horse 1", 40, 39}}) {
        SCOPED_TRACE(horse);
        const std::vector<book::Horse_Run> runs = Runs_Of(horse);
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].Run.Number, number);
        EXPECT_EQ(runs[0].Run.Finish, finish);
    }
}

} // namespace
