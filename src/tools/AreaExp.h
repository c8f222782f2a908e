#pragma once

#include "tools/AreaFormula.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace xml {
class XmlDocument;
}

// AreaExp.XML, the shapes of the area formula generator (TFrmAreaCalc): a name, a formula
// template, its parameter names and their descriptions. Read once; never written.
class AreaExp {
public:
    struct Shape {
        QString name;
        QString formula;
        QStringList parameters;   // split from `Parameter`
        QStringList descriptions; // split from `Note`; may be shorter than parameters
    };
    // One row of the parameter grid.
    struct ParameterRow {
        QString description; // empty when `Note` has fewer items
        QString name;
    };

    static QString defaultPath();

    // On failure the list is empty and errorString() names the file.
    bool load(const QString& path);
    bool loadBytes(const QByteArray& bytes, const QString& fileName);
    QString errorString() const { return m_error; }

    const std::vector<Shape>& shapes() const { return m_shapes; }
    QStringList shapeNames() const;
    // The first shape of that name, or nullptr.
    const Shape* findShape(const QString& name) const;

    // The grid rows of a shape, one per parameter in order.
    static std::vector<ParameterRow> parameterRows(const Shape& shape);
    // The generated formula for values given per parameter in order (missing ones empty).
    static QString generate(const Shape& shape, const QStringList& values);

private:
    bool take(bool loaded, const xml::XmlDocument& doc);

    std::vector<Shape> m_shapes;
    QString m_error;
};
