/*
 * Checks SteelLibrary, which reads a steel library XML file with types, specifications and grades,
 * writes changes back, and feeds the sheet's pick list through pickListItems, CodeOfPickItem and
 * ApplyPick. init() gives every test function, and every data row, a fresh temporary directory.
 * write() and read() put fixture bytes in that directory and get them back, so the tests can
 * compare saved files byte for byte. Byte-for-byte checks show that entries and text the library
 * does not know survive a save. Tests with two SteelLibrary objects on one path stand for two
 * programs that share the file and save in turn.
 */
#include "../sheet/SheetFixture.h"

#include "platform/TextCodec.h"
#include "steel/SteelLibrary.h"
#include "sheet/SteelPick.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestSteelLibrary : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void readsListsIgnoringCase();
    void addKeepsEveryOtherByte_data();
    void addKeepsEveryOtherByte();
    void newTypeId_data();
    void newTypeId();
    void missingFileAndLists();
    void staleCopyReadsTheFileAgain_data();
    void staleCopyReadsTheFileAgain();
    void changesMergedWhenBothChanged();
    void fileDamagedMeanwhileIsNeverWritten();
    void malformedFileIsNeverWritten_data();
    void malformedFileIsNeverWritten();
    void saveFailureReported();
    void editsOfTheWindowCopy();
    void exportAndImport();
    void importOfBadFileChangesNothing_data();
    void importOfBadFileChangesNothing();
    void pickList();
    void codeOfPickItem_data();
    void codeOfPickItem();
    void applyPick();
    void applyPickWithoutTypeList();

private:
    // Writes bytes under a name in the current temporary directory and returns the full path. It
    // aborts the whole run through qFatal if the open fails or the write is short, so no test goes
    // on with a half-written fixture.
    QString write(const QString& name, const QByteArray& bytes);
    // Returns the file's bytes, or an empty array when the file cannot be opened, so a file that
    // was never written compares equal to an empty expectation.
    QByteArray read(const QString& name) const;

    // Replaced in init() before each test and each data row, so every case starts in an empty
    // directory; the previous directory goes away when the pointer drops it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

// The layout the program writes; %1 is the declared encoding.
const char* const kLibrary =
    "<?xml version=\"1.0\" encoding=\"%1\"?>\r\n"
    "<!-- 维护记录 -->\r\n"
    "<GcData Owner=\"设计院\">\r\n"
    "  <types>\r\n"
    "    <type ID=\"1\" SID=\"1\" Name=\"H型钢\" />\r\n"
    "    <Type ID=\"2\" SID=\"21\" Name=\"角钢\" Color=\"红\" />\r\n"
    "    <TYPE id=\"3\" sid=\"10\" name=\"钢板\" />\r\n"
    "    <Other ID=\"9\" />\r\n"
    "  </types>\r\n"
    "  <Spec>\r\n"
    "    <SpecList PID=\"1\" SID=\"1\" Spec=\"HW100*100\" Heft=\"16.9\" Units=\"Kg/m\" Area=\"0.574\" />\r\n"
    "    <SpecList PID=\"2\" SID=\"1\" Spec=\"∟50*5\" Heft=\"3.77\" Units=\"Kg/m\" />\r\n"
    "    <SpecList PID=\"2\" SID=\"12\" Spec=\"∟63*6\" Heft=\"5.72\" Units=\"Kg/m\" Area=\"0.247\" />\r\n"
    "    <SpecList PID=\"2\" SID=\"12\" Spec=\"∟63*6 新\" Heft=\"5.8\" Units=\"Kg/m\" Area=\"0.25\" />\r\n"
    "    <SpecList PID=\"3\" SID=\"10\" Spec=\"-10\" Heft=\"78.5\" Units=\"Kg/㎡\" Area=\"2\" />\r\n"
    "  </Spec>\r\n"
    "  <Brand>\r\n"
    "    <BrandType SID=\"1\" Name=\"Q235B\" />\r\n"
    "    <BrandType SID=\"2\" Name=\"Q355B\" />\r\n"
    "  </Brand>\r\n"
    "  <Notes>不认识的内容</Notes>\r\n"
    "</GcData>\r\n";

// The UTF-8 byte-order mark: utf8Library() puts it first, and saved UTF-8 files are expected to
// start with it.
const QByteArray kBom("\xEF\xBB\xBF");

// Fills %1 with UTF-8 so the declaration matches the bytes, then puts the mark in front; most
// tests use this as the reference file.
QByteArray utf8Library()
{
    return kBom + QString::fromUtf8(kLibrary).arg(QStringLiteral("UTF-8")).toUtf8();
}

// The same text declared as GB2312 and encoded with textcodec::toGbk, with no mark, for checking
// that a GBK file stays GBK.
QByteArray gbkLibrary()
{
    return textcodec::toGbk(QString::fromUtf8(kLibrary).arg(QStringLiteral("GB2312")));
}

} // namespace

void TestSteelLibrary::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QString TestSteelLibrary::write(const QString& name, const QByteArray& bytes)
{
    const QString path = m_dir->filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write fixture");
    return path;
}

