/*
 * Turns a JSON report layout into a ReportLayout, checking it strictly on the way. Both entry
 * points end in fromJson, which parses the bytes and hands the root object to a Reader; that goes
 * down from report to bands to components, and from a sub-report component back into readReport
 * for its child layout. Every value passes through a small typed getter that takes the key, a
 * fallback and the path of the object, so an error names the place, such as
 * "bands[4].components[0].font". The first error throws a ReportError, and no partial layout is
 * returned. One Reader serves one document, as it gathers the names already used.
 */
#include "LayoutReader.h"

#include "BandFacts.h"
#include "ReportError.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace report {

namespace {

// Reads one document. The fallbacks passed to the getters are mostly the defaults of the structs
// in Layout.h, so changing a default there changes what a layout without that key means.
class Reader
{
public:
    ReportLayout readReport(const QJsonObject &o, const QString &path, bool child);

private:
    // Never returns, which lets choice() end in it without a return value and lets callers go on
    // as if their check had passed.
    [[noreturn]] void fail(const QString &path, const QString &what)
    {
        throw ReportError(QStringLiteral("Layout de relatório inválido (%1): %2").arg(path, what));
    }

    // Refuses a key outside the list, so a misspelt "heigth" is an error and not a silent default.
    // A new key has to be added to the list of its object as well as read.
    void checkKeys(const QJsonObject &o, const QString &path, const QStringList &allowed)
    {
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (!allowed.contains(it.key()))
                fail(path, QStringLiteral("chave desconhecida \"%1\"").arg(it.key()));
        }
    }

    // An absent key arrives here as an undefined value and fails too, which is what makes "page"
    // and a sub-report's "report" mandatory.
    QJsonObject object(const QJsonValue &v, const QString &path)
    {
        if (!v.isObject())
            fail(path, QStringLiteral("esperado um objeto"));
        return v.toObject();
    }

    // Reads a whole number of micrometres, at most 10 metres either way. Negative values pass,
    // since positions may need them; callers that take only sizes check the sign themselves.
    int length(const QJsonObject &o, const QString &key, const QString &path, int fallback,
               bool required = false)
    {
        const QJsonValue v = o.value(key);
        if (v.isUndefined()) {
            if (required)
                fail(path, QStringLiteral("falta \"%1\"").arg(key));
            return fallback;
        }
        // The range first: a double beyond any integer cannot be converted to test it.
        if (!v.isDouble() || !(std::abs(v.toDouble()) <= 10'000'000) ||
            v.toDouble() != double(qint64(v.toDouble())))
            fail(path, QStringLiteral("\"%1\" deve ser um inteiro em micrômetros").arg(key));
        return v.toInt();
    }

    // For sizes and weights that must be above zero: 0 is refused, not taken as "use the default".
    // Fractions are fine, as in 0.75 points.
    double number(const QJsonObject &o, const QString &key, const QString &path, double fallback)
    {
        const QJsonValue v = o.value(key);
        if (v.isUndefined())
            return fallback;
        if (!v.isDouble() || v.toDouble() <= 0)
            fail(path, QStringLiteral("\"%1\" deve ser um número positivo").arg(key));
        return v.toDouble();
    }

    // Only JSON's true and false count; 0, 1 or "true" in quotes fail.
    bool flag(const QJsonObject &o, const QString &key, const QString &path, bool fallback)
    {
        const QJsonValue v = o.value(key);
        if (v.isUndefined())
            return fallback;
        if (!v.isBool())
            fail(path, QStringLiteral("\"%1\" deve ser true ou false").arg(key));
        return v.toBool();
    }

    // Required means present and not empty. An optional text may be empty, and then replaces the
    // fallback with the empty text.
    QString text(const QJsonObject &o, const QString &key, const QString &path,
                 const QString &fallback = QString(), bool required = false)
    {
        const QJsonValue v = o.value(key);
        if (v.isUndefined()) {
            if (required)
                fail(path, QStringLiteral("falta \"%1\"").arg(key));
            return fallback;
        }
        if (!v.isString())
            fail(path, QStringLiteral("\"%1\" deve ser um texto").arg(key));
        if (required && v.toString().isEmpty())
            fail(path, QStringLiteral("\"%1\" não pode ser vazio").arg(key));
        return v.toString();
    }

