/*
 * Drives the help window and the about box, and checks the help pages against what the sheet, the
 * formula evaluator and the main window's shortcuts really do. Rule examples are typed into a
 * SheetFixture's length-formula column, and the shown quantity and total weight are compared with
 * the text. Printing is checked by writing A4 PDFs at 300 dpi and counting their page objects.
 * TFrmHelp::setPrintTarget sends the print button's output to a chosen file, and cleanup resets
 * that target so later slots start with the default.
 */
#include "support/widgets/MainWindowFixture.h"
#include "sheet/SheetFixture.h"

#include "formula/TCalcClass.h"
#include "shell/widgets/TAboutBox.h"
#include "shell/widgets/TFrmHelp.h"

#include <QApplication>
#include <QLabel>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

// Pages of a PDF file written by Qt.
int pdfPages(const QString& path)
{
    QFile f(path);
    // An unreadable file gives -1, which never equals an expected page count.
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // Matches each leaf page object; the negative lookahead skips the /Type /Pages tree node,
    // which would otherwise add one to every count.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
    // Latin-1 maps each byte to one character, so binary streams in the PDF cannot upset the
    // search.
    return int(QString::fromLatin1(f.readAll()).count(page));
}

std::unique_ptr<QPdfWriter> pdfAt300(const QString& path)
{
    auto w = std::make_unique<QPdfWriter>(path);
    w->setResolution(300);
    w->setPageSize(QPageSize(QPageSize::A4));
    return w;
}

} // namespace

