#pragma once

#include <QString>
#include <QStringView>

// Numbers in the sheet live as texts. These two functions are the only way numbers
// become texts and texts become numbers, so every part of the program rounds and
// reads alike.

// Formats with a decimal picture such as "0.###": at most as many decimals as there are
// '#' after the point, trailing zeros and a trailing point dropped, no thousands
// separator, halves rounded away from zero. Rounding happens on the decimal value the
// user would read (the value to 15 significant digits), not on the binary fraction, so
// 2.675 with "0.##" gives "2.68". A negative zero gives "0".
namespace numtext {

inline constexpr QStringView kQuantity = u"0.#####";
inline constexpr QStringView kCount = u"0.##";
inline constexpr QStringView kWeight = u"0.###";

// The longest text formatFloat gives (a double's exponent stays within ±330).
inline constexpr int kMaxNumberText = 400;
// Writes the text (Latin-1, no terminator) into `text`, which holds kMaxNumberText
// chars, and returns its length; -1 when the value is not finite. For callers that
// compare before they allocate.
int formatFloat(QStringView picture, long double value, char* text);
// The same text by the general conversion alone, which formatFloat takes where its
// shortcut could round differently; for the tests that hold the two equal.
int formatFloatGeneral(QStringView picture, long double value, char* text);
// Returns false (and leaves out alone) when the value is not finite.
bool formatFloat(QStringView picture, long double value, QString& out);
// Throws NumberError when the value is not finite.
QString formatFloat(QStringView picture, long double value);

// Standard decimal conversion with a point: optional blanks around, optional sign,
// digits with an optional fraction, optional exponent. Anything else (empty text,
// letters, commas, "inf", "nan", hex) gives the default.
long double toNumber(QStringView text, long double def);
bool parseNumber(QStringView text, long double& out);

struct NumberError {
};

} // namespace numtext
