#include "session/ModuleSettings.h"

#include "platform/data/DataError.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <dlfcn.h>

namespace ModuleSettings {

QString filePath()
{
    const QString fromEnvironment = qEnvironmentVariable(EnvironmentVariable);
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    // Beside the shared object this code was linked into.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&filePath), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname))
            .absoluteDir()
            .filePath(QLatin1String(FileName));
    return QLatin1String(FileName);
}

QString driverName()
{
    const QString path = filePath();
    if (!QFileInfo::exists(path))
        return QStringLiteral("QORADEV");
    const QString name =
        QSettings(path, QSettings::IniFormat).value(QLatin1String(DriverKey)).toString().trimmed();
    return name.isEmpty() ? QStringLiteral("QORADEV") : name;
}

QString rolePassword()
{
    const QString path = filePath();
    const QFileInfo info(path);
    if (!info.isFile())
        throw data::DataError(
            QStringLiteral("Arquivo de configuração do módulo não encontrado: \"%1\".").arg(path));
    const QFile::Permissions shared =
        QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    if (info.permissions() & shared)
        throw data::DataError(
            QStringLiteral("O arquivo de configuração \"%1\" guarda a senha do banco de dados e "
                           "pode ser lido ou alterado por outros usuários; restrinja-o ao dono "
                           "(chmod 600).")
                .arg(path));
    QSettings settings(path, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        throw data::DataError(
            QStringLiteral("O arquivo de configuração \"%1\" não pôde ser lido.").arg(path));
    const QVariant value = settings.value(QLatin1String(RolePasswordKey));
    if (!value.isValid())
        throw data::DataError(QStringLiteral("Falta a configuração \"%1\" no arquivo \"%2\".")
                                  .arg(QLatin1String(RolePasswordKey), path));
    return value.toString();
}

} // namespace ModuleSettings
