#pragma once

#include "tools/SectionCalc.h"

#include <QDialog>
#include <QList>

class QLineEdit;
class QTabWidget;
class SectionSketch;

// The unit-weight calculator: five pages of section dimensions, each recomputed as the
// user types. One window for the whole program.
class TFrmSteelDZ : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSteelDZ(QWidget* parent = nullptr);
    ~TFrmSteelDZ() override;

    // The open window brought back to normal and raised, or a new one shown.
    static TFrmSteelDZ* showInstance(QWidget* parent);
    // The open window, or null.
    static TFrmSteelDZ* instance();

    QTabWidget* pages() const { return m_pages; }
    // The dimension box of a page by its formula variable (h, b, tw, t, h1 …), or null.
    QLineEdit* box(sectioncalc::WeightPage page, const QString& name) const;
    QLineEdit* resultBox(sectioncalc::WeightPage page, int index = 0) const;
    SectionSketch* sketch(sectioncalc::WeightPage page) const;

    // Recomputes a page from its boxes; guarded and failed computations leave the results.
    void recompute(sectioncalc::WeightPage page);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Page {
        sectioncalc::WeightPage page;
        QList<QLineEdit*> inputs;
        QList<QLineEdit*> results;
        SectionSketch* sketch = nullptr;
    };
    QWidget* makePage(const sectioncalc::WeightPageInfo& info, Page& page);
    const Page* pageOf(const QObject* box) const;

    QTabWidget* m_pages;
    QList<Page> m_pageList;
};
