// The form model file: the round trip of awkward numbers through a real file, a write
// through a link, the files refused (each kind of break with its one message) and
// accepted, and which model is in force.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "model/model_file.hpp"
#include "model/model_in_force.hpp"
#include "tests/common/temporary_folder.hpp"

namespace {

using file_test::Contents_Of;
using file_test::Put_File;
using file_test::Temporary_Folder;

// A model with numbers that read back wrong unless written with every digit they need.
model::Form_Model Awkward_Model() {
    model::Form_Model m;
    // The signs alternate, and the sizes run from 7^0 to 7^8 and start again at k = 9. 0.1 + 0.2
    // is not the same double as 0.3, so a short decimal would not bring these back. Entries 3 to 7
    // are then replaced one by one.
    for (std::size_t k = 0; k < m.Feature_Weights.size(); ++k)
        m.Feature_Weights[k] = (k % 2 ? -1.0 : 1.0) * (0.1 + 0.2) * std::pow(7.0, k % 9) / 3;
    m.Feature_Weights[3] = 0;
    // -0.0 == 0.0 in C++, so comparing whole models would miss a lost sign; the round trip looks
    // at this weight's sign separately.
    m.Feature_Weights[4] = -0.0;
    m.Feature_Weights[5] = 5e-324; // the least double
    // The greatest double: cut to two digits it would be 1.8e308, which is too large and reads
    // back as infinity.
    m.Feature_Weights[6] = std::numeric_limits<double>::max();
    m.Feature_Weights[7] = 123456789012345.67;
    m.Lambda = 3.1622776601683794e-4;
    m.Trained = {{2019, 1, 1}, {2024, 2, 29}, 12000};
    m.Held_Out = model::Held_Out_Record{{2023, 7, 1}, {2024, 2, 29}, 3000, 0.204, 2.2950000000001};
    return m;
}

TEST(Model_File, Writes_And_Reads_Back_Every_Number_Exactly) {
    Temporary_Folder folder;
    // The pass with held_out goes first. The second writes to the same path, so it also shows that
    // the new text replaces the longer one whole, with no held_out left over.
    for (const bool held_out : {true, false}) {
        model::Form_Model written = Awkward_Model();
        if (!held_out) written.Held_Out.reset();
        const std::string path = folder / "new/model.json"; // its folder is made
        ASSERT_TRUE(model::Write_Model_File(path, written).Ok());
        EXPECT_EQ(Contents_Of(path), model::Model_File_Text(written));
        model::Form_Model read;
        // Comparing the message with "" instead of asking Ok() prints the problem when the read
        // fails.
        ASSERT_EQ(model::Read_Model_File(path, read).Error, "");
        EXPECT_EQ(read, written);
        EXPECT_TRUE(std::signbit(read.Feature_Weights[4]));
    }
}

// The text a user's script reads: one weight a line by name, in the features' order.
TEST(Model_File, Names_Each_Weight_On_A_Line_Of_Its_Own) {
    const model::Form_Model m = Awkward_Model();
    const std::string text = model::Model_File_Text(m);
    // The search starts at the weights, so a name elsewhere in the text cannot be taken for one of
    // theirs.
    std::size_t from = text.find("\"weights\": {\n");
    ASSERT_NE(from, std::string::npos);
    for (std::size_t k = 0; k < model::Feature_Names.size(); ++k) {
        // The line break and the four spaces pin the name to the start of a line, and the closing
        // quote keeps card_position from matching card_position_sq.
        const std::string line = "\n    \"" + std::string(model::Feature_Names[k]) + "\": ";
        const std::size_t at = text.find(line, from);
        ASSERT_NE(at, std::string::npos) << model::Feature_Names[k];
        // Searching on from the end of this match makes a name that comes too early count as not
        // found, which is how the order is checked.
        from = at + line.size();
    }
    // ran_1 is (0.1 + 0.2) / 3, and any digits after 0.1 are left open here. The comma in the next
    // check closes its number, so -0.0 has to be the whole of it.
    EXPECT_NE(text.find("\"ran_1\": 0.1"), std::string::npos) << text;
    EXPECT_NE(text.find("\"placed_1\": -0.0,"), std::string::npos) << text;
}

TEST(Model_File, Is_Written_Through_A_Link_To_Its_Target) {
    Temporary_Folder folder;
    std::filesystem::create_directories(folder / "kept");
    std::filesystem::create_directories(folder / "work");
    Put_File(folder / "kept/model.json", "{}");
    // A relative link is resolved from the folder it lies in, here work, so ../kept reaches the
    // folder beside it.
    ASSERT_EQ(symlink("../kept/model.json", (folder / "work/model.json").c_str()), 0);
    ASSERT_TRUE(model::Write_Model_File(folder / "work/model.json", Awkward_Model()).Ok());
    // A new file renamed onto the path itself would take the link's place. The model would still
    // read back well, but kept/model.json would go on holding {}.
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "work/model.json"));
    EXPECT_EQ(Contents_Of(folder / "kept/model.json"), model::Model_File_Text(Awkward_Model()));
    model::Form_Model read;
    ASSERT_TRUE(model::Read_Model_File(folder / "work/model.json", read).Ok());
    EXPECT_EQ(read, Awkward_Model());
}

