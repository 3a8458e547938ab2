// Table managers on real files: creating tables inside their file, priming,
// reading in key order, the field checks of PersonsName, writes refused
// when the stored record changed, and files that are not ours.
#include "RecordingReporter.h"
#include "TempWorkDir.h"
#include "storage/Codec.h"
#include "storage/Collation.h"
#include "storage/Fields.h"
#include "storage/KeyReader.h"
#include "storage/Schema.h"
#include "storage/TableSet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>
#include <sqlite3.h>
#include <sys/stat.h>

using namespace kelvora::storage;
using kelvora::test::RecordingReporter;
using kelvora::test::TempWorkDir;

namespace {

// Lists the file's user tables sorted by name, so a test can compare the result with a fixed list
// whatever order the tables were created in.
QStringList tableNamesIn(const QString& file) {
    sqlite3* db = nullptr;
    // A read-only open, so the check itself can neither create the file nor change it.
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    // The program's own tables (the catalog, the register of openers) aside.
    sqlite3_prepare_v2(db,
                       "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'kelvora_%' ORDER BY name",
                       -1, &st, nullptr);
    QStringList names;
    // One row per table: each step yields a name until sqlite3_step stops returning SQLITE_ROW.
    while (sqlite3_step(st) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return names;
}

qint64 pragmaOf(const QString& file, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    const qint64 v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return v;
}

// Everything one context reads: the names in key order.
QStringList readAll(TableManager& tm, Field field, Key key, bool backward = false) {
    // Each successful step of the reader loads the record into the manager's buffer, which is why
    // the text is taken from tm.buffer() after every step.
    KeyReader r(tm, key);
    QStringList out;
    // Backward reading is returned in reverse key order, last record first, so callers compare it
    // with a reversed expectation.
    if (backward) {
        r.setToEnd();
        while (r.previous())
            out << tm.buffer().text(field);
    } else {
        r.setToStart();
        while (r.next())
            out << tm.buffer().text(field);
    }
    return out;
}

// Input for addReading: a day of 0 stores date 0 and a negative hour stores time 0, which the
// tests use as "no date" and "no time".
struct Reading {
    int day; // of March 2026
    int hour;
    int minute;
    // Stored as the reading's person name; an empty string gives a reading with a blank person.
    const char* person;
};

} // namespace

// QTest runs each private slot as a test, and each *_data slot feeds rows to the slot of the same
// name. Every test makes a TempWorkDir before its TableSets and expects the tables' files to
// appear in that directory.
class TableManagerTest : public QObject {
    Q_OBJECT

    void addPerson(TableSet& set, const QString& name, const QString& gender = QStringLiteral("M")) {
        // Adds one person with a valid marital status, so the insert passes the PersonsName field
        // checks that personChecks exercises.
        TableManager& tm = set.table(TableId::PersonsName);
        // Priming first blanks the shared buffer and applies defaults, so nothing from the
        // previously added person carries over into this one.
        tm.prime();
        Record& r = set.buffer(TableId::PersonsName);
        r.setText(PER::PERSONSNAME, name);
        r.setText(PER::GENDER, gender);
        r.setText(PER::MARITALSTATUS, QStringLiteral("Single"));
        // QCOMPARE returns only from this helper, so after a failed insert the calling test goes
        // on, with the failure already recorded.
        QCOMPARE(tm.insert(), WriteResult::Done);
    }