QByteArray TestSteelLibrary::read(const QString& name) const
{
    QFile f(m_dir->filePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The three type elements are spelled type, Type and TYPE, with id/sid/name in lower case on the
// last, and all three are read. The Other element inside types is skipped, so three types come
// back in file order.
void TestSteelLibrary::readsListsIgnoringCase()
{
    SteelLibrary lib;
    QVERIFY(lib.LoadSteelLibrary(write(QStringLiteral("GcData.XML"), utf8Library())));
    QVERIFY(!lib.isDamaged());

    const QList<SteelType> expectedTypes{{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("H型钢")},
                                         {QStringLiteral("2"), QStringLiteral("21"), QStringLiteral("角钢")},
                                         {QStringLiteral("3"), QStringLiteral("10"), QStringLiteral("钢板")}};
    QCOMPARE(lib.steelTypes(), expectedTypes);
    QCOMPARE(lib.steelSpecs().size(), 5);
    // steelSpecsOf selects by PID and keeps file order, so both SID 12 rows of type 2 appear, the
    // edited one last.
    const QList<SteelSpec> angles = lib.steelSpecsOf(QStringLiteral("2"));
    QCOMPARE(angles.size(), 3);
    QCOMPARE(angles[0].Area, QString());  // missing attribute reads as empty text
    QCOMPARE(angles[2].Spec, QStringLiteral("∟63*6 新"));
    // specIndexesOf returns positions in steelSpecs(), not the rows themselves; the plate row is
    // the fifth, so its index is 4.
    QCOMPARE(lib.specIndexesOf(QStringLiteral("3")), QList<int>{4});
    QCOMPARE(lib.steelSpecs()[4].Units, QStringLiteral("Kg/㎡"));
    QVERIFY(lib.steelSpecsOf(QStringLiteral(" 2")).isEmpty());  // keys compare exactly
    QCOMPARE(lib.steelGrades().size(), 2);
    QCOMPARE(lib.steelGrades()[1].Name, QStringLiteral("Q355B"));
}

void TestSteelLibrary::addKeepsEveryOtherByte_data()
{
    QTest::addColumn<QByteArray>("original");
    QTest::addColumn<bool>("gbk");
    QTest::newRow("utf-8 with byte-order mark") << utf8Library() << false;
    QTest::newRow("gbk") << gbkLibrary() << true;
}

void TestSteelLibrary::addKeepsEveryOtherByte()
{
    QFETCH(QByteArray, original);
    QFETCH(bool, gbk);
    const QString path = write(QStringLiteral("GcData.XML"), original);
    SteelLibrary lib;
    QVERIFY(lib.LoadSteelLibrary(path));
    // The name uses the same symbols as the fixture's specifications, so both encodings must
    // round-trip them through a save and a load.
    QVERIFY2(lib.AddSteelType(QStringLiteral("30"), QStringLiteral("圆钢∟㎡")), qPrintable(lib.errorString()));
    QVERIFY(lib.AddSteelSpec(QStringLiteral("4"), QStringLiteral("8"), QStringLiteral("φ8"), QStringLiteral("0.395"),
                             QStringLiteral("Kg/m"), QString()));
    // Holds &, < and double quotes so the expected file shows how attribute text is escaped.
    QVERIFY(lib.AddSteelGrade(QStringLiteral("3"), QStringLiteral("Q390B & <\"新\">")));

    // The file is what it was plus one line in each list.
    QString expected = QString::fromUtf8(kLibrary).arg(gbk ? QStringLiteral("GB2312") : QStringLiteral("UTF-8"));
    // The new type goes after the last child of types, even after the unknown Other element, in
    // the file's indentation and CRLF. It gets ID 4, one above the largest ID 3, and is spelled
    // Type/ID/SID/Name.
    expected.replace(QStringLiteral("    <Other ID=\"9\" />\r\n"),
                     QStringLiteral("    <Other ID=\"9\" />\r\n    <Type ID=\"4\" SID=\"30\" Name=\"圆钢∟㎡\" />\r\n"));
    // An empty area is still written, as Area="", in the line placed just before the closing Spec
    // tag.
    expected.replace(QStringLiteral("  </Spec>"),
                     QStringLiteral("    <SpecList PID=\"4\" SID=\"8\" Spec=\"φ8\" Heft=\"0.395\" Units=\"Kg/m\" Area=\"\" />\r\n  </Spec>"));
    // Expected escaping: & becomes &amp;, < becomes &lt;, " becomes &quot;, while > is written
    // unchanged.
    expected.replace(QStringLiteral("  </Brand>"),
                     QStringLiteral("    <BrandType SID=\"3\" Name=\"Q390B &amp; &lt;&quot;新&quot;>\" />\r\n  </Brand>"));
    // Each Add saves at once, so after three adds the file equals the expected text in its
    // original encoding: GBK without a mark, or UTF-8 with one.
    const QByteArray bytes = gbk ? textcodec::toGbk(expected) : kBom + expected.toUtf8();
    QCOMPARE(read(QStringLiteral("GcData.XML")), bytes);

    // Another window's copy reads the additions back as they were given.
    SteelLibrary again;
    // A fresh object reading the same path stands for another window that opens the saved file.
    QVERIFY(again.LoadSteelLibrary(path));
    QCOMPARE(again.steelTypes().last().Name, QStringLiteral("圆钢∟㎡"));
    // Area="" reads back as empty text, the same as the missing attribute in
    // readsListsIgnoringCase.
    QCOMPARE(again.steelSpecsOf(QStringLiteral("4")).value(0).Area, QString());
    QCOMPARE(again.steelGrades().last().Name, QStringLiteral("Q390B & <\"新\">"));
}

// ids is a comma list written as Type ID attributes in that order; next is what nextTypeId() must
// return and what the first AddSteelType must use.
void TestSteelLibrary::newTypeId_data()
{
    QTest::addColumn<QString>("ids");
    QTest::addColumn<QString>("next");
    QTest::newRow("1 to 7") << "1,2,3,4,5,6,7" << "8";
    // Count + 1 would be 4 and give two types one ID, merging their specifications.
    QTest::newRow("gap after a removal") << "1,2,4" << "5";
    // The next ID is the largest plus one, not the last plus one: 10, 3, 7 gives 11.
    QTest::newRow("renumbered by hand") << "10,3,7" << "11";
    // " 6 " still counts as 6, while A, the empty ID and x9 are skipped, so the next ID is 7.
    QTest::newRow("text and blanks ignored") << "A, 6 ,,x9" << "7";
    QTest::newRow("empty list") << "" << "1";
    // largest + 1 would overflow and give every new type the same negative ID.
    QTest::newRow("largest 64-bit ID") << "9223372036854775807" << "1";
    // With 1 and 2 taken besides 4 and the maximum, the smallest free positive ID is 3.
    QTest::newRow("largest and low IDs") << "1,2,9223372036854775807,4" << "3";
}

void TestSteelLibrary::newTypeId()
{
    QFETCH(QString, ids);
    QFETCH(QString, next);
    // A minimal root r holding only a types list; that is enough for AddSteelType.
    QByteArray bytes = "<r>\r\n  <types>\r\n";
    // Splitting an empty string would give one empty ID, so the empty row writes no Type line at
    // all.
    if (!ids.isEmpty())
        for (const QString& id : ids.split(u','))
            bytes += "    <Type ID=\"" + id.toUtf8() + "\" SID=\"1\" Name=\"x\" />\r\n";
    bytes += "  </types>\r\n</r>\r\n";
    const QString path = write(QStringLiteral("GcData.XML"), kBom + bytes);
    SteelLibrary lib;
    QVERIFY(lib.LoadSteelLibrary(path));
    QCOMPARE(lib.nextTypeId(), next);
    QVERIFY(lib.AddSteelType(QStringLiteral("5"), QStringLiteral("新类型")));
    QCOMPARE(lib.steelTypes().last().ID, next);
    // The new line must sit directly before the closing types tag, in the same layout as the
    // fixture's own lines.
    QVERIFY(read(QStringLiteral("GcData.XML")).contains("<Type ID=\"" + next.toUtf8() + "\" SID=\"5\" Name=\"新类型\" />\r\n  </types>"));
    // A second new type never shares the first one's ID.
    QVERIFY(lib.AddSteelType(QStringLiteral("6"), QStringLiteral("又一个")));
    const QString second = lib.steelTypes().last().ID;
    // toLongLong gives 0 for text that is not a number, so this also rejects a non-numeric or
    // empty second ID.
    QVERIFY2(second != next && second.toLongLong() > 0, qPrintable(second));
}

void TestSteelLibrary::missingFileAndLists()
{
    // No file: empty lists, no error, and an add creates no file.
    SteelLibrary none;
    const QString missing = m_dir->filePath(QStringLiteral("GcData.XML"));
    // A missing file counts as a successful load with empty lists; only a malformed file makes the
    // load fail.
    QVERIFY(none.LoadSteelLibrary(missing));
    QVERIFY(none.steelTypes().isEmpty() && none.steelSpecs().isEmpty() && none.steelGrades().isEmpty());
    // With no file behind the copy, each Add fails, and the check below shows no file was created.
    QVERIFY(!none.AddSteelType(QStringLiteral("1"), QStringLiteral("x")));
    QVERIFY(!none.AddSteelGrade(QStringLiteral("1"), QStringLiteral("x")));
    QVERIFY(!QFile::exists(missing));

    // A file without Brand: grades empty, an added grade is refused and nothing written.
    const QByteArray bytes = kBom + QByteArray("<r>\r\n  <types>\r\n    <Type ID=\"1\" SID=\"1\" Name=\"x\" />\r\n  </types>\r\n</r>\r\n");
    const QString path = write(QStringLiteral("NoBrand.XML"), bytes);
    SteelLibrary lib;
    QVERIFY(lib.LoadSteelLibrary(path));
    QCOMPARE(lib.steelTypes().size(), 1);
    // hasGradeList and hasSpecList report whether the Brand and Spec elements exist in the file.
    QVERIFY(!lib.hasGradeList() && !lib.hasSpecList());
    QVERIFY(!lib.AddSteelGrade(QStringLiteral("1"), QStringLiteral("Q235B")));
    QVERIFY(!lib.AddSteelSpec(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("a"), QString(), QString(), QString()));
    // errorString holds the message of the last failed call, here the refused specification.
    QCOMPARE(lib.errorString(), QStringLiteral("钢材库文件中没有规格表，无法添加规格。"));
    // Refused adds leave the file unchanged byte for byte.
    QCOMPARE(read(QStringLiteral("NoBrand.XML")), bytes);
}

// Another program (or the command line) saved the library after this copy read it: an
// addition here reads the file again first, keeps the other's entries and the file's
// encoding, and a copy without changes of its own shows the new entries on refresh().
void TestSteelLibrary::staleCopyReadsTheFileAgain_data()
{
    // first is the file sheet loads; second is the file the other program writes, in its own
    // encoding, before making its two additions.
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<bool>("gbk");
    QTest::newRow("gbk stays gbk") << gbkLibrary() << gbkLibrary() << true;
    QTest::newRow("rewritten as gbk") << utf8Library() << gbkLibrary() << true;
    QTest::newRow("utf-8 with mark") << gbkLibrary() << utf8Library() << false;
}

void TestSteelLibrary::staleCopyReadsTheFileAgain()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(bool, gbk);
    const QString path = write(QStringLiteral("GcData.XML"), first);
    SteelLibrary sheet;
    QVERIFY(sheet.LoadSteelLibrary(path));
    QCOMPARE(sheet.steelGrades().size(), 2);
    // refresh() returns false when the file has not changed since this copy read it.
    QVERIFY(!sheet.refresh());  // nothing changed yet

    // Overwriting the file stands for the other program saving, possibly in the other encoding.
    write(QStringLiteral("GcData.XML"), second);
    SteelLibrary other;
    QVERIFY(other.LoadSteelLibrary(path));
    QVERIFY(other.AddSteelGrade(QStringLiteral("3"), QStringLiteral("Q390B")));
    QVERIFY(other.AddSteelType(QStringLiteral("40"), QStringLiteral("方管")));
    // After other's two saves, sheet sees that the file on disk differs from what it read.
    QVERIFY(sheet.changedOnDisk());

    // This add must read the file again first; a save from the stale copy would drop Q390B and 方管.
    QVERIFY2(sheet.AddSteelGrade(QStringLiteral("4"), QStringLiteral("Q420B")), qPrintable(sheet.errorString()));
    const QByteArray bytes = read(QStringLiteral("GcData.XML"));
    // The encoding comes from the file as it is now, not from what sheet first loaded: the second
    // row writes GBK after loading UTF-8.
    QCOMPARE(bytes.startsWith("\xEF\xBB\xBF"), !gbk);
    // mid(3) strips the mark before decoding the UTF-8 case.
    const QString text = gbk ? textcodec::fromGbk(bytes) : QString::fromUtf8(bytes.mid(3));
    QVERIFY(text.contains(QStringLiteral("Name=\"Q390B\"")));
    QVERIFY(text.contains(QStringLiteral("Name=\"Q420B\"")));
    QVERIFY(text.contains(QStringLiteral("Name=\"方管\"")));
    QVERIFY(text.contains(gbk ? QStringLiteral("encoding=\"GB2312\"") : QStringLiteral("encoding=\"UTF-8\"")));
    // Two original grades, other's Q390B and sheet's own Q420B make four.
    QCOMPARE(sheet.steelGrades().size(), 4);
    // Its own save leaves sheet in step with the disk again.
    QVERIFY(!sheet.changedOnDisk());

    // The other copy has no changes of its own: it simply reads the file again.
    QVERIFY(other.refresh());
    QCOMPARE(other.steelGrades().last().Name, QStringLiteral("Q420B"));
    // After refresh, other's document serializes to exactly the bytes on disk.
    QCOMPARE(other.document().toBytes(), bytes);
}

// The library window's copy was edited while another program added to the file: the save
// writes both, and a new type whose ID was taken meanwhile moves to a free one with its
// specifications.
void TestSteelLibrary::changesMergedWhenBothChanged()
{
    const QString path = write(QStringLiteral("GcData.XML"), utf8Library());
    SteelLibrary window;
    QVERIFY(window.LoadSteelLibrary(path));
    // The append, set and remove calls change only this in-memory copy; nothing is written until
    // SaveSteelLibrary. The new type takes ID 4, one above the largest ID 3.
    QVERIFY(window.appendSteelType(QStringLiteral("40"), QStringLiteral("方管")));   // ID 4
    QVERIFY(window.appendSteelSpec(QStringLiteral("4"), QStringLiteral("1"), QStringLiteral("□100*4"),
                                   QStringLiteral("11.7"), QStringLiteral("Kg/m"), QStringLiteral("0.4")));
    QVERIFY(window.setSteelType(0, QStringLiteral("1"), QStringLiteral("H型钢(热轧)")));
    QVERIFY(window.removeSteelSpec(1));                                               // ∟50*5
    QVERIFY(window.setSteelGrade(0, QStringLiteral("1"), QStringLiteral("Q235C")));
    QVERIFY(window.removeSteelGrade(1));                                              // Q355B
    QVERIFY(window.isModified());

    SteelLibrary other;
    QVERIFY(other.LoadSteelLibrary(path));
    // AddSteelType saves at once, so the file gains its own type 4 before the window saves.
    QVERIFY(other.AddSteelType(QStringLiteral("50"), QStringLiteral("圆管")));        // takes ID 4
    QVERIFY(other.AddSteelSpec(QStringLiteral("4"), QStringLiteral("2"), QStringLiteral("Φ89*4"),
                               QStringLiteral("8.38"), QStringLiteral("Kg/m"), QStringLiteral("0.28")));
    QVERIFY(other.AddSteelGrade(QStringLiteral("5"), QStringLiteral("Q460C")));

    // The save reads the file again and applies the window's edits to it. The window's type 4 now
    // clashes with other's, so it moves to the free ID 5, and its specification's PID follows.
    QVERIFY2(window.SaveSteelLibrary(), qPrintable(window.errorString()));
    QVERIFY(!window.isModified());
    SteelLibrary back;
    QVERIFY(back.LoadSteelLibrary(path));
    // After the save the window's in-memory document is exactly what is on disk.
    QCOMPARE(back.document().toBytes(), window.document().toBytes());

    QStringList types;
    for (const SteelType& t : back.steelTypes())
        types << t.ID + u'=' + t.SID + u' ' + t.Name;
    // Other's 圆管 keeps ID 4, the window's 方管 becomes 5, and the edit to type 0 survives the merge.
    QCOMPARE(types, QStringList({"1=1 H型钢(热轧)", "2=21 角钢", "3=10 钢板", "4=50 圆管", "5=40 方管"}));
    QCOMPARE(back.steelSpecsOf(QStringLiteral("4")).value(0).Spec, QStringLiteral("Φ89*4"));
    QCOMPARE(back.steelSpecsOf(QStringLiteral("5")).value(0).Spec, QStringLiteral("□100*4"));
    QCOMPARE(back.steelSpecsOf(QStringLiteral("2")).size(), 2);  // ∟50*5 removed
    QStringList grades;
    for (const SteelGrade& g : back.steelGrades())
        grades << g.SID + u' ' + g.Name;
    QCOMPARE(grades, QStringList({"5 Q460C", "1 Q235C"}));  // an edited grade comes after the other's
    // The Notes element, which the library does not read, survives the merged save.
    QVERIFY(read(QStringLiteral("GcData.XML")).contains("<Notes>不认识的内容</Notes>"));
}

void TestSteelLibrary::fileDamagedMeanwhileIsNeverWritten()
{
    const QString path = write(QStringLiteral("GcData.XML"), utf8Library());
    SteelLibrary window;
    QVERIFY(window.LoadSteelLibrary(path));
    // sheet is an independent copy taken before the edit, so it holds the unedited library.
    SteelLibrary sheet = window;
    QVERIFY(window.appendSteelGrade(QStringLiteral("3"), QStringLiteral("Q390B")));
    // The first 300 bytes end in the middle of the markup, which leaves malformed XML.
    const QByteArray broken = utf8Library().left(300);
    write(QStringLiteral("GcData.XML"), broken);
    // The save reads the file again, finds it malformed and refuses, leaving the broken bytes in
    // place; the error names the line where reading stopped.
    QVERIFY(!window.SaveSteelLibrary());
    QVERIFY2(window.errorString().contains(QStringLiteral("第 11 行")), qPrintable(window.errorString()));
    QVERIFY(window.isModified());  // the changes are still there to save once the file is mended
    // The unedited copy's add also reads the file first and is refused.
    QVERIFY(!sheet.AddSteelGrade(QStringLiteral("4"), QStringLiteral("Q420B")));
    QCOMPARE(read(QStringLiteral("GcData.XML")), broken);
}

void TestSteelLibrary::malformedFileIsNeverWritten_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // where is the line and column text the error message must contain.
    QTest::addColumn<QString>("where");
    // The types list is never closed, so the expected position is inside the closing tag that does
    // not match.
    QTest::newRow("unclosed list") << QByteArray("<r>\r\n  <types>\r\n    <Type ID=\"1\" />\r\n</r>\r\n") << "第 4 行，第 3 列";
    // The value 1 is unquoted; column 14 is where it starts, after four blanks and <Type ID=.
    QTest::newRow("bad attribute") << (kBom + QByteArray("<r>\r\n  <types>\r\n    <Type ID=1 />")) << "第 3 行，第 14 列";
    QTest::newRow("truncated") << utf8Library().left(300) << "第 11 行";
    QTest::newRow("empty") << QByteArray() << "第 1 行，第 1 列";
}

