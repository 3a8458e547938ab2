// Names in key order as the user's language orders them: accents beside
// their base letters, case ignored, while keys that compare equal stay
// exactly the names equal but for case. Files keyed by an older release or
// under another language are keyed again when opened.
#include "RecordingReporter.h"
#include "TempWorkDir.h"
#include "storage/Codec.h"
#include "storage/Collation.h"
#include "storage/Fields.h"
#include "storage/KeyReader.h"
#include "storage/KeyRepair.h"
#include "storage/Schema.h"
#include "storage/TableSet.h"

#include <QFile>
#include <QTest>

#include <sqlite3.h>

using namespace kelvora::storage;
using kelvora::test::RecordingReporter;
using kelvora::test::TempWorkDir;

namespace {

// Walks the persons table by its name key and reads each name from the table's buffer after every
// step. The backward walk prepends each name, so both directions yield the same list and one
// expected list checks both.
QStringList namesByName(TableManager& tm, bool backward = false) {
    KeyReader r(tm, PER::ByName);
    QStringList out;
    if (backward) {
        r.setToEnd();
        while (r.previous())
            out.prepend(tm.buffer().text(PER::PERSONSNAME));
    } else {
        r.setToStart();
        while (r.next())
            out << tm.buffer().text(PER::PERSONSNAME);
    }
    return out;
}

void addPeople(TableSet& set, const QStringList& names) {
    TableManager& tm = set.table(TableId::PersonsName);
    for (const QString& name : names) {
        // Each insert is preceded by prime on the table, and the name and other fields are then
        // set in the set's persons buffer; every insert must report Done.
        tm.prime();
        Record& r = set.buffer(TableId::PersonsName);
        r.setText(PER::PERSONSNAME, name);
        r.setText(PER::GENDER, QStringLiteral("F"));
        r.setText(PER::MARITALSTATUS, QStringLiteral("Single"));
        QCOMPARE(tm.insert(), WriteResult::Done);
    }
}

// Reads the first column of every row a query returns, through a separate read-only SQLite
// connection, so the file can be inspected as stored without going through the storage classes.
QStringList column(const QString& file, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    QStringList out;
    while (sqlite3_step(st) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// The key check that runs after a crash, on the file as it is now.
bool keysAgree(const QString& file) {
    // A fresh connection sees only what has reached the file, not state held by a table set.
    Connection c;
    return c.open(file, true) && keys::check(c, "support", true);
}

// The keys were built anew, with the long work told from start to end.
bool rekeyed(const RecordingReporter& reporter) {
    // Only a Sort work that was reported as ended counts; one that started without ending does
    // not.
    for (const RecordingReporter::Work& w : reporter.works)
        if (w.work == LongWork::Sort && w.ended)
            return true;
    return false;
}

// The names mix case (ZOE beside Zoé), accents on first and later letters, and initials Å and Ö
// whose place depends on the language, so one list gives a different order per language.
const QStringList kNames{
    QStringLiteral("Zoé"),  QStringLiteral("Éléonore"), QStringLiteral("eddie"),
    QStringLiteral("Emma"), QStringLiteral("Ålesund"),  QStringLiteral("Zora"),
    QStringLiteral("ZOE"),  QStringLiteral("Adam"),     QStringLiteral("Öberg"),
    QStringLiteral("Otto"), QStringLiteral("Ofen")};

} // namespace

class CollationTest : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test function and restores US English, so a language chosen by one test
    // never carries into the next.
    void cleanup() { collation::setLocale(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void namesReadInTheLanguagesOrder_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("expected");
        // Accented letters beside their base letter; the unaccented name
        // first when two differ only by accents.
        const QStringList alike{
            QStringLiteral("Adam"),     QStringLiteral("Ålesund"), QStringLiteral("eddie"),
            QStringLiteral("Éléonore"), QStringLiteral("Emma"),    QStringLiteral("Öberg"),
            QStringLiteral("Ofen"),     QStringLiteral("Otto"),    QStringLiteral("ZOE"),
            QStringLiteral("Zoé"),      QStringLiteral("Zora")};
        QTest::newRow("en_US") << QStringLiteral("en_US") << alike;
        QTest::newRow("fr_FR") << QStringLiteral("fr_FR") << alike;
        QTest::newRow("de_DE") << QStringLiteral("de_DE") << alike;
        // Swedish: Å and Ö are letters of their own, after Z.
        QTest::newRow("sv_SE") << QStringLiteral("sv_SE")
                               << QStringList{QStringLiteral("Adam"),     QStringLiteral("eddie"),
                                              QStringLiteral("Éléonore"), QStringLiteral("Emma"),
                                              QStringLiteral("Ofen"),     QStringLiteral("Otto"),
                                              QStringLiteral("ZOE"),      QStringLiteral("Zoé"),
                                              QStringLiteral("Zora"),     QStringLiteral("Ålesund"),
                                              QStringLiteral("Öberg")};
    }
    // Each row opens a fresh persons table in its own work directory. An empty reporter afterwards
    // means that adding and reading the names reported nothing.
    void namesReadInTheLanguagesOrder() {
        QFETCH(QString, locale);
        QFETCH(QStringList, expected);
        collation::setLocale(QLocale(locale));
        TempWorkDir dir;
        RecordingReporter reporter;
        TableSet set(reporter);
        QVERIFY(set.table(TableId::PersonsName).open());
        addPeople(set, kNames);
        QCOMPARE(namesByName(set.table(TableId::PersonsName)), expected);
        QCOMPARE(namesByName(set.table(TableId::PersonsName), true), expected);
        QVERIFY(reporter.entries.isEmpty());
    }

    // A person's readings are those whose link is the person's name but for
    // case and trailing blanks: never a name that only sorts beside it.
    void aPersonsReadingsAreExactlyTheirs_data() {
        QTest::addColumn<QString>("person");
        QTest::addColumn<QStringList>("expected"); // the links of the readings selected, as read
        QTest::newRow("no accent")
            << QStringLiteral("zoe") << QStringList{QStringLiteral("Zoe"), QStringLiteral("ZOE")};
        QTest::newRow("accent") << QStringLiteral("ZOÉ")
                                << QStringList{QStringLiteral("Zoé"), QStringLiteral("zoé")};
        QTest::newRow("a character the order ignores")
            << QStringLiteral("Ann") << QStringList{QStringLiteral("Ann")};
        // Ann and Ann with a zero-width space each match only themselves, so two names that the
        // order treats alike are still told apart by the filter.
        QTest::newRow("with it") << QStringLiteral("Ann\u200b")
                                 << QStringList{QStringLiteral("Ann\u200b")};
        // STRASSE and Straße match each other because ß upper-cases to SS before the key is built.
        QTest::newRow("sharp s is upper-cased as SS")
            << QStringLiteral("Straße")
            << QStringList{QStringLiteral("STRASSE"), QStringLiteral("Straße")};
        // "Zo" sorts just before Zoe and Zora but matches neither, which shows the filter compares
        // whole keys, not prefixes.
        QTest::newRow("nobody") << QStringLiteral("Zo") << QStringList{};
    }
    void aPersonsReadingsAreExactlyTheirs() {
        QFETCH(QString, person);
        QFETCH(QStringList, expected);
        TempWorkDir dir;
        RecordingReporter reporter;
        TableSet set(reporter);
        QVERIFY(set.table(TableId::Bloodpre).open());
        TableManager& tm = set.table(TableId::Bloodpre);
        // "zoé  " is stored with trailing blanks and is expected back as "zoé". Zora sorts next to
        // Zoe but belongs to no one tested here.
        for (const QString& link :
             {QStringLiteral("Zoe"), QStringLiteral("Zoé"), QStringLiteral("ZOE"),
              QStringLiteral("zoé  "), QStringLiteral("Ann"), QStringLiteral("Ann\u200b"),
              QStringLiteral("STRASSE"), QStringLiteral("Straße"), QStringLiteral("Zora")}) {
            tm.prime();
            set.buffer(TableId::Bloodpre).setText(BLO::PERSONNAME, link);
            set.buffer(TableId::Bloodpre).setDate(BLO::DATE, dateNumber(QDate(2026, 3, 1)));
            QCOMPARE(tm.insert(), WriteResult::Done);
        }
        // The filter value is made exactly like a stored key, from a probe record holding the
        // person's name in the link field.
        Record probe(TableId::Bloodpre);
        probe.setText(BLO::PERSONNAME, person);
        const QVariant link = probe.keyValue(BLO::byperson.def().components[0]);
        // The same filter is applied under the name key, the date key and the stored order. Each
        // order returns rows in its own sequence, so both lists are sorted before comparing.
        for (const Key order : {BLO::byperson, BLO::ByDate, Key::storedOrder(TableId::Bloodpre)}) {
            KeyReader reader(tm, order);
            reader.setFilter(BLO::byperson, link);
            reader.setToStart();
            QStringList got;
            while (reader.next())
                got << tm.buffer().text(BLO::PERSONNAME);
            got.sort();
            QStringList want = expected;
            want.sort();
            QCOMPARE(got, want);
        }
        // Looking the person up by the key finds that name, not a neighbour.
        tm.buffer().setText(BLO::PERSONNAME, person);
        QCOMPARE(tm.fetch(BLO::byperson), !expected.isEmpty());
        if (!expected.isEmpty())
            QVERIFY(expected.contains(tm.buffer().text(BLO::PERSONNAME)));
    }

    // A file of the release before, its name keys upper-cased text, reads in
    // the language's order once opened, and its keys pass the check.
    void aFileWithUpperCasedKeysIsKeyedAgain() {
        // The French order is set here, and cleanup restores the default afterwards.
        collation::setLocale(QLocale(QStringLiteral("fr_FR")));
        TempWorkDir dir;
        const QString file = dir.filePath(QStringLiteral("support.db"));
        {
            // The file is written directly in the earlier layout: schema version 2, a text key
            // column k0_0, and an index that leaves out rows whose key is empty.
            sqlite3* db = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
            const QByteArray size = QByteArray::number(table(TableId::PersonsName).recordSize);
            const QByteArray old =
                "PRAGMA journal_mode=WAL; PRAGMA application_id=1263294034; PRAGMA user_version=2;"
                "CREATE TABLE kelvora_tables (name TEXT PRIMARY KEY, label TEXT NOT NULL, "
                "record_size INTEGER NOT NULL);"
                "INSERT INTO kelvora_tables VALUES('persons', 'PersonsName', " +
                size +
                ");"
                "CREATE TABLE persons (pos INTEGER PRIMARY KEY, rec BLOB NOT NULL, memo TEXT NOT "
                "NULL DEFAULT '', k0_0 TEXT);"
                "CREATE INDEX persons_key0 ON persons (k0_0, pos) WHERE (k0_0 <> '');";
            QCOMPARE(sqlite3_exec(db, old.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
            // A record with an empty name is added after the eleven names. Reading by name after
            // reopening still yields only the eleven.
            for (const QString& name : kNames + QStringList{QString()}) {
                Record r(TableId::PersonsName);
                r.setText(PER::PERSONSNAME, name);
                r.setText(PER::GENDER, QStringLiteral("M"));
                // The old key is the normalizeKeyText form of the name, stored as UTF-8 text;
                // opening must replace it with collation keys.
                const QByteArray key = normalizeKeyText(name).toUtf8();
                sqlite3_stmt* st = nullptr;
                sqlite3_prepare_v2(db, "INSERT INTO persons (rec, k0_0) VALUES (?, ?)", -1, &st,
                                   nullptr);
                sqlite3_bind_blob(st, 1, r.bytes().constData(), int(r.bytes().size()),
                                  SQLITE_TRANSIENT);
                sqlite3_bind_text(st, 2, key.constData(), int(key.size()), SQLITE_TRANSIENT);
                QCOMPARE(sqlite3_step(st), SQLITE_DONE);
                sqlite3_finalize(st);
            }
            sqlite3_close(db);
        }
        // The record bytes are captured before opening, to show that rekeying leaves every record
        // unchanged.
        const QStringList records = column(file, "SELECT hex(rec) FROM persons ORDER BY pos");
        {
            RecordingReporter reporter;
            TableSet set(reporter);
            QVERIFY(set.table(TableId::PersonsName).open());
            // Opening rebuilds the keys without reporting a problem. The rebuild shows up as a
            // finished Sort work, checked further down.
            QVERIFY(reporter.entries.isEmpty());
            const QStringList expected{
                QStringLiteral("Adam"),     QStringLiteral("Ålesund"), QStringLiteral("eddie"),
                QStringLiteral("Éléonore"), QStringLiteral("Emma"),    QStringLiteral("Öberg"),
                QStringLiteral("Ofen"),     QStringLiteral("Otto"),    QStringLiteral("ZOE"),
                QStringLiteral("Zoé"),      QStringLiteral("Zora")};
            QCOMPARE(namesByName(set.table(TableId::PersonsName)), expected);
            QCOMPARE(namesByName(set.table(TableId::PersonsName), true), expected);
            // "e" finds the first name beginning with an e, accented or not.
            KeyReader r(set.table(TableId::PersonsName), PER::ByName);
            // The reader starts at the first key not below the key of "e". Under French order
            // eddie precedes Éléonore, so eddie comes first.
            r.setFromValues({collation::keyOf(QStringLiteral("e"))});
            QVERIFY(r.next());
            QCOMPARE(set.buffer(TableId::PersonsName).text(PER::PERSONSNAME),
                     QStringLiteral("eddie"));
            QVERIFY(rekeyed(reporter));
        }
        // After reopening, the file carries the current schema version, every k0_0 value is a
        // blob, and kelvora_collation holds the name of the collation in use.
        QCOMPARE(column(file, "PRAGMA user_version"),
                 QStringList{QString::number(schema::Version)});
        QCOMPARE(column(file, "SELECT DISTINCT typeof(k0_0) FROM persons"),
                 QStringList{QStringLiteral("blob")});
        QCOMPARE(column(file, "SELECT hex(rec) FROM persons ORDER BY pos"), records);
        QCOMPARE(column(file, "SELECT name FROM kelvora_collation"),
                 QStringList{collation::name()});
        QVERIFY(keysAgree(file));
    }

    // Keys follow the language of the process that opens the file.
    void aFileOpenedUnderAnotherLanguageIsKeyedForIt() {
        TempWorkDir dir;
        const QString file = dir.filePath(QStringLiteral("support.db"));
        // Under Swedish order Ålesund follows Zora; under German it sits beside Adam. The second
        // open must rebuild the keys to read Adam, Ålesund, Zora.
        const QStringList names{QStringLiteral("Zora"), QStringLiteral("Ålesund"),
                                QStringLiteral("Adam")};
        collation::setLocale(QLocale(QStringLiteral("sv_SE")));
        {
            RecordingReporter reporter;
            TableSet set(reporter);
            QVERIFY(set.table(TableId::PersonsName).open());
            addPeople(set, names);
            QCOMPARE(namesByName(set.table(TableId::PersonsName)),
                     (QStringList{QStringLiteral("Adam"), QStringLiteral("Zora"),
                                  QStringLiteral("Ålesund")}));
        }
        // The keys written under Swedish order must pass the check before the language changes.
        QVERIFY(keysAgree(file));
        collation::setLocale(QLocale(QStringLiteral("de_DE")));
        {
            RecordingReporter reporter;
            TableSet set(reporter);
            QVERIFY(set.table(TableId::PersonsName).open());
            QVERIFY(reporter.entries.isEmpty());
            QCOMPARE(namesByName(set.table(TableId::PersonsName)),
                     (QStringList{QStringLiteral("Adam"), QStringLiteral("Ålesund"),
                                  QStringLiteral("Zora")}));
            QVERIFY(rekeyed(reporter));
        }
        QCOMPARE(column(file, "SELECT name FROM kelvora_collation"),
                 QStringList{collation::name()});
        QVERIFY(keysAgree(file));
        // Opened again under the same language: nothing to do.
        RecordingReporter reporter;
        TableSet set(reporter);
        QVERIFY(set.table(TableId::PersonsName).open());
        QVERIFY(reporter.works.isEmpty());
    }
};

QTEST_GUILESS_MAIN(CollationTest)
#include "tst_collation.moc"
