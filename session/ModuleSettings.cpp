/*
 * Finds the module's settings file, refuses it when its owner or permissions expose the password,
 * and extracts the driver name and the role password. A search goes from Places to candidates to
 * locate; read then checks the file, decodes it and passes the text through parse to valuesOf,
 * with failures raised as DataError. Nothing is cached, so driverChoice() and rolePassword()
 * search and read anew on each call. withValues works the other way and returns edited text
 * without touching the file; its quoted() has to stay the inverse of unquoted(), or values would
 * not read back as written.
 */
#include "session/ModuleSettings.h"

#include "platform/data/DataError.h"
#include "platform/data/PrivateFile.h"
#include "platform/data/SystemCause.h"
#include "platform/data/SystemPlaces.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QStringDecoder>
#include <algorithm>
#include <stdexcept>

namespace ModuleSettings {

namespace {

using data::DataError;

QString quotedPath(const QString &path)
{
    return QLatin1Char('"') + path + QLatin1Char('"');
}

// How a shared system file is set up: root's, readable by the group of the
// module's users and by no one else.
QString systemFileRecipe(const QString &path)
{
    return data::PrivateFile::sharedSystemFileRecipe(path, QStringLiteral("mapeamento"));
}

// Space and tab alone count, so other white space, such as a no-break space, remains part of a key
// or value.
bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QString trimmedBlanks(QStringView text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isBlank(text.at(from)))
        ++from;
    while (to > from && isBlank(text.at(to - 1)))
        --to;
    return text.mid(from, to - from).toString();
}

// Removes one pair of enclosing quotes and resolves an escaped quote or backslash inside them.
// Text without both quotes comes back unchanged, backslashes included, and so does a single quote
// character, which the size check keeps from counting as both ends.
QString unquoted(const QString &value)
{
    if (value.size() < 2 || !value.startsWith(QLatin1Char('"')) ||
        !value.endsWith(QLatin1Char('"')))
        return value;
    QString text;
    const QStringView inner = QStringView(value).mid(1, value.size() - 2);
    for (qsizetype i = 0; i < inner.size(); ++i) {
        const QChar c = inner.at(i);
        // A backslash before another character, or at the very end, is kept as it is: a quoted
        // C:\tmp stays C:\tmp.
        if (c == QLatin1Char('\\') && i + 1 < inner.size() &&
            (inner.at(i + 1) == QLatin1Char('"') || inner.at(i + 1) == QLatin1Char('\\'))) {
            // Stepping over the escaped character keeps it from starting an escape itself, so two
            // backslashes read as one.
            text.append(inner.at(++i));
            continue;
        }
        text.append(c);
    }
    return text;
}

constexpr qint64 MaxSettingsFile = 1024 * 1024;

// Opens, checks and reads the file through one descriptor, so that what is
// checked is what is read.
QByteArray readPrivateFile(const QString &path, bool systemFile, QString *refusal)
{
    // Content is empty both for a refusal and for an empty file, so callers must test the reason
    // and not the returned bytes.
    const auto refuse = [&](const QString &reason) {
        *refusal = reason;
        return QByteArray();
    };
    using data::PrivateFile;
    // Not blocking: a FIFO named as the file must not hang the host.
    PrivateFile file(path);
    // The cases that merely break out have no message of their own; the checks after the switch
    // decide about them.
    switch (file.opening()) {
    case PrivateFile::Opening::Missing:
        return refuse(
            QStringLiteral("O arquivo de configuração %1 não existe.").arg(quotedPath(path)));
    case PrivateFile::Opening::Denied:
        // A system file kept from the users it serves (root's, 0600).
        if (systemFile)
            return refuse(
                QStringLiteral("O arquivo de configuração %1 não pode ser lido pelo "
                               "usuário %2; %3.")
                    .arg(quotedPath(path), PrivateFile::currentUserName(), systemFileRecipe(path)));
        break;
    case PrivateFile::Opening::Link:
    case PrivateFile::Opening::Failed:
    case PrivateFile::Opening::Opened:
        break;
    }
    // This comes before the checks on type, owner and permissions, which need the file's details
    // to be known.
    if (!file.known())
        return refuse(QStringLiteral("O arquivo de configuração %1 não pôde ser lido: %2.")
                          .arg(quotedPath(path), file.cause()));
    // Turns away directories, FIFOs and devices, which can also be found under the expected name.
    if (!file.isRegular())
        return refuse(QStringLiteral("O arquivo de configuração %1 não é um arquivo comum.")
                          .arg(quotedPath(path)));
    if (file.owner() == PrivateFile::Owner::Other)
        return refuse(QStringLiteral("O arquivo de configuração %1 pertence ao usuário %2; ele "
                                     "deve pertencer ao usuário que executa o módulo, %3, ou "
                                     "%4.")
                          .arg(quotedPath(path), file.ownerName(), PrivateFile::currentUserName(),
                               PrivateFile::administratorPhrase()));
    // Group reading is allowed just for an administrator's file in the system folder. There mode
    // 0640 passes, while the same mode on the user's own file is refused; 0644 is refused in both
    // places because others may read it.
    const bool groupMayRead = systemFile && file.owner() == PrivateFile::Owner::Administrator;
    if (file.groupMayWrite() || file.othersMayReadOrWrite() ||
        (!groupMayRead && file.groupMayRead()))
        return refuse(
            QStringLiteral("O arquivo de configuração %1 guarda a senha do banco de dados e pode "
                           "ser lido ou alterado por outros usuários (permissões %2); %3.")
                .arg(quotedPath(path), file.permissions(),
                     groupMayRead ? systemFileRecipe(path)
                                  : QStringLiteral("restrinja-o ao dono (%1)")
                                        .arg(PrivateFile::privateCommand(path))));
    // A few lines of settings; a huge file is a mistake or a trap, and is
    // not read whole.
    const std::optional<QByteArray> content = file.readAll(MaxSettingsFile + 1);
    if (!content)
        return refuse(QStringLiteral("O arquivo de configuração %1 não pôde ser lido: %2.")
                          .arg(quotedPath(path), file.cause()));
    // The read asks for one byte beyond the limit so that an oversized file shows itself: exactly
    // 1048576 bytes pass, and one more is refused.
    if (content->size() > MaxSettingsFile)
        return refuse(QStringLiteral("O arquivo de configuração %1 passa de 1 MiB; ele guarda "
                                     "só algumas linhas de configuração.")
                          .arg(quotedPath(path)));
    return *content;
}

} // namespace

