#pragma once
// Report pages out of the program: onto a paged device (printer or PDF
// writer), into a PDF file or into PNG images. Pages are given by their page
// numbers, counted from 1.

#include "ui/report/DisplayList.h"

#include <QImage>
#include <QList>
#include <QPageSize>
#include <QString>
#include <QStringList>

#include <functional>

class QPagedPaintDevice;

namespace kelvora::ui::report {

// Told after each page with the pages done and the pages in all; false
// stops the output (Cancel): a file cut short is removed.
using PageProgress = std::function<bool(int done, int total)>;

QList<int> allPages(const DisplayList& list);
QPageSize paperOf(const DisplayList& list);

// Paints the pages one per sheet, from the sheet's top left corner, on
// whatever paper the device has.
bool paintPages(const DisplayList& list, const QList<int>& pages, QPagedPaintDevice& device,
                const PageProgress& progress = {});
bool writePdf(const DisplayList& list, const QList<int>& pages, const QString& fileName,
              const PageProgress& progress = {});

constexpr int DefaultPngDpi = 150;

QImage renderPage(const DisplayList& list, int page, int dpi);
// One image per page: "report.png" becomes report-1.png, report-2.png and
// so on by page number. The files written, or none when one failed.
QStringList writePngs(const DisplayList& list, const QList<int>& pages, const QString& fileName,
                      int dpi = DefaultPngDpi, const PageProgress& progress = {});

} // namespace kelvora::ui::report
