#pragma once

#include "steel/SteelLibrary.h"

#include <QDialog>

class QPushButton;
class QTableWidget;
class QTabWidget;

// 系统钢材表: the types, specifications and grades of GcData.XML in three lists. Every change
// goes to the window's own copy of the program's library; 保存 writes it (with whatever
// another program saved meanwhile) and the program's library becomes what was saved;
// 取消 drops it.
class TFrmGcData : public QDialog {
    Q_OBJECT
public:
    // Shows `library`, read again first when its file changed. A damaged file is told once
    // and the lists stay empty; nothing is ever written over it.
    explicit TFrmGcData(SteelLibrary& library, QWidget* parent = nullptr);

    // Opens the window modally; a missing library file is told and no window opens.
    static void open(QWidget* parent, SteelLibrary& library);

    QTableWidget* TGrid() const { return m_types; }
    QTableWidget* SGrid() const { return m_specs; }
    QTableWidget* PGrid() const { return m_grades; }
    QTabWidget* pages() const { return m_pages; }
    const SteelLibrary& library() const { return m_lib; }
    bool isModified() const { return m_modified; }

    // The list commands; `list` 0 types, 1 specifications, 2 grades.
    void addEntry(int list);
    void editEntry(int list);
    void deleteEntry(int list);
    bool saveLibrary();
    void cancel();
    void exportLibrary();
    void importLibrary();

    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fill();
    void filterSpecs();
    QTableWidget* listOf(int list) const;
    QWidget* makeListPanel(int list, const QString& label, QTableWidget* grid);
    int selectedTypeIndex() const;

    SteelLibrary& m_shared;
    SteelLibrary m_lib;
    QTableWidget* m_types;
    QTableWidget* m_specs;
    QTableWidget* m_grades;
    QTabWidget* m_pages;
    bool m_modified = false;
    bool m_discard = false;
};
