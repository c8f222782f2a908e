/*
 * Lets the user tick which of a sheet's columns are shown. The constructor builds a checkable list
 * and fills it through FormShow from columnconfig's offered columns for the sheet's grid. It then
 * sizes the list so every row fits. Ticking only sets a changed flag. BtnOKClick turns the ticks,
 * in list order, into one bool per offered column and passes them with the sheet's history to
 * setColumnsShown before it accepts. A registered command opens the dialog for the active sheet
 * window.
 */
#include "shell/widgets/TFrmColSet.h"

#include "platform/widgets/CommandRegistry.h"
#include "platform/widgets/GridView.h"
#include "sheet/ColumnConfig.h"
#include "sheet/widgets/TFrmChild.h"

#include <QAction>
#include <QMainWindow>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

TFrmColSet::TFrmColSet(TFrmChild* sheet, QWidget* parent)
    : QDialog(parent)
    , m_sheet(sheet)
{
    setWindowTitle(QStringLiteral("列配置"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* label = new QLabel(QStringLiteral("此处选中您需要显示(或打印)的列"), this);
    ChkBox = new QListWidget(this);
    ChkBox->setObjectName(QStringLiteral("ChkBox"));
    // Ticks are the only choice here; a highlighted row would look like another one.
    ChkBox->setSelectionMode(QAbstractItemView::NoSelection);
    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(QStringLiteral("确定(&O)"), QDialogButtonBox::AcceptRole);
    auto* cancel = buttons->addButton(QStringLiteral("取消(&C)"), QDialogButtonBox::RejectRole);
    ok->setObjectName(QStringLiteral("BtnOK"));
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TFrmColSet::BtnOKClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(ChkBox, 1);
    layout->addWidget(buttons);

    FormShow();
    // Connected after FormShow, so setting the check states while the list fills does not count as
    // a change.
    connect(ChkBox, &QListWidget::itemChanged, this, [this] { m_changed = true; });
    // Every column in sight without scrolling.
    const int rows = std::max(ChkBox->count(), 1);
    // For example, 12 columns with 18-pixel rows and a 1-pixel frame give 12*18 + 2 + 4 = 222
    // pixels.
    ChkBox->setMinimumHeight(ChkBox->sizeHintForRow(0) * rows + 2 * ChkBox->frameWidth() + 4);
    ChkBox->setMinimumWidth(std::max(ChkBox->sizeHintForColumn(0) + 40, label->sizeHint().width()));
    // Fixed to its own hint, so the dialog cannot be resized.
    setFixedSize(sizeHint());
}

void TFrmColSet::FormShow()
{
    ChkBox->clear();
    // A null sheet leaves the list empty, and OK then writes nothing.
    if (m_sheet) {
        for (const columnconfig::OfferedColumn& c : columnconfig::offeredColumns(m_sheet->EGrid())) {
            // A heading of several lines reads as one line in the list.
            auto* item = new QListWidgetItem(QString(c.title).replace(u'\n', u' '), ChkBox);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            item->setCheckState(c.shown ? Qt::Checked : Qt::Unchecked);
        }
    }
    // Reset after filling, so a freshly filled list counts as unchanged.
    m_changed = false;
}

void TFrmColSet::BtnOKClick()
{
    // Without a tick changed, nothing is passed to setColumnsShown and OK only closes the dialog.
    if (m_changed && m_sheet) {
        QList<bool> shown;
        for (int i = 0; i < ChkBox->count(); ++i)
            shown.append(ChkBox->item(i)->checkState() == Qt::Checked);
        // The view's cell editor is closed before the column change is applied.
        m_sheet->view()->closeEditor(true);
        columnconfig::setColumnsShown(m_sheet->EGrid(), m_sheet->history(), shown);
    }
    accept();
}

namespace {
VARNEK_COMMAND("configColumns", [](QAction* a, const CommandContext& c) {
    QObject::connect(a, &QAction::triggered, c.window, [c] {
        // Only an active document that is a TFrmChild opens the dialog. Any other document, or a
        // context without an activeDocument callback, does nothing.
        auto* sheet = qobject_cast<TFrmChild*>(c.activeDocument ? c.activeDocument() : nullptr);
        if (!sheet)
            return;
        TFrmColSet dlg(sheet, c.window);
        dlg.exec();
    });
});
} // namespace
