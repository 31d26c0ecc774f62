// The key decoder over the byte sequences real terminals send, whole, one byte at a time
// and cut in two at every place; and its timing rules, driven by Tick.
#include "platform/key_decoder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.hpp"

namespace {

using platform::Input_Event;
using platform::Key_Decoder;
using platform::Mouse_Report;

// Events as short texts, so a failing case prints what came out.
std::string Describe(const Input_Event& event) {
    if (event.What == Input_Event::Kind::Key) {
        return event.Character == 0 ? "ext " + std::to_string(event.Scan)
                                    : "key " + std::to_string(event.Character);
    }
    const Mouse_Report& m = event.Mouse;
    const std::string where = " " + std::to_string(m.Column) + " " + std::to_string(m.Row);
    const std::string button = m.Button == platform::Left_Button    ? "left"
                               : m.Button == platform::Right_Button ? "right"
                                                                    : "any";
    switch (m.What) {
    case Mouse_Report::Action::Press:
        return "press " + button + where;
    case Mouse_Report::Action::Release:
        return "release " + button + where;
    case Mouse_Report::Action::Move:
        break;
    }
    return "move" + where;
}

std::vector<std::string> Take_All(Key_Decoder& decoder) {
    std::vector<std::string> out;
    while (decoder.Has_Event()) out.push_back(Describe(decoder.Take()));
    return out;
}

// Feeds the pieces with a pause just short of the lone-Esc wait between them, then lets
// the wait pass, so only what is still pending at the very end can time out.
std::vector<std::string> Decode(const std::vector<std::string>& pieces) {
    Key_Decoder decoder;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) decoder.Tick(Key_Decoder::Lone_Escape_Ms - 1);
        decoder.Feed(pieces[i]);
    }
    decoder.Tick(Key_Decoder::Lone_Escape_Ms);
    return Take_All(decoder);
}

struct Sequence_Case {
    const char* Terminal;
    std::string Bytes;
    std::vector<std::string> Expected;
};

std::string Ext(int scan) {
    return "ext " + std::to_string(scan);
}
std::string Key(int character) {
    return "key " + std::to_string(character);
}

using namespace std::string_literals;

