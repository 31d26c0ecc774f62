// The result window, in the same colours in both schemes.
#include "app/result_window.hpp"

#include <string>

#include "app/race.hpp"
#include "keys/keys.hpp"
#include "screen/screen.hpp"
#include "screen/windows.hpp"
#include "support/strings.hpp"

namespace app {

namespace {

std::string Result_Line(int place) {
    return std::string(Race.Sorted_Names[place].view()) + " " +
           support::Number_To_Text(Race.Ratings[place]);
}

} // namespace

void Show_Top_Two() {
    screen::Close_Window();
    screen::Open_Window(20, 10, 60, 17, 15, 4, 9);
    const std::string title = std::string(Race.Details.Meeting.view()) + " - " +
                              std::string(Race.Details.Race_Time.view());
    screen::Write_Centred(21, 59, 11, 15, 4, title);
    screen::Write_Centred(21, 59, 12, 15, 4, "Top Two rated horses:-");
    screen::Write_At(22, 13, 15, 4, Result_Line(1));
    screen::Write_At(22, 14, 15, 4, Result_Line(2));
    screen::Write_Centred(21, 59, 16, 14, 4, "Press any key");
    keys::Read_Key();
    screen::Close_Window();
}

} // namespace app
