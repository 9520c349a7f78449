#include "SpreadsheetWriter.h"

#include "BandFacts.h"
#include "OutputFile.h"
#include "PageGenerator.h"
#include "Report.h"
#include "ReportError.h"
#include "platform/data/CNumericScope.h"
#include "platform/data/LibraryChatter.h"
#include "platform/data/NumberKind.h"
#include "platform/data/SystemCause.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QScopeGuard>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <map>
#include <xlsxwriter.h>

namespace report {

using data::isNumeric;
using data::NumberKind;
using data::numberKind;

namespace {

// Texts whose tops lie closer than this make one line of a band.
constexpr int sameLine = 1000;
// A text this close to a detail column's left or right edge stands under it.
constexpr int alignSlack = 2000;

// The band whose texts make the sheet's columns.
const Band *columnsBand(const ReportLayout &layout)
{
    for (const BandFacts &facts : bandTable) {
        if (facts.inSheet == InSheet::Columns)
            return layout.band(facts.kind);
    }
    return nullptr;
}

struct Column
{
    int left = 0;
    int right = 0;
};

// One workbook, written row after row (the library keeps only the current
// row in memory, so a long report stays small), on one sheet as long as the
// rows fit and on more sheets, each with the column headings, past that.
class Sheet
{
public:
    Sheet(const OutputFile &file, int rowsPerSheet) : m_file(file), m_rowsPerSheet(rowsPerSheet)
    {
        m_tempName = QFile::encodeName(file.temporaryPath());
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        m_book = workbook_new_opt(m_tempName.constData(), &options);
        if (!m_book)
            throw ReportError(m_file.failure(QStringLiteral("sem memória")));
        m_sheet = workbook_add_worksheet(m_book, "Relatório");
        if (!m_sheet)
            throw ReportError(m_file.failure(QStringLiteral("planilha não criada")));
    }
    ~Sheet()
    {
        if (m_book)
            lxw_workbook_free(m_book);
    }
    Sheet(const Sheet &) = delete;
    Sheet &operator=(const Sheet &) = delete;

    void setWidths(const ReportLayout &layout) { m_mainLayout = &layout; }

    void band(const PlacedBand &placed)
    {
        const Band &band = *placed.band;
        const InSheet use = bandFacts(band.kind).inSheet;
        if (use == InSheet::Nothing || (use == InSheet::LinesOnce && placed.pageNumber > 1))
            return;
        if (use != InSheet::Columns || placed.layout != m_mainLayout)
            filterDetails();
        if (m_row > 0 && placed.layout != m_lastLayout)
            ++m_row; // a blank row between the report and each sub-report
        m_lastLayout = placed.layout;

        if (use == InSheet::Columns) {
            makeRoom();
            columns(placed.layout); // makes the index
            // The main report's column headings are the line placed under the
            // columns just before its first detail: frozen, with a filter.
            if (placed.layout == m_mainLayout && m_firstDetailRow < 0) {
                m_firstDetailRow = int(m_row);
                if (m_placedRow >= 0 && m_placedRow + 1 == int(m_row)) {
                    m_headingRow = m_placedRow;
                    m_headings = m_placedCells;
                    for (const auto &[col, chars] : m_placedWidths)
                        noteWidth(col, chars);
                }
            }
            if (placed.layout == m_mainLayout) {
                m_lastDetailRow = int(m_row);
                m_filterPending = m_headingRow >= 0;
            }
            const auto &index = m_detailIndex[placed.layout];
            for (const PlacedText &t : placed.texts) {
                const auto at = index.find(t.component);
                if (at != index.end() && cell(lxw_col_t(at->second), t) &&
                    placed.layout == m_mainLayout)
                    noteWidth(lxw_col_t(at->second), int(t.text.size()));
            }
            ++m_row;
            return;
        }

        std::vector<const PlacedText *> texts;
        for (const PlacedText &t : placed.texts)
            texts.push_back(&t);
        std::stable_sort(texts.begin(), texts.end(), [](const PlacedText *a, const PlacedText *b) {
            return a->component->top < b->component->top;
        });
        size_t start = 0;
        while (start < texts.size()) {
            size_t end = start + 1;
            while (end < texts.size() &&
                   texts[end]->component->top - texts[start]->component->top < sameLine)
                ++end;
            std::vector<const PlacedText *> line(texts.begin() + qsizetype(start),
                                                 texts.begin() + qsizetype(end));
            std::stable_sort(line.begin(), line.end(),
                             [](const PlacedText *a, const PlacedText *b) {
                                 return a->component->left < b->component->left;
                             });
            writeLine(placed.layout, line);
            start = end;
        }
    }

