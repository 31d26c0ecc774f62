// What the tests of the form book's screens share: races put into a book of the test's own
// folder and read back, forms written as the book's rule gives them, and the keys that
// take a race through the entry screens on the virtual console.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "book/form_book.hpp"
#include "book/form_on_date.hpp"
#include "keys/key_codes.hpp"
#include "platform/virtual_console.hpp"
#include "program_fixture.hpp"
#include "race/race_record.hpp"
#include "storage/file_places.hpp"

namespace book_screens_test {

using platform::Virtual_Console;

struct Run_Line {
    std::string Horse;
    int Finish;
};

// A race of the book: its runners numbered in the order given.
inline book::Book_Race Book_Race_On(const std::string& date, const std::string& course,
                                    const std::string& time, int going, int value,
                                    std::optional<std::string> distance,
                                    const std::vector<Run_Line>& runs) {
    book::Book_Race book_race;
    book_race.Day = *book::Day_From_Text(date);
    book_race.Course = course;
    book_race.Time = time;
    book_race.Flat = true;
    book_race.Going = static_cast<std::uint8_t>(going);
    book_race.Distance = std::move(distance);
    book_race.Value = value;
    std::uint8_t number = 0;
    for (const Run_Line& run : runs)
        book_race.Runners.push_back(
            book::Book_Runner{++number, run.Horse, static_cast<std::uint8_t>(run.Finish), {}});
    return book_race;
}

inline std::string Date_Of(const book::Book_Race& book_race) {
    return book::Day_Text(book_race.Day);
}

inline race::Past_Race Past(std::int32_t value, int runners, int going, int result) {
    return race::Past_Race{.Value = value,
                           .Runners = static_cast<std::uint8_t>(runners),
                           .Going = static_cast<std::uint8_t>(going),
                           .Result = static_cast<std::uint8_t>(result),
                           .Score = 0};
}

inline race::Runner_Form Form(int days, const char* course_winner, const char* distance_winner,
                              std::vector<race::Past_Race> past) {
    race::Runner_Form form;
    form.Days_Since_Run = static_cast<std::uint16_t>(days);
    form.Course_Winner = course_winner;
    form.Distance_Winner = distance_winner;
    past.resize(3, Past(0, 0, 0, 0));
    for (int i = 1; i <= 3; ++i) form.Past_Races[i] = past[static_cast<std::size_t>(i - 1)];
    return form;
}

// A text as the runner list's 35-column text column shows it.
inline std::string Listed(const std::string& text) {
    return (text + std::string(35, ' ')).substr(0, 35);
}

inline void Tab_In(Virtual_Console& c, const std::string& text) {
    c.Type(text);
    c.Key(keys::Key_Tab);
}

// New race and its details, the last field ended with F10. Meeting, flat and going are
// typed when given; empty, they keep what the race before left. Replacing a race that was
// never saved, New race asks first: the answer is Y.
inline void New_Race(Virtual_Console& c, const std::string& meeting, const std::string& time,
                     int runners, bool replacing = false) {
    c.Type(replacing ? "rny" : "rn");
    Tab_In(c, meeting);
    Tab_In(c, meeting.empty() ? "" : "y");
    Tab_In(c, meeting.empty() ? "" : "3");
    Tab_In(c, time);
    Tab_In(c, "n");
    c.Type(std::to_string(runners));
    c.Key(keys::Key_F10);
}

inline void Names(Virtual_Console& c, const std::vector<std::string>& names) {
    for (const std::string& name : names) Tab_In(c, name);
    c.Key(keys::Key_F10);
}

// F10 in the runner list and a key for the advice window.
inline void Leave_List(Virtual_Console& c) {
    c.Key(keys::Key_F10);
    c.Type(" ");
}

inline bool Shows(const Virtual_Console& c, const std::string& text) {
    return c.Screen_Text().find(text) != std::string::npos;
}

class Form_Book_Screens_Test : public app_test::Program_Test {
protected:
    void Put_In_Book(const std::vector<book::Book_Race>& races) {
        std::unique_ptr<book::Form_Book> book;
        ASSERT_TRUE(
            book::Form_Book::Open(storage::Form_Book_File(), book::Form_Book::Use::Write, book)
                .Ok());
        book::Store_Counts counts;
        ASSERT_TRUE(book->Store_Races(races, counts).Ok());
    }

    // The horse's runs in the book, the most recent first.
    std::vector<book::Horse_Run> Runs_Of(const std::string& horse) {
        std::unique_ptr<book::Form_Book> book;
        std::vector<book::Horse_Run> runs;
        if (!book::Form_Book::Open(storage::Form_Book_File(), book::Form_Book::Use::Read, book)
                 .Ok())
            return runs;
        std::string name;
        bool known = false;
        EXPECT_TRUE(book->Horse_Runs(horse, name, runs, known).Ok());
        return runs;
    }
};

// A race as the entry screens leave it, named runners with the New race forms, for a
// program started on it (as with a file on the command line).
inline race::Race_Record Entered_Race(const std::vector<std::string>& names) {
    race::Race_Record entered{};
    race::Reset_For_New_Race(entered);
    entered.Details.Meeting = "Chester";
    entered.Details.Flat = "y";
    entered.Details.Going = 3;
    entered.Details.Race_Time = "2:30";
    entered.Details.Handicap = "n";
    entered.Details.Field_Size = static_cast<std::uint8_t>(names.size());
    entered.Details.Date = race::Calendar_Day{1998, 3, 3};
    for (int r = 1; r <= static_cast<int>(names.size()); ++r) {
        entered.Runner_Names[r] = names[static_cast<std::size_t>(r - 1)];
        entered.Pick_Texts[r] = names[static_cast<std::size_t>(r - 1)] + "      ";
    }
    return entered;
}

inline std::string Centred_Row(std::string_view text) {
    const std::size_t left = (80 - text.size()) / 2;
    return std::string(left, ' ') + std::string(text) + std::string(80 - left - text.size(), ' ');
}

} // namespace book_screens_test
