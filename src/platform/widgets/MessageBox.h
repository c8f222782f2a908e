#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

// Every message box of the program goes through here. Tests queue the answers with
// setNextAnswer() and read what would have been shown from shownTexts(); in test mode an
// unanswered question takes its default button instead of blocking.
class MessageBox {
public:
    static QMessageBox::StandardButton ask(QWidget* parent, const QString& caption, const QString& text,
                                           QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton);
    static void info(QWidget* parent, const QString& text, const QString& caption = QStringLiteral("提示"));
    static void error(QWidget* parent, const QString& text, const QString& caption = QStringLiteral("提示"));

    static void setTestMode(bool on);
    static void setNextAnswer(QMessageBox::StandardButton answer);
    static QStringList shownTexts();
    // Everything a box would have shown, so tests can check caption, icon and buttons.
    struct Shown {
        QString caption;
        QString text;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
    };
    static QList<Shown> shown();
    static void clearShownTexts();
    static void clearAnswers();
};