// A model that could not be read back is not written, and the old file stays.
TEST(Model_File, A_Model_That_Would_Not_Read_Back_Is_Not_Written) {
    Temporary_Folder folder;
    const std::string path = folder / "model.json";
    // The old text is no model at all, so whether it survived is seen by comparing the bytes,
    // without reading it as one.
    Put_File(path, "old");
    struct Case {
        // Changes one thing in a good model. Model_Problem finds nothing wrong with the unchanged
        // model, as the end of the test checks, so each problem comes from its one change.
        void (*Break)(model::Form_Model&);
        std::string Problem;
    } cases[] = {
        {[](model::Form_Model& m) { m.Feature_Weights[9] = std::nan(""); },
         "weights: beaten_2 is not a finite number"},
        {[](model::Form_Model& m) { m.Feature_Weights[35] = -INFINITY; },
         "weights: front_handicap is not a finite number"},
        {[](model::Form_Model& m) { m.Lambda = 0; }, "lambda 0.0 is not above 0"},
        {[](model::Form_Model& m) {
             m.Trained.From = {2025, 1, 1};
         },
         "trained: from 2025-01-01 is after to 2024-02-29"},
        {[](model::Form_Model& m) {
             // 2023 is not a leap year, so this day does not exist. It is still after the from day
             // of 2019, so the order of the two is not what is wrong.
             m.Trained.To = {2023, 2, 29};
         },
         "trained: to is not a calendar day"},
        {[](model::Form_Model& m) { m.Held_Out->Races = 0; }, "held_out: races 0 is not 1 or more"},
        {[](model::Form_Model& m) { m.Held_Out->Strike_Rate = 1.5; },
         "held_out: strike_rate 1.5 is not 0..1"},
    };
    for (const Case& c : cases) {
        model::Form_Model m = Awkward_Model();
        c.Break(m);
        EXPECT_EQ(model::Model_Problem(m), c.Problem);
        // The refusal is the problem as Model_Problem words it, with the path in front.
        EXPECT_EQ(model::Write_Model_File(path, m).Error, path + ": not written, as " + c.Problem);
        EXPECT_EQ(Contents_Of(path), "old");
    }
    EXPECT_EQ(model::Model_Problem(Awkward_Model()), "");
}

// A file's text from its keys' JSON, in this order; a key given "" is left out.
using Keys = std::vector<std::pair<std::string, std::string>>;

// The weights object with 0.25 for each feature, except where changed gives other JSON, or "" to
// leave the feature out. A name that is no feature, such as pace, is added at the end.
std::string Weights_Json(const std::map<std::string, std::string>& changed = {}) {
    std::string json = "{";
    for (const std::string_view name : model::Feature_Names) {
        const auto found = changed.find(std::string(name));
        const std::string value = found == changed.end() ? "0.25" : found->second;
        if (value.empty()) continue;
        // A size of 1 means that only the brace is there yet. Asking the text and not the loop
        // keeps the commas right when the first feature is left out.
        json += (json.size() > 1 ? ", \"" : "\"") + std::string(name) + "\": " + value;
    }
    // The comma is put in front without a check, so at least one feature has to have been written
    // before.
    for (const auto& [name, value] : changed)
        if (!model::Feature_Index(name)) json += ", \"" + name + "\": " + value;
    return json + "}";
}

