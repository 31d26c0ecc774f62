// The rating settings file written with nlohmann/json; the reader is in
// readers/rating_settings_reader.cpp.
#include "storage/rating_settings_file.hpp"

#include <cerrno>
#include <nlohmann/json.hpp>
#include <string_view>

#include "storage/file_places.hpp"

namespace storage {

namespace {

// A list of numbers on one line, as "[10000, 7000, 4000, 2000]".
std::string Inline(const nlohmann::ordered_json& list) {
    std::string text = "[";
    for (std::size_t k = 0; k < list.size(); ++k) text += (k ? ", " : "") + list[k].dump();
    return text + "]";
}

} // namespace

std::string Rating_Settings_Text(const race::Rating_Settings& settings) {
    nlohmann::ordered_json file;
    file["format"] = Rating_Settings_Format;
    file["version"] = Rating_Settings_Version;
    file[Value_Bands_Key] = settings.Value_Bands;
    file[Score_Weights_Key] = settings.Score_Weights;
    for (const race::Number_Setting& number : race::Number_Settings)
        file[std::string(number.Key)] = number.Get(settings);
    if (settings.Tissue_Beta) file[std::string(race::Tissue_Beta_Key)] = *settings.Tissue_Beta;

    // nlohmann's own indenting would give every number a line of its own; the weights
    // read better as their table, one result to a line.
    std::string text = "{\n";
    bool first = true;
    for (const auto& [key, value] : file.items()) {
        text += first ? "" : ",\n";
        first = false;
        text += "  " + nlohmann::ordered_json(key).dump() + ": ";
        if (key == Score_Weights_Key) {
            text += "[\n";
            for (std::size_t row = 0; row < value.size(); ++row)
                text += "    " + Inline(value[row]) + (row + 1 < value.size() ? ",\n" : "\n");
            text += "  ]";
        } else if (value.is_array()) {
            text += Inline(value);
        } else {
            text += value.dump();
        }
    }
    return text + "\n}\n";
}

File_Result Load_Rating_Settings(const std::string& path, race::Rating_Settings& settings) {
    int fd = -1;
    if (File_Result opened = Open_Regular_File(path, fd); !opened.Ok()) {
        if (errno == ENOENT) {
            settings = race::Default_Rating_Settings; // never saved: the rating as it always was
            return {};
        }
        return opened;
    }
    std::string text;
    File_Result read = Read_Whole_Descriptor(fd, path, text);
    File_System.Close(fd);
    if (!read.Ok()) return read;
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
