#pragma once
// Printer double: "prints" into a PDF file that a test can read back, or
// answers as if the user cancelled the print dialog.

#include "platform/Printer.h"

#include <QPdfWriter>

namespace kelvora::test {

class PdfPrinter final : public platform::Printer {
public:
    explicit PdfPrinter(QString fileName)
        : m_fileName(std::move(fileName)) {}

    void choose(QWidget*, const QString& documentName, const QPageSize& paper,
                Ready ready) override {
        ++dialogsShown;
        lastDocumentName = documentName;
        lastPaper = paper;
        if (cancel) {
            ready(nullptr);
            return;
        }
        // The paper the print dialog offers first.
        QPdfWriter writer(m_fileName);
        writer.setPageSize(paper);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        ready(&writer);
    }

    QString fileName() const { return m_fileName; }

    bool cancel = false; // the user's answer to the print dialog
    int dialogsShown = 0;
    QString lastDocumentName;
    QPageSize lastPaper;

private:
    QString m_fileName;
};

} // namespace kelvora::test
