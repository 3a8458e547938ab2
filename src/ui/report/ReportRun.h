#pragma once
// A report run: walks a table in key order behind its progress window, a
// timer tick at a time, prints a detail band for each record that passes the
// filter, then shows the pages in the print preview. Nothing passed: message
// 25 and no preview. Cancel: everything is discarded.
//
//   QWidget* window = ReportRun::start(context, std::move(layout), options);
//
// The progress window owns the run; it stays (hidden) until the preview
// closes, so a context adopted by it lives as long as the report does.

#include "ui/report/BoundVariables.h"
#include "ui/report/CycleSlicer.h"
#include "ui/report/ReportLayout.h"
#include "ui/report/ReportRunOptions.h"

#include "storage/Record.h"
#include "ui/ErrorManager.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace kelvora::ui {
class WindowContext;
}

namespace kelvora::ui::report {

struct DisplayList;
class PrintPreview;
class ProgressWindow;
class RecordWalk;
class ReportWriter;

class ReportRun final : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Running, Previewed, Printed, NoRecords, Cancelled, Failed };

    static constexpr int TickMilliseconds = 100;

    // Opens the table and the progress window and starts the timer. Returns
    // the progress window, or nullptr when the table could not be opened.
    static ProgressWindow* start(WindowContext& context, std::unique_ptr<ReportLayout> layout,
                                 ReportRunOptions options);
    // The run a progress window belongs to.
    static ReportRun* of(const QWidget* progressWindow);

    ~ReportRun() override;

    // One timer tick; false once the walk has ended.
    bool tick();
    void cancel();

    Outcome outcome() const { return m_outcome; }
    const CycleSlicer& slicer() const { return m_slicer; }
    qint64 recordsPrinted() const { return m_accepted; }
    PrintPreview* preview() const { return m_preview; }
    ProgressWindow* window() const { return m_window; }

signals:
    void previewOpened(PrintPreview* preview);
    void finished(Outcome outcome);

private:
    ReportRun(WindowContext& context, std::unique_ptr<ReportLayout> layout,
              ReportRunOptions options, ProgressWindow* window, ProcedureName procedure);
    bool readOne();
    void walkEnded();
    void end(Outcome outcome);
    void release();
    void printDirectly(std::shared_ptr<DisplayList> pages);
    void clearStatus();

    WindowContext& m_context;
    std::unique_ptr<ReportLayout> m_layout;
    ReportRunOptions m_options;
    ProgressWindow* m_window;
    std::shared_ptr<const Clock> m_clock;
    CycleSlicer m_slicer;
    BoundVariables m_variables;
    std::unique_ptr<RecordWalk> m_walk;
    std::unique_ptr<ReportWriter> m_writer;
    QTimer m_timer;
    QPointer<PrintPreview> m_preview;
    // The caller's record, put back when the run ends: a report run on a
    // form's context must not leave the form on another record.
    storage::Record m_callerRecord;
    qint64 m_callerPosition = 0;
    ProcedureName m_procedure; // a report on a form's context names the form again when done
    qint64 m_accepted = 0;
    Outcome m_outcome = Outcome::Running;
    bool m_cancelled = false;
    bool m_inTick = false;
    bool m_failed = false;
    bool m_released = false;
    bool m_busy = false;
};

} // namespace kelvora::ui::report
