#pragma once

#include <QIODevice>
#include <QString>
#include <memory>

namespace report {

// A file written whole or not at all: the bytes go to a temporary file in the
// target's folder (unnamed where the file system allows, so that a killed
// process leaves nothing behind), which replaces the target only once complete
// and synced. When anything fails (a full disk, an error of the report) the
// previous file stays as it was and no partial file is left; concurrent
// writers of one path leave one of their files whole.
//
// The target is never written through: a symbolic link, a folder, a FIFO or a
// device at its path is refused, and so is a file that is one of the run's
// inputs (see protectInput). A replaced file of the user's own keeps its
// permissions; over another user's file (one planted in a shared folder) the
// report gets the user's usual ones. Failures
// are ReportErrors that name the file and the system's cause.
class OutputFile
{
public:
    // What the finished file may be reached by.
    enum class Access
    {
        Usual,  // a replaced file's permissions; a new file the user's usual (umask)
        Private // it holds a secret: see setAccess
    };

    // what names the file in messages ("o arquivo de configuração").
    explicit OutputFile(const QString &path, const QString &what = QStringLiteral("o arquivo"));
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    const QString &path() const { return m_path; }
    // Private: a new file is its owner's alone (0600); a replaced one keeps
    // its owner, group and mode (a system file shared with a group stays
    // shared), but others lose every access and the group its write. On
    // Windows the file's access list names the user alone, new or replaced.
    void setAccess(Access access) { m_access = access; }
    // Only where no file is: commit fails, leaving it, when one appeared.
    void setNewOnly(bool newOnly) { m_newOnly = newOnly; }
    bool isOpen() const { return m_native != nullptr; }
    void open();
    // Buffered: what it takes reaches the file at flush(); after the first
    // failure every later write fails at once with the same cause.
    QIODevice &device();
    // Writes the bytes through to the file.
    void write(const QByteArray &bytes);
    // Hands what the device holds to the file; ReportError when that fails.
    void flush();
    // A name under which a library that opens files by name can write the
    // temporary file's contents (it truncates what was written before).
    QString temporaryPath() const;
    // Puts the file in place of the target.
    void commit();
    // The message for a failure of this file with the given cause.
    QString failure(const QString &cause) const;

    // Why a file cannot be written at this path, or empty when it can: not
    // through a symbolic link, not over anything but a regular file, and
    // never over one of the run's inputs.
    static QString refusal(const QString &path);
    // Marks a file this process reads (its database, settings, password
    // file) as one no output may replace, under any of its names; `what`
    // says what it is, for the refusal ("o banco de dados").
    static void protectInput(const QString &path, const QString &what);
    // Marks a name that an input takes for files of its own, there or not
    // yet (a database's journal): no output is written under it, by
    // whatever path it is reached, nor over the file that has it now.
    // `what` as for protectInput ("o arquivo de trabalho do banco de dados").
    static void protectName(const QString &path, const QString &what);
    static void forgetInputs();

private:
    class Sink;
    // The temporary file as the system holds it (OutputFilePosix.cpp,
    // OutputFileWindows.cpp).
    struct Native;
    // Writes all the bytes, or says why not.
    static bool writeNative(Native &native, const char *data, qsizetype size, QString *cause);
    void fail(const QString &cause);
    void discard();

    QString m_path;
    QString m_what;
    Access m_access = Access::Usual;
    bool m_newOnly = false;
    std::unique_ptr<Native> m_native;
    std::unique_ptr<Sink> m_sink;
};

} // namespace report
