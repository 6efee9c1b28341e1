/*
 * Reads RTF one byte at a time into a QTextDocument through a cursor. A stack of GroupState copies
 * the formatting on "{" and drops it on "}", so anything set inside a group ends with it. Control
 * words change the top state, and each character is inserted with that state's format unless the
 * group is skipped or is the colour table. Colour-table entries collect in colours_ in order, and
 * "\cf" picks one by index.
 */
#include "ui/RtfReader.h"

#include <QColor>
#include <QTextCursor>
#include <QTextDocument>

#include <cctype>
#include <optional>
#include <vector>

namespace {

struct GroupState {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    // Font size in half points, as "\fs" gives it; 24 is 12 points.
    int halfPoints = 24;
    int colour = 0;
    bool skip = false;       // a destination that holds no text
    bool colourTable = false;
    int unicodeSkip = 1;
};

// Code page 1252 where it differs from Latin-1.
char16_t FromWindows1252(unsigned char byte)
{
    static constexpr char16_t high[32] = {
        0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
        0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    // Bytes 0x80 to 0x9F map through the table, and every other byte is taken as the same Latin-1
    // code point.
    return byte >= 0x80 && byte < 0xA0 ? high[byte - 0x80] : byte;
}

std::optional<char16_t> Symbol(const QByteArray& word)
{
    static const std::pair<const char*, char16_t> symbols[] = {
        {"tab", u'\t'},        {"line", u'\u2028'},   {"emdash", u'\u2014'}, {"endash", u'\u2013'},
        {"bullet", u'\u2022'}, {"lquote", u'\u2018'}, {"rquote", u'\u2019'}, {"ldblquote", u'\u201C'},
        {"rdblquote", u'\u201D'}, {"emspace", u' '},  {"enspace", u' '},
    };
    for (const auto& [name, symbol] : symbols)
        if (word == name)
            return symbol;
    return std::nullopt;
}

bool IsSkippedDestination(const QByteArray& word)
{
    static const char* const destinations[] = {"fonttbl", "stylesheet", "info", "pict", "header", "footer",
                                               "headerl", "headerr", "footerl", "footerr", "object", "generator"};
    for (const char* name : destinations)
        if (word == name)
            return true;
    return false;
}

class Parser {
public:
    Parser(const QByteArray& rtf, QTextDocument& document) : rtf_(rtf), cursor_(&document) {}

    void Run()
    {
        while (at_ < rtf_.size()) {
            // Bare CR and LF are ignored; only "\par" or an escaped line end starts a paragraph.
            const char c = rtf_[at_++];
            if (c == '{')
                states_.push_back(states_.back());
            else if (c == '}')
                CloseGroup();
            else if (c == '\\')
                Control();
            else if (c != '\r' && c != '\n')
                Text(static_cast<unsigned char>(c));
        }
    }

private:
    GroupState& State() { return states_.back(); }

    void CloseGroup()
    {
        // The bottom state is never popped, so a stray "}" keeps the outer formatting instead of
        // emptying the stack.
        if (states_.size() > 1)
            states_.pop_back();
    }

    void Control()
    {
        if (at_ >= rtf_.size())
            return;
        const char c = rtf_[at_];
        if (std::isalpha(static_cast<unsigned char>(c))) {
            ControlWord();
            return;
        }
        // A control symbol is the single non-letter after the backslash.
        ++at_;
        if (c == '\'')
            HexEscape();
        else if (c == '*')
            State().skip = true;
        else if (c == '~')
            Append(u'\u00A0');
        else if (c == '\\' || c == '{' || c == '}')
            Append(static_cast<char16_t>(c));
        else if (c == '\r' || c == '\n')
            Paragraph();
    }

    void HexEscape()
    {
        bool ok = false;
        // The two characters after "\'" are read as hexadecimal ("\'e9" gives 233). The position
        // moves on by two even when they are not valid digits, and then nothing is inserted.
        const int byte = rtf_.mid(at_, 2).toInt(&ok, 16);
        at_ += 2;
        if (ok)
            Append(FromWindows1252(static_cast<unsigned char>(byte)));
    }

    void ControlWord()
    {
        const qsizetype start = at_;
        // For "\fs20 x", the word is "fs" and the parameter is 20. The single space after it is a
        // delimiter and is consumed, so text resumes at "x".
        while (at_ < rtf_.size() && std::isalpha(static_cast<unsigned char>(rtf_[at_])))
            ++at_;
        const QByteArray word = rtf_.mid(start, at_ - start);
        std::optional<int> parameter;
        const qsizetype digits = at_;
        if (at_ < rtf_.size() && rtf_[at_] == '-')
            ++at_;
        while (at_ < rtf_.size() && std::isdigit(static_cast<unsigned char>(rtf_[at_])))
            ++at_;
        if (at_ > digits)
            parameter = rtf_.mid(digits, at_ - digits).toInt();
        if (at_ < rtf_.size() && rtf_[at_] == ' ')
            ++at_;
        Apply(word, parameter);
    }

    void Apply(const QByteArray& word, std::optional<int> parameter)
    {
        GroupState& state = State();
        // A flag word with no parameter or a non-zero one switches on: "\b" sets bold and "\b0"
        // clears it.
        const bool on = !parameter || *parameter != 0;
        if (IsSkippedDestination(word))
            state.skip = true;
        else if (word == "colortbl")
            state.colourTable = true;
        else if (word == "red" || word == "green" || word == "blue")
            SetColourPart(word, parameter.value_or(0));
        else if (word == "par")
            Paragraph();
        else if (word == "b")
            state.bold = on;
        else if (word == "i")
            state.italic = on;
        else if (word == "ul")
            state.underline = on;
        else if (word == "ulnone")
            state.underline = false;
        else if (word == "fs")
            state.halfPoints = parameter.value_or(24);
        else if (word == "cf")
            state.colour = parameter.value_or(0);
        else if (word == "plain")
            state = GroupState{.skip = state.skip, .colourTable = state.colourTable, .unicodeSkip = state.unicodeSkip};
        else if (word == "uc")
            state.unicodeSkip = parameter.value_or(1);
        else if (word == "u" && parameter)
            Unicode(*parameter);
        else if (const auto symbol = Symbol(word))
            Append(*symbol);
    }

    void SetColourPart(const QByteArray& word, int value)
    {
        if (!State().colourTable)
            return;
        // colourDone_ starts true, so the first colour word opens an entry, and each word after a
        // ";" opens the next one, starting from black.
        if (colours_.empty() || colourDone_)
            colours_.emplace_back(0, 0, 0), colourDone_ = false;
        QColor& colour = colours_.back();
        if (word == "red")
            colour.setRed(value);
        else if (word == "green")
            colour.setGreen(value);
        else
            colour.setBlue(value);
    }

    void Unicode(int code)
    {
        Append(static_cast<char16_t>(code < 0 ? code + 65536 : code));
        // Each skipped fallback is one byte, or four for a "\'hh" escape.
        for (int i = 0; i < State().unicodeSkip && at_ < rtf_.size(); ++i) {
            if (rtf_[at_] == '\\' && at_ + 1 < rtf_.size() && rtf_[at_ + 1] == '\'')
                at_ += 4;
            else
                ++at_;
        }
    }

    void Text(unsigned char c)
    {
        // Inside the colour table only ";" matters: it closes the current entry.
        if (State().colourTable) {
            if (c == ';')
                ColourEntryEnd();
            return;
        }
        Append(FromWindows1252(c));
    }

    // The table's first entry, before any colour words, is the automatic colour.
    void ColourEntryEnd()
    {
        // An entry closed with no colour words stays an invalid QColor, which Append never
        // applies.
        if (colours_.empty() || colourDone_)
            colours_.emplace_back();
        colourDone_ = true;
    }

    void Paragraph()
    {
        if (!State().skip && !State().colourTable)
            cursor_.insertBlock();
    }

    void Append(char16_t c)
    {
        const GroupState& state = State();
        if (state.skip || state.colourTable)
            return;
        QTextCharFormat format;
        format.setFontWeight(state.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(state.italic);
        format.setFontUnderline(state.underline);
        format.setFontPointSize(state.halfPoints / 2.0);
        // Index 0, invalid entries and indexes past the table keep the document's default colour.
        if (state.colour > 0 && state.colour < static_cast<int>(colours_.size()) && colours_[state.colour].isValid())
            format.setForeground(colours_[state.colour]);
        cursor_.insertText(QString(QChar(c)), format);
    }

    const QByteArray& rtf_;
    qsizetype at_ = 0;
    QTextCursor cursor_;
    std::vector<GroupState> states_{GroupState{}};
    std::vector<QColor> colours_;
    bool colourDone_ = true;
};

} // namespace

bool RtfReader::Read(const QByteArray& rtf, QTextDocument& document)
{
    document.clear();
    // Whitespace may come before the "{\rtf" signature. The document is cleared even when the text
    // is rejected.
    if (!rtf.trimmed().startsWith("{\\rtf"))
        return false;
    Parser(rtf, document).Run();
    return true;
}
