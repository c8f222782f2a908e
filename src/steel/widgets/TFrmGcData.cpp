/*
 * A modal window that edits its own copy (`m_lib`) of the program's steel library in three
 * read-only grids and hands the result back to the shared library only when 保存 succeeds. The
 * constructor builds the grids, refreshes the shared library from disk, copies it and fills the
 * grids. Every add, edit or delete takes values from a TFrmGcZB dialog, changes `m_lib` by list
 * index, sets `m_modified` and rebuilds all grids through fill(). Grid rows are in library list
 * order and filtering only hides rows, so a row number is the library index. Each grid's hidden
 * last column holds the key that filterSpecs() uses to show one type's specifications.
 */
#include "steel/widgets/TFrmGcData.h"

#include "platform/ProgramFolder.h"
#include "platform/widgets/CommandRegistry.h"
#include "platform/widgets/FileDialog.h"
#include "platform/widgets/MessageBox.h"
#include "steel/widgets/TFrmGcZB.h"

#include <QAction>
#include <QMainWindow>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The exchange-file filter shared by the import and export file dialogs.
const QString kGckFilter = QStringLiteral("Varnek钢材库(*.GCK)");

// `width` is in pixels; setRow() adds vertical centering to `align`.
struct Column {
    const char* title;
    int width;
    Qt::Alignment align;
};

// Paints the code column like the leading fixed column of a grid: button face,
// never marked by the row selection.
class FixedColumnDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // State_Selected is cleared after the base class has filled the option, so the row highlight
    // never paints in this column even when its row is current.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->state &= ~QStyle::State_Selected;
        option->backgroundBrush = option->palette.brush(QPalette::Button);
        option->palette.setBrush(QPalette::Text, option->palette.brush(QPalette::ButtonText));
    }
};

// Builds a read-only, one-row-selection grid with one column more than `cols`; that extra last
// column is hidden and holds the entry's key. For example, kTypeCols has two columns, so the type
// grid gets three and column 2 carries the type ID. Entries change only through the dialogs, never
// by editing cells.
QTableWidget* makeGrid(QWidget* parent, const QString& name, const QList<Column>& cols, bool fixedLead = false)
{
    auto* g = new QTableWidget(0, int(cols.size()) + 1, parent);
    g->setObjectName(name);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(18);
    g->horizontalHeader()->setHighlightSections(false);
    g->setStyleSheet(QStringLiteral("QTableWidget { gridline-color: silver; }"));
    // The chosen row stays marked while a button or the other list has the focus.
    QPalette pal = g->palette();
    // Copying the active highlight colors into the inactive group keeps the chosen row visible
    // after the focus leaves the grid.
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Active, QPalette::HighlightedText));
    g->setPalette(pal);
    QStringList titles;
    for (int i = 0; i < cols.size(); ++i) {
        titles << QString::fromUtf8(cols[i].title);
        g->setColumnWidth(i, cols[i].width);
    }
    titles << QString();
    g->setHorizontalHeaderLabels(titles);
    g->setColumnHidden(int(cols.size()), true);
    if (fixedLead)
        g->setItemDelegateForColumn(0, new FixedColumnDelegate(g));
    return g;
}

// Writes `values` from column 0 onward; values past `cols` (the hidden key) get no alignment
// because they have no Column entry.
void setRow(QTableWidget* g, int row, const QStringList& values, const QList<Column>& cols)
{
    for (int c = 0; c < values.size(); ++c) {
        auto* item = new QTableWidgetItem(values[c]);
        if (c < cols.size())
            item->setTextAlignment(cols[c].align | Qt::AlignVCenter);
        g->setItem(row, c, item);
    }
}

// The codes are what users type in the picker: the code column is as wide as the widest
// code of the list, never narrower than its usual width.
void fitCodeColumn(QTableWidget* g, int usual)
{
    // The margin leaves room for the focus frame on both sides plus a few pixels: with a frame
    // margin of 2 it is 2*(2+1)+4 = 10, so a code 45 pixels wide makes the column 55, above the
    // type list's usual 30.
    const QFontMetrics fm(g->font());
    const int margin = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1) + 4;
    int w = usual;
    for (int r = 0; r < g->rowCount(); ++r)
        if (const QTableWidgetItem* item = g->item(r, 0))
            w = std::max(w, fm.horizontalAdvance(item->text()) + margin);
    g->setColumnWidth(0, w);
}

