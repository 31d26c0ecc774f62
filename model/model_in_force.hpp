// Which form model is in force: `--model FILE`, `--model none`, or else the file of
// FURLONIX_MODEL or the default place (storage::Form_Model_File) when a file is there.
#pragma once

#include <optional>
#include <string>

#include "model/model_file.hpp"
#include "storage/file_places.hpp"

namespace model {

inline constexpr std::string_view No_Model_Option = "none";

// What `--model` chose: "none", a FILE, or nothing given.
struct Model_Choice {
    std::optional<std::string> Option;
};

// The model in force by that choice. path becomes the file it is read from, or would be
// written to (fit --store) when there is none yet; empty for "none". No file at the place
// in force means no model; a FILE named by --model must be there. A refused file leaves
// model empty and is the error, naming it, for the caller to report.
[[nodiscard]] storage::File_Result
Model_In_Force(const Model_Choice& choice, std::optional<Form_Model>& model, std::string& path,
               storage::Environment_Lookup lookup = storage::Process_Environment);

} // namespace model
