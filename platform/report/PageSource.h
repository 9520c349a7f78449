#pragma once

#include "Page.h"
#include "PageGenerator.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>
#include <array>
#include <memory>
#include <vector>

namespace report {

// Pages that a viewer or a device can ask for by index: generated on demand
// from a report, or read back from an archive.
class PageSource
{
public:
    virtual ~PageSource() = default;

    virtual QString documentName() const = 0;
    virtual bool isComplete() const = 0;
    virtual int availablePages() const = 0;
    // Generates one more page; false when there is none.
    virtual bool generateNext() = 0;
    // index from 0, below availablePages().
    virtual const Page &page(int index) const = 0;
    // Why a page given could not be read as stored, when one could not (it
    // was given as a page that says so); empty while all is well.
    virtual QString fault() const { return {}; }

    // Generates up to the page at index; false when the report is shorter.
    bool ensure(int index)
    {
        while (availablePages() <= index && generateNext()) {
        }
        return index < availablePages();
    }
};

// The few pages last asked for, kept decoded. A reference to one stays
// valid until the next few pages are kept.
class RecentPages
{
public:
    const Page *find(int index) const
    {
        for (const Slot &s : m_slots) {
            if (s.index == index)
                return &s.page;
        }
        return nullptr;
    }
    // Keeps the page at index in place of the one kept longest.
    const Page &keep(int index, Page page)
    {
        Slot &s = m_slots[m_next++ % m_slots.size()];
        s.index = index;
        s.page = std::move(page);
        return s.page;
    }

private:
    struct Slot
    {
        int index = -1;
        Page page;
    };
    std::array<Slot, 4> m_slots;
    size_t m_next = 0;
};

// A report's pages, generated when first asked for and kept for paging back.
// Kept pages are stored encoded and compressed (a tenth of their size as
// primitives); past the first keptBytes of them they go to a temporary file
// that no other process can see and that is gone when the pages are, so a
// report of any length is paged through in bounded memory. The few pages
// last asked for are kept decoded. A reference from page() stays valid until
// the next few calls of page(). A page that cannot be read back is given as
// a page that says so, and fault() tells why.
class GeneratedPages : public PageSource
{
public:
    static constexpr qint64 DefaultKeptBytes = qint64(32) << 20;

    // Starts a generation: the report's before-print event runs now.
    explicit GeneratedPages(Report &report, qint64 keptBytes = DefaultKeptBytes);
    ~GeneratedPages() override;

    QString documentName() const override { return m_name; }
    bool isComplete() const override { return m_generator.atEnd(); }
    int availablePages() const override { return int(m_stored.size()); }
    bool generateNext() override;
    const Page &page(int index) const override;
    QString fault() const override { return m_fault; }
    // Pages whose bytes went to the temporary file.
    int spilledPages() const { return m_spilled; }

private:
    struct Stored
    {
        QByteArray bytes;
        qint64 offset = -1; // in the temporary file, when the bytes are there
        qsizetype size = 0;
        std::vector<QImage> images;
    };
    bool spill(Stored &stored);

    QString m_name;
    PageGenerator m_generator;
    std::vector<Stored> m_stored;
    qint64 m_keptBytes;
    qint64 m_kept = 0;
    std::unique_ptr<QFile> m_spill;
    bool m_spillFailed = false;
    int m_spilled = 0;
    mutable RecentPages m_recent;
    mutable QString m_fault;
};

// A page that says it could not be read, of A4 paper, in place of the page.
Page unreadablePage(int number, const QString &message);

// Pages held whole in memory, as an archive is read back.
class StoredPages : public PageSource
{
public:
    StoredPages(QString documentName, std::vector<Page> pages)
        : m_name(std::move(documentName)), m_pages(std::move(pages))
    {
    }

    QString documentName() const override { return m_name; }
    bool isComplete() const override { return true; }
    int availablePages() const override { return int(m_pages.size()); }
    bool generateNext() override { return false; }
    const Page &page(int index) const override { return m_pages.at(size_t(index)); }

private:
    QString m_name;
    std::vector<Page> m_pages;
};

} // namespace report
