/*
 * Tests the INI-backed settings store and its in-memory double against the same cases, then
 * behaviour only the INI store has: the section list kept under a reserved group and rewritten at
 * shutdown, owner-only file permissions, replacing a symbolic link at the file name, and the
 * declared setting keys with their defaults and validation. init() gives every test function a
 * fresh temporary directory, and the INI cases point the store at Kelvo.ini inside it. Data-driven
 * cases that take their store from makeStore() need implementations() as their data function,
 * because makeStore() fetches its column.
 */
#include "MemorySettingsStore.h"
#include "platform/QtSettingsStore.h"
#include "platform/SettingKey.h"
#include "platform/Settings.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using kelvora::platform::QtSettingsStore;
using kelvora::platform::SettingKey;
using kelvora::platform::SettingsStore;
using kelvora::test::MemorySettingsStore;

namespace {

// Window sections used as store data; the declaration test also expects settings declared in both.
const QString Preview = QStringLiteral("_PreviewWindow_");
const QString AskPages = QStringLiteral("_PreviewAskPagesWindow_");

} // namespace

class TestSettingsStore : public QObject {
    Q_OBJECT

private slots:
    void init();

    // The double must behave like the real store, so both run the same cases.
    void missingReadsBlank_data() { implementations(); }
    void missingReadsBlank();
    void storesAndRemovesValues_data() { implementations(); }
    void storesAndRemovesValues();
    void listsEachWrittenSectionOnce_data() { implementations(); }
    void listsEachWrittenSectionOnce();

    void sectionListSurvivesRestart();
    void damagedSectionListIsReadForWhatItHolds_data();
    void damagedSectionListIsReadForWhatItHolds();
    void handEditedValueWithCommaReadsWhole();
    void namedStoreLivesInUserConfiguration();

    void keyFallsBackToDefault_data();
    void keyFallsBackToDefault();

    void filesAreReadableByTheirOwnerOnly_data();
    void filesAreReadableByTheirOwnerOnly();
    void everySettingIsDeclaredOnceWithAUsableDefault();
    void columnLayoutsRoundTrip();
    void aLinkAtTheFileNameIsReplacedNotWrittenThrough_data();
    void aLinkAtTheFileNameIsReplacedNotWrittenThrough();
    void invalidValuesReadAsDefaultAndAreWrittenBackClean_data();
    void invalidValuesReadAsDefaultAndAreWrittenBackClean();

private:
    void implementations();
    std::unique_ptr<SettingsStore> makeStore();
    QString iniPath() const { return m_dir->filePath(QStringLiteral("Kelvo.ini")); }
    void writeIni(const QByteArray& content);

    std::unique_ptr<QTemporaryDir> m_dir;
};

// Runs before every test function and data row, so each case starts in an empty directory with no
// Kelvo.ini from an earlier one; replacing the pointer removes the old directory.
void TestSettingsStore::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// One row per implementation; the boolean chooses in makeStore() between the INI-backed store and
// the memory double.
void TestSettingsStore::implementations() {
    QTest::addColumn<bool>("qt");
    QTest::newRow("QtSettingsStore") << true;
    QTest::newRow("MemorySettingsStore") << false;
}

// QFETCH reads the current row's column here, so this may only be called from a test function
// whose data function is implementations().
std::unique_ptr<SettingsStore> TestSettingsStore::makeStore() {
    QFETCH(bool, qt);
    if (qt)
        return std::make_unique<QtSettingsStore>(QtSettingsStore::IniFile{iniPath()});
    return std::make_unique<MemorySettingsStore>();
}

