// furlonix import [--skip-bad] [--encoding NAME] FILE.csv...: results into the form book,
// each file one transaction, without the screen.
#pragma once

#include <cstdio>
#include <span>
#include <string>

namespace commands {

// words: what follows "import" on the command line. Writes a line per file imported to out
// and every refusal and usage message to err; returns the exit code.
int Import_Command(std::span<const std::string> words, std::FILE* out, std::FILE* err);

} // namespace commands
