// The splitting, one byte at a time through five states; the sink is called only where a
// field starts or ends, so a long field costs a loop and no calls.
#include "book/csv_records.hpp"

namespace book {

namespace {

bool Line_End(char byte) {
    return byte == '\n' || byte == '\r';
}

} // namespace

// The sink is asked once per field, before its first byte is looked at, so even an empty field has
// its limit set. Clearing Kept_ here ends the life of the view handed out with the field before.
void Csv_Records::Start_Field() {
    To_Keep_ = Sink_.Bytes_To_Keep(Field_);
    Length_ = 0;
    Kept_.clear();
    Broken_Byte_.reset();
}

// Length_ stops at To_Keep_ + 1, so the sink hears of a long field once. With 3 to keep, "abcde"
// keeps "abc", the d raises Length_ to 4 and reports it, and the e changes nothing.
void Csv_Records::Keep(char byte) {
    if (Length_ < To_Keep_) {
        Kept_ += byte;
        ++Length_;
    } else if (Length_ == To_Keep_) {
        ++Length_;
        if (To_Keep_ > 0 && !Sink_.Field_Too_Long(Field_, Kept_)) Stopped_ = true;
    }
}

// Empty goes by Length_, so a quoted field with nothing in it counts as empty too, while a field
// that keeps 0 bytes but had some does not.
bool Csv_Records::End_Field() {
    const bool going = Sink_.Field_End(
        {Field_, Kept_, Length_ == 0, To_Keep_ > 0 && Length_ > To_Keep_, Broken_Byte_});
    ++Field_;
    return going;
}

bool Csv_Records::End_Record() {
    Field_ = 0;
    State_ = State::Record_Start;
    return Sink_.Record_End();
}

Csv_Records::Outcome Csv_Records::Split(std::string_view block) {
    for (const char byte : block) {
        if (Stopped_) return Outcome::Stopped;
        switch (State_) {
        case State::Record_Start:
        // This also swallows the \n of \r\n, even when the two fall in different blocks: the \r
        // has already ended the record.
        case State::Field_Start:
            // A line end before any field is a line of nothing, no record.
            if (Line_End(byte) && State_ == State::Record_Start) continue;
            Start_Field();
            if (byte == '"') {
                State_ = State::Quoted;
            } else if (byte == ',') {
                Stopped_ = !End_Field();
                State_ = State::Field_Start;
            } else if (Line_End(byte)) {
                // After a comma, a line end still closes an empty field: "a," is two fields.
                // End_Record is not called once the sink refuses the field.
                Stopped_ = !End_Field() || !End_Record();
            } else {
                Keep(byte);
                State_ = State::Plain;
            }
            break;
        case State::Plain:
            if (byte == ',') {
                Stopped_ = !End_Field();
                State_ = State::Field_Start;
            } else if (Line_End(byte)) {
                Stopped_ = !End_Field() || !End_Record();
            } else if (byte == '"') {
                return Bad(byte);
            } else {
                Keep(byte);
            }
            break;
        case State::Quoted:
            if (byte == '"') {
                // Only the next byte, perhaps in the next block, tells a closing quote from a
                // doubled one.
                State_ = State::Quote_In_Quotes;
            } else {
                Keep(byte);
            }
            break;
        case State::Quote_In_Quotes:
            if (byte == '"') {
                Keep(byte);
                State_ = State::Quoted;
            } else if (byte == ',') {
                Stopped_ = !End_Field();
                State_ = State::Field_Start;
            } else if (Line_End(byte)) {
                Stopped_ = !End_Field() || !End_Record();
            } else {
                return Bad(static_cast<unsigned char>(byte));
            }
            break;
        }
    }
    return Stopped_ ? Outcome::Stopped : Outcome::Going;
}

// At the start of a line the byte opens a record, so a line holding nothing else still counts as
// one, its field not empty.
Csv_Records::Outcome Csv_Records::Broken(unsigned char byte) {
    if (Stopped_) return Outcome::Stopped;
    switch (State_) {
    case State::Record_Start:
    case State::Field_Start:
        Start_Field();
        State_ = State::Plain;
        break;
    case State::Plain:
    case State::Quoted:
        break;
    case State::Quote_In_Quotes:
        return Bad(byte);
    }
    if (!Broken_Byte_) Broken_Byte_ = byte;
    // It counts towards the field's length, as the bytes it stands for would.
    if (Length_ <= To_Keep_) {
        // Kept_ can therefore be shorter than To_Keep_ when the field is too long.
        ++Length_;
        if (Length_ > To_Keep_ && To_Keep_ > 0 && !Sink_.Field_Too_Long(Field_, Kept_))
            Stopped_ = true;
    }
    return Stopped_ ? Outcome::Stopped : Outcome::Going;
}

Csv_Records::Outcome Csv_Records::Finish() {
    if (Stopped_) return Outcome::Stopped;
    switch (State_) {
    case State::Record_Start:
        return Outcome::Going;
    case State::Quoted:
        return Bad('"');
    case State::Field_Start:
        // The text ended just after a comma, which still owes an empty last field.
        Start_Field();
        break;
    case State::Plain:
    case State::Quote_In_Quotes:
        break;
    }
    Stopped_ = !End_Field() || !End_Record();
    return Stopped_ ? Outcome::Stopped : Outcome::Going;
}

} // namespace book
