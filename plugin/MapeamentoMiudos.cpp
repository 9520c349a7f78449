// The library's main file: the four exports, the load sequence and the
// opening of the report window.
#include "plugin/MapeamentoMiudos.h"
#include "forms/C_Print_Form7.h"
#include "lookup/C_PesquisaGlobal7.h"
#include "lookup/C_PesquisaGlobal7Report.h"
#include "platform/data/Command.h"
#include "platform/data/DataError.h"
#include "platform/ui/Feedback.h"
#include "platform/ui/HostCall.h"
#include "platform/ui/LoadSequence.h"
#include "platform/ui/ModuleApplication.h"
#include "platform/ui/ModuleResources.h"
#include "platform/ui/ToolkitTranslation.h"
#include "plugin/ConnectionText.h"
#include "reports/U_RMapeamentoMiudos.h"
#include "session/ShortDate.h"
#include "session/U_Global_Library.h"
#include "session/U_RotinasBanco.h"

#include <QApplication>
#include <QDateTime>
#include <QMessageBox>
#include <cstdint>
#include <memory>
#include <stdexcept>

namespace {

// What a version resource says elsewhere: the file version, and that the
// library is a patch module of the host ("strings -a" shows it).
[[gnu::used, gnu::section(".comment.version")]] const char VersionInfo[] =
    "FileVersion=1.0.0.0\0Patch=1";

bool g_released = false;

// Windows still open when the toolkit's application object goes are
// destroyed with it, while that is still safe.
void destroyModuleObjects(bool windows)
{
    ui::ModuleApplication::instance().destroyAll(windows);
    if (windows) {
        F_PesquisaGlobal7 = nullptr;
        F_PesquisaGlobal7Report = nullptr;
    }
    Global_Library = nullptr;
}

void destroyWithTheToolkit()
{
    destroyModuleObjects(true);
}

// Widgets need the toolkit's application object: with a host that has one
// the dialogs exist from load on, otherwise from the first DBSyncXE.
void createDialogs()
{
    if (F_PesquisaGlobal7 || g_released)
        return;
    ui::translateToolkit();
    ui::ModuleApplication &application = ui::ModuleApplication::instance();
    F_PesquisaGlobal7 = new TF_PesquisaGlobal7(nullptr);
    application.own(F_PesquisaGlobal7);
    F_PesquisaGlobal7Report = new TF_PesquisaGlobal7Report(nullptr);
    application.own(F_PesquisaGlobal7Report);
    qAddPostRoutine(destroyWithTheToolkit);
}

void moduleLoad()
{
    // The module's boxes carry its name, not the host program's.
    ui::setBoxTitle(QStringLiteral("Mapeamento de Miúdos"));
    Global_Library = new TGlobal_Library(nullptr);
    ui::ModuleApplication::instance().own(Global_Library);
    if (ui::ModuleApplication::hasToolkit())
        createDialogs();
    ShortDate::setPattern(QStringLiteral("dd/mm/yyyy"));
}

ui::LoadSequence loadSequence(moduleLoad);

// The library stays mapped, so this runs at process exit: the session is
// closed, windows are left to the process's end.
struct Unload
{
    ~Unload() { destroyModuleObjects(false); }
} unload;

TGlobal_Library &session()
{
    if (!Global_Library)
        throw std::runtime_error("O módulo já foi liberado (LibExit).");
    return *Global_Library;
}

// Once DBSyncXE has connected, the exports' statements open the connection
// themselves: after a reconnection that failed, the next one reconnects.
void requireConnection()
{
    const data::Connection &connection = session().DBXConnection;
    if (!connection.isOpen() && connection.sessionCount() == 0)
        throw std::runtime_error(
            "A conexão com o banco de dados não está aberta: chame DBSyncXE antes.");
}

void dbSync(const char *text);
void setEmpresa(double empresa);
void openReportWindow(bool modal);
void libExit();

} // namespace

