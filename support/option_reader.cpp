// Reading the words. Written whole and looked up exactly, an option never depends on which
// others a command happens to have, as an abbreviation would; and the table is small, so a
// plain search is all it needs.
#include "support/option_reader.hpp"

#include <algorithm>

#include "support/shown_text.hpp"

namespace support {

namespace {

using Kind = Command_Word::Kind;

const Known_Option* Find(std::span<const Known_Option> options, std::string_view name) {
    const auto found = std::find_if(options.begin(), options.end(),
                                    [name](const Known_Option& o) { return o.Name == name; });
    return found == options.end() ? nullptr : &*found;
}

} // namespace

std::vector<Command_Word> Read_Options(std::span<const Known_Option> options,
                                       std::span<const std::string> words, Lone_Dash lone_dash) {
    std::vector<Command_Word> read;
    std::vector<int> given; // the Keys of the once-only options met so far
    bool options_over = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (options_over || !word.starts_with("-") ||
            (word == "-" && lone_dash == Lone_Dash::Operand)) {
            read.push_back({Kind::Operand, 0, word});
            continue;
        }
        if (word == "--") {
            options_over = true;
            continue;
        }
        // Only a long option carries its value after "=": "-h=x" is a word of its own.
        const std::size_t equals = word.starts_with("--") ? word.find('=') : std::string::npos;
        const Known_Option* option = Find(options, std::string_view(word).substr(0, equals));
        if (option == nullptr || (option->Value_Name.empty() && equals != std::string::npos)) {
            read.push_back({Kind::Problem, 0, "unknown option " + Shown_Token(word)});
            continue;
        }
        if (option->Value_Name.empty()) {
            read.push_back({Kind::Option, option->Key, ""});
            continue;
        }
        std::string value;
        if (equals != std::string::npos) {
            value = word.substr(equals + 1);
        } else if (i + 1 < words.size()) {
            value = words[++i]; // whatever it looks like: "--settings --csv" names a file
        } else {
            read.push_back(
                {Kind::Problem, 0,
                 std::string(option->Name) + " needs a " + std::string(option->Value_Name)});
            continue;
        }
        if (!option->Repeats) {
            if (std::find(given.begin(), given.end(), option->Key) != given.end()) {
                read.push_back({Kind::Problem, 0,
                                "more than one " + std::string(option->Name) + " " +
                                    std::string(option->Value_Name)});
                continue;
            }
            given.push_back(option->Key);
        }
        read.push_back({Kind::Option, option->Key, std::move(value)});
    }
    return read;
}

} // namespace support
