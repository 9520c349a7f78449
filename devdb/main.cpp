#include "DevdbCommand.h"
#include "platform/ui/QtMessages.h"
#include "platform/ui/SessionEnvironment.h"
#include "platform/ui/ToolkitTranslation.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char *argv[])
{
    ui::portugueseQtMessages();
    ui::consoleInUtf8();
    QCoreApplication app(argc, argv);
    // Qt's own texts (an unknown option) in the language of the rest.
    ui::translateToolkit();
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int status = devdb::runDevdb(QCoreApplication::arguments(), out, err);
    out.flush();
    err.flush();
    return status;
}