const std::vector<Sequence_Case> Sequences = {
    // Cursor keys, CSI and SS3 (application cursor mode).
    {"xterm", "\x1b[A", {Ext(72)}},
    {"xterm", "\x1b[B", {Ext(80)}},
    {"xterm", "\x1b[C", {Ext(77)}},
    {"xterm", "\x1b[D", {Ext(75)}},
    {"xterm", "\x1bOA", {Ext(72)}},
    {"xterm", "\x1bOD", {Ext(75)}},
    {"xterm", "\x1b[H", {Ext(71)}},
    {"xterm", "\x1b[F", {Ext(79)}},
    {"xterm", "\x1bOH", {Ext(71)}},
    {"xterm", "\x1bOF", {Ext(79)}},
    {"xterm", "\x1b[2~", {Ext(82)}},
    {"xterm", "\x1b[3~", {Ext(83)}},
    {"xterm", "\x1b[5~", {Ext(73)}},
    {"xterm", "\x1b[6~", {Ext(81)}},
    {"xterm", "\x1b[E", {Ext(76)}},
    // Modifiers: the PC's own combinations, the rest as the plain key.
    {"xterm", "\x1b[1;5D", {Ext(115)}},
    {"xterm", "\x1b[1;5C", {Ext(116)}},
    {"xterm", "\x1b[1;5H", {Ext(119)}},
    {"xterm", "\x1b[1;5F", {Ext(117)}},
    {"xterm", "\x1b[5;5~", {Ext(132)}},
    {"xterm", "\x1b[6;5~", {Ext(118)}},
    {"xterm", "\x1b[1;2A", {Ext(72)}},
    {"xterm", "\x1b[1;3D", {Ext(75)}},
    {"xterm", "\x1b[1;7D", {Ext(115)}}, // Ctrl-Alt-Left: Alt has nothing, Ctrl has
    {"xterm", "\x1b[3;5~", {Ext(83)}},
    {"xterm", "\x1b[1;5A", {Ext(72)}},
    // Function keys and their Shift, Ctrl and Alt forms.
    {"xterm", "\x1bOP", {Ext(59)}},
    {"xterm", "\x1bOQ", {Ext(60)}},
    {"xterm", "\x1bOR", {Ext(61)}},
    {"xterm", "\x1bOS", {Ext(62)}},
    {"xterm", "\x1b[15~", {Ext(63)}},
    {"xterm", "\x1b[17~", {Ext(64)}},
    {"xterm", "\x1b[18~", {Ext(65)}},
    {"xterm", "\x1b[19~", {Ext(66)}},
    {"xterm", "\x1b[20~", {Ext(67)}},
    {"xterm", "\x1b[21~", {Ext(68)}},
    {"xterm", "\x1b[23~", {Ext(133)}},
    {"xterm", "\x1b[24~", {Ext(134)}},
    {"xterm", "\x1b[1;2P", {Ext(84)}},
    {"xterm", "\x1b[1;5P", {Ext(94)}},
    {"xterm", "\x1b[1;3P", {Ext(104)}},
    {"xterm", "\x1b[1;2S", {Ext(87)}},
    {"xterm", "\x1b[15;2~", {Ext(88)}},
    {"xterm", "\x1b[21;5~", {Ext(103)}},
    {"xterm", "\x1b[21;3~", {Ext(113)}},
    {"xterm", "\x1b[21;7~", {Ext(113)}}, // Ctrl-Alt-F10: the BIOS looks at Alt first
    {"xterm", "\x1b[24;2~", {Ext(136)}},
    {"xterm", "\x1b[23;5~", {Ext(137)}},
    {"xterm", "\x1b[23;3~", {Ext(139)}},
    {"konsole", "\x1bO5P", {Ext(94)}},
    {"xterm", "\x1b[Z", {Ext(15)}},
    // Plain bytes.
    {"xterm", "\x7f", {Key(8)}},
    {"xterm", "\x08", {Key(8)}},
    {"xterm", "\t", {Key(9)}},
    {"xterm", "\r", {Key(13)}},
    {"xterm", "\n", {Key(13)}},
    {"xterm", "\x01\x1a", {Key(1), Key(26)}},
    {"xterm", "\x1c", {Key(28)}},
    {"xterm", "\0"s, {Ext(3)}}, // Ctrl-Space / Ctrl-2: never a bare 0
    {"xterm", "aZ~", {Key('a'), Key('Z'), Key('~')}},
    // Alt as Esc + key.
    {"xterm", "\x1bq", {Ext(16)}},
    {"xterm", "\x1bp", {Ext(25)}},
    {"xterm",
     "\x1b"
     "a",
     {Ext(30)}},
    {"xterm", "\x1bl", {Ext(38)}},
    {"xterm", "\x1bz", {Ext(44)}},
    {"xterm", "\x1bm", {Ext(50)}},
    {"xterm",
     "\x1b"
     "E",
     {Ext(18)}},
    {"xterm",
     "\x1b"
     "d",
     {Ext(32)}},
    {"xterm",
     "\x1b"
     "1",
     {Ext(120)}},
    {"xterm",
     "\x1b"
     "9",
     {Ext(128)}},
    {"xterm",
     "\x1b"
     "0",
     {Ext(129)}},
    {"xterm", "\x1b-", {Ext(130)}},
    {"xterm", "\x1b=", {Ext(131)}},
    {"xterm", "\x1b!", {Key('!')}},
    {"xterm", "\x1b\x7f", {Key(8)}},
    {"xterm", "\x1b\r", {Key(13)}},
    {"xterm", "\x1b\xc3\xa9", {Key(130)}},
    // Numeric keypad in application mode.
    {"xterm", "\x1bOp\x1bOq\x1bOy", {Key('0'), Key('1'), Key('9')}},
    {"xterm", "\x1bOM", {Key(13)}},
    {"xterm", "\x1bOn", {Key('.')}},
    {"xterm", "\x1bOk\x1bOm\x1bOj\x1bOo", {Key('+'), Key('-'), Key('*'), Key('/')}},
    // Lone and doubled Esc, Esc before a sequence.
    {"any", "\x1b", {Key(27)}},
    {"any", "\x1b\x1b", {Key(27), Key(27)}},
    {"any", "\x1b\x1bx", {Key(27), Ext(45)}},
    {"rxvt", "\x1b\x1b[D", {Ext(75)}},
    {"rxvt", "\x1b\x1bOP", {Ext(104)}},
    {"any", "\x1bO", {Ext(24)}}, // Alt-O, nothing after it
    {"any", "\x1b[", {}},        // Alt-[: no PC code
    // UTF-8 text to CP437.
    {"utf-8", "\xc3\xa9", {Key(130)}},
    {"utf-8", "\xc2\xa3", {Key(156)}},
    {"utf-8", "\xe2\x96\x93", {Key(178)}},
    {"utf-8", "\xc3\x9f", {Key(225)}},
    {"utf-8", "A\xc3\xa9z", {Key('A'), Key(130), Key('z')}},
    {"utf-8", "\xe2\x82\xac", {}},     // the euro sign: not in CP437
    {"utf-8", "\xe2\x98\xba", {}},     // ☺ would be byte 1, a control key
    {"utf-8", "\xf0\x9d\x84\x9e", {}}, // outside the BMP
    {"utf-8", "\xff", {}},             // never valid
    {"utf-8", "\xc3(", {Key('(')}},    // cut short: the broken part goes
    {"utf-8", "\xe0\x80\xa9", {}},     // overlong
    // A letter CP437 lacks types its plain form, one key a letter.
    {"utf-8", "Łódź", {Key('L'), Key(162), Key('d'), Key('z')}},
    {"utf-8", "Œ", {Key('O'), Key('E')}},
    {"xterm", "\x1b[200~Þ\x1b[201~", {Key('T'), Key('h')}},
    // Bracketed paste.
    {"xterm", "\x1b[200~ab\r\ncd\x1b[201~", {Key('a'), Key('b'), Key(13), Key('c'), Key('d')}},
    {"xterm", "\x1b[200~x\ny\rz\x1b[201~", {Key('x'), Key(13), Key('y'), Key(13), Key('z')}},
    {"xterm", "\x1b[200~x\x1by\x1b[A\x1b[201~", {Key('x'), Key('y'), Key('['), Key('A')}},
    {"xterm", "\x1b[200~\xc3\xa9\t\x01\x7f\x1b[201~\x1b[A", {Key(130), Key(9), Ext(72)}},
    // SGR mouse reports.
    {"xterm", "\x1b[<0;10;5M", {"press left 10 5"}},
    {"xterm", "\x1b[<0;10;5m", {"release left 10 5"}},
    {"xterm", "\x1b[<2;3;4M\x1b[<2;3;4m", {"press right 3 4", "release right 3 4"}},
    {"xterm", "\x1b[<35;11;6M", {"move 11 6"}},
    {"xterm", "\x1b[<32;12;6M", {"move 12 6"}},
    // The wheel is Up and Down, where the pointer is still reported.
    {"xterm", "\x1b[<64;1;1M", {Ext(72), "move 1 1"}},
    {"xterm", "\x1b[<65;9;3M\x1b[<65;9;3M", {Ext(80), "move 9 3", Ext(80), "move 9 3"}},
    {"xterm", "\x1b[<96;1;1M", {"move 1 1"}}, // wheel with motion bit: no key
    {"xterm", "\x1b[<1;5;5M\x1b[<1;5;5m", {"move 5 5", "move 5 5"}},
    {"xterm", "\x1b[<16;7;8M", {"press left 7 8"}}, // Ctrl held: still the left button
    {"xterm", "\x1b[<0;1M", {}},
    {"xterm", "\x1b[<0;10;5M\x1b[B\x1b[<35;10;6M", {"press left 10 5", Ext(80), "move 10 6"}},
    // Old X10 mouse reports.
    {"x10", "\x1b[M !!", {"press left 1 1"}},
    {"x10", "\x1b[M#*%", {"release any 10 5"}},
    {"x10", "\x1b[MC+&", {"move 11 6"}},
    {"x10", "\x1b[M`!!\x1b[Ma!!", {Ext(72), "move 1 1", Ext(80), "move 1 1"}},
    // tmux and screen.
    {"tmux", "\x1b[1~", {Ext(71)}},
    {"tmux", "\x1b[4~", {Ext(79)}},
    {"tmux", "\x1b[1;5D", {Ext(115)}},
    // The Linux console.
    {"linux", "\x1b[[A", {Ext(59)}},
    {"linux", "\x1b[[B", {Ext(60)}},
    {"linux", "\x1b[[E", {Ext(63)}},
    {"linux", "\x1b[G", {Ext(76)}},
    {"linux", "\x1b[25~", {Ext(86)}},
    {"linux", "\x1b[34~", {Ext(93)}},
    {"linux", "\x1b\t", {Ext(15)}}, // Shift-Tab
    // rxvt.
    {"rxvt", "\x1b[7~", {Ext(71)}},
    {"rxvt", "\x1b[8~", {Ext(79)}},
    {"rxvt", "\x1bOd", {Ext(115)}},
    {"rxvt", "\x1bOc", {Ext(116)}},
    {"rxvt", "\x1bOa", {Ext(72)}},
    {"rxvt", "\x1b[a", {Ext(72)}},
    {"rxvt", "\x1b[d", {Ext(75)}},
    {"rxvt", "\x1b[2^", {Ext(82)}},
    {"rxvt", "\x1b[5^", {Ext(132)}},
    {"rxvt", "\x1b[7^", {Ext(119)}},
    {"rxvt", "\x1b[8^", {Ext(117)}},
    {"rxvt", "\x1b[11^", {Ext(94)}},
    {"rxvt", "\x1b[23$", {Ext(135)}},
    {"rxvt", "\x1b[11@", {Ext(94)}},
    {"rxvt", "\x1b[3$", {Ext(83)}},
    // Other encodings of modified ordinary keys.
    {"xterm", "\x1b[27;5;13~", {Key(13)}},
    {"xterm", "\x1b[27;3;97~", {Ext(30)}},
    {"kitty", "\x1b[97;5u", {Key(1)}},
    // Unknown sequences vanish whole and what follows is unharmed.
    {"any", "\x1b[1;9X", {}},
    {"any", "\x1b[?1;2c", {}},
    {"any", "\x1b[99~x", {Key('x')}},
    {"any", "\x1b[I\x1b[O", {}},
    {"any", "\x1bO~", {}},
    {"any", "\x1b[1:2A", {}},
    {"any", "\x1b[12\x01", {Key(1)}},  // broken off by a control byte
    {"any", "\x1b[1*2Ax", {Key('x')}}, // a parameter after an intermediate: still unknown
    // Too long to be a key: dropped whole, however the reads cut it, up to its final.
    {"any", "\x1b[" + std::string(70, '1') + ";5Ax", {Key('x')}},
    {"any", "\x1b\x1b[" + std::string(70, ';') + "Dx", {Key('x')}},
    {"any", "\x1bO" + std::string(70, '5') + "Px", {Key('x')}},
};

