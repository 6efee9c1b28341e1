// The three comparisons the network list sorts its columns with, each on two
// rows' texts of the sorted column, giving -1, 0 or 1:
// - General: numbers when the first text is decimal digits only (the empty
//   text counts), dates "dd/mm/yyyy" by year, month and day when the first
//   text has that form, otherwise the order of the user's language.
// - Channel: the channel numbers, then the band letters of "(B)" and the like.
// - Number: the leading integers.
// They follow the first text's form only, so over mixed texts they need not
// be a consistent order; the list sorts with a merge sort, which stays within
// its rows whatever the comparison answers.
#pragma once
#include <QString>

namespace sortcompare {

using Comparison = int (*)(const QString& first, const QString& second);

int General(const QString& first, const QString& second);
int Channel(const QString& first, const QString& second);
int Number(const QString& first, const QString& second);

// The integer a text starts with (blanks and a sign allowed before the
// digits), 0 when it starts with none; saturates far beyond any real value.
long long LeadingInteger(const QString& text);

} // namespace sortcompare
