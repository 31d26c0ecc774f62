// The key decoder: xterm, tmux/screen, the Linux console and rxvt each spell the same key
// differently; every spelling folds onto the PC scan code the BIOS would give. Tables first,
// then one parser over the pending bytes. Anything unrecognised is swallowed whole, so an
// unknown key never types its tail ("[1;9A") into a field.
#include "platform/key_decoder.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <unistr.h>
#include <utility>
#include <vector>

#include "platform/console.hpp"
#include "support/broken_utf8.hpp"
#include "support/cp437.hpp"
#include "support/cp437_text.hpp"

namespace platform {

namespace {

constexpr unsigned char Esc = 0x1B;

// A sequence that has not ended after this many bytes is junk, not a key.
constexpr std::size_t Longest_Sequence = 64;

// A paste whose end marker never comes (a terminal that lost it) must not turn every
// later key into text; a second of silence ends it.
constexpr int Paste_Silence_Ms = 1000;

enum Key_Id {
    Up,
    Down,
    Right,
    Left,
    Home,
    End,
    Page_Up,
    Page_Down,
    Insert,
    Delete,
    Centre,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Key_Id_Count
};

// The PC scan codes of a key, plain and with each modifier. 0 where the PC keyboard has no
// such combination: then the plain key is given (Shift-Up is Up, Alt-Home is Home).
struct Pc_Key {
    std::uint8_t Plain, Shift, Ctrl, Alt;
};

constexpr std::array<Pc_Key, Key_Id_Count> Pc_Keys = {{
    /* Up        */ {72, 0, 0, 0},
    /* Down      */ {80, 0, 0, 0},
    /* Right     */ {77, 0, 116, 0},
    /* Left      */ {75, 0, 115, 0},
    /* Home      */ {71, 0, 119, 0},
    /* End       */ {79, 0, 117, 0},
    /* Page_Up   */ {73, 0, 132, 0},
    /* Page_Down */ {81, 0, 118, 0},
    /* Insert    */ {82, 0, 0, 0},
    /* Delete    */ {83, 0, 0, 0},
    /* Centre    */ {76, 0, 0, 0}, // keypad 5 without Num Lock
    /* F1        */ {59, 84, 94, 104},
    /* F2        */ {60, 85, 95, 105},
    /* F3        */ {61, 86, 96, 106},
    /* F4        */ {62, 87, 97, 107},
    /* F5        */ {63, 88, 98, 108},
    /* F6        */ {64, 89, 99, 109},
    /* F7        */ {65, 90, 100, 110},
    /* F8        */ {66, 91, 101, 111},
    /* F9        */ {67, 92, 102, 112},
    /* F10       */ {68, 93, 103, 113},
    /* F11       */ {133, 135, 137, 139},
    /* F12       */ {134, 136, 138, 140},
}};

struct Modifiers {
    bool Shift = false, Alt = false, Ctrl = false;
};

// xterm's modifier parameter is 1 + a bit set: 1 Shift, 2 Alt, 4 Ctrl, 8 Meta (taken as Alt).
Modifiers Modifiers_Of(int parameter) {
    const int bits = parameter > 1 ? parameter - 1 : 0;
    return {(bits & 1) != 0, (bits & 10) != 0, (bits & 4) != 0};
}

// The BIOS looks at Alt first, then Ctrl, then Shift; so do we.
std::uint8_t Scan_Of(Key_Id key, Modifiers held) {
    const Pc_Key& codes = Pc_Keys[key];
    if (held.Alt && codes.Alt != 0) return codes.Alt;
    if (held.Ctrl && codes.Ctrl != 0) return codes.Ctrl;
    if (held.Shift && codes.Shift != 0) return codes.Shift;
    return codes.Plain;
}

struct Final_Key {
    char Final;
    Key_Id Key;
};

// Keys named by the last byte of a CSI (ESC [) or SS3 (ESC O) sequence.
constexpr std::array<Final_Key, 13> Letter_Keys = {{
    {'A', Up},
    {'B', Down},
    {'C', Right},
    {'D', Left},
    {'H', Home},
    {'F', End},
    {'E', Centre},
    {'G', Centre}, // keypad 5: xterm says E, PuTTY and the Linux console G
    {'L', Insert}, // the ANSI and SCO consoles' Insert
    {'P', F1},
    {'Q', F2},
    {'R', F3},
    {'S', F4},
}};

struct Tilde_Key {
    int Number;
    Key_Id Key;
    bool Shifted;
};

// ESC [ n ~ (and rxvt's ESC [ n ^ / $ / @). 1/4 are Home/End on the Linux console and
// screen, 7/8 on rxvt; 25..34 are the VT220's F13..F20, which rxvt and the Linux console
// send for Shift-F3..F10.
constexpr std::array<Tilde_Key, 28> Tilde_Keys = {{
    {1, Home, false},    {2, Insert, false},    {3, Delete, false}, {4, End, false},
    {5, Page_Up, false}, {6, Page_Down, false}, {7, Home, false},   {8, End, false},
    {11, F1, false},     {12, F2, false},       {13, F3, false},    {14, F4, false},
    {15, F5, false},     {17, F6, false},       {18, F7, false},    {19, F8, false},
    {20, F9, false},     {21, F10, false},      {23, F11, false},   {24, F12, false},
    {25, F3, true},      {26, F4, true},        {28, F5, true},     {29, F6, true},
    {31, F7, true},      {32, F8, true},        {33, F9, true},     {34, F10, true},
}};

struct Keypad_Key {
    char Final;
    std::uint8_t Character;
};

// The numeric keypad in application mode (ESC O x): digits, Enter and the operators are
// typed as themselves, so numbers can be entered on the keypad.
constexpr std::array<Keypad_Key, 20> Keypad_Keys = {{
    {'p', '0'}, {'q', '1'}, {'r', '2'}, {'s', '3'}, {'t', '4'}, {'u', '5'}, {'v', '6'},
    {'w', '7'}, {'x', '8'}, {'y', '9'}, {'n', '.'}, {'M', 13},  {'k', '+'}, {'m', '-'},
    {'j', '*'}, {'o', '/'}, {'l', ','}, {'X', '='}, {'I', 9},   {' ', ' '},
}};

// rxvt's arrows with a modifier as a lower-case final: Shift after CSI, Ctrl after SS3.
constexpr std::array<Final_Key, 4> Rxvt_Arrows = {
    {{'a', Up}, {'b', Down}, {'c', Right}, {'d', Left}}};

// The PC scan code of each letter key, a..z (Alt-letter gives 0 + this code).
constexpr std::array<std::uint8_t, 26> Letter_Scan_Codes = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50, // a..m
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44, // n..z
};

// Alt-1 .. Alt-9, Alt-0, Alt-minus, Alt-equals.
constexpr std::string_view Alt_Row_Keys = "1234567890-=";
constexpr std::uint8_t First_Alt_Row_Scan = 120;

template <typename Table>
auto Find_Final(const Table& table, unsigned char final) -> const typename Table::value_type* {
    for (const auto& entry : table) {
        if (static_cast<unsigned char>(entry.Final) == final) return &entry;
    }
    return nullptr;
}

// Numbers of a parameter string "n;n;n"; an empty field is 0. nullopt when the string has
// anything else in it (private markers, sub-parameters): a sequence we do not know.
std::optional<std::vector<int>> Numbers_Of(std::string_view parameters) {
    std::vector<int> numbers{0};
    for (char c : parameters) {
        if (c == ';') {
            numbers.push_back(0);
        } else if (c >= '0' && c <= '9') {
            numbers.back() = std::min(numbers.back() * 10 + (c - '0'), 100000);
        } else {
            return std::nullopt;
        }
    }
    return numbers;
}

// One pass over the front of the pending bytes. Each function returns how many bytes it
// used, or 0 when the bytes are the start of a sequence that later bytes may finish.
// With timed_out set, nothing more is coming and every start is resolved.
class Parser {
public:
    explicit Parser(Key_Decoder::Parse_State& state) : State_(state) {}

