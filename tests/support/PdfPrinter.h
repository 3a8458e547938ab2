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

    void choose(QWidget*, const Job& job, Ready ready) override {
        ++dialogsShown;
        lastJob = job;
        lastPaper = job.paper;
        if (cancel) {
            ready(nullptr, QString());
            return;
        }
        // The paper the print dialog offers first.
        QPdfWriter writer(m_fileName);
        writer.setPageSize(job.paper);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        ready(&writer, printToFile ? m_fileName : QString());
    }
    void setup(QWidget*) override { ++setups; }

    QString fileName() const { return m_fileName; }

    bool cancel = false;      // the user's answer to the print dialog
    bool printToFile = false; // the user chose to print to the file
    int dialogsShown = 0;
    int setups = 0;
    Job lastJob;
    QPageSize lastPaper;

private:
    QString m_fileName;
};

} // namespace kelvora::test