    // Maps a text to the value paired with it, case-sensitively. An absent key gives the fallback
    // without looking at the choices, so callers for whom the key is mandatory check for it
    // themselves.
    template <typename T>
    T choice(const QJsonObject &o, const QString &key, const QString &path, T fallback,
             const QList<QPair<QString, T>> &choices)
    {
        const QJsonValue v = o.value(key);
        if (v.isUndefined())
            return fallback;
        QStringList names;
        for (const auto &c : choices) {
            // A value that is not a string reads as an empty text here, matches no name and ends
            // in the error below, which lists the names gathered on the way.
            if (v.toString() == c.first)
                return c.second;
            names << c.first;
        }
        fail(path, QStringLiteral("\"%1\" deve ser um de: %2").arg(key, names.join(", ")));
    }

    QColor color(const QJsonObject &o, const QString &key, const QString &path,
                 const QColor &fallback)
    {
        const QJsonValue v = o.value(key);
        if (v.isUndefined())
            return fallback;
        // An invalid QColor stands for "no colour". A rectangle's fill takes it as not filled;
        // font() refuses it.
        if (v.isNull() || v.toString() == QLatin1String("none"))
            return QColor();
        const QString s = v.toString();
        // Seven characters admit "#rrggbb" alone: QColor would also take "#rgb", "#aarrggbb" and
        // names such as "red".
        if (!v.isString() || !s.startsWith('#') || s.size() != 7 || !QColor::isValidColorName(s))
            fail(path, QStringLiteral("\"%1\" deve ser uma cor \"#rrggbb\" ou \"none\"").arg(key));
        return QColor::fromString(s);
    }

    // Each key left out keeps its default: {"size": 8} gives Arial at 8 points, regular and black.
    FontSpec font(const QJsonObject &o, const QString &path)
    {
        FontSpec f;
        if (!o.contains(QStringLiteral("font")))
            return f;
        const QString p = path + QStringLiteral(".font");
        const QJsonObject fo = object(o.value(QStringLiteral("font")), p);
        checkKeys(fo, p, {"name", "size", "bold", "italic", "color"});
        f.family = text(fo, "name", p, f.family);
        f.pointSize = number(fo, "size", p, f.pointSize);
        f.bold = flag(fo, "bold", p, f.bold);
        f.italic = flag(fo, "italic", p, f.italic);
        f.color = color(fo, "color", p, f.color);
        if (!f.color.isValid())
            fail(p, QStringLiteral("a cor do texto não pode ser \"none\""));
        return f;
    }

    // Declared here and defined after the class, because the table points at Reader's private
    // methods.
    struct ComponentEntry;
    static const QList<ComponentEntry> &componentEntries();

    Component component(const QJsonObject &o, const QString &path, BandKind band, bool child);
    void readText(const QJsonObject &o, const QString &path, Component &c);
    void readLabel(const QJsonObject &o, const QString &path, Component &c, BandKind, bool);
    void readFieldText(const QJsonObject &o, const QString &path, Component &c, BandKind, bool);
    void readSystemVariable(const QJsonObject &o, const QString &path, Component &c, BandKind,
                            bool);
    void readRectangle(const QJsonObject &o, const QString &path, Component &c, BandKind, bool);
    void readLine(const QJsonObject &o, const QString &path, Component &c, BandKind, bool);
    void readImage(const QJsonObject &o, const QString &path, Component &c, BandKind, bool);
    void readSubReport(const QJsonObject &o, const QString &path, Component &c, BandKind band,
                       bool child);
    Band band(const QJsonObject &o, const QString &path, bool child);

    // Names of bands and components in lower case, shared by the whole document. A sub-report's
    // layout is read by the same Reader, so its names may not repeat the main report's either.
    QSet<QString> m_names;
};

// One entry per component kind: its JSON name, the keys it takes beyond
// the ones every component has, and how it reads them.
struct Reader::ComponentEntry
{
    ComponentKind kind;
    const char *name;
    QStringList keys;
    // One signature for all kinds, so a single pointer type serves the table. Only readSubReport
    // uses the band and the child flag.
    void (Reader::*read)(const QJsonObject &o, const QString &path, Component &c, BandKind band,
                         bool child);
};

