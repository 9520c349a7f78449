/*
 * Fills an empty development database with one invented plant, writing the rows as multi-row
 * INSERT text. Fixed tables of companies, products, destinations and reasons go in first, then
 * lines and sales orders, then a day loop adds planning items, entry lots, condemnations and
 * slaughter counts that refer back to them. Ids are mostly positions in those tables plus one, so
 * their order is part of the data. One seeded generator is drawn from throughout, which makes the
 * sequence of draws part of the result too. Pending rows reach the database only through flush(),
 * and the last flushes must come before COMMIT.
 */
#include "DemoData.h"

#include "LogoBitmap.h"
#include "Random.h"
#include "platform/oradev/OraDev.h"

#include <charconv>
#include <stdexcept>
#include <string>
#include <vector>

namespace devdb {

namespace {

// Rows are sent as text; a few thousand rows per statement keep the parser
// busy and the number of statements low.
class BulkInsert
{
public:
    // The table name is put in double quotes as a whole, so a name such as VELKO_FIS.EMPRESA is
    // one identifier with a dot in it, not a schema and a table.
    BulkInsert(oradev::Catalog &catalog, const char *table, int rowsPerStatement = 2000)
        : m_catalog(catalog), m_head(std::string("INSERT INTO \"") + table + "\" VALUES "),
          m_rowsPerStatement(rowsPerStatement)
    {
    }
    // Rows still pending when an error unwinds the stack are dropped with the file.
    ~BulkInsert() = default;
    // A copy would hold the same pending rows and send them a second time.
    BulkInsert(const BulkInsert &) = delete;
    BulkInsert &operator=(const BulkInsert &) = delete;

    // Starts a row. The previous one must have been closed with end(), because this call may send
    // the statement as it stands.
    BulkInsert &row()
    {
        // A full statement goes out when the next row starts, not when its last row ends: with a
        // limit of 2, the third row() sends the first two.
        if (m_rows == m_rowsPerStatement)
            flush();
        // The first row brings the INSERT head and later ones only a comma, giving INSERT ...
        // VALUES (1,'a'),(2,'b').
        m_sql += m_rows == 0 ? m_head + "(" : std::string(",(");
        m_first = true;
        ++m_rows;
        return *this;
    }
    // Returns nothing, so a chain of values stops here. The row was already counted by row(); a
    // flush() before this call would send an unclosed parenthesis.
    void end() { m_sql += ')'; }

    BulkInsert &integer(qint64 value)
    {
        separate();
        // The longest qint64 takes 20 characters with its sign, so the conversion cannot run out
        // of room and its error code is not looked at.
        char buffer[24];
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
        m_sql.append(buffer, r.ptr);
        return *this;
    }
    // Thousandths as a decimal: 12345 is 12.345.
    BulkInsert &milli(qint64 thousandths)
    {
        separate();
        char buffer[32];
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, thousandths / 1000);
        m_sql.append(buffer, r.ptr);
        // The three digits are written one by one to keep leading zeros: 24005 leaves 5 here and
        // becomes 24.005. The value must not be negative, since each digit is added to '0'.
        const int fraction = int(thousandths % 1000);
        m_sql += '.';
        m_sql += char('0' + fraction / 100);
        m_sql += char('0' + fraction / 10 % 10);
        m_sql += char('0' + fraction % 10);
        return *this;
    }
    BulkInsert &text(const QString &value)
    {
        separate();
        m_sql += '\'';
        // Quotes are doubled on a copy, so D'ÁGUA is sent as 'D''ÁGUA' and the caller's string
        // stays as it was.
        m_sql += QString(value).replace(QLatin1Char('\''), QLatin1String("''")).toStdString();
        m_sql += '\'';
        return *this;
    }
    // An already quoted literal, such as a prepared date.
    BulkInsert &literal(const std::string &sql)
    {
        separate();
        m_sql += sql;
        return *this;
    }
    BulkInsert &null()
    {
        separate();
        m_sql += "NULL";
        return *this;
    }
    // Each byte becomes two hex digits: 0x0A 0xFF is sent as X'0aff'. An empty array gives X'', a
    // blob of no bytes, which is not NULL; use null() for that.
    BulkInsert &blob(const QByteArray &bytes)
    {
        separate();
        m_sql += "X'";
        m_sql += bytes.toHex().toStdString();
        m_sql += '\'';
        return *this;
    }

