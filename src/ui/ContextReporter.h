#pragma once
// Lets the storage layer of one window context report through the error
// manager, with that context's status.

#include "storage/Reporter.h"
#include "ui/ErrorManager.h"

namespace kelvora::ui {

class ContextReporter final : public storage::Reporter {
public:
    ContextReporter(ErrorManager& manager, ErrorStatus& status)
        : m_manager(manager)
        , m_status(status) {}

    void report(int number, const storage::MessageValues& values) override {
        m_manager.show(m_status, number, values);
    }

private:
    ErrorManager& m_manager;
    ErrorStatus& m_status;
};

} // namespace kelvora::ui
