// Markdown to lines of the viewer's column. md4c reports blocks, spans and texts as it
// parses; the layout gathers each block's text with a style per character and, when the
// block ends, wraps it into the column at the indent the enclosing lists give it.
#include "manual/markdown_layout.hpp"

#include <md4c.h>

#include <algorithm>
#include <numeric>
#include <optional>

#include "support/cp437.hpp"

namespace manual {

namespace {

constexpr char Blank = ' ';
constexpr char Bullet = 7;          // •
constexpr char Horizontal = '\xC4'; // ─
constexpr char Vertical = '\xB3';   // │
constexpr char Crossing = '\xC5';   // ┼
constexpr char Hard_Break = '\n';   // kept in gathered text until it is wrapped
constexpr int Code_Indent = 2;
constexpr int Quote_Indent = 2;

// Text with one style a character.
struct Styled_Text {
    // Text and Styles always have the same length: both Add overloads grow them together, and the
    // viewer reads Styles by an index into Text. Changing one alone would move styles onto the
    // wrong characters or read past the end.
    std::string Text;
    std::vector<Style> Styles;

    void Add(std::string_view text, Style style) {
        Text += text;
        Styles.insert(Styles.end(), text.size(), style);
    }
    void Add(const Styled_Text& other) {
        Text += other.Text;
        Styles.insert(Styles.end(), other.Styles.begin(), other.Styles.end());
    }
    bool Empty() const { return Text.empty(); }
    int Size() const { return static_cast<int>(Text.size()); }
    // substr shortens a count that runs past the end, so the styles are taken by the size of the
    // cut text and not by count. from may equal Size(), which gives an empty part.
    Styled_Text Part(int from, int count) const {
        Styled_Text part;
        part.Text = Text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(count));
        part.Styles.assign(Styles.begin() + from, Styles.begin() + from + part.Size());
        return part;
    }
};

Line To_Line(const Styled_Text& text) {
    return Line{text.Text, text.Styles};
}

// The words of a text, split at blanks; a hard break is a word of its own.
std::vector<Styled_Text> Words_Of(const Styled_Text& text) {
    std::vector<Styled_Text> words;
    int start = -1;
    // The loop goes one step past the text and treats that position as a blank; without it a word
    // that reaches the end would not be stored.
    for (int i = 0; i <= text.Size(); ++i) {
        const bool end = i == text.Size();
        const char c = end ? Blank : text.Text[static_cast<std::size_t>(i)];
        if (c == Blank || c == Hard_Break) {
            if (start >= 0) words.push_back(text.Part(start, i - start));
            start = -1;
            if (c == Hard_Break) words.push_back(text.Part(i, 1));
        } else if (start < 0) {
            start = i;
        }
    }
    return words;
}

// The text filled into lines of at most `width` characters, words kept whole unless one
// is longer than a line. Always at least one line.
std::vector<Styled_Text> Wrap(const Styled_Text& text, int width) {
    // Callers pass what is left after indents and separators. With a width of 0 the cutting loop
    // below would take nothing off a word and never end.
    width = std::max(width, 1);
    std::vector<Styled_Text> lines(1);
    for (Styled_Text word : Words_Of(text)) {
        Styled_Text* line = &lines.back();
        if (word.Text[0] == Hard_Break) {
            // The break itself is not stored, it only opens a line. Two in a row leave an empty
            // line between them, and one at the end leaves an empty last line.
            lines.emplace_back();
            continue;
        }
        const int gap = line->Empty() ? 0 : 1;
        // A line may be filled exactly: at width 10, "one two three four" gives "one two", since
        // "three" would make it 13, and "three four", which is 5 + 1 + 4 = 10.
        if (line->Size() + gap + word.Size() <= width) {
            if (gap) {
                // A blank inside a styled run (a bold phrase, a code span) keeps the style.
                const Style before = line->Styles.back();
                line->Add(" ", before == word.Styles.front() ? before : Style::Body);
            }
            line->Add(word);
            continue;
        }
        // A word that does not fit starts a new line, unless this one is still empty; then the
        // word itself is longer than a line and is cut. At width 4, "abcdefghij" gives "abcd",
        // "efgh" and "ij".
        if (!line->Empty()) line = &lines.emplace_back();
        while (word.Size() > width) {
            line->Add(word.Part(0, width));
            word = word.Part(width, word.Size() - width);
            line = &lines.emplace_back();
        }
        line->Add(word);
    }
    return lines;
}

Styled_Text Spaces(int n, Style style = Style::Body) {
    Styled_Text text;
    text.Add(std::string(static_cast<std::size_t>(std::max(n, 0)), Blank), style);
    return text;
}

// md4c hands over an entity as written, ampersand and semicolon included. Names are looked up,
// numbers computed: "&#xB7;" takes the two digits after "&#x" and gives 11 * 16 + 7 = 183, the
// middle dot. With no value returned, the caller shows the entity's own text.
std::optional<char32_t> Named_Entity(std::string_view entity) {
    struct Named {
        std::string_view Name;
        char32_t Code_Point;
    };
    static constexpr Named Names[] = {
        {"&amp;", '&'},   {"&lt;", '<'},      {"&gt;", '>'},        {"&quot;", '"'},
        {"&apos;", '\''}, {"&nbsp;", 0x00A0}, {"&middot;", 0x00B7}, {"&deg;", 0x00B0},
    };
    for (const auto& named : Names)
        if (named.Name == entity) return named.Code_Point;
    if (entity.size() > 3 && entity[1] == '#') {
        const bool hex = entity[2] == 'x' || entity[2] == 'X';
        char32_t value = 0;
        for (char c : entity.substr(hex ? 3 : 2, entity.size() - (hex ? 4 : 3))) {
            const int digit = c >= '0' && c <= '9'          ? c - '0'
                              : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                            : -1;
            if (digit < 0 || value > 0x10FFFF) return std::nullopt;
            value = value * (hex ? 16 : 10) + static_cast<char32_t>(digit);
        }
        return value;
    }
    return std::nullopt;
}

// Gives exactly one byte for a code point, so positions in the text are also columns on the
// screen. Control characters below 0x20 become '?' whatever the lookup finds. A tab written as an
// entity is a single blank, while To_Cp437 widens a literal one before it gets here.
char Cp437_Of(char32_t code_point) {
    if (code_point == '\t') return Blank;
    const int byte = support::Unicode_To_Cp437(code_point);
    return byte < 0 || code_point < 0x20 ? '?' : static_cast<char>(byte);
}

struct List_Level {
    bool Ordered = false;
    bool Tight = true;
    unsigned Next = 1;
};

// The cells are collected for the whole table before any line is laid, because the column widths
// depend on every row. Header_Rows counts the rows opened while In_Head is set and tells Lay_Table
// after which row the rule goes.
struct Table {
    std::vector<std::vector<Styled_Text>> Rows;
    int Header_Rows = 0;
    bool In_Head = false;
};

// Takes the parser's events in document order and turns them into lines. Text goes through Gather
// into Paragraph_ or the newest table cell, block code into Code_; the end of a block, or the
// start of one that interrupts it, lays what was gathered. Lists_, Indents_ and Spans_ are stacks
// pushed on entering and popped on leaving, so the events must be properly nested.
class Layout {
public:
    explicit Layout(int width) : Width_(std::max(width, 8)) {}

