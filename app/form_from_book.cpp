// Filling the runners' form from the form book: which runners, the book's form on the
// race's day at its course and distance, and the list marks.
#include "app/form_from_book.hpp"

#include <memory>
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

// The runners to fill: named, with a name new or changed, a form untouched and unopened.
std::vector<int>
Runners_To_Fill(const race::Numbered<race::Runner_Name, race::Max_Runners>& names_before) {
    std::vector<int> runners;
    for (int r = 1; r <= Program.Race.Details.Field_Size; ++r) {
        if (support::Trimmed(Program.Race.Runner_Names[r].view()).empty()) continue;
        if (Program.Race.Runner_Names[r] == names_before[r]) continue;
        if (Program.Book_Fills.Opened[r] || !Form_Untouched(Program.Race.Runner_Form[r])) continue;
        runners.push_back(r);
    }
    return runners;
}

// Fills the runners the book knows; false when the book could not be read.
bool Fill_Known_Runners(const std::vector<int>& runners) {
    std::unique_ptr<book::Form_Book> book;
    storage::File_Result result =
        book::Form_Book::Open(storage::Form_Book_File(), book::Form_Book::Use::Read, book);
    if (!result.Ok()) {
        Show_Failure("The form book cannot be read, so no form was filled from it:", result.Error);
        return false;
    }
    const race::Calendar_Day date =
        Program.Race.Details.Date ? *Program.Race.Details.Date : Today_On_The_Clock();
    result = book::Fill_Known_Forms(*book, Program.Race, book::Day_Of(date), runners,
                                    Program.Book_Fills.Filled);
    if (!result.Ok()) {
        Show_Failure("The form book cannot be read, so not every form was filled:", result.Error);
        return false;
    }
    return true;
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
    if (!runners.empty() && Form_Book_Present()) Fill_Known_Runners(runners);
    bool any = false;
    for (int r = 1; r <= Program.Race.Details.Field_Size; ++r) {
        if (!Program.Book_Fills.Filled[r]) continue;
        Program.Race.Pick_Texts[r] =
            std::string(Program.Race.Runner_Names[r].view()) + std::string(Book_Mark);
        any = true;
    }
    if (any) Keep_Last_Race();
}

void Note_Form_Opened(int r) {
    Program.Book_Fills.Opened[r] = true;
    Program.Book_Fills.Filled[r] = false;
}

} // namespace app
