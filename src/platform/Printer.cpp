#include "platform/Printer.h"

#include <QPrintDialog>
#include <QPrinter>

namespace kelvora::platform {
namespace {

class SystemPrinter final : public Printer {
public:
    void choose(QWidget* parent, const QString& documentName, const QPageSize& paper,
                Ready ready) override {
        QPrinter* printer = &sharedPrinterSettings();
        printer->setDocName(documentName);
        // Layouts are measured from the paper's corner, not from the margins.
        printer->setFullPage(true);
        printer->setPageSize(paper);
        printer->setPageOrientation(QPageLayout::Portrait);

        auto* dialog = new QPrintDialog(printer, parent);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        // Which pages go out is chosen in the preview; a second choice here
        // would only contradict it.
        dialog->setOption(QAbstractPrintDialog::PrintPageRange, false);
        dialog->setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog->setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        QObject::connect(dialog, &QDialog::finished, dialog,
                         [printer, ready = std::move(ready)](int result) {
                             ready(result == QDialog::Accepted ? printer : nullptr);
                         });
        dialog->open();
    }
};

} // namespace

QPrinter& sharedPrinterSettings() {
    // Kept for the life of the process: a QPrinter must not outlive the
    // application object, which a static one would.
    static QPrinter* printer = new QPrinter(QPrinter::HighResolution);
    return *printer;
}

std::unique_ptr<Printer> makeSystemPrinter() {
    return std::make_unique<SystemPrinter>();
}

} // namespace kelvora::platform