    Document Result() { return std::move(Document_); }

    void Enter_Block(MD_BLOCKTYPE type, void* detail) {
        switch (type) {
        case MD_BLOCK_UL:
        case MD_BLOCK_OL: {
            // In a tight list md4c reports an item's text without a paragraph block around it, so
            // a nested list can start while that text still waits in Paragraph_. It is laid here,
            // ahead of the nested items and while the outer list and indent still apply.
            Flush_Paragraph();
            // Called before the new list is pushed, so the surroundings decide: a tight list after
            // a plain paragraph still gets a blank line above its first item, while one nested in
            // a tight list gets none.
            Separate();
            List_Level level;
            level.Ordered = type == MD_BLOCK_OL;
            if (level.Ordered) {
                const auto* ol = static_cast<const MD_BLOCK_OL_DETAIL*>(detail);
                level.Tight = ol->is_tight != 0;
                level.Next = ol->start;
            } else {
                level.Tight = static_cast<const MD_BLOCK_UL_DETAIL*>(detail)->is_tight != 0;
            }
            Lists_.push_back(level);
            break;
        }
        case MD_BLOCK_LI: {
            Flush_Paragraph();
            List_Level& list = Lists_.back();
            std::string prefix;
            if (list.Ordered) {
                // list refers to the entry in Lists_, so the count carries on to the next item.
                // The prefix's length becomes the item's indent: "9. " makes 3, "10. " makes 4.
                prefix = std::to_string(list.Next++) + ". ";
            } else {
                prefix = {Lists_.size() % 2 == 1 ? Bullet : '-', Blank};
            }
            Item_Prefix_ = prefix;
            Indents_.push_back(static_cast<int>(prefix.size()));
            break;
        }
        case MD_BLOCK_H:
            Flush_Paragraph();
            Heading_Level_ = static_cast<int>(static_cast<const MD_BLOCK_H_DETAIL*>(detail)->level);
            break;
        case MD_BLOCK_CODE:
            Flush_Paragraph();
            In_Code_Block_ = true;
            Code_.clear();
            break;
        case MD_BLOCK_QUOTE:
            Flush_Paragraph();
            Separate();
            Indents_.push_back(Quote_Indent);
            break;
        case MD_BLOCK_TABLE:
            Flush_Paragraph();
            Table_.emplace();
            break;
        case MD_BLOCK_THEAD:
            if (Table_) Table_->In_Head = true;
            break;
        case MD_BLOCK_TBODY:
            if (Table_) Table_->In_Head = false;
            break;
        case MD_BLOCK_TR:
            if (Table_) {
                Table_->Rows.emplace_back();
                if (Table_->In_Head) ++Table_->Header_Rows;
            }
            break;
        case MD_BLOCK_TH:
        case MD_BLOCK_TD:
            if (Table_ && !Table_->Rows.empty()) Table_->Rows.back().emplace_back();
            break;
        case MD_BLOCK_HR:
            Flush_Paragraph();
            Separate();
            Push(Spaces(Indent()));
            Push_Text(std::string(static_cast<std::size_t>(Width_ - Indent()), Horizontal),
                      Style::Rule);
            break;
        case MD_BLOCK_HTML:
            In_Html_ = true;
            break;
        default:
            break;
        }
    }

