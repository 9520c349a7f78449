#pragma once

#include <QString>
#include <QStringList>
#include <clocale>

// The C library's locales the tests run under. setlocale() falls back to C
// without a word for a locale the system lacks, so a test that asks for one
// checks first that it is there (scripts/test.sh generates them). Names are
// glibc's ("pt_BR.UTF-8"); on Windows they stand for the C runtime's own.
namespace cLocales {

#ifdef _WIN32
inline QString native(const QString &name)
{
    if (name.startsWith(QLatin1String("pt_BR")))
        return QStringLiteral("Portuguese_Brazil.1252");
    if (name.startsWith(QLatin1String("de_DE")))
        return QStringLiteral("German_Germany.1252");
    if (name.startsWith(QLatin1String("en_US")))
        return QStringLiteral("English_United States.1252");
    return name;
}

inline bool has(const QString &name)
{
    const QByteArray before = std::setlocale(LC_ALL, nullptr);
    const bool found = std::setlocale(LC_ALL, native(name).toLatin1().constData()) != nullptr;
    std::setlocale(LC_ALL, before.constData());
    return found;
}
#else
inline QString native(const QString &name)
{
    return name;
}

inline bool has(const QString &name)
{
    const locale_t l = newlocale(LC_ALL_MASK, name.toLatin1().constData(), locale_t(nullptr));
    if (l == locale_t(nullptr))
        return false;
    freelocale(l);
    return true;
}
#endif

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
