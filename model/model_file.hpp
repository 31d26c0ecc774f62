// The form model file, version 1: the weights a fit learnt, by feature name, with the lambda
// it used, the days and races it was fitted on and, when the fit held races out, how it did
// on them. UTF-8 JSON, read as strictly as the race and settings files: every weight of the
// set present, known and finite, so that a file of another feature set or of a newer
// version is refused by name rather than read as something it is not.
//
// A refused file has one message naming it and its first problem:
// "model.json: weights: beaten_1 is missing".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/form_features.hpp"
#include "race/calendar_day.hpp"
#include "storage/safe_files.hpp"

namespace model {

inline constexpr std::string_view Model_File_Format = "furlonix-model";
inline constexpr int Model_File_Version = 1;

// The first and last race days of a fit and its races.
struct Trained_Days {
    race::Calendar_Day From, To;
    std::int64_t Races = 0;
    friend bool operator==(const Trained_Days&, const Trained_Days&) = default;
};

// What the fit reported on the races it held out.
struct Held_Out_Record {
    race::Calendar_Day From, To;
    std::int64_t Races = 0;
    double Strike_Rate = 0, Log_Loss = 0;
    friend bool operator==(const Held_Out_Record&, const Held_Out_Record&) = default;
};

struct Form_Model {
    Weights Feature_Weights{}; // by Feature_Names' order
    double Lambda = 0;
    Trained_Days Trained;
    std::optional<Held_Out_Record> Held_Out;
    friend bool operator==(const Form_Model&, const Form_Model&) = default;
};

// The first thing that keeps the model from being a file that reads back ("lambda 0 is not
// above 0"); empty when there is none. The reader refuses the same.
std::string Model_Problem(const Form_Model& model);

// The file's text: two-space indents, the weights one to a line in Feature_Names' order,
// every number the shortest that reads back as itself.
std::string Model_File_Text(const Form_Model& model);

// Reads a model file's text, as the file named name, into model. On a refusal model is
// unchanged.
[[nodiscard]] storage::File_Result Read_Model_Text(const std::string& text, const std::string& name,
                                                   Form_Model& model);

// Reads the file at path (through a link, as the other user files are read) into model. A
// missing file is refused like any other problem; on a refusal model is unchanged.
[[nodiscard]] storage::File_Result Read_Model_File(const std::string& path, Form_Model& model);

// Writes the model to path atomically, through a link to its target, making the missing
// folders. A model with a problem (Model_Problem) is refused and nothing is written.
[[nodiscard]] storage::File_Result Write_Model_File(const std::string& path,
                                                    const Form_Model& model);

} // namespace model
