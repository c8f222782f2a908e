/*
 * Shows one surfacelookup::Table in a read-only table view. SurfaceLookupModel serves cell texts
 * and both header rows from a Table it holds by reference, so that Table must outlive the model.
 * TwoRowHeader asks the model for the top row under kTopHeaderRole and the bottom row under the
 * display role, and paints them as two stacked cells, or as one cell where they are equal.
 * SurfaceLookupView installs both, fixes the column widths from the table, and swallows the copy
 * and cut keys.
 */
#include "tools/widgets/SurfaceLookupView.h"

#include "tools/SurfaceLookup.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionHeader>

SurfaceLookupModel::SurfaceLookupModel(const surfacelookup::Table& table, QObject* parent)
    : QAbstractTableModel(parent)
    , m_table(table)
{
}

int SurfaceLookupModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: any valid parent has no children.
    return parent.isValid() ? 0 : int(m_table.rows.size());
}

int SurfaceLookupModel::columnCount(const QModelIndex& parent) const
{
    // The column count follows header1, not the rows. A row with fewer cells shows empty strings
    // in its missing columns (see data).
    return parent.isValid() ? 0 : int(m_table.header1.size());
}

QVariant SurfaceLookupModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    if (role == Qt::DisplayRole) {
        const QStringList& row = m_table.rows[size_t(index.row())];
        return index.column() < row.size() ? row[index.column()] : QString();
    }
    if (role == Qt::TextAlignmentRole)
        return int(index.column() == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant SurfaceLookupModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical header sections get empty text, so no row numbers appear in the fixed 40 px
    // indicator column.
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
    if (section < 0 || section >= columnCount())
        return {};
    if (role == Qt::DisplayRole)
        return m_table.header1[section];
    if (role == kTopHeaderRole)
        return m_table.header0[section];
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

Qt::ItemFlags SurfaceLookupModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

TwoRowHeader::TwoRowHeader(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(false);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter);
}

QSize TwoRowHeader::sectionSizeFromContents(int logicalIndex) const
{
    QSize s = QHeaderView::sectionSizeFromContents(logicalIndex);
    // The height is doubled to hold the two header rows.
    s.setHeight(2 * s.height());
    return s;
}

void TwoRowHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!rect.isValid() || !model())
        return;
    const QString top = model()->headerData(logicalIndex, orientation(), SurfaceLookupModel::kTopHeaderRole).toString();
    const QString bottom = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    auto cell = [&](const QRect& r, const QString& text) {
        QStyleOptionHeader opt;
        opt.initFrom(this);
        opt.rect = r;
        opt.section = logicalIndex;
        opt.orientation = orientation();
        opt.text = text;
        opt.textAlignment = Qt::AlignCenter;
        opt.position = QStyleOptionHeader::Middle;
        opt.state |= QStyle::State_Raised;
        style()->drawControl(QStyle::CE_Header, &opt, painter, this);
    };
    // Equal texts in both rows mark a column whose two header cells are one, such as the model
    // column.
    if (top == bottom) {
        // One cell over both rows.
        cell(rect, top);
        return;
    }
    // On an odd height the bottom cell takes the extra pixel: 41 splits into 20 and 21.
    const int half = rect.height() / 2;
    cell(QRect(rect.left(), rect.top(), rect.width(), half), top);
    cell(QRect(rect.left(), rect.top() + half, rect.width(), rect.height() - half), bottom);
}

SurfaceLookupView::SurfaceLookupView(const surfacelookup::Table& table, QWidget* parent)
    : QTableView(parent)
{
    // The header is set before the model, so setModel hands the new model to this header as well.
    setHorizontalHeader(new TwoRowHeader(this));
    setModel(new SurfaceLookupModel(table, this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setContextMenuPolicy(Qt::NoContextMenu);
    setDragEnabled(false);
    setWordWrap(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setFixedWidth(surfacelookup::kIndicatorWidth);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Column 0 gets modelWidth, and widths[i] goes to column i + 1; the H table thus sets 93 and
    // then four more widths.
    setColumnWidth(0, table.modelWidth);
    for (size_t i = 0; i < table.widths.size(); ++i)
        setColumnWidth(int(i) + 1, table.widths[i]);
}

void SurfaceLookupView::keyPressEvent(QKeyEvent* event)
{
    // The reference values are shown, not handed out.
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut)) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

bool SurfaceLookupView::event(QEvent* event)
{
    // Keep the copy keys here, so no shortcut elsewhere copies for us.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut)) {
            event->accept();
            return true;
        }
    }
    return QTableView::event(event);
}
