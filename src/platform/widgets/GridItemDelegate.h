#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>

class QLineEdit;
class GridTableModel;

// Paints wrapped text only in the grid's word-wrap columns and edits cells in a line
// editor that may complete what is typed from the column's other texts.
class GridItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridItemDelegate(GridTableModel* model, QObject* parent = nullptr);

    void setAutoComplete(bool on) { m_autoComplete = on; }
    bool autoComplete() const { return m_autoComplete; }
    QLineEdit* openEditor() const { return m_editor; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    GridTableModel* m_model;
    bool m_autoComplete = false;
    mutable QPointer<QLineEdit> m_editor;
};