    // Must be called after the last row, because the destructor sends nothing. With no rows
    // pending it does nothing, so a table may end up with none.
    void flush()
    {
        if (m_rows == 0)
            return;
        m_catalog.execute(QString::fromStdString(m_sql));
        m_sql.clear();
        m_rows = 0;
    }

private:
    // Every value method calls this before appending, so the comma stands between values and never
    // before the first.
    void separate()
    {
        if (!m_first)
            m_sql += ',';
        m_first = false;
    }

    oradev::Catalog &m_catalog;
    std::string m_head;
    std::string m_sql;
    int m_rowsPerStatement;
    int m_rows = 0;
    bool m_first = true;
};

// The result carries its own quotes and belongs in literal(); text() would double them.
std::string dateLiteral(const QDate &day)
{
    return "'" + day.toString(QStringLiteral("yyyy-MM-dd")).toStdString() + " 00:00:00'";
}

struct Company
{
    // Lines and orders work out their company as (n - 1) % 3 + 1, so the codes must stay 1, 2 and
    // 3.
    int code;
    const char *name;
    int sif;
    const char *city;
    // Read as Latin-1 when inserted, unlike the name and city, which are read as UTF-8; keep it to
    // plain ASCII.
    const char *state;
    quint32 logoBackground; // 0: the company has no logo
    quint32 logoMark;
    int printsIssueDate; // -1: no row in the company parameters
};

// One company prints the issue date, one has a parameter row that does not,
// one has no parameter row and no logo.
const Company Companies[] = {
    {1, "FRIGORÍFICO VALE VERDE S.A.", 2543, "Barretos", "SP", 0xf2efe4, 0x1f5f2a, 1},
    {2, "FRIGORÍFICO SERRA AZUL LTDA.", 1876, "Campo Grande", "MS", 0xe8eef7, 0x123f7a, 0},
    {3, "CARNES PANTANAL LTDA.", 4102, "Cuiabá", "MT", 0, 0, -1},
};

struct Product
{
    // Not the key other tables use: that is the position in Products plus one, so 40103 has id 3.
    int code;
    const char *name;
    // Otherwise one of the ids 1 to 3 that insertReferenceRows() gives the conservation types.
    int conservation;    // 0: none
    int netWeightMilli;  // 0: none
    int unitsPerPackage; // 0: none
};

const Product Products[] = {
    {40101, "FÍGADO BOVINO", 1, 24000, 4},
    {40102, "CORAÇÃO BOVINO", 1, 18000, 8},
    {40103, "LÍNGUA BOVINA", 2, 20000, 12},
    {40104, "RIM BOVINO", 2, 15000, 20},
    {40105, "BUCHO BOVINO", 1, 25000, 5},
    {40106, "MOCOTÓ BOVINO", 2, 20000, 16},
    {40107, "RABO BOVINO", 2, 18000, 12},
    {40108, "MIOLO BOVINO", 2, 10000, 20},
    {40109, "TRIPA GROSSA SALGADA", 3, 0, 0},
    {40110, "CARNE DE CABEÇA", 0, 20000, 1},
    {40111, "FÍGADO BOVINO CONGELADO", 2, 24000, 4},
    {40112, "LÍNGUA BOVINA PORCIONADA", 0, 0, 0},
};
// Also the highest product id, as ids run from 1 without gaps.
constexpr int ProductCount = int(std::size(Products));

struct Destination
{
    int id;
    const char *code;
    const char *description;
    char type;
    const char *classification; // nullptr: none
    // 580 is a pH of 5.80.
    int phLimitHundredths;      // 0: none
    int active;
};

// Type 'D' are the markets a sales order ships to (the picker offers them);
// type 'P' carry the traceability classifications and pH limits of the legend.
const Destination Destinations[] = {
    {1, "UE", "UNIÃO EUROPEIA", 'D', "A", 0, 1},
    {2, "CHN", "CHINA", 'D', "B", 0, 1},
    {3, "HKG", "HONG KONG", 'D', nullptr, 0, 1},
    {4, "RUS", "RÚSSIA", 'D', "B", 0, 0},
    {5, "EGT", "EGITO", 'D', "C", 0, 1},
    {6, "CHL", "CHILE", 'D', "C", 0, 0},
    {7, "PH58", "LISTA TRACE - HABILITADO UE", 'P', "A", 580, 1},
    {8, "PH60", "HABILITADO CHINA", 'P', "B", 600, 1},
    {9, "PH64", "MERCADO GERAL", 'P', "C", 640, 1},
    {10, "PHX", "SEM CLASSIFICAÇÃO", 'P', nullptr, 0, 0},
};
// Orders draw their destination from these first rows, the inactive ones included. A type 'D' row
// added to the table must go before the type 'P' rows and be counted here.
constexpr int MarketCount = 6; // the type 'D' rows come first

// A reason's id is its position plus one, so inserting one in the middle renumbers those after it.
const char *const CondemnationReasons[] = {
    "CONTAMINAÇÃO GASTROINTESTINAL",
    "ABSCESSO",
    "CISTICERCOSE",
    "FASCIOLOSE",
    "HIDATIDOSE",
    "TELANGIECTASIA",
    "CONTAMINAÇÃO BILIAR",
};

struct Line
{
    int id;
    int company;
    QString description;
    char processType;
    int active;
    int sif;       // 0: none
    QString place; // empty: none
};

// Active offal lines take ids 1 to offalLines and stand first; three fixed lines follow. With 3
// offal lines the old room is 4, slaughter 5 and boning 6. generateDemoData() relies on both the
// order and these ids.
QList<Line> plantLines(int offalLines)
{
    QList<Line> lines;
    for (int i = 1; i <= offalLines; ++i) {
        Line l{i, (i - 1) % 3 + 1, QStringLiteral("MIÚDOS - SALA %1").arg(i), 'M', 1, 0, QString()};
        // Line 1 carries its own inspection number and place of production;
        // line 3 only a place, so the company's number goes with it.
        if (i == 1) {
            l.sif = 2544;
            l.place = QStringLiteral("Anexo de Miúdos - Barretos/SP");
        } else if (i == 3) {
            l.place = QStringLiteral("Entreposto Cuiabá/MT");
        }
        lines.append(l);
    }
    lines.append({offalLines + 1, 1, QStringLiteral("MIÚDOS - SALA ANTIGA"), 'M', 0, 0, QString()});
    lines.append({offalLines + 2, 1, QStringLiteral("ABATE BOVINOS"), 'A', 1, 0, QString()});
    lines.append({offalLines + 3, 2, QStringLiteral("DESOSSA"), 'D', 1, 0, QString()});
    return lines;
}

} // namespace