    void Leave_Block(MD_BLOCKTYPE type) {
        switch (type) {
        case MD_BLOCK_P:
            Flush_Paragraph();
            break;
        case MD_BLOCK_UL:
        case MD_BLOCK_OL:
            Flush_Paragraph();
            Lists_.pop_back();
            break;
        case MD_BLOCK_LI:
            Flush_Paragraph();
            if (Item_Prefix_) { // an empty item still shows its mark
                Separate();
                Lay_Lines({Styled_Text{}});
            }
            // Taken off only after the text is laid, since Lay_Lines needs the item's own indent.
            Indents_.pop_back();
            break;
        case MD_BLOCK_H:
            Lay_Heading();
            Heading_Level_ = 0;
            break;
        case MD_BLOCK_CODE:
            Lay_Code();
            In_Code_Block_ = false;
            break;
        case MD_BLOCK_QUOTE:
            Flush_Paragraph();
            Indents_.pop_back();
            break;
        case MD_BLOCK_TABLE:
            Lay_Table();
            Table_.reset();
            break;
        case MD_BLOCK_HTML:
            In_Html_ = false;
            break;
        default:
            break;
        }
    }

    void Enter_Span(MD_SPANTYPE type) { Spans_.push_back(type); }
    void Leave_Span() {
        if (!Spans_.empty()) Spans_.pop_back();
    }

