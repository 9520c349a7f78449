#include "platform/report/LayoutReader.h"
#include "platform/report/ReportError.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void finding(const char *what)
{
    std::fprintf(stderr, "The reader accepted a layout with %s\n", what);
    std::abort();
}

// What the engine relies on after reading: every page, band and component it
// accepted has a sane size, and components have names to be found by.
void checkLayout(const report::ReportLayout &layout, bool child)
{
    if (!child && (layout.page.printableWidth() <= 0 ||
                   layout.page.height - layout.page.marginTop - layout.page.marginBottom <= 0))
        finding("no printable area");
    for (const report::Band &band : layout.bands) {
        if (band.height < 0)
            finding("a band of negative height");
        for (const report::Component &c : band.components) {
            if (c.name.isEmpty())
                finding("a component without a name");
            if (c.width < 0 || c.height < 0)
                finding("a component of negative size");
            if (c.child)
                checkLayout(*c.child, true);
        }
    }
}

} // namespace

// Any text either reads as a layout or fails with a ReportError; anything
// else that escapes, and every crash or sanitizer report, is a finding.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray json(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        checkLayout(report::LayoutReader::fromJson(json), false);
    } catch (const report::ReportError &) {
    }
    return 0;
}