    void addReading(TableSet& set, TableId table, const Reading& reading) {
        TableManager& tm = set.table(table);
        tm.prime();
        Record& r = set.buffer(table);
        // Any table other than Glucose is written through the BLO fields, so only Glucose and
        // Bloodpre are passed in.
        const bool glucose = table == TableId::Glucose;
        // Day 0 stores date 0; otherwise the day is taken in March of a fixed year and turned into
        // the stored date number.
        const int date = reading.day ? dateNumber(QDate(2026, 3, reading.day)) : 0;
        // A negative hour stores time 0; hour 0 is a real time and goes through timeNumber.
        const int time = reading.hour >= 0 ? timeNumber(QTime(reading.hour, reading.minute)) : 0;
        r.setDate(glucose ? GLU::DATE : BLO::DATE, date);
        r.setTime(glucose ? GLU::TIME : BLO::TIME, time);
        r.setText(glucose ? GLU::PERSONNAME : BLO::PERSONNAME, QString::fromUtf8(reading.person));
        // The comment is built from the raw numbers without padding, so {3, 9, 0} becomes "3 9:0"
        // and {0, -1, 0} becomes "0 -1:0"; the tests compare these exact strings.
        r.setText(glucose ? GLU::COMMENT : BLO::COMMENT,
                  QStringLiteral("%1 %2:%3").arg(reading.day).arg(reading.hour).arg(reading.minute));
        QCOMPARE(tm.insert(), WriteResult::Done);
    }

private slots:
    // A filter on the person link keeps a person's readings, in any order:
    // a range of the key by person, the other records skipped in the others.
    void aFilterReadsOnlyOnePersonsReadings_data() {
        // A non-negative value is used as the key index in Key{TableId::Glucose, order}: 0 is the
        // by-person key and 1 the by-date key, as the row names show.
        QTest::addColumn<int>("order"); // -1: stored order
        QTest::addColumn<QString>("person");
        QTest::addColumn<QStringList>("expected"); // comments, in order
        // The filter value "ann" also matches "Ann" but not "Annabel", so the match ignores case
        // but is on the whole name. Equal names keep their entry order: days 3, 1, 2.
        QTest::newRow("by person") << 0 << QStringLiteral("ann")
                                   << QStringList{QStringLiteral("3 9:0"), QStringLiteral("1 8:0"),
                                                  QStringLiteral("2 7:0")};
        // By date the newest day comes first, so the three readings for Ann run 3, 2, 1.
        QTest::newRow("by date") << 1 << QStringLiteral("Ann")
                                 << QStringList{QStringLiteral("3 9:0"), QStringLiteral("2 7:0"),
                                                QStringLiteral("1 8:0")};
        // Stored order is the order of insertion, which happens to equal the person key's order
        // for these three: days 3, 1, 2.
        QTest::newRow("stored order")
            << -1 << QStringLiteral("ANN")
            << QStringList{QStringLiteral("3 9:0"), QStringLiteral("1 8:0"),
                           QStringLiteral("2 7:0")};
        // A blank filter value finds only the reading with an empty person (day 5). Stored order
        // visits it, while the person key leaves out blank names.
        QTest::newRow("blank name, stored order")
            << -1 << QString() << QStringList{QStringLiteral("5 6:0")};
        // No reading is for "Zed", so both directions must give an empty list.
        QTest::newRow("nobody") << 0 << QStringLiteral("Zed") << QStringList{};
    }
    void aFilterReadsOnlyOnePersonsReadings() {
        QFETCH(int, order);
        QFETCH(QString, person);
        QFETCH(QStringList, expected);
        TempWorkDir dir;
        RecordingReporter reporter;
        TableSet set(reporter);
        // Each test starts in a fresh directory, so this open creates the Glucose table.
        QVERIFY(set.relation(TableId::Glucose).open());
        // Insertion order matters here: it fixes both the stored order and the order of equal
        // names in the person key.
        for (const Reading& r :
             {Reading{3, 9, 0, "Ann"}, Reading{4, 9, 0, "Bob"}, Reading{1, 8, 0, "ann"},
              Reading{5, 6, 0, ""}, Reading{2, 7, 0, "Ann"}, Reading{6, 7, 0, "Annabel"}})
            addReading(set, TableId::Glucose, r);
        TableManager& tm = set.table(TableId::Glucose);
        // Key::storedOrder reads by record position rather than through an index.
        const Key key =
            order < 0 ? Key::storedOrder(TableId::Glucose) : Key{TableId::Glucose, order};
        KeyReader reader(tm, key);
        // A scratch record turns the name into a key value the same way stored records are keyed,
        // so "ANN", "ann" and "Ann" all give one filter value.
        Record probe(TableId::Glucose);
        probe.setText(GLU::PERSONNAME, person);
        // The filter takes the value of the key's first component, which is the person name in the
        // by-person key.
        reader.setFilter(GLU::byperson, probe.keyValue(GLU::byperson.def().components[0]));
        QStringList forward;
        reader.setToStart();
        while (reader.next())
            forward << tm.buffer().text(GLU::COMMENT);
        QCOMPARE(forward, expected);
        QStringList backward;
        reader.setToEnd();
        // Read from the end; prepending turns the backward sequence around, so it can be compared
        // with the same forward expectation.
        while (reader.previous())
            backward.prepend(tm.buffer().text(GLU::COMMENT));
        QCOMPARE(backward, expected);
        // Bob's reading (position 2) is not in the filtered list.
        QVERIFY(!reader.setAtPosition(2));
        // A filtered read that finds nothing, or refuses a position, reports no error numbers.
        QVERIFY(reporter.numbers().isEmpty());
    }

    // A record filter skips what it refuses across the pages the reader
    // reads in, both ways, and a skipped record never reaches the buffer.
    void aRecordFilterSkipsAcrossPages_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("every"); // every n-th record is taken
        // With 100 records and every 7th taken, the records with i = 0, 7, …, 98 pass: 15 records
        // spread over the reader's pages.
        QTest::newRow("a few in many pages") << 100 << 7;
        // With every = 1 each i passes i % every == 0, so all 40 records are expected.
        QTest::newRow("every one") << 40 << 1;
        // With 40 records and every = 1000, only i = 0 passes i % every == 0, so exactly one
        // record, "Drug 000", is expected.
        QTest::newRow("none") << 40 << 1000;
    }
    void aRecordFilterSkipsAcrossPages() {
        QFETCH(int, count);
        QFETCH(int, every);
        TempWorkDir dir;
        RecordingReporter reporter;
        TableSet set(reporter);
        // Opening the relation makes the PRESCRIP table ready for inserts.
        QVERIFY(set.relation(TableId::Prescripts).open());
        TableManager& tm = set.table(TableId::Prescripts);
        QStringList expected;
        for (int i = 0; i < count; ++i) {
            // Prime before each record so that the defaults are applied and nothing carries over
            // from the previous drug.
            tm.prime();
            // Zero-padded to three digits so that the drug names sort in the order they are
            // inserted: "Drug 007" sorts before "Drug 010", whereas unpadded "Drug 10" would sort
            // before "Drug 7".
            const QString drug = QStringLiteral("Drug %1").arg(i, 3, 10, QLatin1Char('0'));
            set.buffer(TableId::Prescripts).setText(PRE::DRUGNAMEASPRESCRIBED, drug);
            const QString person = i % every == 0 ? QStringLiteral("Ann") : QStringLiteral("Bob");
            set.buffer(TableId::Prescripts).setText(PRE::PERSONSNAME, person);
            QCOMPARE(tm.insert(), WriteResult::Done);
            if (i % every == 0)
                expected << drug;
        }
        KeyReader reader(tm, PRE::ByName);
        // The filter sees each candidate record whole; a false result skips the record, and the
        // reader goes on to the next one, across page bounds.
        reader.setRecordFilter([](const Record& r) {
            return r.text(PRE::PERSONSNAME).trimmed() == QLatin1String("Ann");
        });
        QStringList forward;
        reader.setToStart();
        while (reader.next()) {
            // Every record that reaches the buffer must have passed the filter.
            QCOMPARE(tm.buffer().text(PRE::PERSONSNAME).trimmed(), QStringLiteral("Ann"));
            forward << tm.buffer().text(PRE::DRUGNAMEASPRESCRIBED).trimmed();
        }
        QCOMPARE(forward, expected);
        // Records skipped by the filter do not count as a failure of the reader.
        QVERIFY(!reader.failed());
        // Bob's last records, read and refused at the end, left it as it was.
        if (!expected.isEmpty())
            QCOMPARE(tm.buffer().text(PRE::DRUGNAMEASPRESCRIBED).trimmed(), expected.last());
        QStringList backward;
        reader.setToEnd();
        // Prepending makes the backward pass comparable with the forward expectation.
        while (reader.previous())
            backward.prepend(tm.buffer().text(PRE::DRUGNAMEASPRESCRIBED).trimmed());
        QCOMPARE(backward, expected);
        QVERIFY(reporter.numbers().isEmpty());
    }

