// A report run over the doctors: progress window, walk in key order with a
// filter, range and progress, the preview at the end, message 25 when
// nothing passed, and Cancel discarding everything.
#include "DoctorsSampleReport.h"
#include "FakeClock.h"
#include "MemorySettingsStore.h"
#include "ScriptedPresenter.h"
#include "TempWorkDir.h"

#include "storage/Fields.h"
#include "ui/AppState.h"
#include "ui/DialogUnits.h"
#include "ui/WindowContext.h"
#include "ui/report/PrintPreview.h"
#include "ui/report/ProgressMeasure.h"
#include "ui/report/ProgressWindow.h"
#include "ui/report/ReportRun.h"

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <sqlite3.h>

using namespace kelvora;
using namespace kelvora::ui::report;
using storage::TableId;
namespace DOC = storage::DOC;

namespace {

// Every test builds its own Fixture. Members are destroyed in reverse order, so the context goes
// first, before the state whose error manager it was given.
struct Fixture {
    test::TempWorkDir dir;
    ui::AppState state;
    // The scripted presenter records each message instead of showing it; the tests read it through
    // shown, numbers() and last().
    std::shared_ptr<test::ScriptedPresenter> presenter =
        std::make_shared<test::ScriptedPresenter>();
    // The options carry this clock. The tests that advance it by 60 inside each record say this
    // makes each tick read one record.
    std::shared_ptr<test::FakeClock> clock = std::make_shared<test::FakeClock>();
    std::unique_ptr<ui::WindowContext> context;

    Fixture() {
        state.errors().setPresenter(presenter);
        state.setSettings(std::make_unique<test::MemorySettingsStore>());
        // The context is created only after the presenter and settings are in place, because it
        // takes the state's error manager.
        context = std::make_unique<ui::WindowContext>(state.errors());
    }

    // Phone numbers count from index 0, so the first doctor gets "(555) 010-0000". A missing
    // specialty defaults to Family.
    void addDoctors(const QStringList& names, const QStringList& specialties = {}) {
        auto& relation = context->relation(TableId::Doctors);
        QVERIFY(relation.open());
        auto& table = context->table(TableId::Doctors);
        for (qsizetype i = 0; i < names.size(); ++i) {
            table.prime();
            table.buffer().setText(DOC::DOCTORSNAME, names[i]);
            table.buffer().setText(DOC::PHONENUMBER,
                                   QStringLiteral("(555) 010-%1").arg(i, 4, 10, QLatin1Char('0')));
            table.buffer().setText(DOC::SPECIALTY, specialties.value(i, QStringLiteral("Family")));
            // A failed QCOMPARE returns only from this helper, not from the calling test.
            QCOMPARE(relation.insert(), storage::WriteResult::Done);
        }
        // Closing here leaves openCount at 0, so tests can check that a run leaves it there.
        relation.close();
        // start builds the layout from this buffer, so the last inserted doctor's values are not
        // left in it.
        context->buffer(TableId::Doctors).clear();
    }

    ReportRunOptions options() {
        ReportRunOptions o = test::doctorsOptions();
        o.clock = clock;
        return o;
    }

    // The returned window is how tests reach the run, through ReportRun::of.
    ProgressWindow* start(ReportRunOptions o) {
        return ReportRun::start(*context, test::doctorsLayout(context->buffer(TableId::Doctors)),
                                std::move(o));
    }

    // Ticks until the walk ends (the timer would do the same, slower).
    static void runToEnd(ReportRun* run) {
        // The loop is capped at 1000 ticks, so a run that never ends fails the test instead of
        // hanging.
        for (int i = 0; i < 1000 && run->tick(); ++i) {
        }
    }
};

// Headers and footers do not begin with "Dr ", so only doctor rows are collected, in page order.
QStringList namesPrinted(const DisplayList& pages) {
    QStringList out;
    for (int p = 0; p < pages.pageCount(); ++p) {
        for (const QString& t : pages.texts(p)) {
            if (t.startsWith(QStringLiteral("Dr ")))
                out.append(t);
        }
    }
    return out;
}

int previewsOpen() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        n += qobject_cast<PrintPreview*>(w) && w->isVisible() ? 1 : 0;
    return n;
}

} // namespace

class ReportRunTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void runsEndToEndIntoThePreview() {
        Fixture f;
        QStringList names;
        // Names are inserted in descending order, 40 down to 01. After the sort below they show
        // the walk follows key order, not insertion order.
        for (int i = 40; i >= 1; --i)
            names.append(QStringLiteral("Dr %1").arg(i, 2, 10, QLatin1Char('0')));
        f.addDoctors(names);
        // This procedure name should be swapped for "doctorsreport" during the run and restored
        // afterwards.
        ui::ErrorManager::setProcedure(f.context->errorStatus(), QStringLiteral("BrowseDoctors"));
        f.context->request = ui::Request::Change;

        QPointer<ProgressWindow> window = f.start(f.options());
        QVERIFY(window);
        ReportRun* run = ReportRun::of(window);
        QSignalSpy finished(run, &ReportRun::finished);
        QCOMPARE(f.context->request, ui::Request::None); // taken and cleared
        QCOMPARE(f.context->errorStatus().procedure, QStringLiteral("doctorsreport"));
        QVERIFY(window->isVisible());

        // After the walk the preview is open and the progress window is hidden but still alive, so
        // its label can still be read.
        Fixture::runToEnd(run);
        QPointer<PrintPreview> preview = run->preview();
        QVERIFY(preview);
        QVERIFY(preview->isVisible());
        QVERIFY(!window->isVisible());
        QCOMPARE(preview->windowTitle(), QStringLiteral("Report Preview"));
        const DisplayList& pages = preview->pages();
        // Forty doctors at 34 a page make 2 pages.
        QCOMPARE(pages.pageCount(), 2); // 34 doctors a page
        names.sort();
        QCOMPARE(namesPrinted(pages), names);
        // The date stamp uses the real date, not the fake clock.
        QVERIFY(pages.findText(0, ui::report::longDateText(QDate::currentDate())));
        // The running counts are 34 at the foot of page 1 and 40 at the foot of page 2.
        QVERIFY(pages.findText(0, QStringLiteral("34")));
        QVERIFY(pages.findText(1, QStringLiteral("40")));
        QCOMPARE(window->findChild<QLabel*>(QStringLiteral("percentLabel"))->text(),
                 QStringLiteral("100% Complete"));
        QVERIFY(f.presenter->shown.isEmpty());
        // finished is held back while the preview stays open.
        QVERIFY(finished.isEmpty());