TEST(Key_Decoder, Every_Sequence_Decodes_Alike_Whole_Byte_By_Byte_And_Split_Anywhere) {
    for (const auto& c : Sequences) {
        SCOPED_TRACE(std::string(c.Terminal) + ": bytes " + ::testing::PrintToString(c.Bytes));
        EXPECT_EQ(Decode({c.Bytes}), c.Expected) << "whole";

        std::vector<std::string> bytes;
        for (char b : c.Bytes) bytes.emplace_back(1, b);
        EXPECT_EQ(Decode(bytes), c.Expected) << "one byte at a time";

        for (std::size_t cut = 1; cut < c.Bytes.size(); ++cut) {
            EXPECT_EQ(Decode({c.Bytes.substr(0, cut), c.Bytes.substr(cut)}), c.Expected)
                << "cut at " << cut;
        }
    }
}

TEST(Key_Decoder, Lone_Esc_Comes_Only_When_The_Wait_Has_Passed) {
    Key_Decoder decoder;
    decoder.Feed("\x1b");
    EXPECT_EQ(decoder.Ms_Until_Timeout(), Key_Decoder::Lone_Escape_Ms);
    decoder.Tick(Key_Decoder::Lone_Escape_Ms - 1);
    EXPECT_FALSE(decoder.Has_Event());
    EXPECT_EQ(decoder.Ms_Until_Timeout(), 1);
    decoder.Tick(1);
    EXPECT_EQ(Take_All(decoder), (std::vector<std::string>{Key(27)}));
    EXPECT_EQ(decoder.Ms_Until_Timeout(), -1);
}

