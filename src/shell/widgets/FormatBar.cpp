/*
 * Draws the format bar's icons in code, keeps the bar's buttons and font boxes in step with the
 * current cell, and sends the user's picks to the active sheet's editor. ShowCellFormat and
 * ShowOptionFont fill the bar while m_syncing is set. While that flag is set, the alignment, style
 * and font handlers ignore the bar, so a shown format is not applied back. The active sheet is
 * fetched through activeChild on each use, and nothing acts when it gives null. placeBars puts the
 * bar on the standard bar's row or on its own row, depending on the window width.
 */
#include "shell/widgets/FormatBar.h"

#include "platform/widgets/FileDialog.h"
#include "platform/widgets/GridTableModel.h"
#include "platform/widgets/GridView.h"
#include "shell/widgets/MainCommands.h"
#include "sheet/widgets/SheetEditor.h"
#include "sheet/widgets/TFrmChild.h"

#include <QAction>
#include <QFontComboBox>
#include <QIconEngine>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QStyle>
#include <QToolBar>

namespace {

// An icon drawn by code into whatever size and pixel ratio asks for it, so it stays crisp.
class PaintedIcon : public QIconEngine {
public:
    using Draw = std::function<void(QPainter&, const QRectF&)>;
    explicit PaintedIcon(Draw draw)
        : m_draw(std::move(draw))
    {
    }
    void paint(QPainter* p, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        // State is saved and restored so that antialiasing and the reduced opacity do not leak
        // into the painter the caller keeps using.
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // Disabled icons are the same drawing at 35% opacity; the active and selected modes draw
        // unchanged.
        if (mode == QIcon::Disabled)
            p->setOpacity(0.35);
        m_draw(*p, QRectF(rect));
        p->restore();
    }
    // Each clone carries the same drawing function, so copies of the icon draw alike.
    QIconEngine* clone() const override { return new PaintedIcon(m_draw); }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pm(size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }

private:
    Draw m_draw;
};

QIcon letterIcon(QChar letter, bool bold, bool italic, bool underline, QColor bar = QColor())
{
    return QIcon(new PaintedIcon([=](QPainter& p, const QRectF& r) {
        QFont f(QStringLiteral("Serif"));
        // The letter is 80% of the icon height in pixels, which is 12 pixels for a 16-pixel icon.
        f.setPixelSize(int(r.height() * 0.8));
        f.setBold(bold);
        f.setItalic(italic);
        f.setUnderline(underline);
        p.setFont(f);
        p.setPen(Qt::black);
        QRectF text = r;
        // With a colour bar, the letter's box loses its bottom 22%. The bar fills a strip 18%
        // high, starting 20% above the bottom and inset one pixel on each side; on 16 pixels the
        // strip is about 2.9 pixels.
        if (bar.isValid())
            text.setBottom(r.bottom() - r.height() * 0.22);
        p.drawText(text, Qt::AlignCenter, QString(letter));
        if (bar.isValid())
            p.fillRect(QRectF(r.left() + 1, r.bottom() - r.height() * 0.2, r.width() - 2, r.height() * 0.18), bar);
    }));
}

QIcon alignIcon(Qt::Alignment align)
{
    return QIcon(new PaintedIcon([=](QPainter& p, const QRectF& r) {
        // Draws four bars, each a fifth of the height apart, alternating between 90% and 60% of
        // the width; on 16 pixels they start at 2.4, 5.6, 8.8 and 12.0 and are 1.44 thick.
        const qreal step = r.height() / 5;
        for (int i = 0; i < 4; ++i) {
            const qreal w = r.width() * (i % 2 ? 0.6 : 0.9);
            qreal x = r.left() + r.width() * 0.05;
            if (align == Qt::AlignHCenter)
                x = r.center().x() - w / 2;
            else if (align == Qt::AlignRight)
                x = r.right() - r.width() * 0.05 - w;
            p.fillRect(QRectF(x, r.top() + step * (i + 0.75), w, step * 0.45), Qt::black);
        }
    }));
}

QIcon fillIcon()
{
    return QIcon(new PaintedIcon([](QPainter& p, const QRectF& r) {
        // A tipped bucket over the colour it pours.
        const QRectF bucket(r.left() + r.width() * 0.25, r.top() + r.height() * 0.1, r.width() * 0.45, r.height() * 0.45);
        p.save();
        // Rotating about the bucket's centre tips it in place, which is why the rect is drawn
        // around the origin; restore undoes the turn before the yellow strip is drawn.
        p.translate(bucket.center());
        p.rotate(-35);
        p.setPen(QPen(Qt::black, std::max<qreal>(1.0, r.width() / 14)));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(-bucket.width() / 2, -bucket.height() / 2, bucket.width(), bucket.height()));
        p.restore();
        p.fillRect(QRectF(r.left() + 1, r.bottom() - r.height() * 0.2, r.width() - 2, r.height() * 0.18), QColor(255, 255, 0));
    }));
}

} // namespace

