#pragma once

#include "Layout.h"
#include "PipelineSource.h"
#include "ValueFormatter.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace report {

// What a report's code may change on a component while the report runs.
struct ComponentState
{
    bool visible = true;
    QImage picture;
    int tag = 0;
};

// A layout at run time: its pipelines, the live state of its components, its
// event handlers and its output device. Generation (PageGenerator) reads it;
// every generation starts from the report's before-print event again.
class Report
{
public:
    Report();
    explicit Report(ReportLayout layout);

    // Starts over: component states and band handlers of the previous
    // layout are dropped; pipelines stay bound.
    void setLayout(ReportLayout layout);
    const ReportLayout &layout() const { return m_layout; }

    // Names are compared without regard to case. Binding again replaces the
    // source, also from a before-print handler while the report generates.
    void setPipeline(const QString &name, std::shared_ptr<const PipelineSource> source);
    std::shared_ptr<const PipelineSource> pipeline(const QString &name) const;

    // What the page header shows of the main pipeline's fields when it has
    // no rows (the report's parameters: its line, its day), by field name,
    // for the outputs that still give the header then (the spreadsheet).
    void setValuesWithoutRows(const QVariantMap &values) { m_valuesWithoutRows = values; }
    const QVariantMap &valuesWithoutRows() const { return m_valuesWithoutRows; }

    // ReportError for a name the layout does not have.
    ComponentState &component(const QString &name);

    void setBeforePrint(std::function<void()> handler) { m_beforePrint = std::move(handler); }
    // ReportError for a band name the layout does not have.
    void setBandBeforePrint(const QString &bandName, std::function<void()> handler);

    // "Screen" or "Printer"; anything else is a ReportError.
    void setDeviceType(const QString &device);
    QString deviceType() const { return m_deviceType; }

    // The moment written by the print date and time variables; by default the
    // moment each generation starts.
    void setPrintDateTime(const QDateTime &moment) { m_printDateTime = moment; }
    QDateTime printDateTime() const { return m_printDateTime; }

    // Numbers and dates follow the user's regional settings as they are when
    // a generation starts (QLocale()), unless a locale is set here. The date
    // pattern is the one the print date uses ("dd/mm/yyyy"); empty keeps the
    // locale's.
    void setLocale(const QLocale &locale) { m_locale = locale; }
    void setShortDatePattern(const QString &pattern) { m_shortDatePattern = pattern; }
    ValueFormatter makeFormatter() const;

    // While a page's header prints: whether rows of the main pipeline are
    // still to come on this page or later. A page that holds only what
    // follows the rows (the summary and its sub-reports) has none, and a
    // header's handler may leave off what belongs to the rows (their column
    // headings).
    bool mainRowsLeft() const { return m_mainRowsLeft; }

    // For the generator.
    void setMainRowsLeft(bool left) { m_mainRowsLeft = left; }
    void fireBeforePrint();
    void fireBandBeforePrint(const Band &band);
    const ComponentState &state(const Component &component) const;

private:
    void resetStates();

    ReportLayout m_layout;
    QHash<QString, std::shared_ptr<const PipelineSource>> m_pipelines;
    QVariantMap m_valuesWithoutRows;
    bool m_mainRowsLeft = true;
    QHash<QString, ComponentState> m_states;
    QHash<QString, std::function<void()>> m_bandHandlers;
    std::function<void()> m_beforePrint;
    QString m_deviceType;
    QDateTime m_printDateTime;
    std::optional<QLocale> m_locale;
    QString m_shortDatePattern;
};

} // namespace report
