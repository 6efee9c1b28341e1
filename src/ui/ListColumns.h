// A list's columns as a string-table entry gives them: "Heading,width;..."
// with the width in pixels.
#pragma once
#include <QString>

#include <vector>

struct ListColumn {
    QString heading;
    int width;
};

// The columns in order, up to the first entry that has no heading or no
// width in decimal digits; false when such an entry stopped the reading.
bool ParseListColumns(const QString& text, std::vector<ListColumn>& columns);
