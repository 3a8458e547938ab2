/*
 * Checks the error manager's message catalogue and how it shows messages, using a scripted
 * presenter that records each ShownMessage and hands back queued answers. Before each test, init
 * builds a fresh ErrorManager, installs the presenter and sends fatal messages into m_fatal
 * instead of ending the process. The table tests compare the catalogue with ExpectedMessages by
 * number, level, title and text. Other tests pass MessageValues through show or fillPlaceholders
 * and check the filled text, the buttons and default offered, the answer returned, and whether the
 * fatal handler ran. The last test reports through ContextReporter and checks that the report
 * lands in its own ErrorStatus.
 */
#include "ScriptedPresenter.h"
#include "ui/ContextReporter.h"
#include "ui/ErrorManager.h"
#include "ui/Messages.h"

#include <QTest>

#include <memory>

using kelvora::storage::MessageValues;
using kelvora::test::ScriptedPresenter;
using namespace kelvora::ui;

// These registrations let MessageValues, Answer and MessageLevel travel as QTest data columns and
// come back out through QFETCH.
Q_DECLARE_METATYPE(kelvora::storage::MessageValues)
Q_DECLARE_METATYPE(kelvora::ui::Answer)
Q_DECLARE_METATYPE(kelvora::ui::MessageLevel)

namespace {

// One catalogue entry as the user must see it. Title and text view u"" literals, which live for
// the whole program, so the views in ExpectedMessages never dangle.
struct Expected {
    int number;
    MessageLevel level;
    QStringView title;
    QStringView text;
};

// What the user must read, letter for letter; "|" is a line break.
// clang-format off
const Expected ExpectedMessages[] = {
    {1, MessageLevel::Notice, u"Record Retrieval Error",
     u"Error: (%ErrorText) attempting to access a record from the %File file.  Returning to previous window."},
    {2, MessageLevel::Notice, u"Access Denied",
     u"Could not get write access to %File so trying read-only."},
    {4, MessageLevel::Notice, u"Record Insert Error",
     u"An error was experienced during the creation of a record.|File: %File|Error: %ErrorText."},
    {7, MessageLevel::Notice, u"Record Was Not Updated",
     u"This record was changed by another station."},
    {9, MessageLevel::Notice, u"Record Retrieval Error",
     u"This record was changed or deleted by another station.|Error: (%ErrorText) attempting to access a record from the %File file."},
    {10, MessageLevel::Question, u"Changes will be lost!",
     u"Are you sure you want to cancel?"},
    {11, MessageLevel::Question, u"Confirm Delete",
     u"Are you sure you want to delete the highlighted record?"},
    {12, MessageLevel::Fatal, u"File Creation Error",
     u"Error: (%ErrorText) creating %File."},
    {13, MessageLevel::Notice, u"Record was not deleted",
     u"An error (%ErrorText) was experienced when deleting a record from the %File file."},
    {14, MessageLevel::Notice, u"Invalid Request",
     u"This form cannot be used to delete a record"},
    {17, MessageLevel::Notice, u"Value Error",
     u"The value of %Field must be in the list : %Message."},
    {21, MessageLevel::Notice, u"File Load Error",
     u"%File File Load Error.  Error: %ErrorText."},
    {23, MessageLevel::Notice, u"Invalid Request",
     u"This form cannot be used to insert a record"},
    {25, MessageLevel::Notice, u"No Records",
     u"There are no records available to process."},
    {26, MessageLevel::Fatal, u"File Access Error",
     u"File %File could not be opened.  Error: %ErrorText."},
    {28, MessageLevel::Notice, u"Record was not updated",
     u"An error (%ErrorText) was experienced when making changes to the %File file."},
    {29, MessageLevel::Fatal, u"Key was not built",
     u"Error: (%ErrorText) repairing key for %File."},
    {30, MessageLevel::Notice, u"Invalid Key",
     u"%File key file is invalid. Key must be rebuilt."},
    {31, MessageLevel::Notice, u"Record not read",
     u"A record held by another station was encountered reading from the %File file."},
    {36, MessageLevel::Question, u"Record Delete Error",
     u"An error was experienced deleting this record. Do you want to try to delete it again?"},
    {37, MessageLevel::Question, u"Record Update Error",
     u"An error was experienced changing this record. Do you want to try to save again?"},
    {41, MessageLevel::Notice, u"Invalid Request",
     u"This form cannot be used to update a record"},
    {43, MessageLevel::Notice, u"View Open Error",
     u"Error: (%ErrorText) attempting to open the current VIEW. Filter and Range Limits ignored."},
    {44, MessageLevel::Notice, u"Damaged File Rebuilt",
     u"%File was damaged. It has been rebuilt from every record that could still be read; the program goes on with them.|%Message"},
    {45, MessageLevel::Notice, u"Check and Repair Data Files",
     u"%Message"},
    {46, MessageLevel::Notice, u"Disk Full",
     u"The disk that holds %File is full. Its records can be read and printed, but not changed until room is made on the disk."},
};
// clang-format on

const QString FatalSuffix = QStringLiteral("  Press OK to end this application");

// These values stand for a failed access to the persons file: file "persons", error text "disk I/O
// error (10)" and code 10. Tests use them to fill %File, %ErrorText and %ErrorCode.
MessageValues personsFailure() {
    MessageValues values;
    values.file = QStringLiteral("persons");
    values.errorText = QStringLiteral("disk I/O error (10)");
    values.errorCode = 10;
    return values;
}

// Answers as a box closed with its title-bar button would: with no button.
class ClosingPresenter final : public MessagePresenter {
public:
    // A Yes/No question never offers Ok, so this reply is not one of its buttons.
    // unansweredQuestionDoesNotGoOn expects show to turn it into No or Cancel.
    Answer present(const ShownMessage&) override { return Answer::Ok; }
};

} // namespace

