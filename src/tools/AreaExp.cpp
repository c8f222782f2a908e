/*
 * Loads the formula generator's shape file into a list of shapes and builds grid rows and
 * generated formulas for one shape. load and loadBytes both go through take, which clears the list
 * first, so a failed parse leaves it empty with the document's error text. Each GList under Area
 * becomes a shape, with its Parameter and Note attributes split by splitDelimited.
 */
#include "tools/AreaExp.h"

#include "platform/ProgramFolder.h"
#include "platform/XmlDocument.h"

QString AreaExp::defaultPath()
{
    return programFile(QStringLiteral("AreaExp.XML"));
}

bool AreaExp::take(bool loaded, const xml::XmlDocument& doc)
{
    m_shapes.clear();
    if (!loaded) {
        m_error = doc.errorString();
        return false;
    }
    for (pugi::xml_node g : xml::children(xml::firstChild(doc.root(), "Area"), "GList")) {
        m_shapes.push_back({xml::attributeText(g, "Name"), xml::attributeText(g, "Formula"),
                            areaformula::splitDelimited(xml::attributeText(g, "Parameter")),
                            areaformula::splitDelimited(xml::attributeText(g, "Note"))});
    }
    m_error.clear();
    return true;
}

bool AreaExp::load(const QString& path)
{
    xml::XmlDocument doc;
    const bool loaded = doc.load(path);
    return take(loaded, doc);
}

bool AreaExp::loadBytes(const QByteArray& bytes, const QString& fileName)
{
    xml::XmlDocument doc;
    const bool loaded = doc.loadBytes(bytes, fileName);
    return take(loaded, doc);
}

QStringList AreaExp::shapeNames() const
{
    QStringList names;
    for (const Shape& s : m_shapes)
        names.append(s.name);
    return names;
}

const AreaExp::Shape* AreaExp::findShape(const QString& name) const
{
    for (const Shape& s : m_shapes) {
        // With duplicate names, the first shape in file order is returned.
        if (s.name == name)
            return &s;
    }
    return nullptr;
}

std::vector<AreaExp::ParameterRow> AreaExp::parameterRows(const Shape& shape)
{
    std::vector<ParameterRow> rows;
    for (qsizetype i = 0; i < shape.parameters.size(); ++i)
        rows.push_back({i < shape.descriptions.size() ? shape.descriptions[i] : QString(), shape.parameters[i]});
    return rows;
}

QString AreaExp::generate(const Shape& shape, const QStringList& values)
{
    std::vector<areaformula::Parameter> params;
    for (qsizetype i = 0; i < shape.parameters.size(); ++i)
        params.push_back({shape.parameters[i], i < values.size() ? values[i] : QString()});
    return areaformula::generate(shape.formula, params);
}