    // Writes the file under its temporary name.
    void close()
    {
        finishSheet();
        lxw_workbook *book = m_book;
        m_book = nullptr;
        lxw_error error = LXW_NO_ERROR;
        {
            // On a full disk the library prints its own English lines first.
            const data::LibraryChatter quiet;
            error = workbook_close(book);
        }
        if (error != LXW_NO_ERROR)
            throw ReportError(m_file.failure(reason(error)));
    }

private:
    // The library writes numbers with the C library's printf: under a
    // locale with a decimal comma (the process's, from the environment or
    // from a host) the cells would read 235,955 and the file be damaged.
    // First member, so that every call into the library runs inside it.
    data::CNumericScope m_cNumbers;

    // The library's own texts are English: its causes in the user's words.
    static QString reason(lxw_error error)
    {
        switch (error) {
        case LXW_ERROR_CREATING_XLSX_FILE:
        case LXW_ERROR_CREATING_TMPFILE:
        case LXW_ERROR_READING_TMPFILE:
        case LXW_ERROR_ZIP_FILE_OPERATION:
        case LXW_ERROR_ZIP_FILE_ADD:
        case LXW_ERROR_ZIP_CLOSE:
            return errno ? data::systemCause(errno) : data::systemCause(ENOSPC);
        case LXW_ERROR_MEMORY_MALLOC_FAILED:
            return QStringLiteral("memória insuficiente");
        case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE:
            return QStringLiteral("o relatório tem mais linhas do que cabem numa planilha");
        case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
            return QStringLiteral("um texto passa de 32.767 caracteres, o máximo de uma célula");
        default:
            return QStringLiteral("a biblioteca de planilhas (libxlsxwriter) recusou a escrita "
                                  "(erro %1)")
                .arg(int(error));
        }
    }

    void check(lxw_error error)
    {
        if (error != LXW_NO_ERROR)
            throw ReportError(m_file.failure(reason(error)));
    }

    // The detail band's texts from left to right are the layout's columns.
    const std::vector<Column> &columns(const ReportLayout *layout)
    {
        auto found = m_columns.find(layout);
        if (found != m_columns.end())
            return found->second;
        std::vector<const Component *> texts;
        if (const Band *detail = columnsBand(*layout)) {
            for (const Component &c : detail->components) {
                if (c.isText())
                    texts.push_back(&c);
            }
        }
        std::stable_sort(texts.begin(), texts.end(),
                         [](const Component *a, const Component *b) { return a->left < b->left; });
        std::vector<Column> cols;
        auto &index = m_detailIndex[layout];
        for (size_t i = 0; i < texts.size(); ++i) {
            cols.push_back({texts[i]->left, texts[i]->right()});
            index[texts[i]] = int(i);
        }
        return m_columns.emplace(layout, std::move(cols)).first->second;
    }

