#pragma once

#include <QDialog>

class QPlainTextEdit;

// A small modal dialog for a text of several lines. On OK the text comes back with a
// line break after every line, so callers trim it.
class InputTextDialogWindow : public QDialog {
    Q_OBJECT
public:
    InputTextDialogWindow(const QString& caption, const QString& prompt, const QString& text, QWidget* parent = nullptr);
    QPlainTextEdit* textEdit() const { return m_edit; }
    QString result_text() const;

private:
    QPlainTextEdit* m_edit;
};

bool InputTextDialog(const QString& caption, const QString& prompt, QString& text, QWidget* parent = nullptr);
// Test seam: the next dialog returns at once, with this text when accepted, unchanged when not.
void setNextInputText(const QString& text, bool accepted);
