// The keys that say when two texts name the same horse, course or distance in the form
// book. A name typed as "Lodz  star" and one imported as "Łódź Star" (kept as "Lódz Star":
// code page 437 has ó but not Ł or ź) are one horse: the key is built from the plain
// letters, so it drops the marks of every letter, folds the case and keeps single blanks.
#pragma once

#include <string>
#include <string_view>

namespace book {

// A horse's or a course's key, from its CP437 text: the letters without their marks and
// without regard to case (ß and Æ as ss and ae), runs of blanks as one and none at either
// end.
std::string Name_Key(std::string_view cp437);

// A distance's key: as Name_Key but with no blanks at all, so "2m 4f" is "2m4f".
std::string Distance_Key(std::string_view cp437);

} // namespace book
