#pragma once

#include <QSaveFile>
#include <QString>

namespace report {

// A file written whole or not at all: the bytes go to a temporary file in the
// target's folder, which replaces the target only once complete. When
// anything fails (a full disk, an error of the report) the previous file
// stays as it was and no partial file is left; concurrent writers of one path
// leave one of their files whole. Failures are ReportErrors that name the
// file and the system's cause.
class OutputFile
{
public:
    explicit OutputFile(const QString &path);
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    const QString &path() const { return m_path; }
    bool isOpen() const { return m_file.isOpen(); }
    void open();
    QIODevice &device() { return m_file; }
    void write(const QByteArray &bytes);
    // Puts the file in place of the target.
    void commit();
    // The message for a failure of this file with the given cause.
    QString failure(const QString &cause) const;

private:
    QString m_path;
    QSaveFile m_file;
};

} // namespace report
