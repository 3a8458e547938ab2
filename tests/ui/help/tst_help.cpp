// The help file as the windows and the help menu use it: every topic the
// windows ask for, the contents, the keyword index, the full-text search,
// and what the user is told when the file or a topic is missing.

#include "ScriptedPresenter.h"
#include "TempWorkDir.h"
#include "ui/help/HelpBrowser.h"
#include "ui/help/HelpWindow.h"
#include "ui/help/QtHelp.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QHelpContentWidget>
#include <QHelpIndexWidget>
#include <QHelpSearchQueryWidget>
#include <QHelpSearchResultWidget>
#include <QLineEdit>
#include <QStringListModel>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include <memory>

using kelvora::test::ScriptedPresenter;
using kelvora::test::TempWorkDir;
using kelvora::ui::HelpWindow;
using kelvora::ui::QtHelp;

namespace {

// The collection a build makes, at a path fixed at build time; initTestCase stops the run if it is
// absent, and the rows that copy the help take its profile.qch from the same folder.
const QString BuiltCollection = QStringLiteral(KELVORA_HELP_COLLECTION);

// The install problemsAreToldToTheUser lays out for a row. Complete uses the built collection.
// NoCollection names a file in an empty folder. CollectionOnly copies the .qhc without its .qch.
// DamagedCollection writes a text file where the collection should be.
enum class Install { Complete, NoCollection, CollectionOnly, DamagedCollection };

// Looks a child up by object name and warns with that name when it is absent, so the log tells
// which widget a failing step wanted; the pointer is returned as found, null included.
template <typename T> T* child(QWidget* window, const char* name) {
    T* found = window->findChild<T*>(QLatin1String(name));
    if (!found)
        qWarning("no child %s", name);
    return found;
}

// The title of the page the browser shows, not the window's title, which stays "Kelvora Help" on
// every topic.
QString title(const HelpWindow* window) {
    return window->browser()->documentTitle();
}
// The first line of the page's plain text: for a page reading "Useful Links" then its body,
// section on '\n' at 0 gives "Useful Links".
QString heading(const HelpWindow* window) {
    return window->browser()->toPlainText().section(QLatin1Char('\n'), 0, 0);
}

// Column 0 of each top-level row, read at once, so it reflects whatever filter the model holds at
// that moment.
QStringList rowsOf(const QAbstractItemModel* model) {
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row)
        rows << model->index(row, 0).data().toString();
    return rows;
}

} // namespace

// Lets Install stand as a data column through QTest::addColumn<Install> and QFETCH.
Q_DECLARE_METATYPE(Install)

class TestHelp final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void keywordOpensItsTopic_data();
    void keywordOpensItsTopic();
    void contentsAndHowToUseHelp();
    void oneWindowKeepsItsHistory();
    void indexFilterFindsKeyword();
    void fullTextSearchFindsTopic();
    void aWindowToAScreenReaderClosedByKeys_data();
    void aWindowToAScreenReaderClosedByKeys();
    void problemsAreToldToTheUser_data();
    void problemsAreToldToTheUser();
    void foundWhereTheProgramLies_data();
    void foundWhereTheProgramLies();
    void installedHelpIsIndexedInTheUsersFolder();

private:
    // Shared with m_help, so every message the help raises in a test lands here for cleanup to
    // check.
    std::shared_ptr<ScriptedPresenter> m_presenter;
    std::unique_ptr<QtHelp> m_help; // one for the whole run, as in the program
};

void TestHelp::initTestCase() {
    // The path is the failure text, so the log says where the collection was looked for.
    QVERIFY2(QFile::exists(BuiltCollection), qPrintable(BuiltCollection));
    m_presenter = std::make_shared<ScriptedPresenter>();
    m_help = std::make_unique<QtHelp>(BuiltCollection, m_presenter);
}

// A test passes only if the help told the user nothing; last() is read only when a message exists,
// since it has no element to return on an empty list.
void TestHelp::cleanup() {
    QVERIFY2(m_presenter->shown.isEmpty(),
             m_presenter->shown.isEmpty() ? "" : qPrintable(m_presenter->last().text));
    m_presenter->clear();
}

