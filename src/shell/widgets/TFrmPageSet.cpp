/*
 * Builds the page-setup dialog for the report settings file. One tab holds orientation, margins
 * and centring; the other holds table lines, three fonts and two row heights. The constructor
 * loads the file through LoadReportSettings and pageSetupValues when it exists, and setValues
 * copies those values into the controls, while values() reads them back field by field. OK saves
 * through SaveReportSettings and closes only when that succeeds; otherwise it shows the error and
 * stays open. The pageSetup command opens the dialog for Report.ini, over the print preview when
 * that is the active modal widget.
 */
#include "shell/widgets/TFrmPageSet.h"

#include "platform/ProgramFolder.h"
#include "platform/widgets/CommandRegistry.h"
#include "platform/widgets/FileDialog.h"
#include "platform/widgets/MessageBox.h"
#include "shell/widgets/DialogParts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

using dialogparts::labelFor;

// Margins run from 0 to 999 millimetres with one decimal; values outside that are clamped by the
// spin box.
QDoubleSpinBox* marginBox(QWidget* parent, const char* name)
{
    auto* s = new QDoubleSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(0, 999);
    s->setDecimals(1);
    s->setSuffix(QStringLiteral(" 毫米"));
    return s;
}

// Sizes and heights: digits and "." only, typed or pasted.
QLineEdit* numberBox(QWidget* parent, const char* name)
{
    // The text is kept as text and passed through unparsed. The validator admits an empty box.
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), e));
    e->setMaximumWidth(60);
    return e;
}

} // namespace

