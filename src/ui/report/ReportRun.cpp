/*
 * Runs a report in timed slices while its progress window shows. start opens the table and creates
 * the run as a child of that window. The constructor saves the caller's record and position and
 * starts the walk. Each tick reads records through the slicer into the report writer. At the end
 * the pages go to a preview or straight to a printer, unless a cancel, a failure or an empty
 * result ends the run. release restores the caller's state once, and end emits finished once and
 * closes the window.
 */
#include "ui/report/ReportRun.h"

#include "ui/report/PrintPreview.h"
#include "ui/report/ProgressWindow.h"
#include "ui/report/RecordWalk.h"
#include "ui/report/ReportOutput.h"
#include "ui/report/ReportWriter.h"
#include "ui/report/WindowFrame.h"

#include "ui/AppState.h"
#include "ui/KeyboardNavigation.h"
#include "ui/Procedure.h"
#include "ui/WindowContext.h"

#include "platform/Printer.h"

#include <QGuiApplication>
#include <QStatusTipEvent>

namespace kelvora::ui::report {
ProgressWindow* ReportRun::start(WindowContext& context, std::unique_ptr<ReportLayout> layout,
                                 ReportRunOptions options) {
    // Moved into the run, whose end restores it.
    ProcedureName procedure(context.errorStatus(), options.procedure);
    context.takeRequest();
    // If the table cannot be opened, there is no window and no run, and the caller gets null.
    if (!context.relation(options.key.tableId).open())
        return nullptr;
    auto* window = new ProgressWindow(options.caption);
    // Owned by the window through its QObject parent and destroyed with it; of finds it again.
    new ReportRun(context, std::move(layout), std::move(options), window, std::move(procedure));
    KeyboardNavigation::install(window)->setHelpTopic(PreviewHelpTopic);
    WindowHost::show(window);
    return window;
}

// Looks only among the window's direct children; a null window gives null.
ReportRun* ReportRun::of(const QWidget* progressWindow) {
    return progressWindow
               ? progressWindow->findChild<ReportRun*>(QString(), Qt::FindDirectChildrenOnly)
               : nullptr;
}

ReportRun::ReportRun(WindowContext& context, std::unique_ptr<ReportLayout> layout,
                     ReportRunOptions options, ProgressWindow* window, ProcedureName procedure)
    : QObject(window)
    , m_context(context)
    , m_layout(std::move(layout))
    , m_options(std::move(options))
    , m_window(window)
    , m_clock(m_options.clock ? m_options.clock : std::make_shared<SystemClock>())
    , m_slicer(*m_clock)
    , m_callerRecord(context.buffer(m_options.key.tableId))
    , m_procedure(std::move(procedure)) {
    storage::TableManager& table = m_context.table(m_options.key.tableId);
    // Saved before the walk moves the table, so release can return to it.
    m_callerPosition = table.position();

    if (!m_options.cancelTip.isEmpty())
        m_window->setCancelTip(m_options.cancelTip);
    m_window->setMessage(QString());
    connect(m_window, &ProgressWindow::cancelled, this, &ReportRun::cancel);

    m_walk = std::make_unique<RecordWalk>(table, m_options.key);
    m_walk->setFilter(m_options.filter, &m_variables);
    m_walk->setRange(m_options.rangeComponents);
    // Narrowing needs both a key and a way to get its value. The value is computed once, from the
    // run's variables, before the walk starts.
    if (m_options.narrowKey && m_options.narrowValue)
        m_walk->setNarrowing(*m_options.narrowKey, m_options.narrowValue(m_variables));
    if (m_options.progressField)
        m_walk->setProgressField(*m_options.progressField);
    // No record is read here; reading starts with the first tick.
    m_walk->start();

    m_writer = std::make_unique<ReportWriter>(*m_layout);
    if (m_options.onOpen)
        m_options.onOpen(*m_writer);

    // m_busy records the override, so release restores the cursor exactly once.
    if (m_options.busyPointer) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        m_busy = true;
    }
    m_timer.setInterval(TickMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &ReportRun::tick);
    m_timer.start();
}

ReportRun::~ReportRun() {
    release();
}

// One step of a slice: true to go on, false at the end, on failure or after a cancel.
bool ReportRun::readOne() {
    if (m_cancelled)
        return false;
    const RecordWalk::Step step = m_walk->next();
    // Checked again after next, because a message shown during the read can run an event loop that
    // delivers a cancel.
    if (m_cancelled || !m_writer)
        return false;
    switch (step) {
    case RecordWalk::Step::End:
        return false;
    case RecordWalk::Step::Failed:
        m_failed = true; // already told; the partial report is not shown as if complete
        return false;
    case RecordWalk::Step::Skipped:
        // A record the filter rejects still lets the slice go on.
        return true;
    case RecordWalk::Step::Accepted:
        ++m_accepted;
        if (m_options.onRecord)
            m_options.onRecord(*m_writer);
        else
            m_writer->printDetail();
        return true;
    }
    return false;
}

