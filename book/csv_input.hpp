// The bytes of a CSV file on their way to the splitter: UTF-8 as the format says, checked
// with libunistring, or another encoding converted to it with iconv (--encoding). A
// byte-order mark is dropped, and a file saved as UTF-16 is told before anything of it is
// split. A byte that is not text (not UTF-8, or not of the named encoding) goes on as a
// broken byte in its place, so the row and column it stands in are the ones named.
//
// Only a few bytes are held between blocks (a character cut in two), so a file of any size
// and standard input are read in bounded memory.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "book/csv_records.hpp"

namespace book {

// Whether iconv can read encoding into UTF-8 (iconv -l lists the names it knows); an
// empty name is none.
bool Encoding_Known(const std::string& encoding);

class Csv_Input {
public:
    // encoding: empty for UTF-8, else a name Encoding_Known knows.
    Csv_Input(Csv_Records& records, const std::string& encoding);
    ~Csv_Input();
    Csv_Input(const Csv_Input&) = delete;
    Csv_Input& operator=(const Csv_Input&) = delete;

    enum class Outcome {
        Going,     // more may come
        Stopped,   // the splitter's sink stopped it
        Bad_Quote, // the splitter met a quote out of place
        Utf16      // the file is UTF-16, not UTF-8: nothing of it was split
    };

    // The next block of the file's bytes.
    [[nodiscard]] Outcome Feed(std::string_view bytes);
    // The end of the file.
    [[nodiscard]] Outcome Finish();

private:
    Outcome Utf8(std::string_view text);
    Outcome Begin(std::string_view start);
    Outcome Check(std::string_view text);
    Outcome Broken(unsigned char byte);

    struct Converter;
    Csv_Records& Records_;
    std::unique_ptr<Converter> Converter_; // none for UTF-8
    bool Started_ = false; // the first bytes were looked at (UTF-16, the byte-order mark)
    std::string Start_;    // the first bytes, until there are enough to look at
    std::string Tail_;     // the start of a UTF-8 character cut at the end of a block
};

} // namespace book
