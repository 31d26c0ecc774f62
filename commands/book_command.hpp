// furlonix book [--csv] HORSE...: a horse's runs in the form book, most recent first,
// without the screen.
#pragma once

#include <cstdio>
#include <span>
#include <string>

namespace commands {

// words: what follows "book" on the command line. Writes the runs to out and every
// refusal and usage message to err; returns the exit code.
int Book_Command(std::span<const std::string> words, std::FILE* out, std::FILE* err);

} // namespace commands
