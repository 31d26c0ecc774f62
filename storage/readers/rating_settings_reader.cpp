// The rating settings file read with simdjson's on-demand parser. A refusal is thrown as
// Refused inside the reader and becomes the one message; nothing reaches the settings until
// the whole file has passed.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <simdjson.h>
#include <string_view>

#include "storage/rating_settings_file.hpp"
#include "storage/readers/json_reading.hpp"
#include "support/shown_text.hpp"
#include "support/strings.hpp"

namespace storage {

namespace {

namespace od = simdjson::ondemand;

using json::Get;
using json::Refused;
using json::Trimmed;

[[noreturn]] void Refuse(std::string problem) {
    throw Refused{std::move(problem)};
}

// A whole number within range. key names a single setting ("adjustment 25 is not 0..20");
// place an item of an array ("value_bands 2: -5 is not 0..2147483647").
struct Label {
    std::string Text;
    bool Is_Place = false;
    std::string With(const std::string& token) const {
        return Is_Place ? Text + ": " + token : Text + " " + token;
    }
};

std::int32_t Integer(od::value value, const Label& label, const race::Setting_Range& range) {
    if (Get(value.type()) != od::json_type::number) Refuse(label.Text + ": not an integer");
    const std::string token = support::Shown_Token(Trimmed(value.raw_json_token()));
    std::int64_t number = 0;
    if (value.get_int64().get(number) != simdjson::SUCCESS) {
        // Beyond 64 bits, or with a fraction or an exponent: only the first is whole.
        if (token.find_first_of(".eE") != std::string::npos)
            Refuse(label.With(token) + " is not an integer");
        Refuse(label.With(token) + " is not " + race::Range_Text(range));
    }
    if (!range.Holds(number)) Refuse(label.With(token) + " is not " + race::Range_Text(range));
    return static_cast<std::int32_t>(number);
}

// An array of exactly count items; one and many name them in the message ("row", "rows").
od::array Array_Of(od::value value, const std::string& label, std::size_t count,
                   std::string_view one, std::string_view many) {
    if (Get(value.type()) != od::json_type::array) Refuse(label + ": not an array");
    od::array array = Get(value.get_array());
    const std::size_t items = Get(array.count_elements());
    if (items != count)
        Refuse(label + " has " + support::Count_Text(static_cast<long long>(items), one, many) +
               ", not " + std::to_string(count));
    return array;
}

void Read_Value_Bands(od::value value, race::Rating_Settings& settings) {
    const std::string key(Value_Bands_Key);
    std::size_t k = 0;
    for (auto item : Array_Of(value, key, settings.Value_Bands.size(), "number", "numbers")) {
        settings.Value_Bands[k] =
            Integer(Get(std::move(item)), {key + " " + std::to_string(k + 1), true},
                    race::Value_Band_Range);
        ++k;
    }
}

void Read_Score_Weights(od::value value, race::Rating_Settings& settings) {
    const std::string key(Score_Weights_Key);
    std::size_t row = 0;
    for (auto row_item : Array_Of(value, key, settings.Score_Weights.size(), "row", "rows")) {
        const std::string row_label = key + " row " + std::to_string(row + 1);
        std::size_t column = 0;
        for (auto item : Array_Of(Get(std::move(row_item)), row_label,
                                  settings.Score_Weights[row].size(), "number", "numbers")) {
            settings.Score_Weights[row][column] = static_cast<std::uint8_t>(Integer(
                Get(std::move(item)), {row_label + ", column " + std::to_string(column + 1), true},
                race::Score_Weight_Range));
            ++column;
        }
        ++row;
    }
}

// A number of any form, integer or not, within the tissue's range.
double Tissue_Beta(od::value value) {
    const std::string key(race::Tissue_Beta_Key);
    if (Get(value.type()) != od::json_type::number) Refuse(key + ": not a number");
    const std::string token = support::Shown_Token(Trimmed(value.raw_json_token()));
    double beta = 0;
    if (value.get_double().get(beta) != simdjson::SUCCESS || !(beta >= race::Tissue_Beta_Lowest) ||
        !(beta <= race::Tissue_Beta_Highest))
        Refuse(key + " " + token + " is not " + race::Tissue_Beta_Range_Text());
    return beta;
}

// format and version come first, whatever their place in the file: a file of a newer
// version is named as such rather than by what this version makes of its other keys.
void Check_Format_And_Version(od::object& object) {
    od::value format;
    if (const auto error = object.find_field_unordered("format").get(format)) {
        if (error != simdjson::NO_SUCH_FIELD) json::Refuse_Text(error);
    } else {
        if (Get(format.type()) != od::json_type::string) Refuse("format: not a string");
        const std::string_view name = Get(format.get_string());
        if (name != Rating_Settings_Format)
            Refuse("format \"" + support::Shown_Token(name) + "\" is not \"" +
                   std::string(Rating_Settings_Format) + "\"");
    }
    od::value version;
    if (const auto error = object.find_field_unordered("version").get(version)) {
        if (error != simdjson::NO_SUCH_FIELD) json::Refuse_Text(error);
    } else {
        const std::int32_t number = Integer(version, {"version"}, {INT32_MIN, INT32_MAX});
        if (number > Rating_Settings_Version)
            Refuse("version " + std::to_string(number) + ": made by a newer Furlonix");
        if (number < Rating_Settings_Version)
            Refuse("version " + std::to_string(number) + " is not " +
                   std::to_string(Rating_Settings_Version));
    }
    Get(object.reset());
}

race::Rating_Settings Parse(const simdjson::padded_string& json) {
    od::parser parser;
    od::document document = Get(parser.iterate(json));
    if (Get(document.type()) != od::json_type::object) Refuse("not a JSON object");
    od::object object = Get(document.get_object());
    Check_Format_And_Version(object);

    race::Rating_Settings settings;
    json::Key_Set keys;
    for (auto field_item : object) {
        od::field field = Get(std::move(field_item));
        const std::string_view key = Get(field.unescaped_key());
        if (!keys.Insert(key)) Refuse(json::Twice(key));
        if (key == Value_Bands_Key) {
            Read_Value_Bands(field.value(), settings);
        } else if (key == Score_Weights_Key) {
            Read_Score_Weights(field.value(), settings);
        } else if (key == race::Tissue_Beta_Key) {
            settings.Tissue_Beta = Tissue_Beta(field.value());
        } else if (const auto number = std::find_if(
                       race::Number_Settings.begin(), race::Number_Settings.end(),
                       [key](const race::Number_Setting& setting) { return key == setting.Key; });
                   number != race::Number_Settings.end()) {
            number->Set(settings, Integer(field.value(), {std::string(key)}, number->Range));
        } else if (key != "format" && key != "version") { // those two are judged already
            // A key for a later version: skipped, but JSON all the same.
            od::value value = field.value();
            json::Check_Value(value, 2, "");
        }
    }
    // Past the end of the object there must be nothing but blanks.
    if (document.current_location().error() != simdjson::OUT_OF_BOUNDS) Refuse("not valid JSON");
    // Every number is in its range by now; what is left is the bands' order.
    if (std::string problem = race::First_Problem(settings); !problem.empty()) Refuse(problem);
    return settings;
}

} // namespace

File_Result Read_Rating_Settings_Text(const std::string& text, const std::string& name,
                                      race::Rating_Settings& settings) {
    const std::string_view json = json::Without_Byte_Order_Mark(text);
    try {
        settings = Parse(simdjson::padded_string(json));
        return {};
    } catch (const Refused& refused) {
        return {support::Shown_Text(name) + ": " + json::Refusal_Problem(json, refused)};
    }
}

} // namespace storage
