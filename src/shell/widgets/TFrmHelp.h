#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QPagedPaintDevice;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// The help window: three pages of built-in text (the program, the rules of the sheet, the
// version history), each printable. Always on top, one at a time.
class TFrmHelp : public QWidget {
    Q_OBJECT
public:
    explicit TFrmHelp(QWidget* parent = nullptr);

    enum Page { HelpPage, RulePage, UpdatePage };
    QTabWidget* pages() const { return m_pages; }
    QPlainTextEdit* memo(Page page) const;
    QPushButton* BtnPrint() const { return m_print; }

    static QString helpText();
    static QString ruleText();
    static QString updateText();

    // Prints `lines` as they are stored, one every 40 units of a 300-dpi page from the top
    // (30) down to 2940, then on a new page. Returns the number of pages printed.
    static int printLines(QPagedPaintDevice& device, const QStringList& lines);

    // Where 打印 prints: the default printer unless a test says otherwise. A null device
    // means there is no printer.
    using PrintTarget = std::function<std::unique_ptr<QPagedPaintDevice>()>;
    static void setPrintTarget(PrintTarget target);

    // The single window of the program: made, or brought back, and shown.
    static TFrmHelp* showInstance(QWidget* parent);
    static TFrmHelp* instance();

private:
    void BtnPrintClick();
    void placeBesideMenus(QWidget* owner);

    QTabWidget* m_pages;
    QPlainTextEdit* m_memos[3];
    QPushButton* m_print;
    QPushButton* m_close;
};
