// Race > Enter result. Three steps: the race is checked for what the book needs of it;
// a race facts form asks for its prize, date and distance where the race lacks them; the
// result window lists the runners, fifteen to a page since a form holds at most forty
// fields, each with a place and a starting price field. The fields store into the
// window's own texts: the race and the book change only when F10 has stored the result.
#include "app/enter_result_screen.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/dialogs.hpp"
#include "app/entry_form.hpp"
#include "app/program.hpp"
#include "app/race_date_screen.hpp"
#include "app/race_facts_form.hpp"
#include "app/race_file_screens.hpp"
#include "book/form_book.hpp"
#include "book/name_keys.hpp"
#include "book/race_csv.hpp"
#include "fields/fields.hpp"
#include "keys/key_codes.hpp"
#include "screen/screen.hpp"
#include "screen/windows.hpp"
#include "storage/file_places.hpp"
#include "storage/race_file.hpp"
#include "support/strings.hpp"

namespace app {

namespace {

// The result window runs from the menu only, never while a race form is open.
constexpr int Result_Table = 4;

constexpr int Runners_Per_Page = 15; // two fields each, within the engine's forty
constexpr int Window_Left = 4, Window_Top = 4, Window_Right = 77;
constexpr int Title_Row = 5;
constexpr int Field_Help_Row = 6;
constexpr int Heading_Row = 7;
constexpr int First_Runner_Row = 8;
constexpr int Number_Column = 6; // three columns, right-aligned
constexpr int Name_Column = 11;
constexpr int Place_Column = 45;
constexpr int Price_Column = 54;
constexpr std::size_t Price_Length = 8; // 100/30JF

struct Placed_Heading {
    int Column;
    std::string_view Text;
};

// Each over its column's fields.
constexpr std::array<Placed_Heading, 4> Headings = {
    {{Number_Column, "No."}, {Name_Column, "Horse"}, {44, "Place"}, {51, "Starting price"}}};
constexpr std::string_view Price_Help =
    "Starting price as 4.5, 7/2 or evens; leave it empty if not known";
constexpr std::string_view Price_Refusal =
    "Error a starting price is like 4.5, 7/2 or evens - press any key & correct";
constexpr std::string_view Place_Missing =
    "Every runner needs its place (0: did not finish) - press any key & correct";

// One runner of the result, in racecard-number order.
struct Runner_Result {
    int Runner = 0; // its runner number in the race
    int Number = 0; // its racecard number
    support::Bounded_String<2> Place;
    support::Bounded_String<Price_Length> Price;
};

struct Result_Form {
    std::vector<Runner_Result> Runners; // sized once: the fields are bound to its texts
    int Page = 0;
    int Pages = 1;
    // What the hook saw of the key that ended the form.
    keys::Key Last_Key = keys::No_Key;
    int Page_Turn = 0; // +1 PgDn, -1 PgUp
    bool Left = false;
};

bool Is_Yes_No(const race::Yes_No& text) {
    return race::Yes_No_Of(text).has_value();
}

std::string Number_Text(int n) {
    return support::Number_To_Text(n);
}

// Read as the race's value is: the place field takes digits and nothing else.
std::optional<int> Place_Of(std::string_view digits, int field_size) {
    const std::optional<std::int32_t> place = Value_Of(digits);
    if (!place || *place > field_size) return std::nullopt;
    return *place;
}

int First_On_Page(int page) {
    return page * Runners_Per_Page;
}

int Count_On_Page(const Result_Form& form, int page) {
    return std::min(Runners_Per_Page, static_cast<int>(form.Runners.size()) - First_On_Page(page));
}

// A help message centred within the window's borders, which a message centred on the
// screen would cover when it is as wide as the window.
int Help_Column(std::string_view message) {
    const int inside = Window_Right - Window_Left - 1;
    return Window_Left + 1 + std::max(0, (inside - static_cast<int>(message.size())) / 2);
}

int Place_Id(int row) {
    return 2 * row - 1;
}
int Price_Id(int row) {
    return 2 * row;
}

// The race, and on a page of a long field which of its runners the page shows.
std::string Page_Title(const Result_Form& form) {
    const auto& details = Program.Race.Details;
    std::string title = " " + std::string(details.Meeting.view()) + " - " +
                        std::string(details.Race_Time.view()) + ": the result";
    if (form.Pages > 1) {
        const int first = First_On_Page(form.Page);
        title += " (runners " + Number_Text(first + 1) + " to " +
                 Number_Text(first + Count_On_Page(form, form.Page)) + " of " +
                 Number_Text(static_cast<int>(form.Runners.size())) + ")";
    }
    return title + " ";
}

// The runner lines of a page: as many as the field has, up to a page's.
int Rows_Shown(const Result_Form& form) {
    return std::min(Runners_Per_Page, static_cast<int>(form.Runners.size()));
}

// As tall as the runners need, the keys below them; a full page ends on row 24.
int Keys_Row(const Result_Form& form) {
    return First_Runner_Row + Rows_Shown(form);
}

void Draw_Result_Window(const Result_Form& form) {
    screen::Open_Window(Window_Left, Window_Top, Window_Right, Keys_Row(form) + 1,
                        Entry_Window_Fg(), Entry_Window_Bg(), 9);
    Use_Entry_Window_Colours();
    for (const Placed_Heading& heading : Headings)
        screen::Write_Current(heading.Column, Heading_Row, heading.Text);
    const std::string keys = form.Pages > 1
                                 ? "PgUp, PgDn: the other runners.  F10 stores the result."
                                 : "Use Cursor Keys, Tab, or Enter.  F10 stores the result.";
    screen::Write_Centred(Window_Left, Window_Right, Keys_Row(form), In_Scheme(15, 0),
                          Entry_Window_Bg(), keys);
}

// The page's runners, their lines and their fields, round one cycle when the runners fit
// one page; otherwise a move past the page's edge ends the form (neighbour 0), and the
// caller turns the page.
void Set_Up_Page(Result_Form& form) {
    const int first = First_On_Page(form.Page);
    const int count = Count_On_Page(form, form.Page);
    const bool one_page = form.Pages == 1;
    const int field_size = static_cast<int>(form.Runners.size());
    Use_Entry_Window_Colours(); // again: a question box since may have left its own
    // The window's width less its borders, so a longer title of the page before is gone.
    screen::Write_Current(Window_Left + 1, Title_Row,
                          std::string(Window_Right - Window_Left - 1, ' '));
    screen::Write_Centred(Window_Left, Window_Right, Title_Row, In_Scheme(4, 0), 7,
                          Page_Title(form));
    for (int row = 0; row < Rows_Shown(form); ++row) {
        std::string line(Window_Right - Number_Column, ' ');
        if (row < count) {
            const Runner_Result& runner = form.Runners[static_cast<std::size_t>(first + row)];
            const std::string number = Number_Text(runner.Number);
            line.replace(3 - number.size(), number.size(), number);
            const std::string_view name = Program.Race.Runner_Names[runner.Runner].view();
            line.replace(Name_Column - Number_Column, name.size(), name);
        }
        screen::Write_Current(Number_Column, First_Runner_Row + row, line);
    }
    const std::string place_help = "Place 1 to " + Number_Text(field_size) +
                                   ", or 0 for Fell, Pulled Up, etc; equal places: a dead heat";

    Begin_Entry_Form(Result_Table, 2 * count, fields::Empty_Allowed);
    const auto edge = [&](int wrapped) { return one_page ? wrapped : 0; };
    for (int row = 1; row <= count; ++row) {
        const int screen_row = First_Runner_Row + row - 1;
        const bool top = row == 1;
        const bool bottom = row == count;
        fields::Add_Field(Place_Id(row), top ? edge(Place_Id(count)) : Place_Id(row - 1),
                          bottom ? edge(Place_Id(1)) : Place_Id(row + 1),
                          top ? edge(Price_Id(count)) : Price_Id(row - 1), Price_Id(row),
                          Place_Column, screen_row);
        fields::Add_Field(Price_Id(row), top ? edge(Price_Id(count)) : Price_Id(row - 1),
                          bottom ? edge(Price_Id(1)) : Price_Id(row + 1), Place_Id(row),
                          bottom ? edge(Place_Id(1)) : Place_Id(row + 1), Price_Column, screen_row);
        Runner_Result& runner = form.Runners[static_cast<std::size_t>(first + row - 1)];
        fields::Add_Text_Field(Place_Id(row), runner.Place, "##");
        fields::Set_Field_Options(Place_Id(row),
                                  fields::Empty_Allowed + fields::Right_Aligned +
                                      fields::Clear_On_First_Key,
                                  fields::Key_Set_Of("0123456789"));
        fields::Set_Text_Check(Place_Id(row), [field_size](std::string_view digits) {
            return Place_Of(digits, field_size) ? std::string()
                                                : fields::Range_Message_Text(0, field_size);
        });
        fields::Add_Message(Place_Id(row), Help_Column(place_help), Field_Help_Row, place_help);
        fields::Add_Text_Field(Price_Id(row), runner.Price, std::string(Price_Length, '*'));
        fields::Set_Text_Check(Price_Id(row), [](std::string_view text) {
            return book::Starting_Price_From_Text(text) ? std::string()
                                                        : std::string(Price_Refusal);
        });
        fields::Add_Message(Price_Id(row), Help_Column(Price_Help), Field_Help_Row, Price_Help);
    }
    fields::Set_Key_Hook([&form](keys::Key& key, std::uint8_t& field, std::uint8_t& action) {
        form.Last_Key = key;
        form.Page_Turn = 0;
        if (key == keys::Key_PgDn || key == keys::Key_PgUp) {
            const int turn = key == keys::Key_PgDn ? 1 : -1;
            key = keys::No_Key;
            if (form.Page + turn < 0 || form.Page + turn >= form.Pages) return;
            form.Page_Turn = turn;
            field = 0; // leaves the field as a move does, checked and stored, and ends the form
            return;
        }
        Stop_Filling_Hook(key, field, action);
        form.Left = action == fields::Abandon_Form;
    });
}

// Where a form ended by a move past the page's edge goes on: the page before or after
// (round from the last to the first), at the field the move leads to.
int Turn_Past_Edge(Result_Form& form, int left_field) {
    const keys::Key key = form.Last_Key;
    const bool up = key == keys::Key_Up || key == keys::Key_Mouse_Up;
    const bool down = key == keys::Key_Down || key == keys::Key_Mouse_Down;
    const bool price = left_field % 2 == 0;
    const bool back = up || (!down && !price); // up, or left from the first place
    form.Page = (form.Page + (back ? form.Pages - 1 : 1)) % form.Pages;
    const int count = Count_On_Page(form, form.Page);
    if (up) return price ? Price_Id(count) : Place_Id(count);
    if (down) return price ? Price_Id(1) : Place_Id(1);
    return back ? Price_Id(count) : Place_Id(1);
}

// The first runner (its index in form.Runners) without a place, or -1.
int First_Without_Place(const Result_Form& form) {
    const int field_size = static_cast<int>(form.Runners.size());
    for (std::size_t i = 0; i < form.Runners.size(); ++i) {
        if (!Place_Of(form.Runners[i].Place.view(), field_size)) return static_cast<int>(i);
    }
    return -1;
}

// The race's header with the facts asked for.
race::Race_Details Details_With(const Race_Fact_Texts& facts) {
    race::Race_Details details = Program.Race.Details;
    details.Date = Date_Of(facts.Date.view());
    details.Distance = Distance_Of(facts.Distance.view());
    details.Value = Value_Of(facts.Value.view());
    return details;
}

// The race as the book holds it, with the facts asked for and the result typed.
book::Book_Race Book_Race_Of(const Race_Fact_Texts& facts, const Result_Form& form) {
    book::Book_Race race = book::Book_Race_Of(Details_With(facts));
    const int field_size = static_cast<int>(form.Runners.size());
    for (const Runner_Result& runner : form.Runners) {
        race.Runners.push_back(book::Book_Runner{
            .Number = static_cast<std::uint8_t>(runner.Number),
            .Horse = support::Trimmed(Program.Race.Runner_Names[runner.Runner].view()),
            .Finish = static_cast<std::uint8_t>(*Place_Of(runner.Place.view(), field_size)),
            .Starting_Price = book::Starting_Price_From_Text(runner.Price.view())});
    }
    return race;
}

// Stores the race; false (said) when the book would not take it.
bool Store_In_Book(const book::Book_Race& race, bool& replaced) {
    std::unique_ptr<book::Form_Book> book;
    storage::File_Result result =
        book::Form_Book::Open(storage::Form_Book_File(), book::Form_Book::Use::Write, book);
    book::Store_Counts counts;
    if (result.Ok()) result = book->Store_Races(std::span<const book::Book_Race>(&race, 1), counts);
    if (!result.Ok()) {
        Show_Failure("The result was not stored in the form book:", result.Error);
        return false;
    }
    replaced = counts.Replaced > 0;
    return true;
}

// Whether the result may go into the book: yes when the book holds no race of this one's
// day, course and time, else the user's answer, asked before a result is typed. A book
// that cannot be read is said to be so, and nothing is entered.
bool May_Replace_Book_Result(const Race_Fact_Texts& facts) {
    const std::string path = storage::Form_Book_File();
    if (!book::Form_Book_Exists(path)) return true;
    std::unique_ptr<book::Form_Book> book;
    bool held = false;
    storage::File_Result result = book::Form_Book::Open(path, book::Form_Book::Use::Read, book);
    if (result.Ok()) result = book->Holds_Race(book::Book_Race_Of(Details_With(facts)), held);
    if (!result.Ok()) {
        Show_Failure("The form book cannot be read:", result.Error);
        return false;
    }
    if (!held) return true;
    const bool replace = Ask_Yes("The book already holds a result for this race. Replace it?");
    screen::Close_Window();
    return replace;
}

// Runs the result window until the result is stored (true) or the window is left.
bool Run_Result_Form(Result_Form& form, const Race_Fact_Texts& facts, bool& replaced) {
    Draw_Result_Window(form);
    int start = 1;
    bool stored = false;
    std::string_view refusal; // said over the page the form goes on at
    for (;;) {
        Set_Up_Page(form);
        if (!refusal.empty()) {
            fields::Show_All_Fields();
            fields::Engine_Message(refusal);
            refusal = {};
        }
        fields::Run_Fields(start);
        const int left_field = fields::Table().Current;
        fields::Dispose_Fields();
        const keys::Key key = form.Last_Key;
        if (form.Left || key == keys::Key_Right_Button) break;
        if (form.Page_Turn != 0) {
            form.Page += form.Page_Turn;
            start = 1;
            continue;
        }
        if (key != keys::Key_F10) {
            start = Turn_Past_Edge(form, left_field);
            continue;
        }
        if (const int missing = First_Without_Place(form); missing >= 0) {
            form.Page = missing / Runners_Per_Page;
            start = Place_Id(missing % Runners_Per_Page + 1);
            refusal = Place_Missing;
            continue;
        }
        if (Store_In_Book(Book_Race_Of(facts, form), replaced)) {
            stored = true;
            break;
        }
        start = left_field;
    }
    screen::Close_Window();
    return stored;
}

Result_Form Result_Form_For(const race::Race_Record& race) {
    Result_Form form;
    for (int r = 1; r <= race.Details.Field_Size; ++r)
        form.Runners.push_back(Runner_Result{r, race::Displayed_Number(race, r), {}, {}});
    std::stable_sort(
        form.Runners.begin(), form.Runners.end(),
        [](const Runner_Result& a, const Runner_Result& b) { return a.Number < b.Number; });
    const int n = static_cast<int>(form.Runners.size());
    form.Pages = (n + Runners_Per_Page - 1) / Runners_Per_Page;
    return form;
}

} // namespace

std::string Missing_For_The_Book(const race::Race_Record& race) {
    const auto& details = race.Details;
    if (details.Field_Size < storage::Min_Saved_Runners) return "fill in its runners first.";
    if (support::Trimmed(details.Meeting.view()).empty()) return "fill in its meeting first.";
    if (support::Trimmed(details.Race_Time.view()).empty()) return "fill in its time first.";
    if (!Is_Yes_No(details.Flat)) return "answer Flat (Y or N) first.";
    if (details.Going == 0) return "fill in its going first.";
    std::vector<std::string> keys;
    for (int r = 1; r <= details.Field_Size; ++r) {
        const std::string name = support::Trimmed(race.Runner_Names[r].view());
        if (name.empty()) return "fill in the name of runner " + Number_Text(r) + " first.";
        keys.push_back(book::Name_Key(name));
    }
    for (int r = 2; r <= details.Field_Size; ++r) {
        for (int earlier = 1; earlier < r; ++earlier) {
            if (keys[static_cast<std::size_t>(r - 1)] !=
                keys[static_cast<std::size_t>(earlier - 1)])
                continue;
            return "runners " + Number_Text(earlier) + " and " + Number_Text(r) +
                   " have one name: change one first.";
        }
    }
    for (int r = 2; r <= details.Field_Size; ++r) {
        for (int earlier = 1; earlier < r; ++earlier) {
            if (race::Displayed_Number(race, r) != race::Displayed_Number(race, earlier)) continue;
            return "runners " + Number_Text(earlier) + " and " + Number_Text(r) +
                   " have one racecard number (" + Number_Text(race::Displayed_Number(race, r)) +
                   ").";
        }
    }
    return "";
}

void Enter_Result() {
    if (const std::string missing = Missing_For_The_Book(Program.Race); !missing.empty()) {
        Show_Message({"The form book cannot hold this race yet:", missing});
        return;
    }
    Race_Fact_Texts facts = Race_Fact_Texts_Of(Program.Race.Details);
    std::vector<Race_Fact> asked;
    if (!Program.Race.Details.Value) asked.push_back(Race_Fact::Value);
    if (!Program.Race.Details.Date) {
        asked.push_back(Race_Fact::Date);
        facts.Date = Date_Digits(Today_On_The_Clock());
    }
    if (!Program.Race.Details.Distance) asked.push_back(Race_Fact::Distance);
    if (!asked.empty() &&
        Run_Race_Facts_Form("The race for the form book", asked, facts) != Form_Ending::Finished)
        return;

    if (!May_Replace_Book_Result(facts)) return;

    Result_Form form = Result_Form_For(Program.Race);
    bool replaced = false;
    if (!Run_Result_Form(form, facts, replaced)) return;

    Program.Race.Details = Details_With(facts);
    Keep_Last_Race();
    if (replaced) {
        Show_Message({"The result is stored in the form book,",
                      "in place of the one it held for this race."});
    } else {
        Show_Message({"The result is stored in the form book."});
    }
}

} // namespace app