// Runs before any row is made. At least one line is needed because lots draw from the active
// lines, and at least one day because the last day is always included. Zero lots a day is
// accepted: plans, condemnations and slaughter counts are still made.
void checkScale(const DemoScale &scale)
{
    auto check = [](int value, int low, int high, const char *what) {
        if (value < low || value > high)
            throw std::invalid_argument(std::string(what) + " deve estar entre " +
                                        std::to_string(low) + " e " + std::to_string(high) +
                                        ", não " + std::to_string(value));
    };
    check(scale.days, 1, MaxDays, "O número de dias");
    check(scale.lines, 1, MaxLines, "O número de linhas");
    check(scale.lotsPerDay, 0, MaxLotsPerDay, "O número de lotes por dia");
}

namespace {

// Draws nothing at random, so these rows are the same for every seed. Each block flushes its own
// insert before it goes out of scope.
void insertReferenceRows(oradev::Catalog &catalog)
{
    {
        BulkInsert rows(catalog, "VELKO_FIS.EMPRESA");
        for (const Company &c : Companies) {
            rows.row().integer(c.code).text(QString::fromUtf8(c.name)).integer(c.sif);
            rows.text(QString::fromUtf8(c.city)).text(QLatin1String(c.state));
            if (c.logoBackground)
                rows.blob(makeLogoBitmap(160, 80, c.logoBackground, c.logoMark));
            else
                rows.null();
            rows.end();
        }
        rows.flush();
    }
    {
        BulkInsert rows(catalog, "VELKO_PEC.PARAMETROS");
        for (const Company &c : Companies) {
            // Zero still gets a row, which says no; only -1 leaves the company without one.
            if (c.printsIssueDate >= 0)
                rows.row().integer(c.code).integer(c.printsIssueDate).end();
        }
        rows.flush();
    }
    {
        BulkInsert rows(catalog, "VELKO_VEN.TIPO_CONSERVACAO");
        rows.row().integer(1).text(QStringLiteral("RESFRIADO")).end();
        rows.row().integer(2).text(QStringLiteral("CONGELADO")).end();
        rows.row().integer(3).text(QStringLiteral("SALGADO")).end();
        rows.flush();
    }
    {
        BulkInsert rows(catalog, "VELKO_VEN.PRODUTO");
        for (int i = 0; i < ProductCount; ++i) {
            const Product &p = Products[i];
            rows.row().integer(i + 1).integer(p.code).text(QString::fromUtf8(p.name));
            // Here and below, a zero in the tables above means no value and is stored as NULL, not
            // as 0.
            p.conservation ? rows.integer(p.conservation) : rows.null();
            p.netWeightMilli ? rows.milli(p.netWeightMilli) : rows.null();
            p.unitsPerPackage ? rows.integer(p.unitsPerPackage) : rows.null();
            rows.end();
        }
        rows.flush();
    }
    {
        BulkInsert rows(catalog, "VELKO_PEC.DESTINO_ABATE");
        for (const Destination &d : Destinations) {
            rows.row()
                .integer(d.id)
                .text(QLatin1String(d.code))
                .text(QString::fromUtf8(d.description));
            rows.text(QString(QLatin1Char(d.type)));
            d.classification ? rows.text(QLatin1String(d.classification)) : rows.null();
            // Hundredths times ten are thousandths: 580 becomes 5800 and is written 5.800.
            d.phLimitHundredths ? rows.milli(d.phLimitHundredths * 10) : rows.null();
            rows.integer(d.active).end();
        }
        rows.flush();
    }
    {
        BulkInsert rows(catalog, "VELKO_PCP.MOTIVO_CONDENACAO");
        int id = 0;
        for (const char *reason : CondemnationReasons)
            rows.row().integer(++id).text(QString::fromUtf8(reason)).end();
        rows.flush();
    }
}

} // namespace

