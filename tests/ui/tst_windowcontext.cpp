// Window contexts: each starts with request and response 0 and its own empty
// record buffers; taking the request clears both; the history copy is blank
// at first and kept for the context's life; the process-wide texts are cut
// to their sizes; the whole-file check after a crash goes on while the
// window is in use, and a repair shows how far it has got when it runs long.
#include "MemorySettingsStore.h"
#include "ScriptedPresenter.h"
#include "TempWorkDir.h"
#include "storage/Fields.h"
#include "ui/AppState.h"
#include "ui/LongWorkProgress.h"
#include "ui/WindowContext.h"
#include "storage/TableManager.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <sqlite3.h>

using namespace kelvora;
using storage::TableId;

class WindowContextTest : public QObject {
    Q_OBJECT
private slots:
    void newContextsStartBlankAndApart() {
        test::TempWorkDir dir;
        ui::AppState state;
        auto presenter = std::make_shared<test::ScriptedPresenter>();
        state.errors().setPresenter(presenter);
        ui::WindowContext first(state.errors());
        first.request = ui::Request::Change;
        first.response = ui::Response::Completed;
        first.buffer(TableId::Doctors).setText(storage::DOC::DOCTORSNAME, QStringLiteral("Dr A"));

        ui::WindowContext second(state.errors());
        QCOMPARE(second.request, ui::Request::None);
        QCOMPARE(second.response, ui::Response::None);
        QCOMPARE(second.navigationRequest, 0);
        QCOMPARE(second.buffer(TableId::Doctors), storage::Record(TableId::Doctors));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("support.db")))); // nothing opened yet

        QCOMPARE(first.takeRequest(), ui::Request::Change);
        QCOMPARE(first.request, ui::Request::None);
        QCOMPARE(first.response, ui::Response::None);

        storage::Record& history = first.historyCopy(TableId::Doctors);
        QCOMPARE(history, storage::Record(TableId::Doctors));
        history.setText(storage::DOC::DOCTORSNAME, QStringLiteral("Dr Kept"));
        QCOMPARE(first.historyCopy(TableId::Doctors).text(storage::DOC::DOCTORSNAME),
                 QStringLiteral("Dr Kept"));
        QCOMPARE(second.historyCopy(TableId::Doctors), storage::Record(TableId::Doctors));
    }

    // A fatal message ends the program as a clean close would: every
    // context's files closed (so the next start does not check them as after
    // a crash, and nothing half-written stays) and the settings written.
    void aFatalEndClosesTheFilesAndWritesTheSettings() {
        test::TempWorkDir dir;
        ui::AppState state;
        auto settings = std::make_unique<test::MemorySettingsStore>();
        test::MemorySettingsStore* written = settings.get();
        state.setSettings(std::move(settings));
        state.errors().setPresenter(std::make_shared<test::ScriptedPresenter>());
        QList<int> ended;
        state.errors().setEnding([&ended](int code) { ended << code; });
        ui::WindowContext first(state.errors());
        ui::WindowContext second(state.errors());
        QVERIFY(first.relation(TableId::Doctors).open());
        QVERIFY(second.relation(TableId::PersonsName).open());
        QVERIFY(second.table(TableId::PersonsName).file()->beginWrite());
        const QString path = dir.filePath(QStringLiteral("support.db"));
        auto openers = [&path] {
            sqlite3* db = nullptr;
            sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY,
                            nullptr);
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, "SELECT count(*) FROM kelvora_openers", -1, &st, nullptr);
            const int n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
            sqlite3_finalize(st);
            sqlite3_close(db);
            return n;
        };
        QCOMPARE(openers(), 1); // one row for this program, however many contexts

        first.show(storage::msg::FileCreationError);

        QCOMPARE(ended, QList<int>{EXIT_FAILURE});
        QCOMPARE(openers(), 0);
        QCOMPARE(written->shutdownCalls, 1);
    }

    void storageMessagesNameTheContextsProcedure() {
        test::TempWorkDir dir;
        ui::AppState state;
        auto presenter = std::make_shared<test::ScriptedPresenter>();
        state.errors().setPresenter(presenter);
        ui::WindowContext context(state.errors());
        ui::ErrorManager::setProcedure(context.errorStatus(), QStringLiteral("UpdatePersonsName"));
        QVERIFY(context.relation(TableId::PersonsName).open());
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

    // A file left open by a program that died opens at once and is checked
    // while the window is in use: a slice now and then from the context's
    // timer, the frame's status bar saying so meanwhile, and no window
    // holding the user. Damage found starts the repair, whose window shows
    // (here every work counts as long). What the user sees is sampled by a
    // timer of its own, which runs between the slices.
    void aCheckAfterACrashGoesOnWhileTheWindowIsInUse_data() {
        QTest::addColumn<bool>("damaged");
        QTest::addColumn<bool>("ownerCloses");
        QTest::newRow("a sound file") << false << false;
        QTest::newRow("damaged keys, repaired") << true << false;
        QTest::newRow("the window the repair stands over closes meanwhile") << true << true;
    }
    void aCheckAfterACrashGoesOnWhileTheWindowIsInUse() {
        QFETCH(bool, damaged);
        QFETCH(bool, ownerCloses);
        test::TempWorkDir dir;
        ui::AppState state;
        auto presenter = std::make_shared<test::ScriptedPresenter>();
        state.errors().setPresenter(presenter);
        {
            ui::WindowContext context(state.errors());
            storage::TableManager& persons = context.table(TableId::PersonsName);
            QVERIFY(persons.open());
            storage::WriteBatch batch(persons);
            for (int i = 0; i < 6000; ++i) {
                persons.prime();
                storage::Record& r = context.buffer(TableId::PersonsName);
                r.setText(storage::PER::PERSONSNAME, QStringLiteral("Person %1").arg(i, 5, 10, QLatin1Char('0')));
                r.setText(storage::PER::GENDER, QStringLiteral("F"));
                r.setText(storage::PER::MARITALSTATUS, QStringLiteral("Married"));
                QCOMPARE(persons.insert(), storage::WriteResult::Done);
            }
            QVERIFY(batch.commit());
        }
        {
            sqlite3* db = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(dir.filePath(QStringLiteral("support.db"))).constData(), &db),
                     SQLITE_OK);
            // The row a dead opener leaves behind, and perhaps keys that
            // no longer match their records, late in the walk: the check
            // runs a while before it finds them.
            QByteArray sql = "INSERT INTO kelvora_openers VALUES (4242);";
            if (damaged)
                sql += "UPDATE persons SET k0_0 = 'ZZ' || k0_0 WHERE pos > 5000 AND pos % 7 = 0;";
            QCOMPARE(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        }

        struct Seen {
            QString message;
            int minimum, maximum, value;
            QString percent;
            bool modal;
            bool overActive; // stands over the window that was active
        };
        QList<Seen> seen;
        QStringList notes;     // the status bar's note, each time it changed
        int whileChecking = 0; // sampler ticks while the note showed
        QMainWindow frame;
        frame.setObjectName(QStringLiteral("mainFrame"));
        frame.statusBar()->setObjectName(QStringLiteral("statusBar"));
        frame.resize(640, 480);
        frame.show();
        auto* active = new QWidget;
        active->show();
        QApplication::setActiveWindow(active);
        QTimer sampler;
        sampler.setInterval(0);
        QObject::connect(&sampler, &QTimer::timeout, [&] {
            if (const auto* note = frame.findChild<QLabel*>(QStringLiteral("checkNoteLabel"))) {
                const QString text = note->isVisible() ? note->text() : QString();
                if (notes.isEmpty() || notes.last() != text)
                    notes.append(text);
                if (!text.isEmpty()) {
                    ++whileChecking;
                    if (const QByteArray grabDir = qgetenv("KELVORA_GRAB_DIR"); !grabDir.isEmpty())
                        if (const QString file =
                                QString::fromLocal8Bit(grabDir) + QStringLiteral("/checknote.png");
                            !QFile::exists(file))
                            frame.grab().save(file);
                }
            }
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("longWorkWindow") && w->isVisible()) {
                    const auto* bar = w->findChild<QProgressBar*>(QStringLiteral("progressBar"));
                    seen.append({w->findChild<QLabel*>(QStringLiteral("messageLabel"))->text(), bar->minimum(),
                                 bar->maximum(), bar->value(),
                                 bar->text(), w->isModal(),
                                 active && w->parentWidget() == active});
                    if (ownerCloses && seen.size() == 2) {
                        delete std::exchange(active, nullptr);
                        break;
                    }
                    // KELVORA_GRAB_DIR keeps a picture of the window to look at.
                    // One picture of each kind of work.
                    const QString kind = seen.last().message.section(QLatin1Char(' '), 0, 0);
                    if (const QByteArray grabDir = qgetenv("KELVORA_GRAB_DIR"); !grabDir.isEmpty())
                        if (const QString file = QString::fromLocal8Bit(grabDir) + QStringLiteral("/longwork-%1.png").arg(kind);
                            !QFile::exists(file))
                            w->grab().save(file);
                }
        });
        // Slices of a few hundred rows: many of them, whatever the machine.
        const int slice = std::exchange(ui::WindowContext::checkSliceMs, 0);
        const auto restoreSlice = qScopeGuard([slice] { ui::WindowContext::checkSliceMs = slice; });
        const int showAfter = std::exchange(ui::LongWorkProgress::showAfterMs, 0);
        const int repaintEvery = std::exchange(ui::LongWorkProgress::repaintEveryMs, 0);
        sampler.start();
        {
            ui::WindowContext context(state.errors());
            QVERIFY(context.table(TableId::PersonsName).open());
            // Open and in use at once: nothing shown yet.
            QCOMPARE(context.table(TableId::PersonsName).count(), 6000);
            QVERIFY(seen.isEmpty());
            QVERIFY(presenter->numbers().isEmpty());
            const auto* note = frame.findChild<QLabel*>(QStringLiteral("checkNoteLabel"));
            QVERIFY(note);
            QCOMPARE(note->text(), QStringLiteral("Checking support.db..."));
            QCOMPARE(note->accessibleName(), note->text());
            QTRY_VERIFY_WITH_TIMEOUT(!note->isVisible(), 60000);
        }
        sampler.stop();
        delete active;
        ui::LongWorkProgress::showAfterMs = showAfter;
        ui::LongWorkProgress::repaintEveryMs = repaintEvery;

        QCOMPARE(presenter->numbers(), damaged ? QList<int>{30} : QList<int>{});
        QCOMPARE(notes.first(), QStringLiteral("Checking support.db..."));
        // The window's own timers ran between the slices.
        QVERIFY2(whileChecking > 10, qPrintable(QString::number(whileChecking)));
        QCOMPARE(!seen.isEmpty(), damaged);
        if (!seen.isEmpty())
            QVERIFY(seen.first().overActive);
        QVERIFY(std::all_of(seen.begin(), seen.end(), [](const Seen& s) { return s.modal; }));
        QVERIFY(std::none_of(seen.begin(), seen.end(), [](const Seen& s) {
            return s.message == QLatin1String("Checking support.db");
        }));
        const auto repairing = std::find_if(seen.begin(), seen.end(), [](const Seen& s) {
            return s.message == QLatin1String("Repairing support.db");
        });
        QCOMPARE(repairing != seen.end(), damaged);
        if (damaged) // going on, how far untold
            QCOMPARE(repairing->maximum, 0);
        // Gone when the work is done.
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(w->objectName() != QLatin1String("longWorkWindow") || !w->isVisible());
    }

    // Another program holds the file's write lock: the waiting window says
    // so, with a Cancel button; cancelling it (the button, or Escape) ends
    // the wait, the write fails with its message and nothing is fatal.
    void aWaitForTheLockShowsItsWindowAndCanBeCancelled_data() {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("Cancel clicked") << false;
        QTest::newRow("Escape pressed") << true;
    }
    void aWaitForTheLockShowsItsWindowAndCanBeCancelled() {
        QFETCH(bool, byEscape);
        test::TempWorkDir dir;
        ui::AppState state;
        auto presenter = std::make_shared<test::ScriptedPresenter>();
        state.errors().setPresenter(presenter);
        bool fatal = false;
        state.errors().setFatalHandler([&](const ui::ShownMessage&) { fatal = true; });
        ui::WindowContext context(state.errors(), storage::StorageConfig{.directory = dir.path(),
                                                                         .lockWaitMs = 60000,
                                                                         .lockNoticeMs = 50});
        storage::TableManager& tm = context.table(TableId::Doctors);
        QVERIFY(tm.open());

        sqlite3* other = nullptr;
        QCOMPARE(
            sqlite3_open(QFile::encodeName(dir.filePath(QStringLiteral("support.db"))).constData(),
                         &other),
            SQLITE_OK);
        const auto closeOther = qScopeGuard([other] { sqlite3_close(other); });
        QCOMPARE(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

        auto* active = new QWidget;
        const auto deleteActive = qScopeGuard([active] { delete active; });
        active->show();
        QApplication::setActiveWindow(active);
        QString message;
        QString button;
        QTimer user;
        user.setInterval(10);
        QObject::connect(&user, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->objectName() != QLatin1String("longWorkWindow") || !w->isVisible())
                    continue;
                message = w->findChild<QLabel*>(QStringLiteral("messageLabel"))->text();
                auto* cancel = w->findChild<QPushButton*>(QStringLiteral("cancelButton"));
                if (!cancel)
                    return;
                button = cancel->accessibleName();
                user.stop();
                // KELVORA_GRAB_DIR keeps a picture of the window to look at.
                if (const QByteArray grabDir = qgetenv("KELVORA_GRAB_DIR"); !grabDir.isEmpty())
                    w->grab().save(QString::fromLocal8Bit(grabDir) +
                                   QStringLiteral("/longwork-Waiting.png"));
                if (byEscape)
                    QTest::keyClick(cancel, Qt::Key_Escape);
                else
                    QTest::mouseClick(cancel, Qt::LeftButton);
                return;
            }
        });
        user.start();
        tm.prime();
        context.buffer(TableId::Doctors)
            .setText(storage::DOC::DOCTORSNAME, QStringLiteral("Dr Waiting"));
        QCOMPARE(tm.insert(), storage::WriteResult::Failed);
        user.stop();

        QCOMPARE(message,
                 QStringLiteral(
                     "Waiting for another window or program to finish writing support.db..."));
        QCOMPARE(button, QStringLiteral("Cancel"));
        QCOMPARE(presenter->numbers(), QList<int>{storage::msg::RecordInsertError});
        QVERIFY(!fatal);
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(w->objectName() != QLatin1String("longWorkWindow") || !w->isVisible());
        QCOMPARE(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
        QCOMPARE(tm.insert(), storage::WriteResult::Done);
    }

    void processTextsAreCutToTheirSizes() {
        ui::AppState state;
        state.setPersonName(QString(45, QLatin1Char('n')));
        QCOMPARE(state.personName().size(), 40);
        state.setDisclaimer(QString(310, QLatin1Char('d')));
        QCOMPARE(state.disclaimer().size(), 300);
        QCOMPARE(ui::AppState::instance(), &state);
    }
};

QTEST_MAIN(WindowContextTest)
#include "tst_windowcontext.moc"
