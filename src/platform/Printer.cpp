#include "platform/Printer.h"

#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace kelvora::platform {
namespace {

class SystemPrinter final : public Printer {
public:
    void choose(QWidget* parent, const Job& job, Ready ready) override {
        QPrinter* printer = this->printer();
        printer->setDocName(job.documentName);
        // Layouts are measured from the paper's corner, not from the margins.
        printer->setFullPage(true);
        printer->setPageSize(job.paper);
        printer->setPageOrientation(QPageLayout::Portrait);
        // Printing to a file again goes to this report's own file, not the last one's.
        const bool toFile = printer->outputFormat() == QPrinter::PdfFormat;
        if (toFile && !job.suggestedFile.isEmpty())
            printer->setOutputFileName(job.suggestedFile);

        auto* dialog = new QPrintDialog(printer, parent);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        // Which pages go out is chosen in the preview; a second choice here
        // would only contradict it.
        dialog->setOption(QAbstractPrintDialog::PrintPageRange, false);
        dialog->setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog->setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        QObject::connect(dialog, &QDialog::finished, dialog,
                         [printer, ready = std::move(ready)](int result) {
                             if (result != QDialog::Accepted)
                                 return ready(nullptr, QString());
                             const QString file = printer->outputFormat() == QPrinter::PdfFormat
                                                      ? printer->outputFileName()
                                                      : QString();
                             ready(printer, file);
                         });
        dialog->open();
        // Qt's dialog offers its own name in the home folder for printing to
        // a file; ours is the one Save As offers too.
        if (!toFile && !job.suggestedFile.isEmpty())
            if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename")))
                name->setText(job.suggestedFile);
    }

    void setup(QWidget* parent) override {
        auto* dialog = new QPageSetupDialog(printer(), parent);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    }

private:
    // Made when first asked for: the print system's set-up is slow to load
    // and most sessions never print.
    QPrinter* printer() {
        if (!m_printer)
            m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        return m_printer.get();
    }

    // Owned by the program's state, which goes before the application
    // object: a QPrinter must not outlive it.
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace

std::unique_ptr<Printer> makeSystemPrinter() {
    return std::make_unique<SystemPrinter>();
}

} // namespace kelvora::platform
