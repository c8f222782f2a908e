#pragma once

#include <QDialog>

class QListWidget;
class QListWidgetItem;
class TFrmChild;

// 列配置: which of the active sheet's columns are shown (and printed).
class TFrmColSet : public QDialog {
    Q_OBJECT
public:
    explicit TFrmColSet(TFrmChild* sheet, QWidget* parent = nullptr);

    QListWidget* ChkBox;

    void BtnOKClick();

private:
    void FormShow();

    TFrmChild* m_sheet;
    bool m_changed = false;
};
