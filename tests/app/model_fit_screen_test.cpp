// The form model fitted from Race > Back-test on the virtual console: the held-out table
// and words as furlonix fit prints them for the same book, Y keeping the model that
// fit --store keeps and putting it in force, and every way that keeps nothing (N, Esc
// during the fit, a book too small, a model file in force that cannot be read).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/program.hpp"
#include "book/form_book.hpp"
#include "commands/fit_command.hpp"
#include "keys/key_codes.hpp"
#include "model/model_file.hpp"
#include "program_fixture.hpp"
#include "storage/file_places.hpp"
#include "tests/common/race_test_helpers.hpp"
#include "tests/common/temporary_folder.hpp"

namespace {

using app_test::Program_Test;
using app_test::Script_Ran_Out;
using app_test::Trimmed;
using platform::Virtual_Console;

// 250 races on the first day, then 30 a day for four days, each of two to four of 40
// horses: enough to train on (200 races with one winner) with the last days held out.
std::vector<book::Book_Race> Season(int races) {
    std::vector<book::Book_Race> made;
    for (int k = 0; k < races; ++k) {
        const int day = k < 250 ? 1 : 2 + (k - 250) / 30;
        const int within = k < 250 ? k : (k - 250) % 30;
        std::vector<std::string> horses;
        for (int r = 0; r < 2 + k % 3; ++r)
            horses.push_back("Horse " + std::to_string((k * 3 + r * 7) % 40));
        const std::string date = "2026-05-0" + std::to_string(day);
        const std::string time = std::to_string(10 + within / 60) + ":" +
                                 (within % 60 < 10 ? "0" : "") + std::to_string(within % 60);
        made.push_back(race_test::Race(date.c_str(), "Kempton", time.c_str(), horses,
                                       [](std::uint8_t place) { return 1.5 + place; }));
    }
    return made;
}
constexpr int Season_Races = 370;

// What a command wrote to its output.
struct Command_Run {
    int Status = 0;
    std::string Out;
};
Command_Run Run_Fit(const std::vector<std::string>& words) {
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    Command_Run run;
    run.Status = commands::Fit_Command(words, out, stderr);
    std::fclose(out);
    run.Out.assign(text, size);
    std::free(text);
    return run;
}

std::vector<std::string> Lines_Of(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t end = std::min(text.find('\n', from), text.size());
        lines.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    return lines;
}

class Model_Fit_Screen_Test : public Program_Test {
protected:
    void Step(std::function<void(Virtual_Console&)> step) { console.Then(std::move(step)); }

    void Fill_Book(int races) {
        std::unique_ptr<book::Form_Book> book;
        ASSERT_EQ(
            book::Form_Book::Open(storage::Form_Book_File(), book::Form_Book::Use::Write, book)
                .Error,
            "");
        book::Store_Counts counts;
        ASSERT_EQ(book->Store_Races(Season(races), counts).Error, "");
    }

