#pragma once
// Where the finished pages of a display list are kept: packed into bytes
// (numbers as variable-length integers, each font and picture stored once),
// and once the packed pages pass a threshold, moved to a temporary file that
// has no name on disk. Append-only, so that copies of a list can share it.

#include "ui/report/DisplayItems.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>
#include <vector>

class QFile;

namespace kelvora::ui::report {

class PageStore final {
public:
    // Where a packed page lies in the store.
    struct Span {
        qint64 offset = 0;
        qint64 size = 0;
    };

    static constexpr qint64 DefaultSpillBytes = 1 << 20;

    PageStore();
    ~PageStore();
    PageStore(const PageStore&) = delete;
    PageStore& operator=(const PageStore&) = delete;

    Span add(const Page& page);
    // The page as it was added; an empty page when the file cannot be read.
    Page get(Span span);

    // Packed pages in memory beyond this many bytes go to the file.
    void setSpillBytes(qint64 bytes) { m_spillBytes = bytes; }
    // The folder of the file; the system's temporary folder when empty.
    void setSpillFolder(const QString& folder) { m_spillFolder = folder; }
    bool hasSpilled() const { return m_fileBytes > 0; }
    qint64 bytesInMemory() const { return qint64(m_tail.size()); }

private:
    void pack(const Page& page);
    Page unpack(const char* data, qint64 size) const;
    void spill();
    int fontIndex(const ReportFont& font);
    int imageIndex(const QImage& image);

    std::vector<char> m_tail; // packed pages after those in the file
    qint64 m_fileBytes = 0;
    std::unique_ptr<QFile> m_file;
    bool m_fileFailed = false;
    qint64 m_spillBytes = DefaultSpillBytes;
    QString m_spillFolder;
    std::vector<ReportFont> m_fonts;
    std::vector<QImage> m_images;
    QHash<qint64, int> m_imageByKey;
    QByteArray m_readBuffer;
};

} // namespace kelvora::ui::report
