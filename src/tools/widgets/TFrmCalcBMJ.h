#pragma once

#include "tools/SectionCalc.h"

#include <QDialog>
#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The surface-area calculator: a length and a count, five pages of dimensions, and the
// area of the page shown when 计算 is pressed. One window for the whole program.
class TFrmCalcBMJ : public QDialog {
    Q_OBJECT
public:
    explicit TFrmCalcBMJ(QWidget* parent = nullptr);
    ~TFrmCalcBMJ() override;

    static TFrmCalcBMJ* showInstance(QWidget* parent);
    static TFrmCalcBMJ* instance();

    QTabWidget* pages() const { return m_pages; }
    QLineEdit* lengthBox() const { return m_length; }
    QLineEdit* countBox() const { return m_count; }
    // A dimension box by its name on the page (h, b, tw, t, c, D, A, B, d, W, H), or null.
    QLineEdit* box(sectioncalc::SurfacePage page, const QString& name) const;
    QLabel* resultText() const { return m_resultText; }
    QLineEdit* resultBox() const { return m_result; }
    QPushButton* calculateButton() const { return m_calc; }

    // 计算: the page shown.
    void BtnCalcClick();

private:
    QWidget* makePage(const sectioncalc::SurfacePageInfo& info, QList<QLineEdit*>& boxes);

    QLineEdit* m_length;
    QLineEdit* m_count;
    QTabWidget* m_pages;
    QList<QList<QLineEdit*>> m_boxes;
    QLabel* m_resultText;
    QLineEdit* m_result;
    QPushButton* m_calc;
};