TEST(Key_Decoder, What_Follows_A_Lone_Esc_After_The_Wait_Is_A_Key_Of_Its_Own) {
    Key_Decoder decoder;
    decoder.Feed("\x1b");
    decoder.Tick(Key_Decoder::Lone_Escape_Ms);
    decoder.Feed("y");
    EXPECT_EQ(Take_All(decoder), (std::vector<std::string>{Key(27), Key('y')}));

    // The same bytes inside the wait are Alt-Y.
    decoder.Feed("\x1b");
    decoder.Tick(Key_Decoder::Lone_Escape_Ms - 5);
    decoder.Feed("y");
    EXPECT_EQ(Take_All(decoder), (std::vector<std::string>{Ext(21)}));
}

TEST(Key_Decoder, Each_Byte_Restarts_The_Wait_So_A_Slowly_Arriving_Sequence_Is_Whole) {
    Key_Decoder decoder;
    for (char b : std::string("\x1b[1;5D")) {
        decoder.Feed(std::string(1, b));
        decoder.Tick(Key_Decoder::Lone_Escape_Ms - 1);
    }
    EXPECT_EQ(Take_All(decoder), (std::vector<std::string>{Ext(115)}));
}

TEST(Key_Decoder, An_Unfinished_Sequence_That_Times_Out_Types_Nothing) {
    Key_Decoder decoder;
    decoder.Feed("\x1b[1;");
    decoder.Tick(Key_Decoder::Lone_Escape_Ms);
    EXPECT_FALSE(decoder.Has_Event());
    decoder.Feed("5D");
    EXPECT_EQ(Take_All(decoder), (std::vector<std::string>{Key('5'), Key('D')}));
}

