#include "QtMessages.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstdio>

namespace ui {

namespace {

// Qt's lines that tell a user something: memory for a picture or a page ran
// out, and the part of it that is not drawn.
QString inPortuguese(const QString &message)
{
    if (message.startsWith(QLatin1String("QImage: out of memory")) ||
        message.contains(QLatin1String("exceeds the current allocation limit")) ||
        message.startsWith(QLatin1String("QPainter::begin: Paint device returned engine == 0")))
        return QStringLiteral("Memória insuficiente para desenhar uma imagem; ela não é "
                              "mostrada.");
    return {};
}

void filter(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    QString said = message;
    if (type == QtDebugMsg || type == QtWarningMsg) {
        said = inPortuguese(message);
        if (said.isEmpty())
            return;
    }
    std::fprintf(stderr, "%s\n", said.toUtf8().constData());
    std::fflush(stderr);
    if (type == QtFatalMsg)
        std::abort();
}

} // namespace

void portugueseQtMessages()
{
    if (qEnvironmentVariableIntValue("MAPEAMENTO_MIUDOS_QT_MESSAGES") == 1)
        return;
    qInstallMessageHandler(filter);
}

} // namespace ui