// A good model file with some keys altered. changed replaces the JSON of a key in the list below,
// and a key not in that list is ignored. added goes after them all and may repeat a key, which is
// how a key given twice or a format that comes last is made.
std::string Model_Json(const std::map<std::string, std::string>& changed = {},
                       const Keys& added = {}) {
    Keys keys = {
        {"format", "\"furlonix-model\""},
        {"version", "1"},
        {"features", "\"form-1\""},
        {"weights", Weights_Json()},
        {"lambda", "0.001"},
        {"trained", R"({"from": "2020-01-01", "to": "2020-12-31", "races": 900})"},
        {"held_out", R"({"from": "2020-10-01", "to": "2020-12-31", "races": 250,)"
                     R"( "strike_rate": 0.2, "log_loss": 2.3})"},
    };
    for (auto& [key, value] : keys)
        if (const auto found = changed.find(key); found != changed.end()) value = found->second;
    keys.insert(keys.end(), added.begin(), added.end());
    std::string json = "{";
    for (const auto& [key, value] : keys)
        if (!value.empty()) json += (json.size() > 1 ? ",\n\"" : "\n\"") + key + "\": " + value;
    return json + "\n}\n";
}

// The three values are pasted in as JSON, so a day needs quotes of its own. Without them 20201231
// is a number, and is refused as not a string.
std::string Trained(const std::string& from, const std::string& to, const std::string& races) {
    return "{\"from\": " + from + ", \"to\": " + to + ", \"races\": " + races + "}";
}

