#include "DemoDatabase.h"

#include "DevdbError.h"
#include "HostSchema.h"
#include "platform/data/DataError.h"
#include "platform/data/FileRename.h"
#include "platform/data/PrivateFile.h"
#include "platform/data/RemovedOnInterrupt.h"
#include "platform/data/SystemCause.h"
#include "platform/oradev/OraDev.h"
#include "platform/report/OutputFile.h"
#include "platform/report/ReportError.h"
#include "session/ModuleSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <cstring>

namespace devdb {

namespace {

void checkTarget(const QFileInfo &target, const char *what, bool force)
{
    if (!target.exists() && !target.isSymLink())
        return;
    if (target.isDir())
        throw DevdbError(QStringLiteral("%1 \"%2\" é uma pasta.")
                             .arg(QString::fromUtf8(what), target.filePath()));
    if (!force)
        throw DevdbError(QStringLiteral("%1 \"%2\" já existe; use --force para substituí-lo.")
                             .arg(QString::fromUtf8(what), target.filePath()));
}

// What the settings file held before devdb wrote it: nothing (a new file) or
// its old text, so that a failure afterwards can put it back.
struct SettingsBefore
{
    bool existed = false;
    QByteArray content;
};

// The existing settings text, read without following a link.
QByteArray readExisting(const QString &path)
{
    data::PrivateFile file(path, data::PrivateFile::Links::Refuse);
    if (file.opening() == data::PrivateFile::Opening::Link)
        throw DevdbError(
            QStringLiteral("Não foi possível ler o arquivo de configuração \"%1\": é um link "
                           "simbólico.")
                .arg(path));
    if (!file.known())
        throw DevdbError(
            QStringLiteral("Não foi possível ler o arquivo de configuração \"%1\": %2.")
                .arg(path, file.cause()));
    if (!file.isRegular())
        throw DevdbError(
            QStringLiteral("O arquivo de configuração \"%1\" não é um arquivo comum.").arg(path));
    const std::optional<QByteArray> content = file.readAll();
    if (!content)
        throw DevdbError(
            QStringLiteral("Não foi possível ler o arquivo de configuração \"%1\": %2.")
                .arg(path, file.cause()));
    return *content;
}

// The settings text as the module reads it (UTF-8).
QString settingsText(const QByteArray &content, const QString &path)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(content);
    if (decoder.hasError())
        throw DevdbError(
            QStringLiteral("O arquivo de configuração \"%1\" não é texto UTF-8.").arg(path));
    return text;
}

// Puts content at path, whole or not at all (OutputFile): a new file only
// where none has appeared meanwhile, its owner's alone; an existing one
// replaced by a finished copy, so the link or file at path is replaced,
// never written through. The copy keeps the replaced file's owner, group and
// mode, but others never keep a way in, and the group no write: the file
// holds a password.
void putSettings(const QString &path, const QByteArray &content, bool replace)
{
    try {
        report::OutputFile file(path, QStringLiteral("o arquivo de configuração"));
        file.setAccess(report::OutputFile::Access::Private);
        file.setNewOnly(!replace);
        file.open();
        file.write(content);
        file.commit();
    } catch (const report::ReportError &e) {
        throw DevdbError(e.message() + QLatin1Char('.'));
    }
}

// The role password and the development driver go into the settings file;
// an existing file (with force) keeps its other lines. A symbolic link at
// the path is refused: devdb does not write a password where a link points.
SettingsBefore writeSettings(const QString &path, const QString &rolePassword)
{
    SettingsBefore before;
    const QFileInfo target(path);
    if (target.isSymLink())
        throw DevdbError(
            QStringLiteral("O arquivo de configuração \"%1\" é um link simbólico; o devdb não "
                           "grava através de um link (indique o próprio arquivo ou "
                           "remova o link).")
                .arg(path));
    before.existed = target.exists();
    QString text;
    if (before.existed) {
        before.content = readExisting(path);
        text = settingsText(before.content, path);
    }
    // A file of its own gets the driver too; an existing one keeps every
    // line but the role password (its driver line, if any, names the
    // development driver: checked before the database was built).
    QList<QPair<QString, QString>> values{{QLatin1String(RolePasswordSetting), rolePassword}};
    if (!before.existed)
        values.prepend({QLatin1String(DriverSetting), QLatin1String(oradev::DriverName)});
    QString updated;
    try {
        updated = ModuleSettings::withValues(text, values, path);
    } catch (const data::DataError &e) {
        throw DevdbError(e.message());
    }
    putSettings(path, updated.toUtf8(), before.existed);
    return before;
}

// A settings file that selects another driver (QOCI: a plant's real server)
// serves people who would be locked out if its role password became the
// development database's; it is refused before anything is built.
void refuseAnotherServersSettings(const QString &path)
{
    if (!QFileInfo(path).isFile() || QFileInfo(path).isSymLink())
        return;
    const QString text = settingsText(readExisting(path), path);
    QString driver;
    try {
        driver = ModuleSettings::valuesOf(text, path).driver;
    } catch (const data::DataError &e) {
        throw DevdbError(e.message());
    }
    if (!driver.isEmpty() && driver != QLatin1String(oradev::DriverName))
        throw DevdbError(QStringLiteral("O arquivo de configuração \"%1\" escolhe o driver %2, "
                                        "de outro servidor; o devdb não troca a senha do papel "
                                        "dele. Indique outro arquivo com --settings.")
                             .arg(path, driver));
}

} // namespace

