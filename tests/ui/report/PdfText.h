#pragma once
// Reads a PDF back as text with pdftotext, one string per page.

#include <QProcess>
#include <QStringList>

namespace kelvora::test {

inline QStringList pdfPages(const QString& fileName) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-layout"), fileName, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast(); // pdftotext ends every page with a form feed
    return pages;
}

} // namespace kelvora::test
