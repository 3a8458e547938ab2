// A second process for the storage tests: a writer to be killed mid-stream,
// and a reader of a folder that cannot be written. It prints what happened,
// one fact a line, for the test to read.
#include "storage/Codec.h"
#include "storage/Fields.h"
#include "storage/KeyReader.h"
#include "storage/TableSet.h"

#include <QCoreApplication>
#include <QDate>
#include <QThread>

#include <cstdio>

using namespace kelvora::storage;

namespace {

class PrintingReporter final : public Reporter {
public:
    void report(int number, const MessageValues& v) override {
        std::printf("message %d %s\n", number, qPrintable(v.errorText));
        std::fflush(stdout);
    }
};

int writer(const QString& dir, int count) {
    PrintingReporter reporter;
    TableSet set(reporter, StorageConfig{dir, 10000});
    TableManager& tm = set.table(TableId::Bloodpre);
    if (!tm.open())
        return 1;
    Record& r = set.buffer(TableId::Bloodpre);
    for (int i = 1; i <= count; ++i) {
        tm.prime();
        r.setDate(BLO::DATE, dateNumber(QDate(2026, 1, 1)) + i % 365);
        r.setTime(BLO::TIME, 1 + i);
        r.setNumber(BLO::SYSTOLIC, 120);
        r.setText(BLO::COMMENT, QStringLiteral("row %1").arg(i));
        r.setText(BLO::PERSONNAME, QStringLiteral("Writer"));
        // A refused write is reported and the writer goes on: only what it
        // reports committed must be found afterwards.
        if (tm.insert() != WriteResult::Done) {
            std::printf("failed %d\n", i);
            std::fflush(stdout);
            QThread::msleep(2);
            continue;
        }
        std::printf("committed %d\n", i);
        std::fflush(stdout);
    }
    return 0;
}

int reader(const QString& dir) {
    PrintingReporter reporter;
    TableSet set(reporter, StorageConfig{dir, 500});
    RelationManager& rel = set.relation(TableId::Doctors);
    if (!rel.open())
        return 1;
    std::printf("readonly %d\n", rel.table().isReadOnly() ? 1 : 0);
    KeyReader r(rel.table(), DOC::ByName);
    r.setToStart();
    while (r.next())
        std::printf("name %s\n", qPrintable(set.buffer(TableId::Doctors).text(DOC::DOCTORSNAME)));
    set.buffer(TableId::Doctors).setText(DOC::SPECIALTY, QStringLiteral("Changed"));
    std::printf("update %d\n", int(rel.update(rel.table().snapshot())));
    rel.table().prime();
    set.buffer(TableId::Doctors).setText(DOC::DOCTORSNAME, QStringLiteral("Dr New"));
    std::printf("insert %d\n", int(rel.insert()));
    std::fflush(stdout);
    return 0;
}

// Opens a table as a window would and says whether it could.
int opener(const QString& dir) {
    PrintingReporter reporter;
    TableSet set(reporter, StorageConfig{dir, 2000});
    std::printf("opened %d\n", set.relation(TableId::PersonsName).open() ? 1 : 0);
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 4 && args[1] == QStringLiteral("writer"))
        return writer(args[2], args[3].toInt());
    if (args.size() >= 3 && args[1] == QStringLiteral("reader"))
        return reader(args[2]);
    if (args.size() >= 3 && args[1] == QStringLiteral("open"))
        return opener(args[2]);
    std::fprintf(stderr, "usage: storage_probe writer DIR COUNT | reader DIR | open DIR\n");
    return 64;
}