    void Text(MD_TEXTTYPE type, std::string_view text) {
        if (In_Html_) return;
        switch (type) {
        case MD_TEXT_NORMAL:
        case MD_TEXT_LATEXMATH:
            Gather(To_Cp437(text));
            break;
        case MD_TEXT_NULLCHAR:
            Gather("?");
            break;
        case MD_TEXT_BR:
            Gather(Table_ ? " " : std::string(1, Hard_Break));
            break;
        case MD_TEXT_SOFTBR:
            Gather(" ");
            break;
        case MD_TEXT_ENTITY: {
            const auto code_point = Named_Entity(text);
            Gather(code_point ? std::string(1, Cp437_Of(*code_point)) : To_Cp437(text));
            break;
        }
        case MD_TEXT_CODE:
            if (In_Code_Block_) {
                // Kept as UTF-8 until Lay_Code has split it into lines: To_Cp437 would turn the
                // line ends into '?'.
                Code_ += text;
            } else {
                Gather(To_Cp437(text));
            }
            break;
        case MD_TEXT_HTML:
            break;
        }
    }

private:
    int Indent() const {
        const int sum = std::accumulate(Indents_.begin(), Indents_.end(), 0);
        return std::min(sum, Width_ / 2); // deep nesting still leaves half the column
    }
    bool In_Tight_List() const { return !Lists_.empty() && Lists_.back().Tight; }

    // The order of the tests is the precedence. A heading or a table's header row overrides the
    // spans in it, and nested spans show a single style: code inside bold text is Code. The whole
    // stack is searched, not just its top, so a link inside emphasis stays Emphasis.
    Style Current_Style() const {
        if (Heading_Level_ == 1) return Style::Heading_1;
        if (Heading_Level_ == 2) return Style::Heading_2;
        if (Heading_Level_ >= 3) return Style::Heading_3;
        if (Table_ && Table_->In_Head) return Style::Table_Header;
        auto has = [&](MD_SPANTYPE span) {
            return std::find(Spans_.begin(), Spans_.end(), span) != Spans_.end();
        };
        if (has(MD_SPAN_CODE)) return Style::Code;
        if (has(MD_SPAN_STRONG)) return Style::Strong;
        if (has(MD_SPAN_EM)) return Style::Emphasis;
        if (has(MD_SPAN_A)) return Style::Link;
        return Style::Body;
    }

    void Gather(std::string_view cp437) {
        Styled_Text* target = &Paragraph_;
        if (Table_) {
            if (Table_->Rows.empty() || Table_->Rows.back().empty()) return;
            target = &Table_->Rows.back().back();
        }
        target->Add(cp437, Current_Style());
    }

    void Push(Styled_Text text) {
        // Nothing runs past the column, whatever a block asked for.
        if (text.Size() > Width_) text = text.Part(0, Width_);
        Document_.Lines.push_back(To_Line(text));
    }
    void Push_Text(std::string_view text, Style style) {
        Line& line = Document_.Lines.back();
        const auto room = static_cast<std::size_t>(Width_) - line.Text.size();
        text = text.substr(0, room);
        line.Text += text;
        line.Styles.insert(line.Styles.end(), text.size(), style);
    }

    // One blank line between blocks, none at the top and none between the items of a
    // tight list.
    void Separate() {
        // A blank line already there is enough, so entering a loose list and then laying its first
        // paragraph adds one line in all. Only a line without characters counts as blank; one made
        // of indent blanks does not.
        if (Document_.Lines.empty() || Document_.Lines.back().Text.empty()) return;
        if (In_Tight_List()) return;
        Document_.Lines.push_back({});
    }

    // Lines at the current indent; the first carries the list item's mark if one waits.
    void Lay_Lines(const std::vector<Styled_Text>& lines) {
        const int indent = Indent();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            Styled_Text line;
            if (i == 0 && Item_Prefix_) {
                // The indent already includes the mark's width, so the mark ends where the text
                // begins. For "10. " inside a bullet item the indent is 2 + 4 = 6: the first line
                // has two blanks, the mark and the text, the following ones six blanks.
                const int mark = static_cast<int>(Item_Prefix_->size());
                line.Add(Spaces(std::max(indent - mark, 0)));
                line.Add(*Item_Prefix_, Style::Body);
                // Cleared once used, so an item's second paragraph is indented without another
                // mark.
                Item_Prefix_.reset();
            } else {
                line.Add(Spaces(indent));
            }
            line.Add(lines[i]);
            Push(line);
        }
    }

