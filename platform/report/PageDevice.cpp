#include "PageDevice.h"
#include "ReportError.h"

#include "PageGenerator.h"
#include "PageSource.h"

namespace report {

void PageDevice::print(Report &report, PageDevice &device, PageRange range)
{
    PageGenerator generator(report);
    while (!generator.atEnd()) {
        const Page page = generator.nextPage();
        if (range.to > 0 && page.number > range.to)
            break;
        if (range.contains(page.number))
            device.addPage(page);
    }
    device.finish();
}

void PageDevice::print(PageSource &pages, PageDevice &device, PageRange range)
{
    for (int i = std::max(range.from, 1) - 1; pages.ensure(i); ++i) {
        if (range.to > 0 && i + 1 > range.to)
            break;
        device.addPage(pages.page(i));
        // A page of an archive that could not be read is not printed as if
        // it were the report's.
        if (const QString fault = pages.fault(); !fault.isEmpty())
            throw ReportError(fault);
    }
    device.finish();
}

} // namespace report