    // Under the detail columns the texts line up with, one each; else from
    // the first column on, in their order.
    void writeLine(const ReportLayout *layout, const std::vector<const PlacedText *> &line)
    {
        makeRoom();
        const std::vector<Column> &cols = columns(layout);
        std::vector<int> places;
        for (const PlacedText *t : line) {
            const Component &c = *t->component;
            // A text alone on its line (a title) goes under a column only
            // when it starts where the column does, or is a number ending
            // where the column's numbers end.
            const bool byRight = line.size() > 1 || isNumeric(t->value);
            int best = -1;
            int bestDistance = alignSlack + 1;
            for (size_t i = 0; i < cols.size(); ++i) {
                int distance = std::abs(c.left - cols[i].left);
                if (byRight)
                    distance = std::min(distance, std::abs(c.right() - cols[i].right));
                if (distance < bestDistance) {
                    bestDistance = distance;
                    best = int(i);
                }
            }
            if (best < 0 || std::find(places.begin(), places.end(), best) != places.end()) {
                places.clear();
                break;
            }
            places.push_back(best);
        }
        bool wrote = false;
        std::vector<std::pair<lxw_col_t, int>> lineWidths;
        std::vector<std::pair<lxw_col_t, PlacedText>> cells;
        for (size_t i = 0; i < line.size(); ++i) {
            const lxw_col_t col = places.empty() ? lxw_col_t(i) : lxw_col_t(places[i]);
            const bool written = cell(col, *line[i]);
            if (written && !places.empty() && m_firstDetailRow < 0)
                cells.emplace_back(col, *line[i]);
            // The main report's headings and the lines under its details
            // (totals) count for the columns' widths; the header's titles and
            // fields and the sub-reports' lines (which may run on into the
            // next, empty cells) do not. Which placed line is the headings
            // shows when the first detail follows it.
            if (written && !places.empty() && layout == m_mainLayout) {
                if (m_firstDetailRow >= 0)
                    noteWidth(col, int(line[i]->text.size()));
                else
                    lineWidths.emplace_back(col, int(line[i]->text.size()));
            }
            wrote = written || wrote;
        }
        if (wrote) {
            if (!places.empty()) {
                m_placedRow = int(m_row);
                m_placedWidths = std::move(lineWidths);
                m_placedCells = std::move(cells);
            }
            ++m_row;
        }
    }

    lxw_format *format(const QString &numFormat, bool bold)
    {
        const QString key = numFormat + (bold ? QStringLiteral("\x01b") : QString());
        if (lxw_format *known = m_formats.value(key))
            return known;
        if (numFormat.isEmpty() && !bold)
            return nullptr;
        lxw_format *f = workbook_add_format(m_book);
        if (!numFormat.isEmpty())
            format_set_num_format(f, numFormat.toUtf8().constData());
        if (bold)
            format_set_bold(f);
        m_formats.insert(key, f);
        return f;
    }

    // The widest text of each column under the columns, in characters.
    void noteWidth(lxw_col_t col, int chars)
    {
        if (m_widths.size() <= col)
            m_widths.resize(size_t(col) + 1, 0);
        m_widths[col] = std::max(m_widths[col], chars);
    }

    // Column widths that fit the headings and values under them (the
    // layout's width for a column without any), the headings frozen with a
    // filter over the details.
    void finishSheet()
    {
        const std::vector<Column> &cols =
            m_mainLayout ? columns(m_mainLayout) : std::vector<Column>();
        const size_t count = std::max(cols.size(), m_widths.size());
        for (size_t i = 0; i < count; ++i) {
            // A character of the sheet's default font is about two millimetres wide.
            double chars =
                i < cols.size() ? std::max(10.0, (cols[i].right - cols[i].left) / 1900.0) : 10.0;
            if (i < m_widths.size() && m_widths[i] > 0)
                chars = std::clamp(m_widths[i] + 2.0, 6.0, 80.0);
            check(worksheet_set_column(m_sheet, lxw_col_t(i), lxw_col_t(i), chars, nullptr));
        }
        filterDetails();
        if (m_headingRow >= 0)
            worksheet_freeze_panes(m_sheet, lxw_row_t(m_headingRow + 1), 0);
    }

    // A report longer than a sheet goes on in a new sheet, "Relatório 2" and
    // on, that starts with the main report's column headings, frozen and
    // with a filter over its details as on the first.
    void makeRoom()
    {
        if (m_row < lxw_row_t(m_rowsPerSheet))
            return;
        finishSheet();
        ++m_sheets;
        m_sheet = workbook_add_worksheet(
            m_book, QStringLiteral("Relatório %1").arg(m_sheets).toUtf8().constData());
        if (!m_sheet)
            throw ReportError(m_file.failure(QStringLiteral("planilha não criada")));
        m_row = 0;
        m_placedRow = -1;
        m_headingRow = -1;
        if (!m_headings.empty()) {
            for (const auto &[col, text] : m_headings)
                cell(col, text);
            m_headingRow = 0;
            ++m_row;
        }
    }

