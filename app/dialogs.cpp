// The dialogs: a question box the caller closes, and message windows sized to their lines
// that close themselves on a key.
#include "app/dialogs.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "app/program.hpp"
#include "keys/keys.hpp"
#include "screen/screen.hpp"
#include "screen/windows.hpp"
#include "support/cp437_text.hpp"

namespace app {

namespace {

constexpr int Message_Width = 70; // the longest line of a message window

// A text of the system's (UTF-8) in lines of at most Message_Width, broken after a blank
// or a "/" where one is near the end.
std::vector<std::string> Wrapped(std::string_view utf8) {
    std::string text = support::Cp437_Shown(utf8);
    std::vector<std::string> lines;
    while (text.size() > Message_Width) {
        std::size_t cut = text.find_last_of(" /", Message_Width - 1);
        cut = (cut == std::string::npos || cut < Message_Width / 2) ? Message_Width : cut + 1;
        lines.push_back(text.substr(0, cut));
        text.erase(0, cut);
    }
    lines.push_back(text);
    return lines;
}

void Show_Lines(const std::vector<std::string>& lines) {
    constexpr std::string_view Close_Text = "Press any key to continue ...";
    std::size_t widest = Close_Text.size();
    for (const std::string& line : lines) widest = std::max(widest, line.size());
    const int width = static_cast<int>(widest) + 4;
    const int x1 = (80 - width) / 2 + 1;
    const int x2 = x1 + width - 1;
    const int y1 = 10;
    const int y2 = y1 + static_cast<int>(lines.size()) + 3;
    screen::Open_Window(x1, y1, x2, y2, In_Scheme(15, 0), 7, 9);
    for (std::size_t i = 0; i < lines.size(); ++i)
        screen::Write_Centred(x1 + 1, x2 - 1, y1 + 1 + static_cast<int>(i), In_Scheme(1, 0), 7,
                              lines[i]);
    screen::Write_Centred(x1 + 1, x2 - 1, y2 - 1, In_Scheme(4, 0), 7, Close_Text);
    keys::Read_Key();
    screen::Close_Window();
}

} // namespace

bool Ask_Yes(std::string_view question) {
    // The box of the stop-filling question, widened about the centre for a longer one.
    constexpr int Inside = 39;
    const int widen = (std::max(Inside, static_cast<int>(question.size()) + 2) - Inside + 1) / 2;
    screen::Open_Window(21 - widen, 12, 61 + widen, 14, In_Scheme(15, 0), 7, 9);
    screen::Write_Centred(22 - widen, 60 + widen, 13, In_Scheme(1, 0), 7, question);
    const keys::Key key = keys::Read_Key();
    return key == 'Y' || key == 'y';
}

void Show_Message(std::initializer_list<std::string_view> lines) {
    Show_Lines(std::vector<std::string>(lines.begin(), lines.end()));
}

void Show_Path_Message(std::string_view what, std::string_view path) {
    std::vector<std::string> lines{std::string(what)};
    for (std::string& line : Wrapped(path)) lines.push_back(std::move(line));
    Show_Lines(lines);
}

// A message of the program's, then the system's "path: reason" below it, the reason on a
// line of its own so that a long path never breaks it.
void Show_Failure(std::string_view what, std::string_view system_message) {
    std::vector<std::string> lines{std::string(what)};
    const auto colon = system_message.find(": ");
    const std::string_view path = system_message.substr(
        0, colon == std::string_view::npos ? system_message.size() : colon + 1);
    for (std::string& line : Wrapped(path)) lines.push_back(std::move(line));
    if (colon != std::string_view::npos) {
        for (std::string& line : Wrapped(system_message.substr(colon + 2)))
            lines.push_back(std::move(line));
    }
    Show_Lines(lines);
}

} // namespace app
