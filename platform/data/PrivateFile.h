#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

namespace data {

// A file opened to read a secret out of it (a password, the settings that
// hold the role password), and what the system says of who may reach it:
// the facts by which a caller refuses a file that others can read or change.
// The checks and the read go through the one open file, so what is checked
// is what is read. Opening never waits: a FIFO at the path is no regular
// file, not a hang.
//
// "Group" and "others" are the system's: POSIX mode bits; on Windows the
// file's access list, where the owner, SYSTEM and the Administrators are no
// one else, one other group named by an entry is "the group" and every
// further entry is "others".
class PrivateFile
{
public:
    enum class Opening
    {
        Opened,
        Missing,
        Denied,
        Link, // a symbolic link, where links are refused
        Failed
    };
    enum class Links
    {
        Follow,
        Refuse // the path itself must be the file (no link followed at its end)
    };
    enum class Owner
    {
        User,          // the user running the program
        Administrator, // root; on Windows SYSTEM or the Administrators
        Other
    };

    explicit PrivateFile(const QString &path, Links links = Links::Follow);
    ~PrivateFile();
    PrivateFile(const PrivateFile &) = delete;
    PrivateFile &operator=(const PrivateFile &) = delete;

    Opening opening() const;
    // Why opening, looking at the file or reading it failed.
    QString cause() const;
    // Whether the facts below could be had (opened, and the system answered).
    bool known() const;
    bool isRegular() const;
    Owner owner() const;
    QString ownerName() const;
    bool groupMayRead() const;
    bool groupMayWrite() const;
    bool othersMayReadOrWrite() const;
    // The group's name, empty when no group may reach it.
    QString groupName() const;
    // The access as the system writes it ("0640"; on Windows the entries).
    QString permissions() const;
    // The content, up to maxBytes when given; nothing when reading failed
    // (cause() says why).
    std::optional<QByteArray> readAll(qint64 maxBytes = -1);

    static QString currentUserName();
    // "ao root", or Windows' administrators, for "... ou <that>".
    static QString administratorPhrase();
    // The command that leaves the file to its owner alone ("chmod 600").
    static QString privateCommand(const QString &path);
    // How a system file shared with one group of users is set up: the
    // file's own group, or defaultGroup where it has none yet.
    static QString sharedSystemFileRecipe(const QString &path, const QString &defaultGroup);

private:
    struct Data;
    std::unique_ptr<Data> d;
};

} // namespace data
