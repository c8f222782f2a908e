/*
 * Builds the program's single surface-area window: a length and a count box, then one tab per
 * entry of `surfacePages()`, each built by `makePage`. Each tab's dimension boxes are stored in
 * `m_boxes` in tab order. 计算 reads the shown tab's boxes with the length and count, passes them to
 * `computeSurface`, and writes the result only when it is computed. Tab index, `m_boxes` index and
 * `SurfacePage` value are used interchangeably, so `surfacePages()` must list pages in enum order.
 * `g_instance` tracks the open window for `showInstance` and `instance`.
 */
#include "tools/widgets/TFrmCalcBMJ.h"

#include "platform/widgets/CommandRegistry.h"
#include "tools/widgets/SectionSketch.h"
#include "tools/widgets/ToolWindowParts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <optional>

using namespace sectioncalc;

namespace {

// The program's one window of this kind, emptied when it closes.
QPointer<QWidget> g_instance;

// Every box is named "Txt" plus its variable; `makePage` strips those three characters again to
// tell the sketch which variable a box carries.
QLineEdit* numberBox(const QString& name, int width, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QStringLiteral("Txt") + name);
    box->setFixedWidth(width);
    return box;
}

QLabel* rightLabel(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

} // namespace

TFrmCalcBMJ::TFrmCalcBMJ(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("型钢表面积计算"));
    setObjectName(QStringLiteral("TFrmCalcBMJ"));
    toolwin::applyToolFont(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(6);
    layout->addWidget(toolwin::makeHeaderBand(QStringLiteral("此处可以计算型钢表面积。"), this));

    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 0, 8, 0);
    body->setSpacing(6);
    auto* top = new QHBoxLayout;
    top->setSpacing(4);
    m_length = numberBox(QStringLiteral("L"), 56, this);
    // The starting texts come from `sectioncalc` as UTF-16 literals.
    m_length->setText(QString::fromUtf16(kInitialLength));
    m_count = numberBox(QStringLiteral("n"), 56, this);
    m_count->setText(QString::fromUtf16(kInitialCount));
    top->addWidget(new QLabel(QStringLiteral("型钢长度(m)："), this));
    top->addWidget(m_length);
    top->addSpacing(12);
    top->addWidget(new QLabel(QStringLiteral("型钢数量："), this));
    top->addWidget(m_count);
    top->addWidget(new QLabel(QStringLiteral("根、块"), this));
    top->addStretch(1);
    body->addLayout(top);

    m_pages = new QTabWidget(this);
    for (const SurfacePageInfo& info : surfacePages()) {
        QList<QLineEdit*> boxes;
        m_pages->addTab(makePage(info, boxes), info.caption);
        m_boxes.append(boxes);
    }
    body->addWidget(m_pages, 1);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(4);
    m_resultText = new QLabel(QStringLiteral("计算结果"), this);
    m_resultText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_result = toolwin::makeResultBox(this);
    m_result->setObjectName(QStringLiteral("TxtResult"));
    m_result->setFixedWidth(70);
    m_calc = new QPushButton(QStringLiteral("计算"), this);
    // Default button, so Enter in any box calculates.
    m_calc->setDefault(true);
    m_calc->setFixedWidth(60);
    connect(m_calc, &QPushButton::clicked, this, &TFrmCalcBMJ::BtnCalcClick);
    bottom->addWidget(m_resultText, 1);
    bottom->addWidget(m_result);
    bottom->addWidget(new QLabel(QStringLiteral("m2"), this));
    bottom->addSpacing(6);
    bottom->addWidget(m_calc);
    body->addLayout(bottom);
    layout->addLayout(body, 1);
    toolwin::fixSizeAndCentre(this, QSize(352, 335));
}

TFrmCalcBMJ::~TFrmCalcBMJ() = default;