    void Flush_Paragraph() {
        // Blocks call this without checking whether text waits; with nothing gathered it must not
        // add a separating line either.
        if (Paragraph_.Empty()) return;
        Separate();
        Lay_Lines(Wrap(Paragraph_, Width_ - Indent()));
        Paragraph_ = {};
    }

    void Lay_Heading() {
        Separate();
        const Style style = Current_Style();
        // Recorded after Separate, so the index is that of the heading's own first line and not of
        // the blank above it. The viewer's contents jump to it.
        Document_.Headings.push_back(
            {Heading_Level_, Paragraph_.Text, static_cast<int>(Document_.Lines.size())});
        auto lines = Wrap(Paragraph_, Width_ - Indent());
        int longest = 0;
        for (auto& line : lines) {
            longest = std::max(longest, line.Size());
            if (Heading_Level_ == 1) line.Add(Spaces(Width_ - Indent() - line.Size(), style));
        }
        Lay_Lines(lines);
        if (Heading_Level_ == 2) {
            Styled_Text underline;
            underline.Add(std::string(static_cast<std::size_t>(longest), Horizontal), Style::Rule);
            Lay_Lines({underline});
        }
        Paragraph_ = {};
    }

    void Lay_Code() {
        Separate();
        std::vector<Styled_Text> lines;
        const int width = Width_ - Indent() - Code_Indent;
        std::size_t at = 0;
        while (at < Code_.size()) {
            std::size_t end = Code_.find('\n', at);
            if (end == std::string::npos) end = Code_.size();
            Styled_Text text;
            text.Add(To_Cp437(Code_.substr(at, end - at)), Style::Code);
            // A code line is never re-filled: one too long goes on in the next line.
            do {
                // The body runs at least once, so an empty source line still yields a line,
                // holding just the code indent.
                const int n = std::min(text.Size(), std::max(width, 1));
                Styled_Text line = Spaces(Code_Indent);
                line.Add(text.Part(0, n));
                lines.push_back(line);
                text = text.Part(n, text.Size() - n);
            } while (!text.Empty());
            // Steps over the line end. When that was the last character the loop stops, so no
            // empty line follows the block: "a\n\nb\n" gives three lines.
            at = end + 1;
        }
        Lay_Lines(lines);
    }