// Titles are UTF-8 and are converted in makeGrid(); the first width of each list is the usual
// code-column width passed to fitCodeColumn().
const QList<Column> kTypeCols = {{"代号", 30, Qt::AlignHCenter}, {"名称", 100, Qt::AlignLeft}};
const QList<Column> kSpecCols = {{"代号", 60, Qt::AlignHCenter},
                                 {"规格", 100, Qt::AlignHCenter},
                                 {"单重", 80, Qt::AlignRight},
                                 {"单位", 60, Qt::AlignHCenter},
                                 {"表面积(m2)", 80, Qt::AlignRight}};
const QList<Column> kGradeCols = {{"代号", 50, Qt::AlignHCenter}, {"名称", 200, Qt::AlignLeft}};

} // namespace

// `m_shared` is kept by reference so a successful save can replace the program's library; all
// edits go to `m_lib` until then.
TFrmGcData::TFrmGcData(SteelLibrary& library, QWidget* parent)
    : QDialog(parent)
    , m_shared(library)
{
    setWindowTitle(QStringLiteral("系统钢材表"));
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(12);
    setFont(f);
    setFixedSize(608, 465);

    auto* band = new QWidget(this);
    band->setObjectName(QStringLiteral("headerBand"));
    band->setAutoFillBackground(true);
    QPalette bp = band->palette();
    bp.setColor(QPalette::Window, Qt::white);
    band->setPalette(bp);
    auto* icon = new QLabel(band);
    icon->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(32, 32));
    auto* text = new QLabel(QStringLiteral("此处可以维护系统中的钢材类型、规格、理重、牌号等信息。"), band);
    auto* bandLayout = new QHBoxLayout(band);
    bandLayout->setContentsMargins(12, 8, 12, 8);
    bandLayout->addWidget(icon);
    bandLayout->addWidget(text, 1);

    // The object names become the prefixes of the list buttons' names in makeListPanel().
    m_types = makeGrid(this, QStringLiteral("TGrid"), kTypeCols, true);
    m_specs = makeGrid(this, QStringLiteral("SGrid"), kSpecCols);
    m_grades = makeGrid(this, QStringLiteral("PGrid"), kGradeCols, true);
    // The filter lets eventFilter() swallow the copy key on the specification grid.
    m_specs->installEventFilter(this);

    m_pages = new QTabWidget(this);
    auto* page1 = new QWidget;
    auto* p1 = new QHBoxLayout(page1);
    // The type list is narrow; the five specification columns need the rest of the page.
    QWidget* typePanel = makeListPanel(0, QStringLiteral("类型列表："), m_types);
    typePanel->setFixedWidth(160);
    p1->addWidget(typePanel);
    p1->addWidget(makeListPanel(1, QStringLiteral("规格列表："), m_specs), 1);
    auto* page2 = new QWidget;
    auto* p2 = new QHBoxLayout(page2);
    p2->addWidget(makeListPanel(2, QString(), m_grades));
    m_pages->addTab(page1, QStringLiteral(" 类型、规格 "));
    m_pages->addTab(page2, QStringLiteral(" 牌号 "));

    auto button = [this](const QString& text, const QString& name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    QPushButton* imp = button(QStringLiteral("导入(&O)"), QStringLiteral("BtnImport"));
    QPushButton* exp = button(QStringLiteral("导出(&S)"), QStringLiteral("BtnExport"));
    QPushButton* save = button(QStringLiteral("保存(&S)"), QStringLiteral("BtnSave"));
    QPushButton* cancel = button(QStringLiteral("取消(&C)"), QStringLiteral("BtnCancel"));
    connect(imp, &QPushButton::clicked, this, &TFrmGcData::importLibrary);
    connect(exp, &QPushButton::clicked, this, &TFrmGcData::exportLibrary);
    connect(save, &QPushButton::clicked, this, &TFrmGcData::saveLibrary);
    connect(cancel, &QPushButton::clicked, this, &TFrmGcData::cancel);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(imp);
    buttons->addWidget(exp);
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(band);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 0, 8, 0);
    body->addWidget(m_pages, 1);
    body->addLayout(buttons);
    layout->addLayout(body, 1);

    // Connected before the first fill() so each change of the current type row re-filters the
    // specifications.
    connect(m_types, &QTableWidget::currentCellChanged, this, [this] { filterSpecs(); });

    // Refreshing first means the copy starts from the file as it is now when the shared library
    // has no unsaved changes; a damaged library is reported once here and the grids stay empty.
    m_shared.refresh();
    m_lib = m_shared;
    if (m_lib.isDamaged())
        MessageBox::error(this, m_lib.errorString());
    fill();
}

