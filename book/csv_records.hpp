// CSV text split into records and fields as RFC 4180 writes them: a field in quotes may
// hold a comma, a line end and a doubled quote; a record ends at a line end (\n, \r\n or
// \r) outside quotes; a line of nothing is no record; no blank is trimmed. The text comes
// in blocks of any size, a season's file or standard input alike.
//
// Memory stays bounded however long a field is: of each field only as many bytes are kept
// as its column's reader asks for, and the rest is passed over. What the fields mean, and
// what is read from them, is race_csv's.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace book {

// A field as it ended.
struct Csv_Field {
    std::size_t Number = 0; // in its record, 0 the first
    std::string_view Kept;  // what was kept of it
    bool Empty = true;      // nothing at all was in it, kept or not
    bool Too_Long = false;  // it had more than the bytes to keep (at least one)
    // The first byte the input stage found to be no text in it (not UTF-8, or not of the
    // file's encoding), if any.
    std::optional<unsigned char> Broken_Byte;
};

// What the splitter tells as it goes. A callback returning false stops the splitting.
class Csv_Record_Sink {
public:
    // How many bytes of the field numbered field (0 the first of its record) to keep.
    virtual std::size_t Bytes_To_Keep(std::size_t field) = 0;
    // The field passed its bytes to keep, at least one (a field that keeps none is never
    // measured): kept is what was kept. Its end is still told.
    [[nodiscard]] virtual bool Field_Too_Long(std::size_t field, std::string_view kept) = 0;
    [[nodiscard]] virtual bool Field_End(const Csv_Field& field) = 0;
    [[nodiscard]] virtual bool Record_End() = 0;

protected:
    ~Csv_Record_Sink() = default;
};

class Csv_Records {
public:
    explicit Csv_Records(Csv_Record_Sink& sink) : Sink_(sink) {}

    enum class Outcome {
        Going,    // more may come
        Stopped,  // the sink stopped it
        Bad_Quote // a quote out of place: the text is no CSV from there on
    };

    // Splits the next block of the text.
    [[nodiscard]] Outcome Split(std::string_view block);
    // A byte that the input stage found to be no text: it counts as a byte of the field
    // where it stands (as a letter would), and is kept nowhere.
    [[nodiscard]] Outcome Broken(unsigned char byte);
    // The end of the text: the last record, where it lacks its line end, is ended;
    // Bad_Quote when the text ends inside quotes.
    [[nodiscard]] Outcome Finish();

    // Where a Bad_Quote stands: the byte that was out of place, the field it was in and
    // what was kept of that field up to it.
    unsigned char Bad_Byte() const { return Bad_Byte_; }
    std::size_t Field() const { return Field_; }
    std::string_view Kept() const { return Kept_; }

private:
    enum class State {
        Record_Start,   // nothing of a record yet
        Field_Start,    // after a comma
        Plain,          // in a field without quotes
        Quoted,         // in quotes
        Quote_In_Quotes // a quote in quotes: its end, or the first of a doubled one
    };
    void Start_Field();
    void Keep(char byte);
    [[nodiscard]] bool End_Field();
    [[nodiscard]] bool End_Record();
    Outcome Bad(unsigned char byte) {
        Bad_Byte_ = byte;
        Stopped_ = true;
        return Outcome::Bad_Quote;
    }

    Csv_Record_Sink& Sink_;
    State State_ = State::Record_Start;
    std::size_t Field_ = 0;   // the field's number in its record
    std::size_t To_Keep_ = 0; // of the field
    std::size_t Length_ = 0;  // of the field so far, up to To_Keep_ + 1
    std::string Kept_;
    std::optional<unsigned char> Broken_Byte_;
    unsigned char Bad_Byte_ = 0;
    bool Stopped_ = false; // by the sink or a quote: nothing more is split
};

} // namespace book