    std::size_t One(std::string_view b, bool timed_out) {
        if (State_.Pasting) return Paste(b);
        if (State_.Discarding != 0) {
            if (const std::size_t used = Discard(b); used > 0) return used;
        }
        const auto c = static_cast<unsigned char>(b[0]);
        if (c == Esc) return Escape(b, timed_out);
        if (c >= 0x80) return Utf8(b, timed_out);
        Plain(c);
        return 1;
    }

private:
    void Key(std::uint8_t character) {
        if (State_.Pasting) {
            if (State_.Paste_Keys == Key_Decoder::Longest_Paste) {
                State_.Paste_Cut = true;
                return;
            }
            ++State_.Paste_Keys;
        }
        State_.Events.push_back({Input_Event::Kind::Key, character, 0, {}});
    }
    void Extended(std::uint8_t scan) {
        State_.Events.push_back({Input_Event::Kind::Key, 0, scan, {}});
    }
    void Mouse(const Mouse_Report& report) {
        State_.Events.push_back({Input_Event::Kind::Mouse, 0, 0, report});
    }

    // A byte typed without Esc before it. The BIOS gives Ctrl-letters as their control
    // bytes too; Enter is CR, but a terminal may send LF (Ctrl-J, some serial lines); the
    // Backspace key sends DEL on most terminals; a 0 byte (Ctrl-Space, Ctrl-2) is Ctrl-2's
    // extended code, since a plain 0 would announce an extended key.
    void Plain(unsigned char c) {
        if (c == 0) {
            Extended(3);
        } else if (c == '\n' || c == '\r') {
            Key(13);
        } else if (c == 0x7F) {
            Key(8);
        } else {
            Key(c);
        }
    }