// Each keyword as a window or menu hands it to showTopic, with the title of the topic it must
// open; several keywords lead to one topic, as "donation" and "donations" both do.
void TestHelp::keywordOpensItsTopic_data() {
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("title");

    QTest::newRow("people list") << "list people"
                                 << "List People";
    QTest::newRow("person form") << "update profile"
                                 << "Persons Name and Health Profile";
    QTest::newRow("doctors list") << "list doctors"
                                  << "List Doctors";
    QTest::newRow("doctor form") << "update doctors"
                                 << "Doctor Form";
    QTest::newRow("plans list") << "list plan names"
                                << "List the Plan Name";
    QTest::newRow("plan form") << "update plan names"
                               << "Health Plan Form";
    QTest::newRow("blood pressure form") << "UpdateBloodpre"
                                         << "Blood Pressure Form";
    QTest::newRow("glucose form") << "UpdateGlucose"
                                  << "Blood Glucose Form";
    QTest::newRow("links window") << "links"
                                  << "Useful Links";
    QTest::newRow("donation help button") << "donation"
                                          << "Making a Donation";
    QTest::newRow("donation window") << "donations"
                                     << "Making a Donation";
    QTest::newRow("help menu series entry") << "Tamberly Series"
                                            << "Tamberly Series";
    QTest::newRow("preview, progress window") << "Report Preview"
                                              << "Printing and the Report Preview";
    // F1 on each of the person form's tabs.
    for (const char* tab :
         {"general information", "emergency contacts", "medical conditions", "medical equipment",
          "allergies", "other allergies", "immunizations", "doctor visits",
          "blood pressure monitoring", "blood glucose monitoring"})
        QTest::addRow("person form tab: %s", tab) << tab << "Persons Name and Health Profile";
    QTest::newRow("medications list") << "list medications"
                                      << "Medications";
    QTest::newRow("prescription form") << "update prescription"
                                       << "Prescription Form";
    QTest::newRow("refill reminders") << "refill reminders"
                                      << "Refill Reminders";
    QTest::newRow("medication card") << "medication card"
                                     << "Medication Card";
    QTest::newRow("family history list") << "list family history"
                                         << "Family History";
    QTest::newRow("family history form") << "update family history"
                                         << "Family History";
}

void TestHelp::keywordOpensItsTopic() {
    QFETCH(QString, keyword);
    QFETCH(QString, title);

    m_help->showTopic(keyword);

    HelpWindow* window = m_help->window();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(window->isWindow());
    QCOMPARE(window->windowTitle(), QStringLiteral("Kelvora Help"));
    // The scope sign is needed: the QFETCH above declares a local QString named title that hides
    // the helper.
    QCOMPARE(::title(window), title);
    QCOMPARE(heading(window), title);
}

// A screen reader meets the help as a window named by its title, and the
// keys that put a dialog away put it away.
void TestHelp::aWindowToAScreenReaderClosedByKeys_data() {
    // Key and modifiers travel as ints and are cast back to Qt::Key and Qt::KeyboardModifiers when
    // pressed.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier);
    QTest::newRow("Ctrl+W") << int(Qt::Key_W) << int(Qt::ControlModifier);
}

void TestHelp::aWindowToAScreenReaderClosedByKeys() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    m_help->showTopic(QStringLiteral("links"));
    HelpWindow* window = m_help->window();
    // The window must be active before the key is pressed, or the press would not reach it.
    QVERIFY(QTest::qWaitForWindowActive(window));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(window);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Window);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Kelvora Help"));
    // With nothing focused inside, the key goes to the window itself, so the press still lands in
    // it.
    QWidget* focus = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(focus, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Retried, since the window may hide only once the event loop has run.
    QTRY_VERIFY(!window->isVisible());
    // Asked for again, it comes back.
    m_help->showTopic(QStringLiteral("links"));
    // The same window pointer is shown again, so putting it away hides it rather than destroying
    // it.
    QVERIFY(window->isVisible());
}