    // Race > Back-test, then F once its figures are shown.
    void Fit_From_Back_Test() {
        Step([](Virtual_Console& c) {
            c.Type("r");
            c.Type("b");
        });
        Step([](Virtual_Console& c) { c.Type("f"); });
    }
};

TEST_F(Model_Fit_Screen_Test, Shows_What_Fit_Prints_And_Y_Keeps_What_Fit_Store_Keeps) {
    Fill_Book(Season_Races);
    const std::string by_command = files / "by-command.json";
    const Command_Run command = Run_Fit({"--store", "--model", by_command});
    ASSERT_EQ(command.Status, 0);
    const std::vector<std::string> printed = Lines_Of(command.Out);
    ASSERT_GT(printed.size(), 9u);

    Fit_From_Back_Test();
    Step([this, &printed](Virtual_Console&) {
        EXPECT_EQ(Trimmed(Row(5, 4, 78)),
                  "Held out: how the model did on races it was not fitted on");
        // The table's headings and four rows, then a blank line and the words, as printed.
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(Trimmed(Row(7 + k, 4, 78)), Trimmed(printed[static_cast<std::size_t>(k)]));
        for (int k = 0; k < 9; ++k)
            EXPECT_EQ(Trimmed(Row(13 + k, 4, 78)),
                      Trimmed(printed[static_cast<std::size_t>(6 + k)]));
        EXPECT_NE(Row(23).find(" Keep this model? Y/N "), std::string::npos) << Row(23);
        EXPECT_FALSE(std::filesystem::exists(storage::Form_Model_File()));
        console.Type("x"); // not an answer
    });
    Step([this](Virtual_Console&) {
        EXPECT_NE(Row(23).find(" Keep this model? Y/N "), std::string::npos) << Row(23);
        console.Type("y");
    });
    Step([this](Virtual_Console&) {
        EXPECT_EQ(Trimmed(Row(13, 4, 78)), "The model is kept in");
        EXPECT_EQ(Trimmed(Row(14, 4, 78)), storage::Form_Model_File());
        EXPECT_EQ(Trimmed(Row(15, 4, 78)),
                  "fitted with that lambda on every race of the book, 370 races,");
        console.Type(" ");
    });
    Step([](Virtual_Console&) { EXPECT_EQ(screen::State.Window_Count(), 0); });
    EXPECT_EQ(Run(), Script_Ran_Out);

    EXPECT_EQ(file_test::Contents_Of(storage::Form_Model_File()),
              file_test::Contents_Of(by_command));
    model::Form_Model kept;
    ASSERT_EQ(model::Read_Model_File(storage::Form_Model_File(), kept).Error, "");
    EXPECT_EQ(app::Program.Model, kept);
}

// Whatever ends the fit short of Y, the model file and the model in force stay as they
// were.
TEST_F(Model_Fit_Screen_Test, Nothing_Is_Kept_Without_Y) {
    using Keys = void (*)(Virtual_Console&);
    struct Case {
        const char* What;
        int Races;
        std::optional<std::string> Model_File; // in force before
        Keys After_F;
        int Row;
        std::string Shown; // the row's start
    };
    const Case cases[] = {
        {"N", Season_Races, std::nullopt, [](Virtual_Console&) {}, 23, ""},
        {"Esc during the fit", Season_Races, std::nullopt,
         [](Virtual_Console& c) { c.Key(keys::Key_Esc); }, 5, "Stopped: nothing is kept"},
        {"too few races", 2, std::nullopt, [](Virtual_Console&) {}, 7,
         "Too few races to fit the model: 2 training races with one winner,"},
        {"a model file that cannot be read", Season_Races, "{\"format\": \"furlonix-model\"}",
         [](Virtual_Console&) {}, 7, "The form model file in force could not be read:"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.What);
        Fresh();
        std::filesystem::remove(storage::Form_Book_File());
        std::filesystem::remove(storage::Form_Model_File());
        Fill_Book(k.Races);
        if (k.Model_File) {
            std::filesystem::create_directories(
                std::filesystem::path(storage::Form_Model_File()).parent_path());
            file_test::Put_File(storage::Form_Model_File(), *k.Model_File);
            Step([](Virtual_Console& c) { c.Type(" "); }); // the start-up's word on it
        }
        Step([](Virtual_Console& c) {
            c.Type("r");
            c.Type("b");
        });
        Step([&k](Virtual_Console& c) {
            c.Type("f");
            k.After_F(c);
        });
        Step([this, &k](Virtual_Console&) {
            if (k.Shown.empty()) {
                ASSERT_NE(Row(23).find(" Keep this model? Y/N "), std::string::npos);
                console.Type("n");
                return;
            }
            EXPECT_EQ(Trimmed(Row(k.Row, 4, 78)).substr(0, k.Shown.size()), k.Shown);
            console.Type(" ");
        });
        Step([](Virtual_Console&) { EXPECT_EQ(screen::State.Window_Count(), 0); });
        EXPECT_EQ(Run(), Script_Ran_Out);
        EXPECT_EQ(app::Program.Model, std::nullopt);
        if (k.Model_File)
            EXPECT_EQ(file_test::Contents_Of(storage::Form_Model_File()), *k.Model_File);
        else
            EXPECT_FALSE(std::filesystem::exists(storage::Form_Model_File()));
    }
}

} // namespace
