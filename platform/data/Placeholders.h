#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace data {

struct Placeholder
{
    QString name;       // as written, without the colon
    qsizetype position; // of the colon
};

// The ":name" bind variables of an Oracle statement, in text order. Quoted
// strings (also q'[...]'), quoted identifiers and comments are skipped, and
// so are "::" and PL/SQL's ":=". Names are ASCII letters, digits and '_',
// the same characters Qt's own placeholder parser takes.
QList<Placeholder> findPlaceholders(QStringView sql);

} // namespace data
