// The report window on the hand-made plant: its defaults, the destination
// filter, the picker and the report command.
#include "../forms/PreviewWatch.h"
#include "ModuleOnHandPlant.h"
#include "forms/DateEdit.h"
#include "lookup/C_PesquisaGlobal7Report.h"
#include "platform/report/Report.h"
#include "platform/ui/FeedbackRecorder.h"
#include "reports/U_RMapeamentoMiudos.h"
#include "session/ModuleSettings.h"
#include "session/U_Global_Library.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSettings>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

// Drives the report window through real clicks and key presses on a database that is set up once
// for the whole run, then reads the window's row sets, labels and flags and checks the PDF it
// wrote. A test logs on first and then opens its own window, so nothing typed or chosen carries
// over to the next test. Clicks on the command buttons and the picker return only when the work is
// over, so a hook, watch or timer that has to act in between is set up before the click. Lost
// sessions are simulated by making the next statement on the shared connection fail.
class tst_RMapeamentoMiudos : public QObject
{
    Q_OBJECT

private:
    // Receives the PDFs the tests print and is handed to the plant's setup. The directory is
    // deleted with the test object.
    QTemporaryDir m_dir;
    // Filled by initTestCase and passed on at every log on, so no test can log on before that has
    // run.
    QString m_database;

    void logOn(const QString &user, const QString &password,
               const QString &company = QStringLiteral("1"))
    {
        moduleOnHandPlant::logOn(m_database, user, password, company);
    }

