/*
 * Imports rows from one worksheet of a workbook into a sheet. load reads the chosen worksheet into
 * m_excel through LoadExcelSheet and records the path and worksheet. The preview grid shows
 * m_excel read-only, with letters as column headers. Picking another worksheet reloads it from the
 * same path and restores the list if the read fails. The mapping table pairs eleven fixed target
 * names with workbook column letters. BtnExcelClick needs at least one letter, then inside one
 * history action imports from the sheet's current row with the spin-box range and the mapping,
 * refreshes the sheet and accepts.
 */
#include "shell/widgets/TFrmDExcel.h"

#include "platform/grid/GridHistory.h"
#include "platform/widgets/CommandRegistry.h"
#include "platform/widgets/FileDialog.h"
#include "platform/widgets/GridTableModel.h"
#include "platform/widgets/GridView.h"
#include "platform/widgets/MessageBox.h"
#include "sheet/widgets/TFrmChild.h"
#include "shell/widgets/DialogParts.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QValidator>
#include <QVBoxLayout>

namespace {

using dialogparts::labelFor;

// Workbook column letters across the top of the preview, as a spreadsheet shows them.
class ExcelPreviewModel : public GridTableModel {
public:
    using GridTableModel::GridTableModel;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
            QString name;
            // Turns the 1-based column number into letters, base 26 with no zero digit. Section 25
            // gives n=26, which is "Z". Section 27 gives n=28: (28-1)%26=1 adds 'B', then n=1 adds
            // 'A', which gives "AB".
            for (int n = section + 1; n > 0; n = (n - 1) / 26)
                name.prepend(QChar(u'A' + (n - 1) % 26));
            return name;
        }
        // Vertical headers and every other role come from the base model unchanged.
        return GridTableModel::headerData(section, orientation, role);
    }
};

// Column letters only: anything but A-Z is refused as it is typed (lower case is taken as
// upper case, so a user with caps lock off is not ignored).
class LetterValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        // Upper-cased in place, so the edit line itself shows the capitals.
        input = input.toUpper();
        // An empty string passes the loop and is Acceptable, so a cell can be cleared.
        for (QChar ch : std::as_const(input))
            if (ch < u'A' || ch > u'Z')
                return Invalid;
        return Acceptable;
    }
};

// The letter cells of the mapping table: a list of A-N that also takes a typed letter.
class LetterDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* box = new QComboBox(parent);
        box->setObjectName(QStringLiteral("XGridEditor"));
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        // The list offers only A to N, but the validator also lets letters beyond N, or several
        // letters such as "AB", be typed.
        for (char c = 'A'; c <= 'N'; ++c)
            box->addItem(QString(QChar(c)));
        // The combo box is the validator's parent, so it goes away with the editor.
        box->lineEdit()->setValidator(new LetterValidator(box));
        box->lineEdit()->setAlignment(Qt::AlignCenter);
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* box = static_cast<QComboBox*>(editor);
        // findText gives -1 for a letter that is not listed, such as "Q", which clears the choice.
        // setEditText then puts the cell's own text back into the edit line.
        box->setCurrentIndex(box->findText(index.data().toString()));
        box->setEditText(index.data().toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // Trimmed, so an edit that was cleared stores an empty string.
        model->setData(index, static_cast<QComboBox*>(editor)->currentText().trimmed());
    }
};

