#pragma once

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QTableView>

namespace surfacelookup {
struct Table;
}

// One reference table of the surface-area lookup as a read-only model. The horizontal
// header carries two rows: row 1 in the display role, row 0 in kTopHeaderRole.
class SurfaceLookupModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kTopHeaderRole = Qt::UserRole + 1;

    explicit SurfaceLookupModel(const surfacelookup::Table& table, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    const surfacelookup::Table& m_table;
};

// Two header rows; the model column's two cells are one.
class TwoRowHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit TwoRowHeader(QWidget* parent = nullptr);

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};

// A table that shows its cells and gives none of them away: copying and editing are off.
class SurfaceLookupView : public QTableView {
    Q_OBJECT
public:
    explicit SurfaceLookupView(const surfacelookup::Table& table, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
};
