// Filling the runners' form from the form book: which runners, the book's form on the
// race's day at its course and distance (or a new race's, for a stale form the book does
// not know then), and the list marks.
#include "app/form_from_book.hpp"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "app/dialogs.hpp"
#include "app/program.hpp"
#include "app/race_date_screen.hpp"
#include "app/race_file_screens.hpp"
#include "book/form_book.hpp"
#include "storage/file_places.hpp"
#include "support/strings.hpp"

namespace app {

namespace {

constexpr std::string_view Book_Mark = " -Book";

// What runner r's form would be filled for now.
Book_Fill_Facts Facts_Now(int r) {
    const race::Race_Details& details = Program.Race.Details;
    return Book_Fill_Facts{.Name = Program.Race.Runner_Names[r],
                           .Day = details.Date ? *details.Date : Today_On_The_Clock(),
                           .Meeting = details.Meeting,
                           .Distance = details.Distance};
}

// A form the book filled for other facts than those of now.
bool Stale(int r) {
    return Program.Book_Fills.Filled[r] && Program.Book_Fills.Filled_For[r] != Facts_Now(r);
}

// The runners to fill: every stale one, and each named one with a name new or changed, a
// form untouched and unopened.
std::vector<int>
Runners_To_Fill(const race::Numbered<race::Runner_Name, race::Max_Runners>& names_before) {
    std::vector<int> runners;
    for (int r = 1; r <= Program.Race.Details.Field_Size; ++r) {
        if (Program.Book_Fills.Opened[r]) continue;
        const bool fresh = !support::Trimmed(Program.Race.Runner_Names[r].view()).empty() &&
                           Program.Race.Runner_Names[r] != names_before[r] &&
                           Form_Untouched(Program.Race.Runner_Form[r]);
        if (fresh || Stale(r)) runners.push_back(r);
    }
    return runners;
}

// Fills each of runners the book knows now and empties each stale one it does not (the
// book, when there is none, knowing nothing); true when any form changed. A book that
// cannot be read is said and stops the filling there.
bool Fill_Runners(const std::vector<int>& runners) {
    std::unique_ptr<book::Form_Book> book;
    if (Form_Book_Present()) {
        const storage::File_Result opened =
            book::Form_Book::Open(storage::Form_Book_File(), book::Form_Book::Use::Read, book);
        if (!opened.Ok()) {
            Show_Failure("The form book cannot be read, so no form was filled from it:",
                         opened.Error);
            return false;
        }
    }
    bool changed = false;
    for (const int r : runners) {
        const Book_Fill_Facts facts = Facts_Now(r);
        std::optional<race::Runner_Form> form;
        if (book && !support::Trimmed(facts.Name.view()).empty()) {
            std::optional<std::string_view> distance;
            if (facts.Distance) distance = facts.Distance->view();
            const storage::File_Result read = book->Form_On_Date(
                facts.Name.view(), book::Day_Of(facts.Day), facts.Meeting.view(), distance, form);
            if (!read.Ok()) {
                Show_Failure("The form book cannot be read, so not every form was filled:",
                             read.Error);
                break;
            }
        }
        race::Runner_Form& held = Program.Race.Runner_Form[r];
        if (form) {
            held = *form;
            Program.Book_Fills.Filled[r] = true;
            Program.Book_Fills.Filled_For[r] = facts;
            changed = true;
        } else if (Program.Book_Fills.Filled[r]) {
            held = race::New_Race_Form();
            Program.Book_Fills.Filled[r] = false;
            changed = true;
        }
    }
    return changed;
}

} // namespace

void Forget_Book_Fills() {
    Program.Book_Fills = Book_Fill_State{};
}

bool Form_Book_Present() {
    return book::Form_Book_Exists(storage::Form_Book_File());
}

bool Form_Untouched(const race::Runner_Form& form) {
    return form == race::New_Race_Form() || form == race::Runner_Form{};
}

void Fill_Forms_From_Book(
    const race::Numbered<race::Runner_Name, race::Max_Runners>& names_before) {
    const std::vector<int> runners = Runners_To_Fill(names_before);
    const bool changed = !runners.empty() && Fill_Runners(runners);
    for (int r = 1; r <= Program.Race.Details.Field_Size; ++r) {
        if (!Program.Book_Fills.Filled[r]) continue;
        Program.Race.Pick_Texts[r] =
            std::string(Program.Race.Runner_Names[r].view()) + std::string(Book_Mark);
    }
    if (changed) Keep_Last_Race();
}

void Note_Form_Opened(int r) {
    Program.Book_Fills.Opened[r] = true;
    Program.Book_Fills.Filled[r] = false;
}

} // namespace app
