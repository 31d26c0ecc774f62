// The key decoder against the terminal descriptions of the terminals users run in: every
// key a description names (read with infocmp at test time) must decode to its PC scan
// code. A missing description (or infocmp) fails and names the Debian package to install;
// ./run-tests installs them.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "platform/key_decoder.hpp"

namespace {

using platform::Input_Event;
using platform::Key_Decoder;

// The terminals users are likely to run in, the Linux console and the multiplexers, with
// the package of each description: ncurses-base has the few every Debian system needs,
// ncurses-term the rest.
struct Terminal {
    std::string Name;
    std::string Package;
};
const std::vector<Terminal> Terminals = {
    {"xterm", "ncurses-base"},         {"xterm-256color", "ncurses-base"},
    {"linux", "ncurses-base"},         {"linux-16color", "ncurses-term"},
    {"rxvt", "ncurses-base"},          {"rxvt-unicode-256color", "ncurses-base"},
    {"screen", "ncurses-base"},        {"screen-256color", "ncurses-base"},
    {"tmux-256color", "ncurses-base"}, {"vt220", "ncurses-base"},
    {"putty", "ncurses-term"},         {"putty-256color", "ncurses-term"},
    {"konsole", "ncurses-term"},       {"st-256color", "ncurses-term"},
    {"Eterm", "ncurses-base"},         {"gnome-256color", "ncurses-term"},
    {"vte-256color", "ncurses-term"},  {"alacritty", "ncurses-term"},
    {"iterm2", "ncurses-term"},        {"mintty", "ncurses-term"},
    {"cygwin", "ncurses-base"},        {"ansi", "ncurses-base"},
};

void PrintTo(const Terminal& terminal, std::ostream* out) {
    *out << terminal.Name;
}

// What each key capability must give: the PC scan code. The PC has no Ctrl-Up or
// Ctrl-Down among the keys the program takes, so those give the plain arrow.
const std::map<std::string, int> Key_Scans = {
    {"kcuu1", 72},  {"kcud1", 80}, {"kcuf1", 77}, {"kcub1", 75}, {"khome", 71}, {"kend", 79},
    {"kich1", 82},  {"kdch1", 83}, {"kpp", 73},   {"knp", 81},   {"kf1", 59},   {"kf2", 60},
    {"kf3", 61},    {"kf4", 62},   {"kf5", 63},   {"kf6", 64},   {"kf7", 65},   {"kf8", 66},
    {"kf9", 67},    {"kf10", 68},  {"kf11", 133}, {"kf12", 134}, {"kcbt", 15},  {"kLFT5", 115},
    {"kRIT5", 116}, {"kUP5", 72},  {"kDN5", 80},
};

// A terminfo string value as the bytes the terminal sends: \E, ^X, \n and the like, octal
// \nnn. nullopt for what this reader does not know.
std::optional<std::string> Unescape(const std::string& value) {
    std::string bytes;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '^' && i + 1 < value.size()) {
            const char next = value[++i];
            bytes += next == '?' ? '\x7f' : static_cast<char>(next & 0x1F);
        } else if (c == '\\' && i + 1 < value.size()) {
            const char next = value[++i];
            switch (next) {
            case 'E':
            case 'e':
                bytes += '\x1b';
                break;
            case 'n':
                bytes += '\n';
                break;
            case 'r':
                bytes += '\r';
                break;
            case 't':
                bytes += '\t';
                break;
            case 'b':
                bytes += '\b';
                break;
            case 'f':
                bytes += '\f';
                break;
            case 's':
                bytes += ' ';
                break;
            case '0':
            case '1':
            case '2':
            case '3': {
                int code = 0;
                std::size_t digits = 0;
                while (digits < 3 && i < value.size() && value[i] >= '0' && value[i] <= '7') {
                    code = code * 8 + (value[i] - '0');
                    ++i;
                    ++digits;
                }
                --i;
                bytes += static_cast<char>(code);
                break;
            }
            case '\\':
            case ',':
            case ':':
            case '^':
                bytes += next;
                break;
            default:
                return std::nullopt;
            }
        } else {
            bytes += c;
        }
    }
    return bytes;
}

// The key capabilities of one description, as infocmp -1 -x prints them (one per line,
// a tab, name=value, a comma); nullopt and what is missing when infocmp or the entry is.
std::optional<std::map<std::string, std::string>> Keys_Of(const Terminal& terminal,
                                                          std::string& missing) {
    const std::string command = "infocmp -1 -x '" + terminal.Name + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        missing = "cannot run infocmp";
        return std::nullopt;
    }
    std::string text;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
    if (const int status = pclose(pipe); status != 0) {
        // The shell's 127: no infocmp to run.
        missing = WIFEXITED(status) && WEXITSTATUS(status) == 127
                      ? "infocmp is missing: install ncurses-bin"
                      : "no description of " + terminal.Name + ": install " + terminal.Package;
        return std::nullopt;
    }
    std::map<std::string, std::string> keys;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line.empty() || line[0] != '\t' || line.back() != ',') continue;
        line = line.substr(1, line.size() - 2);
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string name = line.substr(0, equals);
        if (Key_Scans.contains(name)) keys[name] = line.substr(equals + 1);
    }
    return keys;
}

std::string Decoded(const std::string& bytes) {
    Key_Decoder decoder;
    decoder.Feed(bytes);
    decoder.Tick(Key_Decoder::Lone_Escape_Ms);
    std::string out;
    while (decoder.Has_Event()) {
        const Input_Event event = decoder.Take();
        if (!out.empty()) out += ", ";
        if (event.What != Input_Event::Kind::Key) {
            out += "mouse";
        } else if (event.Character == 0) {
            out += "ext " + std::to_string(event.Scan);
        } else {
            out += "key " + std::to_string(event.Character);
        }
    }
    return out;
}

class Terminfo_Keys : public ::testing::TestWithParam<Terminal> {};

TEST_P(Terminfo_Keys, Every_Key_The_Description_Names_Decodes_To_Its_Pc_Key) {
    const std::string& terminal = GetParam().Name;
    std::string missing;
    const auto keys = Keys_Of(GetParam(), missing);
    ASSERT_TRUE(keys) << missing;
    ASSERT_FALSE(keys->empty()) << terminal << " names none of the keys";
    for (const auto& [name, value] : *keys) {
        const auto bytes = Unescape(value);
        ASSERT_TRUE(bytes) << terminal << " " << name << "=" << value << ": unreadable";
        std::vector<std::string> spellings{*bytes};
        // The description gives the arrows in application cursor mode, which the program
        // asks for; a terminal that ignores the request sends the other form.
        const bool arrow = name.starts_with("kcu");
        if (arrow && bytes->size() == 3 && (*bytes)[0] == '\x1b') {
            std::string other = *bytes;
            other[1] = other[1] == 'O' ? '[' : 'O';
            spellings.push_back(other);
        }
        const std::string expected = "ext " + std::to_string(Key_Scans.at(name));
        for (const auto& spelling : spellings) {
            EXPECT_EQ(Decoded(spelling), expected)
                << terminal << " " << name << "=" << value << " sent as "
                << ::testing::PrintToString(spelling);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Installed, Terminfo_Keys, ::testing::ValuesIn(Terminals),
                         [](const auto& info) {
                             std::string name = info.param.Name;
                             for (char& c : name) {
                                 if (c == '-') c = '_';
                             }
                             return name;
                         });

} // namespace
