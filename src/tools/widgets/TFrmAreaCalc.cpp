/*
 * Builds the area formula dialog: the constructor loads shapes through `AreaExp` and fills the
 * shape box, and each shape change refills the parameter grid with one description, name and value
 * row per parameter. 生成计算式 first commits any open cell editor, then passes the value column to
 * `AreaExp::generate` and shows the result. 插入计算式 hands that text to `InsertFormulaRow`, which
 * adds it to the sheet. `m_current` points into `m_data` and is replaced on every shape change;
 * `ParameterGrid` keeps the cursor in the value column.
 */
#include "tools/widgets/TFrmAreaCalc.h"

#include "platform/grid/GridHistory.h"
#include "platform/widgets/GridView.h"
#include "platform/widgets/MessageBox.h"
#include "sheet/SheetLayout.h"
#include "sheet/widgets/TFrmChild.h"
#include "tools/widgets/ToolWindowParts.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Column order of the grid; `ColName` is hidden, but its cells still carry each parameter's
// variable name.
enum { ColNote, ColName, ColValue };

// The parameter grid; it hands over what is being typed before the buttons read it.
class ParameterGrid : public QTableWidget {
public:
    using QTableWidget::QTableWidget;

    // Only the values take input: Tab goes from value to value (past the last one, on to the
    // buttons), the arrows never land on a description where typing would be lost.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override
    {
        // With no current cell the row is -1, so Tab lands on the first value (row 0) whenever the
        // grid has rows.
        const QModelIndex current = currentIndex();
        const int row = current.isValid() ? current.row() : -1;
        switch (action) {
        case MoveNext:
            // Example with 3 rows: from row 2 the test 3 < 3 fails, so the invalid index lets Tab
            // leave the grid.
            return row + 1 < rowCount() ? model()->index(row + 1, ColValue) : QModelIndex();
        case MovePrevious:
            return row > 0 ? model()->index(row - 1, ColValue) : QModelIndex();
        case MoveLeft:
        case MoveRight:
            // Left and Right keep the row and snap back to the value cell; with no current cell
            // the invalid index is returned as it is.
            return current.isValid() ? model()->index(row, ColValue) : current;
        // Up, Down, Page and Home/End moves use the base step, then force the value column of the
        // row reached.
        default: {
            const QModelIndex to = QTableWidget::moveCursor(action, modifiers);
            return to.isValid() ? model()->index(to.row(), ColValue) : to;
        }
        }
    }
    // Writes the text of an open editor into its item and closes the editor, so a button reading
    // the items sees it; the focused widget is taken as the editor only when it lies inside the
    // grid.
    void commitEditor()
    {
        if (state() != QAbstractItemView::EditingState)
            return;
        QWidget* editor = QApplication::focusWidget();
        if (editor && isAncestorOf(editor)) {
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
};

// Read-only cells get only `ItemIsEnabled`, so they can be neither selected nor edited, and a grey
// that sets them apart from the lighter value cells.
QTableWidgetItem* centred(const QString& text, bool editable)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    if (!editable) {
        item->setFlags(Qt::ItemIsEnabled);
        item->setBackground(QColor(0xe4, 0xe4, 0xe4));
    }
    return item;
}

} // namespace