    void Lay_Table() {
        if (!Table_ || Table_->Rows.empty()) return;
        Separate();
        const auto& rows = Table_->Rows;
        std::size_t columns = 0;
        for (const auto& row : rows) columns = std::max(columns, row.size());
        if (columns == 0) return;
        std::vector<int> widths(columns, 1);
        for (const auto& row : rows)
            for (std::size_t c = 0; c < row.size(); ++c)
                widths[c] = std::max(widths[c], row[c].Size());
        // The widest column gives way, one character at a time, until the table fits.
        const int room = Width_ - Indent() - 3 * static_cast<int>(columns - 1);
        // Each separator takes three cells. In a column of 40 without indent, widths 30, 10 and 5
        // have a room of 40 - 6 = 34 but add up to 45, so the first shrinks to 19 and the others
        // stay. Once all are down to 1 the loop gives up and Push cuts the lines.
        while (std::accumulate(widths.begin(), widths.end(), 0) > room) {
            auto widest = std::max_element(widths.begin(), widths.end());
            if (*widest <= 1) break;
            --*widest;
        }
        std::vector<Styled_Text> lines;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            std::vector<std::vector<Styled_Text>> cells(columns);
            std::size_t height = 1;
            for (std::size_t c = 0; c < columns; ++c) {
                cells[c] =
                    c < rows[r].size() ? Wrap(rows[r][c], widths[c]) : std::vector<Styled_Text>(1);
                height = std::max(height, cells[c].size());
            }
            for (std::size_t k = 0; k < height; ++k) {
                Styled_Text line;
                for (std::size_t c = 0; c < columns; ++c) {
                    if (c > 0) line.Add(std::string{Blank, Vertical, Blank}, Style::Rule);
                    Styled_Text cell = k < cells[c].size() ? cells[c][k] : Styled_Text{};
                    cell.Add(Spaces(widths[c] - cell.Size()));
                    line.Add(cell);
                }
                lines.push_back(line);
            }
            if (static_cast<int>(r) + 1 == Table_->Header_Rows) {
                Styled_Text rule;
                for (std::size_t c = 0; c < columns; ++c) {
                    if (c > 0) rule.Add(std::string{Horizontal, Crossing, Horizontal}, Style::Rule);
                    rule.Add(std::string(static_cast<std::size_t>(widths[c]), Horizontal),
                             Style::Rule);
                }
                lines.push_back(rule);
            }
        }
        Lay_Lines(lines);
    }

    int Width_;
    Document Document_;
    Styled_Text Paragraph_;
    std::vector<List_Level> Lists_;
    std::vector<int> Indents_;
    std::optional<std::string> Item_Prefix_;
    std::vector<MD_SPANTYPE> Spans_;
    int Heading_Level_ = 0;
    bool In_Code_Block_ = false;
    bool In_Html_ = false;
    std::string Code_;
    std::optional<Table> Table_;
};

} // namespace

std::string To_Cp437(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int length = lead < 0x80         ? 1
                           : (lead >> 5) == 6  ? 2
                           : (lead >> 4) == 14 ? 3
                           : (lead >> 3) == 30 ? 4
                                               : 0;
        // The mask drops the length bits: for C3 A9 it is 0x7F >> 2 = 0x1F, the lead gives 3, and
        // the next byte makes it 3 * 64 + 0x29 = 0xE9.
        char32_t code_point = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = length > 0 && i + static_cast<std::size_t>(length) <= utf8.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
            valid = (next & 0xC0) == 0x80;
            code_point = (code_point << 6) | (next & 0x3F);
        }
        if (!valid) {
            out += '?';
            // Only one byte is given up, so decoding picks up again at the next valid lead. A
            // three-byte sequence broken off after two bytes gives two '?'.
            ++i;
            continue;
        }
        i += static_cast<std::size_t>(length);
        if (code_point == '\t') {
            out += "    ";
        } else {
            out += Cp437_Of(code_point);
        }
    }
    return out;
}

Document Layout_Markdown(std::string_view markdown, int width) {
    Layout layout(width);
    MD_PARSER parser{};
    parser.abi_version = 0;
    // MD_FLAG_NOHTML makes md4c report raw HTML as ordinary text, so tags in the source are shown
    // as written.
    parser.flags = MD_FLAG_TABLES | MD_FLAG_NOHTML;
    // md4c takes plain C function pointers, so the lambdas capture nothing and reach the layout
    // through the user pointer given to md_parse. Returning 0 lets the parse go on.
    parser.enter_block = [](MD_BLOCKTYPE type, void* detail, void* user) {
        static_cast<Layout*>(user)->Enter_Block(type, detail);
        return 0;
    };
    parser.leave_block = [](MD_BLOCKTYPE type, void*, void* user) {
        static_cast<Layout*>(user)->Leave_Block(type);
        return 0;
    };
    parser.enter_span = [](MD_SPANTYPE type, void*, void* user) {
        static_cast<Layout*>(user)->Enter_Span(type);
        return 0;
    };
    parser.leave_span = [](MD_SPANTYPE, void*, void* user) {
        static_cast<Layout*>(user)->Leave_Span();
        return 0;
    };
    parser.text = [](MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size, void* user) {
        static_cast<Layout*>(user)->Text(type, std::string_view(text, size));
        return 0;
    };
    md_parse(markdown.data(), static_cast<MD_SIZE>(markdown.size()), &parser, &layout);
    return layout.Result();
}

} // namespace manual
