/*
 * Loads the shipped resource library from the source data and checks that writing it out gives the
 * same bytes. The top level must be exactly five folders, each with at least one entry, and every
 * entry must be a leaf with non-empty text. The first two folders must contain fixed sets of
 * member and part names. The copy the build places beside the programs must match the source byte
 * for byte.
 */
#include "sheet/ResourceLibrary.h"

#include "support/TestSupport.h"

#include <QFile>
#include <QTest>

// The resource library shipped with the program: a GBK file of folders the program reads
// and would write back byte for byte.
class TestShippedResources : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsAsFoldersOfTexts()
    {
        const QString path = testsupport::sourceData(ResourceLibrary::fileName());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        ResourceLibrary lib;
        QVERIFY2(lib.load(path), qPrintable(lib.errorString()));
        // toBytes must reproduce the file exactly, so writing the library back would leave it
        // unchanged.
        QCOMPARE(lib.toBytes(), bytes);

        QStringList folders;
        for (const ResourceNode& folder : lib.nodes()) {
            folders << folder.text;
            QVERIFY2(!folder.children.empty(), qPrintable(folder.text));
            for (const ResourceNode& entry : folder.children)
                QVERIFY(entry.children.empty() && !entry.text.isEmpty());
        }
        QCOMPARE(folders, (QStringList{"构件名称", "零件名称", "材料名称", "部位", "常用备注"}));
        auto texts = [&lib](int folder) {
            QStringList out;
            for (const ResourceNode& n : lib.nodes()[size_t(folder)].children)
                out << n.text;
            return out;
        };
        for (const char* name : {"钢柱", "钢梁", "檩条", "支撑", "系杆", "隅撑", "拉条", "吊车梁", "平台板", "墙梁", "天沟", "钢梯", "栏杆"})
            QVERIFY2(texts(0).contains(QString::fromUtf8(name)), name);
        for (const char* name : {"翼缘板", "腹板", "加劲肋", "连接板", "端板", "底板", "垫板", "节点板"})
            QVERIFY2(texts(1).contains(QString::fromUtf8(name)), name);

        // The build puts the same file beside the programs.
        QFile shipped(testsupport::binDir() + QStringLiteral("/Source.Sys"));
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        QCOMPARE(shipped.readAll(), bytes);
    }
};

QTEST_GUILESS_MAIN(TestShippedResources)
#include "tst_shippedresources.moc"
