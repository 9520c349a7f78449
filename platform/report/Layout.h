#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <memory>
#include <vector>

namespace report {

// A report as data. Every length is in micrometres (thousandths of a
// millimetre), the unit the layouts are stored in; positions of components are
// relative to the top-left corner of their band inside the page margins.

struct FontSpec
{
    QString family = QStringLiteral("Arial");
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
    QColor color = QColor(0, 0, 0); // black, without a library call per text

    bool operator==(const FontSpec &) const = default;
};

enum class ComponentKind
{
    Label,
    DataText,
    SystemVariable,
    Rectangle,
    Line,
    Image,
    RunningTotal,
    SubReport
};

enum class TextAlignment
{
    Left,
    Center,
    Right
};

enum class SystemVariable
{
    PrintDateTime,
    PrintDate,
    PrintTime,
    PageNumber,
    PageNumberDesc
};

enum class LineOrientation
{
    Horizontal,
    Vertical
};

// Where a line sits inside its box: a vertical line at the left or right edge
// or in the middle, a horizontal one at the top, bottom or middle.
enum class LinePosition
{
    Start,
    Center,
    End
};

struct ReportLayout;

struct Component
{
    ComponentKind kind = ComponentKind::Label;
    QString name;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool visible = true;

    // Texts: labels, data texts, system variables, running totals.
    QString caption;
    QString field;
    QString format;
    FontSpec font;
    TextAlignment alignment = TextAlignment::Left;
    bool autoSize = false;
    // Breaks the text into lines at blanks to fit the width; the component,
    // and a band that grows, get as tall as the lines need.
    bool wordWrap = false;
    SystemVariable variable = SystemVariable::PrintDateTime;

    // Rectangle.
    bool outline = true;
    QColor fill = QColor(255, 255, 255); // white; invalid: not filled

    // Line.
    LineOrientation orientation = LineOrientation::Horizontal;
    LinePosition position = LinePosition::Start;
    double weight = 0.75; // points
    bool fullHeight = false;

    // Image.
    bool center = true;
    bool stretch = true;
    bool keepAspect = true;
    QImage picture;

    // Sub-report.
    QString pipeline;
    bool keepTogether = true;
    QString shiftRelativeTo;
    int shiftGap = 0;
    std::shared_ptr<ReportLayout> child;

    int right() const { return left + width; }
    int bottom() const { return top + height; }
    bool isText() const
    {
        return kind == ComponentKind::Label || kind == ComponentKind::DataText ||
               kind == ComponentKind::SystemVariable || kind == ComponentKind::RunningTotal;
    }
};

// What each kind is and where it may stand is in BandFacts.h.
enum class BandKind
{
    Title,
    PageHeader,
    Detail,
    PageFooter,
    Summary
};

struct Band
{
    BandKind kind = BandKind::Detail;
    QString name;
    int height = 0;
    bool grows = false;
    std::vector<Component> components;
};

struct PageSetup
{
    QString paperName = QStringLiteral("A4");
    int width = 210000; // as printed, orientation applied
    int height = 297000;
    bool landscape = false;
    int marginLeft = 6350;
    int marginTop = 6350;
    int marginRight = 6350;
    int marginBottom = 6350;

    int printableWidth() const { return width - marginLeft - marginRight; }
};

enum class NoRowsBehaviour
{
    BlankPage, // a main report without rows: one empty page
    Nothing    // a sub-report without rows: prints nothing, takes no space
};

struct ReportLayout
{
    PageSetup page;
    QString documentName = QStringLiteral("Report");
    QString deviceType = QStringLiteral("Screen");
    QString pipeline;
    NoRowsBehaviour noRows = NoRowsBehaviour::BlankPage;
    bool cachePages = true;
    std::vector<Band> bands; // in print order, each kind at most once

    const Band *band(BandKind kind) const
    {
        for (const Band &b : bands) {
            if (b.kind == kind)
                return &b;
        }
        return nullptr;
    }
};

} // namespace report
