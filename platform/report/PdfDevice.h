#pragma once

#include "Layout.h"
#include "OutputFile.h"
#include "PageDevice.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct libdeflate_compressor;

namespace report {

class FontFace;

// A PDF file written directly: one content stream per page, fonts embedded as
// TrueType subsets with a Unicode map (the text can be extracted), each
// picture stored once however many pages show it. Going through QPdfWriter
// cost nine tenths of the time of a long report; the glyph positions here come
// from the same design metrics the pages were laid out with.
class PdfDevice : public PageDevice
{
public:
    PdfDevice(const QString &path, const QString &title);
    ~PdfDevice() override;

    void addPage(const Page &page) override;
    void finish() override;

private:
    struct Font
    {
        const FontFace *face = nullptr;
        QByteArray resource; // "F1"
        QByteArray baseName; // "LiberationSans-Bold"
        // By glyph, the first character it was drawn for.
        static constexpr char32_t Unused = 0xFFFFFFFF;
        std::vector<char32_t> used;
    };
    struct Image
    {
        QByteArray resource; // "I1"
        int object = 0;
    };

    int reserveObject();
    void beginObject(int object);
    void write(const QByteArray &bytes);
    // In zlib's format, as FlateDecode reads it; valid until the next call.
    const QByteArray &deflated(const QByteArray &data);
    void writeStream(int object, const QByteArray &dictionary, const QByteArray &data,
                     bool compress);
    Font &font(const FontSpec &spec);
    Font &namedFont(const FontSpec &spec);
    // Families compared without regard to case: "Arial" and "ARIAL" are one font.
    Font &fontByKey(const FontSpec &spec);
    const Image &image(const QImage &picture);
    // The run's glyph codes into m_codes, escaped for a PDF string; the
    // glyphs are marked used. Returns the run's width in micrometres.
    int encode(const TextRun &t, Font &f);
    void writeFont(const Font &font, int object);

    QString m_path;
    QString m_title;
    OutputFile m_file;
    qint64 m_offset = 0;
    std::vector<qint64> m_offsets; // by object number; 0: not written yet
    std::vector<int> m_pageObjects;
    int m_pagesObject = 0;
    int m_resourcesObject = 0;
    std::vector<std::unique_ptr<Font>> m_fonts;
    QHash<QString, Font *> m_fontsByKey;
    QHash<qint64, Image> m_images;
    std::vector<int> m_fontObjects;
    std::string m_content;
    std::string m_codes;
    struct FreeCompressor
    {
        void operator()(libdeflate_compressor *c) const;
    };
    std::unique_ptr<libdeflate_compressor, FreeCompressor> m_compressor;
    QByteArray m_deflated;
    FontSpec m_lastSpec;
    Font *m_lastFont = nullptr;
    // Each spelling of a family met, with its font: a page's texts switch
    // between a few fonts, and lowering the name for every switch was a
    // hundredth of a report's time.
    struct SeenFont
    {
        QString family;
        bool bold = false;
        bool italic = false;
        Font *font = nullptr;
    };
    std::vector<SeenFont> m_seenFonts;
};

} // namespace report