// QtTest runs each private slot as a test, and init runs before every test function and data row.
// Each row therefore gets its own manager, presenter and fatal list.
class TestErrorManager : public QObject {
    Q_OBJECT

private slots:
    void init();

    void messageTable_data();
    void messageTable();
    void tableHoldsNoOtherMessages();

    void filledTexts_data();
    void filledTexts();
    void placeholders_data();
    void placeholders();

    void buttonsAndDefault_data();
    void buttonsAndDefault();
    void scriptedAnswerIsReturned_data();
    void scriptedAnswerIsReturned();
    void unansweredQuestionDoesNotGoOn_data();
    void unansweredQuestionDoesNotGoOn();

    void fatalMessageEndsTheProgram_data();
    void fatalMessageEndsTheProgram();
    void unknownNumberShowsPlainNotice();
    void storageReportsThroughItsOwnContext();

private:
    // Rebuilt by init, so no state from an earlier row survives.
    std::unique_ptr<ErrorManager> m_manager;
    // The same object is handed to the manager through setPresenter. The tests read what was shown
    // through shown, last() and numbers(), and queue replies with answerNext.
    std::shared_ptr<ScriptedPresenter> m_presenter;
    // Messages passed to the fatal handler. A non-empty list means the program would have ended.
    QList<ShownMessage> m_fatal;
};

void TestErrorManager::init() {
    m_manager = std::make_unique<ErrorManager>();
    m_presenter = std::make_shared<ScriptedPresenter>();
    m_fatal.clear();
    m_manager->setPresenter(m_presenter);
    // Records the message instead of ending the program, so fatal entries can be tested
    // in-process. Capturing this is sound here because m_manager lives inside this object.
    m_manager->setFatalHandler([this](const ShownMessage& shown) { m_fatal.append(shown); });
}

void TestErrorManager::messageTable_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<MessageLevel>("level");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    // One row per expected entry, named by its number; for example, row "12" checks File Creation
    // Error at level Fatal.
    for (const Expected& m : ExpectedMessages) {
        QTest::addRow("%d", m.number)
            << m.number << m.level << m.title.toString() << m.text.toString();
    }
}

void TestErrorManager::messageTable() {
    QFETCH(int, number);
    QFETCH(MessageLevel, level);
    QFETCH(QString, title);
    QFETCH(QString, text);

    // A null result means the number is missing from the catalogue.
    const MessageDef* def = findMessage(number);
    QVERIFY(def);
    QCOMPARE(def->level, level);
    QCOMPARE(def->title.toString(), title);
    QCOMPARE(def->text.toString(), text);

    // No values are given, so only number, level and title are compared. The text would have empty
    // placeholders, and fatal entries also gain FatalSuffix.
    ErrorStatus status;
    m_manager->show(status, number);
    QCOMPARE(m_presenter->last().number, number);
    QCOMPARE(m_presenter->last().level, level);
    QCOMPARE(m_presenter->last().title, title);
}