    // The filter over the headings and the details so far. Set while the
    // last detail is the row being written: in constant-memory mode the
    // library takes no range that ends on a row it has let go. A run of
    // details broken by other lines sets it again when it ends.
    void filterDetails()
    {
        if (!m_filterPending)
            return;
        m_filterPending = false;
        const std::vector<Column> &cols = columns(m_mainLayout);
        if (cols.empty())
            return;
        check(worksheet_autofilter(m_sheet, lxw_row_t(m_headingRow), 0, lxw_row_t(m_lastDetailRow),
                                   lxw_col_t(cols.size() - 1)));
    }

    bool cell(lxw_col_t col, const PlacedText &t)
    {
        const Component &c = *t.component;
        const bool bold = c.font.bold;
        if (isNumeric(t.value)) {
            QString f = SpreadsheetWriter::numberFormat(c.format);
            if (f.isEmpty() && numberKind(t.value) == NumberKind::Whole)
                f = QStringLiteral("0");
            // Stored as shown: a sum of weights is 97010.08, not the binary
            // 97010.07999999999 that adding doubles leaves.
            double value = data::numberValue(t.value);
            if (const int places = SpreadsheetWriter::decimalPlaces(c.format); places >= 0) {
                const double scale = std::pow(10.0, places);
                const double rounded = std::round(value * scale) / scale;
                if (std::isfinite(rounded))
                    value = rounded;
            }
            check(worksheet_write_number(m_sheet, m_row, col, value, format(f, bold)));
            return true;
        }
        if (t.value.typeId() == QMetaType::QDate || t.value.typeId() == QMetaType::QDateTime) {
            const QDateTime moment = t.value.toDateTime();
            if (moment.isValid()) {
                const QDate d = moment.date();
                const QTime time = moment.time();
                lxw_datetime when{d.year(),    d.month(),     d.day(),
                                  time.hour(), time.minute(), time.second() + time.msec() / 1000.0};
                QString f = SpreadsheetWriter::dateFormat(c.format);
                if (f.isEmpty())
                    f = time == QTime(0, 0) ? QStringLiteral("dd/mm/yyyy")
                                            : QStringLiteral("dd/mm/yyyy hh:mm:ss");
                check(worksheet_write_datetime(m_sheet, m_row, col, &when, format(f, bold)));
                return true;
            }
        }
        if (t.text.isEmpty())
            return false;
        check(worksheet_write_string(m_sheet, m_row, col,
                                     SpreadsheetWriter::cellText(t.text).toUtf8().constData(),
                                     format(QString(), bold)));
        return true;
    }

