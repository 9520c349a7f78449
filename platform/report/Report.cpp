/*
 * Keeps what a report needs while it runs, apart from the layout itself: component states,
 * handlers, pipelines and output settings. Setting a layout rebuilds the states from it, event
 * handlers then change them, and generation reads them back through state(). Lookups use
 * lower-cased names, so case does not matter.
 */
#include "Report.h"

#include "ReportError.h"

namespace report {

namespace {

// Visits a component before those of its child layout. f is copied at each nesting level, so it
// has to keep its results through references.
template <typename F> void forEachComponent(const ReportLayout &layout, F f)
{
    for (const Band &band : layout.bands) {
        for (const Component &c : band.components) {
            f(c);
            if (c.child)
                forEachComponent(*c.child, f);
        }
    }
}

bool hasBand(const ReportLayout &layout, const QString &name)
{
    bool found = false;
    for (const Band &band : layout.bands)
        found = found || band.name.compare(name, Qt::CaseInsensitive) == 0;
    forEachComponent(layout, [&](const Component &c) {
        if (c.child)
            found = found || hasBand(*c.child, name);
    });
    return found;
}

} // namespace

Report::Report() : m_deviceType(QStringLiteral("Screen")) {}

Report::Report(ReportLayout layout) : Report()
{
    setLayout(std::move(layout));
}

// The layout is replaced first because resetStates() reads it. The report's own before-print
// handler stays.
void Report::setLayout(ReportLayout layout)
{
    m_layout = std::move(layout);
    m_deviceType = m_layout.deviceType;
    m_bandHandlers.clear();
    resetStates();
}

void Report::resetStates()
{
    // Components of the same name, also across nested layouts, share one state, and the last one
    // visited sets its starting values.
    m_states.clear();
    forEachComponent(m_layout, [this](const Component &c) {
        ComponentState s;
        s.visible = c.visible;
        s.picture = c.picture;
        m_states.insert(c.name.toLower(), s);
    });
}

void Report::setPipeline(const QString &name, std::shared_ptr<const PipelineSource> source)
{
    m_pipelines.insert(name.toLower(), std::move(source));
}

std::shared_ptr<const PipelineSource> Report::pipeline(const QString &name) const
{
    // Null when nothing is bound under the name.
    return m_pipelines.value(name.toLower());
}

ComponentState &Report::component(const QString &name)
{
    auto it = m_states.find(name.toLower());
    if (it == m_states.end())
        throw ReportError(QStringLiteral("O relatório não tem o componente \"%1\".").arg(name));
    // The reference points into m_states, so it must not be kept across setLayout().
    return *it;
}

const ComponentState &Report::state(const Component &component) const
{
    static const ComponentState fallback;
    auto it = m_states.constFind(component.name.toLower());
    return it == m_states.constEnd() ? fallback : *it;
}

void Report::setBandBeforePrint(const QString &bandName, std::function<void()> handler)
{
    // Bands of nested layouts count too. A handler is stored by name alone, so bands sharing a
    // name share it, and setting another replaces it.
    if (!hasBand(m_layout, bandName))
        throw ReportError(QStringLiteral("O relatório não tem a banda \"%1\".").arg(bandName));
    m_bandHandlers.insert(bandName.toLower(), std::move(handler));
}

void Report::setDeviceType(const QString &device)
{
    // Unlike other names here, this one is compared with case: "printer" is refused.
    if (device != QLatin1String("Screen") && device != QLatin1String("Printer"))
        throw ReportError(
            QStringLiteral("Dispositivo de saída desconhecido \"%1\" (use \"Screen\" ou "
                           "\"Printer\").")
                .arg(device));
    m_deviceType = device;
}

ValueFormatter Report::makeFormatter() const
{
    // Without a set locale, QLocale() is read at each call, so a changed default shows in the next
    // formatter.
    ValueFormatter formatter(m_locale.value_or(QLocale()));
    if (!m_shortDatePattern.isEmpty())
        formatter.setShortDatePattern(m_shortDatePattern);
    return formatter;
}

void Report::fireBeforePrint()
{
    if (m_beforePrint)
        m_beforePrint();
}

void Report::fireBandBeforePrint(const Band &band)
{
    if (band.name.isEmpty())
        return;
    auto it = m_bandHandlers.constFind(band.name.toLower());
    // An empty std::function would throw when called, so it counts as no handler.
    if (it != m_bandHandlers.constEnd() && *it)
        (*it)();
}

} // namespace report
