// The input stage: iconv's conversion where an encoding is named, then libunistring's
// check of the UTF-8, block by block, each character cut between blocks joined again.
#include "book/csv_input.hpp"

#include <cerrno>
#include <cstdint>
#include <iconv.h>
#include <unistr.h>

#include "support/broken_utf8.hpp"

namespace book {

namespace {

constexpr std::string_view Byte_Order_Mark = "\xEF\xBB\xBF";
// A longest UTF-8 character: what a cut one may need.
constexpr std::size_t Longest_Character = 4;

const std::uint8_t* Bytes(std::string_view text) {
    return reinterpret_cast<const std::uint8_t*>(text.data());
}

Csv_Input::Outcome Outcome_Of(Csv_Records::Outcome outcome) {
    switch (outcome) {
    case Csv_Records::Outcome::Going:
        return Csv_Input::Outcome::Going;
    case Csv_Records::Outcome::Stopped:
        return Csv_Input::Outcome::Stopped;
    case Csv_Records::Outcome::Bad_Quote:
        break;
    }
    return Csv_Input::Outcome::Bad_Quote;
}

// A spreadsheet's "Unicode text" is UTF-16: a byte-order mark of its own, or (without one)
// the zero byte of every ASCII letter beside the first one.
bool Looks_Like_Utf16(std::string_view start) {
    if (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF")) return true;
    return start.size() >= 2 && ((start[0] == '\0') != (start[1] == '\0'));
}

} // namespace

struct Csv_Input::Converter {
    explicit Converter(iconv_t descriptor) : Descriptor(descriptor) {}
    ~Converter() { iconv_close(Descriptor); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    iconv_t Descriptor;
    std::string Carry; // the start of a character cut at the end of a block
    std::string Out = std::string(1 << 16, '\0');
};

bool Encoding_Known(const std::string& encoding) {
    // iconv takes "" for the locale's own encoding: a file's must be named.
    if (encoding.empty()) return false;
    const iconv_t descriptor = iconv_open("UTF-8", encoding.c_str());
    if (descriptor == reinterpret_cast<iconv_t>(-1)) return false;
    iconv_close(descriptor);
    return true;
}

Csv_Input::Csv_Input(Csv_Records& records, const std::string& encoding) : Records_(records) {
    if (encoding.empty()) return;
    const iconv_t descriptor = iconv_open("UTF-8", encoding.c_str());
    // The commands ask Encoding_Known first; a name it refused reads as UTF-8.
    if (descriptor != reinterpret_cast<iconv_t>(-1))
        Converter_ = std::make_unique<Converter>(descriptor);
}

Csv_Input::~Csv_Input() = default;

Csv_Input::Outcome Csv_Input::Feed(std::string_view bytes) {
    if (!Converter_) return Utf8(bytes);
    Converter& converter = *Converter_;
    std::string joined; // only where a character was cut: at most a block and a few bytes
    if (!converter.Carry.empty()) {
        joined = std::move(converter.Carry) + std::string(bytes);
        converter.Carry.clear();
        bytes = joined;
    }
    // iconv takes its input as char** although it never writes to it.
    char* in = const_cast<char*>(bytes.data());
    std::size_t in_left = bytes.size();
    while (in_left > 0) {
        char* out = converter.Out.data();
        std::size_t out_left = converter.Out.size();
        const std::size_t done = iconv(converter.Descriptor, &in, &in_left, &out, &out_left);
        const int error = errno;
        const std::size_t made = converter.Out.size() - out_left;
        if (made > 0) {
            if (const Outcome outcome = Utf8(std::string_view(converter.Out.data(), made));
                outcome != Outcome::Going)
                return outcome;
        }
        if (done != static_cast<std::size_t>(-1)) break;
        if (error == E2BIG) continue;
        if (error == EINVAL) { // cut: the rest comes with the next block
            converter.Carry.assign(in, in_left);
            break;
        }
        // A byte the encoding has no character for.
        if (const Outcome outcome = Broken(static_cast<unsigned char>(*in));
            outcome != Outcome::Going)
            return outcome;
        ++in;
        --in_left;
    }
    return Outcome::Going;
}

Csv_Input::Outcome Csv_Input::Finish() {
    if (Converter_) {
        Converter& converter = *Converter_;
        if (!converter.Carry.empty()) { // the file ends inside a character
            if (const Outcome outcome = Broken(static_cast<unsigned char>(converter.Carry[0]));
                outcome != Outcome::Going)
                return outcome;
            converter.Carry.clear();
        }
        // What a stateful encoding still owes to end in its initial state.
        char* out = converter.Out.data();
        std::size_t out_left = converter.Out.size();
        iconv(converter.Descriptor, nullptr, nullptr, &out, &out_left);
        const std::size_t made = converter.Out.size() - out_left;
        if (made > 0) {
            if (const Outcome outcome = Utf8(std::string_view(converter.Out.data(), made));
                outcome != Outcome::Going)
                return outcome;
        }
    }
    if (!Started_) {
        std::string start;
        start.swap(Start_);
        if (const Outcome outcome = Begin(start); outcome != Outcome::Going) return outcome;
    }
    if (!Tail_.empty()) { // the file ends inside a character
        const auto first = static_cast<unsigned char>(Tail_[0]);
        Tail_.clear();
        if (const Outcome outcome = Outcome_Of(Records_.Broken(first)); outcome != Outcome::Going)
            return outcome;
    }
    return Outcome_Of(Records_.Finish());
}

Csv_Input::Outcome Csv_Input::Utf8(std::string_view text) {
    if (Started_) return Check(text);
    Start_.append(text);
    if (Start_.size() < Byte_Order_Mark.size()) return Outcome::Going;
    std::string start;
    start.swap(Start_);
    return Begin(start);
}

Csv_Input::Outcome Csv_Input::Begin(std::string_view start) {
    Started_ = true;
    // Converted from a named encoding, the text is UTF-8 whatever the file was.
    if (!Converter_ && Looks_Like_Utf16(start)) return Outcome::Utf16;
    if (start.starts_with(Byte_Order_Mark)) start.remove_prefix(Byte_Order_Mark.size());
    return Check(start);
}

Csv_Input::Outcome Csv_Input::Check(std::string_view text) {
    if (!Tail_.empty()) {
        // The cut character's bytes, one at a time until libunistring no longer waits for
        // more; those it did not need go back to the text.
        std::size_t taken = 0;
        ucs4_t code = 0;
        int length = -2;
        while (taken < text.size() && Tail_.size() < Longest_Character) {
            Tail_ += text[taken++];
            length = u8_mbtoucr(&code, Bytes(Tail_), Tail_.size());
            if (length != -2) break;
        }
        if (length == -2 && Tail_.size() < Longest_Character) return Outcome::Going;
        std::size_t used = 0;
        Csv_Records::Outcome outcome;
        if (length > 0) {
            used = static_cast<std::size_t>(length);
            outcome = Records_.Split(std::string_view(Tail_).substr(0, used));
        } else {
            used = support::Broken_Utf8_Length(Tail_);
            outcome = Records_.Broken(static_cast<unsigned char>(Tail_[0]));
        }
        const std::size_t given_back = std::min(Tail_.size() - used, taken);
        text.remove_prefix(taken - given_back);
        Tail_.clear();
        if (outcome != Csv_Records::Outcome::Going) return Outcome_Of(outcome);
    }
    while (!text.empty()) {
        const std::uint8_t* bad = u8_check(Bytes(text), text.size());
        const std::size_t good = bad ? static_cast<std::size_t>(bad - Bytes(text)) : text.size();
        if (good > 0) {
            if (const Csv_Records::Outcome outcome = Records_.Split(text.substr(0, good));
                outcome != Csv_Records::Outcome::Going)
                return Outcome_Of(outcome);
        }
        if (!bad) break;
        text.remove_prefix(good);
        ucs4_t code = 0;
        if (u8_mbtoucr(&code, Bytes(text), text.size()) == -2) { // cut: the rest comes next
            Tail_.assign(text);
            break;
        }
        const auto first = static_cast<unsigned char>(text[0]);
        text.remove_prefix(support::Broken_Utf8_Length(text));
        if (const Csv_Records::Outcome outcome = Records_.Broken(first);
            outcome != Csv_Records::Outcome::Going)
            return Outcome_Of(outcome);
    }
    return Outcome::Going;
}

Csv_Input::Outcome Csv_Input::Broken(unsigned char byte) {
    // What came before the byte reaches the splitter first, so the byte stands in its place.
    if (!Started_) {
        std::string start;
        start.swap(Start_);
        if (const Outcome outcome = Begin(start); outcome != Outcome::Going) return outcome;
    }
    if (!Tail_.empty()) {
        const auto first = static_cast<unsigned char>(Tail_[0]);
        Tail_.clear();
        if (const Outcome outcome = Outcome_Of(Records_.Broken(first)); outcome != Outcome::Going)
            return outcome;
    }
    return Outcome_Of(Records_.Broken(byte));
}

} // namespace book
