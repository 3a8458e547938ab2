/*
 * Sends a finished display list out to devices and files. paintPages draws the chosen pages on any
 * paged device, scaled to fit its paper. writePdf runs paintPages on a PDF writer over a save
 * file. renderPage and writePngs draw pages into images, one file per page. Page numbers outside 1
 * to the page count are skipped but still counted in the progress. A false answer from the
 * progress callback stops the output and discards what was made.
 */
#include "ui/report/ReportOutput.h"

#include "ui/report/PagePainter.h"
#include "ui/report/TextShapes.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace kelvora::ui::report {
namespace {

bool validPage(const DisplayList& list, int page) {
    return page >= 1 && page <= list.pageCount();
}

} // namespace

QList<int> allPages(const DisplayList& list) {
    QList<int> pages;
    for (int i = 1; i <= list.pageCount(); ++i)
        pages.append(i);
    return pages;
}

QPageSize paperOf(const DisplayList& list) {
    // A list without a valid page size is taken as Letter, 8500 by 11000 thousandths.
    const QSize mils = list.pageSize.isValid() ? list.pageSize : QSize(8500, 11000);
    // FuzzyMatch lets a size close to a standard paper be treated as that paper, so 8.5 by 11
    // inches becomes Letter.
    return QPageSize(QSizeF(mils.width() / 1000.0, mils.height() / 1000.0), QPageSize::Inch,
                     QString(), QPageSize::FuzzyMatch);
}

bool paintPages(const DisplayList& list, const QList<int>& pages, QPagedPaintDevice& device,
                const PageProgress& progress) {
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // True size; shrunk to fit when the user chose smaller paper than the
    // report was laid out on, rather than losing its right or lower edge.
    double scale = device.logicalDpiX() / 1000.0;
    // The whole sheet, margins included, in device pixels, since pages are drawn from the sheet's
    // corner.
    const QRect paper = device.pageLayout().fullRectPixels(device.logicalDpiX());
    if (paper.width() > 0 && paper.height() > 0 && list.pageSize.width() > 0 &&
        list.pageSize.height() > 0) {
        // At 1200 dpi the true-size scale is 1.2. A4 is about 9921 pixels wide at that resolution,
        // so an 8500-wide page gets 1.167 instead.
        scale = std::min({scale, paper.width() / double(list.pageSize.width()),
                          paper.height() / double(list.pageSize.height())});
    }
    TextShapes shapes;
    bool first = true;
    int done = 0;
    for (int page : pages) {
        ++done;
        // A skipped page still advanced done, so the count still reaches pages.size().
        if (!validPage(list, page))
            continue;
        // newPage only between pages, because begin already supplied the first sheet.
        if (!first && !device.newPage())
            return false;
        first = false;
        PagePainter::paint(painter, list.pages[std::size_t(page - 1)], scale, &shapes);
        if (progress && !progress(done, int(pages.size()))) {
            // A printer drops the job rather than printing half of it, where
            // its driver can.
            if (auto* printer = dynamic_cast<QPrinter*>(&device))
                printer->abort();
            // Ends the painter after the abort, so it is not left active on the device.
            painter.end();
            return false;
        }
    }
    // end's result tells whether the device finished its output.
    return painter.end();
}

// Written beside the target and put in its place only when complete, so a
// failure never leaves a cut-off file where a good one was.
bool writePdf(const DisplayList& list, const QList<int>& pages, const QString& fileName,
              const PageProgress& progress) {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    {
        // Scoped, so the writer is destroyed and the PDF finished before the file's size is
        // checked and it is committed.
        QPdfWriter writer(&file);
        writer.setPageSize(paperOf(list));
        // Zero margins put the painter's origin at the paper's corner, as paintPages expects.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setTitle(list.title);
        writer.setCreator(QStringLiteral("Kelvora"));
        if (!paintPages(list, pages, writer, progress)) {
            file.cancelWriting();
            return false;
        }
    }
    // An empty result is never committed, and QSaveFile then discards it.
    return file.size() > 0 && file.commit();
}

QImage renderPage(const DisplayList& list, int page, int dpi) {
    if (!validPage(list, page))
        return {};
    const double scale = dpi / 1000.0;
    // At 150 dpi the scale is 0.15, so a Letter page of 8500 by 11000 becomes 1275 by 1650 pixels.
    const QSize size(int(std::lround(list.pageSize.width() * scale)),
                     int(std::lround(list.pageSize.height() * scale)));
    QImage image(size, QImage::Format_RGB32);
    // 150 dpi divided by 0.0254 gives 5906 dots per metre, the resolution the PNG records.
    const int perMetre = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(perMetre);
    image.setDotsPerMeterY(perMetre);
    // The image is filled white first, because its pixels are not set on creation and the page
    // draws only its items.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    PagePainter::paint(painter, list.pages[std::size_t(page - 1)], scale);
    return image;
}

QStringList writePngs(const DisplayList& list, const QList<int>& pages, const QString& fileName,
                      int dpi, const PageProgress& progress) {
    const QFileInfo info(fileName);
    // Keeps the folder and the name without its last suffix: /tmp/report.png gives /tmp/report,
    // then /tmp/report-3.png for page 3.
    const QString base = info.path() + QLatin1Char('/') + info.completeBaseName();
    QStringList written;
    // On a failed save or a Cancel, every file already written is deleted and an empty list
    // returned, so callers get all pages or none.
    const auto removeWritten = [&written] {
        for (const QString& file : written)
            QFile::remove(file);
        return QStringList();
    };
    int done = 0;
    for (int page : pages) {
        ++done;
        if (!validPage(list, page))
            continue;
        const QString name =
            base + QLatin1Char('-') + QString::number(page) + QStringLiteral(".png");
        if (!renderPage(list, page, dpi).save(name, "PNG"))
            return removeWritten();
        written.append(name);
        if (progress && !progress(done, int(pages.size())))
            return removeWritten();
    }
    return written;
}

} // namespace kelvora::ui::report
