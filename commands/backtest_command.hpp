// furlonix backtest: how the top-rated horse of each rating settings did over the form
// book's races, beside the starting-price favourite and every runner, with the rating's
// tissue fitted over the same races. Never touches the terminal.
#pragma once

#include <cstdio>
#include <span>
#include <string>

namespace commands {

// words: what follows "backtest" on the command line. Writes the figures to out and every
// refusal and usage message to err; returns the exit code (0, 1 refused or empty, 64 usage).
int Backtest_Command(std::span<const std::string> words, std::FILE* out, std::FILE* err);

} // namespace commands