// Both entry points reuse the one window: how-to-use-help first, then the contents, which shows
// its own start page and switches to the contents tab.
void TestHelp::contentsAndHowToUseHelp() {
    m_help->showHowToUseHelp();
    HelpWindow* window = m_help->window();
    QCOMPARE(title(window), QStringLiteral("How to Use Help"));

    m_help->showContents();
    QCOMPARE(title(window), QStringLiteral("Kelvora Help"));
    auto* tabs = child<QTabWidget>(window, "navigationTabWidget");
    auto* contents = child<QHelpContentWidget>(window, "contentsView");
    QCOMPARE(tabs->currentWidget(), contents);

    // The contents arrive in the background; choosing a topic there opens it.
    QTRY_VERIFY(contents->model()->rowCount() > 0);
    QModelIndex doctors;
    QTRY_VERIFY((doctors = contents->indexOf(
                     QUrl(QStringLiteral("qthelp://com.brenmoor.kelvora/profile/doctors.html"))))
                    .isValid());
    contents->setCurrentIndex(doctors);
    contents->setFocus();
    // Return on the selected contents entry opens its page in the same browser.
    QTest::keyClick(contents, Qt::Key_Return);
    QCOMPARE(title(window), QStringLiteral("List Doctors"));
}

void TestHelp::oneWindowKeepsItsHistory() {
    m_help->showTopic(QStringLiteral("list people"));
    HelpWindow* first = m_help->window();
    m_help->showTopic(QStringLiteral("links"));
    QCOMPARE(m_help->window(), first);
    // Only top-level widgets that are HelpWindow count; two calls of showTopic must leave exactly
    // one.
    int helpWindows = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        helpWindows += qobject_cast<HelpWindow*>(widget) ? 1 : 0;
    QCOMPARE(helpWindows, 1);

    // History after "list people" then "links": back reaches List People and enables forward, and
    // forward returns to Useful Links.
    auto* back = child<QToolButton>(first, "backButton");
    auto* forward = child<QToolButton>(first, "forwardButton");
    QVERIFY(back->isEnabled());
    QTest::mouseClick(back, Qt::LeftButton);
    QCOMPARE(title(first), QStringLiteral("List People"));
    QVERIFY(forward->isEnabled());
    QTest::mouseClick(forward, Qt::LeftButton);
    QCOMPARE(title(first), QStringLiteral("Useful Links"));

    // A link inside a topic leads to the topic it names: the first link of the
    // people list's topic is the person form's.
    QTest::mouseClick(back, Qt::LeftButton);
    // After going back to List People, Tab moves focus to the page's first link and Return follows
    // it.
    first->browser()->setFocus();
    QTest::keyClick(first->browser(), Qt::Key_Tab);
    QTest::keyClick(first->browser(), Qt::Key_Return);
    QCOMPARE(title(first), QStringLiteral("Persons Name and Health Profile"));
}

void TestHelp::indexFilterFindsKeyword() {
    m_help->showTopic(QStringLiteral("links"));
    // Switching to the keyword index leaves the page being read in place.
    m_help->showSearch();
    HelpWindow* window = m_help->window();
    // The keyword search keeps the topic being read.
    QCOMPARE(title(window), QStringLiteral("Useful Links"));

    auto* filter = child<QLineEdit>(window, "indexFilterEdit");
    auto* index = child<QHelpIndexWidget>(window, "indexView");
    QVERIFY(filter->isVisible());
    // Focus may reach the filter only after the event loop has run, so it is retried.
    QTRY_VERIFY(filter->hasFocus());
    QTRY_VERIFY(index->model()->rowCount() > 0);

    // Typed key by key; the rows are read straight after, so the filter must already have narrowed
    // the model to entries holding "doctors".
    QTest::keyClicks(filter, QStringLiteral("doctors"));
    const QStringList rows = rowsOf(index->model());
    QVERIFY2(rows.contains(QStringLiteral("list doctors")), qPrintable(rows.join(u',')));
    QVERIFY(!rows.contains(QStringLiteral("list people")));

    // Down in the box walks the list without leaving the box.
    const int row = index->currentIndex().row();
    QTest::keyClick(filter, Qt::Key_Down);
    QCOMPARE(index->currentIndex().row(), row + 1);
    QVERIFY(filter->hasFocus());

    // With the whole keyword typed, Return opens its topic.
    filter->clear();
    QTest::keyClicks(filter, QStringLiteral("list doctors"));
    QTest::keyClick(filter, Qt::Key_Return);
    QCOMPARE(title(window), QStringLiteral("List Doctors"));
}