FormatBar::FormatBar(QMainWindow* window, MainCommands& commands, std::function<TFrmChild*()> activeChild)
    : QObject(window)
    , m_window(window)
    , m_cmd(commands)
    , m_activeChild(std::move(activeChild))
{
    // Pictures instead of captions (the captions stay as tool tips), so the bar fits beside
    // the standard bar on a screen of 1400 pixels.
    m_cmd.bold->setIcon(letterIcon(u'B', true, false, false));
    m_cmd.italic->setIcon(letterIcon(u'I', false, true, false));
    m_cmd.underline->setIcon(letterIcon(u'U', false, false, true));
    m_cmd.alignLeft->setIcon(alignIcon(Qt::AlignLeft));
    m_cmd.alignCenter->setIcon(alignIcon(Qt::AlignHCenter));
    m_cmd.alignRight->setIcon(alignIcon(Qt::AlignRight));
    m_cmd.fillColor->setIcon(fillIcon());
    m_cmd.fontColor->setIcon(letterIcon(u'A', false, false, false, QColor(255, 0, 0)));
    m_cmd.formatBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_cmd.formatBar->setIconSize(QSize(16, 16));
    m_cmd.fontName->setMaximumWidth(120);
    m_cmd.fontSize->setFixedWidth(44);
    connectActions();
}

void FormatBar::placeBars()
{
    // The format bar sits right of the standard bar while both fit on one row; on a narrow
    // screen it takes a row of its own instead of hiding buttons in the overflow.
    QToolBar* standard = m_cmd.standardBar;
    QToolBar* format = m_cmd.formatBar;
    // Leaves room for both bars' handles plus 16 pixels of slack: with a 10-pixel handle, bars of
    // 900 and 400 pixels fit a 1400-pixel window, since 900 + 400 + 36 ≤ 1400.
    const int handles = 2 * m_window->style()->pixelMetric(QStyle::PM_ToolBarHandleExtent) + 16;
    const bool fits = standard->sizeHint().width() + format->sizeHint().width() + handles <= m_window->width();
    const bool broken = m_window->toolBarBreak(format);
    // The break changes only when it disagrees with the fit, so calling this on every resize does
    // nothing while the state holds.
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
    // Held over every update below so that the handlers checking it do not apply the shown values
    // back to the selection.
    m_syncing = true;
    const grid::GridFont f = g.cellFont(col, row);
    const grid::GridCell* cell = g.cell(col, row);
    if (cell && cell->font != 0) {
        showFont(f.name, SheetEditor::fontPoints(f));
    } else {
        // A cell without a font of its own is drawn in the sheet view's font (the options').
        const QFont shown = c->view()->font();
        // A pointSize of 0 or less falls back to the rounded pointSizeF.
        showFont(shown.family(), shown.pointSize() > 0 ? shown.pointSize() : qRound(shown.pointSizeF()));
    }
    // The style buttons follow cellFont for every cell, whether or not the font is the cell's own.
    m_cmd.bold->setChecked(f.styleBits & grid::fsBold);
    m_cmd.italic->setChecked(f.styleBits & grid::fsItalic);
    m_cmd.underline->setChecked(f.styleBits & grid::fsUnderline);
    grid::HAlign a = s.hAlign;
    // Any other alignment value leaves the three buttons as they were.
    if (a == grid::HAlign::Left || a == grid::HAlign::Center || a == grid::HAlign::Right) {
        m_cmd.alignLeft->setChecked(a == grid::HAlign::Left);
        m_cmd.alignCenter->setChecked(a == grid::HAlign::Center);
        m_cmd.alignRight->setChecked(a == grid::HAlign::Right);
    }
    m_syncing = false;
}

void FormatBar::ShowOptionFont(const QString& name, int points)
{
    m_syncing = true;
    showFont(name, points);
    m_syncing = false;
}

void FormatBar::showFont(const QString& name, int points)
{
    // The name as the sheet stores it (宋体), not the face this system draws it with.
    m_cmd.fontName->setCurrentFont(QFont(name));
    // Set after setCurrentFont, which may settle on a different face, so the edit box ends up
    // showing the stored name.
    m_cmd.fontName->setEditText(name);
    m_cmd.fontSize->setCurrentText(QString::number(points));
}

void FormatBar::connectActions()
{
    auto align = [this](QAction* pressed, grid::HAlign a) {
        connect(pressed, &QAction::triggered, this, [this, pressed, a] {
            if (m_syncing)
                return;
            // The three alignment actions are made exclusive by hand: the pressed one ends up
            // checked even when the click had unchecked it.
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
        // An invalid colour from the dialog applies nothing; the fill dialog opens on white and
        // the font colour dialog on black.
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
            // All three style buttons are read, so each click applies the whole combination: bold
            // and underline checked give fsBold | fsUnderline.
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
    // activated fires only on a pick by the user, not when showFont sets the box.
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