// The two lists must match in content and order, so an extra, missing or reordered catalogue entry
// fails this test.
void TestErrorManager::tableHoldsNoOtherMessages() {
    QList<int> expected;
    for (const Expected& m : ExpectedMessages)
        expected.append(m.number);
    QList<int> actual;
    for (const MessageDef& m : allMessages())
        actual.append(m.number);
    QCOMPARE(actual, expected);
}

void TestErrorManager::filledTexts_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<MessageValues>("values");
    QTest::addColumn<QString>("text");

    // These fill %Field and %Message for entry 17. The message contains a bar that must survive
    // filling.
    MessageValues valueError;
    valueError.field = QStringLiteral("PER:Gender");
    valueError.message = QStringLiteral("M|F");

    QTest::newRow("1: error text and file")
        << 1 << personsFailure()
        << QStringLiteral("Error: (disk I/O error (10)) attempting to access a record from the "
                          "persons file.  Returning to previous window.");
    // Bars written in the catalogue text turn into \n, giving three lines here.
    QTest::newRow("4: bars become line breaks")
        << 4 << personsFailure()
        << QStringLiteral("An error was experienced during the creation of a record.\n"
                          "File: persons\nError: disk I/O error (10).");
    QTest::newRow("9: line break before the error")
        << 9 << personsFailure()
        << QStringLiteral("This record was changed or deleted by another station.\nError: "
                          "(disk I/O error (10)) attempting to access a record from the "
                          "persons file.");
    // The value "M|F" keeps its bar in the result, so the bar-to-line-break rule reaches the
    // catalogue text and not the values put into it.
    QTest::newRow("17: field and caller's value, whose bar stays a bar")
        << 17 << valueError << QStringLiteral("The value of PER:Gender must be in the list : M|F.");
    QTest::newRow("21: file first")
        << 21 << personsFailure()
        << QStringLiteral("persons File Load Error.  Error: disk I/O error (10).");
    // Entry 26 is Fatal, so FatalSuffix (two blanks, then the sentence) is appended after the
    // filled text.
    QTest::newRow("26: fatal suffix")
        << 26 << personsFailure()
        << QStringLiteral("File persons could not be opened.  Error: disk I/O error (10)."
                          "  Press OK to end this application");
    // An empty MessageValues makes %File empty, which leaves the two blanks around it side by
    // side.
    QTest::newRow("2: missing value becomes empty")
        << 2 << MessageValues{}
        << QStringLiteral("Could not get write access to  so trying read-only.");
}

void TestErrorManager::filledTexts() {
    QFETCH(int, number);
    QFETCH(MessageValues, values);
    QFETCH(QString, text);

    ErrorStatus status;
    m_manager->show(status, number, values);
    // Exactly one box for one show call, fatal entry 26 included.
    QCOMPARE(m_presenter->shown.size(), 1);
    QCOMPARE(m_presenter->last().text, text);
}

