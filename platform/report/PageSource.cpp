#include "PageSource.h"

namespace report {

GeneratedPages::GeneratedPages(Report &report)
    : m_name(report.layout().documentName), m_generator(report)
{
}

bool GeneratedPages::generateNext()
{
    if (m_generator.atEnd())
        return false;
    m_pages.push_back(m_generator.nextPage());
    return true;
}

} // namespace report