TEST(Key_Decoder, After_A_Sequence_Dropped_For_Its_Length_A_Pause_Makes_Keys_Keys_Again) {
    Key_Decoder decoder;
    decoder.Feed("\x1b[" + std::string(70, '1'));
    decoder.Feed("11");
    EXPECT_FALSE(decoder.Has_Event());
    EXPECT_EQ(decoder.Ms_Until_Timeout(), Key_Decoder::Lone_Escape_Ms);
    decoder.Tick(Key_Decoder::Lone_Escape_Ms);
    EXPECT_EQ(decoder.Ms_Until_Timeout(), -1);
    decoder.Feed("12");
    EXPECT_EQ(Take_All(decoder), (std::vector<std::string>{Key('1'), Key('2')}));
}

TEST(Key_Decoder, A_Paste_Without_Its_End_Marker_Ends_After_A_Second_Of_Silence) {
    Key_Decoder decoder;
    decoder.Feed("\x1b[200~ab");
    decoder.Tick(Key_Decoder::Lone_Escape_Ms);
    EXPECT_EQ(Take_All(decoder), (std::vector<std::string>{Key('a'), Key('b')}));
    decoder.Feed("\x1b[A"); // still pasting: the Esc is dropped
    EXPECT_EQ(Take_All(decoder), (std::vector<std::string>{Key('['), Key('A')}));
    decoder.Tick(1000);
    decoder.Feed("\x1b[A");
    EXPECT_EQ(Take_All(decoder), (std::vector<std::string>{Ext(72)}));
}

