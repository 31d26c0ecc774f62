// furlonix card [--to FOLDER] [--replace] [--encoding NAME] FILE.csv...: a racecard into
// race files, each runner's form filled from the form book, without the screen.
#pragma once

#include <cstdio>
#include <span>
#include <string>

namespace commands {

// words: what follows "card" on the command line. Writes the files written to out and
// every refusal and usage message to err; returns the exit code.
int Card_Command(std::span<const std::string> words, std::FILE* out, std::FILE* err);

} // namespace commands
