/*
 * Packs pages into a compact byte form and keeps them in memory or in a temporary file. add packs
 * a page onto m_tail and returns its offset and size in one range of offsets. Offsets below
 * m_fileBytes lie in the file and the rest in m_tail; once m_tail reaches m_spillBytes it is
 * appended to the file. get finds a span in either place and unpacks it with Reader. Fonts and
 * images are not written inline: each item stores an index into m_fonts or m_images, which stay in
 * memory for the store's lifetime.
 */
#include "ui/report/PageStore.h"

#include <QDir>
#include <QTemporaryFile>

namespace kelvora::ui::report {
namespace {

// The first number of each packed item; unpack switches on it to know which fields follow.
enum Tag : quint8 { Text, Box, Line, Check, Picture, Chart };

// Merges several lambdas into one visitor for std::visit in pack.
template <class... F> struct Overloaded : F... { using F::operator()...; };
template <class... F> Overloaded(F...) -> Overloaded<F...>;

class Writer final {
public:
    explicit Writer(std::vector<char>& out)
        : m_out(out) {}

    // Seven bits per byte, low bits first, with the top bit set while more bytes follow. So 300 is
    // written as 0xAC 0x02, and anything below 128 takes a single byte.
    void unsignedNumber(quint64 v) {
        while (v >= 0x80) {
            m_out.push_back(char(quint8(v) | 0x80));
            v >>= 7;
        }
        m_out.push_back(char(quint8(v)));
    }
    // Zig-zag: small negative numbers stay short too.
    void number(qint64 v) { unsignedNumber((quint64(v) << 1) ^ quint64(v >> 63)); }
    void rect(const QRect& r) {
        number(r.x());
        number(r.y());
        number(r.width());
        number(r.height());
    }
    void point(const QPoint& p) {
        number(p.x());
        number(p.y());
    }
    // The length in bytes comes first, then the UTF-8 bytes, with no terminator.
    void text(const QString& s) {
        const QByteArray utf8 = s.toUtf8();
        unsignedNumber(quint64(utf8.size()));
        m_out.insert(m_out.end(), utf8.constData(), utf8.constData() + utf8.size());
    }

private:
    std::vector<char>& m_out;
};

// Reads what Writer wrote; past the end every number reads 0 and the
// reader is marked bad, so damaged bytes never read outside the buffer.
class Reader final {
public:
    Reader(const char* data, qint64 size)
        : m_p(data)
        , m_end(data + size) {}

    bool bad() const { return m_bad; }
    // The bytes not yet read; used to bound counts taken from the data.
    quint64 left() const { return quint64(m_end - m_p); }