Places Places::current(const QString &libraryFile)
{
    Places places;
    // An unset variable and an empty one both give an empty string, and candidates() then turns to
    // the folders.
    places.environment = qEnvironmentVariable(EnvironmentVariable);
    places.userFolder = data::userSettingsFolder();
    places.systemFolder = data::systemSettingsFolder(QStringLiteral("MapeamentoMiudos"));
    // The shared object this code was linked into, unless told.
    const QString library = libraryFile.isEmpty() ? data::moduleFile() : libraryFile;
    // An unknown library path leaves the folder empty, and candidates() skips it.
    if (!library.isEmpty())
        places.libraryFolder = QFileInfo(library).absolutePath();
    return places;
}

QList<Location> candidates(const Places &places)
{
    // A path from the environment replaces the whole search; the folders are not a fallback for
    // it.
    if (!places.environment.isEmpty())
        return {{places.environment, Origin::Environment}};
    QList<Location> list;
    const auto add = [&](const QString &folder, Origin origin) {
        if (!folder.isEmpty())
            list.append({QDir(folder).filePath(QLatin1String(FileName)), origin});
    };
    // The order is the precedence, as locate() takes the first match: a user's file hides the
    // system's, and that one hides a file beside the library.
    add(places.userFolder, Origin::UserFolder);
    add(places.systemFolder, Origin::SystemFolder);
    add(places.libraryFolder, Origin::BesideLibrary);
    return list;
}