// The library's own path wins; without one, the program folder's GcData.XML is used and loaded. A
// missing file ends here with a message and no window; a file that fails to load opens the window,
// whose constructor reports the damage.
void TFrmGcData::open(QWidget* parent, SteelLibrary& library)
{
    const QString path = library.filePath().isEmpty() ? programFile(QStringLiteral("GcData.XML")) : library.filePath();
    if (!QFileInfo::exists(path)) {
        MessageBox::error(parent, QStringLiteral("无法打开文件“%1”：文件不存在").arg(QDir::toNativeSeparators(path)));
        return;
    }
    if (library.filePath().isEmpty())
        library.LoadSteelLibrary(path);
    TFrmGcData w(library, parent);
    w.exec();
}

// Each list's button and its context-menu action run the same closure, so 新增/编辑/删除 behave the same
// either way; the buttons are named from the grid, for example "TGrid_0" for the type list's 新增.
// An empty label adds no label row.
QWidget* TFrmGcData::makeListPanel(int list, const QString& label, QTableWidget* grid)
{
    auto* panel = new QWidget;
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(0, 0, 0, 0);
    if (!label.isEmpty())
        v->addWidget(new QLabel(label, panel));
    v->addWidget(grid, 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    const QString names[3] = {QStringLiteral("新增"), QStringLiteral("编辑"), QStringLiteral("删除")};
    const QString menuNames[3] = {QStringLiteral("新增(&N)"), QStringLiteral("编辑(&E)"), QStringLiteral("删除(&D)")};
    const std::function<void()> run[3] = {[this, list] { addEntry(list); }, [this, list] { editEntry(list); },
                                          [this, list] { deleteEntry(list); }};
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(names[i], panel);
        b->setAutoDefault(false);
        b->setObjectName(QStringLiteral("%1_%2").arg(grid->objectName()).arg(i));
        connect(b, &QPushButton::clicked, this, run[i]);
        row->addWidget(b);
        auto* a = new QAction(menuNames[i], grid);
        connect(a, &QAction::triggered, this, run[i]);
        grid->addAction(a);
    }
    v->addLayout(row);
    return panel;
}

// Any value other than 0 or 1 gives the grade grid.
QTableWidget* TFrmGcData::listOf(int list) const
{
    return list == 0 ? m_types : list == 1 ? m_specs : m_grades;
}

// Rebuilds every row from `m_lib` and puts the current rows back, clamped to the new counts. With
// five types and row 4 current, deleting that type leaves four rows and clamp(4, 0, 3) selects row
// 3; with no row current (-1) the first row is chosen. All specifications are loaded, and
// filterSpecs() then hides those of other types.
void TFrmGcData::fill()
{
    const int typeRow = m_types->currentRow();
    const int gradeRow = m_grades->currentRow();
    const QList<SteelType>& types = m_lib.steelTypes();
    m_types->setRowCount(int(types.size()));
    for (int i = 0; i < types.size(); ++i)
        setRow(m_types, i, {types[i].SID, types[i].Name, types[i].ID}, kTypeCols);
    const QList<SteelSpec>& specs = m_lib.steelSpecs();
    m_specs->setRowCount(int(specs.size()));
    for (int i = 0; i < specs.size(); ++i) {
        const SteelSpec& s = specs[i];
        setRow(m_specs, i, {s.SID, s.Spec, s.Heft, s.Units, s.Area, s.PID}, kSpecCols);
    }
    const QList<SteelGrade>& grades = m_lib.steelGrades();
    m_grades->setRowCount(int(grades.size()));
    for (int i = 0; i < grades.size(); ++i)
        setRow(m_grades, i, {grades[i].SID, grades[i].Name}, kGradeCols);
    fitCodeColumn(m_types, kTypeCols[0].width);
    fitCodeColumn(m_specs, kSpecCols[0].width);
    fitCodeColumn(m_grades, kGradeCols[0].width);
    if (m_types->rowCount() > 0)
        m_types->setCurrentCell(std::clamp(typeRow, 0, m_types->rowCount() - 1), 0);
    if (m_grades->rowCount() > 0)
        m_grades->setCurrentCell(std::clamp(gradeRow, 0, m_grades->rowCount() - 1), 0);
    // Called even when the type row stays the same, because currentCellChanged does not fire then
    // and the rebuilt specification rows would all be shown.
    filterSpecs();
}