// Built on the first call and kept for the life of the program, so component() may hold pointers
// to its entries. To add a kind, give it an entry here with its keys and a method that reads them.
const QList<Reader::ComponentEntry> &Reader::componentEntries()
{
    static const QStringList text = {"font", "alignment", "autoSize"};
    static const QList<ComponentEntry> entries = {
        {ComponentKind::Label, "label", QStringList{"caption", "wordWrap"} + text,
         &Reader::readLabel},
        {ComponentKind::DataText, "dataText", QStringList{"field", "format", "wordWrap"} + text,
         &Reader::readFieldText},
        {ComponentKind::SystemVariable, "systemVariable", QStringList{"variable"} + text,
         &Reader::readSystemVariable},
        {ComponentKind::Rectangle, "rectangle", {"outline", "fill"}, &Reader::readRectangle},
        {ComponentKind::Line,
         "line",
         {"orientation", "position", "weight", "fullHeight"},
         &Reader::readLine},
        {ComponentKind::Image, "image", {"center", "stretch", "keepAspect"}, &Reader::readImage},
        {ComponentKind::RunningTotal, "runningTotal", QStringList{"field", "format"} + text,
         &Reader::readFieldText},
        {ComponentKind::SubReport,
         "subReport",
         {"pipeline", "keepTogether", "shiftRelativeTo", "shiftGap", "report"},
         &Reader::readSubReport},
    };
    return entries;
}

// Reads what every component has, then leaves the rest to the method of its kind. The kind comes
// first, because it decides which other keys are allowed.
Component Reader::component(const QJsonObject &o, const QString &path, BandKind bandKind,
                            bool child)
{
    QList<QPair<QString, const ComponentEntry *>> kinds;
    for (const ComponentEntry &e : componentEntries())
        kinds.append({QLatin1String(e.name), &e});
    // The first entry is the fallback only so that there is a valid pointer to follow; a missing
    // "kind" is refused right after, before the entry is used.
    const ComponentEntry &entry =
        *choice<const ComponentEntry *>(o, "kind", path, &componentEntries().front(), kinds);
    if (!o.contains(QStringLiteral("kind")))
        fail(path, QStringLiteral("falta \"kind\""));
    checkKeys(o, path,
              QStringList{"kind", "name", "left", "top", "width", "height", "visible"} +
                  entry.keys);

    Component c;
    c.kind = entry.kind;
    c.name = text(o, "name", path, QString(), true);
    // Compared in lower case, so "Total" and "total" clash. The name is entered before a
    // sub-report's child is read, so nothing inside the child can take it.
    if (m_names.contains(c.name.toLower()))
        fail(path, QStringLiteral("nome repetido \"%1\"").arg(c.name));
    m_names.insert(c.name.toLower());
    c.left = length(o, "left", path, c.left);
    c.top = length(o, "top", path, c.top);
    c.width = length(o, "width", path, c.width);
    c.height = length(o, "height", path, c.height);
    // length() lets negatives through for left and top; a size has no use for them.
    if (c.width < 0 || c.height < 0)
        fail(path, QStringLiteral("largura e altura não podem ser negativas"));
    c.visible = flag(o, "visible", path, c.visible);
    (this->*entry.read)(o, path, c, bandKind, child);
    return c;
}

// The part shared by labels, data texts, system variables and running totals.
void Reader::readText(const QJsonObject &o, const QString &path, Component &c)
{
    c.font = font(o, path);
    c.alignment = choice<TextAlignment>(o, "alignment", path, c.alignment,
                                        {{"left", TextAlignment::Left},
                                         {"center", TextAlignment::Center},
                                         {"right", TextAlignment::Right}});
    c.autoSize = flag(o, "autoSize", path, c.autoSize);
    // Read for all texts, though only labels and data texts list the key. For the others checkKeys
    // has already refused it, so this keeps false.
    c.wordWrap = flag(o, "wordWrap", path, c.wordWrap);
    // One fits the box to the text and the other the text to the box's width, so there would be no
    // fixed width to break lines at.
    if (c.autoSize && c.wordWrap)
        fail(path, QStringLiteral("\"autoSize\" e \"wordWrap\" não combinam"));
}

void Reader::readLabel(const QJsonObject &o, const QString &path, Component &c, BandKind, bool)
{
    readText(o, path, c);
    c.caption = text(o, "caption", path);
}

