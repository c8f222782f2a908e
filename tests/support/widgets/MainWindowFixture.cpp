/*
 * Implements the fixture's steps. setUpTestCase() installs Qt's Chinese translation and puts
 * message boxes and file dialogs into test mode once per test class. openMainWindow() gives each
 * test a new temporary folder, removes Info.SYS and Config.ini from the program folder and clears
 * recorded messages and answers before showing a window. closeMainWindow() and restartWith() drop
 * the model tester before the window. The other helpers work as a user does, through commands, the
 * cell editor and window closes, with answers to prompts queued before the action that asks.
 */
#include "support/widgets/MainWindowFixture.h"

#include "platform/ProgramFolder.h"
#include "platform/QtTranslation.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>

void MainWindowFixture::setUpTestCase()
{
    // As the program starts: Qt's own buttons and dialogs in Chinese.
    QVERIFY(installQtChineseTranslation());
    MessageBox::setTestMode(true);
    FileDialog::setTestMode(true);
}

void MainWindowFixture::showMainWindow()
{
    m_main = std::make_unique<TFrmMain>();
    m_main->resize(1400, 900);
    m_main->show();
    // Waits until the window is really shown, so later clicks and geometry have a window to act
    // on.
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
}

void MainWindowFixture::openMainWindow()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // Removed before any window exists, so the new window starts without the settings of an
    // earlier test.
    QFile::remove(programFile(QStringLiteral("Info.SYS")));
    QFile::remove(programFile(QStringLiteral("Config.ini")));
    MessageBox::clearShownTexts();
    MessageBox::clearAnswers();
    showMainWindow();
}

void MainWindowFixture::closeMainWindow()
{
    // The tester watches a sheet model inside the window, so it is reset before the window is
    // destroyed.
    m_tester.reset();
    m_main.reset();
}

TFrmChild* MainWindowFixture::newDocument(const QString& name)
{
    FileDialog::setNextFileName(docPath(name));
    cmd().newFile->trigger();
    // Null when the command made no sheet; then no tester is set.
    TFrmChild* c = m_main->activeChild();
    if (c)
        m_tester = std::make_unique<QAbstractItemModelTester>(c->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    return c;
}

void MainWindowFixture::typeInto(TFrmChild* c, int col, int row, const QString& text)
{
    GridView* v = c->view();
    v->setCurrentIndex(c->model()->indexOfCell(col, row));
    v->edit(v->currentIndex());
    QLineEdit* e = v->cellEditor();
    QVERIFY(e);
    e->setText(text);
    // Return commits the edit; the wait then lasts until the editor has closed.
    QTest::keyClick(e, Qt::Key_Return);
    QTRY_VERIFY(!v->isEditing());
}

void MainWindowFixture::restartWith(const QByteArray& configIni)
{
    m_tester.reset();
    m_main.reset();
    // Written while no window exists, so the new window reads it when it is created.
    QFile ini(programFile(QStringLiteral("Config.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(configIni);
    ini.close();
    showMainWindow();
}

QPoint MainWindowFixture::cellCentre(TFrmChild* c, int col, int row)
{
    return c->view()->visualRect(c->model()->indexOfCell(col, row)).center();
}

QStringList MainWindowFixture::backupsOf(const QString& stem)
{
    return QDir(programFile(QStringLiteral("备份工程"))).entryList({stem + QStringLiteral("*.VKD")});
}

void MainWindowFixture::closeAllAnswering(QMessageBox::StandardButton answer)
{
    for (TFrmChild* c : m_main->sheetWindows()) {
        MessageBox::setNextAnswer(answer);
        // Each close gets its own queued answer for whatever prompt it raises; the wait below
        // needs every sheet gone.
        c->parentWidget()->close();
    }
    QTRY_VERIFY(m_main->sheetWindows().isEmpty());
}
