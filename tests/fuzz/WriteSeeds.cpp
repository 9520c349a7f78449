// Writes the fuzz target's seeds into the folder named on the command line:
// the module's statements as it sends them, and one statement that mixes the
// translator's constructs. Run at build time, so the seeds follow the
// statements as they change.
#include "reports/ModuleStatements.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <cstdio>

namespace {

// Builds a table of named SQL texts and writes each one as UTF-8 to its own .sql file in the given
// folder. The two lookup helpers wrap the picker's statement in an outer SELECT with a filter on
// :value, giving nested forms of the same query. main checks the argument, fills the table, makes
// the folder and then writes, stopping at the first error. It returns 2 for wrong usage and 1 for
// a folder or file that fails.
QString singleLookup(const QString &sql)
{
    return QStringList{"SELECT * FROM (",
                       sql,
                       ")",
                       "/* Clausula WHERE */",
                       "WHERE Upper(\"Destino\") LIKE :value",
                       "/* Clausula ORDER BY */",
                       "ORDER BY \"Destino\""}
        .join('\n');
}

// Differs from singleLookup in that the inner query gets an alias, the filter uses Lower with >=,
// and the column name has accented letters, which become multi-byte UTF-8 in the seed.
QString multipleLookup(const QString &sql)
{
    return QStringList{"SELECT T.*  FROM (",
                       sql,
                       ") T ",
                       "/* Clausula WHERE */",
                       "WHERE Lower(\"Descrição\") >= :value",
                       "/* Clausula ORDER BY */",
                       "AND ATIVO = 1"}
        .join('\n');
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    const QString picker = QString::fromUtf8(moduleStatements::DestinationPicker);
    // The first member becomes the file name, so it must be unique: a second entry of the same
    // name would truncate the first one's file.
    const QList<std::pair<const char *, QString>> seeds = {
        {"production-lines", QString::fromUtf8(moduleStatements::ProductionLines)},
        {"report-rows", QString::fromUtf8(moduleStatements::ReportRows)},
        {"condemnations", QString::fromUtf8(moduleStatements::CondemnationSummary)},
        {"classification-legend", QString::fromUtf8(moduleStatements::ClassificationLegend)},
        {"issue-date-flag", QString::fromUtf8(moduleStatements::IssueDateFlag)},
        {"destination-picker", picker},
        {"lookup-single", singleLookup(picker)},
        {"lookup-multiple", multipleLookup(picker)},
        {"set-role", "SET ROLE VELKO_USER IDENTIFIED BY Segr3do"},
        {"block-nls", "BEGIN VELKO.SET_NLS_PARAMETERS; END;"},
        {"block-company", "BEGIN VELKO.PKG_VELKO.SET_EMPRESA(:empresa); END;"},
        {"logo", "SELECT LOGOTIPO FROM VELKO_FIS.EMPRESA\n"
                 " WHERE CODIGO_EMPRESA = VELKO.PKG_VELKO.GET_EMPRESA"},
        {"server-clock", "SELECT SYSDATE \"Data\" FROM DUAL"},
        {"delete-key-list", "DELETE VELKO.CLAUSULA_IN WHERE CHAVE = :Chave"},
        {"insert-key-list", "INSERT INTO VELKO.CLAUSULA_IN ( CHAVE ,\nCARACTER )\n"
                            "VALUES ( :CHAVE , :DADOS )"},
        {"mixed",
         "select a.id, -b.y, decode(x, null, 1, 2) d, substr('ab', 1, 1) from t.a a, t.b b where "
         "a.id = b.a_id (+) and b.k(+) = 'k' and x not in (1, 2) and y between 1 and 2 and z like "
         "'a%' escape '\\' union all (select 1, 2.5e3, .5, nvl('', 'x') from dual order by 1 desc "
         "nulls first) minus select count(distinct id), sum(id), max(id), case id when 1 then 'a' "
         "else 'b' end from t.c group by id having count(*) > 1"},
    };
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // mkpath on "." creates the folder itself with its missing parents and succeeds when it
    // already exists, so repeated runs work.
    if (!folder.mkpath(QStringLiteral("."))) {
        fprintf(stderr, "cannot make %s\n", argv[1]);
        return 1;
    }
    for (const auto &[name, text] : seeds) {
        QFile file(folder.filePath(QString::fromLatin1(name) + QStringLiteral(".sql")));
        const QByteArray bytes = text.toUtf8();
        // The count is compared in bytes, not characters. flush is called explicitly because a
        // buffered write may fail only there, and closing in the destructor could not report it.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(bytes) != bytes.size() || !file.flush()) {
            fprintf(stderr, "cannot write %s: %s\n", qPrintable(file.fileName()),
                    qPrintable(file.errorString()));
            return 1;
        }
    }
    return 0;
}
