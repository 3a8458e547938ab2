#include "platform/Printer.h"

#include <QPrintDialog>
#include <QPrinter>

namespace kelvora::platform {
namespace {

class SystemPrinter final : public Printer {
public:
    void choose(QWidget* parent, const QString& documentName, const QPageSize& paper,
                Ready ready) override {
        auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
        printer->setDocName(documentName);
        // Layouts are measured from the paper's corner, not from the margins.
        printer->setFullPage(true);
        printer->setPageSize(paper);
        printer->setPageOrientation(QPageLayout::Portrait);

        auto* dialog = new QPrintDialog(printer.get(), parent);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        // Which pages go out is chosen in the preview; a second choice here
        // would only contradict it.
        dialog->setOption(QAbstractPrintDialog::PrintPageRange, false);
        dialog->setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog->setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        QObject::connect(dialog, &QDialog::finished, dialog,
                         [printer, ready = std::move(ready)](int result) {
                             ready(result == QDialog::Accepted ? printer.get() : nullptr);
                         });
        dialog->open();
    }
};

} // namespace

std::unique_ptr<Printer> makeSystemPrinter() {
    return std::make_unique<SystemPrinter>();
}

} // namespace kelvora::platform