    // Esc + a key is that key with Alt held (xterm's metaSendsEscape, and every terminal
    // that has no other way to say Alt).
    void Alt(unsigned char c) {
        if (c >= 'a' && c <= 'z') {
            Extended(Letter_Scan_Codes[c - 'a']);
        } else if (c >= 'A' && c <= 'Z') {
            Extended(Letter_Scan_Codes[c - 'A']);
        } else if (const auto at = Alt_Row_Keys.find(static_cast<char>(c));
                   at != std::string_view::npos) {
            Extended(static_cast<std::uint8_t>(First_Alt_Row_Scan + at));
        } else if (c == '\t') {
            Extended(15); // the Linux console's Shift-Tab is Esc Tab; the PC has no Alt-Tab
        } else {
            Plain(c); // no Alt form on the PC: the key itself
        }
    }

    std::size_t Escape(std::string_view b, bool timed_out) {
        if (b.size() == 1) {
            if (!timed_out) return 0;
            Key(27);
            return 1;
        }
        const auto next = static_cast<unsigned char>(b[1]);
        if (next == '[') return Csi(b, timed_out, false);
        if (next == 'O') return Ss3(b, timed_out, false);
        if (next == Esc) {
            // rxvt and some xterm setups say Alt-arrow as Esc + the arrow's sequence.
            if (b.size() == 2) {
                if (!timed_out) return 0;
                Key(27);
                return 1;
            }
            if (b[2] == '[' || b[2] == 'O') {
                const std::string_view rest = b.substr(1);
                const std::size_t used =
                    b[2] == '[' ? Csi(rest, timed_out, true) : Ss3(rest, timed_out, true);
                return used == 0 ? 0 : used + 1;
            }
            Key(27); // Esc pressed twice: the first is a key of its own
            return 1;
        }
        if (next >= 0x80) return 1; // Alt with a non-ASCII character: the character alone
        Alt(next);
        return 2;
    }

    // ESC [ parameters intermediates final.
    std::size_t Csi(std::string_view b, bool timed_out, bool alt) {
        const std::size_t size = b.size();
        if (size < 3) return timed_out ? size : 0; // Alt-[ has no PC code
        if (b[2] == '[') {
            // The Linux console's F1..F5: ESC [ [ A .. ESC [ [ E.
            if (size < 4) return timed_out ? size : 0;
            if (b[3] >= 'A' && b[3] <= 'E') {
                Extended(Scan_Of(static_cast<Key_Id>(F1 + (b[3] - 'A')), {false, alt, false}));
            }
            return 4;
        }
        if (b[2] == 'M') {
            // A mouse report in the old X10 form (a terminal without mode 1006):
            // three raw bytes follow, each offset by 32.
            if (size < 6) return timed_out ? size : 0;
            X10_Mouse(static_cast<unsigned char>(b[3]), static_cast<unsigned char>(b[4]),
                      static_cast<unsigned char>(b[5]));
            return 6;
        }
        std::size_t i = 2;
        while (i < size && b[i] >= 0x30 && b[i] <= 0x3F) ++i;
        const std::size_t parameters_end = i;
        // Intermediates, and parameter bytes after them, which break the grammar but are
        // still part of a sequence no key has.
        while (i < size && Continues('[', b[i])) ++i;
        if (i == size) return timed_out ? size : Too_Long(size, '[');
        const auto final = static_cast<unsigned char>(b[i]);
        if (!Is_Final('[', final)) return i; // broken off: drop it
        // Dropped whole when too long, as it is when its final comes in a later read.
        if (i == parameters_end && i < Longest_Sequence)
            Csi_Sequence(b.substr(2, parameters_end - 2), final, alt);
        return i + 1;
    }

