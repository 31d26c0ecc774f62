// The rating settings file written with the program's JSON writer (support/json_string),
// in its one layout; the reader is in readers/rating_settings_reader.cpp.
#include "storage/rating_settings_file.hpp"

#include <cerrno>
#include <string_view>

#include "storage/file_places.hpp"
#include "support/json_string.hpp"

namespace storage {

namespace {

// A list of numbers on one line, as "[10000, 7000, 4000, 2000]".
template <typename Numbers> void Append_Inline(std::string& text, const Numbers& numbers) {
    text += '[';
    for (std::size_t k = 0; k < numbers.size(); ++k) {
        if (k > 0) text += ", ";
        text += std::to_string(numbers[k]);
    }
    text += ']';
}

} // namespace

std::string Rating_Settings_Text(const race::Rating_Settings& settings) {
    // Two spaces before each key; the weights read better as their table, one result to a
    // line, than with every number on a line of its own.
    std::string text = "{";
    const auto key = [&text](std::string_view name) {
        text += text.size() > 1 ? ",\n  " : "\n  ";
        support::Append_Json_String(text, name);
        text += ": ";
    };
    key("format");
    support::Append_Json_String(text, Rating_Settings_Format);
    key("version");
    text += std::to_string(Rating_Settings_Version);
    key(Value_Bands_Key);
    Append_Inline(text, settings.Value_Bands);
    key(Score_Weights_Key);
    text += "[\n";
    for (std::size_t row = 0; row < settings.Score_Weights.size(); ++row) {
        text += "    ";
        Append_Inline(text, settings.Score_Weights[row]);
        text += row + 1 < settings.Score_Weights.size() ? ",\n" : "\n";
    }
    text += "  ]";
    for (const race::Number_Setting& number : race::Number_Settings) {
        key(number.Key);
        text += std::to_string(number.Get(settings));
    }
    if (settings.Tissue_Beta) {
        key(race::Tissue_Beta_Key);
        support::Append_Json_Number(text, *settings.Tissue_Beta);
    }
    return text + "\n}\n";
}

File_Result Load_Rating_Settings(const std::string& path, race::Rating_Settings& settings) {
    support::Unique_Fd fd;
    if (File_Result opened = Open_Regular_File(path, fd); !opened.Ok()) {
        if (errno == ENOENT) {
            settings = race::Default_Rating_Settings; // never saved: the rating as it always was
            return {};
        }
        return opened;
    }
    std::string text;
    if (File_Result read = Read_Whole_Descriptor(fd.Get(), path, text); !read.Ok()) return read;
    return Read_Rating_Settings_Text(text, path, settings);
}

File_Result Read_Rating_Settings_File(const std::string& path, race::Rating_Settings& settings) {
    std::string text;
    if (File_Result read = Read_Whole_File(path, text); !read.Ok()) return read;
    return Read_Rating_Settings_Text(text, path, settings);
}

File_Result Save_Rating_Settings(const std::string& path, const race::Rating_Settings& settings) {
    return Write_File_Atomically(path, Rating_Settings_Text(settings), Folder_Mode);
}

} // namespace storage
