#pragma once
// Storage-level test double for the error manager: records every message the
// storage layer raises instead of showing it.

#include "storage/Reporter.h"

#include <QList>

namespace kelvora::test {

class RecordingReporter final : public storage::Reporter {
public:
    struct Entry {
        int number;
        storage::MessageValues values;
    };
    void report(int number, const storage::MessageValues& values) override {
        entries.append({number, values});
    }
    QList<int> numbers() const {
        QList<int> out;
        for (const Entry& e : entries)
            out.append(e.number);
        return out;
    }
    void clear() { entries.clear(); }

    QList<Entry> entries;
};

} // namespace kelvora::test
