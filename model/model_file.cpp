// The form model file: written straight into its text by support's JSON writer, read with
// simdjson's on-demand parser through the JSON helpers the race and settings readers share.
// A refusal is thrown as Refused inside the reader and becomes the one message; nothing
// reaches the model until the whole file has passed.
#include "model/model_file.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <simdjson.h>

#include "storage/file_places.hpp"
#include "storage/readers/json_reading.hpp"
#include "support/json_string.hpp"
#include "support/shown_text.hpp"

namespace model {

namespace {

namespace od = simdjson::ondemand;

using storage::json::Get;
using storage::json::Refused;
using storage::json::Trimmed;

// The parser may read up to SIMDJSON_PADDING bytes past the end of its input, so a buffer parsed
// where it lies needs at least that much spare room behind the text. Parse takes a padded_string
// instead, which carries its own padding.
static_assert(storage::Read_Padding >= simdjson::SIMDJSON_PADDING,
              "a file read whole can be parsed in place");

// Being noreturn, it can end a branch of a function that must return a value. The throw unwinds
// through the field callbacks to Read_Model_Text, which makes the message from it.
[[noreturn]] void Refuse(std::string problem) {
    throw Refused{std::move(problem)};
}

// Used by Model_Problem, which has no file text to quote; the reader shows the file's own token
// through Token_Of instead.
std::string Number_Text(double number) {
    std::string text;
    support::Append_Json_Number(text, number);
    return text;
}

// A day counts as real when its text parses back to the same day. A failed parse gives an empty
// optional, which equals no day, so it needs no test of its own.
bool Is_Calendar_Day(race::Calendar_Day day) {
    return race::Parse_Calendar_Day(race::Calendar_Day_Text(day)) == day;
}

// The problems of the days and races of a fit's record, prefix naming the record.
std::string Days_Problem(race::Calendar_Day from, race::Calendar_Day to, std::int64_t races,
                         const std::string& prefix) {
    // Both days are proved real before they are compared or quoted. The first problem found is
    // returned, and an empty string means there is none.
    if (!Is_Calendar_Day(from)) return prefix + "from is not a calendar day";
    if (!Is_Calendar_Day(to)) return prefix + "to is not a calendar day";
    // Equal days pass, so a record may cover a single day.
    if (to < from)
        return prefix + "from " + race::Calendar_Day_Text(from) + " is after to " +
               race::Calendar_Day_Text(to);
    if (races < 1) return prefix + "races " + std::to_string(races) + " is not 1 or more";
    return {};
}

// The on-demand parser tells the type from the value's first character and consumes nothing, so
// the value can still be read afterwards. It does not prove the rest of the value well formed.
od::json_type Type_Of(od::value& value) {
    return Get(value.type());
}

// The raw token can carry the white space that follows it in the file, hence the trim before it is
// quoted.
std::string Token_Of(od::value& value) {
    return support::Shown_Token(Trimmed(value.raw_json_token()));
}

// Any JSON number that is a finite double; label names it in a refusal ("weights: ran_1").
double Real(od::value& value, const std::string& label) {
    // The kind is judged before the value, so a string or null gets a message of its own rather
    // than one about its size.
    if (Type_Of(value) != od::json_type::number) Refuse(label + " is not a number");
    double number = 0;
    // A token such as 1e400 passes the type test but does not fit a double, and is refused here
    // with its text quoted.
    if (value.get_double().get(number) != simdjson::SUCCESS || !std::isfinite(number))
        Refuse(label + " " + Token_Of(value) + " is not a finite number");
    return number;
}

// A whole number from low on.
std::int64_t Integer(od::value& value, const std::string& label, std::int64_t low) {
    if (Type_Of(value) != od::json_type::number) Refuse(label + " is not an integer");
    std::int64_t number = 0;
    // 2.0 and 1e3 both fail here although their values are whole: the token must be written as a
    // plain integer. 9223372036854775808, one past the largest 64-bit value, has neither point nor
    // exponent and so falls to the \"too large\" message.
    if (value.get_int64().get(number) != simdjson::SUCCESS) {
        const std::string token = Token_Of(value);
        // Beyond 64 bits, or with a fraction or an exponent: only the first is whole.
        if (token.find_first_of(".eE") != std::string::npos)
            Refuse(label + " " + token + " is not an integer");
        Refuse(label + " " + token + " is too large");
    }
    if (number < low)
        Refuse(label + " " + std::to_string(number) + " is not " + std::to_string(low) +
               " or more");
    return number;
}

std::string Text(od::value& value, const std::string& label) {
    if (Type_Of(value) != od::json_type::string) Refuse(label + " is not a string");
    // The parser hands out a view into its own buffer; the copy lets the text outlive the parser.
    return std::string(Get(value.get_string()));
}

// Text that is a string but no day is refused here, with the text quoted. The order of two days is
// left to Days_Problem, which needs both.
race::Calendar_Day Day(od::value& value, const std::string& label) {
    const std::string text = Text(value, label);
    const std::optional<race::Calendar_Day> day = race::Parse_Calendar_Day(text);
    if (!day)
        Refuse(label + " \"" + support::Shown_Token(text) +
               "\" is not a calendar day as YYYY-MM-DD");
    return *day;
}

// Reads the fields of an object that must have every key of names, read(index, value) for
// each in the file's order. A key given twice is refused; one of no use to this version is
// only checked to be JSON (depth its values' depth); a missing one is refused at the end.
template <std::size_t N, typename Read>
void Read_Fields(od::object& object, const std::array<std::string_view, N>& names,
                 unsigned required, int depth, const std::string& prefix, Read read) {
    // Bit i stands for names[i], in this mask and in required alike, so reordering a names array
    // means changing its mask and its callback's indexes too. N must not exceed the number of bits
    // in an unsigned.
    unsigned seen = 0;
    storage::json::Key_Set others;
    for (auto entry : object) {
        od::field field = Get(std::move(entry));
        const std::string_view key = storage::json::Key_Of(field);
        std::size_t index = 0;
        while (index < N && names[index] != key) ++index;
        od::value value = field.value();
        if (index == N) {
            // Unknown keys are remembered only so that a repeated one is refused too.
            if (!others.Insert(key)) Refuse(prefix + storage::json::Twice(key));
            storage::json::Check_Value(value, depth, prefix);
            continue;
        }
        // Tested before read is called, so a second value can never overwrite the first.
        if (seen & (1u << index)) Refuse(prefix + storage::json::Twice(names[index]));
        seen |= 1u << index;
        read(index, value);
    }
    // The first missing key is named in the order of names, not of the file. Keys whose bit is
    // clear in required may be absent without a word.
    for (std::size_t i = 0; i < N; ++i)
        if ((required & (1u << i)) && !(seen & (1u << i)))
            Refuse(prefix + std::string(names[i]) + " is missing");
}

od::object Object(od::value& value, const std::string& label) {
    if (Type_Of(value) != od::json_type::object) Refuse(label + " is not an object");
    return Get(value.get_object());
}

// Stricter than Read_Fields: an unknown name is refused, not skipped. The file may list the
// weights in any order, since each goes to the place Feature_Index gives for its name.
Weights Read_Weights(od::value& value) {
    od::object object = Object(value, "weights");
    Weights weights{};
    std::array<bool, Feature_Count> seen{};
    for (auto entry : object) {
        od::field field = Get(std::move(entry));
        const std::string_view key = storage::json::Key_Of(field);
        const std::optional<int> index = Feature_Index(key);
        if (!index)
            Refuse("weights: \"" + support::Shown_Token(key) + "\" is not a feature of " +
                   std::string(Feature_Set_Name));
        const auto k = static_cast<std::size_t>(*index);
        if (seen[k]) Refuse("weights: " + storage::json::Twice(key));
        seen[k] = true;
        od::value weight = field.value();
        weights[k] = Real(weight, "weights: " + std::string(key));
    }
    // Without this pass a weight left out of the file would quietly stand as 0.
    for (std::size_t k = 0; k < seen.size(); ++k)
        if (!seen[k]) Refuse("weights: " + std::string(Feature_Names[k]) + " is missing");
    return weights;
}

Trained_Days Read_Trained(od::value& value) {
    od::object object = Object(value, "trained");
    static constexpr std::array<std::string_view, 3> Names = {"from", "to", "races"};
    const std::string prefix = "trained: ";
    Trained_Days days;
    // The mask 0b111 makes all three keys required. Depth 3 follows from the nesting: the top
    // object's values are at 2, those inside this object one deeper.
    Read_Fields(object, Names, 0b111, 3, prefix, [&](std::size_t index, od::value& item) {
        if (index == 0) days.From = Day(item, prefix + "from");
        if (index == 1) days.To = Day(item, prefix + "to");
        if (index == 2) days.Races = Integer(item, prefix + "races", 1);
    });
    // Checked only once every field is read, because the file may give to before from.
    if (std::string problem = Days_Problem(days.From, days.To, days.Races, prefix);
        !problem.empty())
        Refuse(problem);
    return days;
}

Held_Out_Record Read_Held_Out(od::value& value) {
    od::object object = Object(value, "held_out");
    static constexpr std::array<std::string_view, 5> Names = {"from", "to", "races", "strike_rate",
                                                              "log_loss"};
    const std::string prefix = "held_out: ";
    Held_Out_Record record;
    Read_Fields(object, Names, 0b11111, 3, prefix, [&](std::size_t index, od::value& item) {
        switch (index) {
        case 0:
            record.From = Day(item, prefix + "from");
            break;
        case 1:
            record.To = Day(item, prefix + "to");
            break;
        case 2:
            record.Races = Integer(item, prefix + "races", 1);
            break;
        case 3:
            record.Strike_Rate = Real(item, prefix + "strike_rate");
            // Both ends are allowed: 0 when no winner was picked, 1 when every one was.
            if (record.Strike_Rate < 0 || record.Strike_Rate > 1)
                Refuse(prefix + "strike_rate " + Token_Of(item) + " is not 0..1");
            break;
        case 4:
            record.Log_Loss = Real(item, prefix + "log_loss");
            if (record.Log_Loss < 0) Refuse(prefix + "log_loss " + Token_Of(item) + " is below 0");
            break;
        }
    });
    if (std::string problem = Days_Problem(record.From, record.To, record.Races, prefix);
        !problem.empty())
        Refuse(problem);
    return record;
}

// The format, the version and the feature set come first, wherever they stand: a newer
// file, or one of weights for other features, is named as such before any of its other keys
// is judged by this version's rules.
void Check_Head(od::object& top) {
    // The unordered search goes on from the current place and wraps round to the object's start,
    // so the three keys are found in whatever order they stand.
    const auto find = [&top](const char* key) {
        od::value value;
        const simdjson::error_code error = top.find_field_unordered(key).get(value);
        // A missing key gets its own message; any other error means the JSON itself is broken and
        // goes through Check.
        if (error == simdjson::NO_SUCH_FIELD) Refuse(std::string(key) + " is missing");
        storage::json::Check(error);
        return value;
    };
    od::value format = find("format");
    if (const std::string name = Text(format, "format"); name != Model_File_Format)
        Refuse("format \"" + support::Shown_Token(name) + "\" is not \"" +
               std::string(Model_File_Format) + "\"");
    od::value version = find("version");
    // Only a newer version is caught here. With version 1 known, 2 is refused as newer, 0 falls
    // through to \"version 0 is not 1\", and 1.5 is left for Integer to refuse.
    if (Type_Of(version) == od::json_type::number) {
        std::int64_t number = 0;
        if (version.get_int64().get(number) == simdjson::SUCCESS && number > Model_File_Version)
            Refuse("version " + std::to_string(number) + ": made by a newer Furlonix");
    }
    // INT64_MIN as the low bound switches off Integer's range message, so a negative version is
    // reported as the wrong version.
    if (const std::int64_t number = Integer(version, "version", INT64_MIN);
        number != Model_File_Version)
        Refuse("version " + std::to_string(number) + " is not " +
               std::to_string(Model_File_Version));
    od::value features = find("features");
    if (const std::string name = Text(features, "features"); name != Feature_Set_Name)
        Refuse("features \"" + support::Shown_Token(name) +
               "\" is a feature set this Furlonix does not know (it knows \"" +
               std::string(Feature_Set_Name) + "\")");
    // The searches have moved the parser into the object. Rewinding lets Read_Fields visit every
    // key from the first, which its checks for repeated and missing keys depend on.
    storage::json::Check(top.reset().error());
}

// The values met on the way refer to parser, document and json, so everything kept is copied into
// the model before they go.
Form_Model Parse(const simdjson::padded_string& json) {
    od::parser parser;
    od::document document = Get(parser.iterate(json));
    if (Get(document.type()) != od::json_type::object) Refuse("not a JSON object");
    od::object top = Get(document.get_object());
    Check_Head(top);

    Form_Model model;
    static constexpr std::array<std::string_view, 7> Names = {
        "weights", "lambda", "trained", "held_out", "format", "version", "features"};
    // Bit 3 is clear in 0b1110111, which makes held_out the one optional key. The three head keys
    // are listed although already judged, so that a second format or version is refused as a
    // repeat.
    Read_Fields(top, Names, 0b1110111, 2, "", [&](std::size_t index, od::value& item) {
        switch (index) {
        case 0:
            model.Feature_Weights = Read_Weights(item);
            break;
        case 1:
            model.Lambda = Real(item, "lambda");
            if (!(model.Lambda > 0)) Refuse("lambda " + Token_Of(item) + " is not above 0");
            break;
        case 2:
            model.Trained = Read_Trained(item);
            break;
        case 3:
            // Absent means no record, but null does not: Object refuses \"held_out\": null as not
            // an object.
            model.Held_Out = Read_Held_Out(item);
            break;
        default: // format, version and features are judged already
            break;
        }
    });
    // Past the end of the object there must be nothing but blanks.
    if (document.current_location().error() != simdjson::OUT_OF_BOUNDS) Refuse("not valid JSON");
    return model;
}

void Append_Day(std::string& text, race::Calendar_Day day) {
    support::Append_Json_String(text, race::Calendar_Day_Text(day));
}

} // namespace

// Keeps to the reader's rules, so that what Write_Model_File stores can be read again; a rule
// changed in one place must change in the other.
std::string Model_Problem(const Form_Model& model) {
    for (std::size_t k = 0; k < model.Feature_Weights.size(); ++k)
        if (!std::isfinite(model.Feature_Weights[k]))
            return "weights: " + std::string(Feature_Names[k]) + " is not a finite number";
    if (!std::isfinite(model.Lambda)) return "lambda is not a finite number";
    if (!(model.Lambda > 0)) return "lambda " + Number_Text(model.Lambda) + " is not above 0";
    if (std::string problem =
            Days_Problem(model.Trained.From, model.Trained.To, model.Trained.Races, "trained: ");
        !problem.empty())
        return problem;
    if (const auto& held = model.Held_Out) {
        const std::string prefix = "held_out: ";
        if (std::string problem = Days_Problem(held->From, held->To, held->Races, prefix);
            !problem.empty())
            return problem;
        // Written as a negated range so that NaN, which fails both comparisons, is refused as
        // well.
        if (!(held->Strike_Rate >= 0 && held->Strike_Rate <= 1))
            return prefix + "strike_rate " + Number_Text(held->Strike_Rate) + " is not 0..1";
        if (!std::isfinite(held->Log_Loss)) return prefix + "log_loss is not a finite number";
        if (held->Log_Loss < 0)
            return prefix + "log_loss " + Number_Text(held->Log_Loss) + " is below 0";
    }
    return {};
}

// Does not check the model. JSON has no form for NaN or infinity, so Model_Problem should have
// passed it first, as Write_Model_File sees to. The keys written here must match the names the
// readers look for.
std::string Model_File_Text(const Form_Model& model) {
    std::string text = "{\n  \"format\": ";
    support::Append_Json_String(text, Model_File_Format);
    text += ",\n  \"version\": " + std::to_string(Model_File_Version) + ",\n  \"features\": ";
    support::Append_Json_String(text, Feature_Set_Name);
    text += ",\n  \"weights\": {";
    for (std::size_t k = 0; k < Feature_Names.size(); ++k) {
        // The comma goes before each weight but the first, so none trails after the last.
        text += k == 0 ? "\n    " : ",\n    ";
        support::Append_Json_String(text, Feature_Names[k]);
        text += ": ";
        support::Append_Json_Number(text, model.Feature_Weights[k]);
    }
    text += "\n  },\n  \"lambda\": ";
    support::Append_Json_Number(text, model.Lambda);
    text += ",\n  \"trained\": {\"from\": ";
    Append_Day(text, model.Trained.From);
    text += ", \"to\": ";
    Append_Day(text, model.Trained.To);
    text += ", \"races\": " + std::to_string(model.Trained.Races) + "}";
    // The block brings its own leading comma, so leaving it out still gives valid JSON.
    if (const auto& held = model.Held_Out) {
        text += ",\n  \"held_out\": {\"from\": ";
        Append_Day(text, held->From);
        text += ", \"to\": ";
        Append_Day(text, held->To);
        text +=
            ", \"races\": " + std::to_string(held->Races) + ",\n               \"strike_rate\": ";
        support::Append_Json_Number(text, held->Strike_Rate);
        text += ", \"log_loss\": ";
        support::Append_Json_Number(text, held->Log_Loss);
        text += "}";
    }
    return text + "\n}\n";
}

storage::File_Result Read_Model_Text(const std::string& text, const std::string& name,
                                     Form_Model& model) {
    const std::string_view json = storage::json::Without_Byte_Order_Mark(text);
    try {
        // Parse builds a separate model and the assignment happens only if it returns, so a
        // refusal halfway leaves the caller's model as it was. The padded_string is a copy of the
        // text with the parser's padding added.
        model = Parse(simdjson::padded_string(json));
        return {};
    } catch (const Refused& refused) {
        // The problem is worked out from json, the same bytes the parser was given, not from text,
        // which may still have its byte order mark.
        return {support::Shown_Text(name) + ": " + storage::json::Refusal_Problem(json, refused)};
    }
}

storage::File_Result Read_Model_File(const std::string& path, Form_Model& model) {
    std::string text;
    // A failed read is passed on as it came, before model is touched.
    if (storage::File_Result read = storage::Read_Whole_File(path, text); !read.Ok()) return read;
    return Read_Model_Text(text, path, model);
}

storage::File_Result Write_Model_File(const std::string& path, const Form_Model& model) {
    // Checked before any text is made or the disk is touched. A model with lambda 0 gives \"not
    // written, as lambda 0 is not above 0\" after the path, and a file already there stays as it
    // is.
    if (std::string problem = Model_Problem(model); !problem.empty())
        return {support::Shown_Text(path) + ": not written, as " + problem};
    return storage::Write_File_Atomically(path, Model_File_Text(model), storage::Folder_Mode);
}

} // namespace model
