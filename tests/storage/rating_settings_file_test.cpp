// The rating settings file: the text it is written as, the round trip through a real file,
// a file of some keys only, and the refused files, each with its one message.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "race/rating_settings.hpp"
#include "storage/rating_settings_file.hpp"
#include "tests/common/temporary_folder.hpp"

namespace {

using file_test::Contents_Of;
using file_test::Put_File;
using file_test::Temporary_Folder;
using race::Rating_Settings;

// Settings with every number other than its default.
Rating_Settings All_Changed() {
    // Each value also lies within what the reader accepts, often at the very edge (50 of 0..50, 40
    // of 1..40, 65535 of 0..65535), because these settings must survive a save and a load. The
    // refusal tests compare against a fresh copy, so a failed read that touched one field shows
    // up.
    Rating_Settings s;
    // The bands must fall strictly, each below the one before; these run from the highest number
    // allowed to the lowest.
    s.Value_Bands = {2147483647, 50000, 1, 0};
    // The weights run from 99 in the first cell to 99 - 20 - 4 = 75 in the last. No two are the
    // same, so swapped rows or columns would fail the comparison.
    for (int row = 0; row < race::Weight_Rows; ++row)
        for (int column = 0; column < race::Weight_Columns; ++column)
            s.Score_Weights[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] =
                static_cast<std::uint8_t>(99 - 5 * row - column);
    s.Improving_Form_Bonus = 50;
    s.Adjustment = 0;
    s.Absence_Days_Flat = 65535;
    s.Absence_Days_Jumps = 0;
    s.Handicap_Front_Divisor = 40;
    s.Good_Or_Firmer_Up_To = 6;
    s.Going_Form_Distance = 5;
    // The beta is optional and unset by default, so giving it any value is already a change.
    s.Tissue_Beta = 0.0412;
    return s;
}

// The whole text is compared, so key order, spacing and the final newline are all part of the
// format. An unset beta has no line at all.
TEST(Rating_Settings_File, The_Defaults_Are_Written_As_The_Table_They_Are) {
    EXPECT_EQ(storage::Rating_Settings_Text(race::Default_Rating_Settings), R"({
  "format": "furlonix-rating",
  "version": 1,
  "value_bands": [10000, 7000, 4000, 2000],
  "score_weights": [
    [35, 30, 27, 25, 20],
    [30, 27, 25, 20, 15],
    [25, 22, 20, 15, 10],
    [20, 17, 15, 10, 5],
    [17, 15, 10, 5, 3]
  ],
  "improving_form_bonus": 10,
  "adjustment": 5,
  "absence_days_flat": 21,
  "absence_days_jumps": 40,
  "handicap_front_divisor": 4,
  "good_or_firmer_up_to": 3,
  "going_form_distance": 1
}
)");
}

// A stored beta is the last key, spelt so that it reads back as the very number saved.
TEST(Rating_Settings_File, A_Tissue_Beta_Is_Written_Last_And_Reads_Back_Exactly) {
    // The spelling keeps a number a decimal (2 becomes "2.0") and uses as many digits as it needs:
    // 0.1 + 0.2 takes seventeen, since "0.3" would read back as a different double. A beta of 0 is
    // still written, because it is set, unlike one that is absent.
    const struct {
        double Beta;
        std::string Line;
    } cases[] = {
        {2, "2.0"},
        {0.0412, "0.0412"},
        {0, "0.0"},
        {1e-05, "1e-05"},
        {0.1 + 0.2, "0.30000000000000004"},
        {4.999999999999999, "4.999999999999999"},
    };
    for (const auto& c : cases) {
        Rating_Settings settings;
        settings.Tissue_Beta = c.Beta;
        const std::string text = storage::Rating_Settings_Text(settings);
        // Matching from the key before it down to the closing brace proves that the beta comes
        // last and that nothing follows it.
        EXPECT_TRUE(text.ends_with(
            ",\n  \"going_form_distance\": 1,\n  \"tissue_beta\": " + c.Line + "\n}\n"))
            << text;
        Rating_Settings read;
        ASSERT_EQ(storage::Read_Rating_Settings_Text(text, "r.json", read).Error, "");
        // The comparison is exact, with no tolerance, so a beta that lost its last digit would
        // fail here.
        EXPECT_EQ(read, settings) << c.Line;
    }
}

