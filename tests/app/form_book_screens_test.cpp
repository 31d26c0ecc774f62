// The form book on the screen, through the whole program on the virtual console: a race's
// date (today's for a new race, its own for a loaded one), the race date and distance
// window that follows the race details when a book exists, and the forms filled from the
// book when the names are in, with the runner list's " -Book" mark. The forms expected
// are worked out here from the book's rule, never by the program's code.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/program.hpp"
#include "app/race_facts_form.hpp"
#include "app/race_file_screens.hpp"
#include "fields/fields.hpp"
#include "form_book_fixture.hpp"
#include "keys/key_codes.hpp"
#include "screen/screen.hpp"
#include "storage/race_file.hpp"

namespace {

using namespace book_screens_test;

TEST_F(Form_Book_Screens_Test, The_Date_Must_Be_A_Real_Day) {
    Put_In_Book({Book_Race_On("1998-01-01", "Ayr", "1:00", 3, 1000, std::nullopt,
                              {{"Red Rum", 1}, {"Arkle", 2}})});
    struct Case {
        const char* Typed;
        std::optional<race::Calendar_Day> Taken; // nothing: refused
    } cases[] = {
        {"20240229", race::Calendar_Day{2024, 2, 29}},
        {"20230229", std::nullopt},
        {"19981301", std::nullopt},
        {"19980300", std::nullopt},
        {"1998031", std::nullopt}, // a digit short
        // A - or / where a dash stands is that dash; anywhere else it is refused.
        {"2005-08-29", race::Calendar_Day{2005, 8, 29}},
        {"2005/08/29", race::Calendar_Day{2005, 8, 29}},
        {"200-5-0-8-29", race::Calendar_Day{2005, 8, 29}},
        // The key that closes the refusal of a short date is typed into it.
        {"2005\t0829", race::Calendar_Day{2005, 8, 29}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Typed);
        Fresh();
        New_Race(console, "Chester", "2:30", 2);
        console.Then([&](Virtual_Console& vc) {
            EXPECT_TRUE(Shows(vc, "Race date and distance"));
            vc.Type(c.Typed); // the first key clears the date offered
            vc.Key(keys::Key_Enter);
        });
        if (!c.Taken) {
            console.Then([](Virtual_Console& vc) {
                EXPECT_EQ(vc.Row_Text(24), Centred_Row(app::Not_A_Day_Message));
                vc.Type(" ");
            });
            console.Then([](Virtual_Console& vc) {
                EXPECT_EQ(fields::Table().Current, 1) << "the date field stays current";
                vc.Key(keys::Key_Esc); // Esc and Y: the date stored before, today's, stays
                vc.Type("y");
            });
        } else {
            console.Then([](Virtual_Console& vc) {
                EXPECT_EQ(fields::Table().Current, 2);
                vc.Type("1m4f");
                vc.Key(keys::Key_F10);
            });
        }
        console.Then([](Virtual_Console& vc) {
            EXPECT_TRUE(Shows(vc, "Enter the names of the horses")) << "the names follow";
        });
        EXPECT_EQ(Run(), app_test::Script_Ran_Out);
        EXPECT_EQ(app::Program.Race.Details.Date, c.Taken.value_or(race::Calendar_Day{1998, 3, 3}));
        EXPECT_EQ(app::Program.Race.Details.Distance.has_value(), c.Taken.has_value());
    }
}

// Which runners the book fills: a name new or changed in this pass of the names screens,
// a form untouched and never opened (and one it filled, again for a new day); and the
// marks the list gives them.
TEST_F(Form_Book_Screens_Test, A_Runner_Is_Filled_When_Named_And_Never_Over_What_Was_Opened) {
    Put_In_Book(
        {Book_Race_On("1998-02-01", "Chester", "1:00", 4, 3000, "2m",
                      {{"Red Rum", 1}, {"Denman", 2}, {"Desert Orchid", 3}, {"Best Mate", 4}}),
         Book_Race_On("1998-03-03", "Ayr", "12:00", 2, 9000, std::nullopt,
                      {{"Arkle", 1}, {"Kauto Star", 2}})});
    New_Race(console, "Chester", "2:30", 5);
    console.Then([](Virtual_Console& c) {
        c.Key(keys::Key_F10); // the date window: today, 1998-03-03, no distance
        Names(c, {"Red Rum", "Arkle", "Kauto Star", "Shergar", "Nobody"});
    });
    console.Then([](Virtual_Console& c) {
        EXPECT_EQ(c.Text(8, 11, 35), Listed("Red Rum -Book"));
        EXPECT_EQ(c.Text(8, 12, 35), Listed("Arkle      ")) << "its run is on the race's day";
        // Kauto Star's form opened and left as it was; Shergar's given 9 days.
        c.Key(keys::Key_Down);
        c.Key(keys::Key_Down);
        c.Key(keys::Key_Enter);
        c.Key(keys::Key_F10);
    });
    console.Then([](Virtual_Console& c) {
        for (int i = 0; i < 3; ++i) c.Key(keys::Key_Down);
        c.Key(keys::Key_Enter);
        c.Type("9");
        c.Key(keys::Key_F10);
    });
    console.Then([](Virtual_Console& c) {
        Leave_List(c);
        // Continue with current race, a day later: the details as they are, the date
        // moved on, and three names changed.
        c.Type("rc");
        c.Key(keys::Key_F10);
        c.Type("19980304");
        c.Key(keys::Key_F10);
        c.Key(keys::Key_Tab);
        c.Key(keys::Key_Tab);
        for (const char* name : {"Desert Orchid", "Best Mate", "Denman"}) {
            c.Key(keys::Key_Alt_D);
            Tab_In(c, name);
        }
        c.Key(keys::Key_F10);
    });
    console.Then([](Virtual_Console& c) {
        EXPECT_EQ(c.Text(8, 11, 35), Listed("Red Rum -Book")) << "filled again, not opened";
        EXPECT_EQ(c.Text(8, 12, 35), Listed("Arkle      ")) << "its name did not change";
        EXPECT_EQ(c.Text(8, 13, 35), Listed("Desert Orchid      ")) << "opened before";
        EXPECT_EQ(c.Text(8, 14, 35), Listed("Best Mate      ")) << "edited before";
        EXPECT_EQ(c.Text(8, 15, 35), Listed("Denman -Book"));
        Leave_List(c);
        c.Key(keys::Key_Esc);
        c.Type("y");
    });
    EXPECT_EQ(Run(), 0);

    const auto& forms = app::Program.Race.Runner_Form;
    // Filled in the first pass, on 1998-03-03 with no distance known, and filled again for
    // the day the race moved to.
    EXPECT_EQ(forms[1], Form(31, "Y", "", {Past(3000, 4, 4, 1)}));
    EXPECT_EQ(forms[2], Form(0, "n", "n", {Past(0, 0, 3, 0), Past(0, 0, 3, 0), Past(0, 0, 3, 0)}));
    EXPECT_EQ(forms[3], Form(0, "n", "n", {Past(0, 0, 3, 0), Past(0, 0, 3, 0), Past(0, 0, 3, 0)}));
    EXPECT_EQ(forms[4].Days_Since_Run, 9);
    EXPECT_EQ(forms[4].Past_Races[1], Past(0, 0, 3, 0));
    // Filled in the second pass, on 1998-03-04.
    EXPECT_EQ(forms[5], Form(31, "N", "", {Past(3000, 4, 4, 2)}));
}

// A form the book filled follows the race's day, meeting and distance and the runner's
// name: filled again for what they are now, or emptied to a new race's form where the book
// does not know the horse then. One the user opened keeps what it holds. The book:
//   2003-06-01 Chester 1m, going 2, worth 4000: Horse 4064 1st, Arkle 2nd of 2
//   2005-08-28 Sha Tin 1200m, going 4, worth 90000: Arkle 1st, Kauto Star 2nd, Horse 4064
//   3rd of 3
// The race is at Sha Tin over 1200m on 2005-08-29, with Horse 4064 and Arkle, both filled
// from both runs a day on; then Continue with current race changes one thing.
TEST_F(Form_Book_Screens_Test, A_Book_Form_Follows_The_Race_And_The_Name) {
    Put_In_Book({Book_Race_On("2003-06-01", "Chester", "1:00", 2, 4000, "1m",
                              {{"Horse 4064", 1}, {"Arkle", 2}}),
                 Book_Race_On("2005-08-28", "Sha Tin", "1:00", 4, 90000, "1200m",
                              {{"Arkle", 1}, {"Kauto Star", 2}, {"Horse 4064", 3}})});
    const race::Past_Race sha_tin_3rd = Past(90000, 3, 4, 3), chester_won = Past(4000, 2, 2, 1),
                          sha_tin_won = Past(90000, 3, 4, 1), chester_2nd = Past(4000, 2, 2, 2);
    const race::Runner_Form unknown = race::New_Race_Form();
    using Keys = void (*)(Virtual_Console&);
    // The details and the date window as they are, the names as they are.
    const auto same_names = [](Virtual_Console& c) { c.Key(keys::Key_F10); };
    struct Case {
        const char* What;
        bool Open_First; // runner 1's form opened in the first pass
        Keys Details, Date_Window, Names;
        race::Runner_Form First, Second;
        const char *First_Line, *Second_Line;
    } cases[] = {
        {"a day the book knows less of", false, same_names,
         [](Virtual_Console& c) {
             c.Type("20040101"); // 214 days after the Chester race
             c.Key(keys::Key_F10);
         },
         same_names, Form(214, "N", "N", {chester_won}), Form(214, "N", "N", {chester_2nd}),
         "Horse 4064 -Book", "Arkle -Book"},
        {"a day before every run", false, same_names,
         [](Virtual_Console& c) {
             c.Type("20030101");
             c.Key(keys::Key_F10);
         },
         same_names, unknown, unknown, "Horse 4064      ", "Arkle      "},
        {"another meeting", false,
         [](Virtual_Console& c) {
             c.Key(keys::Key_Alt_D);
             c.Type("Chester");
             c.Key(keys::Key_F10);
         },
         same_names, same_names, Form(1, "Y", "N", {sha_tin_3rd, chester_won}),
         Form(1, "N", "Y", {sha_tin_won, chester_2nd}), "Horse 4064 -Book", "Arkle -Book"},
        {"another distance", false, same_names,
         [](Virtual_Console& c) {
             c.Key(keys::Key_Enter);
             c.Key(keys::Key_Alt_D);
             c.Type("1m");
             c.Key(keys::Key_F10);
         },
         same_names, Form(1, "N", "Y", {sha_tin_3rd, chester_won}),
         Form(1, "Y", "N", {sha_tin_won, chester_2nd}), "Horse 4064 -Book", "Arkle -Book"},
        {"both renamed", false, same_names, same_names,
         [](Virtual_Console& c) {
             for (const char* name : {"Kauto Star", "Nobody"}) {
                 c.Key(keys::Key_Alt_D);
                 Tab_In(c, name);
             }
             c.Key(keys::Key_F10);
         },
         Form(1, "N", "N", {Past(90000, 3, 4, 2)}), unknown, "Kauto Star -Book", "Nobody      "},
        {"runner 1 opened, then another day", true, same_names,
         [](Virtual_Console& c) {
             c.Type("20040101");
             c.Key(keys::Key_F10);
         },
         same_names, Form(1, "N", "N", {sha_tin_3rd, chester_won}),
         Form(214, "N", "N", {chester_2nd}), "Horse 4064      ", "Arkle -Book"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.What);
        Fresh();
        New_Race(console, "Sha Tin", "1:00", 2);
        console.Then([](Virtual_Console& c) {
            c.Type("20050829");
            c.Key(keys::Key_Enter);
            c.Type("1200m");
            c.Key(keys::Key_F10);
            Names(c, {"Horse 4064", "Arkle"});
        });
        console.Then([&k](Virtual_Console& c) {
            EXPECT_EQ(c.Text(8, 11, 35), Listed("Horse 4064 -Book"));
            EXPECT_EQ(c.Text(8, 12, 35), Listed("Arkle -Book"));
            if (k.Open_First) {
                c.Key(keys::Key_Enter);
                c.Key(keys::Key_F10);
            }
        });
        console.Then([&k](Virtual_Console& c) {
            Leave_List(c);
            c.Type("rc");
            k.Details(c);
            k.Date_Window(c);
            k.Names(c);
        });
        console.Then([&k](Virtual_Console& c) {
            EXPECT_EQ(c.Text(8, 11, 35), Listed(k.First_Line));
            EXPECT_EQ(c.Text(8, 12, 35), Listed(k.Second_Line));
        });
        EXPECT_EQ(Run(), app_test::Script_Ran_Out);
        EXPECT_EQ(app::Program.Race.Runner_Form[1], k.First);
        EXPECT_EQ(app::Program.Race.Runner_Form[2], k.Second);
    }
}

// A race that comes with its forms (a file) keeps them: only a form as New race leaves it
// is filled, whatever the name.
TEST_F(Form_Book_Screens_Test, A_Form_That_Came_With_The_Race_Is_Not_Filled) {
    Put_In_Book({Book_Race_On("1998-02-01", "Chester", "1:00", 4, 3000, std::nullopt,
                              {{"Red Rum", 1}, {"Denman", 2}})});
    race::Race_Record loaded = Entered_Race({"Nobody", "Somebody"});
    loaded.Runner_Form[1].Days_Since_Run = 5;
    app::Program.Race_Files.Opening_Race = loaded;
    // The menu opens on Continue with current race.
    console.Key(keys::Key_Enter);
    console.Key(keys::Key_F10);
    console.Key(keys::Key_F10);
    for (const char* name : {"Red Rum", "Denman"}) {
        console.Key(keys::Key_Alt_D);
        Tab_In(console, name);
    }
    console.Key(keys::Key_F10);
    console.Then([](Virtual_Console& c) {
        EXPECT_EQ(c.Text(8, 11, 35), Listed("Red Rum      "));
        EXPECT_EQ(c.Text(8, 12, 35), Listed("Denman -Book"));
    });
    EXPECT_EQ(Run(), app_test::Script_Ran_Out);
    EXPECT_EQ(app::Program.Race.Runner_Form[1].Days_Since_Run, 5);
    EXPECT_EQ(app::Program.Race.Runner_Form[2], Form(30, "N", "", {Past(3000, 2, 4, 2)}));
}

// A loaded race keeps its own date; one that has none (a version 1 file) takes today's,
// without counting as changed. Both ways in: the command line and the Load list.
TEST_F(Form_Book_Screens_Test, A_Loaded_Race_Keeps_Its_Date_Or_Takes_Todays) {
    const std::optional<race::Calendar_Day> dates[] = {std::nullopt,
                                                       race::Calendar_Day{1998, 2, 14}};
    for (const bool through_the_list : {false, true}) {
        for (const auto& date : dates) {
            SCOPED_TRACE(testing::Message() << (through_the_list ? "Load list " : "command line ")
                                            << date.has_value());
            Fresh();
            race::Race_Record saved = Entered_Race({"Red Rum", "Arkle"});
            saved.Details.Date = date;
            if (through_the_list) {
                ASSERT_TRUE(
                    storage::Save_Race_File(files / "races/chester.json", saved, 0755).Ok());
                console.Type("rl");
                console.Key(keys::Key_Enter);
            } else {
                app::Program.Race_Files.Opening_Race = saved;
            }
            EXPECT_EQ(Run(), app_test::Script_Ran_Out);
            EXPECT_EQ(app::Program.Race.Runner_Names[2], "Arkle") << "the race is loaded";
            EXPECT_EQ(app::Program.Race.Details.Date,
                      date.value_or(race::Calendar_Day{1998, 3, 3}));
            EXPECT_FALSE(app::Race_Changed());
        }
    }
}

} // namespace