// The messages quote a number as the file has it: 1e999 and 1.0 keep their form, and
// 99999999999999999999 appears whole although it does not fit in 64 bits. An escape character is
// shown as \x1b, so a message does not carry a control sequence to a terminal.
TEST(Model_File, A_Broken_File_Is_Refused_By_Its_First_Problem_And_Changes_Nothing) {
    struct Case {
        std::string Text;
        std::string Problem;
    } cases[] = {
        {"", "line 1, column 1: not valid JSON"},
        {Model_Json() + "{}", "line 10, column 1: not valid JSON"},
        {"[1]", "not a JSON object"},
        {Model_Json({{"format", ""}}), "format is missing"},
        {Model_Json({{"format", "\"furlonix-rating\""}}),
         "format \"furlonix-rating\" is not \"furlonix-model\""},
        {Model_Json({{"format", "7"}}), "format is not a string"},
        {Model_Json({{"version", ""}}), "version is missing"},
        // A newer version and another feature set are named first, whatever else is wrong.
        {Model_Json({{"version", "2"}, {"weights", "{\"pace\": 1}"}, {"lambda", ""}}),
         "version 2: made by a newer Furlonix"},
        {Model_Json({{"version", "0"}}), "version 0 is not 1"},
        {Model_Json({{"version", "1.0"}}), "version 1.0 is not an integer"},
        {Model_Json({{"version", "\"1\""}}), "version is not an integer"},
        {Model_Json({{"features", ""}}), "features is missing"},
        {Model_Json({{"features", "\"form-2\""}, {"weights", "{\"pace\": 1}"}}),
         "features \"form-2\" is a feature set this Furlonix does not know (it knows "
         "\"form-1\")"},
        {Model_Json({{"features", "null"}}), "features is not a string"},
        {Model_Json({{"weights", ""}}), "weights is missing"},
        {Model_Json({{"weights", "[0.25]"}}), "weights is not an object"},
        {Model_Json({{"weights", Weights_Json({{"days_60", ""}})}}), "weights: days_60 is missing"},
        {Model_Json({{"weights", Weights_Json({{"pace", "1"}})}}),
         "weights: \"pace\" is not a feature of form-1"},
        {Model_Json({{"weights", Weights_Json({{"Ran_1", "1"}})}}),
         "weights: \"Ran_1\" is not a feature of form-1"},
        {Model_Json({{"weights", "{\"won_2\": 1, " + Weights_Json().substr(1)}}),
         "weights: \"won_2\" appears twice"},
        {Model_Json({{"weights", Weights_Json({{"class_3", "null"}})}}),
         "weights: class_3 is not a number"},
        {Model_Json({{"weights", Weights_Json({{"class_3", "\"0.5\""}})}}),
         "weights: class_3 is not a number"},
        {Model_Json({{"weights", Weights_Json({{"going_1", "1e999"}})}}),
         "weights: going_1 1e999 is not a finite number"},
        {Model_Json({{"weights", Weights_Json({{"going_1", "-1e400"}})}}),
         "weights: going_1 -1e400 is not a finite number"},
        {Model_Json({{"lambda", ""}}), "lambda is missing"},
        {Model_Json({{"lambda", "0"}}), "lambda 0 is not above 0"},
        {Model_Json({{"lambda", "-1e-4"}}), "lambda -1e-4 is not above 0"},
        {Model_Json({{"lambda", "true"}}), "lambda is not a number"},
        {Model_Json({{"trained", ""}}), "trained is missing"},
        {Model_Json({{"trained", "900"}}), "trained is not an object"},
        {Model_Json({{"trained", "{\"from\": \"2020-01-01\", \"races\": 900}"}}),
         "trained: to is missing"},
        {Model_Json({{"trained", Trained("\"2021-02-29\"", "\"2021-12-31\"", "900")}}),
         "trained: from \"2021-02-29\" is not a calendar day as YYYY-MM-DD"},
        {Model_Json({{"trained", Trained("\"2020-01-01\"", "20201231", "900")}}),
         "trained: to is not a string"},
        {Model_Json({{"trained", Trained("\"2021-01-01\"", "\"2020-12-31\"", "900")}}),
         "trained: from 2021-01-01 is after to 2020-12-31"},
        {Model_Json({{"trained", Trained("\"2020-01-01\"", "\"2020-12-31\"", "0")}}),
         "trained: races 0 is not 1 or more"},
        {Model_Json({{"trained", Trained("\"2020-01-01\"", "\"2020-12-31\"", "9.5")}}),
         "trained: races 9.5 is not an integer"},
        {Model_Json(
             {{"trained", Trained("\"2020-01-01\"", "\"2020-12-31\"", "99999999999999999999")}}),
         "trained: races 99999999999999999999 is too large"},
        {Model_Json({{"held_out", "null"}}), "held_out is not an object"},
        {Model_Json({{"held_out", Trained("\"2020-10-01\"", "\"2020-12-31\"", "250")}}),
         "held_out: strike_rate is missing"},
        {Model_Json({{"held_out", R"({"from": "2020-10-01", "to": "2020-12-31", "races": 250,)"
                                  R"( "strike_rate": 1.01, "log_loss": 2.3})"}}),
         "held_out: strike_rate 1.01 is not 0..1"},
        {Model_Json({{"held_out", R"({"from": "2020-10-01", "to": "2020-12-31", "races": 250,)"
                                  R"( "strike_rate": 0.2, "log_loss": -0.5})"}}),
         "held_out: log_loss -0.5 is below 0"},
        {Model_Json({{"held_out", R"({"from": "2020-10-01", "to": "2020-12-31", "races": 250,)"
                                  R"( "strike_rate": 0.2, "log_loss": 2.3, "log_loss": 2.3})"}}),
         "held_out: \"log_loss\" appears twice"},
        {Model_Json({}, {{"lambda", "0.01"}}), "\"lambda\" appears twice"},
        {Model_Json({}, {{"later", "[1, 2,]"}}), "line 9, column 16: not valid JSON"},
        {Model_Json({}, {{"later", std::string(1000, '[') + std::string(1000, ']')}}),
         "nested too deeply"},
        {Model_Json({{"features", "\"\\u001b[2J\""}}),
         "features \"\\x1b[2J\" is a feature set this Furlonix does not know (it knows "
         "\"form-1\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        // m starts as a model that none of these texts holds, so a reader that filled it in before
        // it met the problem would fail the comparison below.
        model::Form_Model m = Awkward_Model();
        // The text is passed in directly; "m.json" is the name that the message starts with.
        EXPECT_EQ(model::Read_Model_Text(c.Text, "m.json", m).Error, "m.json: " + c.Problem);
        EXPECT_EQ(m, Awkward_Model());
    }
}

TEST(Model_File, Reads_Keys_In_Any_Order_And_Skips_Those_Of_No_Use) {
    struct Case {
        const char* Name;
        std::string Text;
        // held_out is the one key of the seven that may be left out. The model then has no such
        // record, not one full of zeros.
        bool Held_Out;
    } cases[] = {
        {"as written", Model_Json(), true},
        {"no held_out", Model_Json({{"held_out", ""}}), false},
        {"format last", Model_Json({{"format", ""}}, {{"format", "\"furlonix-model\""}}), true},
        {"a later key", Model_Json({}, {{"later", "{\"a\": [1, {\"b\": null}]}"}}), true},
        {"a byte-order mark", "\xEF\xBB\xBF" + Model_Json(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        model::Form_Model m;
        ASSERT_EQ(model::Read_Model_Text(c.Text, "m.json", m).Error, "");
        for (const double weight : m.Feature_Weights) EXPECT_EQ(weight, 0.25);
        EXPECT_EQ(m.Lambda, 0.001);
        // The outer parentheses keep the commas between the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(m.Trained, (model::Trained_Days{{2020, 1, 1}, {2020, 12, 31}, 900}));
        // Asserted and not just expected, since the record is read through the optional below.
        ASSERT_EQ(m.Held_Out.has_value(), c.Held_Out);
        if (c.Held_Out) {
            EXPECT_EQ(*m.Held_Out,
                      (model::Held_Out_Record{{2020, 10, 1}, {2020, 12, 31}, 250, 0.2, 2.3}));
        }
    }
}

// The environment of one case, read through a plain function.
const std::map<std::string, std::string>* Current_Environment = nullptr;

// Answers as std::getenv does, with null for a name that is not set. The text belongs to the
// case's map, so Current_Environment has to be set before the first call and its map has to live
// as long as the result is used.
const char* Lookup(const char* name) {
    const auto found = Current_Environment->find(name);
    return found == Current_Environment->end() ? nullptr : found->second.c_str();
}

TEST(Model_In_Force, Follows_The_Option_Then_The_Environment) {
    Temporary_Folder folder;
    const std::string good = folder / "good.json", broken = folder / "broken.json",
                      absent = folder / "absent.json";
    Put_File(good, Model_Json());
    // This one is valid JSON without lambda, so its message differs from that of the "{" used at
    // the default place, and the error tells which file was read.
    Put_File(broken, Model_Json({{"lambda", ""}}));
    std::filesystem::create_directories(folder / "config/furlonix");
    const std::string by_default = folder / "config/furlonix/model.json";
    // Both folders are inside the temporary one, so the settings of whoever runs the tests play no
    // part. XDG_CONFIG_HOME is the one that leads to by_default.
    const std::map<std::string, std::string> plain = {{"HOME", folder / "home"},
                                                      {"XDG_CONFIG_HOME", folder / "config"}};
    // Works on a copy of plain, so a case without the variable never sees one set for another
    // case.
    auto with_model = [&plain](const std::string& file) {
        auto environment = plain;
        environment["FURLONIX_MODEL"] = file;
        return environment;
    };
    // Several cases put "{" at the default place although another file should decide: reading it
    // would give an error where none is expected. An absent file is no error when the variable
    // names it, but is one when the option does.
    struct Case {
        const char* Name;
        std::map<std::string, std::string> Environment;
        std::string Default_File; // the text at the default place; "" none
        // Empty when no option was given. The word none is a choice of its own: no model, even
        // where the variable names a file.
        std::optional<std::string> Option;
        std::string Error; // "" none
        // False with an empty Error means that there is no model and nothing is wrong.
        bool Model;
        // The file that was looked for, also when it is absent or broken; it is "" for the option
        // none alone.
        std::string Path;
    } cases[] = {
        {"no file at the default place", plain, "", {}, "", false, by_default},
        {"a file at the default place", plain, Model_Json(), {}, "", true, by_default},
        {"a broken file at the default place",
         plain,
         "{",
         {},
         by_default + ": line 1, column 2: not valid JSON",
         false,
         by_default},
        {"the variable's file", with_model(good), "{", {}, "", true, good},
        {"the variable's broken file",
         with_model(broken),
         Model_Json(),
         {},
         broken + ": lambda is missing",
         false,
         broken},
        {"the variable names no file", with_model(absent), Model_Json(), {}, "", false, absent},
        {"--model none", with_model(broken), "{", "none", "", false, ""},
        {"--model FILE", with_model(broken), "{", good, "", true, good},
        {"--model FILE broken", plain, Model_Json(), broken, broken + ": lambda is missing", false,
         broken},
        {"--model FILE absent", plain, Model_Json(), absent, absent + ": No such file or directory",
         false, absent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Points into cases, which outlives the calls to Lookup made in this round.
        Current_Environment = &c.Environment;
        // The case before may have left its file here. Removing a file that is not there is no
        // error.
        std::filesystem::remove(by_default);
        if (!c.Default_File.empty()) Put_File(by_default, c.Default_File);
        // m has to come back empty when no model is in force, on an error too. That differs from
        // Read_Model_Text, which leaves the model it was given as it was.
        std::optional<model::Form_Model> m = Awkward_Model(); // what a caller had before
        std::string path = "before";
        EXPECT_EQ(model::Model_In_Force({c.Option}, m, path, Lookup).Error, c.Error);
        EXPECT_EQ(m.has_value(), c.Model);
        if (m) {
            // 0.001 is the lambda that Model_Json writes, while the model from before has about
            // 0.000316, so an old model left in place would show.
            EXPECT_EQ(m->Lambda, 0.001);
        }
        EXPECT_EQ(path, c.Path);
    }
}

} // namespace
