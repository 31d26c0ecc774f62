// The race record: everything the program knows about one race. The entry screens edit it
// in place, the rating reads it and fills Ratings and Sorted_Names, the result window reads
// it, the race files hold it. This file holds the data and its reset; the rating is
// rating.hpp's. It knows nothing of screens, keys or terminals.
//
// The program's one record is app::Program.Race, owned by the application for the whole run.
// Runners are numbered 1..Field_Size in the order their names were entered, and every
// per-runner array is indexed by that number: Runner_Names[1] is the first runner. Slots above
// Field_Size keep what they held.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "race/calendar_day.hpp"
#include "support/bounded_string.hpp"

namespace race {

inline constexpr int Max_Runners = 40;
inline constexpr int Past_Race_Count = 3;
inline constexpr std::size_t Meeting_Length = 20;
inline constexpr std::size_t Race_Time_Length = 5;
inline constexpr std::size_t Runner_Name_Length = 30;
inline constexpr std::size_t Distance_Length = 10;
inline constexpr int Max_Runner_Number = 99;        // the highest racecard number
inline constexpr std::size_t Pick_Text_Length = 36; // a name and " -Done" or " -Book"

// The going scale of the race and of each past race; neighbours are one step apart.
inline constexpr std::uint8_t Going_Firm = 1;
inline constexpr std::uint8_t Going_Good_To_Firm = 2;
inline constexpr std::uint8_t Going_Good = 3;
inline constexpr std::uint8_t Going_Good_To_Soft = 4;
inline constexpr std::uint8_t Going_Soft = 5;
inline constexpr std::uint8_t Going_Heavy = 6;

// The names of the scale, as the entry screens' help line gives them; 0 is a going not
// entered yet.
inline constexpr std::array<std::string_view, 7> Going_Names = {
    "not entered", "Firm", "Good to Firm", "Good", "Good to Soft", "Soft", "Heavy"};

// N slots numbered 1..N. Indexing outside 1..N throws std::out_of_range rather than
// touching a neighbour. Slots is the plain array (item 1 first) for code that takes a list,
// such as the pick list; it deliberately has no size(), so such code cannot be handed the
// numbered array and read it from 0 by mistake.
template <typename T, int N> struct Numbered {
    std::array<T, N> Slots{};

    static constexpr int Count = N;
    T& operator[](int number) { return Slots.at(Index(number)); }
    const T& operator[](int number) const { return Slots.at(Index(number)); }
    auto begin() { return Slots.begin(); }
    auto end() { return Slots.end(); }
    auto begin() const { return Slots.begin(); }
    auto end() const { return Slots.end(); }
    friend bool operator==(const Numbered&, const Numbered&) = default;

private:
    static std::size_t Index(int number) {
        if (number < 1 || number > N) throw std::out_of_range("slot number outside 1..N");
        return static_cast<std::size_t>(number - 1);
    }
};

// Y/N texts hold the letter as typed, in either case; Yes_No_Of reads them, and an empty
// text is neither Y nor N.
using Yes_No = support::Bounded_String<1>;

// Every reader's rule for a Y/N text: Y or y is yes, N or n no, anything else neither.
inline std::optional<bool> Yes_No_Of(std::string_view text) {
    if (text == "Y" || text == "y") return true;
    if (text == "N" || text == "n") return false;
    return std::nullopt;
}

using Runner_Name = support::Bounded_String<Runner_Name_Length>;

// The race header.
struct Race_Details {
    support::Bounded_String<Meeting_Length> Meeting;
    Yes_No Flat;
    std::uint8_t Going = 0;                              // 1..6 once entered
    support::Bounded_String<Race_Time_Length> Race_Time; // as typed, no format imposed
    Yes_No Handicap;
    std::uint8_t Field_Size = 0; // 2..40 once entered: the number of valid runner slots
    // What a racecard or the form book knows of the race; empty: not known.
    std::optional<Calendar_Day> Date{};
    std::optional<support::Bounded_String<Distance_Length>> Distance{}; // as the card has it
    std::optional<std::int32_t> Value{}; // its own prize to the winner, 0..2147483647
    friend bool operator==(const Race_Details&, const Race_Details&) = default;
};

struct Past_Race {
    // Any 32-bit value, as a race file or the book holds it: the form shows and types it
    // whole in eleven positions, a sign and ten digits. The rating compares it with the
    // value bands (2000, 4000, 7000 and 10000 by default).
    std::int32_t Value = 0;
    std::uint8_t Runners = 0; // 2..40 once entered; 0: no race entered
    std::uint8_t Going = 0;   // 1..6
    std::uint8_t Result = 0;  // finishing position; 0 for fell, pulled up and the like
    std::uint8_t Score = 0;   // the rating's work byte; always 0 in the record
    friend bool operator==(const Past_Race&, const Past_Race&) = default;
};

struct Runner_Form {
    std::uint16_t Days_Since_Run = 0; // 0..65535, five positions on the form
    Yes_No Course_Winner;
    Yes_No Distance_Winner;
    Numbered<Past_Race, Past_Race_Count> Past_Races; // 1 the most recent, 3 the oldest
    friend bool operator==(const Runner_Form&, const Runner_Form&) = default;
};

// A value-initialised record is the state at start-up: every text empty, every number 0
// (also every Going). No reset runs then.
struct Race_Record {
    Race_Details Details;
    Numbered<Runner_Name, Max_Runners> Runner_Names;
    Numbered<race::Runner_Form, Max_Runners> Runner_Form;
    // The racecard number, 1..99, unique among the runners that have one; 0: none, the
    // runner's position is its number (Displayed_Number).
    Numbered<std::uint8_t, Max_Runners> Runner_Numbers;
    // By runner number after Rate_Runners; highest first, paired with Sorted_Names, after
    // Sort_By_Rating.
    Numbered<std::uint8_t, Max_Runners> Ratings;
    // The runner's line in the form-entry list: its name and "      " or " -Done".
    Numbered<support::Bounded_String<Pick_Text_Length>, Max_Runners> Pick_Texts;
    Numbered<Runner_Name, Max_Runners> Sorted_Names;
    friend bool operator==(const Race_Record&, const Race_Record&) = default;
};

// Race > New race: clears the race for the next one of the same meeting. Race_Time,
// Handicap, Field_Size, Date, Distance and Value (the screens give a new race today's
// date themselves), then every slot's name, racecard number, form (days 0, course and distance
// winner "n", each past race value 0, runners 0, going Good, result 0, score 0) and rating.
// Meeting, Flat and the race's Going stay, so they need not be typed again; Sorted_Names
// and Pick_Texts stay too, as Analysis and the names screens rebuild them.
void Reset_For_New_Race(Race_Record& race);

// The form New race leaves in every slot: no run entered by anyone.
Runner_Form New_Race_Form();

// The number runner (1..40) goes by: its racecard number, else its position.
inline int Displayed_Number(const Race_Record& race, int runner) {
    const int number = race.Runner_Numbers[runner];
    return number != 0 ? number : runner;
}

} // namespace race
