// A small reader of rich text (RTF) for the help panes: paragraphs and line
// breaks, bold, italic, underline, font sizes, colours from the colour table,
// hexadecimal and Unicode escapes and the common typographic symbols. Groups
// it does not know as text (font table, pictures, "\*" destinations) are skipped.
#pragma once
#include <QByteArray>

class QTextDocument;

class RtfReader {
public:
    // Replaces the document's content; false when the text is not RTF.
    static bool Read(const QByteArray& rtf, QTextDocument& document);
};
