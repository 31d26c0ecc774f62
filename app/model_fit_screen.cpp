// The form model's fit in the pass window. The fit itself, its table and its words are
// backtest/'s (model_fit.hpp, model_fit_text.hpp), so the screen shows what furlonix fit
// prints; this file lays them out, asks, and keeps the model.
#include "app/model_fit_screen.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/book_pass_window.hpp"
#include "app/program.hpp"
#include "backtest/model_fit.hpp"
#include "backtest/model_fit_text.hpp"
#include "book/form_book.hpp"
#include "book/form_on_date.hpp"
#include "keys/keys.hpp"
#include "model/model_in_force.hpp"
#include "storage/file_places.hpp"
#include "support/cp437_text.hpp"

namespace app {

namespace {

using namespace book_window;

// The table's headings and its four rows from Heading_Row, a blank row, then the words
// down to the row above the question.
constexpr int Words_Row = Heading_Row + 1 + backtest::Held_Out_Rows + 1;
constexpr int Question_Row = Bottom - 1;

std::vector<std::string> Lines_Of(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t end = std::min(text.find('\n', from), text.size());
        lines.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    return lines;
}

std::string Days_Text(const backtest::Fit_Days& days) {
    return "from " + book::Day_Text(days.From) + " to " + book::Day_Text(days.To);
}

// Why no table came of it, with the counts that show it.
std::vector<std::string> Refusal_Lines(const backtest::Model_Fit& fit) {
    using backtest::Fit_Refusal;
    switch (fit.Refusal) {
    case Fit_Refusal::None:
    case Fit_Refusal::No_Race:
        break;
    case Fit_Refusal::Too_Few_Training_Races:
        return {"Too few races to fit the model: " + Grouped(fit.One_Winner_Training) +
                    " training races with one winner,",
                "of " + Races_Text(fit.Training.Races) +
                    (fit.Training.Races > 0 ? " " + Days_Text(fit.Training) : "") +
                    "; a fit needs at least " + std::to_string(model::Fewest_Training_Races) + ".",
                "", "The races of the book's last quarter are held out to judge it."};
    case Fit_Refusal::No_Held_Out_Race:
        return {"No race to hold out: no day of the book's " + Races_Text(fit.Range.Races),
                "has three quarters of them on earlier days."};
    case Fit_Refusal::No_Lambda_Races:
        return {"No race to choose lambda on: no day of the " + Races_Text(fit.Training.Races) +
                    " of training",
                "has four fifths of them on earlier days",
                "and a race with one winner from it on."};
    }
    return {"The form book holds no race yet: import results to fit the model to."};
}

// A path as wide as the window allows: its end, which names the file.
std::string Shown_Path(const std::string& path) {
    const std::string shown = support::Cp437_Shown(path);
    const auto room = static_cast<std::size_t>(Text_Width);
    return shown.size() <= room ? shown : "..." + shown.substr(shown.size() - (room - 3));
}

void Clear_Rows(int from, int to) {
    for (int row = from; row <= to; ++row) Write_Row(row, "");
}

// The held-out table, the words, and the question: whether to keep the model.
[[nodiscard]] bool Shown_And_Kept(const backtest::Model_Fit& fit) {
    Write_Row(Status_Row, "Held out: how the model did on races it was not fitted on", Strong_Fg());
    const std::vector<std::string> table = Lines_Of(backtest::Fit_Table(fit.Rows));
    for (std::size_t k = 0; k < table.size(); ++k)
        Write_Row(Heading_Row + static_cast<int>(k), table[k], k == 0 ? Strong_Fg() : -1);
    int row = Words_Row;
    for (const std::string& line : Lines_Of(backtest::Fit_Words(fit)))
        if (row < Question_Row) Write_Row(row++, line);
    Write_Row(Question_Row, "Y keeps it, fitted on every race of the book; N or Esc keeps none.");
    for (;;) {
        const keys::Key key = Wait_For_Key("Keep this model? Y/N");
        if (key == 'Y' || key == 'y') return true;
        if (key == 'N' || key == 'n' || key == keys::Key_Esc || key == keys::Key_Right_Button)
            return false;
    }
}

void Keep(const backtest::Model_Fit& fit) {
    Clear_Rows(Words_Row, Question_Row);
    const model::Form_Model kept = backtest::Stored_Model(fit);
    const std::string path = storage::Form_Model_File();
    if (const storage::File_Result written = model::Write_Model_File(path, kept); !written.Ok()) {
        Say_Lines({"The model could not be kept:", support::Cp437_Shown(written.Error)}, Words_Row);
        return;
    }
    Program.Model = kept;
    Say_Lines(
        {"The model is kept in", Shown_Path(path),
         "fitted with that lambda on every race of the book, " + Races_Text(fit.Range.Races) + ",",
         Days_Text(fit.Range) + ". Tab in the whole field shows its chances,",
         "and Race > Back-test its figures on the races after " + book::Day_Text(fit.Range.To) +
             "."},
        Words_Row);
}

void Fit_In_Window() {
    // A file in force that cannot be read may be a newer program's model: it is not
    // replaced by a fit that cannot say what it held.
    std::optional<model::Form_Model> in_force;
    std::string in_force_path;
    if (const storage::File_Result read = model::Model_In_Force({}, in_force, in_force_path);
        !read.Ok()) {
        Say_Lines(
            {"The form model file in force could not be read:", support::Cp437_Shown(read.Error),
             "", "A new fit does not replace it: move it away to fit one."});
        return;
    }
    const std::string book_path = storage::Form_Book_File();
    std::unique_ptr<book::Form_Book> book;
    if (!book::Form_Book_Exists(book_path)) {
        Say_Lines(Refusal_Lines({}));
        return;
    }
    if (const storage::File_Result opened =
            book::Form_Book::Open(book_path, book::Form_Book::Use::Read, book);
        !opened.Ok()) {
        Say_Lines({"The form book could not be read:", support::Cp437_Shown(opened.Error)});
        return;
    }

    backtest::Fit_Request request;
    request.Settings = Program.Settings;
    // The fit on every race is made with the rest, in the same pass: keeping the model then
    // takes no second wait.
    request.Fit_Every_Race = true;
    Show_Progress("Reading the form book", 0, 1);
    backtest::Model_Fit fit;
    const storage::File_Result done = backtest::Fit_Model(
        *book, request, fit, [](backtest::Fit_Stage stage, std::int64_t done, std::int64_t total) {
            if (stage == backtest::Fit_Stage::Fitting)
                Show_Progress("Fitting the model", done, total);
            else if (done % Progress_Step(total) == 0)
                Show_Progress("Reading " + Races_Text(total), done, total);
            else
                return true;
            return Go_On();
        });
    if (!done.Ok()) {
        Say_Lines({"The form book could not be read:", support::Cp437_Shown(done.Error)});
        return;
    }
    if (fit.Stopped) {
        Write_Row(Status_Row, "Stopped: nothing is kept", Strong_Fg());
        Say_Lines({"The fit was stopped; the form model in force is as it was."});
        return;
    }
    if (fit.Refusal != backtest::Fit_Refusal::None) {
        Write_Row(Status_Row, "Over the whole form book: " + Races_Text(fit.Range.Races));
        Say_Lines(Refusal_Lines(fit));
        return;
    }
    if (Shown_And_Kept(fit)) Keep(fit);
}

} // namespace

void Fit_Form_Model() {
    Open("Fit of the form model");
    Fit_In_Window();
    Close();
}

} // namespace app
