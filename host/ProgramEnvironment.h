#pragma once

// What every command-line program of the module sets up before Qt starts.

#include "platform/ui/QtMessages.h"
#include "platform/ui/SessionEnvironment.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QString>
#include <QtGlobal>
#include <cmath>
#include <optional>

namespace programEnvironment {

inline bool asksForHelp(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray a = argv[i];
        if (a == "--help" || a == "-h" || a == "-?" || a == "--help-all")
            return true;
    }
    return false;
}

// Usage and help need no display.
inline void offscreenForUsage()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// No display to show a window on (ssh, cron), and no platform asked for.
inline bool withoutADisplay()
{
    return qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !ui::sessionHasDisplay();
}

// Without a display the windows' machinery runs offscreen.
inline void offscreenWithoutADisplay()
{
    if (withoutADisplay())
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// What a window program says instead of Qt's abort when there is nowhere to
// show its window.
inline QString noDisplayMessage(const char *argv0)
{
    return QStringLiteral("%1: não há tela onde mostrar a janela (DISPLAY não definido); "
                          "rode-o numa sessão gráfica ou com ssh -X.")
        .arg(QFileInfo(QFile::decodeName(argv0)).fileName());
}

// What the session lacks: the runtime folder cron sets none of, a Windows
// console's code page for the messages' UTF-8; and Qt's English warnings
// kept off the terminal.
inline void sessionSetUp()
{
    ui::portugueseQtMessages();
    ui::privateRuntimeFolder();
    ui::consoleInUtf8();
}

// A company's code as an option gives it: a number, and a finite one
// ("inf" and "nan" read as numbers, but name no company); none otherwise.
inline std::optional<double> companyCode(const QString &text)
{
    bool ok = false;
    const double code = text.toDouble(&ok);
    return ok && std::isfinite(code) ? std::optional<double>(code) : std::nullopt;
}

// The locale the report's numbers and dates follow: the one asked for by
// name, else the process's own; a process without regional settings (the C
// or POSIX locale, as cron runs jobs) takes the module's Brazilian
// conventions, never "235.955" for 235,955 kg. Nothing for an unknown name.
inline std::optional<QLocale> reportLocale(const QString &asked)
{
    if (asked.isEmpty()) {
        const QLocale system = QLocale::system();
        return system.language() == QLocale::C ? QLocale(QLocale::Portuguese, QLocale::Brazil)
                                               : system;
    }
    const QLocale named(asked);
    if (named.language() == QLocale::C && asked != QLatin1String("C") &&
        asked != QLatin1String("POSIX"))
        return std::nullopt;
    return named;
}

} // namespace programEnvironment
