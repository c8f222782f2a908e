/*
 * Hosts one sheet document. A splitter holds the catalogue panel on the left and the grid view on
 * the right. The view is bound to the sheet grid through a table model whose hooks supply cell
 * colour and editability, and turn each commit into one undo step. The document's path lives in
 * the window title. Saving, Save As, auto-save and save-on-close all go through
 * confirmOverwriteDamaged and writeFile. Status text, the progress sweep and the calculator's
 * reports go to the SheetHost. Closing asks first unless closeAnswered has set m_answered, which
 * lets a caller ask on its own and close afterwards.
 */
#include "sheet/widgets/TFrmChild.h"

#include "platform/AppSettings.h"
#include "platform/DocumentBackup.h"
#include "platform/ProgramFolder.h"
#include "platform/widgets/GridItemDelegate.h"
#include "platform/widgets/GridTableModel.h"
#include "platform/widgets/GridView.h"
#include "platform/widgets/MessageBox.h"
#include "sheet/Catalogue.h"
#include "sheet/ResourceLibrary.h"
#include "sheet/SheetEditing.h"
#include "sheet/SheetFiles.h"
#include "sheet/SheetLayout.h"
#include "sheet/widgets/CataloguePanel.h"
#include "sheet/widgets/PageControlHint.h"
#include "sheet/widgets/SheetEditor.h"
#include "sheet/widgets/SheetHost.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QSplitter>
#include <QTimer>

#include <algorithm>

namespace {
constexpr int kPanelWidth = 217;
} // namespace

// m_calc and m_history take m_grid by reference. m_grid is declared before them in the class, so
// it is already constructed when they receive it.
TFrmChild::TFrmChild(SheetHost* host, const AppSettings& settings, std::shared_ptr<SteelLibrary> steel,
                     QWidget* parent)
    : QWidget(parent)
    , m_host(host)
    , m_settings(settings)
    , m_calc(m_grid, settings.options())
    , m_history(m_grid, 100)
    , m_steel(std::move(steel))
{
    // The window deletes itself once closed, so its destructor runs and emits documentClosed while
    // the title still holds the path.
    setAttribute(Qt::WA_DeleteOnClose);
    m_model = new GridTableModel(m_grid, this);
    // The colour hook reads the options on every call, so a colour change needs only the viewport
    // repaint connected further down.
    m_model->setColorHook([this](int col, int row) { return sheetCellColor(m_grid, col, row, m_settings.options()); });
    m_model->setEditableHook([](int col, int row) { return sheetCellEditable(col, row); });
    m_model->setCommitHook([this](int col, int row, const QString& text) {
        // The user's commit and the recalculation it causes are one undo step.
        m_history.beginAction();
        m_grid.setText(col, row, text);
        m_history.endAction();
    });

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setHandleWidth(8);
    m_leftPanel = new CataloguePanel(m_splitter);
    m_view = new GridView(m_model, m_splitter);
    m_splitter->addWidget(m_leftPanel);
    m_splitter->addWidget(m_view);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    // 800 is only a starting share. With stretch factor 1 the view, not the panel, takes any extra
    // width.
    m_splitter->setSizes({kPanelWidth, 800});
    m_leftPanel->hide();
    // Dragged shut, the panel is closed as by the command, so the toggles follow.
    connect(m_splitter, &QSplitter::splitterMoved, this, [this] {
        // Only a drag that leaves the panel's pane exactly 0 wide closes it; a narrow but nonzero
        // pane stays open.
        if (catalogueOpen() && m_splitter->sizes().value(0) == 0)
            setCatalogueOpen(false);
    });
    connect(m_leftPanel, &CataloguePanel::refreshRequested, this, &TFrmChild::RebuildCatalogue);
    connect(m_leftPanel, &CataloguePanel::rowRequested, this, &TFrmChild::cxTreeIndexDblClick);
    connect(m_leftPanel, &CataloguePanel::textRequested, this, &TFrmChild::TreeViewSourceDblClick);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);

    // The editor is created after the view because it binds to *m_view. setupGrids must also
    // follow the view, since it sets the view's delegate options and font.
    m_editor = std::make_unique<SheetEditor>(m_grid, *m_view, m_history, m_calc);
    // The host receives this window's recalculation reports until the destructor removes it.
    m_calc.setReporter(m_host);
    setupGrids();
    m_picker = new PageControlHint(m_grid, m_view, m_history, *m_steel, m_settings);

    connect(m_view, &GridView::currentCellChanged, this, &TFrmChild::onCurrentCellChanged);
    connect(m_view, &GridView::mouseSelectionChanged, this, &TFrmChild::onMouseSelection);
    connect(m_view, &GridView::deletePressed, this, [this] { m_editor->clear(); });
    connect(m_view, &GridView::rightClicked, this, [this](const QPoint& pos) {
        // Over the steel columns a right click belongs to the steel picker.
        const int col = m_grid.currentCol();
        // scType through scGrade are the steel columns; a right click there raises no context menu
        // from this window.
        if (col < scType || col > scGrade)
            Q_EMIT contextMenuRequested(pos);
    });
    // New colours show at once; row height, font and auto-completion stay as the sheet has them.
    connect(&m_settings, &AppSettings::changed, m_view->viewport(), qOverload<>(&QWidget::update));
    m_autoSave.setSingleShot(false);
    connect(&m_autoSave, &QTimer::timeout, this, &TFrmChild::TimerAutoSaveTimer);
}

