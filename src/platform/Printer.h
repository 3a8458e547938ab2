#pragma once
// The printer: the system print dialog, then a device to paint the pages on.
// The dialog opens without a nested event loop, so other windows go on
// working while the user chooses; the answer comes back through a callback.

#include <QPageSize>
#include <QString>

#include <functional>
#include <memory>

class QPagedPaintDevice;
class QPrinter;
class QWidget;

namespace kelvora::platform {

class Printer {
public:
    // The device to paint on, valid only during the call (painting starts at
    // the paper's top left corner), or nullptr when the user cancelled.
    using Ready = std::function<void(QPagedPaintDevice* device)>;

    virtual ~Printer() = default;
    // Asks the user where to print a document of this paper size, then calls
    // `ready` exactly once.
    virtual void choose(QWidget* parent, const QString& documentName, const QPageSize& paper,
                        Ready ready) = 0;
};

// QPrinter and QPrintDialog.
std::unique_ptr<Printer> makeSystemPrinter();

// The printer settings the whole program shares: what "Print Setup" chooses
// is where the reports print.
QPrinter& sharedPrinterSettings();

} // namespace kelvora::platform
