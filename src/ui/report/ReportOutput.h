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

class QPagedPaintDevice;

namespace kelvora::ui::report {

QList<int> allPages(const DisplayList& list);
QPageSize paperOf(const DisplayList& list);

// Paints the pages one per sheet, from the sheet's top left corner, on
// whatever paper the device has.
bool paintPages(const DisplayList& list, const QList<int>& pages, QPagedPaintDevice& device);
bool writePdf(const DisplayList& list, const QList<int>& pages, const QString& fileName);

QImage renderPage(const DisplayList& list, int page, int dpi);
// One image per page: "report.png" becomes report-1.png, report-2.png and
// so on by page number. The files written, or none when one failed.
QStringList writePngs(const DisplayList& list, const QList<int>& pages, const QString& fileName,
                      int dpi = 150);

} // namespace kelvora::ui::report