void TestErrorManager::placeholders_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<MessageValues>("values");
    QTest::addColumn<QString>("filled");

    // Every named field is set, so each row shows that a placeholder picks its own value and no
    // other.
    MessageValues all = personsFailure();
    all.field = QStringLiteral("PER:Gender");
    all.key = QStringLiteral("PER:byname");
    all.message = QStringLiteral("M,F");

    // Adds one row: the template text, the values and the expected result.
    const auto row = [&](const char* name, const char* text, const MessageValues& values,
                         const QString& filled) {
        QTest::newRow(name) << QString::fromUtf8(text) << values << filled;
    };
    row("%File", "<%File>", all, QStringLiteral("<persons>"));
    row("%Field", "<%Field>", all, QStringLiteral("<PER:Gender>"));
    row("%Key", "<%Key>", all, QStringLiteral("<PER:byname>"));
    row("%Message", "<%Message>", all, QStringLiteral("<M,F>"));
    row("%ErrorText", "<%ErrorText>", all, QStringLiteral("<disk I/O error (10)>"));
    row("%ErrorCode", "<%ErrorCode>", all, QStringLiteral("<10>"));
    // %Procedure takes the third argument of fillPlaceholders, not a MessageValues field.
    row("%Procedure", "<%Procedure>", all, QStringLiteral("<UpdatePersonsName>"));
    // These names are recognised but are filled with nothing, even though every value in all is
    // set.
    row("%Error has no value", "<%Error>", all, QStringLiteral("<>"));
    row("%FileError has no value", "<%FileError>", all, QStringLiteral("<>"));
    row("%FileErrorCode has no value", "<%FileErrorCode>", all, QStringLiteral("<>"));
    row("%Category has no value", "<%Category>", all, QStringLiteral("<>"));
    row("%Previous has no value", "<%Previous>", all, QStringLiteral("<>"));
    // A default MessageValues has errorCode 0, which gives empty text rather than "0".
    row("error code 0 is no code", "<%ErrorCode>", MessageValues{}, QStringLiteral("<>"));
    // %Field is filled and the trailing "s" stays literal, so the result is "PER:Gender" followed
    // by "s".
    row("name followed by text", "%Fields", all, QStringLiteral("PER:Genders"));
    // A percent sign that does not begin a known name is kept: "100% of %File%" becomes "100% of
    // persons%".
    row("lone percent signs stay", "100% of %File%", all, QStringLiteral("100% of persons%"));

    MessageValues tricky;
    tricky.file = QStringLiteral("%ErrorText");
    tricky.errorText = QStringLiteral("gone");
    // Filling is a single pass. The "%ErrorText" brought in by file is not replaced again with
    // "gone".
    row("a value is not filled again", "%File", tricky, QStringLiteral("%ErrorText"));
}

void TestErrorManager::placeholders() {
    QFETCH(QString, text);
    QFETCH(MessageValues, values);
    QFETCH(QString, filled);

    // "UpdatePersonsName" is the procedure name the %Procedure row expects.
    QCOMPARE(fillPlaceholders(text, values, QStringLiteral("UpdatePersonsName")), filled);
}

void TestErrorManager::buttonsAndDefault_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<QList<Answer>>("buttons");
    QTest::addColumn<Answer>("defaultButton");

    // Questions 10 and 11 offer Yes/No with Yes as the default. Retry questions 36 and 37 add
    // Cancel and make it the default. Notice 7 and fatal 29 offer Ok alone.
    const QList<Answer> yesNo{Answer::Yes, Answer::No};
    const QList<Answer> yesNoCancel{Answer::Yes, Answer::No, Answer::Cancel};
    QTest::newRow("10 cancel changes") << 10 << yesNo << Answer::Yes;
    QTest::newRow("11 confirm delete") << 11 << yesNo << Answer::Yes;
    QTest::newRow("36 retry delete") << 36 << yesNoCancel << Answer::Cancel;
    QTest::newRow("37 retry update") << 37 << yesNoCancel << Answer::Cancel;
    QTest::newRow("7 notice") << 7 << QList<Answer>{Answer::Ok} << Answer::Ok;
    QTest::newRow("29 fatal") << 29 << QList<Answer>{Answer::Ok} << Answer::Ok;
}

void TestErrorManager::buttonsAndDefault() {
    QFETCH(int, number);
    QFETCH(QList<Answer>, buttons);
    QFETCH(Answer, defaultButton);

    ErrorStatus status;
    m_manager->show(status, number);
    QCOMPARE(m_presenter->last().buttons, buttons);
    QCOMPARE(m_presenter->last().defaultButton, defaultButton);
}

void TestErrorManager::scriptedAnswerIsReturned_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<QList<Answer>>("script");
    QTest::addColumn<Answer>("answer");

    QTest::newRow("10 No keeps the form") << 10 << QList<Answer>{Answer::No} << Answer::No;
    QTest::newRow("11 Yes deletes") << 11 << QList<Answer>{Answer::Yes} << Answer::Yes;
    QTest::newRow("37 Cancel") << 37 << QList<Answer>{Answer::Cancel} << Answer::Cancel;
    QTest::newRow("36 No") << 36 << QList<Answer>{Answer::No} << Answer::No;
    // Rows with an empty script expect show to return the message's default button, the same one
    // buttonsAndDefault_data lists.
    QTest::newRow("10 unscripted takes Yes") << 10 << QList<Answer>{} << Answer::Yes;
    QTest::newRow("36 unscripted takes Cancel") << 36 << QList<Answer>{} << Answer::Cancel;
    QTest::newRow("notice answers Ok") << 25 << QList<Answer>{} << Answer::Ok;
}

