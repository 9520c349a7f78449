#pragma once

#include <QString>
#include <QStringList>
#include <clocale>

// The C library's locales the tests run under. setlocale() falls back to C
// without a word for a locale the system lacks, so a test that asks for one
// checks first that it is there (scripts/test.sh generates them).
namespace cLocales {

inline bool has(const QString &name)
{
    const locale_t l = newlocale(LC_ALL_MASK, name.toLatin1().constData(), locale_t(nullptr));
    if (l == locale_t(nullptr))
        return false;
    freelocale(l);
    return true;
}

// Empty when all are there, else the message that names the missing ones.
inline QString missing(const QStringList &names)
{
    QStringList absent;
    for (const QString &name : names) {
        if (!has(name))
            absent << name;
    }
    return absent.isEmpty() ? QString()
                            : QStringLiteral("the C library lacks the locales %1 "
                                             "(scripts/test.sh generates them)")
                                  .arg(absent.join(QStringLiteral(", ")));
}

} // namespace cLocales
