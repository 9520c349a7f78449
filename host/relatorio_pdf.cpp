// Writes the offal mapping report into a PDF file (or, by the name's ending, a
// spreadsheet or an archive file) without a screen, through
// the same report window and report command that users run; only the print
// dialog is skipped, its file output preset. For scheduled jobs and the demo.
#include "forms/DateEdit.h"
#include "lookup/C_PesquisaGlobal7Report.h"
#include "platform/ui/Feedback.h"
#include "reports/U_RMapeamentoMiudos.h"
#include "session/ShortDate.h"
#include "session/U_Global_Library.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTextStream>
#include <exception>

namespace {

int fail(const QString &message)
{
    QTextStream(stderr) << message << '\n';
    return 1;
}

// Nobody is there to close a message box: messages go to the error stream,
// and any error fails the job.
class ConsoleFeedback : public ui::FeedbackObserver
{
public:
    void beeped() override {}
    void errorShown(QWidget *, const QString &message) override
    {
        QTextStream(stderr) << message << '\n';
        failed = true;
    }
    void informationShown(QWidget *, const QString &message) override
    {
        QTextStream(stderr) << message << '\n';
    }
    bool failed = false;
};

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("relatorio_pdf"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes the offal mapping report into a PDF file, or a spreadsheet "
                       "(.xlsx) or a report archive (.raf) by the output file's ending."));
    parser.addHelpOption();
    const QCommandLineOption database(QStringLiteral("database"),
                                      QStringLiteral("The database (SERVER NAME)."),
                                      QStringLiteral("name"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("Database user."),
                                  QStringLiteral("name"));
    const QCommandLineOption password(
        QStringLiteral("password"),
        QStringLiteral("The user's password; read from standard input when "
                       "not given."),
        QStringLiteral("text"));
    const QCommandLineOption company(QStringLiteral("company"), QStringLiteral("Working company."),
                                     QStringLiteral("code"));
    const QCommandLineOption line(
        QStringLiteral("line"),
        QStringLiteral("Production line; the window's first line when not given."),
        QStringLiteral("id"));
    const QCommandLineOption day(
        QStringLiteral("date"),
        QStringLiteral("Slaughter day, dd/mm/yyyy or yyyy-mm-dd; today when not given."),
        QStringLiteral("day"));
    const QCommandLineOption destinations(
        QStringLiteral("destinations"),
        QStringLiteral("Destination codes separated by commas; all when not "
                       "given."),
        QStringLiteral("codes"));
    const QCommandLineOption output(
        QStringLiteral("output"),
        QStringLiteral("The file to write: .pdf, .xlsx (spreadsheet) or .raf (archive)."),
        QStringLiteral("file"));
    parser.addOptions({database, user, password, company, line, day, destinations, output});
    parser.process(app);
    for (const QCommandLineOption *required : {&database, &user, &output}) {
        if (!parser.isSet(*required))
            return fail(QStringLiteral("--%1 is required.").arg(required->names().first()));
    }
    QString secret = parser.value(password);
    if (!parser.isSet(password))
        secret = QTextStream(stdin).readLine();

    ShortDate::setPattern(QStringLiteral("dd/mm/yyyy"));
    ConsoleFeedback feedback;
    ui::setObserver(&feedback);
    try {
        TGlobal_Library library;
        Global_Library = &library;
        TF_PesquisaGlobal7Report picker(nullptr);
        F_PesquisaGlobal7Report = &picker;
        data::Connection &c = library.DBXConnection;
        c.setParam(QStringLiteral("Database"), parser.value(database));
        c.setParam(QStringLiteral("User_Name"), parser.value(user));
        c.setParam(QStringLiteral("Password"), secret);
        if (parser.isSet(company))
            c.setParam(QStringLiteral("DEFAULT COMPANY"), parser.value(company));
        c.open();

        std::unique_ptr<TF_RMapeamentoMiudos> window(
            TCF_Print_Form7::Create<TF_RMapeamentoMiudos>());
        window->show();
        if (parser.isSet(line)) {
            bool ok = false;
            const double key = parser.value(line).toDouble(&ok);
            if (!ok)
                return fail(QStringLiteral("--line takes a number."));
            window->setLineKeyValue(key);
            if (window->lineKeyValue() != key)
                return fail(QStringLiteral("Line %1 is not among the lines this user may report.")
                                .arg(key));
        }
        if (parser.isSet(day)) {
            QDate date = QDate::fromString(parser.value(day), Qt::ISODate);
            if (!date.isValid())
                date = ShortDate::fromText(parser.value(day));
            if (!date.isValid())
                return fail(QStringLiteral("--date: \"%1\" is no date.").arg(parser.value(day)));
            window->cxDateEditDataAbate->setDate(date);
        }
        if (parser.isSet(destinations))
            window->edtDestinos->setPlainText(
                parser.value(destinations).split(QLatin1Char(',')).join(QLatin1Char('\n')));

        report::PrintSettings settings;
        settings.toFile = true;
        settings.fileName = QFileInfo(parser.value(output)).absoluteFilePath();
        const QString ending = QFileInfo(settings.fileName).suffix().toLower();
        settings.fileKind =
            ending == QLatin1String("xlsx")  ? report::PrintSettings::FileKind::Spreadsheet
            : ending == QLatin1String("raf") ? report::PrintSettings::FileKind::Archive
                                             : report::PrintSettings::FileKind::Pdf;
        window->setPrintSettings(settings);
        window->B_Imprime->Click();
        window.reset();
        if (feedback.failed)
            return 1;
        F_PesquisaGlobal7Report = nullptr;
        Global_Library = nullptr;
        QTextStream(stdout) << settings.fileName << '\n';
    } catch (const std::exception &error) {
        F_PesquisaGlobal7Report = nullptr;
        Global_Library = nullptr;
        return fail(QString::fromLocal8Bit(error.what()));
    }
    return 0;
}
