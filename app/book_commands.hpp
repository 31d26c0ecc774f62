// furlonix import, card and book: the form book from the command line, without the screen.
//     furlonix import FILE.csv...                 results into the form book
//     furlonix card [--to FOLDER] FILE.csv...     a racecard into race files, form filled
//     furlonix book [--csv] HORSE...              a horse's runs in the book
// Each takes the words after its name, writes to out and err, and returns the exit code.
#pragma once

#include <cstdio>
#include <span>

namespace app {

int Import_Command(std::span<char* const> words, std::FILE* out, std::FILE* err);
int Card_Command(std::span<char* const> words, std::FILE* out, std::FILE* err);
int Book_Command(std::span<char* const> words, std::FILE* out, std::FILE* err);

} // namespace app
