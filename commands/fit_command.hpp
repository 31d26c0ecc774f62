// furlonix fit: the form model fitted on the form book's races, and how it does on the
// later races it was not fitted on, beside the rating, the favourite and every runner;
// with --store, the model kept for rate and backtest. Never touches the terminal.
#pragma once

#include <cstdio>
#include <span>
#include <string>

namespace commands {

// words: what follows "fit" on the command line. Writes the table to out and every refusal
// and usage message to err; returns the exit code (0, 1 refused, 64 usage).
int Fit_Command(std::span<const std::string> words, std::FILE* out, std::FILE* err);

} // namespace commands