void TestSteelLibrary::malformedFileIsNeverWritten()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, where);
    const QString path = write(QStringLiteral("GcData.XML"), bytes);
    SteelLibrary lib;
    // Unlike a missing file, a malformed one fails to load and marks the copy as damaged.
    QVERIFY(!lib.LoadSteelLibrary(path));
    QVERIFY(lib.isDamaged());
    // The message names the file with native separators.
    QVERIFY2(lib.errorString().contains(QDir::toNativeSeparators(path)), qPrintable(lib.errorString()));
    QVERIFY2(lib.errorString().contains(where), qPrintable(lib.errorString()));
    // The lists are empty rather than partly filled.
    QVERIFY(lib.steelTypes().isEmpty() && lib.steelSpecs().isEmpty() && lib.steelGrades().isEmpty());

    // Every path that would write is refused: add, save, export and merge.
    QVERIFY(!lib.AddSteelType(QStringLiteral("1"), QStringLiteral("x")));
    QVERIFY(!lib.SaveSteelLibrary());
    QVERIFY(!lib.exportLibrary(m_dir->filePath(QStringLiteral("out.GCK"))));
    SteelLibrary good;
    // loadBytes with an empty path parses from memory; the good library serves only as a merge
    // source.
    QVERIFY(good.loadBytes(utf8Library(), QString()));
    // The merge is refused too, and the message still names the damaged file.
    QVERIFY(!lib.mergeLibrary(good));
    QVERIFY(lib.errorString().contains(QDir::toNativeSeparators(path)));
    QCOMPARE(read(QStringLiteral("GcData.XML")), bytes);
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("out.GCK"))));
}