    // PersonsName and Doctors share support.db, while Prescripts has its own PRESCRIP.db; a
    // table's file appears only when that table is first opened.
    void tablesAreCreatedInsideTheirFileOnFirstOpen() {
        TempWorkDir dir;
        RecordingReporter reporter;
        TableSet set(reporter);
        // The data file must not exist before the first open; the open creates it.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("support.db"))));
        QVERIFY(set.relation(TableId::PersonsName).open());
        // After the first open only the persons table is in support.db; tables whose names start
        // with kelvora_ are left out by tableNamesIn.
        QCOMPARE(tableNamesIn(dir.filePath(QStringLiteral("support.db"))), QStringList{QStringLiteral("persons")});
        QVERIFY(set.relation(TableId::Doctors).open());
        QCOMPARE(tableNamesIn(dir.filePath(QStringLiteral("support.db"))),
                 (QStringList{QStringLiteral("doctors"), QStringLiteral("persons")}));
        QVERIFY(set.relation(TableId::Prescripts).open());
        QCOMPARE(tableNamesIn(dir.filePath(QStringLiteral("PRESCRIP.db"))), QStringList{QStringLiteral("PRESCRIP")});
        // FAMILYHI.db is never opened here, so it must not exist.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("FAMILYHI.db"))));
        QVERIFY(reporter.entries.isEmpty());

        // Owner-only files, and a version for later upgrades.
        for (const QString& name : {QStringLiteral("support.db"), QStringLiteral("support.db-wal"),
                                    QStringLiteral("support.db-shm"), QStringLiteral("PRESCRIP.db")}) {
            struct stat st {};
            QCOMPARE(::stat(QFile::encodeName(dir.filePath(name)).constData(), &st), 0);
            // Only the permission bits are compared: read and write for the owner, nothing for
            // group or others.
            QCOMPARE(st.st_mode & 0777, 0600u);
        }
        // A newly created file is stamped with the current schema version in user_version.
        QCOMPARE(pragmaOf(dir.filePath(QStringLiteral("support.db")), "PRAGMA user_version"), schema::Version);
    }

    // Opens nest: each open needs its own close, and only the last close shuts the table.
    void openCountsNestedOpens() {
        TempWorkDir dir;
        RecordingReporter reporter;
        TableSet set(reporter);
        RelationManager& rel = set.relation(TableId::Doctors);
        QVERIFY(rel.open());
        QVERIFY(rel.open());
        // The first of two closes leaves the table open for the remaining opener.
        rel.close();
        QVERIFY(rel.table().isOpen());
        rel.close();
        QVERIFY(!rel.table().isOpen());
        // Closing a table that is already closed leaves it closed and does nothing else.
        rel.close(); // one close too many does no harm
        QVERIFY(!rel.table().isOpen());
    }

    // Priming clears every field and the memo, then applies the table's defaults.
    void primeBlanksAndAppliesDefaults() {
        TempWorkDir dir;
        RecordingReporter reporter;
        TableSet set(reporter);
        QVERIFY(set.relation(TableId::Prescripts).open());
        Record& pre = set.buffer(TableId::Prescripts);
        pre.setText(PRE::DRNAME, QStringLiteral("Dr Who"));
        pre.setMemo(QStringLiteral("twice a day"));
        set.table(TableId::Prescripts).prime();
        // ACTIVE was never set, so "Y" can only come from Prescripts' defaults.
        QCOMPARE(pre.text(PRE::ACTIVE), QStringLiteral("Y"));
        QCOMPARE(pre.text(PRE::DRNAME), QString());
        QCOMPARE(pre.memo(), QString());

        set.table(TableId::PersonsName).prime();
        // PersonsName has no default that differs from a newly constructed Record, so a primed
        // buffer equals one.
        QCOMPARE(set.buffer(TableId::PersonsName), Record(TableId::PersonsName));
    }

