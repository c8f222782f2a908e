#pragma once

#include <QMap>
#include <QString>

#include <optional>
#include <vector>

// What the buy list assumes about the steel on offer, kept in the program folder's Stock.ini
// (GBK). Saving rewrites only the keys that changed; comments, unknown keys and their order
// stay as they were.
//
//   [Stock]            Kerf (mm), Trim (mm, per bar), Remnant (m, shortest offcut worth keeping),
//                      Lengths (m, the default offer, "12,9,6")
//   [Lengths]          per steel type name: "12,9,6", or 按需 (made to length, no nesting)
//   [Prices]           per type name, or type|grade: price per tonne; none = no cost column
struct StockSettings {
    double kerfMM = 3;
    double trimMM = 0;
    double remnantM = 1;
    QString defaultLengths = QStringLiteral("12,9,6");
    QMap<QString, QString> lengths;     // type name -> lengths text or kMadeToLength
    QMap<QString, double> prices;       // "type" or "type|grade" -> price per tonne

    static constexpr const char16_t* kMadeToLength = u"按需";
    static constexpr const char16_t* kFileName = u"Stock.ini";

    // A missing file gives the defaults and true; values the program cannot use read as defaults.
    bool load(const QString& path);
    bool save(const QString& path, QString* error = nullptr) const;

    // Cold-formed C and Z sections and colour-coated sheet are bought cut to length.
    static bool madeToLengthByDefault(const QString& type);
    // The lengths offered for `type`, in metres; empty when the type is bought cut to length.
    std::vector<double> stockFor(const QString& type) const;
    std::optional<double> priceFor(const QString& type, const QString& grade) const;
    bool hasPrices() const;

    // "12,9,6" -> {12, 9, 6}; false with a Chinese reason for anything else (a number that
    // is not positive, duplicates).
    static bool parseLengths(const QString& text, std::vector<double>& out, QString* error = nullptr);
};