void TestSteelLibrary::saveFailureReported()
{
    // A directory of its own, so it can be removed in the middle of the test without touching
    // m_dir.
    QTemporaryDir gone;
    const QString path = gone.filePath(QStringLiteral("GcData.XML"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(utf8Library());
    f.close();
    SteelLibrary lib;
    QVERIFY(lib.LoadSteelLibrary(path));
    // Removing the directory makes the next save fail.
    QVERIFY(gone.remove());
    QVERIFY(!lib.AddSteelGrade(QStringLiteral("9"), QStringLiteral("Q460C")));
    QVERIFY2(lib.errorString().startsWith(QStringLiteral("无法保存文件")), qPrintable(lib.errorString()));
    QCOMPARE(lib.steelGrades().size(), 2);  // taken back: trying again must not add it twice
    // With the directory back, the retried add must save, and a new reader sees the two original
    // grades plus Q460C exactly once.
    QVERIFY(QDir().mkpath(gone.path()));
    QVERIFY(lib.AddSteelGrade(QStringLiteral("9"), QStringLiteral("Q460C")));
    SteelLibrary again;
    QVERIFY(again.LoadSteelLibrary(path));
    QCOMPARE(again.steelGrades().size(), 3);
}

void TestSteelLibrary::editsOfTheWindowCopy()
{
    SteelLibrary lib;
    // loaded with an empty path, so only the in-memory edits are checked here.
    QVERIFY(lib.loadBytes(utf8Library(), QString()));
    SteelLibrary copy = lib;
    // Removing type index 1 also removes every specification with PID 2, so five specifications
    // become two.
    QVERIFY(copy.removeSteelType(1));  // 角钢 and its three specifications
    QCOMPARE(copy.steelTypes().size(), 2);
    QCOMPARE(copy.steelSpecs().size(), 2);
    // Index 1 of the two left is the plate. The arguments are SID, Spec, Heft, Units and Area; PID
    // is not among them and stays 3.
    QVERIFY(copy.setSteelSpec(1, QStringLiteral("11"), QStringLiteral("-12"), QStringLiteral("94.2"), QStringLiteral("Kg/m2"), QString()));
    QCOMPARE(copy.steelSpecs()[1], (SteelSpec{QStringLiteral("3"), QStringLiteral("11"), QStringLiteral("-12"),
                                             QStringLiteral("94.2"), QStringLiteral("Kg/m2"), QString()}));
    // setSteelType changes code and name only; the type's ID stays.
    QVERIFY(copy.setSteelType(0, QStringLiteral("2"), QStringLiteral("H型钢(热轧)")));
    QVERIFY(copy.setSteelGrade(1, QStringLiteral("2"), QStringLiteral("Q345B")));
    // After the earlier set, removing grade 0 leaves the edited Q345B as the only grade.
    QVERIFY(copy.removeSteelGrade(0));
    QVERIFY(copy.removeSteelSpec(0));
    // Only one specification remains after the previous removal, so index 5 is refused.
    QVERIFY(!copy.removeSteelSpec(5));
    QCOMPARE(copy.steelGrades(), (QList<SteelGrade>{{QStringLiteral("2"), QStringLiteral("Q345B")}}));
    QVERIFY(copy.document().toBytes().contains("<Notes>不认识的内容</Notes>"));
    // The original is untouched.
    QCOMPARE(lib.steelTypes().size(), 3);
    // The copy is independent: the original still serializes to exactly the bytes it loaded.
    QCOMPARE(lib.document().toBytes(), utf8Library());
}

void TestSteelLibrary::exportAndImport()
{
    // Exported from a GBK library: UTF-8 with the mark and a matching declaration.
    SteelLibrary source;
    QVERIFY(source.LoadSteelLibrary(write(QStringLiteral("GcData.XML"), gbkLibrary())));
    const QString gck = m_dir->filePath(QStringLiteral("交换.GCK"));
    // The export writes UTF-8 with the mark and a matching declaration, whatever the library's
    // encoding, and leaves the library file and its encoding as they were.
    QVERIFY(source.exportLibrary(gck));
    const QByteArray exported = read(QStringLiteral("交换.GCK"));
    QVERIFY(exported.startsWith(kBom + "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    QCOMPARE(read(QStringLiteral("GcData.XML")), gbkLibrary());
    // The enum is cast to int so QCOMPARE compares plain numbers.
    QCOMPARE(int(source.document().encoding()), int(xml::XmlEncoding::Gbk));

    // The target knows 角钢 (code 21) under ID 7 and one of its specifications; its H型钢 has
    // another code, so it is a different type.
    const QByteArray target = kBom
        + QByteArray("<r>\r\n  <types>\r\n"
                     "    <Type ID=\"7\" SID=\"21\" Name=\"角钢\" />\r\n"
                     "    <Type ID=\"8\" SID=\"2\" Name=\"H型钢\" />\r\n"
                     "  </types>\r\n  <Spec>\r\n"
                     "    <SpecList PID=\"7\" SID=\"12\" Spec=\"∟63*6\" Heft=\"5.7\" Units=\"Kg/m\" Area=\"0.2\" />\r\n"
                     "  </Spec>\r\n  <Brand>\r\n"
                     "    <BrandType SID=\"1\" Name=\"Q235B\" />\r\n"
                     "  </Brand>\r\n</r>\r\n");
    SteelLibrary lib;
    QVERIFY(lib.loadBytes(target, QString()));
    SteelImportCounts counts;
    // Types are matched by code, so source 角钢 (21) maps to target ID 7 and source H型钢 (code 1) is
    // new. A specification counts as present by type, code and text, although its weight and area
    // differ here.
    QVERIFY2(lib.importLibrary(gck, &counts), qPrintable(lib.errorString()));
    // New IDs continue from the target's largest ID 8, giving 9 and 10.
    QCOMPARE(counts.types, 2);   // H型钢 (code 1) and 钢板 as 9 and 10
    // Of five source specifications one is present, so four are added: HW100*100 to 9, ∟50*5 and
    // ∟63*6 新 to 7, -10 to 10.
    QCOMPARE(counts.specs, 4);   // ∟63*6 of 角钢 is there already
    // Q235B with code 1 is present; only Q355B is added.
    QCOMPARE(counts.grades, 1);  // Q355B
    QCOMPARE(lib.steelTypes().size(), 4);
    QCOMPARE(lib.steelTypes()[2].ID, QStringLiteral("9"));
    QCOMPARE(lib.steelTypes()[2].Name, QStringLiteral("H型钢"));
    QCOMPARE(lib.steelTypes()[3].ID, QStringLiteral("10"));
    QCOMPARE(lib.steelSpecsOf(QStringLiteral("9")).size(), 1);
    // Type 7 had one specification and gains two, making three.
    QCOMPARE(lib.steelSpecsOf(QStringLiteral("7")).size(), 3);
    QCOMPARE(lib.steelSpecsOf(QStringLiteral("10")).value(0).Spec, QStringLiteral("-10"));
    // The target's own H型钢, ID 8 with code 2, gains none.
    QVERIFY(lib.steelSpecsOf(QStringLiteral("8")).isEmpty());
    // A copied entry keeps its spelling; only its ID changes, in place.
    const QByteArray merged = lib.document().toBytes();
    QVERIFY(merged.contains("<type ID=\"9\" SID=\"1\" Name=\"H型钢\" />"));
    QVERIFY(merged.contains("<TYPE id=\"10\" sid=\"10\" name=\"钢板\" />"));

    // A second import finds everything present.
    QVERIFY(lib.importLibrary(gck, &counts));
    // The counts are reset on each call; a second import still succeeds, with all three at zero.
    QCOMPARE(counts.types + counts.specs + counts.grades, 0);
}

void TestSteelLibrary::importOfBadFileChangesNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("malformed") << QByteArray("<r><types><Type ID=\"1\"></r>");
    QTest::newRow("not a library") << QByteArray("<?xml version=\"1.0\"?><html><body/></html>");
    // An empty row writes no file, so the import reads a path that does not exist.
    QTest::newRow("missing") << QByteArray();
}

void TestSteelLibrary::importOfBadFileChangesNothing()
{
    QFETCH(QByteArray, bytes);
    const QString gck = m_dir->filePath(QStringLiteral("bad.GCK"));
    if (!bytes.isEmpty())
        write(QStringLiteral("bad.GCK"), bytes);
    SteelLibrary lib;
    QVERIFY(lib.loadBytes(utf8Library(), QString()));
    // The counts start at non-zero values to check that a failed import sets them to zero.
    SteelImportCounts counts{1, 1, 1};
    QVERIFY(!lib.importLibrary(gck, &counts));
    QVERIFY2(lib.errorString().contains(QDir::toNativeSeparators(gck)), qPrintable(lib.errorString()));
    QCOMPARE(counts.types + counts.specs + counts.grades, 0);
    // The failed import leaves the library byte-identical.
    QCOMPARE(lib.document().toBytes(), utf8Library());
}

void TestSteelLibrary::pickList()
{
    SteelLibrary lib;
    QVERIFY(lib.loadBytes(utf8Library(), QString()));
    // Items read code, two blanks, a full-width colon, a blank and the name, in file order; the
    // second argument does not restrict a type list.
    QCOMPARE(pickListItems(lib, pkType, QString()),
             (QStringList{QStringLiteral("1  ： H型钢"), QStringLiteral("21  ： 角钢"), QStringLiteral("10  ： 钢板")}));
    // The filter matches codes that contain it: "1" is in 1, 21 and 10.
    QCOMPARE(pickListItems(lib, pkType, QString(), QStringLiteral("1")).size(), 3);  // 1, 21, 10
    QCOMPARE(pickListItems(lib, pkType, QString(), QStringLiteral("2")), QStringList{QStringLiteral("21  ： 角钢")});
    // A filter of blanks only is dropped.
    QCOMPARE(pickListItems(lib, pkType, QString(), QStringLiteral("  ")).size(), 3);   // blanks restrict nothing
    // Any other filter is used untrimmed, so " 1" matches no code.
    QVERIFY(pickListItems(lib, pkType, QString(), QStringLiteral(" 1")).isEmpty());    // untrimmed
    // For specifications the second argument is the type ID (2 is 角钢), and the filter 12 matches
    // both of its code-12 rows.
    QCOMPARE(pickListItems(lib, pkSpec, QStringLiteral("2"), QStringLiteral("12")),
             (QStringList{QStringLiteral("12  ： ∟63*6"), QStringLiteral("12  ： ∟63*6 新")}));
    // The type ID is not trimmed, so " " matches no type.
    QVERIFY(pickListItems(lib, pkSpec, QStringLiteral(" ")).isEmpty());
    QCOMPARE(pickListItems(lib, pkGrade, QString()).size(), 2);
    // pkNone gives no items.
    QVERIFY(pickListItems(lib, pkNone, QString()).isEmpty());
}

void TestSteelLibrary::codeOfPickItem_data()
{
    QTest::addColumn<QString>("item");
    // code is what CodeOfPickItem must return for the item text.
    QTest::addColumn<QString>("code");
    QTest::newRow("type") << "21  ： 角钢" << "21";
    QTest::newRow("blanks trimmed") << " 7 ： x" << "7";
    // The text is cut at the first full-width colon and the part before it is trimmed.
    QTest::newRow("first colon") << "1  ： a：b" << "1";
    // An ASCII colon does not separate, so there is no code.
    QTest::newRow("ascii colon is no separator") << "1: x" << "";
    QTest::newRow("empty") << "" << "";
}

void TestSteelLibrary::codeOfPickItem()
{
    QFETCH(QString, item);
    QFETCH(QString, code);
    QCOMPARE(CodeOfPickItem(item), code);
}

void TestSteelLibrary::applyPick()
{
    SteelLibrary lib;
    QVERIFY(lib.loadBytes(utf8Library(), QString()));
    SheetFixture s;
    const int row = 3;
    // Length 2 and count 3 are entered first so a specification pick can work out totals for 6
    // pieces.
    s.type(scLengthFormula, row, QStringLiteral("2"));
    s.type(scCountFormula, row, QStringLiteral("3"));

    // The pick is by the type's code 21; the row shows the name, and scSID receives the type ID 2,
    // not the code.
    QVERIFY(ApplyPick(s.g, row, lib, pkType, QStringLiteral("21")));
    QCOMPARE(s.at(scType, row), QStringLiteral("角钢"));
    QCOMPARE(s.at(scSID, row), QStringLiteral("2"));
    // The later of two specifications with one code wins, and the row recalculates.
    QVERIFY(ApplyPick(s.g, row, lib, pkSpec, QStringLiteral("12")));
    QCOMPARE(s.at(scSpec, row), QStringLiteral("∟63*6 新"));
    QCOMPARE(s.at(scUnitWeight, row), QStringLiteral("5.8"));
    QCOMPARE(s.at(scWeightUnit, row), QStringLiteral("Kg/m"));
    QCOMPARE(s.at(scSurfaceArea, row), QStringLiteral("0.25"));
    // Total weight is 5.8 × 6 = 34.8 and total area 0.25 × 6 = 1.5.
    QCOMPARE(s.at(scTotalWeight, row), QStringLiteral("34.8"));
    QCOMPARE(s.at(scTotalArea, row), QStringLiteral("1.5"));
    QVERIFY(ApplyPick(s.g, row, lib, pkGrade, QStringLiteral("2")));
    QCOMPARE(s.at(scGrade, row), QStringLiteral("Q355B"));

    // A new type keeps specification, grade and weights.
    QVERIFY(ApplyPick(s.g, row, lib, pkType, QStringLiteral("10")));
    QCOMPARE(s.at(scType, row), QStringLiteral("钢板"));
    // The ID column now holds 钢板's ID 3.
    QCOMPARE(s.at(scSID, row), QStringLiteral("3"));
    QCOMPARE(s.at(scSpec, row), QStringLiteral("∟63*6 新"));
    QCOMPARE(s.at(scTotalWeight, row), QStringLiteral("34.8"));

    // Codes compare exactly; no match writes nothing.
    QVERIFY(!ApplyPick(s.g, row, lib, pkType, QStringLiteral(" 1")));
    // Specification picks use the row's type ID 3, whose only specification has code 10.
    QVERIFY(!ApplyPick(s.g, row, lib, pkSpec, QStringLiteral("12")));  // 钢板 has no 12
    QVERIFY(!ApplyPick(s.g, row, lib, pkGrade, QStringLiteral("9")));
    // The failed picks left the row as it was.
    QCOMPARE(s.at(scType, row), QStringLiteral("钢板"));

    // "*" empties type, specification and grade, keeping the ID and weights.
    QVERIFY(ApplyPick(s.g, row, lib, pkType, QStringLiteral("*")));
    QCOMPARE(s.at(scType, row) + s.at(scSpec, row) + s.at(scGrade, row), QString());
    QCOMPARE(s.at(scSID, row), QStringLiteral("3"));
    QCOMPARE(s.at(scUnitWeight, row), QStringLiteral("5.8"));
    // "#" makes a chapter row.
    QVERIFY(ApplyPick(s.g, row, lib, pkType, QStringLiteral("#")));
    // rowKind reads the kind of row straight from the grid.
    QCOMPARE(rowKind(s.g, row), rkChapter);

    // A specification needs the row's type.
    QVERIFY(!ApplyPick(s.g, row + 1, lib, pkSpec, QStringLiteral("1")));
    QCOMPARE(s.at(scSpec, row + 1), QString());
}

void TestSteelLibrary::applyPickWithoutTypeList()
{
    SteelLibrary lib;
    // A root with only a Brand list: no types and no specifications.
    QVERIFY(lib.loadBytes(kBom + QByteArray("<r><Brand><BrandType SID=\"1\" Name=\"Q235B\"/></Brand></r>"), QString()));
    SheetFixture s;
    // Without a types list the # and * picks fail too, and the quota number column stays empty; a
    // grade pick needs only the Brand list.
    QVERIFY(!ApplyPick(s.g, 2, lib, pkType, QStringLiteral("#")));
    QVERIFY(!ApplyPick(s.g, 2, lib, pkType, QStringLiteral("*")));
    QCOMPARE(s.at(scQuotaNo, 2), QString());
    QVERIFY(ApplyPick(s.g, 2, lib, pkGrade, QStringLiteral("1")));
    QCOMPARE(s.at(scGrade, 2), QStringLiteral("Q235B"));
}

// Runs the tests without a GUI application; no widget is created here.
QTEST_GUILESS_MAIN(TestSteelLibrary)
#include "tst_steellibrary.moc"