// Expects the tables to exist. createDemoDatabase() adds the indexes only afterwards, which spares
// updating them for every row.
DemoSummary generateDemoData(oradev::Catalog &catalog, const DemoScale &scale)
{
    checkScale(scale);
    // Every draw moves the sequence on, so adding, removing or reordering one changes all the
    // random rows after it, even for the same seed.
    Random random(scale.seed);
    DemoSummary summary;
    summary.lastDay = scale.lastDay.isValid() ? scale.lastDay : QDate::currentDate();
    // Both ends count: 30 days start 29 days before the last.
    summary.firstDay = summary.lastDay.addDays(-(scale.days - 1));
    summary.companies = int(std::size(Companies));

    // The file is new and is renamed into place only when complete, so a
    // crash mid-way loses nothing: no journal, no syncs.
    catalog.execute(QStringLiteral("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; "
                                   "PRAGMA cache_size = -65536"));
    catalog.execute(QStringLiteral("BEGIN"));

    insertReferenceRows(catalog);

    const QList<Line> lines = plantLines(scale.lines);
    // Counts the inactive and non-offal lines too, so 3 requested lines give 6.
    summary.lines = int(lines.size());
    {
        BulkInsert rows(catalog, "VELKO_PCP.LINHA_PRODUCAO");
        for (const Line &l : lines) {
            rows.row().integer(l.id).integer(l.company).text(l.description);
            rows.text(QString(QLatin1Char(l.processType))).integer(l.active);
            l.sif ? rows.integer(l.sif) : rows.null();
            l.place.isEmpty() ? rows.null() : rows.text(l.place);
            rows.end();
            if (l.processType == 'M' && l.active)
                summary.offalLines.append(l.id);
        }
        rows.flush();
    }
    // Lines that take entry lots: the active offal lines get nine lots in ten,
    // the old offal room and the boning line the rest, which the report's line
    // list never offers.
    QList<int> otherLotLines = {scale.lines + 1, scale.lines + 3};
    // The slaughter line is left out, so positions do not follow ids to the end: with 3 offal
    // lines the list holds ids 1, 2, 3, 4 and 6.
    QList<Line> lotLines;
    for (const Line &l : lines) {
        if (l.processType == 'M' || l.processType == 'D')
            lotLines.append(l);
    }

    // Sales orders: one in five has no destination yet.
    constexpr int OrderCount = 36;
    {
        BulkInsert rows(catalog, "VELKO_VEN.ORDEM_VENDA");
        for (int id = 1; id <= OrderCount; ++id) {
            // The same round of companies that the planning items count on: orders 2, 5, 8 and so
            // on belong to company 2.
            const int company = (id - 1) % 3 + 1;
            rows.row().integer(id).integer(company);
            // Every order is dated before the first day, so no plan is older than the order it
            // serves.
            rows.literal(dateLiteral(summary.firstDay.addDays(-random.between(1, 60))));
            random.percent(20) ? rows.null()
                               : rows.integer(Destinations[random.below(MarketCount)].id);
            rows.end();
        }
        rows.flush();
    }

    // These four inserts stay open across all days and fill at different speeds, so a lot can be
    // sent before the planning item it names.
    BulkInsert items(catalog, "VELKO_PCP.ITEM_TABELA_PCP");
    BulkInsert lots(catalog, "VELKO_PCP.LOTE_ENTRADA");
    BulkInsert condemnations(catalog, "VELKO_PCP.MOVIMENTO_CONDENACAO");
    BulkInsert slaughters(catalog, "VELKO_PEC.ABATE");
    // 64 bits because the largest scale makes 3660 × 1,000,000 lots, more than an int holds.
    qint64 itemId = 0, lotId = 0, condemnationId = 0, slaughterId = 0;
    int planningTable = 1000;

    struct Item
    {
        qint64 id;
        int product;
    };
    // Both vectors are indexed by position in lotLines, not by line id, and hold the current day
    // only.
    std::vector<std::vector<Item>> itemsOfLine(lotLines.size());
    std::vector<int> tableOfLine(lotLines.size());

    for (QDate day = summary.firstDay; day <= summary.lastDay; day = day.addDays(1)) {
        const std::string today = dateLiteral(day);
        const std::string yesterday = dateLiteral(day.addDays(-1));

        // A production plan per line and day: each product once, some twice
        // for a second order; one item in four belongs to no sales order.
        for (qsizetype li = 0; li < lotLines.size(); ++li) {
            const Line &line = lotLines.at(li);
            // Numbers start at 1001 and are never reused, so each one stands for one line on one
            // day.
            tableOfLine[li] = ++planningTable;
            itemsOfLine[li].clear();
            for (int product = 1; product <= ProductCount; ++product) {
                const int copies = random.percent(30) ? 2 : 1;
                for (int c = 0; c < copies; ++c) {
                    items.row().integer(++itemId).integer(planningTable).integer(line.company);
                    items.integer(product).literal(today);
                    if (random.percent(25)) {
                        items.null();
                    } else {
                        // Orders go round the companies: company c has c, c + 3, ...
                        items.integer(line.company + 3 * random.below(OrderCount / 3));
                    }
                    items.end();
                    itemsOfLine[li].push_back({itemId, product});
                }
            }
        }

        for (int n = 0; n < scale.lotsPerDay; ++n) {
            qsizetype li;
            if (random.percent(90)) {
                li = random.below(scale.lines); // the active offal lines come first
            } else {
                const int other = otherLotLines.at(random.below(int(otherLotLines.size())));
                li = 0;
                // Turns a line id into its position. It always ends, because both other lines are
                // of a process type that lotLines keeps.
                while (lotLines.at(li).id != other)
                    ++li;
            }
            const std::vector<Item> &plan = itemsOfLine[li];
            // The plan is never empty, since each product has at least one item. A product planned
            // twice is drawn twice as often.
            const Item &item = plan[size_t(random.below(int(plan.size())))];
            const Product &product = Products[item.product - 1];
            lots.row()
                .integer(++lotId)
                .integer(lotLines.at(li).id)
                .integer(item.id)
                .integer(item.product);
            // Products without a package size get a drawn count instead, and only they use up a
            // draw.
            lots.integer(product.unitsPerPackage ? product.unitsPerPackage : random.between(1, 30));
            lots.milli(random.between(8000, 30000));
            // Most lots carry the day's slaughter date; some were slaughtered
            // the day before, and a quarter have none and go by production date.
            lots.literal(today);
            // Draws 0 to 64 give the same day, 65 to 74 the day before and 75 to 99 no date.
            const int slaughter = random.below(100);
            if (slaughter < 65)
                lots.literal(today);
            else if (slaughter < 75)
                lots.literal(yesterday);
            else
                lots.null();
            // Lots from returns and from product receptions, which the report leaves out.
            const int origin = random.below(100);
            // One draw settles both columns, so a lot never has both: 0 and 1 fill the first, 2
            // and 3 the second, and the other 96 in a hundred leave both NULL.
            origin < 2 ? lots.integer(random.between(1, 99999)) : lots.null();
            origin >= 2 && origin < 4 ? lots.integer(random.between(1, 99999)) : lots.null();
            lots.end();
        }

        // Keeps condemnations in proportion to the lots: 900 lots over 5 lines give 900 / 125 = 7
        // at most per line and day. The floor of 2 serves small scales.
        const int perLine = std::max(2, scale.lotsPerDay / (int(lotLines.size()) * 25));
        for (qsizetype li = 0; li < lotLines.size(); ++li) {
            for (int n = random.between(1, perLine); n > 0; --n) {
                // Any product fits the day's planning table, because every plan lists them all.
                const int product = random.between(1, ProductCount);
                condemnations.row().integer(++condemnationId).integer(lotLines.at(li).id);
                random.percent(90) ? condemnations.integer(tableOfLine[li]) : condemnations.null();
                condemnations.integer(product);
                condemnations.integer(random.between(1, int(std::size(CondemnationReasons))));
                condemnations.literal(today).integer(random.between(1, 12));
                // Without a weight the report estimates it from the product's package.
                random.percent(30) ? condemnations.null()
                                   : condemnations.milli(random.between(500, 15000));
                condemnations.end();
            }
        }

        // Goes by the active offal lines alone; the old room and the boning line get lots but no
        // slaughter counts.
        for (int id : std::as_const(summary.offalLines)) {
            slaughters.row().integer(++slaughterId).integer(id).literal(today);
            slaughters.integer(random.between(300, 900)).integer(1).end();
            if (random.percent(50)) {
                slaughters.row().integer(++slaughterId).integer(id).literal(today);
                slaughters.integer(random.between(20, 120)).integer(0).end();
            }
        }
    }
    // Sends the last, partly filled statements. Rows left pending past COMMIT would be lost
    // without an error.
    items.flush();
    lots.flush();
    condemnations.flush();
    slaughters.flush();
    catalog.execute(QStringLiteral("COMMIT"));

    // Ids start at 1 and rise by one per row, so the last id is also the number of rows.
    summary.lots = lotId;
    summary.condemnations = condemnationId;
    return summary;
}

} // namespace devdb
