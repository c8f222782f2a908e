/*
 * A small dialog that collects one type, specification or grade for adding or editing; the mode
 * picks the caption, which of the five boxes show and the height. Callers read the boxes through
 * value(i), one-based and trimmed. When given a library, accepting an add mode appends and saves
 * the entry at once; with no library, as the library window uses it, accept only checks the first
 * two boxes.
 */
#include "steel/widgets/TFrmGcZB.h"

#include "platform/widgets/MessageBox.h"
#include "steel/SteelLibrary.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValidator>

namespace {

// An unknown mode gets a generic caption.
QString captionOf(int mode)
{
    switch (mode) {
    case edAddType: return QStringLiteral("新增类型");
    case edEditType: return QStringLiteral("修改类型");
    case edAddSpec: return QStringLiteral("新增规格");
    case edEditSpec: return QStringLiteral("修改规格");
    case edAddGrade: return QStringLiteral("新增牌号");
    case edEditGrade: return QStringLiteral("修改牌号");
    default: return QStringLiteral("钢材对话框");
    }
}

bool specMode(int mode)
{
    return mode == edAddSpec || mode == edEditSpec;
}

// The code takes digits, unit weight and area digits and the point. Only the refused
// characters are dropped, however they come (typed, pasted, from an input method), so
// Tab, Delete, the arrows and the clipboard keys work in these boxes as in any other.
class CharFilter : public QValidator {
public:
    CharFilter(bool point, QObject* parent) : QValidator(parent), m_point(point) {}

    // Drops every refused character and moves the cursor back one place for each one dropped
    // before it: "1a2" with the cursor at 3 becomes "12" with the cursor at 2. It always answers
    // Acceptable, so no input is blocked.
    State validate(QString& input, int& pos) const override
    {
        QString kept;
        kept.reserve(input.size());
        int at = pos;
        for (qsizetype i = 0; i < input.size(); ++i) {
            const QChar c = input[i];
            if ((c >= u'0' && c <= u'9') || (m_point && c == u'.'))
                kept += c;
            else if (i < pos)
                --at;
        }
        input = kept;
        pos = at;
        return Acceptable;
    }

private:
    bool m_point;
};

} // namespace

TFrmGcZB::TFrmGcZB(int mode, SteelLibrary* lib, const QString& typeId, QWidget* parent)
    : QDialog(parent)
    , m_mode(mode)
    , m_lib(lib)
    , m_typeId(typeId)
{
    setWindowTitle(captionOf(mode));
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(12);
    setFont(f);
    const QString labels[5] = {QStringLiteral("代号："), QStringLiteral("名称："), QStringLiteral("单重："),
                               QStringLiteral("单位："), QStringLiteral("表面积(m2)：")};
    auto* grid = new QGridLayout;
    for (int i = 0; i < 5; ++i) {
        m_lbl[i] = new QLabel(labels[i], this);
        m_lbl[i]->setObjectName(QStringLiteral("Lbl%1").arg(i + 1));
        m_txt[i] = new QLineEdit(this);
        m_txt[i]->setObjectName(QStringLiteral("Txt%1").arg(i + 1));
        // Txt1, the code, takes digits only; Txt3 and Txt5, unit weight and area, also take the
        // point.
        if (i == 0 || i == 2 || i == 4)
            m_txt[i]->setValidator(new CharFilter(i != 0, m_txt[i]));
        grid->addWidget(m_lbl[i], i, 0, Qt::AlignRight);
        grid->addWidget(m_txt[i], i, 1);
        // Outside the specification modes only the code and name rows show.
        if (i >= 2 && !specMode(mode)) {
            m_lbl[i]->hide();
            m_txt[i]->hide();
        }
    }
    // A new specification starts with the usual unit already filled in.
    if (mode == edAddSpec)
        m_txt[3]->setText(QStringLiteral("Kg/m"));

    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("BtnOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    connect(ok, &QPushButton::clicked, this, &TFrmGcZB::accept);
    connect(cancel, &QPushButton::clicked, this, &TFrmGcZB::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);
    setFixedSize(341, specMode(mode) ? 216 : 130);
}

// One-based: value(1) is Txt1. Surrounding spaces are trimmed.
QString TFrmGcZB::value(int i) const
{
    return m_txt[i - 1]->text().trimmed();
}

// Extra values are ignored; with fewer than five, the remaining boxes keep their text.
void TFrmGcZB::setValues(const QStringList& values)
{
    for (int i = 0; i < 5 && i < values.size(); ++i)
        m_txt[i]->setText(values[i]);
}

// The first two boxes are required in every mode. Only the add modes write to a given library;
// edit modes just close. A failed add keeps the dialog open, with a message only when the library
// gives a reason.
void TFrmGcZB::accept()
{
    if (value(1).isEmpty() || value(2).isEmpty()) {
        MessageBox::info(this, QStringLiteral("参数输入不全，请重新输入?"));
        return;
    }
    bool done = true;
    if (m_lib) {
        switch (m_mode) {
        case edAddType: done = m_lib->AddSteelType(value(1), value(2)); break;
        case edAddSpec:
            done = m_lib->AddSteelSpec(m_typeId, value(1), value(2), value(3), value(4), value(5));
            break;
        case edAddGrade: done = m_lib->AddSteelGrade(value(1), value(2)); break;
        default: break;
        }
    }
    if (!done) {
        // The dialog stays open; saying why beats a button that silently does nothing.
        const QString why = m_lib->errorString();
        if (!why.isEmpty())
            MessageBox::error(this, why);
        return;
    }
    QDialog::accept();
}
