// How long filling a card's form from the form book takes: the book opened as furlonix
// card opens it, then each runner's form looked up, first with SQLite's page cache empty
// (as a card meets it) and then again with it warm. The file write and its syncs are
// Save's and not counted. Prints the figures; the budget is 10 ms for a 40-runner race
// against a book of a million runs.
//
//   form_book_bench BOOK CARD.csv [ROUNDS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "book/form_book.hpp"
#include "book/race_csv.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Every runner's form; returns how many the book knew.
int Fill(book::Form_Book& book, const book::Book_Race& card) {
    int known = 0;
    const std::optional<std::string_view> distance =
        card.Distance ? std::optional<std::string_view>(*card.Distance) : std::nullopt;
    for (const book::Book_Runner& runner : card.Runners) {
        std::optional<race::Runner_Form> form;
        if (!book.Form_On_Date(runner.Horse, card.Day, card.Course, distance, form).Ok())
            std::exit(1);
        known += form.has_value();
    }
    return known;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: form_book_bench BOOK CARD.csv [ROUNDS]\n");
        return 64;
    }
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 21;
    const book::Csv_Reading read = book::Load_Race_Csv(argv[2], {.Kind = book::Csv_Kind::Racecard});
    for (const std::string& message : read.Messages) std::fprintf(stderr, "%s\n", message.c_str());
    if (read.Refused) return 1;
    const std::vector<book::Book_Race>& card = read.Races;
    std::vector<double> opening, cold, warm;
    int known = 0;
    for (int round = 0; round < rounds; ++round) {
        const Clock::time_point start = Clock::now();
        std::unique_ptr<book::Form_Book> book;
        if (storage::File_Result opened =
                book::Form_Book::Open(argv[1], book::Form_Book::Use::Read, book);
            !opened.Ok()) {
            std::fprintf(stderr, "%s\n", opened.Error.c_str());
            return 1;
        }
        const Clock::time_point open = Clock::now();
        known = Fill(*book, card[0]);
        const Clock::time_point filled = Clock::now();
        Fill(*book, card[0]);
        const Clock::time_point again = Clock::now();
        opening.push_back(Milliseconds(open - start));
        cold.push_back(Milliseconds(filled - open));
        warm.push_back(Milliseconds(again - filled));
    }
    std::printf("card of %zu runners (%d known to the book), %d rounds, median (best):\n",
                card[0].Runners.size(), known, rounds);
    std::printf("  opening the book          %7.3f ms (%7.3f)\n", Median(opening),
                *std::min_element(opening.begin(), opening.end()));
    std::printf("  form filling, cold cache  %7.3f ms (%7.3f)   budget 10 ms\n", Median(cold),
                *std::min_element(cold.begin(), cold.end()));
    std::printf("  form filling, warm cache  %7.3f ms (%7.3f)\n", Median(warm),
                *std::min_element(warm.begin(), warm.end()));
}
