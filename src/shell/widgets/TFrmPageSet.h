#pragma once

#include "shell/ReportIni.h"

#include <QDialog>

class QCheckBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

// 页面设置: the print layout of Report.ini in two pages. OK writes every key; Cancel
// writes nothing.
class TFrmPageSet : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPageSet(const QString& reportIniPath, QWidget* parent = nullptr);

    TPageSetupValues values() const;
    void setValues(const TPageSetupValues& v);

    // "改变": the font dialog for one of the three font/size box pairs (0 title, 1 heading,
    // 2 content). A size that is not a whole number is reported and nothing else happens.
    void changeFont(int which);
    void BtnOKClick();

private:
    QString m_iniPath;
    QTabWidget* m_pages;
    QRadioButton* m_landscape;
    QRadioButton* m_portrait;
    QDoubleSpinBox* m_up;
    QDoubleSpinBox* m_down;
    QDoubleSpinBox* m_left;
    QDoubleSpinBox* m_right;
    QDoubleSpinBox* m_header;
    QDoubleSpinBox* m_footer;
    QCheckBox* m_centerHorz;
    QCheckBox* m_centerVert;
    QCheckBox* m_bordersLine;
    QCheckBox* m_extendPrint;
    QSpinBox* m_lineTwips;
    QLineEdit* m_fontName[3];
    QLineEdit* m_fontSize[3];
    QPushButton* m_fontButton[3];
    QLineEdit* m_headRowHeight;
    QLineEdit* m_contentHeight;
};

// Opens the dialog modally on `reportIniPath`; true when OK wrote the file.
bool showPageSetupDialog(QWidget* parent, const QString& reportIniPath);
