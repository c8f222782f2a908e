#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;

// The about box: the program's icon, name and version and its legal notice.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

    QString productLine() const;
    QString productInfo() const;
    QString legalNotice() const;

private:
    QLabel* m_icon;
    QLabel* m_product;
    QPlainTextEdit* m_info;
    QLabel* m_legal;
};
