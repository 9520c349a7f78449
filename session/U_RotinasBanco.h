#pragma once

#include <QDateTime>
#include <QImage>
#include <QVariant>

// The shared database routines: each runs on the session connection through
// a command or query made for the one call and released before it returns,
// also when the statement fails.

// The working company's logo, or a null image when it has none, its
// contents are no readable bitmap, or the database fails: never an error.
QImage LogotipoEmpresa();

// The database server's clock (whole seconds).
QDateTime DataHoraServidor();

// Deletes every row of the key-list table under the key.
void ExcluirClausulaIn(qint32 chave);

// Writes one row of the key-list table; the value's type picks the column:
//   NUMERO    short, int, float, double, unsigned char, and an exact decimal
//             (data::Decimal, which stands for a currency value)
//   DATA      QDateTime, QDate
//   CARACTER  QString, QByteArray (8-bit text in the system's code page)
// Anything else (invalid or null, bool, signed char, unsigned short and int,
// 64-bit integers, QChar, lists...) is refused with "Tipo de dado inválido!"
// and nothing is written.
void InserirClausulaIn(qint32 chave, const QVariant &dados);
