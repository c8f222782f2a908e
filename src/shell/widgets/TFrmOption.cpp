/*
 * Builds the options dialog and the colour picker used for its three colours. The constructor lays
 * out five group boxes on one tab; FormShow then reads the option form from the settings' ini
 * path, and setForm copies it into the controls, while form() reads them back in the same field
 * order. On OK, BtnOKClick turns the form into options and has the settings object save them, with
 * a callback that also writes the raw form into the ini. It then applies them to the active sheet
 * even when saving failed, reports any failure and closes. The "options" command runs the dialog
 * modally over the main window.
 */
#include "shell/widgets/TFrmOption.h"

#include "platform/AppSettings.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/widgets/CommandRegistry.h"
#include "platform/widgets/FileDialog.h"
#include "platform/widgets/GridItemDelegate.h"
#include "platform/widgets/GridTableModel.h"
#include "platform/widgets/GridView.h"
#include "platform/widgets/MessageBox.h"
#include "shell/widgets/TFrmMain.h"
#include "sheet/widgets/TFrmChild.h"

#include <QAction>
#include <QMainWindow>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString kFontHint = QStringLiteral("请点击“A”按钮进行选择");

// Paints a swatch: white ground, then either the colour or, for clNone, a red diagonal, then a
// grey frame. The rect loses one pixel on the right and bottom because a stroked rect is one pen
// width larger than its rect, so a 56×14 pixmap's frame ends on its last column and row instead of
// past them.
QPixmap swatchPixmap(grid::Color color, const QSize& size)
{
    QPixmap pm(size);
    pm.fill(Qt::white);
    QPainter p(&pm);
    const QRect r = pm.rect().adjusted(0, 0, -1, -1);
    if (color == grid::clNone) {
        // No colour: the cell shows the window through, marked like an empty swatch.
        p.setPen(QPen(Qt::red, 1));
        p.drawLine(r.bottomLeft(), r.topRight());
    } else {
        p.fillRect(r, GridTableModel::toQColor(color));
    }
    p.setPen(Qt::gray);
    p.drawRect(r);
    return pm;
}
} // namespace

