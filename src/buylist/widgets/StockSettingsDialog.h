#pragma once

#include "buylist/StockSettings.h"

#include <QDialog>

class QLineEdit;
class QTableWidget;

// 定尺设置: the stock lengths per steel type, saw kerf, end trim, the shortest remnant worth
// keeping and the prices, written to Stock.ini when the user presses OK.
class StockSettingsDialog : public QDialog {
    Q_OBJECT
public:
    StockSettingsDialog(const QString& path, QWidget* parent = nullptr);

    QLineEdit* kerfEdit() const { return m_kerf; }
    QLineEdit* trimEdit() const { return m_trim; }
    QLineEdit* remnantEdit() const { return m_remnant; }
    QLineEdit* lengthsEdit() const { return m_lengths; }
    QTableWidget* typeTable() const { return m_types; }
    QTableWidget* priceTable() const { return m_prices; }

    // What the fields say; false with a reason for the user.
    bool read(StockSettings& out, QString& error) const;
    const StockSettings& settings() const { return m_settings; }

    void accept() override;

private:
    QString m_path;
    StockSettings m_settings;
    QLineEdit* m_kerf;
    QLineEdit* m_trim;
    QLineEdit* m_remnant;
    QLineEdit* m_lengths;
    QTableWidget* m_types;
    QTableWidget* m_prices;
};
