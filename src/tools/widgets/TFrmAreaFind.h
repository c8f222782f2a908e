#pragma once

#include <QDialog>

class QTabWidget;
class SurfaceLookupView;

// The surface-area lookup: five reference tables of rolled sections, read only.
class TFrmAreaFind : public QDialog {
    Q_OBJECT
public:
    explicit TFrmAreaFind(QWidget* parent = nullptr);

    QTabWidget* pages() const { return m_pages; }
    SurfaceLookupView* table(int page) const;

private:
    QTabWidget* m_pages;
};
