/*
 * Builds the program's single unit-weight window, with one tab per `WeightPageInfo`. Each tab's
 * input boxes, result boxes and sketch are recorded in a `Page` in `m_pageList`, in tab order and
 * indexed by `WeightPage`. Typing triggers `recompute` for the box's page, through key releases in
 * `eventFilter` and through `textEdited` for mouse pastes. `recompute` passes the input texts to
 * `computeUnitWeight` and writes the returned texts into the result boxes. `g_instance` tracks the
 * open window for `showInstance` and `instance`.
 */
#include "tools/widgets/TFrmSteelDZ.h"

#include "platform/widgets/CommandRegistry.h"
#include "tools/widgets/SectionSketch.h"
#include "tools/widgets/ToolWindowParts.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace sectioncalc;

namespace {

// The program's one window of this kind, emptied when it closes.
QPointer<QWidget> g_instance;

// Maps each page to the sketch drawn beside it; a value outside the listed cases falls back to the
// hot-rolled H sketch.
SectionSketch::Kind sketchKind(WeightPage page)
{
    switch (page) {
    case WeightPage::HotRolledH:
        return SectionSketch::Kind::HotRolledH;
    case WeightPage::TaperedH:
        return SectionSketch::Kind::Tapered;
    case WeightPage::C:
        return SectionSketch::Kind::C;
    case WeightPage::Z:
        return SectionSketch::Kind::Z;
    case WeightPage::IBeam:
        return SectionSketch::Kind::IBeam;
    }
    return SectionSketch::Kind::HotRolledH;
}

} // namespace

TFrmSteelDZ::TFrmSteelDZ(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("型钢单重计算"));
    setObjectName(QStringLiteral("TFrmSteelDZ"));
    toolwin::applyToolFont(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(6);
    layout->addWidget(toolwin::makeHeaderBand(QStringLiteral("此处可以计算型钢单位重量。"), this));
    m_pages = new QTabWidget(this);
    for (const WeightPageInfo& info : weightPages()) {
        // `makePage` fills the record before it is appended, since the list stores a copy.
        Page page{info.page, {}, {}, nullptr};
        QWidget* w = makePage(info, page);
        m_pageList.append(page);
        m_pages->addTab(w, info.caption);
    }
    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 0, 8, 0);
    body->addWidget(m_pages);
    layout->addLayout(body, 1);
    toolwin::fixSizeAndCentre(this, QSize(397, 334));
}

TFrmSteelDZ::~TFrmSteelDZ() = default;

QWidget* TFrmSteelDZ::makePage(const WeightPageInfo& info, Page& page)
{
    auto* w = new QWidget;
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(10);
    auto* form = new QGridLayout;
    form->setHorizontalSpacing(4);
    form->setVerticalSpacing(6);
    int r = 0;
    // `r` numbers the grid rows across both loops. Example with 4 inputs and 2 results: inputs in
    // rows 0–3, the rule in row 4, results in rows 5–6, and the stretch in row 7.
    for (qsizetype i = 0; i < info.inputs.size(); ++i, ++r) {
        auto* label = new QLabel(info.labels[i], w);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* box = new QLineEdit(w);
        box->setObjectName(QStringLiteral("Txt") + info.inputs[i]);
        box->setFixedWidth(64);
        label->setBuddy(box);
        // Key releases in each box reach `eventFilter`, which recomputes the page.
        box->installEventFilter(this);
        // Pasting or cutting with the mouse changes the text without a key.
        connect(box, &QLineEdit::textEdited, this, [this, p = info.page] { recompute(p); });
        form->addWidget(label, r, 0);
        form->addWidget(box, r, 1);
        form->addWidget(new QLabel(QStringLiteral("(mm)"), w), r, 2);
        page.inputs.append(box);
    }
    auto* rule = new QFrame(w);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    form->addWidget(rule, r++, 0, 1, 3);
    for (qsizetype i = 0; i < info.results.size(); ++i, ++r) {
        auto* label = new QLabel(info.results[i], w);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QLineEdit* box = toolwin::makeResultBox(w);
        // Result boxes are named TxtResult0, TxtResult1… in the order of `info.results`, each with
        // its unit from `info.units`.
        box->setObjectName(QStringLiteral("TxtResult%1").arg(i));
        box->setFixedWidth(64);
        form->addWidget(label, r, 0);
        form->addWidget(box, r, 1);
        form->addWidget(new QLabel(info.units[i], w), r, 2);
        page.results.append(box);
    }
    form->setRowStretch(r, 1);
    row->addLayout(form);
    page.sketch = new SectionSketch(sketchKind(info.page), w);
    // Here the sketch is given the variable names straight from `info.inputs`.
    for (qsizetype i = 0; i < info.inputs.size(); ++i)
        page.sketch->follow(page.inputs[i], info.inputs[i]);
    row->addWidget(page.sketch, 1);
    return w;
}

TFrmSteelDZ* TFrmSteelDZ::showInstance(QWidget* parent)
{
    commands::showSingleInstance(g_instance, [parent] { return new TFrmSteelDZ(parent); });
    return instance();
}

TFrmSteelDZ* TFrmSteelDZ::instance()
{
    return qobject_cast<TFrmSteelDZ*>(g_instance.data());
}

QLineEdit* TFrmSteelDZ::box(WeightPage page, const QString& name) const
{
    const qsizetype i = weightPage(page).inputs.indexOf(name);
    // Position of the variable in the page's inputs, or null when it is not one of them.
    return i < 0 ? nullptr : m_pageList[qsizetype(page)].inputs[i];
}

QLineEdit* TFrmSteelDZ::resultBox(WeightPage page, int index) const
{
    const QList<QLineEdit*>& r = m_pageList[qsizetype(page)].results;
    // Null for an index outside the page's result boxes.
    return index >= 0 && index < r.size() ? r[index] : nullptr;
}

SectionSketch* TFrmSteelDZ::sketch(WeightPage page) const
{
    return m_pageList[qsizetype(page)].sketch;
}

// Linear search of every page's inputs; any other watched object gives null, and `eventFilter`
// then ignores it.
const TFrmSteelDZ::Page* TFrmSteelDZ::pageOf(const QObject* box) const
{
    for (const Page& p : m_pageList)
        for (const QLineEdit* e : p.inputs)
            if (e == box)
                return &p;
    return nullptr;
}

void TFrmSteelDZ::recompute(WeightPage page)
{
    const Page& p = m_pageList[qsizetype(page)];
    QStringList texts;
    for (const QLineEdit* e : p.inputs)
        texts.append(e->text());
    const CalcResult r = computeUnitWeight(page, texts);
    if (r.status != CalcResult::Computed)
        return;
    // Writes only as many texts as both lists hold; a non-computed status above leaves every
    // result box unchanged.
    for (qsizetype i = 0; i < r.texts.size() && i < p.results.size(); ++i)
        p.results[i]->setText(r.texts[i]);
}

bool TFrmSteelDZ::eventFilter(QObject* watched, QEvent* event)
{
    // Release rather than press, so the box already holds the new text; the event is always passed
    // on and never consumed.
    if (event->type() == QEvent::KeyRelease)
        if (const Page* p = pageOf(watched))
            recompute(p->page);
    return QDialog::eventFilter(watched, event);
}
