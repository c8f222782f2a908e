#pragma once

#include "platform/grid/DataGrid.h"
#include "shell/ExcelImport.h"

#include <QDialog>

class GridTableModel;
class GridView;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;
class TFrmChild;

// 导入EXCEL: one worksheet of a workbook is shown, the user maps workbook columns onto sheet
// columns by letter, and the chosen rows go in below the sheet's current row as one undo step.
class TFrmDExcel : public QDialog {
    Q_OBJECT
public:
    explicit TFrmDExcel(TFrmChild* sheet, QWidget* parent = nullptr);
    ~TFrmDExcel() override;

    // "打开文件" with the file already chosen; false (with the message shown) when it could not be read.
    bool openFile(const QString& path);
    // The letters of the mapping table, rows 1-11.
    TExcelMapping mapping() const;
    void setMapping(int mappingRow, const QString& letters);

    const grid::DataGrid& ExcelGrid() const { return m_excel; }

    void BtnOpenClick();
    void CBXSheetChange(int index);
    void BtnExcelClick();

private:
    bool load(const QString& path, int sheetIndex, QString& error);

    TFrmChild* m_sheet;
    grid::DataGrid m_excel;
    GridTableModel* m_excelModel;
    GridView* m_excelView;
    QLineEdit* m_file;
    QPushButton* m_open;
    QComboBox* m_sheetBox;
    QSpinBox* m_beginRow;
    QSpinBox* m_endRow;
    QTableWidget* m_map;
    QProgressBar* m_progress;
    QPushButton* m_import;
    QString m_path;         // the workbook the preview shows
    int m_loadedSheet = 0;
};