void TestErrorManager::scriptedAnswerIsReturned() {
    QFETCH(int, number);
    QFETCH(QList<Answer>, script);
    QFETCH(Answer, answer);

    for (Answer a : script)
        m_presenter->answerNext(a);
    ErrorStatus status;
    QCOMPARE(m_manager->show(status, number), answer);
    // Every queued reply must be used up, so no reply is left over for a later show.
    QCOMPARE(m_presenter->pendingAnswers(), 0);
}

void TestErrorManager::unansweredQuestionDoesNotGoOn_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<Answer>("answer");

    QTest::newRow("11 confirm delete") << 11 << Answer::No;
    QTest::newRow("37 retry update") << 37 << Answer::Cancel;
}

void TestErrorManager::unansweredQuestionDoesNotGoOn() {
    QFETCH(int, number);
    QFETCH(Answer, answer);

    // Replaces the scripted presenter for this test. The rows expect the cautious choice, No for
    // delete confirmation 11 and Cancel for retry 37, rather than acting on a reply that was never
    // a button.
    m_manager->setPresenter(std::make_shared<ClosingPresenter>());
    ErrorStatus status;
    QCOMPARE(m_manager->show(status, number), answer);
}

void TestErrorManager::fatalMessageEndsTheProgram_data() {
    QTest::addColumn<int>("number");
    QTest::newRow("12 file creation") << 12;
    QTest::newRow("26 file access") << 26;
    QTest::newRow("29 key not built") << 29;
}

void TestErrorManager::fatalMessageEndsTheProgram() {
    QFETCH(int, number);

    ErrorStatus status;
    // A fatal show returns Ok. init's handler records the message instead of exiting, so the test
    // goes on past this call.
    QCOMPARE(m_manager->show(status, number, personsFailure()), Answer::Ok);
    QCOMPARE(m_presenter->shown.size(), 1);
    QVERIFY(m_presenter->last().text.endsWith(FatalSuffix));
    // The box is shown before the program ends, with the same message.
    QCOMPARE(m_fatal.size(), 1);
    // The handler receives the full text, suffix included, exactly as the user read it.
    QCOMPARE(m_fatal.first().text, m_presenter->last().text);

    // Notice 28 and question 10 shown afterwards must not reach the fatal handler.
    m_manager->show(status, 28, personsFailure());
    m_manager->show(status, 10);
    QCOMPARE(m_fatal.size(), 1);
}

void TestErrorManager::unknownNumberShowsPlainNotice() {
    ErrorStatus status;
    // Number 999 is in no catalogue entry. The test expects a plain Notice answered Ok whose text
    // names the number, and no fatal call.
    QCOMPARE(m_manager->show(status, 999, personsFailure()), Answer::Ok);
    QCOMPARE(m_presenter->last().number, 999);
    QCOMPARE(m_presenter->last().level, MessageLevel::Notice);
    QVERIFY(m_presenter->last().text.contains(u"999"));
    QVERIFY(m_fatal.isEmpty());
}

void TestErrorManager::storageReportsThroughItsOwnContext() {
    ErrorStatus listContext;
    ErrorStatus otherContext;
    // setProcedure and clearProcedure are static and act on the ErrorStatus passed to them.
    ErrorManager::setProcedure(listContext, QStringLiteral("BrowsePerson"));
    ContextReporter reporter(*m_manager, listContext);

    // Reporting RecordNotUpdated through the reporter is expected to show message 28. It should
    // also store the number and values in listContext, keep its procedure and leave otherContext
    // untouched with lastNumber 0.
    reporter.report(kelvora::storage::msg::RecordNotUpdated, personsFailure());

    QCOMPARE(m_presenter->numbers(), QList<int>{28});
    QCOMPARE(listContext.lastNumber, 28);
    QCOMPARE(listContext.lastValues.file, QStringLiteral("persons"));
    QCOMPARE(listContext.lastValues.errorCode, 10);
    QCOMPARE(listContext.procedure, QStringLiteral("BrowsePerson"));
    QCOMPARE(otherContext.lastNumber, 0);

    ErrorManager::clearProcedure(listContext);
    QVERIFY(listContext.procedure.isEmpty());
}

// No QApplication with widgets is needed, because every box goes through a presenter that only
// records.
QTEST_GUILESS_MAIN(TestErrorManager)
#include "tst_errormanager.moc"
