#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>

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
    // Columns whose editors may complete (all when not set): formula columns must not.
    void setAutoCompleteColumns(std::function<bool(int col)> allowed) { m_completeColumn = std::move(allowed); }
    // A text that starts like a number or a formula is never completed: "0.2" must not
    // become "0.25*0.3" because that stands higher up in the column.
    static bool startsLikeNumber(const QString& text);
    QLineEdit* openEditor() const { return m_editor; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    GridTableModel* m_model;
    bool m_autoComplete = false;
    std::function<bool(int col)> m_completeColumn;
    mutable QPointer<QLineEdit> m_editor;
};