    const OutputFile &m_file;
    const int m_rowsPerSheet;
    int m_sheets = 1;
    const ReportLayout *m_mainLayout = nullptr;
    int m_placedRow = -1; // the last line written under the columns
    int m_headingRow = -1;
    int m_firstDetailRow = -1;
    int m_lastDetailRow = -1;
    bool m_filterPending = false;
    std::vector<int> m_widths;
    std::vector<std::pair<lxw_col_t, int>> m_placedWidths; // of the line at m_placedRow
    // The cells of that line, while no detail has come; then the headings'.
    std::vector<std::pair<lxw_col_t, PlacedText>> m_placedCells;
    std::vector<std::pair<lxw_col_t, PlacedText>> m_headings;
    QByteArray m_tempName;
    lxw_workbook *m_book = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    lxw_row_t m_row = 0;
    const ReportLayout *m_lastLayout = nullptr;
    std::map<const ReportLayout *, std::vector<Column>> m_columns;
    std::map<const ReportLayout *, std::map<const Component *, int>> m_detailIndex;
    QHash<QString, lxw_format *> m_formats;
};

} // namespace

QString SpreadsheetWriter::numberFormat(const QString &layoutFormat)
{
    if (layoutFormat.isEmpty())
        return QString();
    QStringList sections = layoutFormat.split(QLatin1Char(';'));
    for (QString &section : sections) {
        // The layouts ask for thousands separators with a bare comma before
        // the digits; the sheet wants a full group.
        static const QRegularExpression group(QStringLiteral("[#0]*,[#0]*"));
        const QRegularExpressionMatch m = group.match(section);
        if (m.hasMatch()) {
            const QString digits = m.captured(0);
            const QString after = digits.mid(digits.indexOf(QLatin1Char(',')) + 1);
            const QString whole = after.contains(QLatin1Char('0')) ? QStringLiteral("#,##0")
                                                                   : QStringLiteral("#,###");
            section.replace(m.capturedStart(0), m.capturedLength(0), whole);
        }
    }
    return sections.join(QLatin1Char(';'));
}

int SpreadsheetWriter::decimalPlaces(const QString &layoutFormat)
{
    if (layoutFormat.isEmpty())
        return -1;
    const QString section = layoutFormat.section(QLatin1Char(';'), 0, 0);
    const qsizetype point = section.indexOf(QLatin1Char('.'));
    if (point < 0)
        return section.contains(QLatin1Char('0')) || section.contains(QLatin1Char('#')) ? 0 : -1;
    int places = 0;
    for (qsizetype i = point + 1;
         i < section.size() && (section.at(i) == u'0' || section.at(i) == u'#'); ++i)
        ++places;
    return places;
}

QString SpreadsheetWriter::dateFormat(const QString &layoutFormat)
{
    QString f = layoutFormat;
    // Minutes are "nn" in the layouts, "mm" after hours in the sheet.
    f.replace(QStringLiteral("nn"), QStringLiteral("mm"));
    return f;
}

QString SpreadsheetWriter::cellText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
            continue;
        }
        const char16_t u = c.unicode();
        const bool allowed = u == u'\t' || u == u'\n' || u == u'\r' ||
                             (u >= 0x20 && u != 0xFFFE && u != 0xFFFF && !c.isSurrogate());
        out += allowed ? c : QChar(QChar::ReplacementCharacter);
    }
    if (out.size() > maxCellLength) {
        qsizetype cut = maxCellLength - 1;
        if (out.at(cut - 1).isHighSurrogate())
            --cut; // never half a character
        out.truncate(cut);
        out += QChar(0x2026);
    }
    return out;
}

void SpreadsheetWriter::write(Report &report, const QString &path, int rowsPerSheet)
{
    // Written like every report file: into an unnamed file beside the target,
    // put in its place only when whole. The library writes by name, so it
    // gets the temporary file's name.
    OutputFile file(path);
    file.open();
    Sheet sheet(file, std::clamp(rowsPerSheet, 2, maxSheetRows));
    sheet.setWidths(report.layout());
    const QString main = report.layout().pipeline;
    const std::shared_ptr<const PipelineSource> rows = report.pipeline(main);
    if (rows && rows->rowCount() == 0 && !report.valuesWithoutRows().isEmpty()) {
        // A report without rows is a blank page on paper; the sheet still
        // says what was asked: the first page's header with the report's
        // parameters, from one row made of them.
        auto parameters = std::make_shared<MemorySource>([&] {
            QStringList names;
            for (int f = 0; f < rows->fieldCount(); ++f)
                names << rows->fieldName(f);
            return names;
        }());
        QVariantList row;
        for (int f = 0; f < rows->fieldCount(); ++f) {
            QVariant value;
            const QVariantMap &given = report.valuesWithoutRows();
            for (auto it = given.begin(); it != given.end(); ++it) {
                if (it.key().compare(rows->fieldName(f), Qt::CaseInsensitive) == 0)
                    value = it.value();
            }
            row << value;
        }
        parameters->addRow(row);
        report.setPipeline(main, parameters);
        const auto restore = qScopeGuard([&] { report.setPipeline(main, rows); });
        PageGenerator generator(report);
        generator.setBandListener([&sheet](const PlacedBand &band) {
            if (bandFacts(band.band->kind).inSheet == InSheet::LinesOnce && band.pageNumber == 1)
                sheet.band(band);
        });
        generator.nextPage();
    } else {
        PageGenerator generator(report);
        generator.setBandListener([&sheet](const PlacedBand &band) { sheet.band(band); });
        while (!generator.atEnd())
            generator.nextPage();
    }
    sheet.close();
    file.commit();
}

} // namespace report