TEST(Rating_Settings_File, Saved_Settings_Load_As_They_Were) {
    Temporary_Folder folder;
    const std::string path = folder / "config/furlonix/rating.json"; // folders made on saving
    const Rating_Settings saved = All_Changed();
    ASSERT_EQ(storage::Save_Rating_Settings(path, saved).Error, "");
    // The file holds exactly the text the writer gives, so the tests of that text also hold for
    // what is on disk.
    EXPECT_EQ(Contents_Of(path), storage::Rating_Settings_Text(saved));

    Rating_Settings loaded;
    ASSERT_EQ(storage::Load_Rating_Settings(path, loaded).Error, "");
    EXPECT_EQ(loaded, saved);
    // It is the changed rating numbers that make this false; a beta alone would not.
    EXPECT_FALSE(race::Is_Default(loaded));

    // The second save replaces an existing file, and the load goes into settings still full of
    // changed values, so each rating number has to be set back.
    ASSERT_EQ(storage::Save_Rating_Settings(path, race::Default_Rating_Settings).Error, "");
    ASSERT_EQ(storage::Load_Rating_Settings(path, loaded).Error, "");
    EXPECT_TRUE(race::Is_Default(loaded));
}

TEST(Rating_Settings_File, No_File_Means_The_Defaults) {
    Temporary_Folder folder;
    // Starting from changed values shows that a missing file resets the caller's settings to the
    // defaults rather than leaving them as they were.
    Rating_Settings settings = All_Changed();
    EXPECT_EQ(storage::Load_Rating_Settings(folder / "rating.json", settings).Error, "");
    EXPECT_TRUE(race::Is_Default(settings));
}

// Only the file in force may be absent: one named on purpose must be there.
TEST(Rating_Settings_File, A_Named_File_Must_Be_There) {
    Temporary_Folder folder;
    const std::string path = folder / "own.json";
    Rating_Settings settings = All_Changed();
    // Unlike Load_Rating_Settings, this call reports an absent file as an error and leaves the
    // settings alone.
    EXPECT_EQ(storage::Read_Rating_Settings_File(path, settings).Error,
              path + ": No such file or directory");
    EXPECT_EQ(settings, All_Changed());

    // One key is enough. The settings still hold the changed values here, yet the result is the
    // defaults plus the 7: a read starts from the defaults, not from what the caller passed in.
    Put_File(path, R"({"adjustment": 7})");
    ASSERT_EQ(storage::Read_Rating_Settings_File(path, settings).Error, "");
    Rating_Settings expected;
    expected.Adjustment = 7;
    EXPECT_EQ(settings, expected);
}

// Any order, any spacing, only some keys, keys of a later version: the rest stays default.
TEST(Rating_Settings_File, A_File_Of_Some_Keys_Keeps_The_Other_Defaults) {
    Rating_Settings settings = All_Changed();
    // "deepest" nests as deep as any text may: 64 with the settings' own object.
    const std::string text = R"(  {"adjustment":7, "later_key": {"x": [1, 2]},
        "score_weights": [[35,30,27,25,20],[30,27,25,20,15],[25,22,20,15,10],[20,17,15,10,5],
                          [17,15,10,5,9]], "version": 1, "deepest": )" +
                             std::string(63, '[') + std::string(63, ']') + "}";
    // Unknown keys are passed over but still count towards the depth: the object is one level and
    // the 63 arrays bring it to 64, which is accepted.
    ASSERT_EQ(storage::Read_Rating_Settings_Text(text, "r.json", settings).Error, "");
    Rating_Settings expected;
    expected.Adjustment = 7;
    // Only the last weight in the text differs from its default, 9 in place of 3. Indices here
    // start at 0, while the messages call this cell row 5, column 5.
    expected.Score_Weights[4][4] = 9;
    EXPECT_EQ(settings, expected);

    // An empty object clears the 7 and the 9 left by the read before.
    ASSERT_EQ(storage::Read_Rating_Settings_Text("{}", "r.json", settings).Error, "");
    EXPECT_TRUE(race::Is_Default(settings));
    // Checked by itself, as Is_Default takes no notice of the beta.
    EXPECT_FALSE(settings.Tissue_Beta);

    // A tissue changes no rating: the ratings are still the defaults'.
    ASSERT_EQ(storage::Read_Rating_Settings_Text(R"({"tissue_beta": 2})", "r.json", settings).Error,
              "");
    // A whole number is accepted for the beta, though a decimal is refused for the integer keys.
    EXPECT_EQ(settings.Tissue_Beta, 2.0);
    EXPECT_TRUE(race::Is_Default(settings));
}

