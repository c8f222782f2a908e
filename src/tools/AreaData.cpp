/*
 * Loads the section-area file into two flat lists and answers lookups on them in file order. load
 * and loadBytes both parse into an XmlDocument and pass it to take, which clears the lists first,
 * then reads each Caption under Define and each GList under Area. familyId, modelTypes and
 * findModel scan the lists linearly, and the first hit wins. matchModel tries an exact findModel
 * first and only then compares keys built by designationKey.
 */
#include "tools/AreaData.h"

#include "platform/ProgramFolder.h"
#include "platform/XmlDocument.h"

namespace {

// The designation as a comparison key: separators alike, numbers by value, blanks gone.
QString designationKey(const QString& text)
{
    QString key;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = text[i];
        // A digit, or a dot followed by a digit, starts a number run. The whole run of digits and
        // dots is replaced by its value with up to 15 significant digits, so "5.0", "5" and "05"
        // all give "5".
        if (c.isDigit() || (c == u'.' && i + 1 < n && text[i + 1].isDigit())) {
            const qsizetype start = i;
            while (i < n && (text[i].isDigit() || text[i] == u'.'))
                ++i;
            bool ok = false;
            const double v = text.mid(start, i - start).toDouble(&ok);
            // A run that does not parse, such as "1.2.3", stays as typed.
            key += ok ? QString::number(v, 'g', 15) : text.mid(start, i - start);
            continue;
        }
        // The index moves on before the switch, so each non-number character, blanks included, is
        // consumed exactly once.
        ++i;
        if (c.isSpace())
            continue;
        switch (c.unicode()) {
        // For example, "200×100×5.0" and "200 x 100 x 5" both become "200*100*5".
        case u'×': case u'x': case u'X': case u'＊':
            key += u'*';
            break;
        case u'L': case u'l': case u'∠':
            key += u'∟';
            break;
        case u'φ': case u'Φ': case u'ф': case u'Ф': case u'ø': case u'Ø':
            key += u'φ';
            break;
        default:
            // Other characters are upper-cased, so "h" and "H" compare alike.
            key += c.toUpper();
        }
    }
    return key;
}

} // namespace

QString AreaData::defaultPath()
{
    return programFile(QStringLiteral("AreaData.XML"));
}

bool AreaData::take(bool loaded, const xml::XmlDocument& doc)
{
    m_captions.clear();
    m_models.clear();
    // The lists were cleared above, so a failed parse leaves both empty.
    if (!loaded) {
        m_error = doc.errorString();
        return false;
    }
    const pugi::xml_node root = doc.root();
    for (pugi::xml_node c : xml::children(xml::firstChild(root, "Define"), "Caption"))
        m_captions.push_back({xml::attributeText(c, "Name"), xml::attributeText(c, "ID")});
    for (pugi::xml_node g : xml::children(xml::firstChild(root, "Area"), "GList"))
        m_models.push_back({xml::attributeText(g, "ID"), xml::attributeText(g, "Type"), xml::attributeText(g, "AreaList")});
    m_error.clear();
    return true;
}

bool AreaData::load(const QString& path)
{
    xml::XmlDocument doc;
    const bool loaded = doc.load(path);
    return take(loaded, doc);
}

bool AreaData::loadBytes(const QByteArray& bytes, const QString& fileName)
{
    xml::XmlDocument doc;
    const bool loaded = doc.loadBytes(bytes, fileName);
    return take(loaded, doc);
}

QStringList AreaData::familyNames() const
{
    QStringList names;
    for (const Caption& c : m_captions)
        names.append(c.name);
    return names;
}

bool AreaData::familyId(const QString& name, QString& id) const
{
    for (const Caption& c : m_captions) {
        if (c.name == name) {
            id = c.id;
            return true;
        }
    }
    return false;
}

QStringList AreaData::modelTypes(const QString& id) const
{
    QStringList types;
    for (const Model& m : m_models) {
        if (m.id == id)
            types.append(m.type);
    }
    return types;
}

const AreaData::Model* AreaData::findModel(const QString& id, const QString& type) const
{
    for (const Model& m : m_models) {
        if (m.id == id && m.type == type)
            return &m;
    }
    return nullptr;
}

const AreaData::Model* AreaData::matchModel(const QString& id, const QString& typed) const
{
    if (const Model* m = findModel(id, typed))
        return m;
    // The typed key is built once, and each candidate's key is built as it is compared. The family
    // id must still match exactly.
    const QString key = designationKey(typed);
    for (const Model& m : m_models) {
        if (m.id == id && designationKey(m.type) == key)
            return &m;
    }
    return nullptr;
}

QStringList AreaData::areaLines(const Model& model)
{
    // The second line is the label followed by the area text exactly as stored, unit included.
    return {model.type, QStringLiteral("截面面积：") + model.area};
}
