#pragma once
// What the user sees while the storage layer works through a whole file (the
// check after the program or another one died with the file open, a repair):
// nothing while it is short; past a moment, a small window over the active
// one saying which file is being checked or repaired, with a bar. The window
// has no Cancel: a file half checked is no use, and the work must end.
//
// A wait for another window or program to let go of a file is the one work
// that can be cancelled: its window shows at once (the storage layer told it
// only after a moment) and has a Cancel button.
//
// Input waits while the work runs; the windows still repaint and timers
// still run, every few hundredths of a second. During a wait, input reaches
// the waiting window (its Cancel) and no other.

#include "storage/Reporter.h"

#include <QElapsedTimer>
#include <QPointer>

#include <memory>

class QProgressDialog;

namespace kelvora::ui {

class InputGate;

class LongWorkProgress final {
public:
    LongWorkProgress(storage::LongWork work, const QString& fileName);
    ~LongWorkProgress();
    LongWorkProgress(const LongWorkProgress&) = delete;
    LongWorkProgress& operator=(const LongWorkProgress&) = delete;

    // -1: going on, how far unknown.
    void advance(int percent);
    // The user cancelled the work (a wait only).
    bool cancelled() const { return m_cancelled; }

    static QString messageFor(storage::LongWork work, const QString& fileName);

    // How long work goes on before its window shows, and how often the
    // windows are repainted while it shows (tests shorten them).
    static int showAfterMs;
    static int repaintEveryMs;

private:
    void show();

    QString m_message;
    bool m_cancellable = false;
    bool m_cancelled = false;
    std::unique_ptr<InputGate> m_inputGate;
    QElapsedTimer m_started;
    QElapsedTimer m_sincePaint;
    // Owned by the window it stands over, which could close meanwhile.
    QPointer<QProgressDialog> m_window;
    bool m_shown = false;
};

} // namespace kelvora::ui