    // The caller owns the window. Log on first: the lines it offers depend on the user and the
    // working company.
    std::unique_ptr<TF_RMapeamentoMiudos> openWindow()
    {
        std::unique_ptr<TF_RMapeamentoMiudos> w(TCF_Print_Form7::Create<TF_RMapeamentoMiudos>());
        w->show();
        w->activateWindow();
        // The result is dropped on purpose: a platform that never activates the window costs
        // waiting time but does not fail the test here.
        [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(w.get());
        return w;
    }

    // Ana's window on line 10 and a slaughter day with rows.
    std::unique_ptr<TF_RMapeamentoMiudos> openWindowOnTheDay()
    {
        logOn(QStringLiteral("ana"), handFixture::AnaPassword);
        auto w = openWindow();
        w->setLineKeyValue(10);
        w->cxDateEditDataAbate->setDate(QDate(2026, 12, 10));
        return w;
    }

    // Runs the print command into a PDF, the way a job without a screen does.
    static void print(TF_RMapeamentoMiudos &w, const QString &pdf)
    {
        // With settings handed over before the click, the command writes straight to the file.
        // Without them the click opens the print dialog, which would wait for an answer;
        // printDialogOfImprime covers that path.
        report::PrintSettings settings;
        settings.toFile = true;
        settings.fileName = pdf;
        w.setPrintSettings(settings);
        QTest::mouseClick(w.B_Imprime, Qt::LeftButton);
    }

    // Gives one text per row in row order, duplicates included; callers that only want the
    // distinct values remove the duplicates themselves.
    static QStringList column(const data::RowSet &rows, const QString &name)
    {
        QStringList values;
        const int c = rows.field(name).index();
        for (int r = 0; r < rows.recordCount(); ++r)
            values.append(rows.value(r, c).toString());
        return values;
    }

private slots:
    void initTestCase() { m_database = moduleOnHandPlant::setUp(m_dir); }
    void cleanupTestCase() { moduleOnHandPlant::tearDown(); }

    void defaults()
    {
        logOn(QStringLiteral("ana"), handFixture::AnaPassword);
        auto w = openWindow();
        QCOMPARE(w->windowTitle(), QStringLiteral("Mapeamento de Miúdos"));
        QCOMPARE(w->cxDateEditDataAbate->date(), QDate::currentDate());
        // The working company's lines first, by description.
        QStringList lines;
        for (int i = 0; i < w->DBLookupComboBoxLinha->count(); ++i)
            lines.append(w->DBLookupComboBoxLinha->itemText(i));
        // Sorted by description alone, "ABC MIÚDOS" would come first. Its place at the end shows
        // that the company takes precedence over the description.
        QCOMPARE(lines, (QStringList{"MIÚDOS A", "MIÚDOS B", "ABC MIÚDOS"}));
        // Nothing has chosen a line yet, so this is the window's own initial choice.
        QCOMPARE(w->lineKeyValue(), 11.0);
        QCOMPARE(w->lblDestinos->text(), QStringLiteral("<Todas>"));
        QVERIFY(w->edtDestinos->toPlainText().isEmpty());
    }

    // The filter column is the expected filtrarDestino: 0 when the memo names no destination and
    // all are printed, 1 when the rows are limited to the typed codes.
    void destinationFilter_data()
    {
        QTest::addColumn<QString>("memo");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QStringList>("destinations");
        const QStringList all{"MI", "UE", "CHN"};
        QTest::newRow("empty memo") << "" << 0 << "<Todas>" << all;
        // Lines holding only blanks or tabs count as no code at all, so the filter stays off and
        // the label still reads "<Todas>".
        QTest::newRow("blank lines only") << "  \n\t\n" << 0 << "<Todas>" << all;
        QTest::newRow("MI: the lots without destination") << "MI" << 1 << "" << QStringList{"MI"};
        QTest::newRow("two codes, a blank line between")
            << "UE\n\nCHN" << 1 << "" << QStringList{"UE", "CHN"};
        // Unlike a blank line, this is a code: the filter goes on, but " UE " with its blanks
        // equals no destination, so no row is left. The PDF must still be written.
        QTest::newRow("blanks around a code are kept") << " UE " << 1 << "" << QStringList{};
    }
    void destinationFilter()
    {
        QFETCH(QString, memo);
        QFETCH(int, filter);
        QFETCH(QString, label);
        QFETCH(QStringList, destinations);
        auto w = openWindowOnTheDay();
        w->edtDestinos->setFocus();
        w->edtDestinos->setPlainText(memo);
        const QString pdf = m_dir.filePath(QStringLiteral("filtro.pdf"));
        // All data rows print to the same name. A file left by the previous row would satisfy the
        // size check even if this print wrote nothing.
        QFile::remove(pdf);
        print(*w, pdf);
        QCOMPARE(w->filtrarDestino, qint16(filter));
        QCOMPARE(w->lblDestinos->text(), label);
        QStringList got = column(w->cds_Relatorio, QStringLiteral("SIGLA_DESTINO"));
        got.removeDuplicates();
        // Compared as sets, because the order of the rows is not what is tested here.
        QCOMPARE(QSet<QString>(got.begin(), got.end()),
                 QSet<QString>(destinations.begin(), destinations.end()));
        QVERIFY(QFileInfo(pdf).size() > 0);
        QVERIFY(!w->BotaoClicado);
    }

    void previewShowsTheReportAndIsReleased()
    {
        auto w = openWindowOnTheDay();
        // A QPointer turns null when its widget is destroyed, which is how the release is noticed.
        // It is also null if no preview ever appeared, so watch.seen() has to be checked before
        // it.
        QPointer<QWidget> preview;
        const PreviewWatch watch(PreviewWatch::Until::Shown,
                                 [&](QWidget *shown) { preview = shown; });
        QTest::mouseClick(w->B_Visualiza, Qt::LeftButton);
        QVERIFY(watch.seen()); // it was shown
        QVERIFY(!preview);     // and released once closed
        QCOMPARE(w->ppRelatorio().deviceType(), QStringLiteral("Screen"));
        QVERIFY(w->cds_Relatorio.recordCount() > 0);
        QVERIFY(!w->BotaoClicado);
    }

    void aLostSessionDoesNotLoseTheDestinationFilter()
    {
        auto w = openWindowOnTheDay();
        w->edtDestinos->setPlainText(QStringLiteral("UE"));
        // Once the report rows are read, the link goes: the condemnation
        // statement meets a new session, where the key list is gone.
        bool armed = false;
        // The row set can be opened again once the session is back. The armed flag makes sure the
        // link is lost only once, not after each opening.
        connect(&w->cds_Relatorio, &data::RowSet::afterOpen, this, [&] {
            if (!armed)
                oradev::failNextStatementAsLostLink(Global_Library->DBXConnection.database());
            armed = true;
        });
        print(*w, m_dir.filePath(QStringLiteral("perdida.pdf")));
        // Without this check the test would also pass if the rows were never opened and no session
        // was lost.
        QVERIFY(armed);
        QStringList got = column(w->cds_Relatorio, QStringLiteral("SIGLA_DESTINO"));
        got.removeDuplicates();
        // An unfiltered reading of this day would bring MI and CHN as well, as the first rows of
        // destinationFilter show.
        QCOMPARE(got, QStringList{"UE"});
        QCOMPARE(column(w->cds_Legenda, QStringLiteral("DESCRICAO_PRODUTO")),
                 QStringList{"FÍGADO"});
    }

    void aSessionLostWhilePagesAreMadeKeepsTheFilter_data()
    {
        QTest::addColumn<QString>("when");
        QTest::newRow("lost as the rows print") << "rows";
        QTest::newRow("lost after the command read the condemnations") << "command";
    }

    // The summary reruns the condemnations: on a session opened since the
    // command wrote the destination list, that list is written again first.
    void aSessionLostWhilePagesAreMadeKeepsTheFilter()
    {
        QFETCH(QString, when);
        auto w = openWindowOnTheDay();
        w->edtDestinos->setPlainText(QStringLiteral("UE"));
        bool armed = false;
        // Both hooks can fire more than once: the detail band for each row printed, and the
        // condemnations when the summary reruns them. Only the first call may break the link, or
        // the session count below would not hold.
        const auto loseTheLink = [&] {
            if (!armed)
                oradev::failNextStatementAsLostLink(Global_Library->DBXConnection.database());
            armed = true;
        };
        // The two cases differ only in the moment of the loss: while the detail rows are being
        // printed, or as soon as the condemnations have been opened.
        if (when == QLatin1String("rows"))
            w->ppRelatorio().setBandBeforePrint(QStringLiteral("ppDetailBand1"), loseTheLink);
        else
            connect(&w->cds_Legenda, &data::RowSet::afterOpen, this, loseTheLink);
        // Taken before printing, so that the check below can show that exactly one new session was
        // opened: the loss really happened and was repaired once.
        const quint64 session = Global_Library->DBXConnection.sessionCount();
        ui::FeedbackRecorder feedback;
        print(*w, m_dir.filePath(QStringLiteral("perdida-nas-paginas.pdf")));
        // The recovery must go unnoticed by the user, so not even a passing error message is
        // accepted.
        QCOMPARE(feedback.errors, QStringList());
        QVERIFY(armed);
        QCOMPARE(Global_Library->DBXConnection.sessionCount(), session + 1);
        QCOMPARE(column(w->cds_Legenda, QStringLiteral("DESCRICAO_PRODUTO")),
                 QStringList{"FÍGADO"});
    }

    void issueDateFlag_data()
    {
        QTest::addColumn<double>("line");
        QTest::addColumn<bool>("printed");
        QTest::newRow("company that prints it") << 10.0 << true;
        QTest::newRow("company whose flag is null") << 12.0 << false;
    }
    // Both rows log on to the same company, so the difference in the flag can only come from the
    // chosen line's company. A null flag counts as not printing the date.
    void issueDateFlag()
    {
        QFETCH(double, line);
        QFETCH(bool, printed);
        logOn(QStringLiteral("ana"), handFixture::AnaPassword);
        auto w = openWindow();
        w->setLineKeyValue(line);
        print(*w, m_dir.filePath(QStringLiteral("emissao.pdf")));
        QCOMPARE(w->ImprimiDataEmissao, printed);
    }

    void userWithoutOffalLines()
    {
        logOn(QStringLiteral("beto"), handFixture::BetoPassword, QStringLiteral("3"));
        auto w = openWindow();
        QCOMPARE(w->DBLookupComboBoxLinha->count(), 0);
        // With no line to choose, the key reads as 0. Printing must still run and simply find no
        // rows.
        QCOMPARE(w->lineKeyValue(), 0.0);
        print(*w, m_dir.filePath(QStringLiteral("vazio.pdf")));
        QCOMPARE(w->cds_Relatorio.recordCount(), 0);
        QVERIFY(!w->ImprimiDataEmissao);
    }

    void emptiedDateMatchesNoLot()
    {
        logOn(QStringLiteral("ana"), handFixture::AnaPassword);
        auto w = openWindow();
        w->setLineKeyValue(10);
        w->cxDateEditDataAbate->setDate(QDate());
        print(*w, m_dir.filePath(QStringLiteral("sem-data.pdf")));
        QCOMPARE(w->cds_Relatorio.recordCount(), 0);
    }

    void pickerOffersTheRestAndAppends()
    {
        logOn(QStringLiteral("ana"), handFixture::AnaPassword);
        auto w = openWindow();
        w->edtDestinos->setPlainText(QStringLiteral("PX"));
        QStringList offered;
        // The click below does not return while the modal dialog is open, so the dialog is
        // answered from this timer, which keeps running in the dialog's own event loop. It has to
        // be started before the click.
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *dialog =
                qobject_cast<TF_PesquisaGlobal7Report *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // Stopped before the dialog is worked on, so that a later tick cannot append the
            // offered codes a second time.
            poll.stop();
            QAbstractItemModel *model = dialog->cxGrid1->model();
            // Column 1 holds the code and column 0 the check box. The offer is read in full before
            // anything is checked.
            for (int r = 0; r < model->rowCount(); ++r)
                offered.append(model->index(r, 1).data().toString());
            for (int r = 0; r < model->rowCount(); ++r)
                model->setData(model->index(r, 0), Qt::Checked, Qt::CheckStateRole);
            dialog->B_OK->Click();
        });
        poll.start();
        ui::FeedbackRecorder feedback;
        QTest::mouseClick(w->b_pesquisaDestino, Qt::LeftButton);
        QCOMPARE(feedback.errors, QStringList());
        // Active destinations of type D at first; typed lines stay first.
        QCOMPARE(offered, (QStringList{"CHN", "UE"}));
        QCOMPARE(w->edtDestinos->toPlainText(), QStringLiteral("PX\nCHN\nUE"));
        // The window's focus (offscreen, the window is not made active again).
        QCOMPARE(w->focusWidget(), w->edtDestinos);
        // Nothing was printed here, so the picker itself has switched the filter on.
        QCOMPARE(w->filtrarDestino, qint16(1));
    }

    // The picker opens from the memo as a drop-down list does; other keys
    // with the same letters do not open it.
    void pickerOpensFromTheKeyboard_data()
    {
        // Key and modifiers travel as plain integers and are cast back to Qt's types at the key
        // click.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("opens");
        QTest::newRow("F4") << int(Qt::Key_F4) << int(Qt::NoModifier) << true;
        QTest::newRow("Alt+Down") << int(Qt::Key_Down) << int(Qt::AltModifier) << true;
        // The keypad flag must not count as a further modifier, whereas Ctrl in the last row must.
        QTest::newRow("Alt+Down on the keypad")
            << int(Qt::Key_Down) << int(Qt::AltModifier | Qt::KeypadModifier) << true;
        QTest::newRow("Down") << int(Qt::Key_Down) << int(Qt::NoModifier) << false;
        QTest::newRow("Ctrl+F4") << int(Qt::Key_F4) << int(Qt::ControlModifier) << false;
    }
    void pickerOpensFromTheKeyboard()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, opens);
        logOn(QStringLiteral("ana"), handFixture::AnaPassword);
        auto w = openWindow();
        w->edtDestinos->setFocus();
        bool opened = false;
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, this, [&] {
            if (auto *dialog =
                    qobject_cast<TF_PesquisaGlobal7Report *>(QApplication::activeModalWidget())) {
                opened = true;
                // Closing the dialog ends its event loop, so that the key click can return. The
                // timer is left running and would close another dialog too.
                dialog->reject();
            }
        });
        poll.start();
        QTest::keyClick(w->edtDestinos, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Five ticks of the 20 ms timer: enough for a dialog to be noticed before the test
        // concludes that a key opened none.
        QTest::qWait(100);
        QCOMPARE(opened, opens);
        QVERIFY(w->edtDestinos->toolTip().contains(QStringLiteral("Ctrl+Enter")));
        QVERIFY(w->b_pesquisaDestino->toolTip().contains(QStringLiteral("F4")));
    }

    void pickerWithOneDestinationLeftChoosesIt_data()
    {
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QString>("after");
        QTest::newRow("after the last line") << "UE"
                                             << "UE\nCHN";
        // The code goes into the empty line that is already there; the result is not "UE\n\nCHN"
        // with a blank line between.
        QTest::newRow("into an empty last line") << "UE\n"
                                                 << "UE\nCHN";
    }
    void pickerWithOneDestinationLeftChoosesIt()
    {
        QFETCH(QString, memo);
        logOn(QStringLiteral("ana"), handFixture::AnaPassword);
        auto w = openWindow();
        w->edtDestinos->setPlainText(memo);
        // No timer answers a dialog here, so the single remaining destination has to be taken
        // without one; a dialog would hold up this click.
        QTest::mouseClick(w->b_pesquisaDestino, Qt::LeftButton);
        QTEST(w->edtDestinos->toPlainText(), "after");
        QCOMPARE(w->lblDestinos->text(), QString());
    }

    void enterInTheMemoMovesOn()
    {
        logOn(QStringLiteral("ana"), handFixture::AnaPassword);
        auto w = openWindow();
        w->edtDestinos->setFocus();
        QTest::keyClicks(w->edtDestinos, QStringLiteral("UE"));
        // Return must neither add a line break to the text nor stay in the memo. Leaving it also
        // updates the label, which no longer reads "<Todas>".
        QTest::keyClick(w->edtDestinos, Qt::Key_Return);
        QCOMPARE(w->edtDestinos->toPlainText(), QStringLiteral("UE"));
        QVERIFY(QApplication::focusWidget() != w->edtDestinos);
        QCOMPARE(w->lblDestinos->text(), QString());
    }

    // Ctrl+Enter starts a new line, so that several codes can be typed.
    void ctrlEnterInTheMemoStartsANewLine()
    {
        logOn(QStringLiteral("ana"), handFixture::AnaPassword);
        auto w = openWindow();
        w->edtDestinos->setFocus();
        QTest::keyClicks(w->edtDestinos, QStringLiteral("UE"));
        QTest::keyClick(w->edtDestinos, Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClicks(w->edtDestinos, QStringLiteral("CHN"));
        // The keypad's Enter is a different key code from Return and carries the keypad flag, so
        // it is tried separately.
        QTest::keyClick(w->edtDestinos, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
        QTest::keyClicks(w->edtDestinos, QStringLiteral("MI"));
        QCOMPARE(w->edtDestinos->toPlainText(), QStringLiteral("UE\nCHN\nMI"));
        QCOMPARE(QApplication::focusWidget(), w->edtDestinos);
        QTest::keyClick(w->edtDestinos, Qt::Key_Return);
        QVERIFY(QApplication::focusWidget() != w->edtDestinos);
        // No print has run, so leaving the memo with text in it is enough to switch the filter on.
        QCOMPARE(w->filtrarDestino, qint16(1));
    }

    // The statements and the printing show the wait cursor; the preview
    // and the print dialog, where the user works, do not.
    void waitCursorWhileTheCommandWorks()
    {
        auto w = openWindowOnTheDay();
        // Gives -1 when no override cursor is set. Zero would not do, since it is the shape number
        // of the ordinary arrow.
        const auto cursor = [] {
            const QCursor *c = QGuiApplication::overrideCursor();
            return c ? int(c->shape()) : -1;
        };
        QStringList seen;
        connect(&w->cds_Relatorio, &data::RowSet::afterOpen, this,
                [&] { seen.append(QStringLiteral("rows %1").arg(cursor())); });
        // The band hook runs for every detail row. Consecutive calls are folded into one entry, so
        // the expected list does not depend on the number of rows.
        w->ppRelatorio().setBandBeforePrint(QStringLiteral("ppDetailBand1"), [&] {
            if (seen.isEmpty() || !seen.constLast().startsWith(QLatin1String("band")))
                seen.append(QStringLiteral("band %1").arg(cursor()));
        });
        print(*w, m_dir.filePath(QStringLiteral("cursor.pdf")));
        QCOMPARE(cursor(), -1);
        const QString wait = QString::number(int(Qt::WaitCursor));
        QCOMPARE(seen, (QStringList{"rows " + wait, "band " + wait}));

        // Both hooks stay connected, so the preview records its own rows and band entries. They
        // come before the preview entry, whose -1 shows that the wait cursor is gone by the time
        // the first page is up.
        seen.clear();
        const PreviewWatch watch(PreviewWatch::Until::FirstPage, [&](QWidget *) {
            seen.append(QStringLiteral("preview %1").arg(cursor()));
        });
        QTest::mouseClick(w->B_Visualiza, Qt::LeftButton);
        QCOMPARE(seen, (QStringList{"rows " + wait, "band " + wait, "preview -1"}));
        QCOMPARE(cursor(), -1);
    }

    // Imprime asks through the print dialog; its page range reaches past
    // the first page, which is all that exists before printing.
    void printDialogOfImprime()
    {
        auto w = openWindowOnTheDay();
        const QString pdf = m_dir.filePath(QStringLiteral("dialogo.pdf"));
        int lastPage = 0;
        // This and lastPage start at values that fail the checks below, so a dialog that never
        // appears cannot pass for a good one.
        bool waitCursor = true;
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, this, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            // The print dialog is recognised by its "to" spin box; any other modal window is left
            // alone and the timer keeps looking.
            if (!modal || !modal->findChild<QSpinBox *>(QStringLiteral("to")))
                return;
            poll.stop();
            lastPage = modal->findChild<QSpinBox *>(QStringLiteral("to"))->maximum();
            waitCursor = QGuiApplication::overrideCursor() != nullptr;
            modal->findChild<QCheckBox *>(QStringLiteral("toFile"))->setChecked(true);
            modal->findChild<QLineEdit *>(QStringLiteral("fileName"))->setText(pdf);
            static_cast<QDialog *>(modal)->accept();
        });
        poll.start();
        QTest::mouseClick(w->B_Imprime, Qt::LeftButton);
        QVERIFY(lastPage > 1);
        QVERIFY(!waitCursor);
        QVERIFY(QFileInfo(pdf).size() > 0);
    }

    void aFailingStatementLeavesTheWindowUsable()
    {
        ui::FeedbackRecorder feedback;
        logOn(QStringLiteral("ana"), handFixture::AnaPassword);
        auto w = openWindow();
        // The session is lost and cannot come back.
        data::Connection &c = Global_Library->DBXConnection;
        // Set before the link is broken: the current session stays open, but the attempt to
        // reconnect goes to a database that is not there.
        c.setParam(QStringLiteral("Database"), m_dir.filePath(QStringLiteral("nowhere.db")));
        oradev::failNextStatementAsLostLink(c.database());
        print(*w, m_dir.filePath(QStringLiteral("falha.pdf")));
        // One message for the whole command, not one for each statement that could not run.
        QCOMPARE(feedback.errors.size(), 1);
        QVERIFY2(feedback.errors.first().startsWith(QStringLiteral("ORA-")),
                 qPrintable(feedback.errors.first()));
        QVERIFY(w->isVisible());
        QVERIFY(!w->BotaoClicado);
        // Logging on passes the real database path again, which makes the connection usable. The
        // count below must stay at 1, since the second print in the same window has to succeed.
        logOn(QStringLiteral("ana"), handFixture::AnaPassword);
        print(*w, m_dir.filePath(QStringLiteral("de-novo.pdf")));
        QCOMPARE(feedback.errors.size(), 1);
    }
};

QTEST_MAIN(tst_RMapeamentoMiudos)
#include "tst_RMapeamentoMiudos.moc"
