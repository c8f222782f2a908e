#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class SteelLibrary;

// 钢材对话框: one type, specification or grade. Modes 1, 3 and 5 add the entry to a library
// and save it at once; modes 2, 4 and 6 only collect the edited values for the caller.
enum EntryDialogMode : int {
    edAddType = 1,
    edEditType = 2,
    edAddSpec = 3,
    edEditSpec = 4,
    edAddGrade = 5,
    edEditGrade = 6
};

class TFrmGcZB : public QDialog {
    Q_OBJECT
public:
    // `lib` receives the adds (may be null in the edit modes); `typeId` is the type a new
    // specification belongs to.
    TFrmGcZB(int mode, SteelLibrary* lib, const QString& typeId = QString(), QWidget* parent = nullptr);

    int EntryDialogMode() const { return m_mode; }
    // Box i (1 to 5), for pre-filling an edit and reading the result.
    QLineEdit* box(int i) const { return m_txt[i - 1]; }
    QString value(int i) const;
    void setValues(const QStringList& values);

    void accept() override;

private:
    int m_mode;
    SteelLibrary* m_lib;
    QString m_typeId;
    QLabel* m_lbl[5];
    QLineEdit* m_txt[5];
};
