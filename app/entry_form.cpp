// The entry forms' shared steps, in the order the field engine wants them.
#include "app/entry_form.hpp"

#include "app/dialogs.hpp"
#include "app/program.hpp"
#include "fields/fields.hpp"
#include "keys/keys.hpp"
#include "screen/screen.hpp"
#include "screen/windows.hpp"

namespace app {

int Entry_Window_Fg() {
    return In_Scheme(14, 0);
}
int Entry_Window_Bg() {
    return In_Scheme(4, 7);
}

// Call this again after a question box has been up, since the box may have left its own colours as
// the current ones.
void Use_Entry_Window_Colours() {
    screen::State.Current_Foreground = static_cast<std::uint8_t>(Entry_Window_Fg());
    screen::State.Current_Background = static_cast<std::uint8_t>(Entry_Window_Bg());
}

void Open_Entry_Window(int x1, int y1, int x2, int y2, std::string_view title) {
    screen::Open_Window(x1, y1, x2, y2, Entry_Window_Fg(), Entry_Window_Bg(), 9);
    Use_Entry_Window_Colours();
    screen::Write_Centred(x1, x2, y1 + 1, In_Scheme(4, 0), 7, title);
}

// The table is activated first: the calls after it name no table, so they rely on the active one.
// Callers add their fields only after this.
void Begin_Entry_Form(int table, int count, std::uint16_t default_options) {
    fields::Activate_Table(table);
    fields::Create_Fields(count);
    fields::Set_Default_Options(default_options);
    if (Program.Mono_Mode) fields::Set_Field_Colours(15, 1, 15, 7, 14, 4);
}

void Add_Cycle_Field(int id, int count, int column, int row) {
    // With count 3, field 1 gets previous 3 and next 2, and field 3 gets previous 2 and next 1.
    // With count 1, previous is 0 and next is 1, the field itself.
    const int previous = (id == 1 && count > 1) ? count : id - 1;
    const int next = id == count ? 1 : id + 1;
    fields::Add_Field(id, previous, next, previous, next, column, row);
}

void Set_Own_Options(int id, const std::optional<Own_Options>& own) {
    if (!own) return;
    fields::Set_Field_Options(id, own->Options,
                              own->Allowed_Keys.empty() ? fields::No_Set()
                                                        : fields::Key_Set_Of(own->Allowed_Keys));
}

// For forms that need no key beyond Esc handled; one with its own hook, such as the result window,
// runs the fields itself and calls Stop_Filling_Hook from that hook.
void Run_Entry_Form() {
    fields::Set_Key_Hook(Stop_Filling_Hook);
    fields::Run_Fields(1);
    fields::Dispose_Fields();
}

void Stop_Filling_Hook(keys::Key& key, std::uint8_t& /*field*/, std::uint8_t& action) {
    if (key != keys::Key_Esc) return;
    const bool stop = Ask_Yes("Do you want to stop filling this in?");
    // Ask_Yes leaves its box open, so it is closed here whatever the answer.
    screen::Close_Window();
    if (stop) {
        // A hook that wraps this one can read action afterwards to learn that the form was left.
        action = fields::Abandon_Form;
    } else {
        key = keys::No_Key; // the engine ignores it: the Esc is swallowed
    }
}

} // namespace app