    // Two TableSets stand for two open windows; a change made through one must be visible through
    // the other after a re-read.
    void insertFetchUpdateDeleteWithMemo() {
        TempWorkDir dir;
        RecordingReporter reporter;
        TableSet set(reporter);
        TableManager& tm = set.table(TableId::PersonsName);
        QVERIFY(tm.open());
        Record& r = set.buffer(TableId::PersonsName);
        tm.prime();
        r.setText(PER::PERSONSNAME, QStringLiteral("Mary Lou"));
        r.setText(PER::GENDER, QStringLiteral("F"));
        r.setText(PER::MARITALSTATUS, QStringLiteral("Living w/Partner"));
        r.setDate(PER::BIRTHDATE, dateNumber(QDate(1950, 7, 4)));
        r.setMemo(QStringLiteral("Pollen in spring.\nSees a cardiologist."));
        QCOMPARE(tm.insert(), WriteResult::Done);
        // A copy of the buffer after insert, to compare against what the other context fetches.
        const Record stored = r;

        // Another context finds it by key, whatever the letter case.
        TableSet other(reporter);
        QVERIFY(other.table(TableId::PersonsName).open());
        Record& o = other.buffer(TableId::PersonsName);
        // Other letter case and a trailing space still find the record through the name key.
        o.setText(PER::PERSONSNAME, QStringLiteral("MARY LOU "));
        // fetch looks up the key ByName with the values taken from the buffer and, when found,
        // loads the whole record into it.
        QVERIFY(other.table(TableId::PersonsName).fetch(PER::ByName));
        // Every field, the birth date and the memo, comes back as stored.
        QCOMPARE(o, stored);

        o.setText(PER::CITY, QStringLiteral("Springfield"));
        o.setMemo(QString());
        // Passing the snapshot taken at fetch lets update check that the stored record has not
        // changed since it was read.
        QCOMPARE(
            other.table(TableId::PersonsName).update(other.table(TableId::PersonsName).snapshot()),
            WriteResult::Done);
        // tm still knows the position it inserted at; re-reading there shows other's new city and
        // cleared memo.
        QVERIFY(tm.fetchPosition(tm.position()));
        QCOMPARE(r.text(PER::CITY), QStringLiteral("Springfield"));
        QCOMPARE(r.memo(), QString());

        // tm's snapshot comes from the re-read, so the remove is not refused as a conflict.
        QCOMPARE(tm.remove(tm.snapshot()), WriteResult::Done);
        o.setText(PER::PERSONSNAME, QStringLiteral("Mary Lou"));
        const Record before = o;
        // The record is gone, so the fetch fails.
        QVERIFY(!other.table(TableId::PersonsName).fetch(PER::ByName));
        QCOMPARE(o, before); // a failed fetch leaves the buffer alone
        // The table is empty again after the remove.
        QCOMPARE(tm.count(), 0);
        QVERIFY(reporter.entries.isEmpty());
    }

    // The key column is the key index: 1 is ByDate and 0 is byperson in both reading tables.
    void keyOrders_data() {
        QTest::addColumn<int>("table");
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("expected"); // comments ("day hour:minute") in key order
        const int glu = int(TableId::Glucose);
        const int blo = int(TableId::Bloodpre);
        // Glucose ByDate sorts days descending and times ascending: day 4 first, then day 3 at
        // 8:00 before day 3 at 20:00.
        QTest::newRow("Glu:ByDate newest day first, earliest time first")
            << glu << 1 << QStringList{QStringLiteral("4 7:0"), QStringLiteral("3 8:0"), QStringLiteral("3 20:0")};
        // Bloodpre ByDate sorts days ascending, with times ascending within a day.
        QTest::newRow("Blo:ByDate oldest first")
            << blo << 1 << QStringList{QStringLiteral("3 8:0"), QStringLiteral("3 20:0"), QStringLiteral("4 7:0")};
        // "Ann" and "ann" compare equal and keep entry order (day 4, then day 3 at 8:00) before
        // "bob". The blank-person reading is not in this key.
        QTest::newRow("Glu:byperson, equal names in entry order, no blank names")
            << glu << 0 << QStringList{QStringLiteral("4 7:0"), QStringLiteral("3 8:0"), QStringLiteral("3 20:0")};
    }
    void keyOrders() {
        QFETCH(int, table);
        QFETCH(int, key);
        QFETCH(QStringList, expected);
        TempWorkDir dir;
        RecordingReporter reporter;
        TableSet set(reporter);
        const TableId id = TableId(table);
        QVERIFY(set.table(id).open());
        // The last two readings are each missing from one kind of key; the removals below make one
        // expected list hold for both.
        const Reading readings[] = {
            {3, 20, 0, "bob"}, {4, 7, 0, "Ann"}, {3, 8, 0, "ann"}, {0, -1, 0, "Ann"}, // no date, no time
            {5, 9, 0, ""},                                                            // no person
        };
        for (const Reading& r : readings)
            addReading(set, id, r);
        const bool glucose = id == TableId::Glucose;
        const Key k{id, key};
        QStringList got = readAll(set.table(id), glucose ? GLU::COMMENT : BLO::COMMENT, k);
        got.removeAll(QStringLiteral("0 -1:0")); // visited only by the person keys
        got.removeAll(QStringLiteral("5 9:0"));  // visited only by the date keys
        QCOMPARE(got, expected);
        // A backward read gives the same records in exactly the reverse order.
        std::reverse(expected.begin(), expected.end());
        got = readAll(set.table(id), glucose ? GLU::COMMENT : BLO::COMMENT, k, true);
        got.removeAll(QStringLiteral("0 -1:0"));
        got.removeAll(QStringLiteral("5 9:0"));
        QCOMPARE(got, expected);
    }

    // A record whose key fields are blank is stored but left out of that key; it still shows in
    // the other keys and in count().
    void optionalKeysLeaveOutBlankRecords() {
        TempWorkDir dir;
        RecordingReporter reporter;
        TableSet set(reporter);
        QVERIFY(set.table(TableId::Glucose).open());
        addReading(set, TableId::Glucose, {0, -1, 0, "Ann"});
        addReading(set, TableId::Glucose, {3, 8, 0, ""});
        // Only the dated reading is in ByDate; the one with date 0 and time 0 is skipped.
        QCOMPARE(readAll(set.table(TableId::Glucose), GLU::COMMENT, GLU::ByDate), QStringList{QStringLiteral("3 8:0")});
        // Only the reading with a person is in byperson, although it has no date.
        QCOMPARE(readAll(set.table(TableId::Glucose), GLU::COMMENT, GLU::byperson), QStringList{QStringLiteral("0 -1:0")});
        // Both records are stored, whichever key leaves them out.
        QCOMPARE(set.table(TableId::Glucose).count(), 2);

        QVERIFY(set.table(TableId::PersonsName).open());
        // A person with a blank name is accepted by insert, but ByName leaves the person out.
        addPerson(set, QString());
        addPerson(set, QStringLiteral("Zed"));
        QCOMPARE(readAll(set.table(TableId::PersonsName), PER::PERSONSNAME, PER::ByName),
                 QStringList{QStringLiteral("Zed")});
    }