// Returns -1 when no type row is current.
int TFrmGcData::selectedTypeIndex() const
{
    const int r = m_types->currentRow();
    return r >= 0 && r < m_types->rowCount() ? r : -1;
}

// Shows only the specifications whose hidden PID (column 5) equals the hidden ID (column 2) of the
// current type, compared as exact strings. The first shown row becomes current; when none is
// shown, the current index is cleared so edit and delete find no row.
void TFrmGcData::filterSpecs()
{
    const int t = selectedTypeIndex();
    const QString id = t >= 0 ? m_types->item(t, 2)->text() : QString();
    int first = -1;
    for (int r = 0; r < m_specs->rowCount(); ++r) {
        const bool shown = t >= 0 && m_specs->item(r, 5)->text() == id;
        m_specs->setRowHidden(r, !shown);
        if (shown && first < 0)
            first = r;
    }
    if (first >= 0) {
        m_specs->setCurrentCell(first, 0);
    } else {
        m_specs->clearSelection();
        m_specs->setCurrentIndex(QModelIndex());
    }
}

// A specification needs a current type, whose hidden ID becomes its PID. The dialog gets no
// library, so it only collects values; the entry goes into `m_lib` and reaches the file only when
// 保存 succeeds. The new entry is last in its list, so after fill() the last row is made current;
// for a specification that row belongs to the current type and is shown.
void TFrmGcData::addEntry(int list)
{
    if (list == 1 && selectedTypeIndex() < 0)
        return;
    const int mode = list == 0 ? edAddType : list == 1 ? edAddSpec : edAddGrade;
    TFrmGcZB d(mode, nullptr, QString(), this);
    if (d.exec() != QDialog::Accepted)
        return;
    bool done = false;
    if (list == 0)
        done = m_lib.appendSteelType(d.value(1), d.value(2));
    else if (list == 1)
        done = m_lib.appendSteelSpec(m_types->item(selectedTypeIndex(), 2)->text(), d.value(1), d.value(2),
                                     d.value(3), d.value(4), d.value(5));
    else
        done = m_lib.appendSteelGrade(d.value(1), d.value(2));
    // Appending fails when the list element is missing or the library is damaged; the message
    // comes from the library.
    if (!done) {
        MessageBox::error(this, m_lib.errorString());
        return;
    }
    m_modified = true;
    fill();
    QTableWidget* g = listOf(list);
    g->setCurrentCell(g->rowCount() - 1, 0);
}

// A hidden row is a specification of another type and is never edited. The dialog is filled from
// every visible column in order, so a specification row fills all five boxes and a type or grade
// row the first two. The row number is passed as the library index.
void TFrmGcData::editEntry(int list)
{
    QTableWidget* g = listOf(list);
    const int r = g->currentRow();
    if (r < 0 || r >= g->rowCount() || g->isRowHidden(r))
        return;
    const int mode = list == 0 ? edEditType : list == 1 ? edEditSpec : edEditGrade;
    TFrmGcZB d(mode, nullptr, QString(), this);
    QStringList values;
    for (int c = 0; c < g->columnCount() - 1; ++c)
        values << g->item(r, c)->text();
    d.setValues(values);
    if (d.exec() != QDialog::Accepted)
        return;
    if (list == 0)
        m_lib.setSteelType(r, d.value(1), d.value(2));
    else if (list == 1)
        m_lib.setSteelSpec(r, d.value(1), d.value(2), d.value(3), d.value(4), d.value(5));
    else
        m_lib.setSteelGrade(r, d.value(1), d.value(2));
    m_modified = true;
    fill();
    g->setCurrentCell(r, 0);
}

