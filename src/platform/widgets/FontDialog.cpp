/*
 * Builds the font chooser from a family list, an editable size box and a sample label that follows
 * both. The list is put together in three steps: Windows face names that are drawn through
 * substitutes, then installed public families, then the initial font's own name, with each name
 * appearing once. selectedFont() reads the two controls back onto a copy of the initial font.
 * updateSample() runs whenever either control changes and repaints the sample from that copy.
 */
#include "platform/widgets/FontDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// The faces sheets and print settings are made with; listed where a substitute draws them.
// Other Windows names are only offered when they are the font being changed.
const QStringList kWindowsNames = {QStringLiteral("宋体"), QStringLiteral("黑体")};

// Falls back from integer points, to fractional points, to pixels converted at 96 per inch. For
// example, a 16-pixel font gives qRound(16*72/96) = 12, and a font with no size at all gives 9.
int pointsOf(const QFont& f)
{
    if (f.pointSize() > 0)
        return f.pointSize();
    if (f.pointSizeF() > 0)
        return qRound(f.pointSizeF());
    return f.pixelSize() > 0 ? qRound(f.pixelSize() * 72.0 / 96.0) : 9;
}

} // namespace

FontDialog::FontDialog(const QFont& initial, QWidget* parent)
    : QDialog(parent)
    , m_initial(initial)
{
    setObjectName(QStringLiteral("FontDialog"));
    setWindowTitle(QStringLiteral("字体"));

    const QStringList installed = QFontDatabase::families();
    QStringList names;
    for (const QString& name : kWindowsNames)
        if (!installed.contains(name) && !QFont::substitutes(name).isEmpty())
            names.append(name);
    for (const QString& name : installed)
        if (!QFontDatabase::isPrivateFamily(name) && !names.contains(name))
            names.append(name);
    // A name from elsewhere that this system lacks is still the one to keep.
    const QString wanted = initial.family();
    if (!wanted.isEmpty() && !names.contains(wanted))
        names.prepend(wanted);

    m_families = new QListWidget(this);
    m_families->setObjectName(QStringLiteral("FontFamilies"));
    m_families->addItems(names);
    // indexOf gives -1 only when the wanted name is empty, because any other wanted name was
    // prepended above. In that case max() selects the first row.
    m_families->setCurrentRow(std::max(0, int(names.indexOf(wanted))));

    m_size = new QComboBox(this);
    m_size->setObjectName(QStringLiteral("FontSize"));
    m_size->setEditable(true);
    m_size->setInsertPolicy(QComboBox::NoInsert);
    for (int s : {5, 6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        m_size->addItem(QString::number(s));
    // Typed sizes are limited to 1..400. If the text is empty or not a number, selectedFont()
    // still falls back to the initial size.
    m_size->lineEdit()->setValidator(new QIntValidator(1, 400, m_size));
    m_size->setCurrentText(QString::number(pointsOf(initial)));

    m_sample = new QLabel(QStringLiteral("AaBbYyZz 钢结构工程量"), this);
    m_sample->setObjectName(QStringLiteral("FontSample"));
    m_sample->setAlignment(Qt::AlignCenter);
    m_sample->setFrameShape(QFrame::StyledPanel);
    m_sample->setMinimumHeight(60);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));

    auto* layout = new QGridLayout(this);
    auto* familyLabel = new QLabel(QStringLiteral("字体(&F)："), this);
    familyLabel->setBuddy(m_families);
    auto* sizeLabel = new QLabel(QStringLiteral("字号(&S)："), this);
    sizeLabel->setBuddy(m_size);
    layout->addWidget(familyLabel, 0, 0);
    layout->addWidget(sizeLabel, 0, 1);
    layout->addWidget(m_families, 1, 0, 2, 1);
    layout->addWidget(m_size, 1, 1, Qt::AlignTop);
    layout->addWidget(new QLabel(QStringLiteral("示例："), this), 3, 0, 1, 2);
    layout->addWidget(m_sample, 4, 0, 1, 2);
    layout->addWidget(buttons, 5, 0, 1, 2);
    layout->setColumnStretch(0, 1);
    resize(380, 340);

    connect(m_families, &QListWidget::currentRowChanged, this, &FontDialog::updateSample);
    connect(m_size, &QComboBox::currentTextChanged, this, &FontDialog::updateSample);
    connect(m_families, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // This is called once by hand because the row and size were set before the connections
    // existed.
    updateSample();
    m_families->setFocus();
}

QFont FontDialog::selectedFont() const
{
    // Starting from a copy of the initial font keeps its weight, slant and other attributes; only
    // the family and the point size are replaced.
    QFont f = m_initial;
    if (const QListWidgetItem* item = m_families->currentItem())
        f.setFamilies({item->text()});
    bool numeric = false;
    const int points = m_size->currentText().trimmed().toInt(&numeric);
    f.setPointSize(numeric && points > 0 ? points : pointsOf(m_initial));
    return f;
}

void FontDialog::updateSample()
{
    m_sample->setFont(selectedFont());
}