        preview->close();
        // QTRY_VERIFY processes events until the QPointer reads null, meaning the window object
        // has been destroyed.
        QTRY_VERIFY(!window);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).value<ReportRun::Outcome>(), ReportRun::Outcome::Previewed);
        // The run's own opens of the relation are balanced by the end.
        QCOMPARE(f.context->relation(TableId::Doctors).openCount(), 0);
        QCOMPARE(f.context->errorStatus().procedure, QStringLiteral("BrowseDoctors"));
    }

    void nothingToPrint_data() {
        QTest::addColumn<QStringList>("doctors");
        QTest::newRow("filter matches nothing")
            << QStringList{QStringLiteral("Dr A"), QStringLiteral("Dr B")};
        QTest::newRow("empty table") << QStringList{};
    }
    void nothingToPrint() {
        QFETCH(QStringList, doctors);
        Fixture f;
        f.addDoctors(doctors);
        ReportRunOptions o = f.options();
        // The filter rejects every record, so both data rows reach the end with nothing printed.
        o.filter = [](const storage::Record&, const BoundVariables&) { return false; };
        QPointer<ProgressWindow> window = f.start(o);
        ReportRun* run = ReportRun::of(window);
        QSignalSpy finished(run, &ReportRun::finished);
        Fixture::runToEnd(run);

        // Message 25 is shown exactly once, and no other message is shown.
        QCOMPARE(f.presenter->numbers(), QList<int>{25});
        QCOMPARE(f.presenter->last().title, QStringLiteral("No Records"));
        QCOMPARE(f.presenter->last().text,
                 QStringLiteral("There are no records available to process."));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).value<ReportRun::Outcome>(), ReportRun::Outcome::NoRecords);
        QCOMPARE(previewsOpen(), 0);
        QTRY_VERIFY(!window);
    }

    void cancelDiscardsEverything_data() {
        QTest::addColumn<int>("ticksFirst");
        QTest::addColumn<bool>("closeBox");
        // With 0 ticks, Cancel comes before any record is read; with 1 tick, it comes after one.
        QTest::newRow("Cancel before the first tick") << 0 << false;
        QTest::newRow("Cancel between ticks") << 1 << false;
        QTest::newRow("close box") << 1 << true;
    }
    void cancelDiscardsEverything() {
        QFETCH(int, ticksFirst);
        QFETCH(bool, closeBox);
        Fixture f;
        f.addDoctors({QStringLiteral("Dr A"), QStringLiteral("Dr B"), QStringLiteral("Dr C")});
        ReportRunOptions o = f.options();
        // A slow record: each tick reads one.
        o.onRecord = [clock = f.clock](ReportWriter& w) {
            clock->advance(60);
            w.printDetail();
        };
        QPointer<ProgressWindow> window = f.start(o);
        ReportRun* run = ReportRun::of(window);
        QSignalSpy finished(run, &ReportRun::finished);
        for (int i = 0; i < ticksFirst; ++i)
            QVERIFY(run->tick());
        // Closing the window with the close box must act the same as Cancel.
        if (closeBox)
            window->close();
        else
            QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cancelButton")),
                              Qt::LeftButton);

        // finished is checked straight after the click with no event processing in between, so the
        // run must emit it synchronously.
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).value<ReportRun::Outcome>(), ReportRun::Outcome::Cancelled);
        // Once cancelled, a further tick does nothing and returns false.
        QVERIFY(!run->tick());
        QVERIFY(f.presenter->shown.isEmpty());
        QCOMPARE(previewsOpen(), 0);
        QTRY_VERIFY(!window);
        QCOMPARE(f.context->relation(TableId::Doctors).openCount(), 0);
    }

    // A record that cannot be read mid-walk: message 1 has been shown, and the
    // report ends without a preview rather than passing off part of it as all.
    void aReadErrorEndsTheRunWithoutAPreview() {
        Fixture f;
        QStringList names;
        for (int i = 0; i < 40; ++i)
            names << QStringLiteral("Dr %1").arg(i, 2, 10, QLatin1Char('0'));
        f.addDoctors(names);
        ReportRunOptions o = f.options();
        o.onRecord = [clock = f.clock](ReportWriter& w) {
            clock->advance(60);
            w.printDetail();
        };
        QPointer<ProgressWindow> window = f.start(o);
        ReportRun* run = ReportRun::of(window);
        QSignalSpy finished(run, &ReportRun::finished);
        QVERIFY(run->tick());
        sqlite3* other = nullptr;
        sqlite3_open(qPrintable(f.dir.filePath(QStringLiteral("support.db"))), &other);
        // Only the DROP result is checked; if sqlite3_open fails, this comparison is what fails.
        QCOMPARE(sqlite3_exec(other, "DROP TABLE doctors", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(other);
        Fixture::runToEnd(run);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).value<ReportRun::Outcome>(), ReportRun::Outcome::Failed);
        // Message 1 is shown once, and no preview opens.
        QCOMPARE(f.presenter->numbers(), QList<int>{1});
        QCOMPARE(previewsOpen(), 0);
    }

    void theFilterReadsPersonnameLive() {
        Fixture f;
        // The specialty column holds the person names that the filter matches against.
        f.addDoctors({QStringLiteral("Dr A"), QStringLiteral("Dr B"), QStringLiteral("Dr C"),
                      QStringLiteral("Dr D")},
                     {QStringLiteral("Ann"), QStringLiteral("Ann"), QStringLiteral("Bob"),
                      QStringLiteral("Ann")});
        f.state.setPersonName(QStringLiteral("Ann"));
        ReportRunOptions o = f.options();
        o.filter = [clock = f.clock](const storage::Record& r, const BoundVariables& v) {
            clock->advance(60); // one record a tick
            // samePaddedText compares the record's specialty with the bound personname variable.
            return samePaddedText(r.text(DOC::SPECIALTY), v.text(QStringLiteral("personname")));
        };
        QPointer<ProgressWindow> window = f.start(o);
        ReportRun* run = ReportRun::of(window);
        // The first tick reads Dr A while the person name is still Ann, so it passes.
        QVERIFY(run->tick()); // Dr A, under Ann
        // After this change only Dr C passes: "Bob   " with trailing spaces still matches Bob, and
        // the Ann records are rejected. This shows the variable is read for each record, not once
        // at start.
        f.state.setPersonName(QStringLiteral("Bob   "));
        Fixture::runToEnd(run);
        QVERIFY(run->preview());
        QCOMPARE(namesPrinted(run->preview()->pages()),
                 (QStringList{QStringLiteral("Dr A"), QStringLiteral("Dr C")}));
        run->preview()->close();
        QTRY_VERIFY(!window);
    }

    void aRangeHoldsTheLeadingKeyValue() {
        Fixture f;
        f.addDoctors({QStringLiteral("Dr Smith"), QStringLiteral("Dr Adams"),
                      QStringLiteral("DR SMITH"), QStringLiteral("Dr Smithers")});
        // With one range component, the leading key value comes from this buffer.
        f.context->buffer(TableId::Doctors).setText(DOC::DOCTORSNAME, QStringLiteral("dr smith"));
        ReportRunOptions o = f.options();
        // Only "Dr Smith" and "DR SMITH" print. So the key value is matched regardless of case,
        // and a longer name that merely starts with it ("Dr Smithers") is left out.
        o.rangeComponents = 1;
        QPointer<ProgressWindow> window = f.start(o);
        ReportRun* run = ReportRun::of(window);
        Fixture::runToEnd(run);
        QVERIFY(run->preview());
        QStringList printed;
        // A case-insensitive match is needed here, or the "DR SMITH" row would be missed.
        for (const QString& t : run->preview()->pages().texts(0)) {
            if (t.startsWith(QStringLiteral("Dr "), Qt::CaseInsensitive))
                printed.append(t);
        }
        QCOMPARE(printed, (QStringList{QStringLiteral("Dr Smith"), QStringLiteral("DR SMITH")}));
        run->preview()->close();
        QTRY_VERIFY(!window);
    }

    void theCallersRecordIsPutBack() {
        Fixture f;
        f.addDoctors({QStringLiteral("Dr A"), QStringLiteral("Dr B"), QStringLiteral("Dr C")});
        auto& relation = f.context->relation(TableId::Doctors);
        // The caller's own open must survive the run: openCount returns to 1, not 0.
        QVERIFY(relation.open()); // the caller's own open, as a form has it
        auto& table = f.context->table(TableId::Doctors);
        table.buffer().setText(DOC::DOCTORSNAME, QStringLiteral("Dr B"));
        QVERIFY(table.fetch(DOC::ByName));
        const qint64 position = table.position();
        // This edit is never saved, so restoring the buffer must keep it.
        table.buffer().setText(DOC::SPECIALTY, QStringLiteral("Unsaved edit"));
        const storage::Record before = table.buffer();

        QPointer<ProgressWindow> window = f.start(f.options());
        Fixture::runToEnd(ReportRun::of(window));
        QCOMPARE(table.position(), position);
        QVERIFY(table.buffer() == before);
        QCOMPARE(relation.openCount(), 1);
        ReportRun::of(window)->preview()->close();
        QTRY_VERIFY(!window);
        // The caller's update still goes to its own record.
        QCOMPARE(relation.update(table.snapshot()), storage::WriteResult::Done);
        table.buffer().setText(DOC::DOCTORSNAME, QStringLiteral("Dr B"));
        QVERIFY(table.fetch(DOC::ByName));
        QCOMPARE(table.buffer().text(DOC::SPECIALTY), QStringLiteral("Unsaved edit"));
        relation.close();
    }

    void busyPointer_data() {
        QTest::addColumn<bool>("busy");
        QTest::newRow("health profile") << true;
        QTest::newRow("readings report") << false;
    }
    void busyPointer() {
        QFETCH(bool, busy);
        Fixture f;
        f.addDoctors({QStringLiteral("Dr A"), QStringLiteral("Dr B")});
        ReportRunOptions o = f.options();
        o.busyPointer = busy;
        QPointer<ProgressWindow> window = f.start(o);
        // A wait cursor is set on start only when busyPointer asks for one.
        QCOMPARE(QGuiApplication::overrideCursor() != nullptr, busy);
        if (busy)
            QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        ReportRun* run = ReportRun::of(window);
        Fixture::runToEnd(run);
        // When the walk ends, no override cursor is left, in either case.
        QVERIFY(!QGuiApplication::overrideCursor());
        run->preview()->close();
        QTRY_VERIFY(!window);
    }

    void progressWindowAsGiven_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("tip");
        QTest::newRow("health profile") << "Progress..."
                                        << "";
        QTest::newRow("blood pressure") << "Report Bloodpre"
                                        << "Cancel Report";
    }
    void progressWindowAsGiven() {
        QFETCH(QString, caption);
        QFETCH(QString, tip);
        Fixture f;
        f.addDoctors({QStringLiteral("Dr A")});
        ReportRunOptions o = f.options();
        o.caption = caption;
        o.cancelTip = tip;
        QPointer<ProgressWindow> window = f.start(o);
        QCOMPARE(window->windowTitle(), caption);
        // The window is fixed at 142 by 59 dialog units; equal minimum and maximum sizes stop it
        // being resized.
        QCOMPARE(window->size(), ui::dialogUnitsToPixels(142, 59));
        QCOMPARE(window->minimumSize(), window->maximumSize());
        QVERIFY(window->findChild<QLabel*>(QStringLiteral("messageLabel"))->text().isEmpty());
        auto* bar = window->findChild<QProgressBar*>(QStringLiteral("progressBar"));
        QCOMPARE(bar->minimum(), 0);
        QCOMPARE(bar->maximum(), 100);
        QCOMPARE(window->findChild<QLabel*>(QStringLiteral("percentLabel"))->text(),
                 QStringLiteral("0% Complete"));
        auto* cancel = window->findChild<QPushButton*>(QStringLiteral("cancelButton"));
        QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
        QCOMPARE(cancel->toolTip(), tip);
        QCOMPARE(cancel->statusTip(), tip);
        // Centred at the bottom.
        QVERIFY(qAbs(cancel->geometry().center().x() - window->width() / 2) <= 2);
        QVERIFY(cancel->geometry().bottom() < window->height());
        // cancel() ends the run directly, without going through the button.
        ReportRun::of(window)->cancel();
        QTRY_VERIFY(!window);
    }

    void progress_data() {
        QTest::addColumn<double>("first");
        QTest::addColumn<double>("last");
        QTest::addColumn<double>("current");
        QTest::addColumn<int>("percent");
        // The percentage is (current − first) / (last − first) × 100. For the ascending row, (140
        // − 100) / 100 gives 40. For the descending row, (160 − 200) / (100 − 200) also gives 40.
        QTest::newRow("ascending dates") << 100.0 << 200.0 << 140.0 << 40;
        QTest::newRow("descending dates") << 200.0 << 100.0 << 160.0 << 40;
        // Equal bounds give 0 rather than a division by zero, and a value past the last is held at
        // 100.
        QTest::newRow("one value throughout") << 150.0 << 150.0 << 150.0 << 0;
        QTest::newRow("past the last") << 100.0 << 200.0 << 250.0 << 100;
    }
    void progress() {
        QFETCH(double, first);
        QFETCH(double, last);
        QFETCH(double, current);
        QFETCH(int, percent);
        ProgressMeasure measure;
        measure.setBounds(first, last);
        QCOMPARE(measure.percent(current), percent);
        QCOMPARE(ProgressWindow::percentText(40), QStringLiteral("40% Complete"));
    }

    void textProgressFollowsTheKeyOrder() {
        storage::Record a(TableId::Doctors);
        a.setText(DOC::DOCTORSNAME, QStringLiteral("adams"));
        storage::Record m(TableId::Doctors);
        m.setText(DOC::DOCTORSNAME, QStringLiteral("Miller"));
        storage::Record z(TableId::Doctors);
        z.setText(DOC::DOCTORSNAME, QStringLiteral("ZZ Top"));
        ProgressMeasure measure;
        // With raw character codes, lowercase "adams" would sort after "ZZ Top", putting Miller
        // outside the bounds. Landing between 30 and 70 shows that text values follow the key
        // order.
        measure.setBounds(ProgressMeasure::valueOf(a, DOC::DOCTORSNAME),
                          ProgressMeasure::valueOf(z, DOC::DOCTORSNAME));
        const int middle = measure.percent(ProgressMeasure::valueOf(m, DOC::DOCTORSNAME));
        QVERIFY2(middle > 30 && middle < 70, qPrintable(QString::number(middle)));
    }
};

QTEST_MAIN(ReportRunTest)
#include "tst_reportrun.moc"
