/*
 * Fills the quota, member name and part columns of a new sheet row by row, builds the catalogue
 * from them, and compares the result as indented text. A row is a chapter when its quota is
 * exactly "#" and its name is not empty. A named row whose part is exactly "*" is a member, and
 * one whose part is exactly "**" is a summary. The data rows show where members and summaries
 * nest.
 */
#include "sheet/Catalogue.h"

#include "SheetFixture.h"

#include <QTest>

namespace {

// The outline as lines: two blanks per level, the kind's letter (C chapter, S summary,
// M member), the name and the row.
QString outline(const std::vector<CatalogueNode>& nodes)
{
    QStringList lines;
    for (const CatalogueNode& n : nodes) {
        int depth = 0;
        // The depth is the number of parent links up to a node whose parent is negative. m1 under
        // s under A has depth 2, so it gets four blanks.
        for (int p = n.parent; p >= 0; p = nodes[size_t(p)].parent)
            ++depth;
        // The kind is used as an index into "CSM", so the enum order must be chapter, summary,
        // member.
        lines << QString(depth * 2, u' ') + QStringLiteral("CSM")[int(n.kind)] + u' ' + n.name + u'@' + QString::number(n.row);
    }
    return lines.join(u'\n');
}

} // namespace

// The catalogue outline built from the marker rows.
class TestCatalogue : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void outlineFromMarkers_data()
    {
        // Rows as "quota|name|part", from row 1 on.
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("expected");
        QTest::newRow("chapters, members, summaries")
            << QStringList{"#|A|", "|m1|*", "|p|1", "|sA|**", "#|B|", "|m3|*"}
            << QStringLiteral("C A@1\n  M m1@2\n  S sA@4\nC B@5\n  M m3@6");
        QTest::newRow("members go under the summary before them")
            << QStringList{"#|A|", "|s|**", "|m1|*", "|m2|*", "#|B|", "|m3|*"}
            << QStringLiteral("C A@1\n  S s@2\n    M m1@3\n    M m2@4\nC B@5\n  M m3@6");
        QTest::newRow("before any chapter: top level")
            << QStringList{"|m0|*", "|s0|**", "|m1|*", "#|A|", "|m2|*"}
            << QStringLiteral("M m0@1\nS s0@2\n  M m1@3\nC A@4\n  M m2@5");
        // Only exact markers count: "# ", " *" and "** " are ignored, and so are rows with an
        // empty name.
        QTest::newRow("rows without a name or exact marker add nothing")
            << QStringList{"#||", "|m1|*", "|m2| *", "# |c|", "|s|** ", "||**"} << QStringLiteral("M m1@2");
        QTest::newRow("chapter and member in one row: chapter first")
            << QStringList{"#|A|*", "#|B|**", "|m|*"} << QStringLiteral("C A@1\n  M A@1\nC B@2\n  S B@2\n    M m@3");
        QTest::newRow("empty sheet") << QStringList{} << QString();
    }

    void outlineFromMarkers()
    {
        QFETCH(QStringList, rows);
        QFETCH(QString, expected);
        SheetFixture f;
        for (int i = 0; i < rows.size(); ++i) {
            const QStringList cells = rows[i].split(u'|');
            // fill brackets each text in beginUpdate/endUpdate so no edit events fire. Data starts
            // at row 1 below the title row.
            f.fill(scQuotaNo, i + 1, cells[0]);
            f.fill(scMemberName, i + 1, cells[1]);
            f.fill(scPartNo, i + 1, cells[2]);
        }
        QCOMPARE(outline(buildCatalogue(f.g)), expected);
    }
};

QTEST_GUILESS_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