void Reader::readFieldText(const QJsonObject &o, const QString &path, Component &c, BandKind, bool)
{
    readText(o, path, c);
    c.field = text(o, "field", path, QString(), true);
    c.format = text(o, "format", path);
}

void Reader::readSystemVariable(const QJsonObject &o, const QString &path, Component &c, BandKind,
                                bool)
{
    readText(o, path, c);
    // Checked here because choice() would otherwise quietly take the struct's default, the print
    // date and time.
    if (!o.contains(QStringLiteral("variable")))
        fail(path, QStringLiteral("falta \"variable\""));
    c.variable = choice<SystemVariable>(o, "variable", path, c.variable,
                                        {{"printDateTime", SystemVariable::PrintDateTime},
                                         {"printDate", SystemVariable::PrintDate},
                                         {"printTime", SystemVariable::PrintTime},
                                         {"pageNumber", SystemVariable::PageNumber},
                                         {"pageNumberDesc", SystemVariable::PageNumberDesc}});
}

void Reader::readRectangle(const QJsonObject &o, const QString &path, Component &c, BandKind, bool)
{
    c.outline = flag(o, "outline", path, c.outline);
    // With "none" the colour becomes invalid and the rectangle is not filled; without the key it
    // is filled white.
    c.fill = color(o, "fill", path, c.fill);
}

void Reader::readLine(const QJsonObject &o, const QString &path, Component &c, BandKind, bool)
{
    c.orientation = choice<LineOrientation>(
        o, "orientation", path, c.orientation,
        {{"horizontal", LineOrientation::Horizontal}, {"vertical", LineOrientation::Vertical}});
    // Start and End have two names each, since the same edge value means top or bottom for a
    // horizontal line and left or right for a vertical one.
    c.position = choice<LinePosition>(o, "position", path, c.position,
                                      {{"top", LinePosition::Start},
                                       {"left", LinePosition::Start},
                                       {"center", LinePosition::Center},
                                       {"bottom", LinePosition::End},
                                       {"right", LinePosition::End}});
    c.weight = number(o, "weight", path, c.weight);
    c.fullHeight = flag(o, "fullHeight", path, c.fullHeight);
}

// Reads only how a picture is placed; c.picture is left empty, as no key of the layout supplies
// it.
void Reader::readImage(const QJsonObject &o, const QString &path, Component &c, BandKind, bool)
{
    c.center = flag(o, "center", path, c.center);
    c.stretch = flag(o, "stretch", path, c.stretch);
    c.keepAspect = flag(o, "keepAspect", path, c.keepAspect);
}

void Reader::readSubReport(const QJsonObject &o, const QString &path, Component &c, BandKind band,
                           bool child)
{
    // The child flag is needed besides the band's: a child layout may have a summary too, and that
    // band holds sub-reports. Refusing them there keeps the recursion through readReport one level
    // deep.
    if (child || !bandFacts(band).holdsSubReports)
        fail(path, QStringLiteral("sub-relatórios só podem estar na banda de resumo do "
                                  "relatório principal"));
    c.pipeline = text(o, "pipeline", path, QString(), true);
    c.keepTogether = flag(o, "keepTogether", path, c.keepTogether);
    c.shiftRelativeTo = text(o, "shiftRelativeTo", path);
    c.shiftGap = length(o, "shiftGap", path, c.shiftGap);
    const QString p = path + QStringLiteral(".report");
    // The child is a full ReportLayout, but its page setup stays at the defaults, since readReport
    // reads "page" for the main report only.
    c.child = std::make_shared<ReportLayout>(
        readReport(object(o.value(QStringLiteral("report")), p), p, true));
    // The pipeline is given on the component, and "pipeline" is not an allowed key inside
    // "report", so the child gets it here.
    c.child->pipeline = c.pipeline;
}

