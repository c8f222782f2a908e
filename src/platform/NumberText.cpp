#include "platform/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace numtext {

namespace {

int decimalsOf(QStringView picture)
{
    const qsizetype dot = picture.indexOf(u'.');
    if (dot < 0)
        return 0;
    int n = 0;
    for (qsizetype i = dot + 1; i < picture.size() && (picture[i] == u'#' || picture[i] == u'0'); ++i)
        ++n;
    return n;
}

} // namespace

int formatFloatGeneral(QStringView picture, long double value, char* text)
{
    if (!std::isfinite(value))
        return -1;
    const int decimals = decimalsOf(picture);
    if (value == 0) {
        text[0] = '0';
        return 1;
    }
    const bool negative = value < 0;
    // 15 significant digits: d.dddddddddddddde±x. A double carries them all, and its
    // conversion is far cheaper than the extended one.
    char buf[64];
    const double magnitude = double(std::fabs(value));
    if (!std::isfinite(magnitude))
        return -1;
    auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 14);
    if (res.ec != std::errc())
        return -1;
    *res.ptr = '\0';
    char digits[20];
    int nd = 0;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits[nd++] = *p;
    int exponent = 0;
    if (*p == 'e')
        exponent = std::atoi(p + 1);
    // value = 0.d1d2...d15 * 10^(exponent + 1); keep the digits up to `decimals` after the point.
    int intDigits = exponent + 1;
    int keep = intDigits + decimals;
    if (keep < 0) {
        text[0] = '0';
        return 1;
    }
    if (keep < nd) {
        const bool up = digits[keep] >= '5';
        nd = keep;
        if (up) {
            int i = nd - 1;
            while (i >= 0 && digits[i] == '9') {
                digits[i] = '0';
                --i;
            }
            if (i >= 0) {
                ++digits[i];
            } else {
                // Carry out of the leading digit (or nothing kept at all): one more leading digit.
                std::memmove(digits + 1, digits, size_t(nd));
                digits[0] = '1';
                ++nd;
                ++intDigits;
            }
        }
    }
    // Drop trailing zeros of the fraction part.
    while (nd > 0 && nd > intDigits && digits[nd - 1] == '0')
        --nd;
    if (nd == 0) {
        text[0] = '0';
        return 1;
    }
    // Exponents of a double stay within ±330, so the text fits kMaxNumberText.
    int k = 0;
    if (negative)
        text[k++] = '-';
    if (intDigits <= 0) {
        text[k++] = '0';
        text[k++] = '.';
        for (int i = 0; i < -intDigits; ++i)
            text[k++] = '0';
        for (int i = 0; i < nd; ++i)
            text[k++] = digits[i];
    } else {
        for (int i = 0; i < intDigits; ++i)
            text[k++] = i < nd ? digits[i] : '0';
        if (nd > intDigits) {
            text[k++] = '.';
            for (int i = intDigits; i < nd; ++i)
                text[k++] = digits[i];
        }
    }
    return k;
}

namespace {

// The common case, a value of the sheet's size with at most 5 decimals: scaled by the
// decimals it is a whole number below 10^14 and a fraction, and rounding the fraction
// gives the general path's text. That path rounds to 15 significant digits first and
// then to the decimals; the two roundings can differ from one only where the fraction is
// within half a unit of the 15th digit of one half, and such values go the general way.
int formatFloatFast(int decimals, double magnitude, bool negative, char* text)
{
    static constexpr long double kScale[] = {1, 10, 100, 1000, 10000, 100000};
    static constexpr unsigned long long kWhole[] = {1, 10, 100, 1000, 10000, 100000};
    const long double scaled = static_cast<long double>(magnitude) * kScale[decimals];
    if (!(scaled < 1e14L))
        return -1;
    const long double whole = std::floor(scaled);
    const long double fraction = scaled - whole;
    // Half a unit of the 15th significant digit is at most scaled * 5e-15; the margin
    // also covers the scaling's own rounding (a few units in 2^-64 of scaled).
    const long double margin = scaled * 1e-14L + 1e-12L;
    if (std::fabs(fraction - 0.5L) <= margin)
        return -1;
    unsigned long long n = static_cast<unsigned long long>(whole) + (fraction > 0.5L ? 1 : 0);
    if (n == 0) {
        text[0] = '0';
        return 1;
    }
    unsigned long long intPart = n / kWhole[decimals];
    unsigned long long fracPart = n % kWhole[decimals];
    int fracDigits = decimals;
    while (fracDigits > 0 && fracPart % 10 == 0) {
        fracPart /= 10;
        --fracDigits;
    }
    char digits[24];
    int nd = 0;
    do {
        digits[nd++] = char('0' + intPart % 10);
        intPart /= 10;
    } while (intPart > 0);
    int k = 0;
    if (negative)
        text[k++] = '-';
    while (nd > 0)
        text[k++] = digits[--nd];
    if (fracDigits > 0) {
        text[k++] = '.';
        for (int i = fracDigits - 1; i >= 0; --i) {
            text[k + i] = char('0' + fracPart % 10);
            fracPart /= 10;
        }
        k += fracDigits;
    }
    return k;
}

} // namespace