TFrmPageSet::TFrmPageSet(const QString& reportIniPath, QWidget* parent)
    : QDialog(parent)
    , m_iniPath(reportIniPath)
{
    setObjectName(QStringLiteral("TFrmPageSet"));
    setWindowTitle(QStringLiteral("页面设置"));
    dialogparts::applyDialogFont(this);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl"));

    // " 页面 "
    auto* page = new QWidget;
    auto* orientation = new QGroupBox(QStringLiteral("打印方向"), page);
    m_landscape = new QRadioButton(QStringLiteral("横向"), orientation);
    m_landscape->setObjectName(QStringLiteral("RBtnLandscape"));
    m_portrait = new QRadioButton(QStringLiteral("纵向"), orientation);
    m_portrait->setObjectName(QStringLiteral("RBtnPortrait"));
    // Both radio buttons share one group box and are auto-exclusive, so checking one clears the
    // other.
    m_landscape->setChecked(true);
    auto* orientationRow = new QHBoxLayout(orientation);
    orientationRow->addWidget(m_landscape);
    orientationRow->addWidget(m_portrait);
    orientationRow->addStretch(1);

    auto* margins = new QGroupBox(QStringLiteral("页边距"), page);
    m_up = marginBox(margins, "SpinUp");
    m_down = marginBox(margins, "SpinDown");
    m_left = marginBox(margins, "SpinLeft");
    m_right = marginBox(margins, "SpinRight");
    m_header = marginBox(margins, "SpinHeader");
    m_footer = marginBox(margins, "SpinFooter");
    auto* marginGrid = new QGridLayout(margins);
    marginGrid->setHorizontalSpacing(8);
    marginGrid->addWidget(labelFor(QStringLiteral("上边距："), m_up, margins), 0, 0);
    marginGrid->addWidget(m_up, 0, 1);
    marginGrid->addWidget(labelFor(QStringLiteral("下边距："), m_down, margins), 0, 3);
    marginGrid->addWidget(m_down, 0, 4);
    marginGrid->addWidget(labelFor(QStringLiteral("左边距："), m_left, margins), 1, 0);
    marginGrid->addWidget(m_left, 1, 1);
    marginGrid->addWidget(labelFor(QStringLiteral("右边距："), m_right, margins), 1, 3);
    marginGrid->addWidget(m_right, 1, 4);
    marginGrid->addWidget(labelFor(QStringLiteral("页眉高："), m_header, margins), 2, 0);
    marginGrid->addWidget(m_header, 2, 1);
    marginGrid->addWidget(labelFor(QStringLiteral("页脚高："), m_footer, margins), 2, 3);
    marginGrid->addWidget(m_footer, 2, 4);
    marginGrid->setColumnMinimumWidth(2, 16);
    marginGrid->setColumnStretch(1, 1);
    marginGrid->setColumnStretch(4, 1);

    auto* centring = new QGroupBox(QStringLiteral("居中方式"), page);
    m_centerHorz = new QCheckBox(QStringLiteral("水平居中"), centring);
    m_centerHorz->setObjectName(QStringLiteral("ChkCenterHorz"));
    m_centerVert = new QCheckBox(QStringLiteral("垂直居中"), centring);
    m_centerVert->setObjectName(QStringLiteral("ChkCenterVert"));
    auto* centringRow = new QHBoxLayout(centring);
    centringRow->addWidget(m_centerHorz);
    centringRow->addWidget(m_centerVert);
    centringRow->addStretch(1);

    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(orientation);
    pageLayout->addWidget(margins);
    pageLayout->addWidget(centring);
    pageLayout->addStretch(1);
    m_pages->addTab(page, QStringLiteral(" 页面 "));

    // " 综合 "
    auto* general = new QWidget;
    auto* lines = new QGroupBox(QStringLiteral("表格线"), general);
    m_bordersLine = new QCheckBox(QStringLiteral("外边框线加粗"), lines);
    m_bordersLine->setObjectName(QStringLiteral("ChkBordersLine"));
    // The checked states and line size here are only the starting state, since setValues
    // overwrites them.
    m_bordersLine->setChecked(true);
    m_extendPrint = new QCheckBox(QStringLiteral("表格满页打印"), lines);
    m_extendPrint->setObjectName(QStringLiteral("ChkExtendPrint"));
    m_extendPrint->setChecked(true);
    m_lineTwips = new QSpinBox(lines);
    m_lineTwips->setObjectName(QStringLiteral("SpinLineTwips"));
    // Line size runs from 0 to 1440 twips, starting at 4.
    m_lineTwips->setRange(0, 1440);
    m_lineTwips->setValue(4);
    auto* linesGrid = new QGridLayout(lines);
    linesGrid->addWidget(m_bordersLine, 0, 0, 1, 2);
    linesGrid->addWidget(m_extendPrint, 0, 2, 1, 2);
    linesGrid->addWidget(labelFor(QStringLiteral("线条大小："), m_lineTwips, lines), 1, 0);
    linesGrid->addWidget(m_lineTwips, 1, 1);
    linesGrid->addWidget(new QLabel(QStringLiteral("Twips"), lines), 1, 2);
    linesGrid->setColumnStretch(3, 1);

    auto* fonts = new QGroupBox(QStringLiteral("字体"), general);
    auto* fontGrid = new QGridLayout(fonts);
    // Index 0 is the caption, 1 the heading, and 2 the content. values() and setValues use the
    // same order.
    static const char* const fontLabels[] = {"标题字体：", "表头字体：", "内容字体："};
    static const char* const fontNames[] = {"TxtCaptionFont", "TxtHeadFont", "TxtContentFont"};
    static const char* const sizeNames[] = {"TxtCaptionSize", "TxtHeadSize", "TxtContentSize"};
    static const char* const buttonNames[] = {"BtnCaptionFont", "BtnHeadFont", "BtnContentFont"};
    for (int i = 0; i < 3; ++i) {
        m_fontName[i] = new QLineEdit(fonts);
        m_fontName[i]->setObjectName(QLatin1String(fontNames[i]));
        m_fontSize[i] = numberBox(fonts, sizeNames[i]);
        m_fontButton[i] = new QPushButton(QStringLiteral("改变"), fonts);
        m_fontButton[i]->setObjectName(QLatin1String(buttonNames[i]));
        fontGrid->addWidget(labelFor(QString::fromUtf8(fontLabels[i]), m_fontName[i], fonts), i, 0);
        fontGrid->addWidget(m_fontName[i], i, 1);
        fontGrid->addWidget(labelFor(QStringLiteral("字号："), m_fontSize[i], fonts), i, 2);
        fontGrid->addWidget(m_fontSize[i], i, 3);
        fontGrid->addWidget(m_fontButton[i], i, 4);
        // i is captured by value, so each button changes its own row's font.
        connect(m_fontButton[i], &QPushButton::clicked, this, [this, i] { changeFont(i); });
    }
    fontGrid->setColumnStretch(1, 1);

    auto* heights = new QGroupBox(QStringLiteral("行高"), general);
    m_headRowHeight = numberBox(heights, "TxtHeadRowHeight");
    m_contentHeight = numberBox(heights, "TxtContentHeight");
    auto* heightRow = new QHBoxLayout(heights);
    heightRow->addWidget(labelFor(QStringLiteral("表头行高："), m_headRowHeight, heights));
    heightRow->addWidget(m_headRowHeight);
    heightRow->addSpacing(16);
    heightRow->addWidget(labelFor(QStringLiteral("内容行高："), m_contentHeight, heights));
    heightRow->addWidget(m_contentHeight);
    heightRow->addStretch(1);

    auto* generalLayout = new QVBoxLayout(general);
    generalLayout->addWidget(lines);
    generalLayout->addWidget(fonts);
    generalLayout->addWidget(heights);
    generalLayout->addStretch(1);
    m_pages->addTab(general, QStringLiteral(" 综合 "));

    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("BtnOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    connect(ok, &QPushButton::clicked, this, &TFrmPageSet::BtnOKClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(buttons);

    // Without the file the controls keep their built-in values, which are the defaults.
    setValues(QFileInfo::exists(m_iniPath) ? pageSetupValues(LoadReportSettings(m_iniPath)) : TPageSetupValues{});
}

TPageSetupValues TFrmPageSet::values() const
{
    TPageSetupValues v;
    // Margins and line size are read as numbers. Font sizes and row heights go out as the text
    // typed.
    v.Up = m_up->value();
    v.Down = m_down->value();
    v.Left = m_left->value();
    v.Right = m_right->value();
    v.Header = m_header->value();
    v.Footer = m_footer->value();
    v.CenterHorzAlign = m_centerHorz->isChecked();
    v.CenterVertAlign = m_centerVert->isChecked();
    v.Portrait = m_portrait->isChecked();
    v.BordersLine = m_bordersLine->isChecked();
    v.ExtendPrint = m_extendPrint->isChecked();
    v.LineTwips = m_lineTwips->value();
    v.CaptionFont = m_fontName[0]->text();
    v.CaptionSize = m_fontSize[0]->text();
    v.HeadFont = m_fontName[1]->text();
    v.HeadSize = m_fontSize[1]->text();
    v.ContentFont = m_fontName[2]->text();
    v.ContentSize = m_fontSize[2]->text();
    v.HeadRowHeight = m_headRowHeight->text();
    v.ContentHeight = m_contentHeight->text();
    return v;
}

void TFrmPageSet::setValues(const TPageSetupValues& v)
{
    m_up->setValue(v.Up);
    m_down->setValue(v.Down);
    m_left->setValue(v.Left);
    m_right->setValue(v.Right);
    m_header->setValue(v.Header);
    m_footer->setValue(v.Footer);
    m_centerHorz->setChecked(v.CenterHorzAlign);
    m_centerVert->setChecked(v.CenterVertAlign);
    (v.Portrait ? m_portrait : m_landscape)->setChecked(true);
    m_bordersLine->setChecked(v.BordersLine);
    m_extendPrint->setChecked(v.ExtendPrint);
    // The spin box clamps on setValue, so a stored 2000 shows as 1440.
    m_lineTwips->setValue(int(v.LineTwips));
    m_fontName[0]->setText(v.CaptionFont);
    m_fontSize[0]->setText(v.CaptionSize);
    m_fontName[1]->setText(v.HeadFont);
    m_fontSize[1]->setText(v.HeadSize);
    m_fontName[2]->setText(v.ContentFont);
    m_fontSize[2]->setText(v.ContentSize);
    m_headRowHeight->setText(v.HeadRowHeight);
    m_contentHeight->setText(v.ContentHeight);
}

void TFrmPageSet::changeFont(int which)
{
    QLineEdit* sizeBox = m_fontSize[which];
    bool ok = false;
    // Only a whole positive size is accepted. "12" passes, while "10.5", "" and "0" stop here.
    const int size = sizeBox->text().trimmed().toInt(&ok);
    if (!ok || size <= 0) {
        // The font dialog takes whole point sizes only; say so instead of failing on the text.
        MessageBox::info(this, QStringLiteral("字号“%1”不是整数，请输入整数字号后再改变字体。").arg(sizeBox->text()));
        // Tab 1 is the general tab holding the font boxes, so the offending size is brought into
        // view, focused and selected for retyping.
        m_pages->setCurrentIndex(1);
        sizeBox->setFocus();
        sizeBox->selectAll();
        return;
    }
    QFont initial(m_fontName[which]->text());
    initial.setPointSize(size);
    bool chose = false;
    const QFont chosen = FileDialog::getFont(this, initial, &chose);
    if (!chose)
        return;
    m_fontName[which]->setText(chosen.family());
    // A pixel-sized font reports no point size, so the rounded fractional size is used instead.
    const int points = chosen.pointSize() > 0 ? chosen.pointSize() : int(std::lround(chosen.pointSizeF()));
    // When neither gives a positive size, the old size text stays.
    if (points > 0)
        sizeBox->setText(QString::number(points));
}

void TFrmPageSet::BtnOKClick()
{
    QString error;
    // On failure the dialog stays open with its values, so the user can correct them or cancel.
    if (!SaveReportSettings(m_iniPath, values(), error)) {
        MessageBox::error(this, error);
        return;
    }
    accept();
}

bool showPageSetupDialog(QWidget* parent, const QString& reportIniPath)
{
    TFrmPageSet dlg(reportIniPath, parent);
    // True only when OK saved successfully; Cancel or closing the window gives false.
    return dlg.exec() == QDialog::Accepted;
}

namespace {

VARNEK_COMMAND("pageSetup", [](QAction* a, const CommandContext& c) {
    QObject::connect(a, &QAction::triggered, c.window, [c] {
        // From the print preview, which is modal, the dialog belongs over the preview.
        QWidget* modal = QApplication::activeModalWidget();
        // Without a modal widget the dialog belongs over the main window. The settings file is
        // Report.ini in the program folder.
        showPageSetupDialog(modal ? modal : c.window, programFile(QStringLiteral("Report.ini")));
    });
});

} // namespace
