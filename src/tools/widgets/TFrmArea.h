#pragma once

#include "tools/AreaData.h"

#include <QDialog>

class QComboBox;
class QListWidget;

// The section-area lookup over AreaData.XML: a family, one of its models, its area.
class TFrmArea : public QDialog {
    Q_OBJECT
public:
    // Reads `path` (the program folder's AreaData.XML when empty) once; a file that cannot
    // be read is reported and the lists stay empty.
    explicit TFrmArea(QWidget* parent = nullptr, const QString& path = {});

    QComboBox* ComBoxName() const { return m_name; }
    QListWidget* ListBoxType() const { return m_type; }
    QListWidget* ListBoxMJ() const { return m_area; }
    QString currentFamilyId() const { return m_id; }

    void ComBoxNameChange();
    void ListBoxTypeClick();

private:
    AreaData m_data;
    QString m_id;
    QComboBox* m_name;
    QListWidget* m_type;
    QListWidget* m_area;
};