QString randomPassword(int length)
{
    static const char letters[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ";
    static const char others[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QRandomGenerator *random = QRandomGenerator::system();
    QString password;
    password.append(QLatin1Char(letters[random->bounded(int(sizeof letters - 1))]));
    while (password.size() < length)
        password.append(QLatin1Char(others[random->bounded(int(sizeof others - 1))]));
    return password;
}

DemoDatabase createDemoDatabase(const DemoDatabaseOptions &options)
{
    if (options.file.isEmpty())
        throw DevdbError(QStringLiteral("Nenhum arquivo de banco de dados indicado."));
    if (options.settingsFile.isEmpty())
        throw DevdbError(QStringLiteral("Nenhum arquivo de configuração indicado."));
    const QFileInfo database(options.file);
    const QFileInfo settings(options.settingsFile);
    if (database.absoluteFilePath() == settings.absoluteFilePath())
        throw DevdbError(
            QStringLiteral("O banco de dados e o arquivo de configuração devem ser arquivos "
                           "diferentes."));
    checkScale(options.scale);
    checkTarget(database, "O banco de dados", options.force);
    checkTarget(settings, "O arquivo de configuração", options.force);
    refuseAnotherServersSettings(options.settingsFile);

    DemoDatabase result;
    const QString rolePassword =
        options.rolePassword.isEmpty() ? randomPassword(24) : options.rolePassword;
    auto password = [&] {
        return options.userPassword.isEmpty() ? randomPassword(12) : options.userPassword;
    };
    // DEMO sees every company; FILIAL one branch; VISITANTE none, so it has no
    // production line to choose.
    result.users = {{QStringLiteral("DEMO"), password(), {1, 2, 3}},
                    {QStringLiteral("FILIAL"), password(), {2}},
                    {QStringLiteral("VISITANTE"), password(), {}}};

    // Built beside the target and renamed into place when complete, so that
    // a failure leaves neither a half-built database nor a damaged old one.
    // The name is made by a temporary file that is then let go: SQLite opens
    // it by name, and Windows renames no file that is still held open.
    QString name;
    {
        QTemporaryFile building(database.absolutePath() + QStringLiteral("/.devdb-XXXXXX.tmp"));
        building.setAutoRemove(false);
        errno = 0;
        if (!building.open()) {
            const int cause = errno;
            throw DevdbError(QStringLiteral("Não foi possível gravar na pasta \"%1\": %2.")
                                 .arg(database.absolutePath(),
                                      cause ? data::systemCause(cause) : building.errorString()));
        }
        name = building.fileName();
    }
    const QStringList files{name, name + QStringLiteral("-journal"), name + QStringLiteral("-wal"),
                            name + QStringLiteral("-shm")};
    auto removeBuilding = qScopeGuard([&files] {
        for (const QString &file : files)
            QFile::remove(file);
    });
    // An interrupted build (Ctrl+C, a stopped job) leaves no half-built file
    // behind; only SIGKILL can.
    const data::RemovedOnInterrupt removedOnInterrupt(files);
    {
        oradev::Catalog catalog(name);
        catalog.setPasswordCost(options.passwordCost);
        createTables(catalog);
        createRoutines(catalog);
        createRole(catalog, rolePassword);
        for (const DemoUser &user : std::as_const(result.users))
            createUser(catalog, user.name, user.password, user.companies);
        result.summary = generateDemoData(catalog, options.scale);
        createIndexes(catalog);
    }

    const SettingsBefore settingsBefore = writeSettings(options.settingsFile, rolePassword);
    // Without force the rename must not replace a file that appeared meanwhile.
    const bool moved =
        options.force ? data::renameOver(name, options.file) : QFile::rename(name, options.file);
    if (!moved) {
        const QString reason = options.force
                                   ? data::lastSystemCause()
                                   : QStringLiteral("o arquivo já existe ou não pode ser gravado");
        if (!settingsBefore.existed)
            QFile::remove(options.settingsFile);
        else {
            try {
                putSettings(options.settingsFile, settingsBefore.content, true);
            } catch (const DevdbError &) {
                // The database error below is the one to report.
            }
        }
        throw DevdbError(QStringLiteral("Não foi possível gravar o banco de dados \"%1\": %2.")
                             .arg(options.file, reason));
    }
    removeBuilding.dismiss();
    return result;
}

} // namespace devdb