// Appends the page's dimension boxes to `boxes` in the order of `info.inputs`, with one label per
// input from `info.labels`. The Angle page puts all boxes on one line with a hint and a sketch
// below. Other pages use rows of label, box and "(mm)", plus a sketch only for the H, CZ and Round
// pages.
QWidget* TFrmCalcBMJ::makePage(const SurfacePageInfo& info, QList<QLineEdit*>& boxes)
{
    auto* w = new QWidget;
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(10);
    if (info.page == SurfacePage::Angle) {
        // One line: L leg × leg × thickness.
        auto* line = new QHBoxLayout;
        line->setSpacing(3);
        for (qsizetype i = 0; i < info.inputs.size(); ++i) {
            line->addWidget(new QLabel(info.labels[i], w));
            QLineEdit* box = numberBox(info.inputs[i], 44, w);
            line->addWidget(box);
            boxes.append(box);
        }
        line->addWidget(new QLabel(QStringLiteral("(mm)"), w));
        line->addStretch(1);
        auto* col = new QVBoxLayout;
        col->addLayout(line);
        auto* below = new QHBoxLayout;
        auto* hint = new QLabel(QStringLiteral("边宽A×边宽B×边厚d，\n边厚不计入表面积。"), w);
        hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        below->addWidget(hint);
        auto* sketch = new SectionSketch(SectionSketch::Kind::Angle, w);
        for (QLineEdit* box : boxes)
            sketch->follow(box, box->objectName().mid(3));
        below->addWidget(sketch, 1);
        col->addLayout(below, 1);
        row->addLayout(col, 1);
        return w;
    }
    auto* form = new QGridLayout;
    form->setHorizontalSpacing(4);
    form->setVerticalSpacing(6);
    for (qsizetype i = 0; i < info.inputs.size(); ++i) {
        QLineEdit* box = numberBox(info.inputs[i], 64, w);
        QLabel* label = rightLabel(info.labels[i], w);
        label->setBuddy(box);
        form->addWidget(label, int(i), 0);
        form->addWidget(box, int(i), 1);
        form->addWidget(new QLabel(QStringLiteral("(mm)"), w), int(i), 2);
        boxes.append(box);
    }
    // An empty stretching row after the last input keeps the rows packed at the top.
    form->setRowStretch(int(info.inputs.size()), 1);
    row->addLayout(form);
    std::optional<SectionSketch::Kind> kind;
    if (info.page == SurfacePage::H)
        kind = SectionSketch::Kind::HotRolledH;
    else if (info.page == SurfacePage::CZ)
        kind = SectionSketch::Kind::C;
    else if (info.page == SurfacePage::Round)
        kind = SectionSketch::Kind::Round;

    if (kind) {
        auto* sketch = new SectionSketch(*kind, w);
        row->addWidget(sketch, 1);
        for (QLineEdit* box : boxes)
            sketch->follow(box, box->objectName().mid(3));
    } else {
        // Pages without a sketch fill the space with a stretch instead.
        row->addStretch(1);
    }
    return w;
}

TFrmCalcBMJ* TFrmCalcBMJ::showInstance(QWidget* parent)
{
    // The factory runs only when `showSingleInstance` decides a new window is needed; the result
    // is read back through `g_instance`.
    commands::showSingleInstance(g_instance, [parent] { return new TFrmCalcBMJ(parent); });
    return instance();
}

TFrmCalcBMJ* TFrmCalcBMJ::instance()
{
    // Null when no window is open or the pointer holds another type.
    return qobject_cast<TFrmCalcBMJ*>(g_instance.data());
}

QLineEdit* TFrmCalcBMJ::box(SurfacePage page, const QString& name) const
{
    // A name that is not an input of the page gives -1 and so null; otherwise the same position in
    // that page's box list.
    const qsizetype i = surfacePage(page).inputs.indexOf(name);
    return i < 0 ? nullptr : m_boxes[qsizetype(page)][i];
}

void TFrmCalcBMJ::BtnCalcClick()
{
    // The shown tab's index is taken as the page.
    const auto page = SurfacePage(m_pages->currentIndex());
    QStringList dims;
    for (const QLineEdit* e : m_boxes[qsizetype(page)])
        dims.append(e->text());
    const SurfaceResult r = computeSurface(page, m_length->text(), m_count->text(), dims);
    // Any status other than `Computed` leaves the previous label and result as they were.
    if (r.status != CalcResult::Computed)
        return;
    m_resultText->setText(r.resultText);
    m_result->setText(r.areaText);
}
