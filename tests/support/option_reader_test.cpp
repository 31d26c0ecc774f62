// The option reader every command and the program read their words with: what is an option,
// a value, an operand or a problem, and in which order they come back.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/option_reader.hpp"

namespace support {

// Failures name the words read, not their bytes.
void PrintTo(const Command_Word& word, std::ostream* out) {
    static constexpr const char* Kinds[] = {"option", "operand", "problem"};
    *out << Kinds[static_cast<int>(word.What)] << ' ' << word.Key << " \"" << word.Text << '"';
}

} // namespace support

namespace {

using support::Command_Word;
using support::Lone_Dash;
using Kind = Command_Word::Kind;

enum { Csv, Help, Settings, Name };

// A flag, a flag of two spellings, an option of one value and one that may be repeated.
constexpr support::Known_Option Options[] = {
    {"--csv", Csv},
    {"--help", Help},
    {"-h", Help},
    {"--settings", Settings, "FILE"},
    {"--name", Name, "NAME", true},
};

Command_Word Option(int key, std::string value = "") {
    return {Kind::Option, key, std::move(value)};
}
Command_Word Operand(std::string text) {
    return {Kind::Operand, 0, std::move(text)};
}
Command_Word Problem(std::string text) {
    return {Kind::Problem, 0, std::move(text)};
}

TEST(Option_Reader, Options_Values_Operands_And_Problems_In_Their_Order) {
    struct Case {
        std::vector<std::string> Words;
        std::vector<Command_Word> Read;
    } cases[] = {
        {{}, {}},
        {{"a", "--csv", "b"}, {Operand("a"), Option(Csv), Operand("b")}},
        {{"-h", "--help"}, {Option(Help), Option(Help)}},
        {{"--csv", "--csv"}, {Option(Csv), Option(Csv)}}, // a flag again changes nothing
        // a value: the next word whatever it looks like, or all after the first "="
        {{"--settings", "f.json"}, {Option(Settings, "f.json")}},
        {{"--settings", "--csv", "a"}, {Option(Settings, "--csv"), Operand("a")}},
        {{"--settings", "--", "--csv"}, {Option(Settings, "--"), Option(Csv)}},
        {{"--settings", "-"}, {Option(Settings, "-")}},
        {{"--settings=a=b.json"}, {Option(Settings, "a=b.json")}},
        {{"--settings="}, {Option(Settings, "")}},
        {{"--settings"}, {Problem("--settings needs a FILE")}},
        {{"a", "--settings"}, {Operand("a"), Problem("--settings needs a FILE")}},
        // once only, whichever the spelling; a repeatable one keeps every value
        {{"--settings", "a", "--settings=b", "c"},
         {Option(Settings, "a"), Problem("more than one --settings FILE"), Operand("c")}},
        {{"--settings", "a", "--settings"}, // no value is the first thing wrong with it
         {Option(Settings, "a"), Problem("--settings needs a FILE")}},
        {{"--name", "a", "--name=b"}, {Option(Name, "a"), Option(Name, "b")}},
        // written whole; a flag takes no value; only a long option has one after "="
        {{"--set", "a"}, {Problem("unknown option --set"), Operand("a")}},
        {{"--settingsx=a"}, {Problem("unknown option --settingsx=a")}},
        {{"--csv=yes"}, {Problem("unknown option --csv=yes")}},
        {{"-h=x"}, {Problem("unknown option -h=x")}},
        {{"-csv"}, {Problem("unknown option -csv")}},
        {{"---csv"}, {Problem("unknown option ---csv")}},
        // reading goes on after a problem
        {{"--bogus", "--help", "a"},
         {Problem("unknown option --bogus"), Option(Help), Operand("a")}},
        // -- ends the options, once
        {{"--", "--csv", "-h", "--"}, {Operand("--csv"), Operand("-h"), Operand("--")}},
        {{"--csv", "--", "--settings"}, {Option(Csv), Operand("--settings")}},
        {{"--"}, {}},
        {{"-"}, {Operand("-")}},
        // an echoed word is shown safely and cut to 40 characters
        {{"--\x1b[2J" + std::string(50, 'x')},
         {Problem("unknown option --\\x1b[2J" + std::string(30, 'x') + "\u2026")}},
    };
    for (const Case& c : cases) {
        std::string trace;
        for (const auto& word : c.Words) trace += word + " ";
        SCOPED_TRACE(trace);
        EXPECT_EQ(support::Read_Options(Options, c.Words, Lone_Dash::Operand), c.Read);
    }
}

TEST(Option_Reader, A_Lone_Dash_Refused_Is_An_Unknown_Option_Before_Double_Dash_Only) {
    const std::vector<std::string> words = {"-", "--", "-"};
    EXPECT_EQ(support::Read_Options(Options, words, Lone_Dash::Refused),
              (std::vector<Command_Word>{Problem("unknown option -"), Operand("-")}));
}

} // namespace