// The environment's path is returned without asking whether it exists, so a mistyped path fails in
// read() with a message instead of passing for no settings file.
std::optional<Location> locate(const Places &places)
{
    const QList<Location> list = candidates(places);
    for (const Location &place : list) {
        // A dangling link or an unreadable entry is found too: reading it
        // then says what is wrong, instead of another file being used.
        if (place.origin == Origin::Environment || QFileInfo::exists(place.path) ||
            QFileInfo(place.path).isSymLink())
            return place;
    }
    return std::nullopt;
}

QString describe(Origin origin)
{
    switch (origin) {
    case Origin::Environment:
        return QStringLiteral("indicado pela variável de ambiente %1")
            .arg(QLatin1String(EnvironmentVariable));
    case Origin::UserFolder:
        return QStringLiteral("na pasta de configuração do usuário");
    case Origin::SystemFolder:
        return QStringLiteral("arquivo do sistema");
    case Origin::BesideLibrary:
        return QStringLiteral("ao lado da biblioteca");
    }
    return QString();
}

// Runs the same file checks as read() and drops the content. An empty result means the file itself
// is acceptable; its encoding and its lines are not examined here.
QString refusal(const Location &where)
{
    QString reason;
    readPrivateFile(where.path, where.origin == Origin::SystemFolder, &reason);
    return reason;
}

Values read(const QString &path)
{
    // A bare path is judged by the strict rule: with this origin even an administrator's file may
    // not be readable by its group.
    return read(Location{path, Origin::Environment});
}

namespace {

struct Line
{
    // Counted from 1, as messages show it; the text is at index number - 1 of the split lines.
    int number;
    QString key; // section/name; empty for other lines
    // Filled on heading lines only. withValues recognises a heading by it, so key lines must leave
    // it empty.
    QString section;
    QString value;
};

// The lines of a settings text, with their keys and values as read() sees
// them. Raises DataError for a line that is no key, section or comment.
QList<Line> parse(const QString &text, const QString &path)
{
    QList<Line> result;
    QString section;
    const QList<QStringView> lines = QStringView(text).split(QLatin1Char('\n'));
    for (int number = 1; number <= lines.size(); ++number) {
        QStringView line = lines.at(number - 1);
        // Accepts files with CRLF line ends; a carriage return left here would become part of the
        // value.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Comments and blank lines get an entry too, which lets withValues carry them over to its
        // output.
        Line entry{number, QString(), QString(), QString()};
        const QString trimmed = trimmedBlanks(line);
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) ||
            trimmed.startsWith(QLatin1Char('#'))) {
            result.append(entry);
            continue;
        }
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            section = trimmedBlanks(QStringView(trimmed).mid(1, trimmed.size() - 2));
            entry.section = section;
            result.append(entry);
            continue;
        }
        // The first equals sign separates, so a value may contain more of them: a=b=c gives key a
        // and value b=c.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            throw DataError(QStringLiteral("A linha %1 do arquivo de configuração %2 não tem a "
                                           "forma chave=valor.")
                                .arg(number)
                                .arg(quotedPath(path)));
        const QString name = trimmedBlanks(line.left(equals));
        // Names before any heading and names under [General] share the bare form; User under [Db]
        // becomes Db/User.
        entry.key = section.isEmpty() || section == QLatin1String("General")
                        ? name
                        : section + QLatin1Char('/') + name;
        // Trimming comes before unquoting, so blanks inside the quotes survive while those around
        // them go.
        entry.value = unquoted(trimmedBlanks(line.mid(equals + 1)));
        result.append(entry);
    }
    return result;
}

} // namespace

Values read(const Location &where)
{
    const QString &path = where.path;
    QString reason;
    const QByteArray content = readPrivateFile(path, where.origin == Origin::SystemFolder, &reason);
    if (!reason.isEmpty())
        throw DataError(reason);
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(content);
    // The decoder runs when its result is converted to QString above, so asking for errors any
    // earlier would miss them.
    if (decoder.hasError())
        throw DataError(QStringLiteral("O arquivo de configuração %1 não está escrito em UTF-8.")
                            .arg(quotedPath(path)));
    return valuesOf(text, path);
}

