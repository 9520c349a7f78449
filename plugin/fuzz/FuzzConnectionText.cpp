#include "plugin/ConnectionText.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void finding(const char *what, const QString &detail)
{
    std::fprintf(stderr, "Connection text: %s: %s\n", what, qPrintable(detail));
    std::abort();
}

} // namespace

// The host's text as it comes (ended by the first zero byte): one line per
// CR, LF or CR LF, no line keeps a break, and the value of a name is what
// follows the first "=" of the first line that carries the name.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList lines = ConnectionText::lines(text.constData());

    qsizetype breaks = 0;
    for (const char *c = text.constData(); *c; ++c) {
        if (*c == '\n' || (*c == '\r' && c[1] != '\n'))
            ++breaks;
    }
    if (lines.size() != breaks + 1)
        finding("lines miscounted", QString::number(lines.size()));
    for (const QString &line : lines) {
        if (line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r')))
            finding("a line keeps a line break", line);
    }
    if (ConnectionText::lines(lines.join(QLatin1Char('\n')).toLocal8Bit().constData()) != lines)
        finding("the lines read differently once joined", lines.join(QLatin1Char('|')));

    QStringList names{QStringLiteral("SERVER NAME"), QStringLiteral("USER NAME"),
                      QStringLiteral("PASSWORD"), QStringLiteral("DEFAULT COMPANY")};
    for (const QString &line : lines)
        names << line.section(QLatin1Char('='), 0, 0);
    for (const QString &name : std::as_const(names)) {
        QString expected;
        for (const QString &line : lines) {
            if (line.contains(QLatin1Char('=')) &&
                line.section(QLatin1Char('='), 0, 0).compare(name, Qt::CaseInsensitive) == 0) {
                expected = line.section(QLatin1Char('='), 1);
                break;
            }
        }
        const QString value = ConnectionText::value(lines, name);
        if (value != expected)
            finding("the wrong value", name + QLatin1Char('=') + value);
    }
    if (!ConnectionText::lines(nullptr).isEmpty())
        finding("a null text has lines", QString());
    return 0;
}
