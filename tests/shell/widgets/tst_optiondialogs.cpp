// 选项, 配置列 and 更改列标题 driven as a user does, through the main window's commands.

#include "support/widgets/MainWindowFixture.h"

#include "platform/AppSettings.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/TextCodec.h"
#include "platform/widgets/FontDialog.h"
#include "platform/widgets/GridItemDelegate.h"
#include "platform/widgets/GridPainter.h"
#include "platform/widgets/InputTextDialog.h"
#include "sheet/SheetFiles.h"
#include "sheet/SheetLayout.h"
#include "shell/widgets/TFrmColSet.h"
#include "shell/widgets/TFrmOption.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

// Each test hands whenShown the work to do inside a modal dialog before triggering the command,
// because trigger does not return until that dialog is closed; m_seen then tells whether a dialog
// of the expected type appeared at all. Config.ini in the program folder is the file the option
// tests read and write.
class TestOptionDialogs : public QObject, protected MainWindowFixture {
    Q_OBJECT

    // Runs `act` on the modal dialog of type D the next command opens; the command then
    // returns when `act` has closed it.
    template <typename D>
    void whenShown(std::function<void(D*)> act)
    {
        // Reset first so that a true left over from an earlier dialog cannot pass this one.
        m_seen = false;
        // A zero-delay timer fires once the event loop runs, which is inside the dialog's modal
        // loop started by the command; act is copied into the lambda.
        QTimer::singleShot(0, this, [this, act] {
            auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
            // A modal window of the wrong type is closed so the command returns and the test fails
            // on m_seen instead of hanging.
            if (!d) {
                if (QWidget* w = QApplication::activeModalWidget())
                    w->close();
                return;
            }
            m_seen = true;
            act(d);
        });
    }
    // Set only when the modal widget was of the expected type.
    bool m_seen = false;

    static QString configPath() { return programFile(QStringLiteral("Config.ini")); }
    static QByteArray configBytes()
    {
        QFile f(configPath());
        // A missing or unreadable file reads as empty bytes.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void click(QWidget* dialog, const char* button)
    {
        // The button is found by its object name. A failing QVERIFY returns from this helper only,
        // so the click is skipped and the caller carries on.
        auto* b = dialog->findChild<QPushButton*>(QLatin1String(button));
        QVERIFY(b);
        b->click();
    }
    static QColor background(TFrmChild* c, int col, int row)
    {
        // Cells are addressed by sheet column and row through indexOfCell, not by view index.
        return c->model()->data(c->model()->indexOfCell(col, row), Qt::BackgroundRole).value<QColor>();
    }
    static QStringList entries(const TFrmColSet* d)
    {
        QStringList out;
        // Item i of ChkBox stands for sheet column i + 1, as the tests index it with scX - 1.
        for (int i = 0; i < d->ChkBox->count(); ++i)
            out << d->ChkBox->item(i)->text();
        return out;
    }
    static QList<bool> checks(const TFrmColSet* d)
    {
        QList<bool> out;
        for (int i = 0; i < d->ChkBox->count(); ++i)
            out << (d->ChkBox->item(i)->checkState() == Qt::Checked);
        return out;
    }
    static QList<bool> visibleColumns(TFrmChild* c)
    {
        QList<bool> out;
        // Starts at column 1, so list index col - 1 lines up with the ChkBox items.
        for (int col = 1; col < kSheetColCount; ++col)
            out << c->EGrid().colVisible(col);
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        setUpTestCase();
        // As the program starts: the Windows face names drawn by the faces installed here.
        gridprint::installChineseFontSubstitutions();
    }
    void init() { openMainWindow(); }
    void cleanup()
    {
        closeMainWindow();
        // failedWriteIsReported leaves a directory at the Config.ini path; rmdir removes it and
        // does nothing to a regular file.
        QDir().rmdir(configPath());
    }

    // The font dialog shows the sheet font by the name the options keep (宋体, 黑体, or one
    // this system lacks) and gives it back: a new size alone writes no other face.
    void fontDialogKeepsTheName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("Song") << "宋体";
        QTest::newRow("Hei") << "黑体";
        QTest::newRow("installed face") << "DejaVu Sans";
        QTest::newRow("face not on this system") << "Tahoma";
    }
    void fontDialogKeepsTheName()
    {
        QFETCH(QString, name);
        // The options start from a GBK-encoded Config.ini naming this face at size 9.
        restartWith(textcodec::toGbk(QStringLiteral("[System]\r\nFontName=%1\r\nFontSize=9\r\n").arg(name)));
        QString shownName;
        whenShown<TFrmOption>([&](TFrmOption* d) {
            QCOMPARE(d->TxtFontName->text(), name);
            // Test mode is switched off so BtnFont shows the real FontDialog, handled by a second
            // zero-delay timer inside its own modal loop, and switched back on as soon as BtnFont
            // returns.
            FileDialog::setTestMode(false);
            QTimer::singleShot(0, this, [&] {
                auto* fonts = qobject_cast<FontDialog*>(QApplication::activeModalWidget());
                if (!fonts) {
                    if (QWidget* w = QApplication::activeModalWidget())
                        w->close();
                    return;
                }
                // The face must be listed and selected under the name the options keep, even for a
                // face this system lacks.
                shownName = fonts->familyList()->currentItem()->text();
                QCOMPARE(fonts->sizeBox()->currentText(), QStringLiteral("9"));
                // Only the size changes, so the dialog must hand back the same name with size 12.
                fonts->sizeBox()->setCurrentText(QStringLiteral("12"));
                fonts->accept();
            });
            d->BtnFont->click();
            FileDialog::setTestMode(true);
            QCOMPARE(d->TxtFontName->text(), name);
            QCOMPARE(d->TxtFontSize->text(), QStringLiteral("12"));
            click(d, "BtnOK");
        });
        cmd().options->trigger();
        QVERIFY(m_seen);
        QCOMPARE(shownName, name);
        IniFile ini;
        QVERIFY(ini.load(configPath()));
        // File and options must both keep the given name, not a substituted family.
        QCOMPARE(ini.value(QStringLiteral("System"), QStringLiteral("FontName")), name);
        QCOMPARE(ini.value(QStringLiteral("System"), QStringLiteral("FontSize")), QStringLiteral("12"));
        QCOMPARE(m_main->settings().options().FontName, name);
    }

