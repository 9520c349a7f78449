#include "DemoDatabase.h"

#include "DevdbError.h"
#include "HostSchema.h"
#include "platform/oradev/OraDev.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace devdb {

namespace {

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

void checkTarget(const QFileInfo &target, const char *what, bool force)
{
    if (!target.exists() && !target.isSymLink())
        return;
    if (target.isDir())
        throw DevdbError(
            QStringLiteral("%1 %2 is a directory").arg(QLatin1String(what), target.filePath()));
    if (!force)
        throw DevdbError(QStringLiteral("%1 %2 already exists; use --force to replace it")
                             .arg(QLatin1String(what), target.filePath()));
}

// The settings hold a secret: a new file is made readable by its owner only,
// and an existing one (with force) is narrowed to that before the password
// goes in. Its other keys are kept. Returns whether the file is new.
bool writeSettings(const QString &path, const QString &rolePassword)
{
    const QByteArray native = QFile::encodeName(path);
    bool created = false;
    if (QFileInfo::exists(path)) {
        if (::chmod(native.constData(), 0600) != 0)
            throw DevdbError(
                QStringLiteral("cannot protect settings file %1: %2").arg(path, systemError()));
    } else {
        const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            throw DevdbError(
                QStringLiteral("cannot create settings file %1: %2").arg(path, systemError()));
        ::close(fd);
        created = true;
    }
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(QLatin1String(RolePasswordSetting), rolePassword);
    settings.setValue(QLatin1String(DriverSetting), QLatin1String(oradev::DriverName));
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        if (created)
            QFile::remove(path);
        throw DevdbError(QStringLiteral("cannot write settings file %1").arg(path));
    }
    return created;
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
        throw DevdbError(QStringLiteral("no database file given"));
    if (options.settingsFile.isEmpty())
        throw DevdbError(QStringLiteral("no settings file given"));
    const QFileInfo database(options.file);
    const QFileInfo settings(options.settingsFile);
    if (database.absoluteFilePath() == settings.absoluteFilePath())
        throw DevdbError(
            QStringLiteral("the database and the settings file must be different files"));
    checkScale(options.scale);
    checkTarget(database, "database", options.force);
    checkTarget(settings, "settings file", options.force);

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
    QTemporaryFile building(database.absolutePath() + QStringLiteral("/.devdb-XXXXXX.tmp"));
    if (!building.open())
        throw DevdbError(QStringLiteral("cannot write in %1: %2")
                             .arg(database.absolutePath(), building.errorString()));
    building.close();
    {
        oradev::Catalog catalog(building.fileName());
        createTables(catalog);
        createRoutines(catalog);
        createRole(catalog, rolePassword);
        for (const DemoUser &user : std::as_const(result.users))
            createUser(catalog, user.name, user.password, user.companies);
        result.summary = generateDemoData(catalog, options.scale);
        createIndexes(catalog);
    }

    const bool settingsCreated = writeSettings(options.settingsFile, rolePassword);
    const QByteArray from = QFile::encodeName(building.fileName());
    const QByteArray to = QFile::encodeName(options.file);
    // Without force the rename must not replace a file that appeared meanwhile.
    const bool moved = options.force ? std::rename(from.constData(), to.constData()) == 0
                                     : QFile::rename(building.fileName(), options.file);
    if (!moved) {
        const QString reason =
            options.force ? systemError() : QStringLiteral("the file exists or cannot be written");
        if (settingsCreated)
            QFile::remove(options.settingsFile);
        throw DevdbError(QStringLiteral("cannot write database %1: %2").arg(options.file, reason));
    }
    building.setAutoRemove(false);
    return result;
}

} // namespace devdb