int formatFloat(QStringView picture, long double value, char* text)
{
    if (!std::isfinite(value))
        return -1;
    const int decimals = decimalsOf(picture);
    if (value != 0 && decimals <= 5) {
        const double magnitude = double(std::fabs(value));
        if (std::isfinite(magnitude)) {
            const int n = formatFloatFast(decimals, magnitude, value < 0, text);
            if (n >= 0)
                return n;
        }
    }
    return formatFloatGeneral(picture, value, text);
}

bool formatFloat(QStringView picture, long double value, QString& out)
{
    char text[kMaxNumberText];
    const int n = formatFloat(picture, value, text);
    if (n < 0)
        return false;
    out = QString::fromLatin1(text, n);
    return true;
}

QString formatFloat(QStringView picture, long double value)
{
    QString out;
    if (!formatFloat(picture, value, out))
        throw NumberError{};
    return out;
}

bool parseNumber(QStringView text, long double& out)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && text[b].unicode() <= 0x20)
        ++b;
    while (e > b && text[e - 1].unicode() <= 0x20)
        --e;
    const qsizetype n = e - b;
    if (n <= 0 || n > 400)
        return false;
    char buf[404];
    qsizetype i = 0;
    qsizetype k = 0;
    bool negative = false;
    const char16_t* s = text.utf16() + b;
    if (s[0] == u'+' || s[0] == u'-') {
        negative = s[0] == u'-';
        ++i;
    }
    int mantissaDigits = 0;
    while (i < n && s[i] >= u'0' && s[i] <= u'9') {
        buf[k++] = char(s[i++]);
        ++mantissaDigits;
    }
    if (i < n && s[i] == u'.') {
        buf[k++] = '.';
        ++i;
        while (i < n && s[i] >= u'0' && s[i] <= u'9') {
            buf[k++] = char(s[i++]);
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        return false;
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        buf[k++] = 'e';
        ++i;
        if (i < n && (s[i] == u'+' || s[i] == u'-'))
            buf[k++] = char(s[i++]);
        int expDigits = 0;
        while (i < n && s[i] >= u'0' && s[i] <= u'9') {
            buf[k++] = char(s[i++]);
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
    }
    if (i != n)
        return false;
    long double v = 0;
    // Common case: at most 19 digits and no exponent. Both the digits and the power of ten
    // are exact in extended precision, so one division gives the correctly rounded value,
    // the same one the general conversion gives.
    if (mantissaDigits <= 19 && k == mantissaDigits + (k > mantissaDigits ? 1 : 0)) {
        unsigned long long digits = 0;
        int fraction = -1;
        for (qsizetype j = 0; j < k; ++j) {
            if (buf[j] == '.') {
                fraction = 0;
                continue;
            }
            digits = digits * 10 + unsigned(buf[j] - '0');
            if (fraction >= 0)
                ++fraction;
        }
        long double scale = 1;
        for (int j = 0; j < fraction; ++j)
            scale *= 10;
        v = static_cast<long double>(digits) / scale;
        out = negative ? -v : v;
        return true;
    }
    auto res = std::from_chars(buf, buf + k, v, std::chars_format::general);
    if (res.ec != std::errc() || res.ptr != buf + k)
        return false;
    out = negative ? -v : v;
    return true;
}

long double toNumber(QStringView text, long double def)
{
    long double v;
    return parseNumber(text, v) ? v : def;
}

} // namespace numtext