    void Csi_Sequence(std::string_view parameters, unsigned char final, bool alt) {
        if (!parameters.empty() && parameters[0] == '<') {
            if (final == 'M' || final == 'm') Sgr_Mouse(parameters.substr(1), final == 'M');
            return;
        }
        const auto numbers = Numbers_Of(parameters);
        if (!numbers) return;
        const int first = (*numbers)[0];
        Modifiers held = Modifiers_Of(numbers->size() > 1 ? (*numbers)[1] : 1);
        held.Alt = held.Alt || alt;

        if (final == '~' && first == 200) {
            State_.Pasting = true;
            State_.Paste_After_Cr = false;
            State_.Paste_Keys = 0;
            return;
        }
        if (final == '~' && first == 27 && numbers->size() > 2) {
            // xterm's modifyOtherKeys: ESC [ 27 ; modifier ; character ~.
            Modified_Character((*numbers)[2], held);
            return;
        }
        if (final == 'u') {
            // The fixterms / kitty form: ESC [ character ; modifier u.
            Modified_Character(first, held);
            return;
        }
        if (final == '~' || final == '^' || final == '$' || final == '@') {
            const auto key = std::find_if(Tilde_Keys.begin(), Tilde_Keys.end(),
                                          [&](const Tilde_Key& k) { return k.Number == first; });
            if (key == Tilde_Keys.end()) return;
            held.Shift = held.Shift || key->Shifted || final == '$' || final == '@';
            held.Ctrl = held.Ctrl || final == '^' || final == '@';
            Extended(Scan_Of(key->Key, held));
            return;
        }
        if (final == 'Z') {
            Extended(15); // Shift-Tab
            return;
        }
        if (const auto* arrow = Find_Final(Rxvt_Arrows, final)) {
            Extended(Scan_Of(arrow->Key, {true, held.Alt, held.Ctrl}));
            return;
        }
        if (const auto* key = Find_Final(Letter_Keys, final)) Extended(Scan_Of(key->Key, held));
    }

    void Modified_Character(int character, Modifiers held) {
        if (character <= 0 || character > 0x7F) return;
        const auto c = static_cast<unsigned char>(character);
        if (held.Alt) {
            Alt(c);
        } else if (held.Ctrl && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
            Key(static_cast<std::uint8_t>(c & 0x1F));
        } else {
            Plain(c);
        }
    }

    // ESC O final, with an optional modifier before the final (ESC O 5 P on old Konsoles).
    std::size_t Ss3(std::string_view b, bool timed_out, bool alt) {
        const std::size_t size = b.size();
        auto alt_o = [&] { Extended(Letter_Scan_Codes['o' - 'a']); };
        if (size < 3) {
            if (!timed_out) return 0;
            alt_o();
            return size;
        }
        std::size_t i = 2;
        while (i < size && Continues('O', b[i])) ++i;
        if (i == size) return timed_out ? size : Too_Long(size, 'O');
        const auto final = static_cast<unsigned char>(b[i]);
        if (!Is_Final('O', final)) {
            if (i > 2) return i; // broken off: drop it
            alt_o();             // Esc O was Alt-O after all; the byte is a key of its own
            return 2;
        }
        if (i >= Longest_Sequence) return i + 1;
        const auto numbers = Numbers_Of(b.substr(2, i - 2));
        Modifiers held = Modifiers_Of(numbers ? numbers->back() : 1);
        held.Alt = held.Alt || alt;
        if (const auto* pad = Find_Final(Keypad_Keys, final)) {
            Key(pad->Character);
        } else if (const auto* arrow = Find_Final(Rxvt_Arrows, final)) {
            Extended(Scan_Of(arrow->Key, {held.Shift, held.Alt, true}));
        } else if (const auto* key = Find_Final(Letter_Keys, final)) {
            Extended(Scan_Of(key->Key, held));
        }
        return i + 1;
    }

