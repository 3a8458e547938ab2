#pragma once
// Lets the storage layer of one window context report through the error
// manager, with that context's status.

#include "storage/Reporter.h"
#include "ui/ErrorManager.h"
#include "ui/LongWorkProgress.h"

#include <functional>
#include <memory>

namespace kelvora::ui {

class ContextReporter final : public storage::Reporter {
public:
    ContextReporter(ErrorManager& manager, ErrorStatus& status)
        : m_manager(manager)
        , m_status(status) {}

    void report(int number, const storage::MessageValues& values) override {
        m_manager.show(m_status, number, values);
    }

    // Work begun while other work shows (a file opened by a timer that ran
    // meanwhile) goes on under the window already there.
    void workBegins(storage::LongWork work, const QString& fileName) override {
        if (m_works++ == 0)
            m_work = std::make_unique<LongWorkProgress>(work, fileName);
    }
    void workAdvances(int percent) override {
        if (m_work)
            m_work->advance(percent);
    }
    void workEnds() override {
        if (m_works > 0 && --m_works == 0)
            m_work.reset();
    }
    bool workCancelled() override { return m_work && m_work->cancelled(); }

    // The context drives a check going on in the background.
    void backgroundCheck(const QString& fileName, bool going) override {
        if (onBackgroundCheck)
            onBackgroundCheck(fileName, going);
    }
    std::function<void(const QString& fileName, bool going)> onBackgroundCheck;
    // Long work of this context going on (its window lets timers run).
    bool working() const { return m_works > 0; }

private:
    int m_works = 0;
    std::unique_ptr<LongWorkProgress> m_work;
    ErrorManager& m_manager;
    ErrorStatus& m_status;
};

} // namespace kelvora::ui
