#pragma once

namespace data {

// While it lives, what is written to the process's standard error goes
// nowhere: a library that prints its own English lines there (the
// spreadsheet writer's "[ERROR]..." on a full disk) says nothing beside the
// module's message, which tells the cause in the user's words. Kept to the
// one call that may print; the stream is the process's own again at its end.
class LibraryChatter
{
public:
    LibraryChatter();
    ~LibraryChatter();
    LibraryChatter(const LibraryChatter &) = delete;
    LibraryChatter &operator=(const LibraryChatter &) = delete;

private:
    int m_saved = -1; // the standard error's own descriptor, kept aside
};

} // namespace data
