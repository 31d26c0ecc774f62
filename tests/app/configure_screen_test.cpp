// Configure on the virtual console: the form and its help messages, a changed weight saved
// with F10 and used by Analysis, kept over a new start-up and undone with Alt-R; the value
// bands taken from the form book with Alt-V; refusals
// (a number out of range, bands out of order, numbers Alt-E left empty); Esc; a settings
// file that cannot be used at start-up, or saved. Ratings are worked by hand in the comments.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/configure_screen.hpp"
#include "app/program.hpp"
#include "book/form_book.hpp"
#include "keys/key_codes.hpp"
#include "program_fixture.hpp"
#include "screen/screen.hpp"
#include "storage/file_places.hpp"
#include "storage/rating_settings_file.hpp"

namespace {

using app_test::Program_Test;
using app_test::Script_Ran_Out;
using app_test::Trimmed;
using file_test::Contents_Of;
using file_test::Put_File;
using platform::Virtual_Console;

// Three runners over jumps on good, each with one past race on heavy (too far off good for
// the going form):
//   Alpha    won of 8 worth 12000:  1875 x 35 (result 1, first band) = 65
//   Bravo    won of 8 worth 1000:   1875 x 20 (result 1, otherwise)  = 37
//   Charlie  2nd of 8 worth 5000:   1750 x 25 (result 2, third band) = 43
// With result 1's weight "otherwise" 40, Bravo gets 1875 x 40 = 75.
void Enter_Three_Runners() {
    auto& race = app::Program.Race;
    race.Details = {.Meeting = "Chester",
                    .Flat = "N",
                    .Going = 3,
                    .Race_Time = "2.30",
                    .Handicap = "N",
                    .Field_Size = 3};
    const char* names[] = {"Alpha", "Bravo", "Charlie"};
    const race::Past_Race past[] = {{12000, 8, 6, 1, 0}, {1000, 8, 6, 1, 0}, {5000, 8, 6, 2, 0}};
    for (int i = 1; i <= 3; ++i) {
        race.Runner_Names[i] = names[i - 1];
        race.Runner_Form[i].Past_Races[1] = past[i - 1];
    }
}

// Field 9 is result 1's weight in the last column: Tab from the first band passes the
// other three bands and result 1's first four weights.
void To_Result_1_Otherwise(Virtual_Console& c) {
    for (int k = 1; k < 9; ++k) c.Key(keys::Key_Tab);
}

// The lines of the message window, from row 11 to its "Press any key", a path broken over
// lines joined again.
std::vector<std::string> Message_Lines(const Virtual_Console& c) {
    std::vector<std::string> lines;
    for (int row = 11; row < 24; ++row) {
        // Between the window's side borders.
        const std::string text = c.Text(2, row, 78); // inside the backdrop's frame
        const std::string border = "│";
        const std::size_t left = text.find(border), right = text.rfind(border);
        if (left == std::string::npos || right == left) break;
        const std::string line =
            Trimmed(text.substr(left + border.size(), right - left - border.size()));
        if (line.rfind("Press any key", 0) == 0) break;
        if (line.empty()) continue;
        if (!lines.empty() && lines.back().ends_with("/")) {
            lines.back() += line;
        } else {
            lines.push_back(line);
        }
    }
    return lines;
}

// Each step a checkpoint of its own, so that steps queued one after the other run in that
// order: the keys a checkpoint types are all read before the next checkpoint runs.
class Configure_Test : public Program_Test {
protected:
    void Step(std::function<void(Virtual_Console&)> step) { console.Then(std::move(step)); }

    // Start-up clears the race, so it is put in at a wait in the menu.
    void Enter_Race() {
        Step([](Virtual_Console&) { Enter_Three_Runners(); });
    }

    void Open_Configure() {
        Step([](Virtual_Console& c) {
            c.Type("c");
            c.Key(keys::Key_Enter);
        });
    }