TEST(Key_Decoder, A_Paste_Is_Cut_After_Its_Longest_And_What_Follows_It_Comes_At_Once) {
    Key_Decoder decoder;
    EXPECT_FALSE(decoder.Take_Paste_Cut());
    const std::string long_text(Key_Decoder::Longest_Paste + 1000, 'x');
    // In reads of 4 KiB, as the terminal console reads, with the end marker and Esc after.
    const std::string bytes = "\x1b[200~" + long_text + "\x1b[201~\x1b";
    for (std::size_t at = 0; at < bytes.size(); at += 4096) decoder.Feed(bytes.substr(at, 4096));
    decoder.Tick(Key_Decoder::Lone_Escape_Ms);
    const auto events = Take_All(decoder);
    ASSERT_EQ(events.size(), static_cast<std::size_t>(Key_Decoder::Longest_Paste) + 1);
    EXPECT_EQ(events.front(), Key('x'));
    EXPECT_EQ(events[Key_Decoder::Longest_Paste - 1], Key('x'));
    EXPECT_EQ(events.back(), Key(27));
    EXPECT_TRUE(decoder.Take_Paste_Cut());
    EXPECT_FALSE(decoder.Take_Paste_Cut()); // told once

    // Each paste has the whole length; one that fits is not cut.
    decoder.Feed("\x1b[200~" + std::string(Key_Decoder::Longest_Paste, 'y') + "\x1b[201~z");
    EXPECT_EQ(Take_All(decoder).size(), static_cast<std::size_t>(Key_Decoder::Longest_Paste) + 1);
    EXPECT_FALSE(decoder.Take_Paste_Cut());
}

TEST(Key_Decoder, A_Character_With_Neither_Form_Is_Refused_And_Told_Once) {
    const struct {
        std::string Bytes;
        bool Refused;
    } cases[] = {
        {"\xe2\x82\xac", true},     // the euro sign
        {"\xe2\x98\xba", true},     // ☺, the glyph of a control key
        {"\xf0\x9d\x84\x9e", true}, // outside the BMP
        {"\xff", true},             // broken sequences
        {"\xe0\x80\xa9", true},
        {"\xc3(", true},
        {"\x1b[200~\xe2\x82\xac\x1b[201~", true}, // pasted alike
        {"\xc3\xa9", false},                      // é, code page 437's own
        {"\xc5\x81", false},                      // Ł, typed as L
        {"x\x1b[A", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Bytes));
        Key_Decoder decoder;
        decoder.Feed(c.Bytes);
        decoder.Tick(Key_Decoder::Lone_Escape_Ms);
        Take_All(decoder);
        EXPECT_EQ(decoder.Take_Refused(), c.Refused);
        EXPECT_FALSE(decoder.Take_Refused());
    }
    // A character cut between two reads is not refused while the rest may still come.
    Key_Decoder decoder;
    decoder.Feed("\xc5");
    EXPECT_FALSE(decoder.Take_Refused());
    decoder.Feed("\x81");
    EXPECT_EQ(Take_All(decoder), (std::vector<std::string>{Key('L')}));
    EXPECT_FALSE(decoder.Take_Refused());

    // A broken sequence takes no byte that is not its own: what follows is typed, in one
    // read or across two.
    decoder.Feed("\xe2\x82"
                 "A\xe0\x80"
                 "B\xf0\x9f\x98\xc3\xa9");
    EXPECT_EQ(Take_All(decoder), (std::vector<std::string>{Key('A'), Key('B'), Key(0x82)}));
    EXPECT_TRUE(decoder.Take_Refused());
    decoder.Feed("\xe2\x82");
    EXPECT_EQ(decoder.Ms_Until_Timeout(), Key_Decoder::Lone_Escape_Ms);
    decoder.Feed("\x1b[A");
    EXPECT_EQ(Take_All(decoder), (std::vector<std::string>{Ext(72)}));
    EXPECT_TRUE(decoder.Take_Refused());

    // A start that no byte can finish is refused as it arrives, with nothing left to wait for.
    for (const std::string start : {"\xe0\x80", "\xed\xa0", "\xf5", "\xf7", "\xc0"}) {
        SCOPED_TRACE(::testing::PrintToString(start));
        Key_Decoder fresh;
        fresh.Feed(start);
        EXPECT_TRUE(fresh.Take_Refused());
        EXPECT_EQ(fresh.Ms_Until_Timeout(), -1);
        EXPECT_TRUE(Take_All(fresh).empty());
    }
}

TEST(Key_Decoder, Reset_Forgets_Pending_Bytes_And_Events) {
    Key_Decoder decoder;
    decoder.Feed("ab\x1b[1;");
    decoder.Reset();
    EXPECT_FALSE(decoder.Has_Event());
    EXPECT_EQ(decoder.Ms_Until_Timeout(), -1);
    decoder.Feed("5D");
    EXPECT_EQ(Take_All(decoder), (std::vector<std::string>{Key('5'), Key('D')}));
}

} // namespace