namespace {

// Types a word in the search tab and asks; the list of results found.
QTextBrowser* search(HelpWindow* window, const QString& word) {
    window->showSearchTab();
    auto* query = child<QHelpSearchQueryWidget>(window, "searchQueryWidget");
    auto* results = child<QHelpSearchResultWidget>(window, "searchResultWidget");
    // The index is written first.
    if (!QTest::qWaitFor([query] { return query->isEnabled(); }, 30000))
        return nullptr;
    auto* input = query->findChild<QLineEdit*>();
    if (!input)
        return nullptr;
    QTest::keyClicks(input, word);
    QTest::keyClick(input, Qt::Key_Return);
    return results->findChild<QTextBrowser*>();
}

} // namespace

// The full-text search tab is reached from the contents view; "minimums" must match Blood Pressure
// Form and not Blood Glucose Form.
void TestHelp::fullTextSearchFindsTopic() {
    m_help->showContents();
    HelpWindow* window = m_help->window();
    // A word found only in the body of one topic, never in a title.
    QTextBrowser* list = search(window, QStringLiteral("minimums"));
    QVERIFY(list);
    QTRY_VERIFY(list->toPlainText().contains(QStringLiteral("Blood Pressure Form")));
    QVERIFY(!list->toPlainText().contains(QStringLiteral("Blood Glucose Form")));

    // Choosing the result opens its topic.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Tab);
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(title(window), QStringLiteral("Blood Pressure Form"));
}

void TestHelp::problemsAreToldToTheUser_data() {
    QTest::addColumn<Install>("install");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("message");

    // Messages are checked with startsWith, so text may follow the part given here; each broken
    // install gives the same missing-file message.
    const QString missing = QStringLiteral("The help file profile could not be found.");
    QTest::newRow("unknown keyword") << Install::Complete << "no such topic"
                                     << "There is no help topic for \"no such topic\".";
    QTest::newRow("no collection") << Install::NoCollection << "links" << missing;
    QTest::newRow("documentation file missing") << Install::CollectionOnly << "links" << missing;
    QTest::newRow("collection not a help file") << Install::DamagedCollection << "links" << missing;
}

void TestHelp::problemsAreToldToTheUser() {
    QFETCH(Install, install);
    QFETCH(QString, keyword);
    QFETCH(QString, message);

    // Each row gets a fresh folder; the collection path defaults to a file that does not exist
    // there, which is all NoCollection needs.
    TempWorkDir dir;
    QVERIFY(dir.isValid());
    QString collection = dir.filePath(QStringLiteral("profile.qhc"));
    switch (install) {
    case Install::Complete:
        collection = BuiltCollection;
        break;
    case Install::NoCollection:
        break;
    case Install::CollectionOnly:
        QVERIFY(QFile::copy(BuiltCollection, collection));
        break;
    case Install::DamagedCollection: {
        QFile file(collection);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("this is not a help collection\n");
        break;
    }
    }

    // A presenter and QtHelp of the row's own, so the shared one stays empty and cleanup passes
    // while this one holds the expected message.
    auto presenter = std::make_shared<ScriptedPresenter>();
    QtHelp help(collection, presenter);
    help.showTopic(keyword);

    // A failed lookup opens no window and shows one message, titled as the help window would be.
    QVERIFY(!help.window());
    QCOMPARE(presenter->shown.size(), 1);
    QCOMPARE(presenter->shown.first().title, QStringLiteral("Kelvora Help"));
    QVERIFY2(presenter->shown.first().text.startsWith(message),
             qPrintable(presenter->shown.first().text));
}

