#include "DevdbCommand.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int status = devdb::runDevdb(QCoreApplication::arguments(), out, err);
    out.flush();
    err.flush();
    return status;
}
