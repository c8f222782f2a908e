/*
 * Edits the stock settings file at the given path. The constructor loads the file, fills four line
 * edits and two key/value tables (type to stock lengths, and type or type|grade to price), and
 * adds eight empty rows to each table for new entries. read checks every field into a copy of the
 * loaded settings and stops at the first problem with a message for the user. accept writes the
 * file only when read succeeds, and it updates settings() only after the save works.
 */
#include "buylist/widgets/StockSettingsDialog.h"

#include "platform/NumberText.h"
#include "platform/widgets/MessageBox.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QTableWidget* table(const QStringList& titles, int rows, QWidget* parent)
{
    // Column 0 holds the key and column 1 the value. read walks both columns of every row.
    auto* t = new QTableWidget(rows, 2, parent);
    t->setHorizontalHeaderLabels(titles);
    t->horizontalHeader()->setStretchLastSection(true);
    t->verticalHeader()->setVisible(false);
    return t;
}

QString text(const QTableWidget* t, int r, int c)
{
    const QTableWidgetItem* i = t->item(r, c);
    // A cell that was never filled has no item, and it reads as empty. Because the text is
    // trimmed, a cell holding only spaces also counts as empty.
    return i ? i->text().trimmed() : QString();
}

} // namespace

StockSettingsDialog::StockSettingsDialog(const QString& path, QWidget* parent)
    : QDialog(parent)
    , m_path(path)
{
    setWindowTitle(QStringLiteral("定尺设置"));
    m_settings.load(path);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_kerf = new QLineEdit(numtext::formatFloat(numtext::kQuantity, m_settings.kerfMM), this);
    m_trim = new QLineEdit(numtext::formatFloat(numtext::kQuantity, m_settings.trimMM), this);
    m_remnant = new QLineEdit(numtext::formatFloat(numtext::kQuantity, m_settings.remnantM), this);
    m_lengths = new QLineEdit(m_settings.defaultLengths, this);
    form->addRow(QStringLiteral("锯缝(mm)："), m_kerf);
    form->addRow(QStringLiteral("端头切除(mm)："), m_trim);
    form->addRow(QStringLiteral("余料最短(m)："), m_remnant);
    form->addRow(QStringLiteral("默认定尺(m)："), m_lengths);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("各类型的定尺（m，逗号分隔；“按需”表示按零件长度采购，不套料）："), this));
    // Nothing here adds rows later, so the eight spare rows are the only room for new types each
    // time the dialog opens.
    m_types = table({QStringLiteral("类型"), QStringLiteral("定尺(m)")}, int(m_settings.lengths.size()) + 8, this);
    int r = 0;
    for (auto it = m_settings.lengths.begin(); it != m_settings.lengths.end(); ++it, ++r) {
        m_types->setItem(r, 0, new QTableWidgetItem(it.key()));
        m_types->setItem(r, 1, new QTableWidgetItem(it.value()));
    }
    layout->addWidget(m_types);
    layout->addWidget(new QLabel(QStringLiteral("单价（元/吨；“类型”或“类型|牌号”，不填则不计金额）："), this));
    m_prices = table({QStringLiteral("类型|牌号"), QStringLiteral("单价(元/吨)")}, int(m_settings.prices.size()) + 8, this);
    r = 0;
    for (auto it = m_settings.prices.begin(); it != m_settings.prices.end(); ++it, ++r) {
        m_prices->setItem(r, 0, new QTableWidgetItem(it.key()));
        // Prices are written with the count picture, and read parses them back with parseNumber.
        m_prices->setItem(r, 1, new QTableWidgetItem(numtext::formatFloat(numtext::kCount, it.value())));
    }
    layout->addWidget(m_prices);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &StockSettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(420, 560);
}

bool StockSettingsDialog::read(StockSettings& out, QString& error) const
{
    // Starting from the loaded settings keeps every value the dialog does not show.
    out = m_settings;
    auto number = [&](QLineEdit* e, const QString& what, double& target) {
        long double v = 0;
        // Zero is accepted and negative numbers are rejected. The message quotes the untrimmed
        // text the user typed.
        if (!numtext::parseNumber(e->text().trimmed(), v) || v < 0) {
            error = QStringLiteral("%1“%2”不是非负数").arg(what, e->text());
            return false;
        }
        target = double(v);
        return true;
    };
    if (!number(m_kerf, QStringLiteral("锯缝"), out.kerfMM) || !number(m_trim, QStringLiteral("端头切除"), out.trimMM)
        || !number(m_remnant, QStringLiteral("余料最短长度"), out.remnantM))
        return false;
    std::vector<double> check;
    // The parsed lengths in `check` are only used for validation. The trimmed text itself is what
    // gets stored.
    if (!StockSettings::parseLengths(m_lengths->text(), check, &error))
        return false;
    out.defaultLengths = m_lengths->text().trimmed();
    out.lengths.clear();
    for (int r = 0; r < m_types->rowCount(); ++r) {
        const QString type = text(m_types, r, 0), lengths = text(m_types, r, 1);
        // Rows that are blank in both columns are skipped, so the spare rows cost nothing.
        if (type.isEmpty() && lengths.isEmpty())
            continue;
        if (type.isEmpty()) {
            error = QStringLiteral("第 %1 行的定尺没有类型").arg(r + 1);
            return false;
        }
        // The made-to-length marker is stored as it stands, without being parsed as lengths.
        if (lengths != QStringView(StockSettings::kMadeToLength) && !StockSettings::parseLengths(lengths, check, &error)) {
            // The type is put in front of the parser's message so the user knows which row failed.
            error = type + QStringLiteral("：") + error;
            return false;
        }
        out.lengths.insert(type, lengths);
    }
    out.prices.clear();
    for (int r = 0; r < m_prices->rowCount(); ++r) {
        const QString key = text(m_prices, r, 0), price = text(m_prices, r, 1);
        if (key.isEmpty() && price.isEmpty())
            continue;
        long double v = 0;
        // A missing key, an unparsable price and a negative price all give the same message, with
        // the 1-based row number.
        if (key.isEmpty() || !numtext::parseNumber(price, v) || v < 0) {
            error = QStringLiteral("第 %1 行的单价不对").arg(r + 1);
            return false;
        }
        out.prices.insert(key, double(v));
    }
    return true;
}

void StockSettingsDialog::accept()
{
    StockSettings s;
    QString error;
    if (!read(s, error)) {
        // On any error the dialog stays open with the user's input intact.
        MessageBox::info(this, error);
        return;
    }
    if (!s.save(m_path, &error)) {
        MessageBox::info(this, QStringLiteral("无法保存文件“%1”：%2").arg(m_path, error));
        return;
    }
    // m_settings changes only after a successful save, so settings() always matches what was
    // written.
    m_settings = s;
    QDialog::accept();
}
