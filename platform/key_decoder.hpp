// The terminal's input bytes turned into what a PC keyboard and mouse driver would give: an
// ordinary CP437 byte, or an extended key as 0 + PC scan code, and mouse reports. Pure: it
// is fed bytes and told how much time has passed, so the lone-Esc rule is deterministic.
// It knows nothing of file descriptors; the terminal console reads and feeds it.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "platform/pc_input.hpp"

namespace platform {

struct Input_Event {
    enum class Kind { Key, Mouse };
    Kind What = Kind::Key;
    std::uint8_t Character = 0; // the key's byte; 0 for an extended key
    std::uint8_t Scan = 0;      // an extended key's PC scan code
    Mouse_Report Mouse{};
    friend bool operator==(const Input_Event&, const Input_Event&) = default;
};

class Key_Decoder {
public:
    // A lone Esc is told from the start of a sequence by the silence after it. Terminals
    // send a whole sequence in one write, so 25 ms is far more than a sequence needs to
    // arrive, even over ssh, and still too short for a person to notice.
    static constexpr int Lone_Escape_Ms = 25;
    // The most keys one paste gives: far more than any screen of the program takes (the
    // names of twenty runners are some 600), and few enough to be typed in a moment. The
    // rest of a longer paste is dropped, so a paste of megabytes neither fills the memory
    // nor keeps the keys typed after it waiting.
    static constexpr int Longest_Paste = 4096;

    void Feed(std::string_view bytes);
    // Time passed since the last Feed or Tick; resolves what is pending once the pause
    // reaches Lone_Escape_Ms.
    void Tick(int elapsed_ms);
    // Milliseconds until a Tick would resolve what is pending; -1 when nothing is.
    int Ms_Until_Timeout() const;
    // Forgets every byte and event not yet taken.
    void Reset();

    bool Has_Event() const { return !State_.Events.empty(); }
    Input_Event Take();
    // Whether a paste has been cut since the last ask.
    bool Take_Paste_Cut();
    // Whether a typed character was refused since the last ask: one with neither a CP437
    // byte nor a plain form, or a broken UTF-8 sequence. It gives no key; the console
    // rings the bell for it, as the program does for a key it refuses.
    bool Take_Refused();

    // What parsing the bytes changes besides using them up.
    struct Parse_State {
        bool Pasting = false;
        bool Paste_After_Cr = false;
        int Paste_Keys = 0;     // given by the paste so far
        bool Paste_Cut = false; // a paste was cut, not yet asked for
        bool Refused = false;   // a typed character was refused, not yet asked for
        // '[' or 'O' while the rest of a CSI or SS3 sequence dropped for its length comes in
        char Discarding = 0;
        std::deque<Input_Event> Events;
    };

private:
    void Decode(bool timed_out);

    std::string Pending_; // bytes of an unfinished sequence
    int Quiet_Ms_ = 0;    // time since the last byte arrived
    Parse_State State_;
};

} // namespace platform
