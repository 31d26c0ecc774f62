// The PC speaker on a terminal. The program sounds a tone, pauses for its length and
// switches it off; a terminal has only its bell, which it times itself. So a tone rings the
// bell, the pause that only holds a tone on is not waited for (a run of refused keys must
// not freeze the screen), and tones closer together than a tone's length ring once (a
// paste into a full field is one bell, not one per key). Pure: the caller gives the time.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace platform {

class Terminal_Bell {
public:
    // A tone switched on at now_ms; true when the bell is to ring for it.
    bool Sound(int hertz, std::int64_t now_ms) {
        if (hertz <= 0) return false;
        const bool ring = !Sounding_ && now_ms >= Quiet_From_Ms_;
        Sounding_ = true;
        Quiet_From_Ms_ = std::max(Quiet_From_Ms_, now_ms);
        return ring;
    }
    // A pause of the given length from now_ms: true when a tone is on, so the pause only
    // holds it and is not waited for; the tone then lasts until the pause would have ended.
    bool Holds_Tone(int milliseconds, std::int64_t now_ms) {
        if (!Sounding_) return false;
        Quiet_From_Ms_ = std::max(Quiet_From_Ms_, now_ms + milliseconds);
        return true;
    }
    void No_Sound() { Sounding_ = false; }

    // A whole tone of the given length at now_ms, the console's own (input it had to drop);
    // true when the bell is to ring.
    bool Tone(int milliseconds, std::int64_t now_ms) {
        const bool ring = !Sounding_ && now_ms >= Quiet_From_Ms_;
        Quiet_From_Ms_ = std::max(Quiet_From_Ms_, now_ms + milliseconds);
        return ring;
    }

private:
    bool Sounding_ = false;
    std::int64_t Quiet_From_Ms_ = std::numeric_limits<std::int64_t>::min(); // last tone's end
};

} // namespace platform
