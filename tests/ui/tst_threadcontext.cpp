// Window contexts: each starts with request and response 0 and its own empty
// record buffers; taking the request clears both; the history copy is blank
// at first and kept for the context's life; the process-wide texts are cut
// to their sizes.
#include "ScriptedPresenter.h"
#include "TempWorkDir.h"
#include "storage/Fields.h"
#include "ui/AppState.h"
#include "ui/ThreadContext.h"

#include <QFile>
#include <QTest>

using namespace kelvora;
using storage::TableId;

// Each test builds its own AppState and presenter. Contexts are created from the state's error
// manager.
class ThreadContextTest : public QObject {
    Q_OBJECT
private slots:
    void newContextsStartBlankAndApart() {
        test::TempWorkDir dir;
        ui::AppState state;
        auto presenter = std::make_shared<test::ScriptedPresenter>();
        state.errors().setPresenter(presenter);
        // first is changed in its request, its response and its Doctors buffer, so any state
        // shared between contexts would show up in second.
        ui::ThreadContext first(state.errors());
        first.request = ui::Request::Change;
        first.response = ui::Response::Completed;
        first.buffer(TableId::Doctors).setText(storage::DOC::DOCTORSNAME, QStringLiteral("Dr A"));

        ui::ThreadContext second(state.errors());
        QCOMPARE(second.request, ui::Request::None);
        QCOMPARE(second.response, ui::Response::None);
        QCOMPARE(second.navigationRequest, 0);
        // An untouched buffer equals a default-constructed Record for the same table.
        QCOMPARE(second.buffer(TableId::Doctors), storage::Record(TableId::Doctors));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("support.db")))); // nothing opened yet

        // takeRequest returns the pending request and sets both request and response back to None.
        QCOMPARE(first.takeRequest(), ui::Request::Change);
        QCOMPARE(first.request, ui::Request::None);
        QCOMPARE(first.response, ui::Response::None);

        // historyCopy returns a reference to a record the context keeps. A change made through it
        // is seen on the next call, while second's copy stays blank.
        storage::Record& history = first.historyCopy(TableId::Doctors);
        QCOMPARE(history, storage::Record(TableId::Doctors));
        history.setText(storage::DOC::DOCTORSNAME, QStringLiteral("Dr Kept"));
        QCOMPARE(first.historyCopy(TableId::Doctors).text(storage::DOC::DOCTORSNAME),
                 QStringLiteral("Dr Kept"));
        QCOMPARE(second.historyCopy(TableId::Doctors), storage::Record(TableId::Doctors));
    }

    // The insert stops at the PER:Gender value check. The presenter receives message 17, and the
    // context's error status records that number along with the procedure name set beforehand.
    void storageMessagesNameTheContextsProcedure() {
        test::TempWorkDir dir;
        ui::AppState state;
        auto presenter = std::make_shared<test::ScriptedPresenter>();
        state.errors().setPresenter(presenter);
        ui::ThreadContext context(state.errors());
        ui::ErrorManager::setProcedure(context.errorStatus(), QStringLiteral("UpdatePersonsName"));
        QVERIFY(context.relation(TableId::PersonsName).open());
        // After prime the buffer's PER:Gender is neither 'M' nor 'F', so the insert through the
        // relation returns CheckFailed instead of writing.
        context.table(TableId::PersonsName).prime();
        QCOMPARE(context.relation(TableId::PersonsName).insert(),
                 storage::WriteResult::CheckFailed);
        QCOMPARE(presenter->numbers(), QList<int>{17});
        QCOMPARE(presenter->last().title, QStringLiteral("Value Error"));
        QCOMPARE(presenter->last().text,
                 QStringLiteral("The value of PER:Gender must be in the list : 'M','F'."));
        QCOMPARE(context.errorStatus().lastNumber, 17);
        QCOMPARE(context.errorStatus().procedure, QStringLiteral("UpdatePersonsName"));
    }

    void processTextsAreCutToTheirSizes() {
        ui::AppState state;
        // The person name is cut to 40 characters, so 45 become 40. The disclaimer is cut to 300,
        // so 310 become 300.
        state.setPersonName(QString(45, QLatin1Char('n')));
        QCOMPARE(state.personName().size(), 40);
        state.setDisclaimer(QString(310, QLatin1Char('d')));
        QCOMPARE(state.disclaimer().size(), 300);
        // Constructing an AppState makes it the process-wide instance.
        QCOMPARE(ui::AppState::instance(), &state);
    }
};

QTEST_GUILESS_MAIN(ThreadContextTest)
#include "tst_threadcontext.moc"