Band Reader::band(const QJsonObject &o, const QString &path, bool child)
{
    checkKeys(o, path, {"type", "name", "height", "grows", "components"});
    Band b;
    if (!o.contains(QStringLiteral("type")))
        fail(path, QStringLiteral("falta \"type\""));
    QList<QPair<QString, BandKind>> types;
    // Only the bands allowed at this level are offered: with the present table a child may have
    // title, detail and summary, and "pageHeader" there fails as an unknown type.
    for (const BandFacts &facts : bandTable) {
        if (!child || facts.inSubReport)
            types.append({QLatin1String(facts.type), facts.kind});
    }
    b.kind = choice<BandKind>(o, "type", path, b.kind, types);
    // A band's name is optional, unlike a component's, and an empty one is not entered, so several
    // bands may go without.
    b.name = text(o, "name", path);
    if (!b.name.isEmpty()) {
        if (m_names.contains(b.name.toLower()))
            fail(path, QStringLiteral("nome repetido \"%1\"").arg(b.name));
        m_names.insert(b.name.toLower());
    }
    b.height = length(o, "height", path, 0, true);
    if (b.height < 0)
        fail(path, QStringLiteral("a altura não pode ser negativa"));
    b.grows = flag(o, "grows", path, b.grows);
    const QJsonValue comps = o.value(QStringLiteral("components"));
    // An absent list means an empty band, as toArray() then gives an empty array. Any other value
    // that is not a list, null included, is an error.
    if (!comps.isUndefined() && !comps.isArray())
        fail(path, QStringLiteral("\"components\" deve ser uma lista"));
    const QJsonArray list = comps.toArray();
    for (int i = 0; i < list.size(); ++i) {
        const QString p = path + QStringLiteral(".components[%1]").arg(i);
        b.components.push_back(component(object(list[i], p), p, b.kind, child));
    }

    // Each sub-report is added only after its own check, so it can refer to an earlier one but not
    // to itself or a later one. With A and B in that order, B may shift below A, while A below B
    // fails; a cycle cannot arise.
    QStringList subReports;
    for (const Component &c : b.components) {
        if (c.kind != ComponentKind::SubReport)
            continue;
        if (!c.shiftRelativeTo.isEmpty() &&
            !subReports.contains(c.shiftRelativeTo, Qt::CaseInsensitive))
            fail(path, QStringLiteral("\"%1\" é deslocado abaixo de \"%2\", que não é um "
                                      "sub-relatório anterior da mesma banda")
                           .arg(c.name, c.shiftRelativeTo));
        subReports << c.name;
    }
    return b;
}