    // Names that differ only in case sort as equal and keep entry order; a name of 50 characters
    // is stored whole.
    void namesEqualButForCaseAndSharedNames() {
        TempWorkDir dir;
        RecordingReporter reporter;
        TableSet set(reporter);
        QVERIFY(set.table(TableId::PersonsName).open());
        const QString fifty = QStringLiteral("Maximiliana Theodora Wilhelmina Bartholomew-Smythe");
        // Guards the test's premise: the name is exactly 50 characters long.
        QCOMPARE(fifty.size(), 50);
        for (const QString& name : {QStringLiteral("smith"), QStringLiteral("Adams"), QStringLiteral("SMITH"),
                                    QStringLiteral("Smith"), fifty, QStringLiteral("Smith")})
            addPerson(set, name);
        // Expected: "Adams", then the long name ("M" sorts before "S"), then the four equal Smiths
        // in the order they were added.
        QCOMPARE(readAll(set.table(TableId::PersonsName), PER::PERSONSNAME, PER::ByName),
                 (QStringList{QStringLiteral("Adams"), fifty, QStringLiteral("smith"), QStringLiteral("SMITH"),
                              QStringLiteral("Smith"), QStringLiteral("Smith")}));

        // The 50-character name is kept whole; a reading keeps its first 35.
        Record reading(TableId::Bloodpre);
        reading.setText(BLO::PERSONNAME, fifty);
        // setText cuts the text to the field's width, 35 characters for a reading's person name.
        QCOMPARE(reading.text(BLO::PERSONNAME), fifty.left(35));

        // Starting from "sMiTh" lands on the first of the four equal names.
        TableManager& tm = set.table(TableId::PersonsName);
        KeyReader r(tm, PER::ByName);
        // Positions the reader before the first key at or after the given value; the value goes
        // through collation::keyOf, as stored keys do.
        r.setFromValues({QVariant(collation::keyOf(QStringLiteral("sMiTh")))});
        // The first of the four equal Smiths in entry order is the lower-case "smith".
        QVERIFY(r.next());
        QCOMPARE(set.buffer(TableId::PersonsName).text(PER::PERSONSNAME), QStringLiteral("smith"));
        // previous after next steps to the record before the current one, here the long name.
        QVERIFY(r.previous());
        QCOMPARE(set.buffer(TableId::PersonsName).text(PER::PERSONSNAME), fifty);
        QVERIFY(r.next());
        // Two steps forward from the long name: "smith", then "SMITH".
        QVERIFY(r.next());
        QCOMPARE(set.buffer(TableId::PersonsName).text(PER::PERSONSNAME), QStringLiteral("SMITH"));

        // From a prefix: the first name at or after "B".
        r.setFromValues({QVariant(collation::keyOf(QStringLiteral("B")))});
        QVERIFY(r.next());
        QCOMPARE(set.buffer(TableId::PersonsName).text(PER::PERSONSNAME), fifty);
        r.setFromValues({QVariant(collation::keyOf(QStringLiteral("ZZZ")))});
        // No key is at or after "ZZZ", so next fails; previous then gives the last record, the
        // last "Smith" added.
        QVERIFY(!r.next());
        QVERIFY(r.previous());
        QCOMPARE(set.buffer(TableId::PersonsName).text(PER::PERSONSNAME), QStringLiteral("Smith"));
    }