// The swatch opens the colour dialog through pickMore, and the other button sets clNone. The
// closing setColor paints the swatch icon before anyone calls setColor from outside.
OptionColorPicker::OptionColorPicker(QWidget* parent)
    : QWidget(parent)
    , m_swatch(new QToolButton(this))
    , m_none(new QToolButton(this))
{
    m_swatch->setObjectName(QStringLiteral("swatch"));
    m_swatch->setToolTip(QStringLiteral("更多颜色..."));
    m_swatch->setIconSize(QSize(56, 14));
    m_swatch->setAutoRaise(false);
    m_none->setObjectName(QStringLiteral("noColor"));
    m_none->setText(QStringLiteral("无颜色"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_swatch);
    layout->addWidget(m_none);
    layout->addStretch();
    connect(m_swatch, &QToolButton::clicked, this, &OptionColorPicker::pickMore);
    connect(m_none, &QToolButton::clicked, this, [this] { setColor(grid::clNone); });
    setColor(grid::clNone);
}

// The icon is a pixmap snapshot, so every colour change must repaint it at the button's current
// icon size. The accessible name carries the colour as text.
void OptionColorPicker::setColor(grid::Color color)
{
    m_color = color;
    m_swatch->setIcon(swatchPixmap(color, m_swatch->iconSize()));
    m_swatch->setAccessibleName(grid::colorToText(color));
}

// With no colour the dialog starts on white. An invalid result, as when the dialog is cancelled,
// leaves the current colour unchanged.
void OptionColorPicker::pickMore()
{
    const QColor initial = m_color == grid::clNone ? QColor(Qt::white) : GridTableModel::toQColor(m_color);
    const QColor chosen = FileDialog::getColor(this, initial);
    if (chosen.isValid())
        setColor(GridTableModel::fromQColor(chosen));
}

TFrmOption::TFrmOption(AppSettings& settings, TFrmChild* sheet, QWidget* parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_sheet(sheet)
{
    setWindowTitle(QStringLiteral("选项"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget;
    tabs->addTab(page, QStringLiteral("常规"));
    auto* pageLayout = new QVBoxLayout(page);

    // 自动保存
    auto* saveBox = new QGroupBox(QStringLiteral("自动保存"), page);
    ChkAutoSave = new QCheckBox(QStringLiteral("自动保存"), saveBox);
    TxtMinutes = new QLineEdit(QStringLiteral("10"), saveBox);
    // Digits only: what the box holds is always a whole number of minutes (or nothing).
    TxtMinutes->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), TxtMinutes));
    TxtMinutes->setMaxLength(4);
    // Wide enough for five zero digits plus 12 pixels for frame and margins. Four digits fit with
    // room to spare.
    TxtMinutes->setFixedWidth(TxtMinutes->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    TxtMinutes->setAlignment(Qt::AlignRight);
    ChkSaveHint = new QCheckBox(QStringLiteral("弹出保存提示窗口"), saveBox);
    auto* saveLayout = new QHBoxLayout(saveBox);
    saveLayout->addWidget(ChkAutoSave);
    saveLayout->addSpacing(8);
    saveLayout->addWidget(new QLabel(QStringLiteral("每隔"), saveBox));
    saveLayout->addWidget(TxtMinutes);
    saveLayout->addWidget(new QLabel(QStringLiteral("分钟"), saveBox));
    saveLayout->addSpacing(16);
    saveLayout->addWidget(ChkSaveHint);
    saveLayout->addStretch();
    // The minutes and the save hint only mean something with auto-save on, so they follow the
    // check box.
    auto followAutoSave = [this](bool on) {
        TxtMinutes->setEnabled(on);
        ChkSaveHint->setEnabled(on);
    };
    connect(ChkAutoSave, &QCheckBox::toggled, this, followAutoSave);

    // 表格选项
    auto* gridBox = new QGroupBox(QStringLiteral("表格选项"), page);
    TxtFontName = new QLineEdit(gridBox);
    // Font name and size are changed only through the "A" button, which keeps them a pair the font
    // dialog produced.
    TxtFontName->setReadOnly(true);
    TxtFontName->setToolTip(kFontHint);
    TxtFontSize = new QLineEdit(gridBox);
    TxtFontSize->setReadOnly(true);
    TxtFontSize->setToolTip(kFontHint);
    // The minutes box's width was fixed above, so both short boxes line up.
    TxtFontSize->setFixedWidth(TxtMinutes->width());
    BtnFont = new QToolButton(gridBox);
    BtnFont->setText(QStringLiteral("A"));
    BtnFont->setToolTip(kFontHint);
    QFont bold = BtnFont->font();
    bold.setBold(true);
    BtnFont->setFont(bold);
    SpinRowHigh = new QSpinBox(gridBox);
    // The range also clamps any row height that setForm later passes in.
    SpinRowHigh->setRange(kMinRowHigh, kMaxRowHigh);
    SpinRowHigh->setValue(TAppOptions{}.RowHigh);
    ChkAutoComplete = new QCheckBox(QStringLiteral("单元格记忆键入"), gridBox);
    ChkAutoComplete->setChecked(true);
    auto* gridLayout = new QGridLayout(gridBox);
    gridLayout->addWidget(new QLabel(QStringLiteral("表格字体："), gridBox), 0, 0);
    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(TxtFontName, 1);
    fontRow->addWidget(BtnFont);
    gridLayout->addLayout(fontRow, 0, 1);
    gridLayout->addWidget(new QLabel(QStringLiteral("表格字号："), gridBox), 1, 0);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(TxtFontSize);
    sizeRow->addWidget(new QLabel(QStringLiteral("号"), gridBox));
    sizeRow->addStretch();
    gridLayout->addLayout(sizeRow, 1, 1);
    gridLayout->addWidget(new QLabel(QStringLiteral("表格默认行高(像素)："), gridBox), 2, 0);
    auto* heightRow = new QHBoxLayout;
    heightRow->addWidget(SpinRowHigh);
    heightRow->addStretch();
    gridLayout->addLayout(heightRow, 2, 1);
    gridLayout->addWidget(ChkAutoComplete, 3, 0, 1, 2);
    gridLayout->setColumnStretch(1, 1);

    // 打印选项
    auto* printBox = new QGroupBox(QStringLiteral("打印选项"), page);
    ChkPrintColor = new QCheckBox(QStringLiteral("打印表格背景颜色"), printBox);
    ChkPrintDeh = new QCheckBox(QStringLiteral("只打印构件行"), printBox);
    ChkPrintRep = new QCheckBox(QStringLiteral("打印时，自动将\"*、/\" 转换为\"×、÷\""), printBox);
    auto* printLayout = new QVBoxLayout(printBox);
    printLayout->addWidget(ChkPrintColor);
    printLayout->addWidget(ChkPrintDeh);
    printLayout->addWidget(ChkPrintRep);

    // 表格颜色
    auto* colorBox = new QGroupBox(QStringLiteral("表格颜色"), page);
    ColorVariable = new OptionColorPicker(colorBox);
    ColorAmount = new OptionColorPicker(colorBox);
    ColorSum = new OptionColorPicker(colorBox);
    ColorVariable->setObjectName(QStringLiteral("ColorVariable"));
    ColorAmount->setObjectName(QStringLiteral("ColorAmount"));
    ColorSum->setObjectName(QStringLiteral("ColorSum"));
    auto* colorLayout = new QGridLayout(colorBox);
    int colorRow = 0;
    // Each pair puts its caption in column 0 and its picker in column 1 of rows 0, 1 and 2.
    for (auto [caption, picker] : {std::pair{QStringLiteral("构件行："), ColorVariable},
                                   std::pair{QStringLiteral("数量列："), ColorAmount},
                                   std::pair{QStringLiteral("汇总(**)："), ColorSum}}) {
        colorLayout->addWidget(new QLabel(caption, colorBox), colorRow, 0);
        colorLayout->addWidget(picker, colorRow, 1);
        ++colorRow;
    }
    colorLayout->setColumnStretch(1, 1);

    // 综合选项
    auto* generalBox = new QGroupBox(QStringLiteral("综合选项"), page);
    TxtFilePath = new QLineEdit(generalBox);
    TxtFilePath->setReadOnly(true);
    BtnPath = new QToolButton(generalBox);
    BtnPath->setText(QStringLiteral("..."));
    BtnPath->setToolTip(QStringLiteral("请选择一个默认文件夹"));
    // A long path shows its start in the box; all of it over the box.
    connect(TxtFilePath, &QLineEdit::textChanged, TxtFilePath, [this](const QString& t) {
        TxtFilePath->setToolTip(QDir::toNativeSeparators(t));
    });
    ChkCreateBak = new QCheckBox(QStringLiteral("自动创建工程备份文件"), generalBox);
    auto* generalLayout = new QGridLayout(generalBox);
    generalLayout->addWidget(new QLabel(QStringLiteral("文件默认路径："), generalBox), 0, 0);
    generalLayout->addWidget(TxtFilePath, 0, 1);
    generalLayout->addWidget(BtnPath, 0, 2);
    generalLayout->addWidget(ChkCreateBak, 1, 0, 1, 3);
    generalLayout->setColumnStretch(1, 1);

    // The casts give the initializer list one element type.
    for (QWidget* box : {static_cast<QWidget*>(saveBox), static_cast<QWidget*>(gridBox),
                         static_cast<QWidget*>(printBox), static_cast<QWidget*>(colorBox),
                         static_cast<QWidget*>(generalBox)})
        pageLayout->addWidget(box);
    pageLayout->addStretch();

    auto* buttons = new QDialogButtonBox(this);
    // Only clicked is connected, not the box's accepted signal, so OK closes the dialog solely
    // through BtnOKClick's accept().
    auto* ok = buttons->addButton(QStringLiteral("确定(&O)"), QDialogButtonBox::AcceptRole);
    auto* cancel = buttons->addButton(QStringLiteral("取消(&C)"), QDialogButtonBox::RejectRole);
    ok->setObjectName(QStringLiteral("BtnOK"));
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TFrmOption::BtnOKClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnFont, &QToolButton::clicked, this, &TFrmOption::BtnFontClick);
    connect(BtnPath, &QToolButton::clicked, this, &TFrmOption::BtnPathClick);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(buttons);

    FormShow();
    // setChecked emits toggled only on a change. When the ini leaves auto-save off, the box's
    // starting state, no signal fires, and without this call the minutes and hint would stay
    // enabled.
    followAutoSave(ChkAutoSave->isChecked());
    // The size is fixed to the layout's hint, at least 440 pixels wide.
    setFixedSize(sizeHint().expandedTo(QSize(440, 0)));
}

void TFrmOption::FormShow()
{
    // Reads the file each time, so the dialog shows what is on disk, not what the program holds in
    // memory.
    setForm(readOptionForm(m_settings.iniPath()));
}

TOptionForm TFrmOption::form() const
{
    TOptionForm f;
    f.autoSave = ChkAutoSave->isChecked();
    f.minutes = TxtMinutes->text();
    f.saveHint = ChkSaveHint->isChecked();
    f.fontName = TxtFontName->text();
    f.fontSize = TxtFontSize->text();
    f.rowHigh = SpinRowHigh->value();
    f.cellAutoComplete = ChkAutoComplete->isChecked();
    f.printColor = ChkPrintColor->isChecked();
    f.printDeh = ChkPrintDeh->isChecked();
    f.printRep = ChkPrintRep->isChecked();
    f.variable = ColorVariable->color();
    f.amount = ColorAmount->color();
    f.sum = ColorSum->color();
    f.filePath = TxtFilePath->text();
    f.createBak = ChkCreateBak->isChecked();
    return f;
}

void TFrmOption::setForm(const TOptionForm& f)
{
    ChkAutoSave->setChecked(f.autoSave);
    TxtMinutes->setText(f.minutes);
    ChkSaveHint->setChecked(f.saveHint);
    TxtFontName->setText(f.fontName);
    TxtFontSize->setText(f.fontSize);
    SpinRowHigh->setValue(f.rowHigh);
    ChkAutoComplete->setChecked(f.cellAutoComplete);
    ChkPrintColor->setChecked(f.printColor);
    ChkPrintDeh->setChecked(f.printDeh);
    ChkPrintRep->setChecked(f.printRep);
    ColorVariable->setColor(f.variable);
    ColorAmount->setColor(f.amount);
    ColorSum->setColor(f.sum);
    TxtFilePath->setText(f.filePath);
    // Scrolls back to the start, so a long path shows its drive and first folders.
    TxtFilePath->setCursorPosition(0);
    ChkCreateBak->setChecked(f.createBak);
}

void TFrmOption::BtnFontClick()
{
    QFont initial(TxtFontName->text());
    bool numeric = false;
    const int size = TxtFontSize->text().toInt(&numeric);
    // A size that is not a whole positive number falls back to the default. For example, "" or
    // "10.5" fails toInt, and the dialog then opens at TAppOptions' FontSize.
    initial.setPointSize(numeric && size > 0 ? size : TAppOptions{}.FontSize);
    bool ok = false;
    const QFont chosen = FileDialog::getFont(this, initial, &ok);
    if (!ok)
        return;
    TxtFontName->setText(chosen.family());
    // A font given in pixels has no point size; the sheet's sizes are points.
    const int points = chosen.pointSize() > 0 ? chosen.pointSize() : qRound(chosen.pointSizeF());
    TxtFontSize->setText(QString::number(points > 0 ? points : TAppOptions{}.FontSize));
}

void TFrmOption::BtnPathClick()
{
    // With no path yet, browsing starts in the program folder.
    const QString start = TxtFilePath->text().isEmpty() ? programFolder() : TxtFilePath->text();
    const QString folder = FileDialog::getExistingDirectory(this, QStringLiteral("请选择一个默认文件夹"), start);
    // An empty result means the dialog was cancelled; the old path stays.
    if (folder.isEmpty())
        return;
    TxtFilePath->setText(QDir::toNativeSeparators(folder));
    TxtFilePath->setCursorPosition(0);
}

void TFrmOption::BtnOKClick()
{
    const TOptionForm f = form();
    const TAppOptions options = optionsFromForm(f);
    QString error;
    // The callback writes the form's raw fields into the same ini during the save, alongside the
    // options themselves.
    const bool saved = m_settings.saveOptions(options, [&f](IniFile& ini) { writeOptionForm(f, ini); }, &error);
    // m_sheet is a QPointer, so a sheet window closed while the dialog was open arrives here as
    // null and nothing is applied.
    applyOptionsToSheet(m_sheet, options);
    if (!saved)
        MessageBox::error(this, QStringLiteral("选项未能保存到 Config.ini，本次运行仍按新的选项工作：\n\n%1").arg(error));
    accept();
}

void applyOptionsToSheet(TFrmChild* sheet, const TAppOptions& o)
{
    if (!sheet)
        return;
    GridView* view = sheet->view();
    // Closes any open cell editor before its row heights and font change under it.
    view->closeEditor(true);
    sheet->EGrid().setDefaultRowHeight(o.RowHigh);
    // The print grid gets the same default row height as the edit grid.
    sheet->GridPrint().setDefaultRowHeight(o.RowHigh);
    QFont f(o.FontName);
    f.setPointSize(o.FontSize);
    view->setFont(f);
    // The heading row is at least a row high, and never cuts its titles.
    view->horizontalHeader()->setMinimumHeight(o.RowHigh);
    view->delegate()->setAutoComplete(o.CellAutoComplete);
    // The column layout and repaint come last, after the font and heights they depend on are set.
    view->applyColumnLayout();
    view->viewport()->update();
}

namespace {
// The action's handler is tied to the window. A window that is not a TFrmMain opens nothing.
VARNEK_COMMAND("options", [](QAction* a, const CommandContext& c) {
    QObject::connect(a, &QAction::triggered, c.window, [c] {
        auto* main = qobject_cast<TFrmMain*>(c.window);
        if (!main)
            return;
        // With no active-document callback, or a document that is not a sheet window, the dialog
        // gets a null sheet: options are saved, but no sheet is changed.
        TFrmOption dlg(main->settings(), qobject_cast<TFrmChild*>(c.activeDocument ? c.activeDocument() : nullptr),
                       c.window);
        dlg.exec();
    });
});
} // namespace
