# cmake -DINPUT=file -DOUTPUT=file.cpp -DHEADER=header -DNAME=Function -P embed_text.cmake:
# writes a C++ file whose function NAME() (declared in HEADER) returns the bytes of INPUT, so
# a program carries the file within it.
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
string(REGEX REPLACE "(('\\\\x..',){16})" "\\1\n    " bytes "${bytes}")
string(LENGTH "${hex}" hex_length)
math(EXPR length "${hex_length} / 2")
file(WRITE "${OUTPUT}.new"
"// Generated from ${INPUT} by cmake/embed_text.cmake; edit that file instead.
#include \"${HEADER}\"

namespace {
constexpr char Bytes[${length} + 1] = {
    ${bytes}'\\0'};
}

std::string_view ${NAME}() { return {Bytes, ${length}}; }
")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