// The wait cursor for as long as a workbook is read or rows go in.
struct WaitCursor {
    // The destructor restores the cursor, so it comes back however the scope is left, including
    // through an exception.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

TFrmDExcel::TFrmDExcel(TFrmChild* sheet, QWidget* parent)
    : QDialog(parent)
    , m_sheet(sheet)
{
    setObjectName(QStringLiteral("TFrmDExcel"));
    setWindowTitle(QStringLiteral("导入EXCEL"));
    dialogparts::applyDialogFont(this);

    m_file = new QLineEdit(this);
    m_file->setObjectName(QStringLiteral("TxtExcelFile"));
    m_file->setReadOnly(true);
    // Tab goes from button to button; the path can still be clicked and copied.
    m_file->setFocusPolicy(Qt::ClickFocus);
    m_open = new QPushButton(QStringLiteral("打开文件"), this);
    m_open->setObjectName(QStringLiteral("BtnOpen"));
    // Enter in a box must not open the file dialog.
    m_open->setAutoDefault(false);
    m_sheetBox = new QComboBox(this);
    m_sheetBox->setObjectName(QStringLiteral("CBXSheet"));
    // Ten fixed worksheet names. Only the index reaches load, so the position in the list picks
    // the worksheet, not the text.
    for (int i = 1; i <= 10; ++i)
        m_sheetBox->addItem(QStringLiteral("Sheet%1").arg(i));
    m_beginRow = new QSpinBox(this);
    m_beginRow->setObjectName(QStringLiteral("SpinBeginRow"));
    // The begin row can go up to 10000 and the end row up to 30000. load later sets the end row to
    // the loaded row count, which setValue clamps into 1..30000.
    m_beginRow->setRange(1, 10000);
    m_beginRow->setValue(1);
    m_endRow = new QSpinBox(this);
    m_endRow->setObjectName(QStringLiteral("SpinEndRow"));
    m_endRow->setRange(1, 30000);
    m_endRow->setValue(1);

    auto* top = new QGridLayout;
    top->addWidget(labelFor(QStringLiteral("EXCEL文件："), m_file, this), 0, 0);
    top->addWidget(m_file, 0, 1, 1, 5);
    top->addWidget(m_open, 0, 6);
    top->addWidget(labelFor(QStringLiteral("工 作 表："), m_sheetBox, this), 1, 0);
    top->addWidget(m_sheetBox, 1, 1);
    top->addWidget(labelFor(QStringLiteral("开始行："), m_beginRow, this), 1, 2);
    top->addWidget(m_beginRow, 1, 3);
    top->addWidget(labelFor(QStringLiteral("结束行："), m_endRow, this), 1, 4);
    top->addWidget(m_endRow, 1, 5);
    top->setColumnStretch(1, 1);
    top->setColumnStretch(3, 1);
    top->setColumnStretch(5, 1);

    m_excelModel = new ExcelPreviewModel(m_excel, this);
    // Every cell is refused for editing, so the preview only shows the workbook.
    m_excelModel->setEditableHook([](int, int) { return false; });
    m_excelView = new GridView(m_excelModel, this);
    m_excelView->setObjectName(QStringLiteral("ExcelGrid"));

    // One row per import target. Column 0 shows the target name and column 1 holds the workbook
    // letter.
    m_map = new QTableWidget(11, 2, this);
    m_map->setObjectName(QStringLiteral("XGrid"));
    m_map->setHorizontalHeaderLabels({QString(), QStringLiteral("列对应标题")});
    m_map->verticalHeader()->hide();
    m_map->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_map->horizontalHeader()->setHighlightSections(false);
    m_map->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The row height follows the font: its height plus 8 pixels.
    m_map->verticalHeader()->setDefaultSectionSize(m_map->fontMetrics().height() + 8);
    m_map->setItemDelegateForColumn(1, new LetterDelegate(m_map));
    // A click on the highlighted cell opens no delayed editor: the letter typed right after the
    // click opens it with itself instead of being swallowed.
    m_map->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                           | QAbstractItemView::EditKeyPressed);
    m_map->setSelectionMode(QAbstractItemView::SingleSelection);
    m_map->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The button-coloured background marks the name column as fixed text.
    const QBrush fixed = palette().brush(QPalette::Button);
    for (int r = 0; r < 11; ++r) {
        auto* name = new QTableWidgetItem(excelImportTargetName(r));
        // Enabled only, neither selectable nor editable, so letters can be entered only in column
        // 1.
        name->setFlags(Qt::ItemIsEnabled);
        name->setBackground(fixed);
        m_map->setItem(r, 0, name);
        auto* letter = new QTableWidgetItem;
        letter->setTextAlignment(Qt::AlignCenter);
        m_map->setItem(r, 1, letter);
    }
    // Wide enough for the longest target name in the font of this machine.
    int nameWidth = 60;
    for (int r = 0; r < 11; ++r)
        nameWidth = std::max(nameWidth, m_map->fontMetrics().horizontalAdvance(excelImportTargetName(r)) + 12);
    m_map->setColumnWidth(0, nameWidth);
    const int letterWidth = std::max(70, m_map->fontMetrics().horizontalAdvance(QStringLiteral("列对应标题")) + 16);
    m_map->setColumnWidth(1, letterWidth);
    // All eleven rows always in view, so the table needs no scroll bars.
    m_map->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Both columns plus the frame on each side, so the table never needs a horizontal scroll bar.
    m_map->setFixedWidth(nameWidth + letterWidth + 2 * m_map->frameWidth());
    // The header plus eleven rows of the default height plus the frames, so the table never needs
    // a vertical scroll bar.
    m_map->setFixedHeight(m_map->horizontalHeader()->sizeHint().height() + 11 * m_map->verticalHeader()->defaultSectionSize()
                            + 2 * m_map->frameWidth());
    // Starts in the letter cell of the first target, ready for typing.
    m_map->setCurrentCell(0, 1);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar"));
    // Hidden until an import starts.
    m_progress->hide();
    m_import = new QPushButton(QStringLiteral("导入"), this);
    m_import->setObjectName(QStringLiteral("BtnExcel"));
    m_import->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("BtnCancel"));

    auto* middle = new QHBoxLayout;
    middle->addWidget(m_excelView, 1);
    middle->addWidget(m_map, 0, Qt::AlignTop);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_progress, 1);
    bottom->addStretch(0);
    bottom->addWidget(m_import);
    bottom->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    layout->addLayout(bottom);
    resize(760, 480);

    // The file box is left out, in line with its click-only focus.
    setTabOrder(m_open, m_sheetBox);
    setTabOrder(m_sheetBox, m_beginRow);
    setTabOrder(m_beginRow, m_endRow);
    setTabOrder(m_endRow, m_excelView);
    setTabOrder(m_excelView, m_map);
    setTabOrder(m_map, m_import);
    setTabOrder(m_import, cancel);

    connect(m_open, &QPushButton::clicked, this, &TFrmDExcel::BtnOpenClick);
    connect(m_sheetBox, &QComboBox::currentIndexChanged, this, &TFrmDExcel::CBXSheetChange);
    connect(m_import, &QPushButton::clicked, this, &TFrmDExcel::BtnExcelClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

TFrmDExcel::~TFrmDExcel() = default;

TExcelMapping TFrmDExcel::mapping() const
{
    TExcelMapping m;
    // Row r of the table fills slot r of the mapping. Trimming makes a cell of spaces count as
    // empty.
    for (int r = 0; r < 11; ++r)
        m[size_t(r)] = m_map->item(r, 1)->text().trimmed();
    return m;
}

void TFrmDExcel::setMapping(int mappingRow, const QString& letters)
{
    // mappingRow must be within 0..10, the rows the constructor filled.
    m_map->item(mappingRow, 1)->setText(letters);
}

bool TFrmDExcel::load(const QString& path, int sheetIndex, QString& error)
{
    bool ok;
    {
        WaitCursor wait;
        ok = LoadExcelSheet(path, sheetIndex, m_excel, error);
    }
    // On failure the recorded path, worksheet index, file box and end row keep their old values.
    if (!ok)
        return false;
    m_loadedSheet = sheetIndex;
    m_file->setText(QDir::toNativeSeparators(path));
    m_path = path;
    // The end row becomes the number of rows read, so by default the whole worksheet is imported.
    m_endRow->setValue(loadedExcelRows(m_excel));
    return true;
}

bool TFrmDExcel::openFile(const QString& path)
{
    QString error;
    // Opens whichever worksheet the list currently names.
    if (load(path, m_sheetBox->currentIndex(), error))
        return true;
    MessageBox::error(this, error);
    return false;
}

void TFrmDExcel::BtnOpenClick()
{
    // Starts in the folder of the workbook opened last, or in the file dialog's default folder
    // when none has been opened.
    const QString path = FileDialog::getOpenFileName(this, QStringLiteral("打开文件"),
                                                     m_path.isEmpty() ? QString() : QFileInfo(m_path).absolutePath(),
                                                     QStringLiteral("工作簿(*.xls *.xlsx *.ods);;Excel文件(*.xls *.xlsx);;OpenDocument电子表格(*.ods)"));
    if (!path.isEmpty())
        openFile(path);
}

void TFrmDExcel::CBXSheetChange(int index)
{
    // Before a workbook is open the choice only says which worksheet to open.
    if (m_path.isEmpty())
        return;
    QString error;
    // Reads the newly chosen worksheet from the same workbook.
    if (!load(m_path, index, error)) {
        // The list names the worksheet the preview shows, also while the message is up.
        {
            // The blocker keeps restoring the old index from calling this slot again.
            const QSignalBlocker block(m_sheetBox);
            m_sheetBox->setCurrentIndex(m_loadedSheet);
        }
        MessageBox::error(this, error);
    }
}

void TFrmDExcel::BtnExcelClick()
{
    const TExcelMapping map = mapping();
    // When every mapping cell is empty, only the message is shown and the dialog stays open.
    if (std::all_of(map.begin(), map.end(), [](const QString& m) { return m.isEmpty(); })) {
        MessageBox::info(this, noMappingMessage());
        return;
    }
    const int first = m_beginRow->value();
    // The range is first..max(first, min(end row, rows loaded)). Begin 5, end 200 and 120 rows
    // loaded give 5..120. Begin 150 with 120 rows gives 150..150, so the range is never inverted.
    m_progress->setRange(first, std::max(first, std::min(m_endRow->value(), loadedExcelRows(m_excel))));
    m_progress->setValue(m_progress->minimum());
    m_progress->show();
    // repaint rather than update, so the bar is drawn before the import holds the event loop.
    m_progress->repaint();
    m_sheet->view()->closeEditor(true);
    grid::DataGrid& g = m_sheet->EGrid();
    // With no current row (-1), the import starts at row 0.
    const int current = std::max(0, g.currentRow());
    QString error;
    {
        WaitCursor wait;
        // The rows and the recalculation they cause are one step of the sheet's undo.
        m_sheet->history().beginAction();
        int shown = 0;
        // Receives the begin and end spin values as they stand, not the clamped bar range. The
        // callback moves the bar to each row number it is given.
        ImportExcelRows(m_excel, g, current, m_beginRow->value(), m_endRow->value(), map, error, [&](int r) {
            m_progress->setValue(r);
            // The bar's value is set on every row, but it is repainted only on every 500th call,
            // to keep redrawing from slowing the import.
            if (++shown % 500 == 0)
                m_progress->repaint();
        });
        m_sheet->RefreshAll();
        m_sheet->history().endAction();
    }
    // Redrawn after the wait cursor's scope ends, so the sheet shows the imported rows.
    m_sheet->view()->viewport()->update();
    accept();
}

namespace {

VARNEK_COMMAND("importExcel", [](QAction* a, const CommandContext& c) {
    QObject::connect(a, &QAction::triggered, c.window, [c] {
        // As with the other sheet commands: without an active TFrmChild nothing opens.
        auto* sheet = qobject_cast<TFrmChild*>(c.activeDocument ? c.activeDocument() : nullptr);
        if (!sheet)
            return;
        TFrmDExcel dlg(sheet, c.window);
        dlg.exec();
    });
});

} // namespace