// A build keeps the help beside the program; an installed program in
// /usr/bin finds it in /usr/share/kelvora, and opens its topics there.
void TestHelp::foundWhereTheProgramLies_data() {
    QTest::addColumn<QStringList>("copiedTo"); // folders under the root given the help
    QTest::addColumn<QString>("expected");     // under the root
    // The root stands for /usr: bin is the program's folder and share/kelvora its data folder
    // beside it.
    const QString beside = QStringLiteral("bin/profile.qhc");
    QTest::newRow("a build") << QStringList{QStringLiteral("bin")} << beside;
    QTest::newRow("installed") << QStringList{QStringLiteral("share/kelvora")}
                               << "share/kelvora/profile.qhc";
    QTest::newRow("a build over an installed one")
        << QStringList{QStringLiteral("bin"), QStringLiteral("share/kelvora")} << beside;
    // With the help nowhere, the path beside the program is still returned, so the missing-file
    // message can name it.
    QTest::newRow("nowhere") << QStringList{} << beside;
}

void TestHelp::foundWhereTheProgramLies() {
    QFETCH(QStringList, copiedTo);
    QFETCH(QString, expected);
    TempWorkDir dir;
    QVERIFY(dir.isValid());
    const QDir root(dir.path());
    // The program's folder exists in every row, even when nothing is copied into it.
    QVERIFY(root.mkpath(QStringLiteral("bin")));
    for (const QString& folder : copiedTo) {
        QVERIFY(root.mkpath(folder));
        // Both the collection and the documentation it refers to are copied, or opening a topic
        // would fail.
        for (const char* name : {"profile.qhc", "profile.qch"})
            QVERIFY(QFile::copy(QFileInfo(BuiltCollection).dir().filePath(QLatin1String(name)),
                                root.filePath(folder + u'/' + QLatin1String(name))));
    }

    // With the help in bin and share/kelvora both, bin/profile.qhc is expected: the build's copy
    // wins.
    const QString found = QtHelp::collectionFileFor(root.filePath(QStringLiteral("bin")));
    QCOMPARE(found, root.filePath(expected));
    // With nothing copied there is no help to open, so only the path is checked.
    if (copiedTo.isEmpty())
        return;
    auto presenter = std::make_shared<ScriptedPresenter>();
    QtHelp help(found, presenter);
    help.showTopic(QStringLiteral("links"));
    QVERIFY2(presenter->shown.isEmpty(),
             presenter->shown.isEmpty() ? "" : qPrintable(presenter->last().text));
    QVERIFY(help.window());
    QCOMPARE(title(help.window()), QStringLiteral("Useful Links"));
}

// An installed help lies in a folder of the system's, which the user cannot
// write: the search index is made in the user's own folder, and the search
// finds its topics all the same.
void TestHelp::installedHelpIsIndexedInTheUsersFolder() {
    TempWorkDir dir;
    QVERIFY(dir.isValid());
    const QDir installed(dir.filePath(QStringLiteral("share/kelvora")));
    QVERIFY(installed.mkpath(QStringLiteral(".")));
    const QStringList files{QStringLiteral("profile.qch"), QStringLiteral("profile.qhc")};
    for (const QString& name : files)
        QVERIFY(
            QFile::copy(QFileInfo(BuiltCollection).dir().filePath(name), installed.filePath(name)));

    auto presenter = std::make_shared<ScriptedPresenter>();
    // The third argument names the folder the search index is written to, in place of the
    // collection's own folder.
    QtHelp help(installed.filePath(QStringLiteral("profile.qhc")), presenter,
                dir.filePath(QStringLiteral("cache")));
    help.showContents();
    QVERIFY2(presenter->shown.isEmpty(),
             presenter->shown.isEmpty() ? "" : qPrintable(presenter->last().text));
    // "diastolic" is found only once the index has been written to the cache folder.
    QTextBrowser* list = search(help.window(), QStringLiteral("diastolic"));
    QVERIFY(list);
    QTRY_VERIFY(list->toPlainText().contains(QStringLiteral("Blood Pressure Form")));
    // The installed folder ends as it began, the two files in name order: nothing, hidden files
    // included, was written beside them.
    QCOMPARE(
        installed.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
        files);
}

// QTEST_MAIN makes the QApplication the widgets need; the moc file is included because TestHelp
// declares Q_OBJECT in this source.
QTEST_MAIN(TestHelp)
#include "tst_help.moc"
