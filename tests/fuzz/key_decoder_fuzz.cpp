// libFuzzer target for the key decoder. Two ways to read the input, chosen by its first bit:
//  - raw bytes fed in random pieces with random pauses: no crash or sanitizer report, sane
//    events, and the same events whether the bytes come in one piece or many;
//  - a sequence of whole tokens (a typed character, a CSI or SS3 sequence known or not, Alt
//    and a key, a lone Esc, a mouse report, a UTF-8 character), each checked for exactly the
//    events it may give: an escape sequence never types its bytes as ordinary characters,
//    and only a lone Esc gives the Esc key.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_decoder.hpp"
#include "support/cp437.hpp"

namespace {

using platform::Input_Event;
using platform::Key_Decoder;

[[noreturn]] void Fail(const char* what, std::string_view bytes) {
    std::fprintf(stderr, "key decoder: %s; the bytes:", what);
    for (unsigned char c : bytes) std::fprintf(stderr, " %02X", c);
    std::fprintf(stderr, "\n");
    std::abort();
}

std::vector<Input_Event> Take_All(Key_Decoder& decoder) {
    std::vector<Input_Event> events;
    while (decoder.Has_Event()) events.push_back(decoder.Take());
    return events;
}

void Check_Sane(const Key_Decoder& decoder, const std::vector<Input_Event>& events,
                std::string_view bytes) {
    const int wait = decoder.Ms_Until_Timeout();
    if (wait < -1 || wait > 1000) Fail("a timeout outside -1..1000 ms", bytes);
    for (const auto& event : events) {
        if (event.What == Input_Event::Kind::Key) {
            // An ordinary byte carries no scan code; an extended key always has one.
            if ((event.Character == 0) == (event.Scan == 0)) Fail("a key both or neither", bytes);
        } else if (event.Mouse.Button < -1 || event.Mouse.Button > 1) {
            Fail("a mouse button other than left, right or none", bytes);
        }
    }
}

// Raw: pieces and pauses as the fuzzer likes, against the same bytes fed whole.
void Raw(FuzzedDataProvider& in) {
    Key_Decoder pieces;
    std::string all;
    std::vector<Input_Event> from_pieces;
    bool paused = false; // a pause may resolve a lone Esc: then the whole feed differs
    while (in.remaining_bytes() > 0) {
        if (in.ConsumeIntegralInRange(0, 3) == 0) {
            const int ms = in.ConsumeIntegralInRange(0, 1500);
            pieces.Tick(ms);
            paused = paused || ms > 0;
        } else {
            const std::string piece = in.ConsumeRandomLengthString(24);
            pieces.Feed(piece);
            all += piece;
        }
        const auto events = Take_All(pieces);
        Check_Sane(pieces, events, all);
        from_pieces.insert(from_pieces.end(), events.begin(), events.end());
    }
    if (paused) return;
    Key_Decoder whole;
    whole.Feed(all);
    const auto from_whole = Take_All(whole);
    if (from_whole != from_pieces) Fail("a sequence split across reads decodes differently", all);
}

struct Token {
    std::string Bytes;
    bool Lone_Escape = false; // a pause follows
    enum class Kind {
        Typed,
        Sequence,
        Keypad_Or_Character,
        Alt_Letter,
        Alt_Other,
        Escape,
        Mouse,
        Upper_Half
    } What = Kind::Typed;
    std::uint8_t Character = 0; // what Typed, Alt_Other and Upper_Half must give
};

// The first number of a parameter string of digits and semicolons, as the decoder reads
// it; -1 for any other string.
int First_Number(std::string_view parameters) {
    if (parameters.find_first_not_of("0123456789;") != std::string_view::npos) return -1;
    int number = 0;
    for (char c : parameters.substr(0, parameters.find(';')))
        number = std::min(number * 10 + (c - '0'), 100000);
    return number;
}

bool Has_Alt_Form(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           std::string_view("1234567890-=").find(static_cast<char>(c)) != std::string_view::npos;
}

Token Next_Token(FuzzedDataProvider& in) {
    constexpr char Esc = '\x1b';
    Token t;
    switch (in.ConsumeIntegralInRange(0, 7)) {
    case 0: {
        t.Character = in.ConsumeIntegralInRange<std::uint8_t>(0x20, 0x7E);
        t.Bytes = std::string(1, static_cast<char>(t.Character));
        break;
    }
    case 1: { // CSI: parameters, intermediates, a final; xterm's or nobody's
        std::string parameters;
        const int p = in.ConsumeIntegralInRange(0, 8);
        for (int i = 0; i < p; ++i) parameters += in.ConsumeIntegralInRange<char>(0x30, 0x3F);
        std::string intermediates;
        if (in.ConsumeIntegralInRange(0, 3) == 0)
            intermediates += in.ConsumeIntegralInRange<char>(0x20, 0x2F);
        if (intermediates == "$") intermediates.clear(); // rxvt's final, not an intermediate
        char final = in.ConsumeIntegralInRange<char>(0x40, 0x7E);
        // These forms read on past their final: the old mouse report and the Linux
        // console's F-keys; and 200~ starts a paste. Each is a token of another kind.
        if (parameters.empty() && intermediates.empty() && (final == 'M' || final == '['))
            final = 'A';
        if (First_Number(parameters) == 200 && intermediates.empty() && final == '~') final = '^';
        t.Bytes = std::string{Esc, '['} + parameters + intermediates + final;
        // xterm's modifyOtherKeys and the fixterms form name a character to type.
        const bool names_character =
            intermediates.empty() &&
            (final == 'u' || (final == '~' && First_Number(parameters) == 27));
        t.What = names_character ? Token::Kind::Keypad_Or_Character : Token::Kind::Sequence;
        break;
    }
    case 2: { // SS3, with an optional modifier
        std::string modifier;
        if (in.ConsumeBool()) modifier = std::to_string(in.ConsumeIntegralInRange(1, 16));
        const char final = in.ConsumeIntegralInRange<char>(0x20, 0x7E);
        t.Bytes = std::string{Esc, 'O'} + modifier + final;
        // A digit or a semicolon would go on with the modifier: the key comes after it.
        if ((final >= '0' && final <= '9') || final == ';') t.Bytes += 'A';
        // The keypad in application mode types digits, operators and Enter.
        const bool keypad =
            t.Bytes.back() == final &&
            std::string_view("pqrstuvwxynMkmjolXI ").find(final) != std::string_view::npos;
        t.What = keypad ? Token::Kind::Keypad_Or_Character : Token::Kind::Sequence;
        break;
    }
    case 3: { // Esc and a key: Alt held
        unsigned char c = in.ConsumeIntegralInRange<std::uint8_t>(0x20, 0x7E);
        if (c == '[' || c == 'O') c = 'a';
        t.Bytes = std::string{Esc, static_cast<char>(c)};
        t.What = Has_Alt_Form(c) ? Token::Kind::Alt_Letter : Token::Kind::Alt_Other;
        t.Character = c;
        break;
    }
    case 4:
        t.Bytes = std::string{Esc};
        t.Lone_Escape = true;
        t.What = Token::Kind::Escape;
        break;
    case 5: { // an SGR mouse report
        const int button = in.ConsumeIntegralInRange(0, 127);
        const int column = in.ConsumeIntegralInRange(1, 300);
        const int row = in.ConsumeIntegralInRange(1, 300);
        t.Bytes = "\x1b[<" + std::to_string(button) + ";" + std::to_string(column) + ";" +
                  std::to_string(row) + (in.ConsumeBool() ? "M" : "m");
        t.What = Token::Kind::Mouse;
        break;
    }
    default: { // a character of CP437's upper half, as UTF-8
        const auto byte = in.ConsumeIntegralInRange<std::uint8_t>(128, 255);
        t.Bytes = support::Utf8(support::Cp437_To_Unicode[byte]);
        t.Character = byte;
        t.What = Token::Kind::Upper_Half;
        break;
    }
    }
    return t;
}

int Ordinary_Characters(const std::vector<Input_Event>& events) {
    int count = 0;
    for (const auto& e : events) count += e.What == Input_Event::Kind::Key && e.Character != 0;
    return count;
}

bool Just_Key(const std::vector<Input_Event>& events, std::uint8_t character) {
    return events.size() == 1 && events[0].What == Input_Event::Kind::Key &&
           events[0].Character == character;
}

void Check_Token(const Token& t, const std::vector<Input_Event>& events) {
    using Kind = Token::Kind;
    switch (t.What) {
    case Kind::Typed:
    case Kind::Alt_Other:
    case Kind::Upper_Half:
        if (!Just_Key(events, t.Character)) Fail("a character not typed as itself", t.Bytes);
        break;
    case Kind::Escape:
        if (!Just_Key(events, 27)) Fail("a lone Esc not given as Esc", t.Bytes);
        break;
    case Kind::Sequence:
        if (events.size() > 1) Fail("one sequence gave several keys", t.Bytes);
        if (Ordinary_Characters(events) != 0) Fail("a sequence typed a character", t.Bytes);
        break;
    case Kind::Keypad_Or_Character:
        if (events.size() > 1) Fail("one sequence gave several keys", t.Bytes);
        break;
    case Kind::Alt_Letter:
        if (events.size() != 1 || events[0].What != Input_Event::Kind::Key ||
            events[0].Character != 0)
            Fail("Alt and a letter or digit not one extended key", t.Bytes);
        break;
    case Kind::Mouse: {
        // One mouse event; a turn of the wheel comes after the Up or Down key it stands for.
        const bool wheel_key = events.size() == 2 && events[0].What == Input_Event::Kind::Key &&
                               events[0].Character == 0 &&
                               (events[0].Scan == 72 || events[0].Scan == 80);
        if ((events.size() != 1 && !wheel_key) || events.back().What != Input_Event::Kind::Mouse)
            Fail("a mouse report not one mouse event", t.Bytes);
        break;
    }
    }
}

// Whole tokens, each fed in one or two pieces; every token's events are its own.
void Tokens(FuzzedDataProvider& in) {
    Key_Decoder decoder;
    while (in.remaining_bytes() > 0) {
        const Token t = Next_Token(in);
        const std::size_t cut = in.ConsumeIntegralInRange<std::size_t>(0, t.Bytes.size());
        decoder.Feed(std::string_view(t.Bytes).substr(0, cut));
        decoder.Feed(std::string_view(t.Bytes).substr(cut));
        if (t.Lone_Escape)
            decoder.Tick(Key_Decoder::Lone_Escape_Ms + in.ConsumeIntegral<std::uint8_t>());
        const auto events = Take_All(decoder);
        Check_Sane(decoder, events, t.Bytes);
        Check_Token(t, events);
        if (decoder.Ms_Until_Timeout() >= 0) Fail("a whole token left bytes waiting", t.Bytes);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    if (in.ConsumeBool()) {
        Tokens(in);
    } else {
        Raw(in);
    }
    return 0;
}
