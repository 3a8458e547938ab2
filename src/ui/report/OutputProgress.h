#pragma once
// Report pages going out (a PDF, PNG images, the printer) as long work: the
// pages are written one after another and, between them, every window's
// events are handled, so the program repaints, its timers run and the
// progress window's Cancel can be pressed. Past a moment the progress window
// shows over the preview, with the pages done as "% Complete"; from then on
// user input reaches that window only, so nothing else starts meanwhile.
//
//   OutputProgress progress(preview, QStringLiteral("Writing ") + file);
//   writePdf(pages, chosen, file, progress.callback());
//   if (progress.cancelled()) ...

#include "ui/report/ReportOutput.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <memory>

class QWidget;

namespace kelvora::ui {
class InputGate;
}

namespace kelvora::ui::report {

class ProgressWindow;

class OutputProgress final {
public:
    OutputProgress(QWidget* over, QString message);
    ~OutputProgress();
    OutputProgress(const OutputProgress&) = delete;
    OutputProgress& operator=(const OutputProgress&) = delete;

    // After each page: false once the user has cancelled.
    bool pageDone(int done, int total);
    PageProgress callback() {
        return [this](int done, int total) { return pageDone(done, total); };
    }
    bool cancelled() const { return m_cancelled; }
    ProgressWindow* window() const;

    static QString caption();

    // How long output goes on before its window shows, and how often events
    // are handled meanwhile (tests shorten them).
    static int showAfterMs;
    static int eventsEveryMs;

private:
    void show();

    QPointer<QWidget> m_over;
    QString m_message;
    QPointer<ProgressWindow> m_window;
    std::unique_ptr<InputGate> m_gate;
    QElapsedTimer m_started;
    QElapsedTimer m_sinceEvents;
    bool m_cancelled = false;
};

} // namespace kelvora::ui::report