// The cases fix an order of checks: broken JSON or UTF-8 is reported before a bad value, a
// repeated key before a bad version, and the version before the other settings. That is why an
// adjustment of 99 beside version 2 is reported as a newer file.
TEST(Rating_Settings_File, A_Refused_File_Names_Its_First_Problem_And_Changes_Nothing) {
    // An opening bracket and four good rows with a trailing comma, so that a case can add its own
    // fifth row. The case with a bad first row cuts off the bracket and the last comma and puts
    // these rows after its own.
    const std::string five_rows = "[[1,2,3,4,5],[1,2,3,4,5],[1,2,3,4,5],[1,2,3,4,5],";
    // Columns count from 1 and may point just past the end: the unclosed text of 16 characters
    // fails at column 17. Integers are judged by spelling, so 1e1 is refused although it equals
    // 10, while one too long for 64 bits is simply out of range. Messages quote the number as
    // written, cut after 39 digits with an ellipsis, and show control characters as escapes.
    struct Case {
        std::string Text;
        std::string Message;
    } cases[] = {
        {"", "r.json: line 1, column 1: not valid JSON"},
        {"{\"adjustment\": 5", "r.json: line 1, column 17: not valid JSON"},
        {"{} {}", "r.json: line 1, column 4: not valid JSON"},
        {"{\"adjustment\": 5,}", "r.json: line 1, column 18: not valid JSON"},
        // JSON as a whole, also inside a key of no use to this version.
        {"{\"later\": [1 2 3],\n \"adjustment\": 50}", "r.json: line 1, column 14: not valid JSON"},
        {"{\"later\": {\"a\" 1}}", "r.json: line 1, column 16: not valid JSON"},
        {"{\"later\": [1,2,]}", "r.json: line 1, column 16: not valid JSON"},
        {"{\"later\": \"\\ud800\"}", "r.json: line 1, column 18: not valid JSON"},
        {"{\"later\": \"\xC3\"}", "r.json: line 1, column 12: not valid UTF-8"},
        {"\xEF\xBB\xBF{\n\"adjustment\": 50}", "r.json: adjustment 50 is not 0..20"},
        // A key given twice, whichever.
        {"{\"adjustment\": 3, \"adjustment\": 3}", "r.json: \"adjustment\" appears twice"},
        {"{\"version\": 1, \"version\": 99}", "r.json: \"version\" appears twice"},
        {"{\"later\": 1, \"lat\\u0065r\": 2}", "r.json: \"later\" appears twice"},
        {"{\"later\": [{\"a\": 1, \"a\": 1}]}", "r.json: \"a\" appears twice"},
        {"[1, 2]", "r.json: not a JSON object"},
        {"{\"format\": \"furlonix-race\"}",
         "r.json: format \"furlonix-race\" is not \"furlonix-rating\""},
        {"{\"format\": 1}", "r.json: format: not a string"},
        // The version is named first, wherever it stands.
        {"{\"adjustment\": 99, \"version\": 2}", "r.json: version 2: made by a newer Furlonix"},
        {"{\"version\": 0}", "r.json: version 0 is not 1"},
        {"{\"version\": \"1\"}", "r.json: version: not an integer"},
        {"{\"improving_form_bonus\": 51}", "r.json: improving_form_bonus 51 is not 0..50"},
        {"{\"adjustment\": 21}", "r.json: adjustment 21 is not 0..20"},
        {"{\"adjustment\": -1}", "r.json: adjustment -1 is not 0..20"},
        {"{\"adjustment\": 2.5}", "r.json: adjustment 2.5 is not an integer"},
        {"{\"adjustment\": 1e1}", "r.json: adjustment 1e1 is not an integer"},
        {"{\"adjustment\": 99999999999999999999}",
         "r.json: adjustment 99999999999999999999 is not 0..20"},
        {"{\"adjustment\": \"5\"}", "r.json: adjustment: not an integer"},
        {"{\"adjustment\": null}", "r.json: adjustment: not an integer"},
        {"{\"absence_days_flat\": 65536}", "r.json: absence_days_flat 65536 is not 0..65535"},
        {"{\"absence_days_jumps\": -3}", "r.json: absence_days_jumps -3 is not 0..65535"},
        {"{\"handicap_front_divisor\": 0}", "r.json: handicap_front_divisor 0 is not 1..40"},
        {"{\"good_or_firmer_up_to\": 7}", "r.json: good_or_firmer_up_to 7 is not 1..6"},
        {"{\"going_form_distance\": 6}", "r.json: going_form_distance 6 is not 0..5"},
        {"{\"value_bands\": 5}", "r.json: value_bands: not an array"},
        {"{\"value_bands\": [3, 2, 1]}", "r.json: value_bands has 3 numbers, not 4"},
        {"{\"value_bands\": [3, 2, 1, -1]}", "r.json: value_bands 4: -1 is not 0..2147483647"},
        {"{\"value_bands\": [2147483648, 2, 1, 0]}",
         "r.json: value_bands 1: 2147483648 is not 0..2147483647"},
        {"{\"value_bands\": [10000, 10000, 4000, 2000]}",
         "r.json: value_bands 2: 10000 is not below 10000"},
        {"{\"value_bands\": [10000, 7000, 1000, 2000]}",
         "r.json: value_bands 4: 2000 is not below 1000"},
        {"{\"score_weights\": [[1,2,3,4,5]]}", "r.json: score_weights has 1 row, not 5"},
        {"{\"format\": \"\\u001b[2J\"}", "r.json: format \"\\x1b[2J\" is not \"furlonix-rating\""},
        {"{\"adjustment\": " + std::string(5000, '9') + "}",
         "r.json: adjustment " + std::string(39, '9') + "\u2026 is not 0..20"},
        {"{\"value_bands\": [3]}", "r.json: value_bands has 1 number, not 4"},
        {"{\"score_weights\": " + five_rows + "[1,2,3,4]]}",
         "r.json: score_weights row 5 has 4 numbers, not 5"},
        {"{\"score_weights\": " + five_rows + "7]}", "r.json: score_weights row 5: not an array"},
        {"{\"score_weights\": [[1,2,100,4,5]," + five_rows.substr(1, five_rows.size() - 2) + "]}",
         "r.json: score_weights row 1, column 3: 100 is not 0..99"},
        {"{\"score_weights\": " + five_rows + "[1,2,3,4,true]]}",
         "r.json: score_weights row 5, column 5: not an integer"},
        {"{\"tissue_beta\": 5.01}", "r.json: tissue_beta 5.01 is not 0..5"},
        {"{\"tissue_beta\": -1e-3}", "r.json: tissue_beta -1e-3 is not 0..5"},
        {"{\"tissue_beta\": \"0.1\"}", "r.json: tissue_beta: not a number"},
        {"{\"tissue_beta\": null}", "r.json: tissue_beta: not a number"},
        {"{\"adjustment\": \"\xff\"}", "r.json: line 1, column 17: not valid UTF-8"},
        {"{\"later\": " + std::string(100000, '[') + std::string(100000, ']') + "}",
         "r.json: nested too deeply"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        // Fresh settings for each case, so that a change made by one cannot hide or cause a
        // failure in the next.
        Rating_Settings settings = All_Changed();
        EXPECT_EQ(storage::Read_Rating_Settings_Text(c.Text, "r.json", settings).Error, c.Message);
        EXPECT_EQ(settings, All_Changed());
    }
}

TEST(Rating_Settings_File, A_File_That_Cannot_Be_Read_Is_Named_With_Why) {
    Temporary_Folder folder;
    const std::string big = folder / "big.json";
    // Valid JSON with a valid value, 17 bytes over the limit, so size is the only ground for
    // refusing it.
    Put_File(big, "{\"adjustment\": 5" + std::string(1024 * 1024, ' ') + "}");
    Rating_Settings settings = All_Changed();
    EXPECT_EQ(storage::Load_Rating_Settings(big, settings).Error, big + ": larger than 1 MiB");

    // Neither a folder nor a FIFO is read (a FIFO would wait for a writer for ever).
    const std::string a_folder = folder / "folder.json";
    std::filesystem::create_directory(a_folder);
    EXPECT_EQ(storage::Load_Rating_Settings(a_folder, settings).Error,
              a_folder + ": not a regular file");
    const std::string fifo = folder / "fifo.json";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(storage::Load_Rating_Settings(fifo, settings).Error, fifo + ": not a regular file");

    if (geteuid() != 0) { // root reads any file
        const std::string locked = folder / "locked.json";
        // The contents would load without error, which leaves the permissions as the only cause of
        // failure.
        Put_File(locked, "{}");
        chmod(locked.c_str(), 0);
        EXPECT_EQ(storage::Load_Rating_Settings(locked, settings).Error,
                  locked + ": Permission denied");
    }
    // One check covers the refused loads above: only an absent file brings the defaults, while one
    // that is there but cannot be read leaves the settings as they were.
    EXPECT_EQ(settings, All_Changed());
}

} // namespace
