// The race details screen: the race header (meeting, flat, going, time, handicap, size of
// the field) as one form in field table 1, edited in place in app::Race. Also the Esc
// question that every entry form of the program installs as its key hook.
#pragma once

#include <cstdint>

namespace app {

// Runs the form until F10, the Esc question answered with Y, or the right mouse button,
// then closes its window. Whatever the user stored stays in Race.Details.
void Input_Race_Details();

// The entry forms' key hook: Esc asks "Do you want to stop filling this in?"; Y abandons
// the form (dropping what the current field has not stored), any other answer swallows
// the Esc so editing goes on in the same field. Every other key passes unchanged.
void Stop_Filling_Hook(std::uint8_t& key, std::uint8_t& field, std::uint8_t& action);

} // namespace app