    // The bytes that go on with a sequence after its introducer, CSI ('[') or SS3 ('O'),
    // and the bytes that end it. rxvt ends shifted keys with '$', which the grammar calls
    // an intermediate.
    static bool Continues(char introducer, unsigned char c) {
        return introducer == '[' ? c >= 0x20 && c <= 0x3F && c != '$'
                                 : (c >= '0' && c <= '9') || c == ';';
    }
    static bool Is_Final(char introducer, unsigned char c) {
        return introducer == '[' ? (c >= 0x40 && c <= 0x7E) || c == '$' : c >= 0x20 && c <= 0x7E;
    }

    // A sequence still without its final: waits for more (0), or once it is too long to be
    // a key, is dropped with the rest of it still to come, so its tail never types.
    std::size_t Too_Long(std::size_t size, char introducer) {
        if (size <= Longest_Sequence) return 0;
        State_.Discarding = introducer;
        return size;
    }

    // The rest of a sequence dropped for its length, up to and with its final byte.
    // Anything else ends it and is read as usual.
    std::size_t Discard(std::string_view b) {
        std::size_t i = 0;
        while (i < b.size() && Continues(State_.Discarding, static_cast<unsigned char>(b[i]))) ++i;
        if (i == b.size()) return i;
        const bool final = Is_Final(State_.Discarding, static_cast<unsigned char>(b[i]));
        State_.Discarding = 0;
        return final ? i + 1 : i;
    }

    // A turn of the mouse wheel (button 4 up, 5 down) is the Up or Down key, as terminals
    // send it with mouse reporting off: the mouse then scrolls what the arrows scroll.
    void Wheel(int code) {
        if ((code & (32 | 64 | 128)) != 64) return;
        if ((code & 3) == 0) Extended(Scan_Of(Up, {}));
        if ((code & 3) == 1) Extended(Scan_Of(Down, {}));
    }

    // SGR mouse report: ESC [ < code ; column ; row, M for press or motion, m for release.
    void Sgr_Mouse(std::string_view parameters, bool pressed) {
        const auto numbers = Numbers_Of(parameters);
        if (!numbers || numbers->size() != 3) return;
        Mouse_Report report;
        report.Column = (*numbers)[1];
        report.Row = (*numbers)[2];
        const int code = (*numbers)[0];
        if (pressed) Wheel(code);
        if ((code & (32 | 64 | 128)) == 0) {
            // Only the left and right buttons count; the middle one and the wheel only
            // tell where the pointer is.
            const int button = code & 3;
            if (button == 0 || button == 2) {
                report.What = pressed ? Mouse_Report::Action::Press : Mouse_Report::Action::Release;
                report.Button = button == 0 ? Left_Button : Right_Button;
            }
        }
        Mouse(report);
    }

    void X10_Mouse(unsigned char code_byte, unsigned char column_byte, unsigned char row_byte) {
        Mouse_Report report;
        report.Column = column_byte - 32;
        report.Row = row_byte - 32;
        const int code = code_byte - 32;
        Wheel(code);
        if ((code & (32 | 64 | 128)) == 0) {
            const int button = code & 3;
            if (button == 3) {
                report.What = Mouse_Report::Action::Release; // this form never says which
            } else if (button != 1) {
                report.What = Mouse_Report::Action::Press;
                report.Button = button == 0 ? Left_Button : Right_Button;
            }
        }
        Mouse(report);
    }