TFrmChild::~TFrmChild()
{
    // The host is detached before anything else, so nothing from m_calc reaches it while the
    // window is going away.
    m_calc.setReporter(nullptr);
    Q_EMIT documentClosed(path());
}

void TFrmChild::setupGrids()
{
    // The print grid is only ever widened here, never narrowed.
    if (m_print.colCount() < kSheetColCount)
        m_print.setColCount(kSheetColCount);
    const TAppOptions& options = m_settings.options();
    for (grid::DataGrid* g : {&m_grid, &m_print}) {
        g->setDefaultRowHeight(options.RowHigh);
        g->setAutoRowHeight(true);
    }
    for (int c : {int(scMemberName), int(scLengthFormula), int(scCountFormula)}) {
        m_grid.setColWordWrap(c, true);
        m_print.setColWordWrap(c, true);
    }
    m_view->delegate()->setAutoComplete(options.CellAutoComplete);
    // A completed formula is a wrong quantity nobody sees.
    m_view->delegate()->setAutoCompleteColumns([](int col) { return col != scLengthFormula && col != scCountFormula; });
    // An empty font name falls back to the default face, and a size of zero or less falls back to
    // 9 points.
    QFont f(options.FontName.isEmpty() ? QStringLiteral("宋体") : options.FontName);
    f.setPointSize(options.FontSize > 0 ? options.FontSize : 9);
    m_view->setFont(f);
    m_view->applyColumnLayout();
}

void TFrmChild::newDocument(const QString& path)
{
    setPath(path);
    setupNewSheet(m_grid);
    setupGrids();
    // Clearing last means undo cannot step back into the previous document or into the new sheet's
    // setup.
    m_history.clear();
}

bool TFrmChild::loadDocument(const QString& path, QString* message)
{
    setPath(path);
    QString msg;
    const sheetfiles::LoadResult st = sheetfiles::loadSheet(path, m_grid, msg);
    // The message is handed back before the result is checked, so a failed load also reports why.
    if (message)
        *message = msg;
    if (st == sheetfiles::LoadResult::Failed)
        return false;
    m_damaged = st == sheetfiles::LoadResult::Damaged;
    // Only a save to this exact path asks about damage. After Save As to another path, the target
    // no longer matches and no question comes.
    m_damagedPath = m_damaged ? path : QString();
    setupGrids();
    m_history.clear();
    RebuildCatalogue();
    return true;
}

