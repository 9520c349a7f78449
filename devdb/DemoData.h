#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace oradev {
class Catalog;
}

namespace devdb {

// How much of a plant the generator makes. The same scale gives the same rows,
// apart from the dates, which end on lastDay.
struct DemoScale
{
    quint64 seed = 1;
    int days = 30;
    int lines = 3;        // active offal lines; the plant has a few other lines besides
    int lotsPerDay = 900; // entry lots of all lines together, per day
    QDate lastDay;        // invalid: today
};

// What the generator made, for the command's summary and the benchmark.
struct DemoSummary
{
    int companies = 0;
    int lines = 0;
    qint64 lots = 0;
    qint64 condemnations = 0;
    QDate firstDay;
    QDate lastDay;
    QList<int> offalLines; // active lines of process type 'M'
};

// The largest scale the generator accepts.
inline constexpr int MaxDays = 3660;
inline constexpr int MaxLines = 50;
inline constexpr int MaxLotsPerDay = 1000000;

// Throws std::invalid_argument naming the first value out of range.
void checkScale(const DemoScale &scale);

// Fills the tables of a new database (made with createTables) with a
// believable plant: three companies, their lines, offal products, slaughter
// destinations, sales orders, planning items, entry lots, condemnations and
// slaughter counts. Rows go in by multi-row inserts in one transaction.
DemoSummary generateDemoData(oradev::Catalog &catalog, const DemoScale &scale);

} // namespace devdb
