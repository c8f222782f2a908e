// AreaData.XML and AreaExp.XML come with an installation and are edited by hand: no file
// may crash or hang the lookup or the formula generator, and a generated formula never
// reads outside its text.

#include "tools/AreaData.h"
#include "tools/AreaExp.h"
#include "tools/AreaFormula.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    AreaData area;
    if (area.loadBytes(bytes, QStringLiteral("AreaData.XML"))) {
        for (const QString& name : area.familyNames()) {
            QString id;
            area.familyId(name, id);
            for (const QString& type : area.modelTypes(id)) {
                if (const AreaData::Model* m = area.matchModel(id, type))
                    AreaData::areaLines(*m);
            }
        }
    }

    AreaExp exp;
    if (exp.loadBytes(bytes, QStringLiteral("AreaExp.XML"))) {
        for (const AreaExp::Shape& shape : exp.shapes()) {
            AreaExp::parameterRows(shape);
            // The descriptions serve as typed values: any text, names included.
            const QString formula = AreaExp::generate(shape, shape.descriptions);
            long double value = 0;
            QString error;
            areaformula::evaluate(formula, value, error);
        }
    }

    // The raw text as a parameter list and as a template.
    const QString text = QString::fromUtf8(bytes);
    std::vector<areaformula::Parameter> params;
    for (const QString& name : areaformula::splitDelimited(text.left(200)))
        params.push_back({name, QStringLiteral("1")});
    areaformula::generate(text, params);
    return 0;
}