bool ReportRun::tick() {
    // A message box shown during a tick runs an event loop of its own: the
    // timer must not start another tick inside this one.
    if (m_inTick || m_outcome != Outcome::Running || m_cancelled || !m_writer)
        return false;
    m_inTick = true;
    m_timer.stop();
    // The timer is stopped for the slice and restarted below only if more remains, so slices never
    // overlap.
    const bool more = m_slicer.tick([this] { return readOne(); });
    m_inTick = false;
    // A cancel during the slice has already ended the run.
    if (m_cancelled || m_outcome != Outcome::Running)
        return false;
    m_window->setPercent(m_walk->percent());
    // A failure beats the end of the walk: the partial pages are dropped.
    if (m_failed) {
        m_writer.reset();
        end(Outcome::Failed);
        return false;
    }
    if (!more) {
        walkEnded();
        return false;
    }
    m_timer.start();
    return true;
}

void ReportRun::cancel() {
    if (m_outcome != Outcome::Running || m_cancelled)
        return;
    m_cancelled = true;
    m_writer.reset(); // the pages gathered so far go
    end(Outcome::Cancelled);
}

void ReportRun::walkEnded() {
    m_timer.stop();
    // Shared, because the printer callback below can run after this call returns.
    auto pages = std::make_shared<DisplayList>(m_writer->close());
    m_writer.reset();
    // The caller's record is back before the message, the printer or the preview takes over.
    release();
    // The progress window is done either way: its Cancel's status text
    // must not stay in the frame's status bar, nor the window behind the
    // message or the preview.
    clearStatus();
    // Either no record passed the filter or nothing was laid out, so the user sees a message
    // rather than an empty preview.
    if (m_accepted == 0 || pages->pageCount() == 0) {
        hideWindowFrame(m_window);
        m_context.show(storage::msg::NoRecords);
        end(Outcome::NoRecords);
        return;
    }
    if (m_options.skipPreview) {
        printDirectly(pages);
        return;
    }
    // The progress window stays, hidden, as the owner of the run until the
    // preview closes.
    hideWindowFrame(m_window);
    m_preview = PrintPreview::open(std::move(*pages), m_options.previewMaximized);
    // The run ends only when the preview is destroyed, and finished then reports Previewed.
    connect(m_preview, &QObject::destroyed, this, [this] { end(Outcome::Previewed); });
    emit previewOpened(m_preview);
}

void ReportRun::clearStatus() {
    // An empty status tip sent to the window clears the text its Cancel put in the status bar.
    QStatusTipEvent none{QString()};
    QCoreApplication::sendEvent(m_window, &none);
}

void ReportRun::printDirectly(std::shared_ptr<DisplayList> pages) {
    // Lets the callback check whether the run still exists when it fires.
    QPointer<ReportRun> self(this);
    AppState::instance()->printer()->choose(
        m_window,
        {pages->title, paperOf(*pages), suggestedOutputFile(pages->title, QStringLiteral("pdf"))},
        [self, pages](QPagedPaintDevice* device, const QString&) {
            // With no device, nothing is printed and the run ends as Cancelled. Otherwise every
            // page is printed.
            const bool printed = device && paintPages(*pages, allPages(*pages), *device);
            if (self)
                self->end(printed ? Outcome::Printed : Outcome::Cancelled);
        });
}

void ReportRun::release() {
    // Guarded, because walkEnded, end and the destructor can each call it.
    if (m_released)
        return;
    m_released = true;
    m_timer.stop();
    if (m_busy) {
        QGuiApplication::restoreOverrideCursor();
        m_busy = false;
    }
    // Back to the record the caller had, as it had it.
    storage::TableManager& table = m_context.table(m_options.key.tableId);
    // With a position of 0 there is nothing to fetch, so the table is primed instead. Either way,
    // the buffer then gets the caller's copy.
    if (m_callerPosition != 0)
        table.fetchPosition(m_callerPosition);
    else
        table.prime();
    table.buffer() = m_callerRecord;
    m_context.relation(m_options.key.tableId).close();
}

void ReportRun::end(Outcome outcome) {
    // Only the first outcome counts. A later call, such as the preview closing after the run
    // ended, does nothing.
    if (m_outcome != Outcome::Running)
        return;
    release();
    m_outcome = outcome;
    m_procedure.restore();
    emit finished(outcome);
    // closeQuietly marks the window done, so this close does not emit cancelled back into the run.
    m_window->closeQuietly();
}

} // namespace kelvora::ui::report
