#include "ui/SortComparisons.h"

#include <QCollator>

#include <algorithm>
#include <cstdlib>

namespace sortcompare {

namespace {

constexpr int DateLength = 10;

int Sign(int difference) { return difference < 0 ? -1 : difference > 0 ? 1 : 0; }

bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

int CompareIntegers(const QString& first, const QString& second)
{
    const long long a = LeadingInteger(first);
    const long long b = LeadingInteger(second);
    return a < b ? -1 : a > b ? 1 : 0;
}

// The order the user's language sorts words in; without a language (the C
// locale) the English one, never that of the character codes.
const QCollator& WordOrder()
{
    static const QCollator collator(QLocale::system().language() == QLocale::C ? QLocale(QLocale::English)
                                                                                : QLocale::system());
    return collator;
}

int CompareTexts(const QString& first, const QString& second) { return Sign(WordOrder().compare(first, second)); }

bool IsDigitsOnly(const QString& text)
{
    return std::all_of(text.begin(), text.end(), IsDigit);
}

// "dd/mm/yyyy": two digits, a slash, two digits, a slash, four digits.
bool IsDate(const QString& text)
{
    if (text.size() != DateLength)
        return false;
    for (int i = 0; i < DateLength; ++i) {
        const bool isSlash = text[i] == QLatin1Char('/');
        if ((i == 2 || i == 5) != isSlash || (!isSlash && !IsDigit(text[i])))
            return false;
    }
    return true;
}

// Year (characters 6 to 9), then month (3 and 4), then day (0 and 1).
int CompareDates(const QString& first, const QString& second)
{
    for (const auto& [at, length] : {std::pair{6, 4}, std::pair{3, 2}, std::pair{0, 2}})
        if (const int order = CompareIntegers(first.mid(at, length), second.mid(at, length)))
            return order;
    return 0;
}

// What follows the first "(" (the whole text without one), without leading
// "(" and blanks and trailing ")" and blanks: "6 (G)" gives "G".
QString BandLetter(const QString& text)
{
    const qsizetype open = text.indexOf(QLatin1Char('('));
    QString letter = open < 0 ? text : text.mid(open);
    qsizetype start = 0;
    while (start < letter.size() && letter[start] == QLatin1Char('('))
        ++start;
    while (start < letter.size() && letter[start].isSpace())
        ++start;
    qsizetype end = letter.size();
    while (end > start && letter[end - 1] == QLatin1Char(')'))
        --end;
    while (end > start && letter[end - 1].isSpace())
        --end;
    return letter.mid(start, end - start);
}

} // namespace

long long LeadingInteger(const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    return std::strtoll(bytes.constData(), nullptr, 10);
}

int General(const QString& first, const QString& second)
{
    if (IsDigitsOnly(first))
        return CompareIntegers(first, second);
    if (IsDate(first))
        return CompareDates(first, second);
    return CompareTexts(first, second);
}

int Channel(const QString& first, const QString& second)
{
    if (const int order = CompareIntegers(first, second))
        return order;
    return CompareTexts(BandLetter(first), BandLetter(second));
}

int Number(const QString& first, const QString& second) { return CompareIntegers(first, second); }

} // namespace sortcompare