    // Many records with many equal keys, read through pages in both
    // directions and from positions in the middle, against a sort in memory.
    void pagingMatchesASortedCopy() {
        TempWorkDir dir;
        RecordingReporter reporter;
        TableSet set(reporter);
        TableManager& tm = set.table(TableId::Glucose);
        QVERIFY(tm.open());
        struct Row {
            int date, time;
            qint64 pos;
        };
        std::vector<Row> rows;
        // A fixed seed gives the same 3000 records on every run, so a failing case can be
        // repeated.
        QRandomGenerator rng(7);
        {
            // The inserts share one batch and are written only by commit.
            WriteBatch batch(tm);
            Record& r = set.buffer(TableId::Glucose);
            for (int i = 0; i < 3000; ++i) {
                tm.prime();
                // 40 possible days and 5 times make 200 date-time pairs over 3000 records, about
                // 15 records per pair, so most ordering comes down to the position tie-break.
                const int date = 50000 + int(rng.bounded(40)); // many equal days
                // Gives 1, 101, 201, 301 or 401, never 0.
                const int time = 1 + int(rng.bounded(5)) * 100;  // and equal times
                r.setDate(GLU::DATE, date);
                r.setTime(GLU::TIME, time);
                QCOMPARE(tm.insert(), WriteResult::Done);
                // position() after insert is the new record's position, kept to check the reader's
                // order.
                rows.push_back({date, time, tm.position()});
            }
            QVERIFY(batch.commit());
        }
        // The sort mirrors GLU::ByDate: newest date first, earliest time first, and records with
        // equal keys by position, which is entry order.
        std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
            if (a.date != b.date)
                return a.date > b.date;
            if (a.time != b.time)
                return a.time < b.time;
            return a.pos < b.pos;
        });
        KeyReader reader(tm, GLU::ByDate);
        reader.setToStart();
        for (const Row& row : rows) {
            QVERIFY(reader.next());
            // Each step must land on the record the sorted copy has at that place.
            QCOMPARE(tm.position(), row.pos);
            // The key as the key holds it, read when asked for.
            QCOMPARE(reader.lastKey(), reader.keyOf(set.buffer(TableId::Glucose)));
        }
        // After the last record, next reports the end.
        QVERIFY(!reader.next());
        reader.setToEnd();
        for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
            QVERIFY(reader.previous());
            QCOMPARE(tm.position(), it->pos);
        }
        // Before the first record, previous reports the start.
        QVERIFY(!reader.previous());

        // From a record in the middle: forwards it comes first; turning back
        // gives the ones before it.
        const std::size_t mid = 1234;
        // setAtPosition puts the reader just before the given record, so the following next
        // returns that record itself.
        QVERIFY(reader.setAtPosition(rows[mid].pos));
        QVERIFY(reader.next());
        QCOMPARE(tm.position(), rows[mid].pos);
        QVERIFY(reader.next());
        QCOMPARE(tm.position(), rows[mid + 1].pos);
        // Turning back after two nexts gives rows[mid] again, then the record before it.
        QVERIFY(reader.previous());
        QCOMPARE(tm.position(), rows[mid].pos);
        QVERIFY(reader.previous());
        QCOMPARE(tm.position(), rows[mid - 1].pos);
        // Setting at a position and reading backward gives the record before it, not the record
        // itself.
        QVERIFY(reader.setAtPosition(rows[mid].pos));
        QVERIFY(reader.previous());
        QCOMPARE(tm.position(), rows[mid - 1].pos);
    }

    void personChecks_data() {
        QTest::addColumn<QString>("gender");
        QTest::addColumn<QString>("marital");
        // An empty field means the insert must succeed.
        QTest::addColumn<QString>("field"); // empty: saved
        QTest::addColumn<QString>("list");
        // The expected messages list the accepted values, quoted and separated by commas.
        const QString genders = QStringLiteral("'M','F'");
        const QString statuses = QStringLiteral("'Single','Married','Living w/Partner','Divorced','SurvivingSpouse'");
        QTest::newRow("no gender") << QString() << QStringLiteral("Single") << QStringLiteral("PER:Gender") << genders;
        // Gender is checked case-sensitively, so "m" is refused.
        QTest::newRow("lower-case m") << QStringLiteral("m") << QStringLiteral("Single") << QStringLiteral("PER:Gender")
                                      << genders;
        // With both fields wrong only one check is reported, the one for gender.
        QTest::newRow("both wrong: gender first")
            << QStringLiteral("X") << QStringLiteral("single") << QStringLiteral("PER:Gender") << genders;
        QTest::newRow("no marital status") << QStringLiteral("M") << QString() << QStringLiteral("PER:MaritalStatus")
                                           << statuses;
        // Marital status is compared exactly too, so "MARRIED" is refused.
        QTest::newRow("marital status in other case")
            << QStringLiteral("F") << QStringLiteral("MARRIED") << QStringLiteral("PER:MaritalStatus") << statuses;
        // Values with no space, or with a slash, pass as long as they match the list exactly.
        QTest::newRow("surviving spouse") << QStringLiteral("F") << QStringLiteral("SurvivingSpouse") << QString()
                                          << QString();
        QTest::newRow("living with partner")
            << QStringLiteral("M") << QStringLiteral("Living w/Partner") << QString() << QString();
    }
    void personChecks() {
        QFETCH(QString, gender);
        QFETCH(QString, marital);
        QFETCH(QString, field);
        QFETCH(QString, list);
        TempWorkDir dir;
        RecordingReporter reporter;
        TableSet set(reporter);
        TableManager& tm = set.table(TableId::PersonsName);
        QVERIFY(tm.open());
        tm.prime();
        Record& r = set.buffer(TableId::PersonsName);
        r.setText(PER::PERSONSNAME, QStringLiteral("Pat"));
        r.setText(PER::GENDER, gender);
        r.setText(PER::MARITALSTATUS, marital);
        // Copy of the buffer as entered, to show that a refused insert leaves it unchanged.
        const Record entered = r;
        const WriteResult result = tm.insert();
        if (field.isEmpty()) {
            QCOMPARE(result, WriteResult::Done);
            QVERIFY(reporter.entries.isEmpty());
            return;
        }
        // A refused insert gives exactly one report, number 17, naming the field and listing its
        // accepted values.
        QCOMPARE(result, WriteResult::CheckFailed);
        QCOMPARE(reporter.numbers(), QList<int>{17});
        QCOMPARE(reporter.entries[0].values.field, field);
        QCOMPARE(reporter.entries[0].values.message, list);
        QCOMPARE(r, entered);
        // Nothing is written when a check fails.
        QCOMPARE(tm.count(), 0);
    }

    // Each write carries the snapshot its context last read; when the stored record no longer
    // matches that snapshot, update and remove return Conflict.
    void updateAndDeleteRefusedWhenTheRecordChangedMeanwhile() {
        TempWorkDir dir;
        RecordingReporter reporter;
        TableSet a(reporter);
        TableSet b(reporter);
        QVERIFY(a.table(TableId::Doctors).open());
        QVERIFY(b.table(TableId::Doctors).open());
        a.table(TableId::Doctors).prime();
        a.buffer(TableId::Doctors).setText(DOC::DOCTORSNAME, QStringLiteral("Dr Gray"));
        QCOMPARE(a.table(TableId::Doctors).insert(), WriteResult::Done);

        // b finds a's record by name in other letter case, then changes and saves it.
        b.buffer(TableId::Doctors).setText(DOC::DOCTORSNAME, QStringLiteral("dr gray"));
        QVERIFY(b.table(TableId::Doctors).fetch(DOC::ByName));
        b.buffer(TableId::Doctors).setText(DOC::SPECIALTY, QStringLiteral("Cardiology"));
        QCOMPARE(b.table(TableId::Doctors).update(b.table(TableId::Doctors).snapshot()),
                 WriteResult::Done);

        a.buffer(TableId::Doctors).setText(DOC::PHONENUMBER, QStringLiteral("(555) 123-4567"));
        const Record entered = a.buffer(TableId::Doctors);
        // a's snapshot is still the one from its insert, which b's update has since made stale.
        QCOMPARE(a.table(TableId::Doctors).update(a.table(TableId::Doctors).snapshot()),
                 WriteResult::Conflict);
        QCOMPARE(a.table(TableId::Doctors).remove(a.table(TableId::Doctors).snapshot()), WriteResult::Conflict);
        // The refused remove left the record in place.
        QCOMPARE(a.table(TableId::Doctors).count(), 1);
        QVERIFY(reporter.entries.isEmpty()); // the form shows its own message
        // A refused write leaves a's unsaved entry in the buffer.
        QCOMPARE(a.buffer(TableId::Doctors), entered);
        // Re-reading by position shows b's specialty and no phone, since a's change was never
        // written.
        QVERIFY(a.table(TableId::Doctors).fetchPosition(a.table(TableId::Doctors).position()));
        QCOMPARE(a.buffer(TableId::Doctors).text(DOC::SPECIALTY), QStringLiteral("Cardiology"));
        QCOMPARE(a.buffer(TableId::Doctors).text(DOC::PHONENUMBER), QString());

        // Once re-read, the update goes through; a record deleted meanwhile
        // is a conflict too.
        a.buffer(TableId::Doctors).setText(DOC::PHONENUMBER, QStringLiteral("(555) 123-4567"));
        // After the re-read a's snapshot matches the stored record, so the same change is saved.
        QCOMPARE(a.table(TableId::Doctors).update(a.table(TableId::Doctors).snapshot()),
                 WriteResult::Done);
        // b reads the record at a's position, which gives it a current snapshot, and removes it.
        QVERIFY(b.table(TableId::Doctors).fetchPosition(a.table(TableId::Doctors).position()));
        QCOMPARE(b.table(TableId::Doctors).remove(b.table(TableId::Doctors).snapshot()),
                 WriteResult::Done);
        // a's snapshot is of a record that no longer exists, so update is a conflict.
        QCOMPARE(a.table(TableId::Doctors).update(a.table(TableId::Doctors).snapshot()),
                 WriteResult::Conflict);
    }

    // A file that others may read (copied in, or left by an older release)
    // is made private when its owner opens it; a zero-length file is taken
    // over as a new one. -wal and -shm files left read-only by a read-only
    // open follow their data file once its owner makes it writable again,
    // or the file would stay read-only to the program.
    // A commit that wrote much (an import of a meter's readings) leaves no
    // log of its own size beside the file until the last connection closes:
    // its pages go back into the file and the log is cut, whoever wrote.
    // Another window's connection keeps the file open meanwhile.
    void aLargeCommitLeavesNoLargeLog() {
        TempWorkDir dir;
        RecordingReporter reporter;
        // other is opened first and keeps its connection to support.db during the whole import.
        TableSet other(reporter, StorageConfig{dir.path()});
        TableSet set(reporter, StorageConfig{dir.path()});
        QVERIFY(other.table(TableId::Glucose).open());
        TableManager& tm = set.table(TableId::Glucose);
        QVERIFY(tm.open());
        const QString log = dir.filePath(QStringLiteral("support.db-wal"));
        // 60000 readings are enough to push the data file past 10 MiB.
        constexpr int Readings = 60000;
        {
            WriteBatch batch(tm);
            Record& r = set.buffer(TableId::Glucose);
            for (int i = 0; i < Readings; ++i) {
                tm.prime();
                // 288 readings per day: i / 288 picks the day, so dates run from 80000 to 80208; i
                // % 288 picks the time slot.
                r.setDate(GLU::DATE, 80000 + i / 288);
                r.setTime(GLU::TIME, 1 + (i % 288) * 30000);
                // Readings cycle through 80 to 169.
                r.setNumber(GLU::READING, 80 + i % 90);
                r.setText(GLU::PERSONNAME, QStringLiteral("Ada Lovelace"));
                QCOMPARE(tm.insert(), WriteResult::Done);
            }
            QVERIFY(batch.commit());
        }
        // Shows that the commit really wrote more data than the log is allowed to keep.
        QVERIFY2(QFileInfo(dir.filePath(QStringLiteral("support.db"))).size() > 10 * 1024 * 1024,
                 "the commit wrote less than the log may hold");
        // On failure the message gives the log's size in bytes.
        QVERIFY2(QFileInfo(log).size() <= 8 * 1024 * 1024,
                 qPrintable(QString::number(QFileInfo(log).size())));
        // other's connection sees every committed reading.
        QCOMPARE(other.table(TableId::Glucose).count(), Readings);
        QVERIFY(reporter.entries.isEmpty());
    }

    void existingFilesAreMadePrivate_data() {
        QTest::addColumn<bool>("empty");
        QTest::addColumn<int>("fileMode");
        QTest::addColumn<int>("companionMode"); // -wal and -shm
        // Zero-length data file at 0644 with no companion files, so companionMode is unused.
        QTest::newRow("a zero-length file") << true << 0644 << 0;
        // A real file of ours with its data, -wal and -shm all readable by others.
        QTest::newRow("one of ours, with its -wal and -shm") << false << 0644 << 0644;
        // Data file already private, with -wal and -shm left read-only to the owner.
        QTest::newRow("-wal and -shm left read-only") << false << 0600 << 0400;
    }
    void existingFilesAreMadePrivate() {
        QFETCH(bool, empty);
        QFETCH(int, fileMode);
        QFETCH(int, companionMode);
        TempWorkDir dir;
        const QString path = dir.filePath(QStringLiteral("support.db"));
        RecordingReporter reporter;
        if (empty) {
            // An empty file opened for writing and closed again, standing for a zero-length data
            // file.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else {
            // A real file with one person; the inner scope destroys the set before the modes are
            // changed.
            TableSet set(reporter);
            QVERIFY(set.relation(TableId::PersonsName).open());
            addPerson(set, QStringLiteral("Ann"));
        }
        sqlite3* holder = nullptr; // keeps the -wal and -shm files there
        sqlite3_open(QFile::encodeName(path).constData(), &holder);
        // The holder is closed when the test function returns, after the mode checks.
        const auto closeHolder = qScopeGuard([&] { sqlite3_close(holder); });
        // sqlite3_open alone does not read the file; this statement makes the holder actually read
        // it.
        QCOMPARE(sqlite3_exec(holder, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr), SQLITE_OK);
        // A zero-length file has no companions to check, so only the data file is in the list.
        const QStringList names = empty ? QStringList{QString()}
                                        : QStringList{QString(), QStringLiteral("-wal"), QStringLiteral("-shm")};
        // The empty suffix is the data file itself and gets fileMode; the others get
        // companionMode.
        for (const QString& suffix : names)
            QVERIFY(::chmod(QFile::encodeName(path + suffix).constData(),
                            mode_t(suffix.isEmpty() ? fileMode : companionMode)) == 0);

        TableSet set(reporter);
        // Doctors lives in support.db, so opening it goes through the existing file.
        QVERIFY(set.relation(TableId::Doctors).open());
        QVERIFY(reporter.entries.isEmpty());
        // Every file in the list must now be owner read and write only.
        for (const QString& suffix : names) {
            struct stat st {};
            QCOMPARE(::stat(QFile::encodeName(path + suffix).constData(), &st), 0);
            QCOMPARE(st.st_mode & 0777, 0600u);
        }
        // The zero-length file was taken over as a new one and stamped with the current version.
        QCOMPARE(pragmaOf(path, "PRAGMA user_version"), schema::Version);
    }

    // A data file that is a link to a file elsewhere is used, but the mode
    // of what it points at is its owner's business, never ours to change.
    void aLinkedDataFileKeepsItsTargetsMode() {
        TempWorkDir dir;
        // The real file is kept in a subdirectory, apart from where the program looks.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("elsewhere")));
        const QString target = dir.filePath(QStringLiteral("elsewhere/support.db"));
        {
            sqlite3* db = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(target).constData(), &db), SQLITE_OK);
            sqlite3_close(db);
        }
        // The target is readable by others before the program opens it through the link.
        QVERIFY(::chmod(QFile::encodeName(target).constData(), 0644) == 0);
        // support.db is created as a link to the target.
        QVERIFY(QFile::link(target, dir.filePath(QStringLiteral("support.db"))));

        RecordingReporter reporter;
        {
            // The scope ends the set before the target's mode is read.
            TableSet set(reporter);
            QVERIFY(set.relation(TableId::PersonsName).open());
            addPerson(set, QStringLiteral("Ann"));
        }
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(target).constData(), &st), 0);
        // The target keeps the mode it was given, although the program wrote to it through the
        // link.
        QCOMPARE(st.st_mode & 0777, 0644u);
    }

    void filesThatAreNotOursAreRefusedAndLeftAlone_data() {
        QTest::addColumn<QByteArray>("setup"); // SQL run on a fresh file, or "text:" content
        // Not a database at all.
        QTest::newRow("plain text file") << QByteArray("text:Dear diary, today I felt fine.\n");
        // A valid SQLite file with a table the program does not know.
        QTest::newRow("another program's database") << QByteArray("CREATE TABLE notes(x); INSERT INTO notes VALUES(1);");
        // An empty database whose user_version was set by some other program.
        QTest::newRow("another program's empty database with its own version")
            << QByteArray("PRAGMA user_version=7;");
        // Carries the application id used in the next row too and the current schema::Version, but
        // its catalog gives persons a record size of 2000, which the open must refuse.
        QTest::newRow("our file, other record size")
            << QByteArray("PRAGMA application_id=1263294034; PRAGMA user_version=" + QByteArray::number(schema::Version) +
                          ";"
                          "CREATE TABLE kelvora_tables (name TEXT PRIMARY KEY, label TEXT, record_size INTEGER);"
                          "INSERT INTO kelvora_tables VALUES('persons','PersonsName',2000);"
                          "CREATE TABLE persons(pos INTEGER PRIMARY KEY, rec BLOB, memo TEXT, k0_0 TEXT);");
        // The same application id with a user_version of 99.
        QTest::newRow("a newer release's file")
            << QByteArray("PRAGMA application_id=1263294034; PRAGMA user_version=99; CREATE TABLE t(x);");
    }
    void filesThatAreNotOursAreRefusedAndLeftAlone() {
        QFETCH(QByteArray, setup);
        TempWorkDir dir;
        const QString path = dir.filePath(QStringLiteral("support.db"));
        if (setup.startsWith("text:")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // mid(5) drops the five-character "text:" prefix and writes the rest as the file's
            // content.
            f.write(setup.mid(5));
        } else {
            sqlite3* db = nullptr;
            sqlite3_open(QFile::encodeName(path).constData(), &db);
            // The row's statements are run on a fresh file to build the foreign database.
            QCOMPARE(sqlite3_exec(db, setup.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        }
        QFile before(path);
        QVERIFY(before.open(QIODevice::ReadOnly));
        // The exact bytes before the open, to show that a refused open does not change them.
        const QByteArray original = before.readAll();
        before.close();

        RecordingReporter reporter;
        {
            TableSet set(reporter);
            // The open is refused with exactly one report, number 26, naming the PersonsName table
            // and carrying an error text.
            QVERIFY(!set.relation(TableId::PersonsName).open());
            QCOMPARE(reporter.numbers(), QList<int>{26});
            QCOMPARE(reporter.entries[0].values.file, QStringLiteral("PersonsName"));
            QVERIFY(!reporter.entries[0].values.errorText.isEmpty());
        }
        QFile after(path);
        QVERIFY(after.open(QIODevice::ReadOnly));
        // After the set is destroyed the file is still byte for byte what it was.
        QCOMPARE(after.readAll(), original);
    }
};

// QTEST_GUILESS_MAIN runs the tests with a QCoreApplication; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TableManagerTest)
#include "tst_tablemanager.moc"
