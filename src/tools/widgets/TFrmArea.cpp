/*
 * Dialog for looking up section areas from an AreaData file. Choosing a family in the combo box
 * fills the type list with that family's models, and selecting a model fills the area list with
 * its lines. Both handlers share m_id, which ComBoxNameChange passes to AreaData and
 * ListBoxTypeClick later reads, so a type lookup always uses the family chosen last.
 */
#include "tools/widgets/TFrmArea.h"

#include "platform/widgets/MessageBox.h"
#include "tools/widgets/ToolWindowParts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

QListWidget* infoList(QWidget* parent)
{
    auto* list = new QListWidget(parent);
    QPalette pal = list->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::ToolTipBase));
    pal.setColor(QPalette::Text, pal.color(QPalette::ToolTipText));
    list->setPalette(pal);
    return list;
}

} // namespace

TFrmArea::TFrmArea(QWidget* parent, const QString& path)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("截面积查询"));
    setObjectName(QStringLiteral("TFrmArea"));
    toolwin::applyToolFont(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 10);
    layout->setSpacing(8);
    layout->addWidget(toolwin::makeHeaderBand(QStringLiteral("此处可以查询型材截面特性。"), this));

    m_name = new QComboBox(this);
    m_name->setObjectName(QStringLiteral("ComBoxName"));
    m_type = infoList(this);
    m_type->setObjectName(QStringLiteral("ListBoxType"));
    m_area = infoList(this);
    m_area->setObjectName(QStringLiteral("ListBoxMJ"));
    // The area list only displays results; it can take neither a selection nor the focus.
    m_area->setSelectionMode(QAbstractItemView::NoSelection);
    m_area->setFocusPolicy(Qt::NoFocus);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(12, 0, 12, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(4);
    auto* nameLabel = new QLabel(QStringLiteral("名称："), this);
    nameLabel->setBuddy(m_name);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(m_name, 1);
    grid->addLayout(nameRow, 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("型号："), this), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("截面面积："), this), 1, 1);
    // The type list spans rows 2 and 3, and row 3 stretches, so the type list grows with the
    // dialog while the area list stays three lines high.
    grid->addWidget(m_type, 2, 0, 2, 1);
    grid->addWidget(m_area, 2, 1);
    m_area->setFixedHeight(3 * m_area->fontMetrics().height() + 12);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid, 1);
    toolwin::fixSizeAndCentre(this, QSize(382, 436));

    const QString file = path.isEmpty() ? AreaData::defaultPath() : path;
    // A failed load is reported, but the dialog still opens and lists whatever familyNames
    // returns.
    if (!m_data.load(file))
        MessageBox::error(parent, m_data.errorString());
    m_name->addItems(m_data.familyNames());
    if (m_name->count() > 0) {
        m_name->setCurrentIndex(0);
        // This is called directly, before the signals are connected, so the first family fills the
        // list exactly once.
        ComBoxNameChange();
    }
    connect(m_name, &QComboBox::currentIndexChanged, this, &TFrmArea::ComBoxNameChange);
    connect(m_type, &QListWidget::itemClicked, this, &TFrmArea::ListBoxTypeClick);
    // The arrow keys walk the list as well as the mouse does.
    connect(m_type, &QListWidget::currentRowChanged, this, &TFrmArea::ListBoxTypeClick);
}

void TFrmArea::ComBoxNameChange()
{
    m_type->clear();
    m_area->clear();
    // m_id is passed to familyId here, and both modelTypes and later findModel read it.
    m_data.familyId(m_name->currentText(), m_id);
    m_type->addItems(m_data.modelTypes(m_id));
}

void TFrmArea::ListBoxTypeClick()
{
    const QListWidgetItem* item = m_type->currentItem();
    // This also covers the currentRowChanged(−1) that clearing the list sends: with no current
    // item, the area list is left alone.
    if (!item || !item->isSelected())
        return;
    m_area->clear();
    // If no model matches, the area list stays empty after the clear above.
    if (const AreaData::Model* m = m_data.findModel(m_id, item->text()))
        m_area->addItems(AreaData::areaLines(*m));
}
