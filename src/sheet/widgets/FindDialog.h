#pragma once

#include <QDialog>

class QLineEdit;

// The find dialog: a search text and a button that searches on from the current cell.
class FindDialog : public QDialog {
    Q_OBJECT
public:
    explicit FindDialog(QWidget* parent = nullptr);
    QLineEdit* searchEdit() const { return m_edit; }
    // 查找 with the dialog open or not: an empty search text that has the keyboard.
    void showEmpty();

Q_SIGNALS:
    void findRequested(const QString& text);

private:
    void takeFocus();

    QLineEdit* m_edit;
};
