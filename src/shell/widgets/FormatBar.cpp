#include "shell/widgets/FormatBar.h"

#include "platform/widgets/FileDialog.h"
#include "platform/widgets/GridTableModel.h"
#include "shell/widgets/MainCommands.h"
#include "sheet/widgets/SheetEditor.h"
#include "sheet/widgets/TFrmChild.h"

#include <QAction>
#include <QFontComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QStyle>
#include <QToolBar>

FormatBar::FormatBar(QMainWindow* window, MainCommands& commands, std::function<TFrmChild*()> activeChild)
    : QObject(window)
    , m_window(window)
    , m_cmd(commands)
    , m_activeChild(std::move(activeChild))
{
    connectActions();
}

void FormatBar::placeBars()
{
    // The format bar sits right of the standard bar while both fit on one row; on a narrow
    // screen it takes a row of its own instead of hiding buttons in the overflow.
    QToolBar* standard = m_cmd.standardBar;
    QToolBar* format = m_cmd.formatBar;
    const int handles = 2 * m_window->style()->pixelMetric(QStyle::PM_ToolBarHandleExtent) + 16;
    const bool fits = standard->sizeHint().width() + format->sizeHint().width() + handles <= m_window->width();
    const bool broken = m_window->toolBarBreak(format);
    if (fits && broken)
        m_window->removeToolBarBreak(format);
    else if (!fits && !broken)
        m_window->insertToolBarBreak(format);
}

void FormatBar::ShowCellFormat(int col, int row)
{
    TFrmChild* c = m_activeChild();
    if (!c)
        return;
    const grid::DataGrid& g = c->EGrid();
    const grid::GridStyle& s = g.style(g.cellStyle(col, row));
    m_syncing = true;
    const grid::GridFont f = g.cellFont(col, row);
    m_cmd.fontName->setCurrentFont(QFont(f.name));
    m_cmd.fontName->setEditText(f.name);
    m_cmd.fontSize->setCurrentText(QString::number(SheetEditor::fontPoints(f)));
    m_cmd.bold->setChecked(f.styleBits & grid::fsBold);
    m_cmd.italic->setChecked(f.styleBits & grid::fsItalic);
    m_cmd.underline->setChecked(f.styleBits & grid::fsUnderline);
    grid::HAlign a = s.hAlign;
    if (a == grid::HAlign::Left || a == grid::HAlign::Center || a == grid::HAlign::Right) {
        m_cmd.alignLeft->setChecked(a == grid::HAlign::Left);
        m_cmd.alignCenter->setChecked(a == grid::HAlign::Center);
        m_cmd.alignRight->setChecked(a == grid::HAlign::Right);
    }
    m_syncing = false;
}

void FormatBar::connectActions()
{
    auto align = [this](QAction* pressed, grid::HAlign a) {
        connect(pressed, &QAction::triggered, this, [this, pressed, a] {
            if (m_syncing)
                return;
            for (QAction* x : {m_cmd.alignLeft, m_cmd.alignCenter, m_cmd.alignRight})
                x->setChecked(x == pressed);
            if (TFrmChild* c = m_activeChild())
                c->editor().setAlignment(a);
        });
    };
    align(m_cmd.alignLeft, grid::HAlign::Left);
    align(m_cmd.alignCenter, grid::HAlign::Center);
    align(m_cmd.alignRight, grid::HAlign::Right);
    connect(m_cmd.fillColor, &QAction::triggered, this, [this] {
        TFrmChild* c = m_activeChild();
        if (!c)
            return;
        const QColor col = FileDialog::getColor(m_window, Qt::white);
        if (col.isValid())
            c->editor().setBackground(GridTableModel::fromQColor(col));
    });
    connect(m_cmd.fontColor, &QAction::triggered, this, [this] {
        TFrmChild* c = m_activeChild();
        if (!c)
            return;
        const QColor col = FileDialog::getColor(m_window, Qt::black);
        if (col.isValid())
            c->editor().setFontColor(GridTableModel::fromQColor(col));
    });
    for (QAction* a : {m_cmd.bold, m_cmd.italic, m_cmd.underline}) {
        connect(a, &QAction::triggered, this, [this] {
            TFrmChild* c = m_activeChild();
            if (!c || m_syncing)
                return;
            quint16 bits = 0;
            if (m_cmd.bold->isChecked())
                bits |= grid::fsBold;
            if (m_cmd.italic->isChecked())
                bits |= grid::fsItalic;
            if (m_cmd.underline->isChecked())
                bits |= grid::fsUnderline;
            c->editor().ApplyFontStyle(bits);
        });
    }
    connect(m_cmd.fontName, &QComboBox::activated, this, [this] {
        if (TFrmChild* c = m_activeChild(); c && !m_syncing)
            c->editor().setFontName(m_cmd.fontName->currentText());
    });
    auto applySize = [this] {
        if (TFrmChild* c = m_activeChild(); c && !m_syncing)
            c->editor().setFontSize(m_cmd.fontSize->currentText().trimmed().toInt());
    };
    connect(m_cmd.fontSize, &QComboBox::activated, this, applySize);
    connect(m_cmd.fontSize->lineEdit(), &QLineEdit::returnPressed, this, applySize);
}
