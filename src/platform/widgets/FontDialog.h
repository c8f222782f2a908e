#pragma once

#include <QDialog>
#include <QFont>

class QComboBox;
class QLabel;
class QListWidget;

// The program's font dialog. Beside the installed faces it lists the Windows names that
// documents and Config.ini carry (宋体, 黑体 ...) wherever this system draws them with a
// substitute, and a name it does not know at all; the name chosen is given back as it is
// listed, so changing only the size keeps 宋体 instead of the face that stands in for it.
class FontDialog : public QDialog {
    Q_OBJECT
public:
    explicit FontDialog(const QFont& initial, QWidget* parent = nullptr);

    // The initial font with the chosen name and point size.
    QFont selectedFont() const;

    QListWidget* familyList() const { return m_families; }
    QComboBox* sizeBox() const { return m_size; }

private:
    void updateSample();

    QFont m_initial;
    QListWidget* m_families;
    QComboBox* m_size;
    QLabel* m_sample;
};