// The help window and the about box, and what the help says against what the program does.
class TestHelpWindows : public QObject, protected MainWindowFixture {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestCase(); }
    void init() { openMainWindow(); }
    void cleanup()
    {
        // An empty target restores the default printer, so a factory set by one slot does not leak
        // into the next.
        TFrmHelp::setPrintTarget({});
        closeMainWindow();
    }

    void helpIsOneWindowOnTopWithThreePages()
    {
        QVERIFY(cmd().help->isEnabled());
        cmd().help->trigger();
        QPointer<TFrmHelp> help = TFrmHelp::instance();
        QVERIFY(help && help->isVisible());
        QCOMPARE(help->windowTitle(), QStringLiteral("帮助"));
        QVERIFY(help->windowFlags() & Qt::WindowStaysOnTopHint);
        // On top, but below the main window's menu bar and tool bars, which stay usable.
        QVERIFY(QTest::qWaitForWindowExposed(help));
        // This is the central widget's rectangle in global coordinates. The help frame must lie
        // wholly inside it, so it never covers the menu bar or tool bars; on failure the message
        // gives the frame's position and size.
        const QRect document(m_main->centralWidget()->mapToGlobal(QPoint(0, 0)), m_main->centralWidget()->size());
        QVERIFY2(document.contains(help->frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(help->frameGeometry().x()).arg(help->frameGeometry().y())
                                .arg(help->frameGeometry().width()).arg(help->frameGeometry().height())));
        QCOMPARE(help->pages()->count(), 3);
        QCOMPARE(help->pages()->tabText(0), QStringLiteral("帮助(&H)"));
        QCOMPARE(help->pages()->tabText(1), QStringLiteral("约定计算规则(&S)"));
        QCOMPARE(help->pages()->tabText(2), QStringLiteral("更新说明(&U)"));
        for (auto p : {TFrmHelp::HelpPage, TFrmHelp::RulePage, TFrmHelp::UpdatePage}) {
            QVERIFY(help->memo(p)->isReadOnly());
            QCOMPARE(help->memo(p)->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        }
        // The help page shows helpText() exactly, with nothing added or trimmed.
        QCOMPARE(help->memo(TFrmHelp::HelpPage)->toPlainText(), TFrmHelp::helpText());
        QVERIFY(TFrmHelp::updateText().contains(QStringLiteral("V2.35")));
        QVERIFY(help->findChild<QLabel*>() != nullptr);

        // The keys the hint promises page through the text.
        QPlainTextEdit* rules = help->memo(TFrmHelp::RulePage);
        help->pages()->setCurrentIndex(TFrmHelp::RulePage);
        QTRY_VERIFY(rules->isVisible());
        // The page starts at the top; PageDown must move the scroll bar and PageUp bring it back
        // to 0. QTRY allows the scroll to land after events are processed.
        QCOMPARE(rules->verticalScrollBar()->value(), 0);
        QTest::keyClick(rules, Qt::Key_PageDown);
        QTRY_VERIFY(rules->verticalScrollBar()->value() > 0);
        QTest::keyClick(rules, Qt::Key_PageUp);
        QTRY_COMPARE(rules->verticalScrollBar()->value(), 0);

        // Again: the same window, brought back.
        help->showMinimized();
        cmd().help->trigger();
        // Triggering help while the window is minimized reuses the same instance rather than
        // making a second child of the main window.
        QCOMPARE(TFrmHelp::instance(), help.data());
        QCOMPARE(m_main->findChildren<TFrmHelp*>().size(), 1);
        QTRY_VERIFY(!help->isMinimized());

        // Closing frees it; the next command makes a new one.
        help->close();
        // A QPointer turns null only when its object is destroyed, so this proves that closing
        // deletes the window, possibly a little later, hence QTRY.
        QTRY_VERIFY(!help);
        QVERIFY(!TFrmHelp::instance());
        cmd().help->trigger();
        QVERIFY(TFrmHelp::instance());
    }

    // Every line of every page fits a sheet of paper, since printing does not wrap.
    void linesFitThePrintedPage()
    {
        for (const QString& text : {TFrmHelp::helpText(), TFrmHelp::ruleText(), TFrmHelp::updateText()})
            for (const QString& line : text.split(u'\n')) {
                int width = 0;
                for (QChar c : line)
                    width += c.unicode() < 0x2E80 ? 1 : 2;
                if (width > 80)
                    QFAIL(qPrintable(QStringLiteral("too wide to print: ") + line));
            }
    }

    // The worked examples of the rules page, each as the sheet computes it.
    void ruleExamplesHold_data()
    {
        QTest::addColumn<QString>("written");   // as the rules page has it
        QTest::addColumn<QString>("formula");   // typed as a length formula
        QTest::addColumn<QString>("quantity");  // the 数量 the sheet shows
        // Each written form must appear verbatim on the rules page, and an empty quantity means
        // the sheet must reject the formula.
        QTest::newRow("left to right") << "2^3^2 = 64" << "2^3^2" << "64";
        QTest::newRow("negative literal squared") << "-2^2 = 4" << "-2^2" << "4";
        QTest::newRow("minus a square") << "0-2^2 = -4" << "0-2^2" << "-4";
        QTest::newRow("negative in brackets") << "3-(-1)" << "3-(-1)" << "4";
        QTest::newRow("sin") << "sin(30) = 0.5" << "sin(30)" << "0.5";
        QTest::newRow("cos") << "cos(60) = 0.5" << "cos(60)" << "0.5";
        QTest::newRow("arcsin") << "arcsin(0.5) = 30" << "arcsin(0.5)" << "30";
        QTest::newRow("arcctg") << "arcctg(1) = 45" << "arcctg(1)" << "45";
        QTest::newRow("sqr") << "sqr(3) = 9" << "sqr(3)" << "9";
        QTest::newRow("int") << "int(-2.7) = -2" << "int(-2.7)" << "-2";
        QTest::newRow("log") << "log(exp(2)) = 2" << "log(exp(2))" << "2";
        QTest::newRow("exponent") << "1.5e2 = 150" << "1.5e2" << "150";
        QTest::newRow("percent") << "15% = 0.15" << "15%" << "0.15";
        // The sheet shows 2π rounded to five decimals, 6.28319, while the rules text quotes more
        // digits.
        QTest::newRow("pi") << "2*pi = 6.283185307178" << "2*pi" << "6.28319";
        QTest::newRow("leading point") << ".25+.35" << ".25+.35" << "0.6";
        QTest::newRow("comment") << "3.75+[墙]2.88 = 6.63" << "3.75+[墙]2.88" << "6.63";
        QTest::newRow("braces") << "{(1+2)*3+4}*2 = 26" << "{(1+2)*3+4}*2" << "26";
        QTest::newRow("full-width") << "（1+2）*2 得 6" << "（1+2）*2" << "6";
        // An unclosed bracket is closed for the user, so 2*(3+4 is worked as 2*(3+4) = 14.
        QTest::newRow("unbalanced") << "2*(3+4 改为 2*(3+4)" << "2*(3+4" << "14";
        QTest::newRow("seventh") << "长度公式 1/7：数量 0.14286" << "1/7" << "0.14286";
        QTest::newRow("wrong: double minus") << "3--1" << "3--1" << "";
        QTest::newRow("wrong: minus after times") << "2*-3" << "2*-3" << "";
        QTest::newRow("wrong: bare negative exponent") << "2^-1" << "2^-1" << "";
        QTest::newRow("wrong: sum as exponent") << "2^(1+1)" << "2^(1+1)" << "";
        QTest::newRow("wrong: e after digits") << "2exp(1)" << "2exp(1)" << "";
        QTest::newRow("ok: exponent in brackets") << "2^(-1)" << "2^(-1)" << "0.5";
    }
    void ruleExamplesHold()
    {
        QFETCH(QString, written);
        QFETCH(QString, formula);
        QFETCH(QString, quantity);
        QVERIFY2(TFrmHelp::ruleText().contains(written), qPrintable(written));
        SheetFixture s;
        s.type(scLengthFormula, 1, formula);
        QCOMPARE(s.at(scQuantity, 1), quantity);
        // The formula-error marker must appear in total weight exactly when the quantity is blank,
        // and only then.
        QCOMPARE(s.at(scTotalWeight, 1) == TSheetCalc::kFormulaError, quantity.isEmpty());
    }

    void ruleSheetExamplesHold()
    {
        const QString rules = TFrmHelp::ruleText();
        SheetFixture s;
        s.type(scUnitWeight, 1, QStringLiteral("7.85"));
        s.type(scLengthFormula, 1, QStringLiteral("3*2.5"));
        // The total weight is 7.5 × 7.85 = 58.875.
        QVERIFY(rules.contains(QStringLiteral("数量 7.5，总重量 58.875")));
        QCOMPARE(s.at(scQuantity, 1), QStringLiteral("7.5"));
        QCOMPARE(s.at(scTotalWeight, 1), QStringLiteral("58.875"));
        s.type(scCountFormula, 1, QStringLiteral("1/3"));
        // The count value is rounded to 0.33 before it is used. That gives 7.5 × 0.33 × 7.85 =
        // 19.42875, shown as 19.429, not the 19.625 that an exact 1/3 would give.
        QVERIFY(rules.contains(QStringLiteral("个数值 0.33")) && rules.contains(QStringLiteral("19.429")));
        QCOMPARE(s.at(scCountValue, 1), QStringLiteral("0.33"));
        QCOMPARE(s.at(scTotalWeight, 1), QStringLiteral("19.429"));

        // The SUM example: X1, X2 and X10 weigh 1, 2 and 10.
        SheetFixture v;
        const char* names[] = {"X1", "X2", "X10"};
        const char* weights[] = {"1", "2", "10"};
        for (int i = 0; i < 3; ++i) {
            v.fill(scVariable, i + 1, QLatin1String(names[i]));
            v.fill(scTotalWeight, i + 1, QLatin1String(weights[i]));
        }
        v.type(scPartNo, 5, QStringLiteral("**"));
        const struct {
            const char* term;
            const char* value;
        } sums[] = {{"SUM(X) = 13", "13"}, {"SUM(X1) = 1", "1"}, {"SUM(X1:2) = 3", "3"}, {"SUM(x1) = 0", "0"}};
        for (const auto& t : sums) {
            const QString written = QString::fromUtf8(t.term);
            QVERIFY2(rules.contains(written), t.term);
            // The formula is the text before the first space, e.g. "SUM(X1:2)" out of "SUM(X1:2) =
            // 3".
            v.type(scLengthFormula, 5, written.section(u' ', 0, 0));
            QCOMPARE(v.at(scTotalWeight, 5), QString::fromUtf8(t.value));
        }
        for (const char* wrong : {"SUM()", "SUM(X:5)", "SUM(X1:a)", "SUMX"}) {
            QVERIFY(rules.contains(QLatin1String(wrong)));
            v.type(scLengthFormula, 6, QLatin1String(wrong));
            // Each malformed SUM puts the SUM error marker in the quantity column rather than a
            // number.
            QCOMPARE(v.at(scQuantity, 6), TSheetCalc::kSumError);
        }
    }

    // The function table names exactly what the evaluator knows.
    void ruleFunctionsAreTheEvaluators()
    {
        const QString rules = TFrmHelp::ruleText();
        const char* functions[] = {"sin", "cos", "tan", "ctg", "sec", "cosec", "arcsin", "arccos", "arctg", "arctan",
                                   "arcctg", "sqrt", "sqr", "abs", "sgn", "sign", "int", "exp", "ln", "log",
                                   "sh", "sinh", "ch", "cosh", "th", "tanh", "cth", "coth", "sech"};
        for (const char* name : functions) {
            // Every function must be listed as name(x) on the rules page and must also parse when
            // given 0.5.
            QVERIFY2(rules.contains(QLatin1String(name) + QLatin1String("(x)")), name);
            TCalcClass c;
            c.setFormula(QLatin1String(name) + QLatin1String("(0.5)"));
            QVERIFY2(!c.failed(), name);
        }
        // A name that is no function is a variable, and a variable before a bracket is wrong.
        TCalcClass c;
        c.setFormula(QStringLiteral("sinus(0.5)"));
        QVERIFY(c.failed());
    }

    // Every key of the main window's commands is on the rules page.
    void ruleShortcutsAreTheProgramsKeys()
    {
        const QString rules = TFrmHelp::ruleText();
        int keys = 0;
        for (QAction* a : m_main->actions()) {
            // PortableText yields forms such as "Ctrl+S"; actions without a shortcut are skipped.
            const QString key = a->shortcut().toString(QKeySequence::PortableText);
            if (key.isEmpty())
                continue;
            ++keys;
            // The key must start a line or follow whitespace, and it must be followed by two
            // spaces, which is how the rules page sets out its key table.
            QVERIFY2(rules.contains(QRegularExpression(QStringLiteral("(^|\\n)") + QRegularExpression::escape(key)
                                                       + QStringLiteral("  |\\s") + QRegularExpression::escape(key)
                                                       + QStringLiteral("  "))),
                     qPrintable(key));
        }
        // Requiring more than ten keys keeps the loop from passing with nothing checked.
        QVERIFY(keys > 10);
        // Delete is not among the actions' shortcuts, so its entry is checked as plain text.
        QVERIFY(rules.contains(QStringLiteral("Delete  清除")));
    }

    void printingFollowsTheLineRule_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("pages");
        // A page holds 73 lines, so the page count is lines divided by 73, rounded up: 74 lines
        // need 2 pages and 147 need 3.
        QTest::newRow("one line") << 1 << 1;
        QTest::newRow("a full page") << 73 << 1;
        QTest::newRow("one more") << 74 << 2;
        QTest::newRow("two full pages") << 146 << 2;
        QTest::newRow("three") << 147 << 3;
    }
    void printingFollowsTheLineRule()
    {
        QFETCH(int, lines);
        QFETCH(int, pages);
        QStringList text;
        for (int i = 1; i <= lines; ++i)
            text << QStringLiteral("第 %1 行").arg(i);
        const QString path = docPath(QStringLiteral("help.pdf"));
        {
            // The inner block destroys the writer before pdfPages reads the file back.
            auto pdf = pdfAt300(path);
            QCOMPARE(TFrmHelp::printLines(*pdf, text), pages);
        }
        QCOMPARE(pdfPages(path), pages);
    }

    void printButtonPrintsThePageShown()
    {
        cmd().help->trigger();
        TFrmHelp* help = TFrmHelp::instance();
        QVERIFY(help);
        const QString path = docPath(QStringLiteral("rules.pdf"));
        // Each click asks the factory for a new writer at the same path, so every print replaces
        // the file.
        TFrmHelp::setPrintTarget([path] { return pdfAt300(path); });
        help->pages()->setCurrentIndex(TFrmHelp::UpdatePage);   // the shortest page
        QTest::mouseClick(help->BtnPrint(), Qt::LeftButton);
        QCOMPARE(pdfPages(path), 1);

        help->pages()->setCurrentIndex(TFrmHelp::RulePage);
        QTest::mouseClick(help->BtnPrint(), Qt::LeftButton);
        const int ruleLines = int(TFrmHelp::ruleText().count(u'\n')) + 1;
        // (lines + 72) / 73 is division rounded up, e.g. 150 lines give 222 / 73 = 3 pages.
        QCOMPARE(pdfPages(path), (ruleLines + 72) / 73);
        // Successful prints must raise no message box.
        QVERIFY(MessageBox::shownTexts().isEmpty());

        // Without a printer the user is told so, and nothing else happens.
        TFrmHelp::setPrintTarget([] { return std::unique_ptr<QPagedPaintDevice>(); });
        QTest::mouseClick(help->BtnPrint(), Qt::LeftButton);
        QCOMPARE(MessageBox::shownTexts().size(), 1);
        QVERIFY(MessageBox::shownTexts().first().contains(QStringLiteral("没有可用的打印机")));
    }

    void aboutBoxContent()
    {
        QVERIFY(cmd().about->isEnabled());
        QString title, product, info, legal;
        bool icon = false, fixed = false, modal = false;
        // The timer fires in the about box's own event loop, while trigger() below is still
        // running. It reads the box's state and presses close. If no modal TAboutBox is active,
        // the values keep their defaults and the checks below fail.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<TAboutBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            modal = box->isModal();
            title = box->windowTitle();
            product = box->productLine();
            info = box->productInfo();
            legal = box->legalNotice();
            auto* picture = box->findChild<QLabel*>(QStringLiteral("ProgramIcon"));
            icon = picture && !picture->pixmap().isNull();
            // Equal minimum and maximum sizes mean the box cannot be resized.
            fixed = box->minimumSize() == box->maximumSize();
            for (QPushButton* b : box->findChildren<QPushButton*>())
                if (b->text() == QStringLiteral("关闭(&C)"))
                    QTest::mouseClick(b, Qt::LeftButton);
        });
        cmd().about->trigger();
        QVERIFY(modal);
        QCOMPARE(title, QStringLiteral("关于 Varnek钢结构算量软件"));
        QCOMPARE(product, QStringLiteral("Varnek钢结构算量软件 V2.35"));
        QVERIFY(info.startsWith(QStringLiteral("\n软件版本：V2.35")));
        QVERIFY(legal.contains(QStringLiteral("著作权")));
        QVERIFY(icon);
        QVERIFY(fixed);
        // After closing, no about box remains as a child of the main window.
        QVERIFY(m_main->findChildren<TAboutBox*>().isEmpty());
    }
};

QTEST_MAIN(TestHelpWindows)
#include "tst_helpwindows.moc"