    void commandsAreReal()
    {
        QVERIFY(cmd().options->isEnabled());
        // Both commands have real handlers, yet configColumns needs a sheet and turns on only
        // after one opens.
        QVERIFY(!cmd().isPlanned(cmd().configColumns));
        QVERIFY(!cmd().isPlanned(cmd().changeColumnTitle));
        QVERIFY(!cmd().configColumns->isEnabled());   // nothing to configure without a sheet
        QVERIFY(newDocument(QStringLiteral("a.VKD")));
        QTRY_VERIFY(cmd().configColumns->isEnabled());
        QVERIFY(cmd().changeColumnTitle->isEnabled());
    }

    // OK writes every key into the file as it is and gives the active sheet its row height,
    // font, auto-completion and colours at once; the auto-save interval reaches the windows
    // opened later.
    void okWritesAndApplies()
    {
        // The file has a comment, a lower-case [system] section, a key Mine unknown to the dialog
        // and another section; OK must keep all of them.
        const QString original = QStringLiteral("; 用户的注释\r\n[system]\r\nRowHigh=19\r\nMine=1\r\n\r\n[Other]\r\nKey=值\r\n");
        restartWith(textcodec::toGbk(original));
        TFrmChild* c = newDocument(QStringLiteral("a.VKD"));
        QVERIFY(c);
        // Rows marked * and ** are the ones whose scRemark background is checked later: row 1
        // takes the Variable colour, row 2 the Sum colour.
        typeInto(c, scPartNo, 1, QStringLiteral("*"));
        typeInto(c, scPartNo, 2, QStringLiteral("**"));
        // A sheet opened while auto-save is off has interval 0.
        QCOMPARE(c->autoSaveInterval(), 0);

        // The stubs answer the next font, colour and folder requests in place of real dialogs.
        FileDialog::setNextFont(QFont(QStringLiteral("DejaVu Sans"), 14));
        FileDialog::setNextColor(QColor(255, 0, 0));
        FileDialog::setNextFileName(m_dir->path());
        const QString folder = m_dir->path();
        whenShown<TFrmOption>([folder](TFrmOption* d) {
            // As the file says, the rest built in.
            QVERIFY(!d->ChkAutoSave->isChecked());
            QCOMPARE(d->TxtMinutes->text(), QStringLiteral("10"));
            QCOMPARE(d->TxtFontName->text(), QStringLiteral("宋体"));
            QCOMPARE(d->TxtFontSize->text(), QStringLiteral("9"));
            QCOMPARE(d->SpinRowHigh->value(), 19);
            QVERIFY(d->ChkAutoComplete->isChecked());
            // Without a Color section the built-in Variable colour is shown.
            QCOMPARE(d->ColorVariable->color(), grid::Color(0x0000FF00));

            d->ChkAutoSave->click();
            // The minutes box takes digits only.
            d->TxtMinutes->selectAll();
            // Typing "7x-5" over the selection leaves "75": the x and the minus are refused.
            QTest::keyClicks(d->TxtMinutes, QStringLiteral("7x-5"));
            QCOMPARE(d->TxtMinutes->text(), QStringLiteral("75"));
            QVERIFY(d->TxtFontName->isReadOnly());
            d->BtnFont->click();
            QCOMPARE(d->TxtFontName->text(), QStringLiteral("DejaVu Sans"));
            QCOMPARE(d->TxtFontSize->text(), QStringLiteral("14"));
            d->SpinRowHigh->setValue(30);
            d->ChkAutoComplete->click();
            d->ChkPrintRep->click();
            d->ColorVariable->swatch()->click();
            // Grid colours keep red in the low byte: the stub's QColor(255, 0, 0) comes back as
            // 0x000000FF.
            QCOMPARE(d->ColorVariable->color(), grid::Color(0x000000FF));
            // The no-colour button sets clNone.
            d->ColorSum->noColorButton()->click();
            d->BtnPath->click();
            // The folder is shown with native separators, though FilePath is stored in the form
            // given.
            QCOMPARE(d->TxtFilePath->text(), QDir::toNativeSeparators(folder));
            click(d, "BtnOK");
        });
        cmd().options->trigger();
        QVERIFY(m_seen);

        const TAppOptions& o = m_main->settings().options();
        QCOMPARE(o.SaveTime, 75);
        QCOMPARE(o.RowHigh, 30);
        QCOMPARE(o.FontName, QStringLiteral("DejaVu Sans"));
        QCOMPARE(o.FontSize, 14);
        QCOMPARE(o.CellAutoComplete, false);
        QCOMPARE(o.PrintRep, true);
        QCOMPARE(o.Variable, grid::Color(0x000000FF));
        QCOMPARE(o.Sum, grid::clNone);
        QCOMPARE(o.FilePath, m_dir->path());

        // The file: everything it had stays, the dialog's keys are in it.
        const QString text = textcodec::fromGbk(configBytes());
        // RowHigh is updated where it stands in [system], with the comment before it and Mine
        // after it kept, so no key of the dialog is inserted ahead of Mine.
        QVERIFY2(text.startsWith(QStringLiteral("; 用户的注释\r\n[system]\r\nRowHigh=30\r\nMine=1\r\n")), qPrintable(text));
        // The blank line before [Other] and that section's own key survive.
        QVERIFY(text.contains(QStringLiteral("\r\n\r\n[Other]\r\nKey=值\r\n")));
        IniFile ini;
        QVERIFY(ini.load(configPath()));
        QCOMPARE(ini.value(QStringLiteral("System"), QStringLiteral("SaveTime")), QStringLiteral("75"));
        // A false flag is written as "0", and clNone as the text given here.
        QCOMPARE(ini.value(QStringLiteral("System"), QStringLiteral("CellAutoComplete")), QStringLiteral("0"));
        QCOMPARE(ini.value(QStringLiteral("Color"), QStringLiteral("Sum")), QStringLiteral("$1FFFFFFF"));

        // The active sheet at once.
        QCOMPARE(c->EGrid().defaultRowHeight(), 30);
        QCOMPARE(c->view()->verticalHeader()->defaultSectionSize(), 30);
        QTRY_COMPARE(c->view()->rowHeight(3), 30);
        QCOMPARE(c->view()->font().family(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(c->view()->font().pointSize(), 14);
        QVERIFY(!c->view()->delegate()->autoComplete());
        QCOMPARE(background(c, scRemark, 1), QColor(255, 0, 0));
        // An invalid QColor means no background at all.
        QCOMPARE(background(c, scRemark, 2), QColor());   // no colour: the window shows through
        // Its auto-save timer runs as it was set when it opened; a sheet opened now takes the new one.
        QCOMPARE(c->autoSaveInterval(), 0);
        TFrmChild* later = newDocument(QStringLiteral("b.VKD"));
        QVERIFY(later);
        // The interval is in milliseconds: 75 minutes × 60000 = 4,500,000 for a sheet opened after
        // OK, while the sheet already open stays at 0.
        QTRY_COMPARE(later->autoSaveInterval(), 75 * 60000);

        // Opened again, the dialog shows what was confirmed.
        whenShown<TFrmOption>([](TFrmOption* d) {
            QVERIFY(d->ChkAutoSave->isChecked());
            QCOMPARE(d->TxtMinutes->text(), QStringLiteral("75"));
            QCOMPARE(d->SpinRowHigh->value(), 30);
            QCOMPARE(d->ColorSum->color(), grid::clNone);
            QVERIFY(!d->ChkAutoComplete->isChecked());
            click(d, "BtnCancel");
        });
        cmd().options->trigger();
        QVERIFY(m_seen);
    }

    void cancelChangesNothing()
    {
        // Plain ASCII bytes, so the file must come back byte for byte after Cancel.
        const QByteArray original("[System]\r\nRowHigh=22\r\nSaveTime=5\r\n");
        restartWith(original);
        TFrmChild* c = newDocument(QStringLiteral("a.VKD"));
        QVERIFY(c);
        const TAppOptions before = m_main->settings().options();
        const QFont font = c->view()->font();
        // The colour stub answers the ColorAmount swatch inside the dialog, a change that Cancel
        // then discards.
        FileDialog::setNextColor(QColor(1, 2, 3));
        whenShown<TFrmOption>([](TFrmOption* d) {
            QVERIFY(d->ChkAutoSave->isChecked());
            QCOMPARE(d->TxtMinutes->text(), QStringLiteral("5"));
            QCOMPARE(d->SpinRowHigh->value(), 22);
            d->ChkAutoSave->click();
            d->SpinRowHigh->setValue(40);
            d->ColorAmount->swatch()->click();
            click(d, "BtnCancel");
        });
        cmd().options->trigger();
        QVERIFY(m_seen);
        QCOMPARE(configBytes(), original);
        // The whole options struct is compared, so any field changed by Cancel fails here.
        QCOMPARE(m_main->settings().options(), before);
        QCOMPARE(c->EGrid().defaultRowHeight(), 22);
        QCOMPARE(c->view()->font(), font);
    }

    // Without Config.ini the dialog shows the built-in values; OK with no sheet open writes
    // the file and the options only.
    void noFileNoSheet()
    {
        // Requires that no Config.ini is left from an earlier test.
        QVERIFY(!QFile::exists(configPath()));
        whenShown<TFrmOption>([](TFrmOption* d) {
            QVERIFY(!d->ChkAutoSave->isChecked());
            QCOMPARE(d->TxtMinutes->text(), QStringLiteral("10"));
            // The minutes box is disabled while auto-save is unchecked.
            QVERIFY(!d->TxtMinutes->isEnabled());
            QCOMPARE(d->TxtFontName->text(), QStringLiteral("宋体"));
            QCOMPARE(d->TxtFontSize->text(), QStringLiteral("9"));
            QCOMPARE(d->SpinRowHigh->value(), 19);
            QCOMPARE(d->SpinRowHigh->minimum(), 1);
            QVERIFY(d->ChkAutoComplete->isChecked());
            for (QCheckBox* b : {d->ChkSaveHint, d->ChkPrintColor, d->ChkPrintDeh, d->ChkPrintRep, d->ChkCreateBak})
                QVERIFY(!b->isChecked());
            QCOMPARE(d->ColorVariable->color(), grid::Color(0x0000FF00));
            QCOMPARE(d->ColorAmount->color(), grid::Color(0x0000FFFF));
            QCOMPARE(d->ColorSum->color(), grid::Color(0x00F0CAA6));
            QVERIFY(d->TxtFilePath->text().isEmpty());
            d->ChkCreateBak->click();
            click(d, "BtnOK");
        });
        cmd().options->trigger();
        QVERIFY(m_seen);
        QVERIFY(m_main->settings().options().CreateBak);
        IniFile ini;
        QVERIFY(ini.load(configPath()));
        QCOMPARE(ini.value(QStringLiteral("System"), QStringLiteral("CreateBak")), QStringLiteral("1"));
        // SaveTime is expected as an empty string rather than the fallback "x".
        QCOMPARE(ini.value(QStringLiteral("System"), QStringLiteral("SaveTime"), QStringLiteral("x")), QString());
        // A successful write shows no message.
        QVERIFY(MessageBox::shownTexts().isEmpty());
    }

    // A file that cannot be written is said so; the options still hold for this run.
    void failedWriteIsReported()
    {
        // A directory at the Config.ini path makes writing the file fail.
        QVERIFY(QDir().mkpath(configPath()));
        TFrmChild* c = newDocument(QStringLiteral("a.VKD"));
        QVERIFY(c);
        whenShown<TFrmOption>([](TFrmOption* d) {
            d->SpinRowHigh->setValue(33);
            click(d, "BtnOK");
        });
        cmd().options->trigger();
        QVERIFY(m_seen);
        // One message naming Config.ini, while the new row height still applies to the options and
        // the open sheet.
        QCOMPARE(MessageBox::shownTexts().size(), 1);
        QVERIFY(MessageBox::shownTexts().first().contains(QStringLiteral("Config.ini")));
        QCOMPARE(m_main->settings().options().RowHigh, 33);
        QCOMPARE(c->EGrid().defaultRowHeight(), 33);
        QVERIFY(QFileInfo(configPath()).isDir());
    }

    void columnConfigurationAndUndo()
    {
        TFrmChild* c = newDocument(QStringLiteral("a.VKD"));
        QVERIFY(c);
        const QList<bool> before = visibleColumns(c);
        whenShown<TFrmColSet>([](TFrmColSet* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("列配置"));
            // 17 entries, one per sheet column from 1 to 17, item index column - 1.
            QCOMPARE(d->ChkBox->count(), 17);
            QCOMPARE(d->ChkBox->item(scCountValue - 1)->text(), QStringLiteral("个数值"));
            // Every column starts checked except scCountValue, which starts hidden.
            QList<bool> expected(17, true);
            expected[scCountValue - 1] = false;
            QCOMPARE(checks(d), expected);
            d->ChkBox->item(scCountValue - 1)->setCheckState(Qt::Checked);
            d->ChkBox->item(scRemark - 1)->setCheckState(Qt::Unchecked);
            click(d, "BtnOK");
        });
        cmd().configColumns->trigger();
        QVERIFY(m_seen);
        QVERIFY(c->EGrid().colVisible(scCountValue));
        QVERIFY(!c->EGrid().colVisible(scRemark));
        // View columns are sheet columns minus one; the view may hide them after the grid changes,
        // hence QTRY_VERIFY.
        QTRY_VERIFY(!c->view()->isColumnHidden(scCountValue - 1));
        QVERIFY(c->view()->isColumnHidden(scRemark - 1));

        // One undo step takes both back, one redo step brings both again.
        cmd().undo->trigger();
        QCOMPARE(visibleColumns(c), before);
        QTRY_VERIFY(c->view()->isColumnHidden(scCountValue - 1));
        QVERIFY(!c->view()->isColumnHidden(scRemark - 1));
        cmd().redo->trigger();
        QVERIFY(c->EGrid().colVisible(scCountValue));
        QVERIFY(!c->EGrid().colVisible(scRemark));
    }

    void untouchedOrCancelledChangesNothing()
    {
        TFrmChild* c = newDocument(QStringLiteral("a.VKD"));
        QVERIFY(c);
        // Width 0 makes the dialog show the column unchecked while colVisible stays true; history
        // is cleared so canUndo reveals whether the dialog added a step.
        c->EGrid().setColWidth(scRemark, 0);
        c->history().clear();
        // OK without a toggled mark leaves even a column of no width as it is.
        whenShown<TFrmColSet>([](TFrmColSet* d) {
            QVERIFY(d->ChkBox->item(scRemark - 1)->checkState() == Qt::Unchecked);
            click(d, "BtnOK");
        });
        cmd().configColumns->trigger();
        QVERIFY(m_seen);
        // OK with no toggle touches neither visibility nor width and records no step.
        QVERIFY(c->EGrid().colVisible(scRemark));
        QCOMPARE(c->EGrid().colWidth(scRemark), 0);
        QVERIFY(!c->history().canUndo());

        const QList<bool> before = visibleColumns(c);
        whenShown<TFrmColSet>([](TFrmColSet* d) {
            // Unchecked and then cancelled: no column changes and no undo step.
            d->ChkBox->item(scSpec - 1)->setCheckState(Qt::Unchecked);
            click(d, "BtnCancel");
        });
        cmd().configColumns->trigger();
        QVERIFY(m_seen);
        QCOMPARE(visibleColumns(c), before);
        QVERIFY(!c->history().canUndo());
    }

    // The heading changes in the grid: shown, offered by 列配置, saved and read back, undone.
    void titleChangeIsTheDocuments()
    {
        TFrmChild* c = newDocument(QStringLiteral("a.VKD"));
        QVERIFY(c);
        // The title command acts on the current column, so scRemark is made current first.
        c->view()->goToCell(scRemark, 3);
        QCOMPARE(c->EGrid().currentCol(), int(scRemark));

        // The second argument tells whether the input dialog is accepted; whitespace-only text
        // that is accepted must change nothing, like a cancel.
        setNextInputText(QStringLiteral("   "), true);   // blank: nothing happens
        cmd().changeColumnTitle->trigger();
        setNextInputText(QStringLiteral("别的"), false);  // cancelled
        cmd().changeColumnTitle->trigger();
        QCOMPARE(c->EGrid().text(scRemark, 0), QStringLiteral("备注"));
        QVERIFY(!c->history().canUndo());

        setNextInputText(QStringLiteral(" 说明 "), true);
        cmd().changeColumnTitle->trigger();
        // Surrounding spaces are kept: only blank input is refused, nothing is trimmed.
        QCOMPARE(c->EGrid().text(scRemark, 0), QStringLiteral(" 说明 "));
        // The heading is row 0 of the grid and header section column - 1 of the model.
        QCOMPARE(c->model()->headerData(scRemark - 1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral(" 说明 "));
        QVERIFY(MessageBox::shownTexts().isEmpty());

        whenShown<TFrmColSet>([](TFrmColSet* d) {
            QCOMPARE(d->ChkBox->item(scRemark - 1)->text(), QStringLiteral(" 说明 "));
            d->ChkBox->item(scSpec - 1)->setCheckState(Qt::Unchecked);
            click(d, "BtnOK");
        });
        cmd().configColumns->trigger();
        QVERIFY(m_seen);

        // The saved file is read into a fresh grid so the heading and hidden column are checked
        // from disk.
        cmd().saveFile->trigger();
        grid::DataGrid back;
        QString error;
        QCOMPARE(sheetfiles::loadSheet(c->path(), back, error), sheetfiles::LoadResult::Ok);
        QCOMPARE(back.text(scRemark, 0), QStringLiteral(" 说明 "));
        QVERIFY(!back.colVisible(scSpec));

        // Two steps: the columns, then the heading.
        cmd().undo->trigger();
        QVERIFY(c->EGrid().colVisible(scSpec));
        QCOMPARE(c->EGrid().text(scRemark, 0), QStringLiteral(" 说明 "));
        cmd().undo->trigger();
        QCOMPARE(c->EGrid().text(scRemark, 0), QStringLiteral("备注"));
        QCOMPARE(c->model()->headerData(scRemark - 1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("备注"));
    }
};

QTEST_MAIN(TestOptionDialogs)
#include "tst_optiondialogs.moc"
