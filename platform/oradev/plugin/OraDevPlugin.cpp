// The development driver as a Qt SQL driver plugin: Qt finds it in the
// sqldrivers folder of its plugin path, by the key in qsqloradev.json, like
// its own drivers.
#include "platform/oradev/Driver.h"
#include "platform/oradev/OraDev.h"

#include <QSqlDriverPlugin>

namespace oradev {

class DriverPlugin : public QSqlDriverPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QSqlDriverFactoryInterface_iid FILE "qsqloradev.json")

public:
    QSqlDriver *create(const QString &name) override
    {
        return name == QLatin1String(DriverName) ? new Driver : nullptr;
    }
};

} // namespace oradev

#include "OraDevPlugin.moc"
