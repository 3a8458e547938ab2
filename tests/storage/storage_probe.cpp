// A second process for the storage tests and the fault-injection run: a
// writer to be killed mid-stream, a reader of a folder that cannot be
// written, an opener, a reader of every key of a damaged file. It prints
// what happened, one fact a line, for the caller to read.
#include "storage/Codec.h"
#include "storage/Fields.h"
#include "storage/KeyReader.h"
#include "storage/TableSet.h"

#include <QCoreApplication>
#include <QDate>
#include <QRandomGenerator>
#include <QThread>

#include <cstdio>
#include <map>
#include <vector>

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
    // A file left by a process that died is checked as the window runs.
    while (set.continueChecks(50)) {
    }
    // Another window's context opening the same file.
    TableSet other(reporter, StorageConfig{dir, 500});
    std::printf("second %d\n", other.relation(TableId::Doctors).open() ? 1 : 0);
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

// Opens a table as a window would and says whether it could; `hold` keeps
// it open until the probe's input closes.
int opener(const QString& dir, bool hold) {
    PrintingReporter reporter;
    TableSet set(reporter, StorageConfig{dir, 2000});
    std::printf("opened %d\n", set.relation(TableId::PersonsName).open() ? 1 : 0);
    std::fflush(stdout);
    while (hold && std::getchar() != EOF) {
    }
    return 0;
}

// Inserts, updates and deletes readings at random until killed. Before each
// write it prints what it tries ("try"), after the commit what is stored:
// "ins ID VALUE", "upd ID VALUE", "del ID". A reading is known by its comment
// "id ID"; its value is the systolic figure.
int mixed(const QString& dir, quint32 seed) {
    PrintingReporter reporter;
    TableSet set(reporter, StorageConfig{dir, 10000});
    TableManager& tm = set.table(TableId::Bloodpre);
    if (!tm.open())
        return 1;
    Record& r = set.buffer(TableId::Bloodpre);
    QRandomGenerator random(seed);
    std::map<int, qint64> live; // id -> position
    for (int id = 1;; ) {
        const int choice = live.size() < 20 ? 0 : int(random.bounded(3));
        const int value = int(random.bounded(60, 200));
        if (choice == 0) {
            tm.prime();
            r.setDate(BLO::DATE, dateNumber(QDate(2026, 1, 1)) + id % 365);
            r.setTime(BLO::TIME, 1 + id);
            r.setNumber(BLO::SYSTOLIC, value);
            r.setText(BLO::COMMENT, QStringLiteral("id %1").arg(id));
            r.setText(BLO::PERSONNAME, QStringLiteral("Mixed"));
            std::printf("try ins %d %d\n", id, value);
            std::fflush(stdout);
            if (tm.insert() != WriteResult::Done)
                return 2;
            live[id] = tm.position();
            std::printf("ins %d %d\n", id, value);
            ++id;
        } else {
            auto it = live.begin();
            std::advance(it, random.bounded(int(live.size())));
            if (!tm.fetchPosition(it->second))
                return 3;
            const RowSnapshot read = tm.snapshot();
            if (choice == 1) {
                r.setNumber(BLO::SYSTOLIC, value);
                std::printf("try upd %d %d\n", it->first, value);
                std::fflush(stdout);
                if (tm.update(read) != WriteResult::Done)
                    return 4;
                std::printf("upd %d %d\n", it->first, value);
            } else {
                std::printf("try del %d\n", it->first);
                std::fflush(stdout);
                if (tm.remove(read) != WriteResult::Done)
                    return 5;
                std::printf("del %d\n", it->first);
                live.erase(it);
            }
        }
        std::fflush(stdout);
    }
}