Values valuesOf(const QString &text, const QString &path)
{
    Values values;
    // Holds the line number of the first occurrence, so the message can name both lines.
    QHash<QString, int> seen;
    for (const Line &line : parse(text, path)) {
        // Other tools' keys may repeat; the module's own must be unambiguous.
        if (line.key != QLatin1String(DriverKey) && line.key != QLatin1String(RolePasswordKey))
            continue;
        if (const auto previous = seen.constFind(line.key); previous != seen.constEnd())
            throw DataError(QStringLiteral("A configuração \"%1\" aparece duas vezes no arquivo "
                                           "%2 (linhas %3 e %4).")
                                .arg(line.key, quotedPath(path))
                                .arg(previous.value())
                                .arg(line.number));
        seen.insert(line.key, line.number);
        // A password key with nothing after the equals sign still sets the optional, so an empty
        // password differs from a missing one. An empty driver counts as not given.
        if (line.key == QLatin1String(DriverKey))
            values.driver = line.value;
        else if (line.key == QLatin1String(RolePasswordKey))
            values.rolePassword = line.value;
    }
    return values;
}

// Returns the text with the given settings replaced or added, keeping the other lines. Keys must
// have the form parse() builds, a bare name for General. A malformed line raises DataError and a
// line break in a value raises invalid_argument, both before output is put together.
QString withValues(const QString &text, const QList<QPair<QString, QString>> &values,
                   const QString &path)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    // A closing line break makes split() return one empty last element; it is dropped here and the
    // break is added again at the end. Empty text leaves no lines at all.
    if (lines.last().isEmpty())
        lines.removeLast();
    const QList<Line> parsed =
        lines.isEmpty() ? QList<Line>() : parse(lines.join(QLatin1Char('\n')), path);

    QList<QPair<QString, QString>> pending; // section, line
    for (const auto &[key, value] : values) {
        // Splits at the last slash, so A/B/c means name c in section A/B.
        const qsizetype slash = key.lastIndexOf(QLatin1Char('/'));
        pending.append({slash < 0 ? QStringLiteral("General") : key.left(slash),
                        key.mid(slash + 1) + QLatin1Char('=') + quoted(value)});
    }
    QStringList out;
    // The new lines go at the end of their section, before its blank lines.
    const auto flush = [&](const QString &section) {
        // With [Db], User=x and a blank line in out, the position steps back from 3 to 2, so the
        // new line lands above the blank one.
        qsizetype at = out.size();
        while (at > 0 && trimmedBlanks(out.at(at - 1)).isEmpty())
            --at;
        for (auto it = pending.begin(); it != pending.end();) {
            if (it->first == section) {
                // Advancing the position keeps the caller's order. The written entry leaves
                // pending, so a section heading that appears twice gets the new lines once.
                out.insert(at++, it->second);
                it = pending.erase(it);
            } else {
                ++it;
            }
        }
    };
    // Text before the first heading belongs to General, as in parse(). When a file starts with
    // another heading, new General lines therefore come out above it.
    QString section = QStringLiteral("General");
    for (const Line &line : parsed) {
        if (!line.section.isEmpty()) {
            // Must happen before the heading itself is appended, or the lines of the section just
            // finished would land under the next one.
            flush(section);
            section = line.section;
        }
        const bool replaced = std::any_of(values.begin(), values.end(), [&](const auto &value) {
            return value.first == line.key;
        });
        // Old lines of a replaced key are left out, repeated ones too; the new line appears at the
        // end of the section rather than in the old place.
        if (!replaced)
            out.append(lines.at(line.number - 1));
    }
    flush(section);
    // What is left belongs to sections the text does not have. Each turn writes one heading and
    // all its pending lines, so the list shrinks until the loop ends.
    while (!pending.isEmpty()) {
        const QString next = pending.first().first;
        if (!out.isEmpty())
            out.append(QString());
        out.append(QLatin1Char('[') + next + QLatin1Char(']'));
        flush(next);
    }
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString filePath()
{
    const std::optional<Location> found = locate(Places::current());
    // An empty string means no file was found; a path that is returned has not been checked for
    // reading.
    return found ? found->path : QString();
}

