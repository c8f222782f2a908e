#pragma once

#include "platform/widgets/FileDialog.h"
#include "platform/widgets/GridTableModel.h"
#include "platform/widgets/GridView.h"
#include "platform/widgets/MessageBox.h"
#include "shell/widgets/MainCommands.h"
#include "shell/widgets/TFrmMain.h"
#include "sheet/widgets/TFrmChild.h"

#include <QAbstractItemModelTester>
#include <QTemporaryDir>

#include <memory>

// A main window shown offscreen with an empty program folder, and the user's ways of
// working in it. Each window test class derives from it and calls setUpTestCase(),
// openMainWindow() and closeMainWindow() from its initTestCase(), init() and cleanup().
class MainWindowFixture {
protected:
    std::unique_ptr<TFrmMain> m_main;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QAbstractItemModelTester> m_tester;

    static void setUpTestCase();
    // A new main window without Config.ini, Info.SYS or messages of an earlier test.
    void openMainWindow();
    // Closes the window (its settings go with it).
    void closeMainWindow();

    QString docPath(const QString& name) const { return m_dir->filePath(name); }
    MainCommands& cmd() { return m_main->commands(); }

    // The 新建 command with the given file name; the new sheet's model is watched by a tester.
    TFrmChild* newDocument(const QString& name);
    // Types into a cell the way a user does: open the editor, put the text, press Enter.
    void typeInto(TFrmChild* c, int col, int row, const QString& text);
    // A fresh main window that reads the given Config.ini at creation.
    void restartWith(const QByteArray& configIni);
    static QPoint cellCentre(TFrmChild* c, int col, int row);
    // A control of a window by its object name; a missing one ends the test run.
    template <typename T>
    static T* control(QWidget* window, const char* name)
    {
        T* c = window->findChild<T*>(QLatin1String(name));
        if (!c)
            qFatal("no control %s in %s", name, qPrintable(window->objectName()));
        return c;
    }
    static QStringList backupsOf(const QString& stem);
    void closeAllAnswering(QMessageBox::StandardButton answer);

private:
    void showMainWindow();
};