// Opens every table of a file that may be damaged and reads it in every
// key order, both ways, to the end. Messages are printed and it goes on,
// as the program would after a notice; "done" when everything ended.
int readAll(const QString& dir) {
    PrintingReporter reporter;
    TableSet set(reporter, StorageConfig{dir, 2000});
    long rows = 0;
    for (TableId t : {TableId::PersonsName, TableId::Doctors, TableId::PlanName, TableId::Bloodpre, TableId::Glucose}) {
        RelationManager& rel = set.relation(t);
        if (!rel.open())
            continue;
        // A file left by a process that died is checked first, to its end.
        while (set.continueChecks(50)) {
        }
        for (int k = 0; k < int(table(t).keys.size()); ++k)
            for (bool backward : {false, true}) {
                KeyReader reader(rel.table(), Key{t, k});
                backward ? reader.setToEnd() : reader.setToStart();
                while (backward ? reader.previous() : reader.next())
                    ++rows;
            }
        rel.close();
    }
    std::printf("done %ld\n", rows);
    std::fflush(stdout);
    return 0;
}

// Fills a new folder's files with a little of everything, for damaging.
int fill(const QString& dir, int count) {
    PrintingReporter reporter;
    TableSet set(reporter, StorageConfig{dir, 10000});
    for (TableId t : {TableId::PersonsName, TableId::Doctors, TableId::PlanName, TableId::Bloodpre, TableId::Glucose})
        if (!set.table(t).open())
            return 1;
    WriteBatch batch(set.table(TableId::PersonsName));
    for (int i = 0; i < count; ++i) {
        set.table(TableId::PersonsName).prime();
        Record& p = set.buffer(TableId::PersonsName);
        p.setText(PER::PERSONSNAME, QStringLiteral("Person %1").arg(i * 7919 % 10007));
        p.setText(PER::GENDER, QStringLiteral("F"));
        p.setText(PER::MARITALSTATUS, QStringLiteral("Single"));
        p.setMemo(QStringLiteral("memo %1").arg(i));
        set.table(TableId::Doctors).prime();
        set.buffer(TableId::Doctors).setText(DOC::DOCTORSNAME, QStringLiteral("Dr %1").arg(i));
        set.table(TableId::PlanName).prime();
        set.buffer(TableId::PlanName).setText(PLA::PLANNAME, QStringLiteral("Plan %1").arg(i));
        set.table(TableId::Bloodpre).prime();
        Record& b = set.buffer(TableId::Bloodpre);
        b.setDate(BLO::DATE, dateNumber(QDate(2026, 1, 1)) + i % 365);
        b.setTime(BLO::TIME, 1 + i);
        b.setText(BLO::PERSONNAME, QStringLiteral("Person %1").arg(i % 17));
        set.table(TableId::Glucose).prime();
        Record& g = set.buffer(TableId::Glucose);
        g.setDate(GLU::DATE, dateNumber(QDate(2026, 1, 1)) + i % 300);
        g.setText(GLU::PERSONNAME, QStringLiteral("Person %1").arg(i % 13));
        for (TableId t : {TableId::PersonsName, TableId::Doctors, TableId::PlanName, TableId::Bloodpre, TableId::Glucose})
            if (set.table(t).insert() != WriteResult::Done)
                return 2;
    }
    return batch.commit() ? 0 : 3;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 4 && args[1] == QStringLiteral("writer"))
        return writer(args[2], args[3].toInt());
    if (args.size() >= 3 && args[1] == QStringLiteral("reader"))
        return reader(args[2]);
    if (args.size() >= 3 && (args[1] == QStringLiteral("open") || args[1] == QStringLiteral("hold")))
        return opener(args[2], args[1] == QStringLiteral("hold"));
    if (args.size() >= 4 && args[1] == QStringLiteral("mixed"))
        return mixed(args[2], args[3].toUInt());
    if (args.size() >= 3 && args[1] == QStringLiteral("readall"))
        return readAll(args[2]);
    if (args.size() >= 4 && args[1] == QStringLiteral("fill"))
        return fill(args[2], args[3].toInt());
    std::fprintf(stderr, "usage: storage_probe writer DIR COUNT | reader DIR | open DIR | hold DIR | mixed DIR SEED | readall DIR | fill DIR COUNT\n");
    return 64;
}