bool TFrmChild::confirmOverwriteDamaged(const QString& path)
{
    if (!m_damaged || path != m_damagedPath)
        return true;
    const auto answer = MessageBox::ask(
        this, QStringLiteral("提示"),
        QStringLiteral("文件“%1”打开时读取到损坏的内容。\n\n保存将覆盖原文件；覆盖之前，原文件会先复制到文件夹“%2”中。\n\n要继续保存吗？")
            .arg(path, QDir::toNativeSeparators(programFile(backup::backupFolderName()))),
        QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return false;
    // Kept whatever the backup option says: it may be the only copy of the user's data.
    if (QFile::exists(path) && backup::BackupDocument(path, programFolder(), QDateTime::currentDateTime()).isEmpty())
        return false;
    // Cleared only after the copy, so later saves of the same file no longer ask.
    m_damaged = false;
    return true;
}

bool TFrmChild::writeFile(const QString& path, QString* error)
{
    // Any open cell editor is closed before the grid is written.
    m_view->closeEditor(true);
    QString reason;
    if (sheetfiles::saveSheet(path, m_grid, reason))
        return true;
    if (error)
        *error = reason;
    return false;
}

TFrmChild::SaveResult TFrmChild::save(QString* error)
{
    const QString p = path();
    if (!confirmOverwriteDamaged(p))
        return SaveResult::Cancelled;
    if (!writeFile(p, error))
        return SaveResult::Failed;
    // The backup copies the file just written. Its result is not checked, because the save itself
    // has already succeeded.
    if (m_settings.options().CreateBak)
        backup::BackupDocument(p, programFolder(), QDateTime::currentDateTime());
    m_host->ShowProgressSweep(200);
    return SaveResult::Saved;
}

TFrmChild::SaveResult TFrmChild::saveAs(const QString& newPath, QString* error)
{
    if (!confirmOverwriteDamaged(newPath))
        return SaveResult::Cancelled;
    if (!writeFile(newPath, error))
        return SaveResult::Failed;
    // The title changes only after a successful write, so a failed Save As leaves the window on
    // its old path.
    setPath(newPath);
    m_host->ShowProgressSweep(200);
    return SaveResult::Saved;
}

void TFrmChild::RefreshAll()
{
    m_view->closeEditor(true);
    // The whole recalculation is one undo step.
    m_history.beginAction();
    m_calc.RefreshAll();
    m_history.endAction();
}

bool TFrmChild::findNext(const QString& text)
{
    // Example: a hit at column 3, row 10 leaves that cell current, so searching again from there
    // starts behind it. If the user has moved to another cell, that cell itself is searched too.
    const bool afterHit = m_findHit == QPoint(m_grid.currentCol(), m_grid.currentRow());
    if (!sheetedit::findInSheet(m_grid, text, afterHit))
        return false;
    m_findHit = QPoint(m_grid.currentCol(), m_grid.currentRow());
    return true;
}

bool TFrmChild::catalogueOpen() const
{
    return !m_leftPanel->isHidden();
}

void TFrmChild::setCatalogueOpen(bool open)
{
    if (open == catalogueOpen())
        return;
    m_leftPanel->setVisible(open);
    // Example: a splitter 1000 wide with an 8-wide handle gets sizes {217, 775}. std::max keeps
    // the view at least 1 wide when the splitter is narrower than the panel.
    if (open && m_splitter->sizes().value(0) < 40) {
        // Dragged shut last time: it opens at its own width again.
        const int total = m_splitter->width();
        m_splitter->setSizes({kPanelWidth, std::max(total - kPanelWidth - m_splitter->handleWidth(), 1)});
    }
    Q_EMIT catalogueToggled(open);
}

void TFrmChild::RebuildCatalogue()
{
    m_leftPanel->setCatalogue(buildCatalogue(m_grid));
}

void TFrmChild::cxTreeIndexDblClick(int row)
{
    // Example: with 2 fixed rows and 50 rows, requests for rows 0, 1 and 50 are ignored.
    if (row < m_grid.fixedRows() || row >= m_grid.rowCount())
        return;
    m_view->closeEditor(true);
    const QModelIndex cell = m_model->indexOfCell(scMemberName, row);
    m_view->scrollTo(cell, QAbstractItemView::PositionAtTop);
    m_view->setCurrentIndex(cell);
}

void TFrmChild::TreeViewSourceDblClick(const QString& text)
{
    m_view->closeEditor(true);
    const int col = m_grid.currentCol();
    const int row = m_grid.currentRow();
    // Only a cell the user could type into: a quantity cell holds the computed value.
    if (col < m_grid.fixedCols() || row < m_grid.fixedRows() || !m_grid.isValid(col, row) || !sheetCellEditable(col, row))
        return;
    m_history.beginAction();
    // The resource text is always appended to the cell's whole text, never inserted at a caret.
    m_grid.setText(col, row, m_grid.text(col, row) + text);
    m_history.endAction();
}

void TFrmChild::loadResources()
{
    ResourceLibrary lib;
    const QString path = ResourceLibrary::defaultPath();
    if (!lib.load(path)) {
        // Told once the window is on screen, not from inside its show.
        const QString reason = lib.errorString();
        QTimer::singleShot(0, this, [this, path, reason] {
            MessageBox::error(this, QStringLiteral("读取资源库文件失败：\n\n%1\n\n%2").arg(QDir::toNativeSeparators(path), reason));
        });
    }
    // The panel gets whatever nodes the library holds, also after a failed load.
    m_leftPanel->setResources(lib.nodes());
}

QString TFrmChild::positionText(int col, int row)
{
    // Row comes before column: positionText(3, 10) shows 10 as the row and 3 as the column.
    return QStringLiteral("行:%1  列:%2").arg(row).arg(col);
}

void TFrmChild::onCurrentCellChanged(int col, int row)
{
    // Panel 1 shows the position and panel 0 returns to the ready text. Panel 3's selection
    // statistics are cleared until the next mouse selection.
    m_host->setStatusPanel(1, positionText(col, row));
    m_host->setStatusPanel(0, TSheetCalc::kReadyStatus);
    m_host->setStatusPanel(3, QString());
    // The picker hears of the move before the window's own signal goes out.
    m_picker->cellChanged(col, row);
    Q_EMIT currentCellChanged(col, row);
}

void TFrmChild::onMouseSelection()
{
    m_host->setStatusPanel(3, sheetedit::selectionStatistics(m_grid));
}

void TFrmChild::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Everything below runs on the first show only.
    if (m_shown)
        return;
    m_shown = true;
    setCatalogueOpen(false);
    loadResources();
    // SaveTime is in minutes: 5 gives an interval of 300000 ms. A value of 0 or less leaves
    // auto-save off.
    if (m_settings.options().SaveTime > 0)
        m_autoSave.start(m_settings.options().SaveTime * 60000);
}