// Reads the main report or, with child set, a sub-report's layout, which may have only "bands" and
// "noRows". The main report's path is empty, so its parts are named "page" and "bands[0]", with no
// leading dot.
ReportLayout Reader::readReport(const QJsonObject &o, const QString &path, bool child)
{
    ReportLayout r;
    if (child) {
        checkKeys(o, path, {"bands", "noRows"});
        // Only a default: "noRows" is read below for both cases and can override it.
        r.noRows = NoRowsBehaviour::Nothing;
    } else {
        checkKeys(o, path,
                  {"format", "documentName", "deviceType", "pipeline", "noRows", "cachePages",
                   "page", "bands"});
        // The format may be left out; if present it must match exactly, and a value that is not a
        // string fails as well.
        if (o.contains(QStringLiteral("format")) &&
            o.value(QStringLiteral("format")).toString() != QLatin1String("banded-report/1"))
            fail(path, QStringLiteral("\"format\" deve ser \"banded-report/1\""));
        r.documentName = text(o, "documentName", path, r.documentName);
        r.deviceType = text(o, "deviceType", path, r.deviceType);
        if (r.deviceType != QLatin1String("Screen") && r.deviceType != QLatin1String("Printer"))
            fail(path, QStringLiteral("\"deviceType\" deve ser \"Screen\" ou \"Printer\""));
        r.pipeline = text(o, "pipeline", path, QString(), true);
        r.cachePages = flag(o, "cachePages", path, r.cachePages);

        const QString pp = path + QStringLiteral("page");
        const QJsonObject page = object(o.value(QStringLiteral("page")), pp);
        checkKeys(page, pp, {"paperName", "width", "height", "orientation", "margins"});
        PageSetup &ps = r.page;
        ps.paperName = text(page, "paperName", pp, ps.paperName);
        const int w = length(page, "width", pp, 0, true);
        const int h = length(page, "height", pp, 0, true);
        if (w <= 0 || h <= 0)
            fail(pp, QStringLiteral("largura e altura do papel devem ser positivas"));
        ps.landscape = choice<bool>(page, "orientation", pp, false,
                                    {{"portrait", false}, {"landscape", true}});
        // The orientation decides which side is the width, whatever order the file gives: 297000
        // by 210000 as "portrait" becomes 210000 wide and 297000 high.
        ps.width = ps.landscape ? std::max(w, h) : std::min(w, h);
        ps.height = ps.landscape ? std::min(w, h) : std::max(w, h);
        const QJsonValue m = page.value(QStringLiteral("margins"));
        // One number sets all four sides, and an object sets them singly. Sides left out, or no
        // "margins" at all, keep the default of 6350.
        if (m.isDouble()) {
            ps.marginLeft = ps.marginTop = ps.marginRight = ps.marginBottom =
                length(page, "margins", pp, 0);
        } else if (m.isObject()) {
            const QString mp = pp + QStringLiteral(".margins");
            const QJsonObject mo = m.toObject();
            checkKeys(mo, mp, {"left", "top", "right", "bottom"});
            ps.marginLeft = length(mo, "left", mp, ps.marginLeft);
            ps.marginTop = length(mo, "top", mp, ps.marginTop);
            ps.marginRight = length(mo, "right", mp, ps.marginRight);
            ps.marginBottom = length(mo, "bottom", mp, ps.marginBottom);
        } else if (!m.isUndefined()) {
            fail(pp, QStringLiteral("\"margins\" deve ser um número ou um objeto"));
        }
        // Checked after every form of "margins" has been read, so the defaults are tested against
        // the paper too: paper 12700 wide with the default margins leaves 0 and is refused.
        if (ps.marginLeft < 0 || ps.marginTop < 0 || ps.marginRight < 0 || ps.marginBottom < 0 ||
            ps.printableWidth() <= 0 || ps.height - ps.marginTop - ps.marginBottom <= 0)
            fail(pp, QStringLiteral("as margens não deixam área para imprimir"));
    }
    r.noRows = choice<NoRowsBehaviour>(
        o, "noRows", path, r.noRows,
        {{"blankPage", NoRowsBehaviour::BlankPage}, {"nothing", NoRowsBehaviour::Nothing}});

    const QJsonValue bands = o.value(QStringLiteral("bands"));
    // Unlike a band's components, the list must be present, though it may be empty.
    if (!bands.isArray())
        fail(path, QStringLiteral("\"bands\" deve ser uma lista"));
    const QJsonArray list = bands.toArray();
    int lastOrder = -1;
    for (int i = 0; i < list.size(); ++i) {
        // The dot is added only below a parent, giving "bands[0]" in the main report and
        // "bands[4].components[0].report.bands[0]" in a child.
        const QString p = path + (path.isEmpty() ? "" : ".") + QStringLiteral("bands[%1]").arg(i);
        Band b = band(object(list[i], p), p, child);
        const int order = printOrder(b.kind);
        // The order must strictly rise, which catches repeats and misplaced bands in one test: a
        // detail (2) after a page footer (3) fails, and so does a second detail, as 2 is not above
        // 2. Kinds may be skipped.
        if (order <= lastOrder) {
            QStringList titles;
            for (const BandFacts &facts : bandTable)
                titles << QString::fromUtf8(facts.title);
            fail(p, QStringLiteral("bandas repetidas ou fora da ordem de impressão (%1)")
                        .arg(titles.join(QStringLiteral(", "))));
        }
        lastOrder = order;
        r.bands.push_back(std::move(b));
    }
    return r;
}

} // namespace

// Bad JSON and a root that is not an object are refused here, before a Reader exists, so these two
// messages carry no path within the layout.
ReportLayout LayoutReader::fromJson(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        throw ReportError(QStringLiteral("Layout de relatório inválido: JSON malformado na "
                                         "posição %1: %2")
                              .arg(error.offset)
                              .arg(error.errorString()));
    if (!doc.isObject())
        throw ReportError(QStringLiteral("Layout de relatório inválido: esperado um objeto"));
    Reader reader;
    return reader.readReport(doc.object(), QString(), false);
}

// Only a failure to open is reported with the file's name; errors in the content come from
// fromJson, which does not know the path.
ReportLayout LayoutReader::fromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("Não foi possível ler o layout \"%1\": %2")
                              .arg(path, file.errorString()));
    return fromJson(file.readAll());
}

} // namespace report