QString DriverChoice::origin() const
{
    if (named)
        return QStringLiteral("escolhido pela configuração \"%1\" do arquivo \"%2\"")
            .arg(QLatin1String(DriverKey), file);
    if (!file.isEmpty())
        return QStringLiteral("o driver padrão, pois o arquivo \"%1\" não tem a configuração "
                              "\"%2\"")
            .arg(file, QLatin1String(DriverKey));
    return QStringLiteral("o driver padrão, sem arquivo de configuração");
}

DriverChoice driverChoice(const std::optional<Location> &found, const Values &values)
{
    DriverChoice choice;
    choice.file = found ? found->path : QString();
    // A driver key that is present but empty counts as unnamed, and the default driver is used.
    choice.named = !values.driver.isEmpty();
    choice.name = choice.named ? values.driver : QLatin1String(DefaultDriver);
    return choice;
}

DriverChoice driverChoice()
{
    const std::optional<Location> found = locate(Places::current());
    // No file at all is fine here and gives the default driver, but a file that is found and
    // refused still raises DataError.
    return driverChoice(found, found ? read(*found) : Values());
}

QString rolePassword()
{
    // The same places serve the search and the message, so the paths listed are the ones that were
    // tried.
    const Places places = Places::current();
    const std::optional<Location> found = locate(places);
    if (!found) {
        QStringList tried;
        for (const Location &place : candidates(places))
            tried.append(quotedPath(place.path));
        throw DataError(QStringLiteral("Arquivo de configuração do módulo não encontrado; "
                                       "procurado em %1.")
                            .arg(tried.join(QStringLiteral(", "))));
    }
    const Values values = read(*found);
    // Just a missing key is an error here; an empty password is returned as it is, and
    // rolePasswordProblem() is the check that reports it.
    if (!values.rolePassword)
        throw DataError(QStringLiteral("Falta a configuração \"%1\" no arquivo %2.")
                            .arg(QLatin1String(RolePasswordKey), quotedPath(found->path)));
    return *values.rolePassword;
}

// Gives a message for the user, or an empty string when the password can go into the SET ROLE
// command.
QString rolePasswordProblem(const QString &password)
{
    if (password.isEmpty())
        return QStringLiteral("A senha do papel do banco de dados está vazia.");
    for (const QChar c : password) {
        // Oracle has no way to escape a double quote inside a quoted name.
        if (c == QLatin1Char('"'))
            return QStringLiteral(
                "A senha do papel do banco de dados contém aspas duplas (\"), que o comando "
                "\"SET ROLE ... IDENTIFIED BY\" não pode levar ao banco; troque a senha do "
                "papel por uma sem aspas duplas.");
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("A senha do papel do banco de dados contém caracteres de "
                                  "controle e não pode ser usada.");
    }
    return QString();
}

// Writes a value so that parse() reads back the same text, adding quotes only where they are
// needed. A line break cannot be represented, since the text is split into lines before quotes are
// looked at.
QString quoted(const QString &value)
{
    if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')))
        throw std::invalid_argument("a settings value cannot hold a line break");
    // Blanks at either end would be lost to the trimming in parse() without quotes around them.
    const bool blankEnds = !value.isEmpty() && (isBlank(value.front()) || isBlank(value.back()));
    // A value that already has enclosing quotes would lose them on reading; "a" is therefore
    // written as "\"a\"". A plain a\b stays as it is, because backslashes mean nothing outside
    // quotes.
    const bool lookQuoted = unquoted(value) != value;
    if (!blankEnds && !lookQuoted)
        return value;
    QString escaped = value;
    // Backslashes are doubled first; in the other order the ones added before quotes would be
    // doubled too, and the value would read back wrong.
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

} // namespace ModuleSettings
