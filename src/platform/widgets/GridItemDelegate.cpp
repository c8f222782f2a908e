#include "platform/widgets/GridItemDelegate.h"

#include "platform/widgets/GridTableModel.h"

#include <QCompleter>
#include <QLineEdit>
#include <QSet>
#include <QStringListModel>

GridItemDelegate::GridItemDelegate(GridTableModel* model, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
{
}

void GridItemDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (m_model->grid().colWordWrap(GridTableModel::gridCol(index)))
        option->features |= QStyleOptionViewItem::WrapText;
    else
        option->features &= ~QStyleOptionViewItem::WrapText;
}

QWidget* GridItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    auto* edit = new QLineEdit(parent);
    edit->setFrame(false);
    const int col = GridTableModel::gridCol(index);
    if (m_autoComplete && (!m_completeColumn || m_completeColumn(col))) {
        // The column's texts are gathered when an editor opens, not kept up to date on
        // every change: one pass per edit is cheap even on a long sheet. Texts that start
        // like a number are left out, so what the user types as a number stays as typed.
        const grid::DataGrid& g = m_model->grid();
        QSet<QString> seen;
        QStringList words;
        for (int row = 1; row < g.rowCount(); ++row) {
            const QString& t = g.text(col, row);
            if (!t.isEmpty() && !startsLikeNumber(t) && !seen.contains(t)) {
                seen.insert(t);
                words.append(t);
            }
        }
        auto* completer = new QCompleter(words, edit);
        completer->setCompletionMode(QCompleter::InlineCompletion);
        completer->setCaseSensitivity(Qt::CaseSensitive);
        edit->setCompleter(completer);
    }
    m_editor = edit;
    return edit;
}

bool GridItemDelegate::startsLikeNumber(const QString& text)
{
    if (text.isEmpty())
        return false;
    const QChar c = text.front();
    if (c.isDigit())   // also the full-width digits
        return true;
    // Signs, points (。 is one in a formula) and brackets, in their ASCII and full-width forms.
    static const QString starts = QStringLiteral("+-.([{=＋－．。（［｛");
    return starts.contains(c);
}

void GridItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        // Only on opening: a repaint must not throw away what is being typed.
        if (edit->property("loaded").toBool())
            return;
        edit->setProperty("loaded", true);
        edit->setText(index.data(Qt::EditRole).toString());
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}
