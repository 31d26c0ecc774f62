// The manual's Markdown source, compiled into the program from docs/manual.md.
#pragma once

#include <string_view>

namespace manual {

std::string_view Manual_Text();

} // namespace manual
