#pragma once
// The printer: the system print dialog, then a device to paint the pages on.
// The dialog opens without a nested event loop, so other windows go on
// working while the user chooses; the answer comes back through a callback.

#include <QPageSize>
#include <QString>

#include <functional>
#include <memory>

class QPagedPaintDevice;
class QWidget;

namespace kelvora::platform {

class Printer {
public:
    // The device to paint on, valid only during the call (painting starts at
    // the paper's top left corner), or nullptr when the user cancelled.
    // `file` names the file the pages go to when the user printed to a
    // file; it is empty for a printer.
    using Ready = std::function<void(QPagedPaintDevice* device, const QString& file)>;

    struct Job {
        QString documentName;
        QPageSize paper;
        QString suggestedFile; // what printing to a file offers first
    };

    virtual ~Printer() = default;
    // Asks the user where to print, then calls `ready` exactly once.
    virtual void choose(QWidget* parent, const Job& job, Ready ready) = 0;
    // "Print Setup": the printer and paper every report prints on from then.
    virtual void setup(QWidget* parent) = 0;
};

// QPrinter, QPrintDialog and QPageSetupDialog, sharing one set of printer
// settings for the whole program.
std::unique_ptr<Printer> makeSystemPrinter();

} // namespace kelvora::platform
