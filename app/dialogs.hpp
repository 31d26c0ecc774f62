// The program's dialogs, over whatever screen is open: the yes/no question and the message
// window, plain, for a path, or for a failure with the system's reason. Their colours
// follow the scheme; every screen may use them.
#pragma once

#include <initializer_list>
#include <string_view>

namespace app {

// The yes/no question box over the screen, widened about its centre for a question longer
// than its 39 columns: true when the answer is Y or y. The box stays open for the caller
// to close (the quit question keeps it for the exit).
bool Ask_Yes(std::string_view question);

// The message window: the lines centred, then a key to close it.
void Show_Message(std::initializer_list<std::string_view> lines);

// The message window for a line of the program's and a path of the system's (UTF-8) below
// it, wrapped where it is long.
void Show_Path_Message(std::string_view what, std::string_view path);

// The message window for a failure: what failed, then the system's "path: reason" below
// it, wrapped, the reason on a line of its own.
void Show_Failure(std::string_view what, std::string_view system_message);

} // namespace app
