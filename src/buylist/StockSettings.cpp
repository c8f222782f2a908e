/*
 * Reads and writes the buy list's stock settings in an INI file through IniFile, and answers which
 * stock lengths and price apply to a steel type. load starts from the defaults and takes each
 * stored value only when it parses, so a bad entry leaves its default in place. save loads the
 * file as it stands, compares against a fresh load of it, and rewrites only keys whose value
 * changed or that are missing. stockFor and priceFor look a type up by its trimmed name and fall
 * back from a per-type entry to a broader rule.
 */
#include "buylist/StockSettings.h"

#include "platform/IniFile.h"
#include "platform/NumberText.h"

#include <QStringList>

#include <algorithm>

namespace {

const QString kStock = QStringLiteral("Stock");
const QString kLengths = QStringLiteral("Lengths");
const QString kPrices = QStringLiteral("Prices");

// Reads a key of the Stock section as a number; text that does not parse, or a negative value,
// returns def.
double number(const IniFile& ini, const QString& key, double def)
{
    long double v = 0;
    const QString text = ini.value(kStock, key);
    return numtext::parseNumber(text, v) && v >= 0 ? double(v) : def;
}

QString shown(double v)
{
    return numtext::formatFloat(numtext::kQuantity, v);
}

// The keys of one section, as written; IniFile keeps lines, so they are read off its text.
QStringList keysOf(const QString& text, const QString& section)
{
    QStringList keys;
    bool inside = false;
    for (QString line : text.split(u'\n')) {
        line = line.trimmed();
        if (line.startsWith(u'[')) {
            // A header opens the section only when its bracketed name matches case-insensitively;
            // any other header, including one without a closing bracket, closes it.
            inside = line.endsWith(u']') && line.mid(1, line.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inside || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        const qsizetype eq = line.indexOf(u'=');
        // eq > 0 skips lines with no '=' and lines that start with '=', which have no key.
        if (eq > 0)
            keys << line.left(eq).trimmed();
    }
    return keys;
}

} // namespace

bool StockSettings::parseLengths(const QString& text, std::vector<double>& out, QString* error)
{
    out.clear();
    // Full-width commas count as commas and empty parts are skipped, so "12，9,,6" gives {12, 9,
    // 6}; on failure out keeps the lengths read before the bad part.
    for (QString part : QString(text).replace(u'，', u',').split(u',', Qt::SkipEmptyParts)) {
        long double v = 0;
        if (!numtext::parseNumber(part.trimmed(), v) || v <= 0) {
            if (error)
                *error = QStringLiteral("定尺长度“%1”不是正数").arg(part.trimmed());
            return false;
        }
        // Compared after parsing, so "6" and "6.0" are the same length and count as a duplicate.
        if (std::find(out.begin(), out.end(), double(v)) != out.end()) {
            if (error)
                *error = QStringLiteral("定尺长度 %1 重复").arg(part.trimmed());
            return false;
        }
        out.push_back(double(v));
    }
    if (out.empty()) {
        if (error)
            *error = QStringLiteral("没有可用的定尺长度");
        return false;
    }
    return true;
}

bool StockSettings::load(const QString& path)
{
    *this = StockSettings();
    IniFile ini;
    if (!ini.load(path))
        return true;
    kerfMM = number(ini, QStringLiteral("Kerf"), kerfMM);
    trimMM = number(ini, QStringLiteral("Trim"), trimMM);
    remnantM = number(ini, QStringLiteral("Remnant"), remnantM);
    std::vector<double> check;
    // The text is kept, trimmed, only when it parses; check is scratch space and its values are
    // not used.
    if (const QString l = ini.value(kStock, QStringLiteral("Lengths")); parseLengths(l, check))
        defaultLengths = l.trimmed();
    const QString text = ini.toText();
    for (const QString& type : keysOf(text, kLengths)) {
        const QString v = ini.value(kLengths, type).trimmed();
        // An empty value, as save writes for a removed type, fails parseLengths, so that type
        // falls back to the defaults.
        if (v == QStringView(kMadeToLength) || parseLengths(v, check))
            lengths.insert(type, v);
    }
    for (const QString& key : keysOf(text, kPrices)) {
        long double v = 0;
        if (numtext::parseNumber(ini.value(kPrices, key).trimmed(), v) && v >= 0)
            prices.insert(key, double(v));
    }
    return true;
}

bool StockSettings::save(const QString& path, QString* error) const
{
    IniFile ini;
    ini.load(path);
    // Comparing against what load reads, not the raw text, means a key written as "3.0" is left
    // alone while the value is still 3.
    const StockSettings old = [&] {
        StockSettings s;
        s.load(path);
        return s;
    }();
    // A missing key is written even when unchanged, so a new file gets every value.
    auto set = [&](const QString& section, const QString& key, const QString& value, bool changed) {
        if (changed || !ini.contains(section, key))
            ini.setValue(section, key, value);
    };
    set(kStock, QStringLiteral("Kerf"), shown(kerfMM), old.kerfMM != kerfMM);
    set(kStock, QStringLiteral("Trim"), shown(trimMM), old.trimMM != trimMM);
    set(kStock, QStringLiteral("Remnant"), shown(remnantM), old.remnantM != remnantM);
    set(kStock, QStringLiteral("Lengths"), defaultLengths, old.defaultLengths != defaultLengths);
    for (auto it = lengths.begin(); it != lengths.end(); ++it)
        set(kLengths, it.key(), it.value(), old.lengths.value(it.key()) != it.value());
    // A type taken off the list keeps its key with no value: the default applies again.
    for (auto it = old.lengths.begin(); it != old.lengths.end(); ++it)
        if (!lengths.contains(it.key()))
            ini.setValue(kLengths, it.key(), QString());
    for (auto it = prices.begin(); it != prices.end(); ++it)
        set(kPrices, it.key(), shown(it.value()), !old.prices.contains(it.key()) || old.prices.value(it.key()) != it.value());
    for (auto it = old.prices.begin(); it != old.prices.end(); ++it)
        if (!prices.contains(it.key()))
            ini.setValue(kPrices, it.key(), QString());
    return ini.save(path, error);
}

bool StockSettings::madeToLengthByDefault(const QString& type)
{
    const QString t = type.trimmed();
    // Substring match anywhere in the trimmed name, so any type whose name contains one of these
    // words counts.
    return t.contains(QStringLiteral("C型钢")) || t.contains(QStringLiteral("Z型钢")) || t.contains(QStringLiteral("冷弯"))
           || t.contains(QStringLiteral("彩板")) || t.contains(QStringLiteral("彩钢"));
}

// Order: an explicit entry that is the made-to-length marker gives empty; one that parses gives
// its lengths; an unparsable entry is ignored. Then the made-to-length rule, then defaultLengths,
// or {12, 9, 6} when that does not parse.
std::vector<double> StockSettings::stockFor(const QString& type) const
{
    std::vector<double> out;
    const auto it = lengths.find(type.trimmed());
    if (it != lengths.end()) {
        if (it.value() == QStringView(kMadeToLength))
            return {};
        if (parseLengths(it.value(), out))
            return out;
    }
    if (madeToLengthByDefault(type))
        return {};
    if (!parseLengths(defaultLengths, out))
        out = {12, 9, 6};
    return out;
}

std::optional<double> StockSettings::priceFor(const QString& type, const QString& grade) const
{
    const QString t = type.trimmed();
    // The type|grade key wins over the type alone; both parts are trimmed before the lookup.
    if (auto it = prices.find(t + u'|' + grade.trimmed()); it != prices.end())
        return it.value();
    if (auto it = prices.find(t); it != prices.end())
        return it.value();
    return std::nullopt;
}

bool StockSettings::hasPrices() const
{
    return !prices.isEmpty();
}
