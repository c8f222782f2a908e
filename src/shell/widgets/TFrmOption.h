#pragma once

#include "shell/OptionForm.h"

#include <QDialog>
#include <QPointer>

class AppSettings;
class QCheckBox;
class QLineEdit;
class QSpinBox;
class QToolButton;
class TFrmChild;

// A colour of the options: a swatch that shows it and opens the colour dialog, and a
// button for no colour.
class OptionColorPicker : public QWidget {
    Q_OBJECT
public:
    explicit OptionColorPicker(QWidget* parent = nullptr);
    grid::Color color() const { return m_color; }
    void setColor(grid::Color color);
    QToolButton* swatch() const { return m_swatch; }
    QToolButton* noColorButton() const { return m_none; }

private:
    void pickMore();

    grid::Color m_color = grid::clNone;
    QToolButton* m_swatch;
    QToolButton* m_none;
};

// 选项: shows Config.ini as it is on disk, and on OK writes it, makes the options those of
// the running program and gives the active sheet its row height, font and auto-completion.
class TFrmOption : public QDialog {
    Q_OBJECT
public:
    // `sheet` is the active sheet window, or null.
    TFrmOption(AppSettings& settings, TFrmChild* sheet, QWidget* parent = nullptr);

    TOptionForm form() const;
    void setForm(const TOptionForm& form);

    QCheckBox* ChkAutoSave;
    QLineEdit* TxtMinutes;
    QCheckBox* ChkSaveHint;
    QLineEdit* TxtFontName;
    QLineEdit* TxtFontSize;
    QToolButton* BtnFont;
    QSpinBox* SpinRowHigh;
    QCheckBox* ChkAutoComplete;
    QCheckBox* ChkPrintColor;
    QCheckBox* ChkPrintDeh;
    QCheckBox* ChkPrintRep;
    OptionColorPicker* ColorVariable;
    OptionColorPicker* ColorAmount;
    OptionColorPicker* ColorSum;
    QLineEdit* TxtFilePath;
    QToolButton* BtnPath;
    QCheckBox* ChkCreateBak;

    void BtnFontClick();
    void BtnPathClick();
    void BtnOKClick();

private:
    void FormShow();

    AppSettings& m_settings;
    QPointer<TFrmChild> m_sheet;
};

// What OK gives the active sheet at once: row height, font and auto-completion. The
// colours reach every sheet through the settings object.
void applyOptionsToSheet(TFrmChild* sheet, const TAppOptions& options);