    // UTF-8 text: a character CP437 has becomes its byte, one it lacks the keys of its
    // plain form (Ł types L). One with neither, or a broken sequence, is refused: no key,
    // and the bell. libunistring tells a sequence cut between two reads (wait for the rest)
    // from one that no byte can finish; a broken one is refused as far as it could have
    // been a character, and what follows is read afresh.
    std::size_t Utf8(std::string_view b, bool timed_out) {
        const auto refused = [&](std::size_t used) {
            State_.Refused = true;
            return used;
        };
        // libunistring takes a lone F5..F7 for a sequence cut short, though no character
        // starts with one: refused at once, as every other byte that starts none is.
        if (static_cast<unsigned char>(b[0]) > 0xF4) return refused(1);
        ucs4_t code_point = 0;
        const int used =
            u8_mbtoucr(&code_point, reinterpret_cast<const std::uint8_t*>(b.data()), b.size());
        if (used == -2) return timed_out ? refused(b.size()) : 0; // or more to come
        if (used < 0) return refused(support::Broken_Utf8_Length(b));
        const auto length = static_cast<std::size_t>(used);
        // Only the upper half: the control-glyph half of the table (☺ for 1, ♪ for 13)
        // would type control keys.
        const int byte = support::Unicode_To_Cp437(code_point);
        if (byte >= 128) {
            Key(static_cast<std::uint8_t>(byte));
            return length;
        }
        if (byte >= 0) return refused(length);
        const std::string plain = support::Cp437_Plain_Form(code_point);
        if (plain.empty()) return refused(length);
        for (const char letter : plain) Key(static_cast<std::uint8_t>(letter));
        return length;
    }

    // Pasted text arrives as typed keys: line ends as Enter (CR LF as one), Tab as Tab,
    // other control bytes and any Esc dropped, so a paste can never trigger a command.
    std::size_t Paste(std::string_view b) {
        constexpr std::string_view Paste_End = "\x1b[201~";
        const auto c = static_cast<unsigned char>(b[0]);
        if (c == Esc) {
            const std::size_t n = std::min(b.size(), Paste_End.size());
            if (b.substr(0, n) != Paste_End.substr(0, n)) return 1;
            if (b.size() < Paste_End.size()) return 0;
            State_.Pasting = false;
            return Paste_End.size();
        }
        const bool after_cr = State_.Paste_After_Cr;
        State_.Paste_After_Cr = false;
        if (c == '\r') {
            Key(13);
            State_.Paste_After_Cr = true;
        } else if (c == '\n') {
            if (!after_cr) Key(13);
        } else if (c == '\t') {
            Key(9);
        } else if (c >= 0x80) {
            return Utf8(b, false);
        } else if (c >= 0x20 && c != 0x7F) {
            Key(c);
        }
        return 1;
    }

    Key_Decoder::Parse_State& State_;
};

} // namespace

void Key_Decoder::Feed(std::string_view bytes) {
    if (bytes.empty()) return;
    Pending_.append(bytes);
    Quiet_Ms_ = 0;
    Decode(false);
}

void Key_Decoder::Tick(int elapsed_ms) {
    if (elapsed_ms <= 0) return;
    if (State_.Pasting) {
        Quiet_Ms_ += elapsed_ms;
        if (Quiet_Ms_ < Paste_Silence_Ms) return;
        State_.Pasting = false;
        Pending_.clear(); // at most a broken end marker
        return;
    }
    if (Pending_.empty() && State_.Discarding == 0) return;
    Quiet_Ms_ += elapsed_ms;
    if (Quiet_Ms_ < Lone_Escape_Ms) return;
    State_.Discarding = 0; // keys typed after a pause are keys again
    Decode(true);
}

int Key_Decoder::Ms_Until_Timeout() const {
    if (State_.Pasting) return std::max(0, Paste_Silence_Ms - Quiet_Ms_);
    if (Pending_.empty() && State_.Discarding == 0) return -1;
    return std::max(0, Lone_Escape_Ms - Quiet_Ms_);
}

void Key_Decoder::Reset() {
    Pending_.clear();
    Quiet_Ms_ = 0;
    State_ = {};
}

Input_Event Key_Decoder::Take() {
    const Input_Event event = State_.Events.front();
    State_.Events.pop_front();
    return event;
}

bool Key_Decoder::Take_Paste_Cut() {
    return std::exchange(State_.Paste_Cut, false);
}

bool Key_Decoder::Take_Refused() {
    return std::exchange(State_.Refused, false);
}

void Key_Decoder::Decode(bool timed_out) {
    Parser parser(State_);
    // The bytes used are dropped once at the end: a long paste is taken a byte at a time.
    std::size_t used = 0;
    while (used < Pending_.size()) {
        const std::size_t step = parser.One(std::string_view(Pending_).substr(used), timed_out);
        if (step == 0) break;
        used += step;
    }
    Pending_.erase(0, used);
}

} // namespace platform
