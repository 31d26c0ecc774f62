// The race record: its state at start-up, what New race clears and what it keeps, the
// bounds of its texts and its numbered slots.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "race/race_record.hpp"

namespace {

using race::Max_Runners;
using race::Past_Race;
using race::Race_Record;

// A record with something other than the start-up value in every field.
Race_Record Filled_Record() {
    Race_Record race;
    race.Details = {.Meeting = "Cheltenham",
                    .Flat = "y",
                    .Going = 5,
                    .Race_Time = "2:30",
                    .Handicap = "Y",
                    .Field_Size = 40,
                    .Date = race::Calendar_Day{2026, 3, 13},
                    .Distance = "3m2f70y",
                    .Value = 351000};
    // Values differ from slot to slot, so a mix-up of runners would show: runner 3 has number 13
    // and rating 53. The largest, 90 for runner 40, still fits the byte.
    for (int i = 1; i <= Max_Runners; ++i) {
        race.Runner_Names[i] = "Horse " + std::to_string(i);
        race.Runner_Numbers[i] = static_cast<std::uint8_t>(i + 10);
        race.Pick_Texts[i] = "Horse " + std::to_string(i) + " -Done";
        race.Sorted_Names[i] = "Sorted " + std::to_string(i);
        race.Ratings[i] = static_cast<std::uint8_t>(i + 50);
        auto& form = race.Runner_Form[i];
        form.Days_Since_Run = 9999;
        form.Course_Winner = "Y";
        form.Distance_Winner = "N";
        for (auto& past : form.Past_Races)
            past = {.Value = 12345, .Runners = 9, .Going = 6, .Result = 4, .Score = 7};
    }
    return race;
}

TEST(Race_Record, Starts_With_Every_Text_Empty_And_Every_Number_0) {
    const Race_Record race{};
    // Date, Distance and Value are not named, so they take the defaults the struct gives them.
    const race::Race_Details empty_header{
        .Meeting = "", .Flat = "", .Going = 0, .Race_Time = "", .Handicap = "", .Field_Size = 0};
    EXPECT_EQ(race.Details, empty_header);
    for (int i = 1; i <= Max_Runners; ++i) {
        SCOPED_TRACE("runner " + std::to_string(i));
        EXPECT_EQ(race.Runner_Names[i], "");
        EXPECT_EQ(race.Runner_Numbers[i], 0);
        EXPECT_EQ(race.Pick_Texts[i], "");
        EXPECT_EQ(race.Sorted_Names[i], "");
        EXPECT_EQ(race.Ratings[i], 0);
        EXPECT_EQ(race.Runner_Form[i].Days_Since_Run, 0);
        EXPECT_EQ(race.Runner_Form[i].Course_Winner, "");
        EXPECT_EQ(race.Runner_Form[i].Distance_Winner, "");
        for (const Past_Race& past : race.Runner_Form[i].Past_Races) EXPECT_EQ(past, Past_Race{});
    }
}

// Starts from a record with every field filled, so anything New race fails to clear is seen.
TEST(Race_Record, New_Race_Clears_The_Runners_Date_Distance_Value_And_Keeps_Meeting_Flat_Going) {
    Race_Record race = Filled_Record();
    race::Reset_For_New_Race(race);

    // Race time, handicap and field size are cleared too. Date, Distance and Value are left at
    // their defaults here, so the comparison fails if the filled ones survive.
    const race::Race_Details kept_header{.Meeting = "Cheltenham",
                                         .Flat = "y",
                                         .Going = 5,
                                         .Race_Time = "",
                                         .Handicap = "",
                                         .Field_Size = 0};
    EXPECT_EQ(race.Details, kept_header);
    // A past race is not cleared to all zeros: its Going becomes 3.
    const Past_Race empty_race{.Value = 0, .Runners = 0, .Going = 3, .Result = 0, .Score = 0};
    for (int i = 1; i <= Max_Runners; ++i) {
        SCOPED_TRACE("runner " + std::to_string(i));
        EXPECT_EQ(race.Runner_Names[i], "");
        EXPECT_EQ(race.Runner_Numbers[i], 0);
        EXPECT_EQ(race.Ratings[i], 0);
        const auto& form = race.Runner_Form[i];
        EXPECT_EQ(form.Days_Since_Run, 0);
        // New race writes "n" here, whereas at start-up the winner texts are empty.
        EXPECT_EQ(form.Course_Winner, "n");
        EXPECT_EQ(form.Distance_Winner, "n");
        for (const Past_Race& past : form.Past_Races) EXPECT_EQ(past, empty_race);
        // New_Race_Form must agree with what the reset leaves in each slot, so a form made by
        // either route is the same.
        EXPECT_EQ(form, race::New_Race_Form());
        // Analysis and the names screens rebuild these; New race leaves them.
        EXPECT_EQ(race.Pick_Texts[i], "Horse " + std::to_string(i) + " -Done");
        EXPECT_EQ(race.Sorted_Names[i], "Sorted " + std::to_string(i));
    }
}

// A text that is too long is cut at its bound without an error: 20 bytes for the meeting, 5 for
// the race time, 1 for the flat answer.
TEST(Race_Record, Texts_Hold_Their_Bound_And_No_More) {
    Race_Record race;
    race.Details.Meeting = "A meeting name of thirty bytes";
    EXPECT_EQ(race.Details.Meeting, "A meeting name of th");
    race.Details.Race_Time = "14:30:00";
    EXPECT_EQ(race.Details.Race_Time, "14:30");
    race.Details.Flat = "Yes";
    EXPECT_EQ(race.Details.Flat, "Y");

    const std::string name(30, 'N');
    // 38 bytes go in and the first 30 stay.
    race.Runner_Names[40] = name + "and more";
    EXPECT_EQ(race.Runner_Names[40], name);
    // A pick text has room for the longest name and its mark, 30 + 6 = 36 bytes. The mark sits at
    // the end, so it would be the first thing lost if the bound were smaller.
    race.Pick_Texts[40] = std::string(race.Runner_Names[40]) + " -Done";
    EXPECT_EQ(race.Pick_Texts[40].size(), 36u);
    EXPECT_EQ(race.Pick_Texts[40].view().substr(30), " -Done");
}

// Index 1 is the first element of the underlying Slots and index 40 the last, so code that goes
// through Slots directly must subtract one.
TEST(Race_Record, Runner_Slots_Are_Numbered_1_To_40) {
    Race_Record race;
    race.Ratings[1] = 11;
    race.Ratings[40] = 44;
    EXPECT_EQ(race.Ratings.Slots.front(), 11);
    EXPECT_EQ(race.Ratings.Slots.back(), 44);
    race.Runner_Form[2].Past_Races[1].Value = 7; // 1 is the most recent race
    // The shift applies at both levels: runner 2 is Slots[1], and that runner's past race 1 is
    // Slots[0].
    EXPECT_EQ(race.Runner_Form.Slots[1].Past_Races.Slots[0].Value, 7);

    // Index 0 throws instead of reaching a neighbouring slot, so a loop that starts at 0 by habit
    // is caught at once. The first index past the end throws too, 41 for runners and 4 for past
    // races.
    EXPECT_THROW(race.Ratings[0], std::out_of_range);
    EXPECT_THROW(race.Ratings[41], std::out_of_range);
    EXPECT_THROW(race.Runner_Form[1].Past_Races[4], std::out_of_range);
}

// There are three outcomes, and a caller must handle the empty one: an unanswered text is not the
// same as a no.
TEST(Race_Record, A_Yes_No_Text_Is_Y_Or_N_In_Either_Case_And_Else_Neither) {
    struct Case {
        std::string_view Text;
        std::optional<bool> Answer;
    };
    // The whole text counts and not just its first letter, so "YN" is neither. "\x98" is a byte
    // outside ASCII, which is negative where char is signed.
    const Case cases[] = {{"Y", true},         {"y", true},          {"N", false},
                          {"n", false},        {"", std::nullopt},   {" ", std::nullopt},
                          {"x", std::nullopt}, {"YN", std::nullopt}, {"\x98", std::nullopt}};
    for (const Case& c : cases) {
        // The quotes make the empty text and the single space tell apart in a failure message.
        SCOPED_TRACE("text \"" + std::string(c.Text) + "\"");
        EXPECT_EQ(race::Yes_No_Of(c.Text), c.Answer);
    }
}

} // namespace
