#pragma once

#include "tools/AreaExp.h"

#include <QDialog>
#include <QPointer>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TFrmChild;

// The area formula generator over AreaExp.XML: pick a shape, type its parameters, make
// the formula and insert it as the length formula of a new row of the sheet.
class TFrmAreaCalc : public QDialog {
    Q_OBJECT
public:
    // `sheet` receives the inserted formulas. Reads `path` (the program folder's
    // AreaExp.XML when empty) once; a file that cannot be read is reported, lists stay empty.
    explicit TFrmAreaCalc(TFrmChild* sheet, QWidget* parent = nullptr, const QString& path = {});

    QComboBox* ComBoxXC() const { return m_shape; }
    QTableWidget* AGrid() const { return m_grid; }
    QLineEdit* TxtFormula() const { return m_formula; }
    QPushButton* BtnMake() const { return m_make; }
    QPushButton* BtnInsert() const { return m_insert; }

    void ComBoxXCChange();
    void BtnMakeClick();
    void BtnInsertClick();

    // Inserts a row below the top row of the sheet's selection, makes it current and puts
    // `formula` into its length formula, as one undo step; the sheet recalculates the row.
    // Returns the new row.
    static int InsertFormulaRow(TFrmChild& sheet, const QString& formula);

private:
    void commitGridEditor();

    AreaExp m_data;
    const AreaExp::Shape* m_current = nullptr;
    QPointer<TFrmChild> m_sheet;
    QComboBox* m_shape;
    QTableWidget* m_grid;
    QLineEdit* m_formula;
    QPushButton* m_make;
    QPushButton* m_insert;
};
