#pragma once
// Storage-level test double for the error manager: records every message the
// storage layer raises instead of showing it.

#include "storage/Reporter.h"

#include <QList>
#include <QStringList>

#include <functional>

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
    void clear() {
        entries.clear();
        works.clear();
        backgroundChecks.clear();
    }

    // Long work as it was told: what, on which file, each percentage, and
    // whether it ended.
    struct Work {
        storage::LongWork work;
        QString fileName;
        QList<int> percents;
        bool ended = false;
    };
    void workBegins(storage::LongWork work, const QString& fileName) override { works.append({work, fileName, {}, false}); }
    void workAdvances(int percent) override {
        if (!works.isEmpty())
            works.last().percents.append(percent);
    }
    void workEnds() override {
        if (!works.isEmpty())
            works.last().ended = true;
    }
    // Whether the user stopped the work, asked as it goes: the test answers
    // (and may act meanwhile, as another program letting a lock go).
    bool workCancelled() override { return cancelled && cancelled(); }
    std::function<bool()> cancelled;

    // Checks told as going on in the background, and ended: "support.db on",
    // "support.db off".
    void backgroundCheck(const QString& fileName, bool going) override {
        backgroundChecks.append(fileName +
                                (going ? QStringLiteral(" on") : QStringLiteral(" off")));
    }
    QStringList backgroundChecks;

    QList<Entry> entries;
    QList<Work> works;
};

} // namespace kelvora::test
