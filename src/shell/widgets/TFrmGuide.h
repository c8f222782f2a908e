#pragma once

#include <QString>
#include <QWidget>

class QTextBrowser;

// The user guide (docs/guide, Markdown with pictures) in a window of its own, opened from
// 帮助 → 使用指南. One window at a time.
class TFrmGuide : public QWidget {
    Q_OBJECT
public:
    // Shows the guide of `folder` (see guideFolder); an empty folder says it is missing.
    explicit TFrmGuide(const QString& folder, QWidget* parent = nullptr);

    // Opens the window, or brings back the open one.
    static void showInstance(QWidget* owner);
    static TFrmGuide* instance();

    // Where the guide is: beside an installed program (<prefix>/share/doc/varnek/guide), else
    // the copy the build puts beside the executable (guide/). Empty when neither exists.
    static QString guideFolder(const QString& executableDir);

    QTextBrowser* browser() const { return m_browser; }

private:
    QTextBrowser* m_browser;
};
