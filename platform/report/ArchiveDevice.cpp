#include "ArchiveDevice.h"

#include "ReportError.h"

namespace report {

namespace {

constexpr quint32 archiveMagic = 0x52414631; // "RAF1"
constexpr quint16 archiveVersion = 1;
constexpr quint8 pageMark = 'P';
constexpr quint8 endMark = 'E';
enum : quint8
{
    textItem = 1,
    rectItem = 2,
    lineItem = 3,
    imageItem = 4
};

void prepare(QDataStream &stream)
{
    stream.setVersion(QDataStream::Qt_6_4);
    stream.setByteOrder(QDataStream::LittleEndian);
    stream.setFloatingPointPrecision(QDataStream::DoublePrecision);
}

struct Writer
{
    QDataStream &out;
    void operator()(const TextRun &t) const
    {
        out << textItem << t.clip << qint32(t.x) << qint32(t.baseline) << t.font.family
            << t.font.pointSize << t.font.bold << t.font.italic << t.font.color << t.text;
    }
    void operator()(const RectShape &r) const
    {
        out << rectItem << r.rect << qint32(r.penWidth) << r.fill;
    }
    void operator()(const LineShape &l) const
    {
        out << lineItem << l.from << l.to << qint32(l.width) << l.color;
    }
    void operator()(const ImageShape &i) const
    {
        out << imageItem << i.target << i.clip << i.image;
    }
};

} // namespace

ArchiveDevice::ArchiveDevice(const QString &path, const QString &documentName)
    : m_path(path), m_documentName(documentName), m_file(path)
{
}

void ArchiveDevice::addPage(const Page &page)
{
    if (!m_file.isOpen()) {
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw ReportError(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                                  .arg(m_path, m_file.errorString()));
        m_out.setDevice(&m_file);
        prepare(m_out);
        m_out << archiveMagic << archiveVersion << m_documentName;
    }
    m_out << pageMark << qint32(page.number) << qint32(page.width) << qint32(page.height)
          << quint32(page.items.size());
    const Writer writer{m_out};
    for (const Primitive &item : page.items)
        std::visit(writer, item);
    ++m_pages;
}

void ArchiveDevice::finish()
{
    if (m_pages == 0)
        throw ReportError(QStringLiteral("Nenhuma página para gravar em \"%1\".").arg(m_path));
    m_out << endMark << m_pages;
    if (m_out.status() != QDataStream::Ok || !m_file.flush())
        throw ReportError(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                              .arg(m_path, m_file.errorString()));
    m_file.close();
}

std::unique_ptr<StoredPages> ArchiveReader::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2")
                              .arg(path, file.errorString()));
    auto invalid = [&](const QString &why) {
        return ReportError(
            QStringLiteral("O arquivo \"%1\" não é um arquivo de relatório válido: %2.")
                .arg(path, why));
    };
    QDataStream in(&file);
    prepare(in);
    quint32 magic = 0;
    quint16 version = 0;
    QString name;
    in >> magic >> version;
    if (magic != archiveMagic)
        throw invalid(QStringLiteral("assinatura desconhecida"));
    if (version != archiveVersion)
        throw invalid(QStringLiteral("versão %1 não suportada").arg(version));
    in >> name;

    std::vector<Page> pages;
    for (;;) {
        quint8 mark = 0;
        in >> mark;
        if (in.status() != QDataStream::Ok)
            throw invalid(QStringLiteral("arquivo incompleto"));
        if (mark == endMark) {
            quint32 count = 0;
            in >> count;
            if (in.status() != QDataStream::Ok || count != pages.size())
                throw invalid(QStringLiteral("contagem de páginas não confere"));
            break;
        }
        if (mark != pageMark)
            throw invalid(QStringLiteral("marca de página inválida"));
        Page page;
        qint32 number = 0, width = 0, height = 0;
        quint32 count = 0;
        in >> number >> width >> height >> count;
        // Each item takes at least a few bytes: a count beyond what is left
        // is a damaged file, not a reason to reserve gigabytes.
        if (in.status() != QDataStream::Ok || width <= 0 || height <= 0 ||
            count > quint64(file.size() - file.pos()))
            throw invalid(QStringLiteral("cabeçalho de página inválido"));
        page.number = number;
        page.width = width;
        page.height = height;
        page.items.reserve(count);
        for (quint32 i = 0; i < count; ++i) {
            quint8 type = 0;
            in >> type;
            qint32 a = 0, b = 0;
            switch (type) {
            case textItem: {
                TextRun t;
                in >> t.clip >> a >> b >> t.font.family >> t.font.pointSize >> t.font.bold >>
                    t.font.italic >> t.font.color >> t.text;
                t.x = a;
                t.baseline = b;
                if (!(t.font.pointSize > 0 && t.font.pointSize < 1000))
                    throw invalid(QStringLiteral("tamanho de fonte inválido"));
                page.items.emplace_back(std::move(t));
                break;
            }
            case rectItem: {
                RectShape r;
                in >> r.rect >> a >> r.fill;
                r.penWidth = a;
                page.items.emplace_back(r);
                break;
            }
            case lineItem: {
                LineShape l;
                in >> l.from >> l.to >> a >> l.color;
                l.width = a;
                page.items.emplace_back(l);
                break;
            }
            case imageItem: {
                ImageShape image;
                in >> image.target >> image.clip >> image.image;
                page.items.emplace_back(std::move(image));
                break;
            }
            default:
                throw invalid(QStringLiteral("elemento de página desconhecido"));
            }
            if (in.status() != QDataStream::Ok)
                throw invalid(QStringLiteral("arquivo incompleto"));
        }
        pages.push_back(std::move(page));
    }
    return std::make_unique<StoredPages>(name, std::move(pages));
}

} // namespace report