void MAPEAMENTO_MIUDOS_REGISTER DBSyncXE(int32_t, int32_t, const char *text)
{
    ui::hostCall([text] { dbSync(text); });
}

void MAPEAMENTO_MIUDOS_STDCALL SetEmpresa(double empresa)
{
    ui::hostCall([empresa] { setEmpresa(empresa); });
}

void MAPEAMENTO_MIUDOS_REGISTER Ex_F_RMapeamentoMiudos(int32_t, uint8_t modal)
{
    ui::hostCall([modal] { openReportWindow(modal != 0); });
}

void LibExit()
{
    ui::hostCall([] { libExit(); });
}

namespace {

void dbSync(const char *text)
{
    loadSequence.ensure();
    TGlobal_Library &library = session();
    ui::ModuleApplication::instance().ensureToolkit(QByteArrayLiteral("MapeamentoMiudos"));
    ui::useFontsBesideModule();
    createDialogs();

    const QStringList lines = ConnectionText::lines(text);
    data::Connection &connection = library.DBXConnection;
    connection.close();
    connection.setParam(QStringLiteral("Database"),
                        ConnectionText::value(lines, QStringLiteral("SERVER NAME")));
    connection.setParam(QStringLiteral("User_Name"),
                        ConnectionText::value(lines, QStringLiteral("USER NAME")));
    connection.setParam(QStringLiteral("Password"),
                        ConnectionText::value(lines, QStringLiteral("PASSWORD")));
    const QString company = ConnectionText::value(lines, QStringLiteral("DEFAULT COMPANY"));
    if (company.isEmpty())
        connection.removeParam(QStringLiteral("DEFAULT COMPANY"));
    else
        connection.setParam(QStringLiteral("DEFAULT COMPANY"), company);
    connection.open();
}

void setEmpresa(double empresa)
{
    loadSequence.ensure();
    requireConnection();
    TGlobal_Library &library = session();
    data::Command command(library.DBXConnection);
    command.setText(QStringLiteral("BEGIN VELKO.PKG_VELKO.SET_EMPRESA(:empresa); END;"));
    command.setFloat(QStringLiteral("empresa"), empresa);
    command.execute();
    library.companySelected(empresa);
}

void openReportWindow(bool modal)
{
    loadSequence.ensure();
    requireConnection();
    auto *form = TCF_Print_Form7::Create<TF_RMapeamentoMiudos>(nullptr);
    F_RMapeamentoMiudos = form;
    ui::ModuleApplication::instance().own(form);
    // An opening that failed leaves no window behind; a modal window is
    // released when its call ends, a modeless one stays with the module's
    // application object.
    std::unique_ptr<TF_RMapeamentoMiudos> release(form);
    if (!modal) {
        form->showForHost(false);
        release.release();
        return;
    }
    // The server's clock counts whole seconds; so does the comparison.
    const QDateTime server = DataHoraServidor();
    QDateTime local = QDateTime::currentDateTime();
    local.setTime(QTime(local.time().hour(), local.time().minute(), local.time().second()));
    const qint64 apart = server.secsTo(local);
    if (apart < -3 * 3600 || apart > 3 * 3600) {
        QMessageBox::warning(
            nullptr, QStringLiteral("Aviso"),
            QStringLiteral("Data/hora do servidor é muito diferente do computador local."),
            QMessageBox::Ok);
        return;
    }
    form->showForHost(true);
}

void libExit()
{
    loadSequence.ensure();
    TF_PesquisaGlobal7 *single = F_PesquisaGlobal7;
    F_PesquisaGlobal7 = nullptr;
    delete single;
    TF_PesquisaGlobal7Report *multiple = F_PesquisaGlobal7Report;
    F_PesquisaGlobal7Report = nullptr;
    delete multiple;
    TGlobal_Library *library = Global_Library;
    Global_Library = nullptr;
    delete library;
    g_released = true;
}

} // namespace