    quint64 unsignedNumber() {
        quint64 v = 0;
        // At most ten bytes are read, for shifts 0 to 63; a longer run of continuation bytes marks
        // the reader bad.
        for (int shift = 0; shift < 64; shift += 7) {
            if (m_p >= m_end) {
                m_bad = true;
                return 0;
            }
            const auto byte = quint8(*m_p++);
            v |= quint64(byte & 0x7f) << shift;
            if (!(byte & 0x80))
                return v;
        }
        m_bad = true;
        return 0;
    }
    qint64 number() {
        // Undoes the zig-zag: 1 reads as -1, 2 as 1 and 3 as -2.
        const quint64 z = unsignedNumber();
        return qint64(z >> 1) ^ -qint64(z & 1);
    }
    int integer() { return int(number()); }
    QRect rect() {
        // Read in the order Writer::rect wrote them: x, y, width, height.
        const int x = integer();
        const int y = integer();
        const int w = integer();
        const int h = integer();
        return {x, y, w, h};
    }
    QPoint point() {
        const int x = integer();
        const int y = integer();
        return {x, y};
    }
    QString text() {
        const quint64 n = unsignedNumber();
        // A length beyond the bytes left marks the reader bad, rather than reading past the end.
        if (n > quint64(m_end - m_p)) {
            m_bad = true;
            return {};
        }
        const QString s = QString::fromUtf8(m_p, qsizetype(n));
        m_p += n;
        return s;
    }

private:
    const char* m_p;
    const char* m_end;
    bool m_bad = false;
};

// Writes the chart's fields in a fixed order that unpackChart reads back in the same order. Each
// list is written after its count.
void packChart(Writer& w, const ChartItem& c) {
    w.rect(c.rect);
    w.number(c.firstDay);
    w.number(c.lastDay);
    w.text(c.emptyText);
    w.unsignedNumber(c.panels.size());
    for (const ChartPanel& p : c.panels) {
        w.text(p.title);
        w.number(p.weight);
        w.number(p.decimals);
        w.number(p.low);
        w.number(p.high);
        w.unsignedNumber(p.bands.size());
        for (const ChartBand& b : p.bands) {
            w.number(b.low);
            w.number(b.high);
            w.text(b.label);
            w.number(b.grey);
        }
        w.unsignedNumber(p.rules.size());
        for (const ChartRule& rule : p.rules) {
            w.number(rule.value);
            w.text(rule.label);
        }
        w.unsignedNumber(p.series.size());
        for (const ChartSeries& s : p.series) {
            w.text(s.label);
            w.number(s.marker);
            w.unsignedNumber(s.dashed ? 1 : 0);
            w.unsignedNumber(s.points.size());
            // Points in time order: each as the step from the one before.
            QPoint last;
            for (const QPoint& point : s.points) {
                // The first point is stored against (0,0). Points (100,50) and (101,48) go out as
                // (100,50) and (1,-2), and the step takes one byte per number.
                w.point(point - last);
                last = point;
            }
        }
    }
}

// Counts read from damaged bytes are bounded by what is left to read.
template <class T> void reserveFor(std::vector<T>& v, quint64 count, const Reader& r) {
    // A made-up count of a billion with 40 bytes left reserves room for only 40.
    v.reserve(std::size_t(std::min<quint64>(count, r.left())));
}

ChartItem unpackChart(Reader& r) {
    ChartItem c;
    c.rect = r.rect();
    c.firstDay = r.integer();
    c.lastDay = r.integer();
    c.emptyText = r.text();
    const quint64 panels = r.unsignedNumber();
    // Each loop also stops once the reader is bad, so a damaged count cannot spin through endless
    // empty reads.
    for (quint64 i = 0; i < panels && !r.bad(); ++i) {
        ChartPanel& p = c.panels.emplace_back();
        p.title = r.text();
        p.weight = r.integer();
        p.decimals = r.integer();
        p.low = r.integer();
        p.high = r.integer();
        const quint64 bands = r.unsignedNumber();
        for (quint64 j = 0; j < bands && !r.bad(); ++j) {
            ChartBand& b = p.bands.emplace_back();
            b.low = r.integer();
            b.high = r.integer();
            b.label = r.text();
            b.grey = r.integer();
        }
        const quint64 rules = r.unsignedNumber();
        for (quint64 j = 0; j < rules && !r.bad(); ++j) {
            ChartRule& rule = p.rules.emplace_back();
            rule.value = r.integer();
            rule.label = r.text();
        }
        const quint64 series = r.unsignedNumber();
        for (quint64 j = 0; j < series && !r.bad(); ++j) {
            ChartSeries& s = p.series.emplace_back();
            s.label = r.text();
            s.marker = r.integer();
            s.dashed = r.unsignedNumber() != 0;
            const quint64 points = r.unsignedNumber();
            reserveFor(s.points, points, r);
            QPoint last;
            for (quint64 k = 0; k < points && !r.bad(); ++k) {
                // Adds each step back onto the running point, restoring the absolute positions.
                last += r.point();
                s.points.push_back(last);
            }
        }
    }
    return c;
}

} // namespace

PageStore::PageStore() = default;
PageStore::~PageStore() = default;

int PageStore::fontIndex(const ReportFont& font) {
    // A report uses a handful of fonts; the last ones found come first.
    for (std::size_t i = m_fonts.size(); i-- > 0;) {
        if (m_fonts[i] == font)
            return int(i);
    }
    // A font not found is appended, so indices already written for earlier fonts stay valid.
    m_fonts.push_back(font);
    return int(m_fonts.size() - 1);
}

// Pictures are shared images (a logo on every page); each is kept once.
int PageStore::imageIndex(const QImage& image) {
    // Keyed by QImage::cacheKey, so copies of one image share an entry; an equal image made
    // separately gets an entry of its own.
    const auto found = m_imageByKey.constFind(image.cacheKey());
    if (found != m_imageByKey.constEnd())
        return *found;
    m_images.push_back(image);
    const int index = int(m_images.size() - 1);
    m_imageByKey.insert(image.cacheKey(), index);
    return index;
}

void PageStore::pack(const Page& page) {
    // Appends to m_tail; add measures how many bytes this appends to form the span.
    Writer w(m_tail);
    w.unsignedNumber(page.items.size());
    for (const Item& item : page.items) {
        std::visit(Overloaded{
                       [&](const TextItem& t) {
                           w.unsignedNumber(Text);
                           w.rect(t.rect);
                           // An index into m_fonts, not the font itself, so only this store can
                           // read the item back.
                           w.unsignedNumber(quint64(fontIndex(t.font)));
                           w.unsignedNumber(quint64(t.alignment.toInt()));
                           w.text(t.text);
                       },
                       [&](const BoxItem& b) {
                           w.unsignedNumber(Box);
                           w.rect(b.rect);
                           w.number(b.edges);
                           w.number(b.penWidth);
                       },
                       [&](const LineItem& l) {
                           w.unsignedNumber(Line);
                           w.point(l.from);
                           w.point(l.to);
                           w.number(l.penWidth);
                       },
                       [&](const CheckItem& c) {
                           w.unsignedNumber(Check);
                           w.rect(c.rect);
                           w.unsignedNumber(c.checked ? 1 : 0);
                       },
                       [&](const PictureItem& p) {
                           w.unsignedNumber(Picture);
                           w.rect(p.rect);
                           w.unsignedNumber(quint64(imageIndex(p.image)));
                       },
                       [&](const ChartItem& c) {
                           w.unsignedNumber(Chart);
                           packChart(w, c);
                       },
                   },
                   item);
    }
}

// Reads back what pack wrote, looking up fonts and images in this store's own lists.
Page PageStore::unpack(const char* data, qint64 size) const {
    Reader r(data, size);
    Page page;
    const quint64 count = r.unsignedNumber();
    // Every item takes at least two bytes: never reserve for a count that
    // damaged bytes made up.
    page.items.reserve(std::size_t(std::min<quint64>(count, quint64(size) / 2)));
    // Stops at the first bad read, or after count items even if bytes remain.
    for (quint64 i = 0; i < count && !r.bad(); ++i) {
        switch (r.unsignedNumber()) {
        case Text: {
            TextItem t;
            t.rect = r.rect();
            const quint64 font = r.unsignedNumber();
            // An index past m_fonts gives a default font rather than failing.
            t.font = font < m_fonts.size() ? m_fonts[font] : ReportFont();
            t.alignment = Qt::Alignment::fromInt(int(r.unsignedNumber()));
            t.text = r.text();
            page.items.emplace_back(std::move(t));
            break;
        }
        case Box: {
            BoxItem b;
            b.rect = r.rect();
            b.edges = r.integer();
            b.penWidth = r.integer();
            page.items.emplace_back(b);
            break;
        }
        case Line: {
            LineItem l;
            l.from = r.point();
            l.to = r.point();
            l.penWidth = r.integer();
            page.items.emplace_back(l);
            break;
        }
        case Check: {
            CheckItem c;
            c.rect = r.rect();
            c.checked = r.unsignedNumber() != 0;
            page.items.emplace_back(c);
            break;
        }
        case Picture: {
            PictureItem p;
            p.rect = r.rect();
            const quint64 image = r.unsignedNumber();
            // An index past m_images leaves the picture null, and PagePainter draws nothing for
            // it.
            if (image < m_images.size())
                p.image = m_images[image];
            page.items.emplace_back(std::move(p));
            break;
        }
        case Chart:
            page.items.emplace_back(unpackChart(r));
            break;
        default:
            return page; // not ours: keep what was sound
        }
    }
    // A bad read leaves its item with zeroed fields, so only that item is dropped.
    if (r.bad() && !page.items.empty())
        page.items.pop_back(); // the last item ran past the end
    return page;
}

PageStore::Span PageStore::add(const Page& page) {
    // File bytes come first in the offsets, then tail bytes, so a span stays valid after its bytes
    // move to the file. With 4096 bytes in the file and 100 in the tail, the next page starts at
    // 4196.
    const qint64 offset = m_fileBytes + qint64(m_tail.size());
    pack(page);
    const Span span{offset, m_fileBytes + qint64(m_tail.size()) - offset};
    // Spills the whole tail, including the page just added, once the tail reaches the limit.
    if (qint64(m_tail.size()) >= m_spillBytes)
        spill();
    return span;
}

// The file has no name while it is used (on systems that allow it), so
// that the report's medical details leave nothing behind after a crash;
// it is readable by its owner only in any case. When it cannot be made or
// written, the pages simply stay in memory.
void PageStore::spill() {
    // After one failure the pages stay in memory: later calls return at once while m_tail keeps
    // growing.
    if (m_fileFailed || m_tail.empty())
        return;
    if (!m_file) {
        const QString folder = m_spillFolder.isEmpty() ? QDir::tempPath() : m_spillFolder;
        auto file =
            std::make_unique<QTemporaryFile>(folder + QStringLiteral("/kelvora-pages-XXXXXX"));
        if (!file->open()) {
            m_fileFailed = true;
            return;
        }
        QFile::remove(file->fileName());
        m_file = std::move(file);
    }
    const auto size = qint64(m_tail.size());
    // Seeks to m_fileBytes on every spill, since get moves the file position when it reads.
    if (!m_file->seek(m_fileBytes) || m_file->write(m_tail.data(), size) != size ||
        !m_file->flush()) {
        m_fileFailed = true; // what may have reached the file is never read
        return;
    }
    // Only a complete write moves the tail to the file; on failure the tail is kept, so spans
    // still find their bytes in memory.
    m_fileBytes += size;
    m_tail.clear();
}

Page PageStore::get(Span span) {
    // Spans at or past m_fileBytes are still in the tail, at the offset minus the file's bytes.
    if (span.offset >= m_fileBytes) {
        const qint64 at = span.offset - m_fileBytes;
        // A span running past the tail gives an empty page.
        if (at + span.size > qint64(m_tail.size()))
            return {};
        return unpack(m_tail.data() + at, span.size);
    }
    // A missing file, a failed seek or a short read gives an empty page rather than an error.
    if (!m_file || !m_file->seek(span.offset))
        return {};
    // Reused for each read from the file, instead of a new buffer per page.
    m_readBuffer.resize(qsizetype(span.size));
    if (m_file->read(m_readBuffer.data(), span.size) != span.size)
        return {};
    return unpack(m_readBuffer.constData(), span.size);
}

} // namespace kelvora::ui::report