// Writes the bytes exactly as given, for cases that need a file the store did not write; the file
// closes when it leaves scope, before any store opens it.
void TestSettingsStore::writeIni(const QByteArray& content) {
    QFile file(iniPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

void TestSettingsStore::missingReadsBlank() {
    auto store = makeStore();
    // A key never written reads as an empty string, not as any default.
    QCOMPARE(store->value(Preview, QStringLiteral("XPos")), QString());

    // One write creates neither a sibling key in its own section nor the same key in another
    // section.
    store->setValue(Preview, QStringLiteral("XPos"), QStringLiteral("10"));
    QCOMPARE(store->value(Preview, QStringLiteral("YPos")), QString());
    QCOMPARE(store->value(AskPages, QStringLiteral("XPos")), QString());
}

void TestSettingsStore::storesAndRemovesValues() {
    auto store = makeStore();
    store->setValue(Preview, QStringLiteral("XPos"), QStringLiteral("120"));
    store->setValue(Preview, QStringLiteral("Maximize"), QStringLiteral("No"));
    // The second write replaces the first, and removing one key leaves the other in place.
    store->setValue(Preview, QStringLiteral("Maximize"), QStringLiteral("Yes"));
    store->remove(Preview, QStringLiteral("XPos"));

    QCOMPARE(store->value(Preview, QStringLiteral("XPos")), QString());
    QCOMPARE(store->value(Preview, QStringLiteral("Maximize")), QStringLiteral("Yes"));
}

void TestSettingsStore::listsEachWrittenSectionOnce() {
    auto store = makeStore();
    // Before any write, no sections are listed.
    QCOMPARE(store->sections(), QStringList());

    store->setValue(Preview, QStringLiteral("Width"), QStringLiteral("400"));
    store->setValue(AskPages, QStringLiteral("Width"), QStringLiteral("200"));
    // Preview is written again after AskPages, yet it is listed once, at the place of its first
    // write.
    store->setValue(Preview, QStringLiteral("Height"), QStringLiteral("300"));
    QCOMPARE(store->sections(), (QStringList{Preview, AskPages}));
}

void TestSettingsStore::sectionListSurvivesRestart() {
    {
        QtSettingsStore store(QtSettingsStore::IniFile{iniPath()});
        store.setValue(Preview, QStringLiteral("Width"), QStringLiteral("640"));
        store.setValue(AskPages, QStringLiteral("XPos"), QStringLiteral("12"));
        // shutdown() writes the section list to the file; the raw QSettings reads below look at it
        // directly.
        store.shutdown();
    }

    QSettings raw(iniPath(), QSettings::IniFormat);
    // The list is a count under Sectors plus entries numbered from 1 in order of first write: here
    // Sectors=2, 1 holds Preview's section and 2 holds AskPages's.
    raw.beginGroup(QStringLiteral("__Dont_Touch_Me__"));
    QCOMPARE(raw.value(QStringLiteral("Sectors")).toString(), QStringLiteral("2"));
    QCOMPARE(raw.value(QStringLiteral("1")).toString(), Preview);
    QCOMPARE(raw.value(QStringLiteral("2")).toString(), AskPages);
    raw.endGroup();

    // A new store over the same file takes its list from that group instead of starting empty.
    QtSettingsStore reopened(QtSettingsStore::IniFile{iniPath()});
    QCOMPARE(reopened.sections(), (QStringList{Preview, AskPages}));
    QCOMPARE(reopened.value(Preview, QStringLiteral("Width")), QStringLiteral("640"));
}

void TestSettingsStore::damagedSectionListIsReadForWhatItHolds_data() {
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QStringList>("sections");

    // Without the group there is no list, even though the file has a section of its own.
    QTest::newRow("no list at all") << QByteArray("[Links]\nHome=x\n") << QStringList();
    // A count that is not a number yields no list at all, so the entry 1=A is not read.
    QTest::newRow("count is not a number")
        << QByteArray("[__Dont_Touch_Me__]\nSectors=many\n1=A\n") << QStringList();
    // Entries are read by number up to the count: the missing 2 is skipped and 3 is still read.
    QTest::newRow("entry missing in the middle")
        << QByteArray("[__Dont_Touch_Me__]\nSectors=3\n1=A\n3=C\n")
        << QStringList{QStringLiteral("A"), QStringLiteral("C")};
    // An entry numbered beyond the count is not listed.
    QTest::newRow("stale entry beyond the count")
        << QByteArray("[__Dont_Touch_Me__]\nSectors=1\n1=A\n2=B\n")
        << QStringList{QStringLiteral("A")};
    // A section named twice is listed once.
    QTest::newRow("same section twice") << QByteArray("[__Dont_Touch_Me__]\nSectors=2\n1=A\n2=A\n")
                                        << QStringList{QStringLiteral("A")};
    // A count far beyond the entries yields just the entries that are present.
    QTest::newRow("absurd count") << QByteArray("[__Dont_Touch_Me__]\nSectors=2147483647\n1=A\n")
                                  << QStringList{QStringLiteral("A")};
}

void TestSettingsStore::damagedSectionListIsReadForWhatItHolds() {
    QFETCH(QByteArray, ini);
    QFETCH(QStringList, sections);
    writeIni(ini);

    QtSettingsStore store(QtSettingsStore::IniFile{iniPath()});
    QCOMPARE(store.sections(), sections);

    // Shut-down writes a clean list again.
    store.shutdown();
    // A fresh store reads the same list after that rewrite, so the clean list keeps exactly what
    // was read from the damaged one.
    QCOMPARE(QtSettingsStore(QtSettingsStore::IniFile{iniPath()}).sections(), sections);
}

void TestSettingsStore::handEditedValueWithCommaReadsWhole() {
    // QSettings' INI format reads an unquoted value containing a comma as a list of strings; the
    // store must still return the whole text as it was written.
    writeIni("[Links]\nHome=https://example.org/a?x=1,2\n");
    QtSettingsStore store(QtSettingsStore::IniFile{iniPath()});
    QCOMPARE(store.value(QStringLiteral("Links"), QStringLiteral("Home")),
             QStringLiteral("https://example.org/a?x=1,2"));
}

void TestSettingsStore::namedStoreLivesInUserConfiguration() {
    // Sends user-scope INI files to the temporary directory, so the default-constructed store
    // creates its file there and not in the real configuration.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir->path());
    QtSettingsStore store;
    store.setValue(Preview, QStringLiteral("Maximize"), QStringLiteral("Yes"));
    store.shutdown();

    // The default store's file is Kelvo.ini under that directory and exists after shutdown.
    QVERIFY(store.fileName().endsWith(u"/Kelvo.ini"));
    QVERIFY(store.fileName().startsWith(m_dir->path()));
    QVERIFY(QFile::exists(store.fileName()));
    // Readable by its owner only, as is a file others could read before.
    const QFileDevice::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                            QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    QCOMPARE(QFile::permissions(store.fileName()) & others, QFileDevice::Permissions());
    // Widens the file to others, then writes and shuts down through another store: the mode must
    // come back to owner-only.
    QVERIFY(QFile::setPermissions(store.fileName(), QFile::permissions(store.fileName()) | QFile::ReadOther));
    QtSettingsStore reopened;
    reopened.setValue(Preview, QStringLiteral("Maximize"), QStringLiteral("No"));
    reopened.shutdown();
    QCOMPARE(QFile::permissions(store.fileName()) & others, QFileDevice::Permissions());
}

void TestSettingsStore::keyFallsBackToDefault_data() {
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");

    QTest::newRow("never written") << false << QString() << QStringLiteral("https://example.org");
    QTest::newRow("empty") << true << QString() << QStringLiteral("https://example.org");
    QTest::newRow("only blanks") << true << QStringLiteral("   ")
                                 << QStringLiteral("https://example.org");
    QTest::newRow("stored value wins") << true << QStringLiteral("https://example.net/links")
                                       << QStringLiteral("https://example.net/links");
}

void TestSettingsStore::keyFallsBackToDefault() {
    QFETCH(bool, written);
    QFETCH(QString, stored);
    QFETCH(QString, expected);

    // A key of section, name and default; read() must give the default wherever nothing usable is
    // stored.
    static constexpr SettingKey Home{u"Links", u"Home", u"https://example.org"};
    MemorySettingsStore store;
    // Rows with written false store nothing; the others store even an empty or blank text, which
    // read() must also replace with the default.
    if (written)
        kelvora::platform::write(store, Home, stored);

    QCOMPARE(kelvora::platform::read(store, Home), expected);
}

void TestSettingsStore::filesAreReadableByTheirOwnerOnly_data() {
    QTest::addColumn<bool>("existedBefore");
    QTest::newRow("new file") << false;
    QTest::newRow("file left readable by an older release") << true;
}

// The settings and the column layouts say what a household keeps and where:
// nobody else on the machine reads them.
void TestSettingsStore::filesAreReadableByTheirOwnerOnly() {
    QFETCH(bool, existedBefore);
    if (existedBefore) {
        // Opens the existing file to group and others, so the store has to narrow the mode of a
        // file it did not create, not only set it on new ones.
        writeIni("[Links]\nHome=https://example.org/\n");
        QVERIFY(QFile::setPermissions(iniPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ReadGroup |
                                                     QFileDevice::ReadOther));
    }
    {
        QtSettingsStore store(
            QtSettingsStore::IniFile{m_dir->filePath(QStringLiteral("Kelvo.ini"))});
        store.setValue(Preview, QStringLiteral("Width"), QStringLiteral("700"));
        store.shutdown();
    }
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    // Every group and other bit is cleared, whichever way the file came to be.
    QCOMPARE(QFile::permissions(iniPath()) & others, QFileDevice::Permissions());
    QtSettingsStore again(QtSettingsStore::IniFile{iniPath()});
    // Narrowing the mode kept the file readable for its owner, with the value just written.
    QCOMPARE(again.value(Preview, QStringLiteral("Width")), QStringLiteral("700"));
}

void TestSettingsStore::everySettingIsDeclaredOnceWithAUsableDefault() {
    QSet<QString> seen;
    for (const SettingKey& key : kelvora::platform::allSettings()) {
        // Keys are told apart by section and name joined with a slash; that id is also the failure
        // message of every check.
        const QString id = key.section.toString() + u'/' + key.name.toString();
        QVERIFY2(!key.section.isEmpty() && !key.name.isEmpty(), qPrintable(id));
        QVERIFY2(!seen.contains(id), qPrintable(id));
        seen.insert(id);
        using kelvora::platform::SettingType;
        // Each type's default must fit it: Yes or No, an https address, or a number range whose
        // minimum is below its maximum; other types face only the isValid check.
        switch (key.type) {
        case SettingType::YesNo:
            QVERIFY2(key.defaultValue == u"Yes" || key.defaultValue == u"No", qPrintable(id));
            break;
        case SettingType::Address:
            QVERIFY2(key.defaultValue.startsWith(u"https://"), qPrintable(id));
            break;
        case SettingType::Number:
            QVERIFY2(key.minimum < key.maximum, qPrintable(id));
            break;
        default:
            break;
        }
        // Every declared default must itself pass isValid for its key.
        QVERIFY2(kelvora::platform::isValid(key, key.defaultValue.toString()), qPrintable(id));
    }
    // The two window sections used by the store cases must be among the declared settings.
    QVERIFY(seen.contains(QStringLiteral("_PreviewWindow_/Maximize")));
    QVERIFY(seen.contains(QStringLiteral("_PreviewAskPagesWindow_/XPos")));
}

void TestSettingsStore::columnLayoutsRoundTrip() {
    // The length is passed because the bytes begin with a zero, which would otherwise end the
    // array at once; the layout must come back byte for byte.
    const QByteArray layout("\x00\xff\x01 a header's state", 20);
    QtSettingsStore store(QtSettingsStore::IniFile{iniPath()});
    kelvora::platform::writeColumnLayout(store, QStringLiteral("BrowseDoctors"), 2, layout);
    store.shutdown();
    QtSettingsStore again(QtSettingsStore::IniFile{iniPath()});
    QCOMPARE(kelvora::platform::readColumnLayout(again, QStringLiteral("BrowseDoctors"), 2),
             layout);
    // Layouts are kept per name and number, so the one stored under 2 is not read under 1.
    QVERIFY(
        kelvora::platform::readColumnLayout(again, QStringLiteral("BrowseDoctors"), 1).isEmpty());
}

void TestSettingsStore::aLinkAtTheFileNameIsReplacedNotWrittenThrough_data() {
    QTest::addColumn<bool>("atShutdown"); // the write: a value at once, or the section list
    QTest::newRow("a value written") << false;
    QTest::newRow("shut-down") << true;
}

// Kelvo.ini or Formats.ini made a link to another file of the user's: that
// file keeps its content and its mode; the link gives way to our own file.
void TestSettingsStore::aLinkAtTheFileNameIsReplacedNotWrittenThrough() {
    QFETCH(bool, atShutdown);
    // A file of the user's, readable by group and others, with a symbolic link to it made at the
    // INI name.
    const QString target = m_dir->filePath(QStringLiteral("letter.txt"));
    const QByteArray letter("Dear Sir,\nmy own words.\n");
    {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(letter);
    }
    const QFileDevice::Permissions shared = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QVERIFY(QFile::setPermissions(target, shared));
    const QFileDevice::Permissions before = QFile::permissions(target);
    QVERIFY(QFile::link(target, iniPath()));
    {
        QtSettingsStore store(QtSettingsStore::IniFile{iniPath()});
        // Opening the store over the link reads no setting out of the letter.
        QCOMPARE(store.value(QStringLiteral("General"), QStringLiteral("Dear Sir")), QString());
        if (atShutdown)
            store.shutdown();
        else
            store.setValue(Preview, QStringLiteral("Width"), QStringLiteral("700"));
    }
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The linked file keeps its bytes and its mode, so the store replaced the link instead of
    // writing through it.
    QCOMPARE(file.readAll(), letter);
    QCOMPARE(QFile::permissions(target), before);
    const QFileInfo ini(iniPath());
    // A regular file now stands at the name, with the owner-only mode of the store's own files.
    QVERIFY(!ini.isSymLink());
    QVERIFY(ini.isFile());
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    QCOMPARE(QFile::permissions(iniPath()) & others, QFileDevice::Permissions());
    // Only the immediate write stored a value, so only that row reads one back.
    if (!atShutdown)
        QCOMPARE(QtSettingsStore(QtSettingsStore::IniFile{iniPath()})
                     .value(Preview, QStringLiteral("Width")),
                 QStringLiteral("700"));
}

void TestSettingsStore::invalidValuesReadAsDefaultAndAreWrittenBackClean_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("stored"); // as the INI file holds it
    QTest::addColumn<QString>("reads");     // what the program reads
    QTest::addColumn<QString>("kept");      // what the file holds afterwards

    // An empty reads column means the key's default; an empty kept column means the file no longer
    // holds a value for the key.
    QTest::newRow("negative width") << Preview << QStringLiteral("Width") << QByteArray("-400")
                                    << QString() << QString();
    QTest::newRow("enormous height") << Preview << QStringLiteral("Height")
                                     << QByteArray("2147483647") << QString() << QString();
    QTest::newRow("position far away") << AskPages << QStringLiteral("XPos")
                                       << QByteArray("-99999999") << QString() << QString();
    QTest::newRow("random bytes for a yes or no")
        << Preview << QStringLiteral("Maximize") << QByteArray("\xc3\x28\x01\x7f")
        << QStringLiteral("No") << QStringLiteral("No");
    QTest::newRow("address that is no web page")
        << QStringLiteral("Links") << QStringLiteral("Medicare")
        << QByteArray("javascript:alert(1)") << QStringLiteral("https://www.medicare.gov/")
        << QStringLiteral("https://www.medicare.gov/");
    // A choice must match whole: a text that is only the start of an allowed unit is rejected,
    // while the full unit in the next row is kept.
    QTest::newRow("a unit that is none of the choices")
        << QStringLiteral("Readings") << QStringLiteral("GlucoseUnit") << QByteArray("mmol")
        << QStringLiteral("mg/dL") << QStringLiteral("mg/dL");
    QTest::newRow("a chosen unit stays")
        << QStringLiteral("Readings") << QStringLiteral("GlucoseUnit") << QByteArray("mmol/L")
        << QStringLiteral("mmol/L") << QStringLiteral("mmol/L");
    // A number below the key's minimum reads as, and is rewritten to, the value in the row.
    QTest::newRow("a target below its range")
        << QStringLiteral("Readings") << QStringLiteral("GlucoseTargetLow") << QByteArray("20")
        << QStringLiteral("70") << QStringLiteral("70");
    QTest::newRow("good width stays") << Preview << QStringLiteral("Width") << QByteArray("640")
                                      << QStringLiteral("640") << QStringLiteral("640");
}

void TestSettingsStore::invalidValuesReadAsDefaultAndAreWrittenBackClean() {
    QFETCH(QString, section);
    QFETCH(QString, name);
    QFETCH(QByteArray, stored);
    QFETCH(QString, reads);
    QFETCH(QString, kept);
    // The file holds only this one section and key; the stored bytes are appended without
    // conversion, while section and name go in as Latin-1.
    writeIni("[" + section.toLatin1() + "]\n" + name.toLatin1() + "=" + stored + "\n");

    const SettingKey* key = nullptr;
    // Finds the declaration of the key the row names; a row naming an undeclared setting fails at
    // the check below.
    for (const SettingKey& k : kelvora::platform::allSettings())
        if (k.section == section && k.name == name)
            key = &k;
    QVERIFY(key);
    {
        QtSettingsStore store(QtSettingsStore::IniFile{iniPath()});
        QCOMPARE(kelvora::platform::read(store, *key), reads.isEmpty() ? key->defaultValue.toString() : reads);
        // cleanSettings() rewrites the invalid values in the file; what it left is then read back
        // through a fresh store.
        kelvora::platform::cleanSettings(store);
    }
    QCOMPARE(QtSettingsStore(QtSettingsStore::IniFile{iniPath()}).value(section, name), kept);
}

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
