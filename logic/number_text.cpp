/*
 * Reads numbers by hand into a plain digit string that std::from_chars parses in fixed format,
 * then turns a user size answer into a whole number by rounding half to even and clamping to
 * 100..9999.
 */
#include "number_text.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
}   // namespace

double readNumber(const QString &text)
{
    qsizetype i = 0;
    const qsizetype size = text.size();
    while (i < size && (text[i] == u' ' || text[i] == u'\t'))
        ++i;

    bool negative = false;
    if (i < size && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }

    std::string digits = "0";   // a leading zero lets ".5" and "5." read like "0.5" and "5"
    bool sawDigit = false;
    bool nonZeroWhole = false;
    // nonZeroWhole tells an out-of-range result apart: "1" then 400 zeros is too big and gives
    // inf, while "0.", 400 zeros and "1" is too small and gives 0.
    for (; i < size && isDigit(text[i]); ++i) {
        digits += char(text[i].unicode());
        sawDigit = true;
        nonZeroWhole = nonZeroWhole || text[i] != u'0';
    }
    if (i < size && text[i] == u'.') {
        std::string fraction;
        for (++i; i < size && isDigit(text[i]); ++i) {
            fraction += char(text[i].unicode());
            sawDigit = true;
        }
        if (!fraction.empty())
            digits += "." + fraction;
    }
    if (!sawDigit)
        return 0.0;

    double value = 0.0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::fixed);
    if (result.ec == std::errc::result_out_of_range)
        value = nonZeroWhole ? HUGE_VAL : 0.0;   // past the double range, or below its smallest step
    return negative ? -value : value;
}

double roundHalfEven(double value)
{
    const double lower = std::floor(value);
    const double diff = value - lower;
    if (diff < 0.5)
        return lower;
    if (diff > 0.5)
        return lower + 1.0;
    // An exact half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -2.5 has lower -3,
    // fmod -1, so gives -2.
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

int32_t userImageSize(const QString &answer)
{
    const double size = roundHalfEven(readNumber(answer));
    // The negated test also sends a NaN to 100; 99.4 rounds to 99 and gives 100, and an answer
    // past the double range reads +inf and gives 9999.
    if (!(size >= 100.0))
        return 100;
    if (size > 9999.0)
        return 9999;
    return static_cast<int32_t>(size);
}
