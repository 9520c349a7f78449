#pragma once

#include "Page.h"
#include "PageGenerator.h"

#include <QByteArray>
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

// A report's pages, generated when first asked for and kept for paging back.
// Kept pages are stored encoded and compressed (a tenth of their size as
// primitives, so a report of a hundred thousand rows stays small); the few
// pages last asked for are kept decoded. A reference from page() stays valid
// until the next few calls of page().
class GeneratedPages : public PageSource
{
public:
    // Starts a generation: the report's before-print event runs now.
    explicit GeneratedPages(Report &report);

    QString documentName() const override { return m_name; }
    bool isComplete() const override { return m_generator.atEnd(); }
    int availablePages() const override { return int(m_stored.size()); }
    bool generateNext() override;
    const Page &page(int index) const override;

private:
    struct Stored
    {
        QByteArray bytes;
        std::vector<QImage> images;
    };
    struct Decoded
    {
        int index = -1;
        Page page;
    };

    QString m_name;
    PageGenerator m_generator;
    std::vector<Stored> m_stored;
    mutable std::array<Decoded, 4> m_decoded;
    mutable size_t m_nextSlot = 0;
};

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