TFrmAreaCalc::TFrmAreaCalc(TFrmChild* sheet, QWidget* parent, const QString& path)
    : QDialog(parent)
    , m_sheet(sheet)
{
    setWindowTitle(QStringLiteral("表面积计算"));
    setObjectName(QStringLiteral("TFrmAreaCalc"));
    toolwin::applyToolFont(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(6);
    layout->addWidget(toolwin::makeHeaderBand(QStringLiteral("此处可以计算型材截面积。"), this));

    m_shape = new QComboBox(this);
    m_shape->setObjectName(QStringLiteral("ComBoxXC"));
    // Created as a `ParameterGrid` so that `commitGridEditor` can cast `m_grid` back to that type.
    auto* grid = new ParameterGrid(0, 3, this);
    m_grid = grid;
    m_grid->setObjectName(QStringLiteral("AGrid"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("参数"), QStringLiteral("变量"), QStringLiteral("值")});
    m_grid->verticalHeader()->hide();
    m_grid->setColumnHidden(ColName, true);
    m_grid->setColumnWidth(ColNote, 100);
    m_grid->setColumnWidth(ColValue, 100);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->horizontalHeader()->setSectionsClickable(false);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 8);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // No edit on a click of the highlighted cell: that edit opens only after the double-click
    // time, and the keys typed meanwhile were lost. A key opens the editor with itself.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed);
    // Tab goes through `moveCursor` above rather than to the next widget.
    m_grid->setTabKeyNavigation(true);
    QPalette pal = m_grid->palette();
    pal.setColor(QPalette::Base, QColor(0xf4, 0xf4, 0xf4));
    m_grid->setPalette(pal);
    m_formula = new QLineEdit(this);
    m_formula->setObjectName(QStringLiteral("TxtFormula"));
    m_make = new QPushButton(QStringLiteral("生成计算式"), this);
    m_insert = new QPushButton(QStringLiteral("插入计算式"), this);
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    // Without auto-default, Enter pressed while typing in the grid or the formula box does not
    // press any of these buttons.
    for (QPushButton* b : {m_make, m_insert, close})
        b->setAutoDefault(false);

    auto* form = new QGridLayout;
    form->setContentsMargins(10, 0, 10, 0);
    form->setHorizontalSpacing(6);
    form->setVerticalSpacing(6);
    auto* shapeLabel = new QLabel(QStringLiteral("型材："), this);
    shapeLabel->setBuddy(m_shape);
    form->addWidget(shapeLabel, 0, 0, Qt::AlignRight);
    form->addWidget(m_shape, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("参数："), this), 1, 0, Qt::AlignRight | Qt::AlignTop);
    form->addWidget(m_grid, 1, 1);
    auto* formulaLabel = new QLabel(QStringLiteral("面积公式："), this);
    formulaLabel->setBuddy(m_formula);
    form->addWidget(formulaLabel, 2, 0, Qt::AlignRight);
    form->addWidget(m_formula, 2, 1);
    form->setRowStretch(1, 1);
    layout->addLayout(form, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(10, 0, 10, 0);
    buttons->addStretch(1);
    buttons->addWidget(m_make);
    buttons->addWidget(m_insert);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    toolwin::fixSizeAndCentre(this, QSize(343, 271));

    connect(m_make, &QPushButton::clicked, this, &TFrmAreaCalc::BtnMakeClick);
    connect(m_insert, &QPushButton::clicked, this, &TFrmAreaCalc::BtnInsertClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    const QString file = path.isEmpty() ? AreaExp::defaultPath() : path;
    // On failure the message is shown and the lists are still filled from whatever `m_data` then
    // holds.
    if (!m_data.load(file))
        MessageBox::error(parent, m_data.errorString());
    m_shape->addItems(m_data.shapeNames());
    // The first shape is filled here, before the signal is connected below, so filling the box
    // does not call `ComBoxXCChange` a second time.
    if (m_shape->count() > 0) {
        m_shape->setCurrentIndex(0);
        ComBoxXCChange();
    }
    connect(m_shape, &QComboBox::currentIndexChanged, this, &TFrmAreaCalc::ComBoxXCChange);
    // The values are what the user came to type; the shape box is a click away.
    if (m_grid->rowCount() > 0)
        m_grid->setFocus();
}

void TFrmAreaCalc::ComBoxXCChange()
{
    // Rows are cleared first, so a name that is not found leaves an empty grid and a null
    // `m_current`, and Make then does nothing.
    m_grid->setRowCount(0);
    m_current = m_data.findShape(m_shape->currentText());
    if (!m_current)
        return;
    const std::vector<AreaExp::ParameterRow> rows = AreaExp::parameterRows(*m_current);
    m_grid->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        m_grid->setItem(r, ColNote, centred(rows[size_t(r)].description, false));
        m_grid->setItem(r, ColName, centred(rows[size_t(r)].name, false));
        m_grid->setItem(r, ColValue, centred(QString(), true));
    }
    // Typing starts in the first value cell.
    if (!rows.empty())
        m_grid->setCurrentCell(0, ColValue);
}

void TFrmAreaCalc::commitGridEditor()
{
    static_cast<ParameterGrid*>(m_grid)->commitEditor();
}

// The commit comes first so a value still in its editor is counted. Values go in grid row order,
// which is the order of `parameterRows`; a missing item counts as an empty string.
void TFrmAreaCalc::BtnMakeClick()
{
    commitGridEditor();
    if (!m_current)
        return;
    QStringList values;
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        const QTableWidgetItem* item = m_grid->item(r, ColValue);
        values.append(item ? item->text() : QString());
    }
    m_formula->setText(AreaExp::generate(*m_current, values));
    // Long formulas are read from their start.
    m_formula->setCursorPosition(0);
    m_formula->setToolTip(m_formula->text());
}

void TFrmAreaCalc::BtnInsertClick()
{
    // `m_sheet` is a `QPointer`, null once the sheet has been destroyed, and then the insert is
    // skipped.
    if (!m_sheet)
        return;
    InsertFormulaRow(*m_sheet, m_formula->text());
}

int TFrmAreaCalc::InsertFormulaRow(TFrmChild& sheet, const QString& formula)
{
    grid::DataGrid& g = sheet.EGrid();
    // Any edit open in the sheet is closed before the rows move under it.
    sheet.view()->closeEditor(true);
    int top = g.currentRow();
    // With a selection, its first range's top row is used instead of the current row.
    if (!g.selection().isEmpty())
        top = g.selection().first().top;
    // The row below `top`, kept below the fixed rows and at most one past the end; `std::clamp`
    // needs `fixedRows` not above `rowCount`. Example: top 5 gives row 6; with 10 rows and top 12
    // it gives 10, an append.
    const int row = std::clamp(top + 1, g.fixedRows(), g.rowCount());
    // The current column is kept unless it is a fixed one.
    const int col = std::max(g.currentCol(), g.fixedCols());
    // The insert and the text are bracketed as one undo step.
    sheet.history().beginAction();
    g.insertRows(row, 1);
    g.setText(scLengthFormula, row, formula);
    sheet.history().endAction();
    // Column first, then row.
    sheet.view()->goToCell(col, row);
    return row;
}
