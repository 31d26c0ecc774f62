// The numbers of the rating as one value: the value bands, the score weights, the
// improving-form bonus, the size of an adjustment, the absence limits, the handicap's front
// share and the going limits. The defaults are the rating as it has always been done; the
// user may set others (the Configure form, the rating settings file). Each number's range
// is kept here once, for the file reader and the form alike.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace race {

inline constexpr int Value_Band_Count = 4;
inline constexpr int Weight_Rows = 5;    // results 1, 2, 3, 4, any other
inline constexpr int Weight_Columns = 5; // the value bands, then "otherwise"

using Band_Floors = std::array<std::int32_t, Value_Band_Count>;
using Weight_Table = std::array<std::array<std::uint8_t, Weight_Columns>, Weight_Rows>;

struct Rating_Settings {
    // A past race's value band is the first of these its value is strictly above; none:
    // the last column. Strictly decreasing, so every band can be reached.
    Band_Floors Value_Bands = {10000, 7000, 4000, 2000};
    // Rows by result 1, 2, 3, 4, any other; columns by value band as above.
    Weight_Table Score_Weights = {{
        {35, 30, 27, 25, 20},
        {30, 27, 25, 20, 15},
        {25, 22, 20, 15, 10},
        {20, 17, 15, 10, 5},
        {17, 15, 10, 5, 3},
    }};
    std::uint8_t Improving_Form_Bonus = 10;
    std::uint8_t Adjustment = 5; // every adjustment, up or down
    std::uint16_t Absence_Days_Flat = 21;
    std::uint16_t Absence_Days_Jumps = 40;
    std::uint8_t Handicap_Front_Divisor = 4; // the front share: runner numbers up to n div this
    std::uint8_t Good_Or_Firmer_Up_To = 3;   // a race going up to this counts as good or firmer
    std::uint8_t Going_Form_Distance = 1;    // how far a past race's going may be off the race's
    // Not a number of the rating but of what it means: a runner's chance is
    // exp(beta x rating) over its field's sum (the tissue), beta as the back-test fitted it.
    std::optional<double> Tissue_Beta;
    friend bool operator==(const Rating_Settings&, const Rating_Settings&) = default;
};

inline constexpr Rating_Settings Default_Rating_Settings{};

// Whether the ratings are the defaults': a tissue beta changes no rating.
inline bool Is_Default(const Rating_Settings& settings) {
    Rating_Settings numbers = settings;
    numbers.Tissue_Beta.reset();
    return numbers == Default_Rating_Settings;
}

struct Setting_Range {
    std::int32_t Minimum, Maximum;
    bool Holds(std::int64_t value) const { return value >= Minimum && value <= Maximum; }
};

inline constexpr Setting_Range Value_Band_Range{0, 2147483647};
inline constexpr Setting_Range Score_Weight_Range{0, 99};
inline constexpr std::string_view Tissue_Beta_Key = "tissue_beta";
inline constexpr double Tissue_Beta_Lowest = 0, Tissue_Beta_Highest = 5;

// The single numbers after the two tables, in the settings file's order, each with its key
// in the file and its range.
struct Number_Setting {
    std::string_view Key;
    Setting_Range Range;
    std::variant<std::uint8_t Rating_Settings::*, std::uint16_t Rating_Settings::*> Member;

    std::int32_t Get(const Rating_Settings& settings) const;
    // value must lie in Range.
    void Set(Rating_Settings& settings, std::int32_t value) const;
};

inline constexpr std::array<Number_Setting, 7> Number_Settings = {{
    {"improving_form_bonus", {0, 50}, &Rating_Settings::Improving_Form_Bonus},
    {"adjustment", {0, 20}, &Rating_Settings::Adjustment},
    {"absence_days_flat", {0, 65535}, &Rating_Settings::Absence_Days_Flat},
    {"absence_days_jumps", {0, 65535}, &Rating_Settings::Absence_Days_Jumps},
    {"handicap_front_divisor", {1, 40}, &Rating_Settings::Handicap_Front_Divisor},
    {"good_or_firmer_up_to", {1, 6}, &Rating_Settings::Good_Or_Firmer_Up_To},
    {"going_form_distance", {0, 5}, &Rating_Settings::Going_Form_Distance},
}};

// "" when every number is in its range and the value bands fall strictly from left to
// right; otherwise the first problem, in the words of the settings file's messages, such
// as "value_bands 2: 12000 is not below 10000".
[[nodiscard]] std::string First_Problem(const Rating_Settings& settings);

// "a..b", as the messages give a range.
std::string Range_Text(const Setting_Range& range);
// The same for Tissue_Beta_Lowest..Tissue_Beta_Highest: "0..5".
std::string Tissue_Beta_Range_Text();

} // namespace race