    // Analysis from the menu: the result window's title row and its two lines, then a key
    // closes it.
    void Analyse_And_Expect(const std::string& title, const std::string& first,
                            const std::string& second) {
        Step([](Virtual_Console& c) {
            c.Type("a");
            c.Key(keys::Key_Enter);
        });
        Step([=](Virtual_Console& c) {
            EXPECT_EQ(Trimmed(c.Text(21, 11, 39)), title);
            EXPECT_EQ(c.Text(21, 11, 39).find_first_not_of(' '), (39 - title.size()) / 2);
            EXPECT_EQ(c.Text(22, 13, 30).substr(0, first.size()), first);
            EXPECT_EQ(c.Text(22, 14, 30).substr(0, second.size()), second);
            c.Type(" ");
        });
    }
};

TEST_F(Configure_Test, The_Form_Shows_The_Settings_In_Force_With_A_Help_Message_For_Each) {
    Open_Configure();
    Step([](Virtual_Console& c) {
        EXPECT_EQ(Trimmed(c.Text(4, 5, 74)), "Configure the Rating");
        EXPECT_EQ(c.Text(4, 5, 74).find('C'), 27u);
        EXPECT_EQ(c.Text(6, 7, 70),
                  "Value over:      ·····10000 ······7000 ······4000 ······2000 otherwise");
        EXPECT_EQ(c.Text(6, 8, 66),
                  "Result 1:                35         30         27         25    20");
        EXPECT_EQ(c.Text(6, 12, 66),
                  "Other result:            17         15         10         ·5    ·3");
        EXPECT_EQ(c.Text(6, 14, 71),
                  "Improving form bonus:    10 points when each score beats the one before");
        EXPECT_EQ(c.Text(6, 16, 27), "Absence limit, flat:  ···21");
        EXPECT_EQ(c.Text(6, 20, 27), "Going form within:        1");
        EXPECT_EQ(c.Attr(32, 7), 0x1F); // band 1 is the current field
        EXPECT_EQ(Trimmed(c.Text(4, 22, 74)),
                  "F10 saves, Alt-B back-tests, Alt-V bands from the book, Alt-R defaults.");
    });
    // Every field's help message in turn, each inside the window's borders.
    std::vector<std::string> messages;
    for (int field = 1; field <= 36; ++field) {
        Step([&messages](Virtual_Console& c) {
            EXPECT_EQ(c.Text(3, 21, 1), "│");
            EXPECT_EQ(c.Text(78, 21, 1), "│");
            messages.push_back(Trimmed(c.Text(4, 21, 74)));
            c.Key(keys::Key_Tab);
        });
    }
    EXPECT_EQ(Run(), Script_Ran_Out);
    ASSERT_EQ(messages.size(), 36u);
    EXPECT_EQ(messages[0],
              "Value band 1: races worth more than this use its column, 0 to 2147483647");
    EXPECT_EQ(messages[4], "Score weight for result 1 in value band 1, 0 to 99");
    EXPECT_EQ(messages[8], "Score weight for result 1 in lower values, 0 to 99");
    EXPECT_EQ(messages[28], "Score weight for other results in lower values, 0 to 99");
    EXPECT_EQ(messages[33], "Divisor of the field size giving the handicap front share, 1 to 40");
    EXPECT_EQ(messages[35], "Going steps a past 1st or 2nd may be from this race's, 0 to 5");
}

// The journey of a saved weight: a weight changed and saved moves the top two, a new start-up
// keeps it, and Alt-R brings the old ratings back.
TEST_F(Configure_Test, A_Saved_Weight_Rates_Every_Analysis_Until_The_Defaults_Come_Back) {
    Enter_Race();
    Analyse_And_Expect("Chester - 2.30", "Alpha 65", "Charlie 43");
    Open_Configure();
    Step([](Virtual_Console& c) {
        To_Result_1_Otherwise(c);
        c.Type("40");
        c.Key(keys::Key_F10);
    });
    Step([this](Virtual_Console&) {
        EXPECT_EQ(screen::State.Window_Count(), 0);
        EXPECT_EQ(app::Program.Settings.Score_Weights[0][4], 40);
        race::Rating_Settings saved;
        EXPECT_EQ(storage::Load_Rating_Settings(Settings_File(), saved).Error, "");
        EXPECT_EQ(saved, app::Program.Settings);
    });
    Analyse_And_Expect("Chester - 2.30, own weights", "Bravo 75", "Alpha 65");
    Step([this](Virtual_Console&) { Then_Quit(); });
    ASSERT_EQ(Run(), 0);

    Fresh(); // a new start-up on the same settings folder
    Step([](Virtual_Console&) { EXPECT_EQ(app::Program.Settings.Score_Weights[0][4], 40); });
    Enter_Race();
    Analyse_And_Expect("Chester - 2.30, own weights", "Bravo 75", "Alpha 65");
    Open_Configure();
    Step([](Virtual_Console& c) {
        EXPECT_EQ(c.Text(70, 8, 2), "40");
        c.Key(app::Key_Alt_R);
    });
    Step([](Virtual_Console& c) {
        EXPECT_EQ(Trimmed(c.Text(1, 24, 80)),
                  "Bring back the default ratings!  Are you sure? (Y/N)");
        c.Type("y");
    });
    Step([](Virtual_Console& c) {
        EXPECT_EQ(c.Text(70, 8, 2), "20");
        c.Key(keys::Key_F10);
    });
    Step([](Virtual_Console&) { EXPECT_TRUE(race::Is_Default(app::Program.Settings)); });
    Analyse_And_Expect("Chester - 2.30", "Alpha 65", "Charlie 43");
    EXPECT_EQ(Run(), Script_Ran_Out);
    race::Rating_Settings saved;
    EXPECT_EQ(storage::Load_Rating_Settings(Settings_File(), saved).Error, "");
    EXPECT_TRUE(race::Is_Default(saved));
}

// A long title keeps within the window: the note shortens to "(own)".
TEST_F(Configure_Test, The_Own_Weights_Note_Fits_A_Title_Of_28_Characters) {
    race::Rating_Settings own;
    own.Adjustment = 6;
    ASSERT_EQ(storage::Save_Rating_Settings(Settings_File(), own).Error, "");
    Step([](Virtual_Console&) {
        Enter_Three_Runners();
        app::Program.Race.Details.Meeting = "Market Rasen Evening";
        app::Program.Race.Details.Race_Time = "12:45";
    });
    Analyse_And_Expect("Market Rasen Evening - 12:45 (own)", "Alpha 65", "Charlie 43");
    EXPECT_EQ(Run(), Script_Ran_Out);
}

TEST_F(Configure_Test, Refused_Values_Keep_The_Form_Open_In_Their_Field) {
    struct Case {
        const char* What;
        void (*Keys)(Virtual_Console&);
        const char* Message; // on row 24
        int Column, Row;     // the cursor afterwards: the last place of the refused field
    } cases[] = {
        {"an improving-form bonus of 60",
         [](Virtual_Console& c) {
             for (int k = 1; k < 30; ++k) c.Key(keys::Key_Tab);
             c.Type("60");
             c.Key(keys::Key_Tab);
         },
         "Error value must be in the range 0 to 50 - press any key & correct", 32, 14},
        {"band 2 above band 1",
         [](Virtual_Console& c) {
             c.Key(keys::Key_Tab);
             c.Type("20000");
             c.Key(keys::Key_F10);
         },
         "Each value band must be below the one before it - press any key & correct", 43, 7},
        // Alt-E empties every field without a check; F10 checks the current one only. Band
        // 3's 0 is not below band 2's.
        {"every field emptied",
         [](Virtual_Console& c) {
             c.Key(keys::Key_Alt_E);
             c.Type("y");
             c.Type("9");
             c.Key(keys::Key_F10);
         },
         "Each value band must be below the one before it - press any key & correct", 54, 7},
        {"bands in order, the rest emptied",
         [](Virtual_Console& c) {
             c.Key(keys::Key_Alt_E);
             c.Type("y");
             c.Type("9");
             for (const char* band : {"8", "7", "6"}) {
                 c.Key(keys::Key_Tab);
                 c.Type(band);
             }
             c.Key(keys::Key_F10);
         },
         "Error value must be in the range 1 to 40 - press any key & correct", 32, 18},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Fresh();
        Open_Configure();
        Step(c.Keys);
        Step([&c](Virtual_Console& v) {
            EXPECT_EQ(Trimmed(v.Text(1, 24, 80)), c.Message);
            v.Type(" ");
        });
        Step([&c](Virtual_Console& v) {
            EXPECT_EQ(Trimmed(v.Text(4, 5, 74)), "Configure the Rating"); // still open
            EXPECT_EQ(v.Shown().Cursor.Column, c.Column);
            EXPECT_EQ(v.Shown().Cursor.Row, c.Row);
            EXPECT_TRUE(race::Is_Default(app::Program.Settings));
        });
        EXPECT_EQ(Run(), Script_Ran_Out);
        EXPECT_FALSE(std::filesystem::exists(Settings_File()));
    }
}

TEST_F(Configure_Test, Esc_Asks_And_Y_Leaves_Everything_As_It_Was) {
    Open_Configure();
    Step([](Virtual_Console& c) {
        To_Result_1_Otherwise(c);
        c.Type("40");
        c.Key(keys::Key_Tab);
        c.Key(keys::Key_Esc);
    });
    Step([](Virtual_Console& c) {
        EXPECT_EQ(Trimmed(c.Text(22, 13, 39)), "Do you want to stop filling this in?");
        c.Type("n"); // goes on in the form
    });
    Step([](Virtual_Console& c) {
        EXPECT_EQ(c.Text(70, 8, 2), "40");
        c.Key(keys::Key_Esc);
        c.Type("y");
    });
    Step([](Virtual_Console&) {
        EXPECT_EQ(screen::State.Window_Count(), 0);
        EXPECT_TRUE(race::Is_Default(app::Program.Settings));
    });
    Open_Configure();
    Step([](Virtual_Console& c) { EXPECT_EQ(c.Text(70, 8, 2), "20"); });
    EXPECT_EQ(Run(), Script_Ran_Out);
    EXPECT_FALSE(std::filesystem::exists(Settings_File()));
}

// Races of two runners worth the values given, one a day, into the test's form book.
void Put_Races_Worth(const std::vector<std::int32_t>& values) {
    std::unique_ptr<book::Form_Book> book;
    ASSERT_EQ(
        book::Form_Book::Open(storage::Form_Book_File(), book::Form_Book::Use::Write, book).Error,
        "");
    std::vector<book::Book_Race> races;
    for (const std::int32_t value : values) {
        book::Book_Race race;
        race.Day = *book::Day_From_Text("2026-05-01") + static_cast<int>(races.size());
        race.Course = "Sha Tin";
        race.Time = "13:00";
        race.Going = 3;
        race.Value = value;
        race.Runners = {{1, "Arkle", 1, {}}, {2, "Red Rum", 2, {}}};
        races.push_back(race);
    }
    book::Store_Counts counts;
    ASSERT_EQ(book->Store_Races(races, counts).Error, "");
}

// Alt-V puts the value bands of the book's races into the form, shown there and said in a
// window; F10 keeps them, Esc does not. Without a book, or with races worth too little for
// four bands, a window says so and the bands stay.
TEST_F(Configure_Test, Alt_V_Takes_The_Value_Bands_From_The_Book) {
    // Ten HK$ races of 100000 to 1000000: places 8, 6, 4 and 2 of ten.
    std::vector<std::int32_t> hong_kong;
    for (std::int32_t k = 10; k >= 1; --k) hong_kong.push_back(k * 100000);
    const std::string defaults_row =
        "Value over:      ·····10000 ······7000 ······4000 ······2000 otherwise";
    const race::Band_Floors defaults = race::Default_Rating_Settings.Value_Bands;
    struct Case {
        const char* What;
        std::optional<std::vector<std::int32_t>> Book; // nothing: no book
        bool Kept;                                     // F10, else Esc and Y
        std::vector<std::string> Message;
        std::string Band_Row;
        race::Band_Floors Bands; // in force afterwards
    } cases[] = {
        {"HK$ prizes kept",
         hong_kong,
         true,
         {"The value bands of the 10 races in the form book:",
          "their values at the 80th, 60th, 40th and 20th percentiles.",
          "F10 keeps them, as it keeps every number of the form."},
         "Value over:      ····800000 ····600000 ····400000 ····200000 otherwise",
         {800000, 600000, 400000, 200000}},
        {"HK$ prizes left with Esc",
         hong_kong,
         false,
         {"The value bands of the 10 races in the form book:",
          "their values at the 80th, 60th, 40th and 20th percentiles.",
          "F10 keeps them, as it keeps every number of the form."},
         "Value over:      ····800000 ····600000 ····400000 ····200000 otherwise",
         defaults},
        {"no book",
         std::nullopt,
         true,
         {"There is no form book yet to take value bands from:",
          "import results first, or enter one with Race > Enter result."},
         defaults_row,
         defaults},
        {"races worth 2",
         std::vector<std::int32_t>{2, 2, 2},
         true,
         {"The races of the form book are worth too little",
          "for four value bands, each below the one before it."},
         defaults_row,
         defaults},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Fresh();
        std::filesystem::remove(storage::Form_Book_File());
        std::filesystem::remove(Settings_File()); // the case before may have saved some
        if (c.Book) Put_Races_Worth(*c.Book);
        Open_Configure();
        Step([](Virtual_Console& v) { v.Key(app::Key_Alt_V); });
        Step([&c](Virtual_Console& v) {
            // The message window over the form, its lines from row 11, the new bands above it.
            for (std::size_t k = 0; k < c.Message.size(); ++k)
                EXPECT_NE(v.Text(1, 11 + static_cast<int>(k), 80).find(c.Message[k]),
                          std::string::npos)
                    << c.Message[k];
            EXPECT_EQ(v.Text(6, 7, 70), c.Band_Row);
            v.Type(" ");
        });
        Step([&c](Virtual_Console& v) {
            EXPECT_EQ(v.Text(6, 7, 70), c.Band_Row) << "shown in the form";
            v.Key(c.Kept ? keys::Key_F10 : keys::Key_Esc);
            if (!c.Kept) v.Type("y");
        });
        Step([](Virtual_Console&) { EXPECT_EQ(screen::State.Window_Count(), 0); });
        EXPECT_EQ(Run(), Script_Ran_Out);
        EXPECT_EQ(app::Program.Settings.Value_Bands, c.Bands);
    }
}

TEST_F(Configure_Test, A_Settings_File_That_Cannot_Be_Used_Is_Named_Once_And_The_Defaults_Rule) {
    std::filesystem::create_directories(Config_Home() + "/furlonix");
    const std::string text = R"({"format": "furlonix-rating", "adjustment": 30})";
    Put_File(Settings_File(), text);
    Step([this](Virtual_Console& c) {
        EXPECT_EQ(Message_Lines(c),
                  (std::vector<std::string>{
                      "The rating settings could not be read; the defaults are in force:",
                      Settings_File() + ":", "adjustment 30 is not 0..20"}));
        EXPECT_TRUE(race::Is_Default(app::Program.Settings));
        c.Type(" ");
    });
    Step([](Virtual_Console&) { EXPECT_EQ(screen::State.Window_Count(), 0); });
    Enter_Race();
    Analyse_And_Expect("Chester - 2.30", "Alpha 65", "Charlie 43");
    // Back at the menu after Analysis: the message is not shown again.
    Step([](Virtual_Console& c) {
        EXPECT_EQ(screen::State.Window_Count(), 0);
        EXPECT_EQ(c.Bytes(3, 12, 5), std::string(5, char(178)));
    });
    EXPECT_EQ(Run(), Script_Ran_Out);
    EXPECT_EQ(Contents_Of(Settings_File()), text); // left for the user to mend
}

TEST_F(Configure_Test, Settings_That_Cannot_Be_Saved_Are_In_Force_And_Say_So) {
    // A file where the settings' folder would be, named once start-up has read nothing.
    const std::string blocked = files / "a-file";
    Put_File(blocked, "");
    Step([&blocked](Virtual_Console&) {
        setenv("FURLONIX_RATING", (blocked + "/rating.json").c_str(), 1);
    });
    Open_Configure();
    Step([](Virtual_Console& c) {
        To_Result_1_Otherwise(c);
        c.Type("40");
        c.Key(keys::Key_F10);
    });
    Step([&blocked](Virtual_Console& c) {
        EXPECT_EQ(Message_Lines(c),
                  (std::vector<std::string>{"The settings are in force but could not be saved:",
                                            blocked + "/rating.json:", "Not a directory"}));
        EXPECT_EQ(app::Program.Settings.Score_Weights[0][4], 40);
    });
    EXPECT_EQ(Run(), Script_Ran_Out);
}

} // namespace