void TFrmChild::TimerAutoSaveTimer()
{
    // The timer is stopped while the questions are open, so no further timeout re-enters during a
    // modal dialog.
    m_autoSave.stop();
    if (m_settings.options().SaveHint
        && MessageBox::ask(this, QStringLiteral("提示"), QStringLiteral("提醒：现在需要立即保存您的工作成果吗？"),
                           QMessageBox::Information, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
            != QMessageBox::Yes) {
        // start() without an argument reuses the interval set in showEvent.
        m_autoSave.start();
        return;
    }
    // A declined damage question skips only this round and keeps the timer running.
    if (!confirmOverwriteDamaged(path())) {
        m_autoSave.start();
        return;
    }
    QString error;
    if (!writeFile(path(), &error)) {
        // Left stopped: a window whose file cannot be written stops trying on its own.
        MessageBox::error(this, QStringLiteral("自动保存文件失败：\n\n%1").arg(error));
        return;
    }
    m_host->ShowProgressSweep(200);
    m_autoSave.start();
}

QMessageBox::StandardButton TFrmChild::askToClose()
{
    // Yes is the default button.
    return MessageBox::ask(
        this, QStringLiteral("提示"),
        QStringLiteral("Varnek钢结构算量文件：\n\n") + path() + QStringLiteral("\n\n") + QStringLiteral("内容已被更改,在关闭前保存此文件吗?"),
        QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
}

bool TFrmChild::saveBeforeClose()
{
    QString error;
    const SaveResult r = save(&error);
    // A Cancelled save (the damage question declined) returns false without a message; only a
    // Failed save shows its reason.
    if (r == SaveResult::Failed)
        MessageBox::error(this, error);
    if (r != SaveResult::Saved)
        return false;
    m_host->ShowProgressSweep(200);
    return true;
}

bool TFrmChild::closeAnswered()
{
    m_answered = true;
    // Closes the enclosing frame when there is one, so the frame's own close handling runs.
    // closeEvent then sees m_answered and asks nothing.
    QWidget* frame = parentWidget() ? parentWidget() : this;
    const bool closed = frame->close();
    // If the close was refused, the flag drops back so that a later ordinary close asks again.
    m_answered = closed;
    return closed;
}

void TFrmChild::closeEvent(QCloseEvent* event)
{
    if (!m_answered) {
        const auto answer = askToClose();
        // No closes without saving. Yes closes only when saveBeforeClose succeeded.
        if (answer == QMessageBox::Cancel || (answer == QMessageBox::Yes && !saveBeforeClose())) {
            event->ignore();
            return;
        }
    }
    // Auto-save stops before the close is accepted, so no timeout fires into the closing window.
    m_autoSave.stop();
    setProperty("closing", true);
    event->accept();
}