// The question defaults to No. Removing a type also removes its specifications; fill() then
// selects the next type row, or the previous one when the last row was removed.
void TFrmGcData::deleteEntry(int list)
{
    QTableWidget* g = listOf(list);
    const int r = g->currentRow();
    if (r < 0 || r >= g->rowCount() || g->isRowHidden(r))
        return;
    const QString what[3] = {QStringLiteral("类型"), QStringLiteral("规格"), QStringLiteral("牌号")};
    if (MessageBox::ask(this, QStringLiteral("提示"), QStringLiteral("你真的要删除当前选择的%1吗？").arg(what[list]),
                        QMessageBox::Information, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    const bool done = list == 0 ? m_lib.removeSteelType(r) : list == 1 ? m_lib.removeSteelSpec(r) : m_lib.removeSteelGrade(r);
    if (!done)
        return;
    m_modified = true;
    const int typeRow = m_types->currentRow();
    fill();
    // The type row read before fill() is made current again so the list stays on the same type
    // after a specification is removed.
    if (list == 1 && typeRow >= 0)
        m_types->setCurrentCell(typeRow, 0);
}

// When the file changed since it was read, the save writes its new content with this window's
// changes, and `m_lib` becomes that. On failure the window stays open with its changes. On success
// the shared library takes this copy and the grids are rebuilt before the window closes.
bool TFrmGcData::saveLibrary()
{
    if (!m_lib.SaveSteelLibrary()) {
        MessageBox::error(this, m_lib.errorString());
        return false;
    }
    // What was saved may hold another program's entries too: the lists show the file.
    m_shared = m_lib;
    fill();
    m_modified = false;
    accept();
    return true;
}

// Setting `m_discard` first makes reject() close without asking to save.
void TFrmGcData::cancel()
{
    m_discard = true;
    reject();
}

// Also reached through Esc and the window's close button. Yes saves and closes only if the save
// succeeds; a failed save leaves the window open. No and 取消 close without saving.
void TFrmGcData::reject()
{
    if (m_modified && !m_discard) {
        const auto answer = MessageBox::ask(this, QStringLiteral("提示"), QStringLiteral("钢材库已修改，是否保存？"),
                                            QMessageBox::Question,
                                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
        if (answer == QMessageBox::Cancel)
            return;
        if (answer == QMessageBox::Yes) {
            saveLibrary();
            return;
        }
    }
    QDialog::reject();
}

// Exports this window's copy, unsaved changes included.
void TFrmGcData::exportLibrary()
{
    const QString path =
        FileDialog::getSaveFileName(this, QStringLiteral("导出钢材库"), QString(), kGckFilter, QStringLiteral("GCK"));
    if (path.isEmpty())
        return;
    if (!m_lib.exportLibrary(path))
        MessageBox::error(this, m_lib.errorString());
}

// The merge changes only this copy; `m_modified` is set only when something was added, so
// importing a file whose entries are all present does not prompt to save on close.
void TFrmGcData::importLibrary()
{
    const QString path = FileDialog::getOpenFileName(this, QStringLiteral("导入钢材库"), QString(), kGckFilter);
    if (path.isEmpty())
        return;
    SteelImportCounts counts;
    if (!m_lib.importLibrary(path, &counts)) {
        MessageBox::error(this, m_lib.errorString());
        return;
    }
    if (counts.types + counts.specs + counts.grades > 0)
        m_modified = true;
    fill();
    MessageBox::info(this, steelImportReport(counts));
}

// Matching the platform's Copy sequence and returning true drops the key press before the grid can
// copy.
bool TFrmGcData::eventFilter(QObject* watched, QEvent* event)
{
    // The specification list gives nothing to the clipboard.
    if (watched == m_specs && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy))
        return true;
    return QDialog::eventFilter(watched, event);
}

// The action does nothing when the command context carries no steel library.
VARNEK_COMMAND("steelLibrary", [](QAction* a, const CommandContext& c) {
    QObject::connect(a, &QAction::triggered, c.window, [c] {
        if (c.steelLibrary)
            TFrmGcData::open(c.window, *c.steelLibrary);
    });
});
