// The blood-pressure and glucose logs as their display lists: where the
// bands print, which readings print in which order, and the figures each
// page's footer gives.
#include "ReportFixture.h"

#include "platform/Settings.h"
#include "readings/ReadingsReports.h"
#include "storage/Codec.h"
#include "storage/Fields.h"
#include "ui/Procedure.h"
#include "ui/StatusTexts.h"
#include "ui/report/BandRenderer.h"
#include "ui/report/ReportOutput.h"
#include "ui/report/Picture.h"
#include "ui/report/TextMetrics.h"
#include "ui/report/WindowFrame.h"

#include <QApplication>
#include <QLocale>
#include <QMainWindow>
#include <QMdiArea>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>

using namespace kelvora;
using namespace kelvora::ui::report;
using storage::TableId;
namespace BLO = storage::BLO;
namespace GLU = storage::GLU;

namespace {

// One reading of either log: value becomes the glucose reading or the systolic pressure, and an
// invalid date and time make a reading with neither.
struct Reading {
    QDate date;
    QTime time;
    double value;
    QString comment;
    QString person;
};

// A report fixture for one log at a time: glucose chooses both the table add() fills and the
// report start() runs, and the disclaimer set here is printed on the log's pages.
struct LogFixture : test::ReportFixture {
    bool glucose;

    explicit LogFixture(bool g, bool chart = false)
        : glucose(g) {
        state.setDisclaimer(QStringLiteral("Consult your doctor."));
        setChart(chart);
    }

    // "Include chart and statistics"; the cases below that read the log's
    // own pages run without it.
    void setChart(bool on) {
        platform::writeYesNo(*state.settings(), platform::setting::IncludeChart, on);
    }

    bool add(const QList<Reading>& readings) {
        return insert(glucose ? TableId::Glucose : TableId::Bloodpre, int(readings.size()),
                      [&](storage::Record& r, int i) {
                          const Reading& x = readings[i];
                          // An invalid date or time is stored as 0, which is how the cases make
                          // readings with neither date nor time.
                          const int date = x.date.isValid() ? storage::dateNumber(x.date) : 0;
                          const int time = x.time.isValid() ? storage::timeNumber(x.time) : 0;
                          if (glucose) {
                              r.setDate(GLU::DATE, date);
                              r.setTime(GLU::TIME, time);
                              r.setNumber(GLU::READING, x.value);
                              r.setText(GLU::COMMENT, x.comment);
                              r.setText(GLU::PERSONNAME, x.person);
                          } else {
                              r.setDate(BLO::DATE, date);
                              r.setTime(BLO::TIME, time);
                              r.setNumber(BLO::SYSTOLIC, x.value);
                              // Diastolic and pulse are fixed at 80 and 70, so every
                              // blood-pressure footer shows exactly those figures for average,
                              // minimum and maximum.
                              r.setNumber(BLO::DIASTOLIC, 80);
                              r.setNumber(BLO::PULSE, 70);
                              r.setText(BLO::COMMENT, x.comment);
                              r.setText(BLO::PERSONNAME, x.person);
                          }
                      });
    }

    QWidget* start() {
        // Starts the report and returns its window; run() turns that window into the pages the
        // fixture collects from it.
        return glucose ? readings::glucreport(*context) : readings::bpaverages(*context);
    }

    DisplayList run() { return pagesOf(start()); }
};

const QString Ann = QStringLiteral("Ann Smith");

// Every text starting with '#', page by page and in item order; the cases begin each comment with
// '#', so these name the readings printed and their order.
QStringList commentsPrinted(const DisplayList& list) {
    QStringList out;
    for (int p = 0; p < list.pageCount(); ++p)
        for (const QString& t : list.texts(p))
            if (t.startsWith(QLatin1Char('#')))
                out.append(t);
    return out;
}

QString figuresOf(const DisplayList& list, int page, bool glucose) {
    // Label and figures of three rows, then the count with its label.
    const int count = glucose ? 8 : 14;
    return test::textsFrom(list, page, QStringLiteral("Averages:"), count).join(QLatin1Char(' '));
}

} // namespace

class ReadingsReportsTest : public QObject {
    Q_OBJECT
private slots:
    // A fixed locale keeps the date and time texts the rows expect the same on every machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Paper positions of some texts the bands print, with point size and weight; a top of 0 marks
    // rows where only the left edge is compared.
    void bandsPrintWhereTheLayoutPutsThem_data() {
        QTest::addColumn<bool>("glucose");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QPoint>("topLeft");
        QTest::addColumn<double>("points");
        QTest::addColumn<bool>("bold");
        // Bands at (250, 250), (250, 850) and (250, 8500) on the paper.
        QTest::newRow("bp title") << false << "Blood Pressure Report For: " << QPoint(1781, 260)
                                  << 10.0 << true;
        QTest::newRow("bp person") << false << Ann << QPoint(3979, 260) << 10.0 << true;
        QTest::newRow("bp column") << false << "Diastolic" << QPoint(3531, 0) << 8.0 << false;
        QTest::newRow("bp date") << false << "March 3, 2024" << QPoint(302, 902) << 8.0 << false;
        QTest::newRow("bp time") << false << "8:00 AM" << QPoint(1917, 902) << 8.0 << false;
        QTest::newRow("bp comment") << false << "#1" << QPoint(4948, 902) << 8.0 << false;
        QTest::newRow("bp average label")
            << false << "Averages:" << QPoint(1927, 8792) << 10.0 << true;
        QTest::newRow("bp count label")
            << false << "Number of Readings:" << QPoint(1198, 9406) << 10.0 << true;
        QTest::newRow("bp page") << false << "Page " << QPoint(7167, 10052) << 8.0 << false;
        QTest::newRow("bp date label") << false << "Date:" << QPoint(333, 10052) << 8.0 << false;
        QTest::newRow("glucose title")
            << true << "Blood Glucose Report For:" << QPoint(1781, 260) << 10.0 << true;
        QTest::newRow("glucose column")
            << true << "Reading mg/DL" << QPoint(2719, 0) << 8.0 << false;
        // The grid hangs from the header's box, which ends at 875.
        QTest::newRow("glucose date")
            << true << "March 3, 2024" << QPoint(323, 917) << 8.0 << false;
        QTest::newRow("glucose comment") << true << "#1" << QPoint(3958, 917) << 8.0 << false;
        QTest::newRow("glucose footer title")
            << true << "Readings mg/DL" << QPoint(2917, 8531) << 8.0 << true;
        QTest::newRow("glucose minimum label")
            << true << "Minimums:" << QPoint(1927, 8990) << 10.0 << true;
    }
    void bandsPrintWhereTheLayoutPutsThem() {
        QFETCH(bool, glucose);
        QFETCH(QString, text);
        QFETCH(QPoint, topLeft);
        QFETCH(double, points);
        QFETCH(bool, bold);
        LogFixture f(glucose);
        f.state.setPersonName(Ann);
        // One reading of the named person gives a single page that holds every text in the rows.
        QVERIFY(f.add({{QDate(2024, 3, 3), QTime(8, 0), 120, QStringLiteral("#1"), Ann}}));
        const DisplayList list = f.run();
        QCOMPARE(list.pageCount(), 1);
        const TextItem* item = list.findText(0, text);
        // On failure, prints every text of the first page joined by '|'.
        QVERIFY2(item, qPrintable(list.texts(0).join(QLatin1Char('|'))));
        QCOMPARE(item->rect.left(), topLeft.x());
        if (topLeft.y() > 0) // column titles sit centred in their box
            QCOMPARE(item->rect.top(), topLeft.y());
        QCOMPARE(item->font, (ReportFont{points, bold, false}));
    }

    // Which readings print, in the key's order: another person's never,
    // nor one with neither date nor time; the person is told by the first
    // 35 bytes of the name, however the name is cut.
    void readingsOfThePersonInKeyOrder_data() {
        QTest::addColumn<bool>("glucose");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("blood pressure, oldest first")
            << false
            << QStringList{QStringLiteral("#3 8:00"), QStringLiteral("#3 8:00:30"),
                           QStringLiteral("#3 20:00"), QStringLiteral("#4 7:00")};
        QTest::newRow("glucose, newest day first, earliest time first")
            << true
            << QStringList{QStringLiteral("#4 7:00"), QStringLiteral("#3 8:00"),
                           QStringLiteral("#3 8:00:30"), QStringLiteral("#3 20:00")};
    }
    void readingsOfThePersonInKeyOrder() {
        QFETCH(bool, glucose);
        QFETCH(QStringList, order);
        // 34 bytes, then a character of two bytes that the link has no room for.
        const QString person = QStringLiteral("Maximilian Alexander Worthington-S\u00e9verin");
        const QString other = QStringLiteral("Bob Jones");
        LogFixture f(glucose);
        f.state.setPersonName(person);
        // The readings go in out of order, with one of another person and one with neither date
        // nor time; only those in the row's list may come out, in its order.
        QVERIFY(f.add({
            {QDate(2024, 3, 4), QTime(7, 0), 100, QStringLiteral("#4 7:00"), person},
            {QDate(2024, 3, 3), QTime(20, 0), 100, QStringLiteral("#3 20:00"), person},
            {QDate(2024, 3, 3), QTime(8, 0, 30), 100, QStringLiteral("#3 8:00:30"), person},
            {QDate(2024, 3, 3), QTime(12, 0), 100, QStringLiteral("#3 other"), other},
            {QDate(2024, 3, 3), QTime(8, 0), 100, QStringLiteral("#3 8:00"), person},
            {QDate(), QTime(), 100, QStringLiteral("#no date"), person},
        }));
        const DisplayList list = f.run();
        // 8:00 and 8:00:30 print as two readings in that order, so times compare down to the
        // second.
        QCOMPARE(commentsPrinted(list), order);
        // The header names the person in full.
        QVERIFY(list.findText(0, person.left(40)));
    }

    // A log reads the person's readings alone, by the index over person and
    // date; it prints the very pages that walking every reading of the
    // household and keeping the person's prints: the same readings on the
    // same pages, in the same order, with the same figures. Another person
    // whose name differs only in letter case shares the index's range and is
    // still left out; readings with neither date nor time never print.
    void theLogPrintsTheSamePagesAsAWalkOverEveryReading_data() {
        QTest::addColumn<bool>("glucose");
        QTest::newRow("blood pressure") << false;
        QTest::newRow("glucose") << true;
    }
    void theLogPrintsTheSamePagesAsAWalkOverEveryReading() {
        QFETCH(bool, glucose);
        LogFixture f(glucose);
        f.state.setPersonName(Ann);
        QList<Reading> readings;
        const QStringList people{Ann, QStringLiteral("ANN SMITH"), QStringLiteral("Bob Jones")};
        // 300 readings over 97 days: i % 50 == 7 has no date or time, i % 3 == 2 belongs to the
        // upper-case name, otherwise i % 5 == 0 to the other person, the rest to the person; e.g.
        // 1 prints, 2 is upper-case, 10 is the other person and 7 is undated.
        for (int i = 0; i < 300; ++i)
            readings.append({i % 50 == 7 ? QDate() : QDate(2024, 1, 1).addDays(i % 97),
                             i % 50 == 7 ? QTime() : QTime(6 + i % 13, i % 60), 80.0 + i % 41,
                             QStringLiteral("#%1").arg(i),
                             people[i % 3 == 2   ? 1
                                    : i % 5 == 0 ? 2
                                                 : 0]});
        QVERIFY(f.add(readings));

        ReportRunOptions everyReading =
            glucose ? readings::glucoseOptions() : readings::bloodpreOptions();
        QVERIFY(everyReading.narrowKey);
        everyReading.narrowKey.reset();
        const storage::Record& buffer =
            f.context->buffer(glucose ? TableId::Glucose : TableId::Bloodpre);
        const DisplayList walked = test::ReportFixture::pagesOf(ReportRun::start(
            *f.context,
            glucose ? readings::glucoseLayout(buffer) : readings::bloodpreLayout(buffer),
            everyReading));
        const DisplayList narrowed = f.run();

        // More than three pages, so page breaks and running figures are compared, not a single
        // page.
        QVERIFY(walked.pageCount() > 3);
        QCOMPARE(narrowed.pageCount(), walked.pageCount());
        for (int p = 0; p < walked.pageCount(); ++p) {
            QStringList comments;
            for (const QString& t : narrowed.texts(p))
                if (t.startsWith(QLatin1Char('#')))
                    comments.append(t);
            QStringList walkedComments;
            for (const QString& t : walked.texts(p))
                if (t.startsWith(QLatin1Char('#')))
                    walkedComments.append(t);
            // Page by page, the same comments in the same order and the same footer figures.
            QCOMPARE(comments, walkedComments);
            QCOMPARE(figuresOf(narrowed, p, glucose), figuresOf(walked, p, glucose));
        }
        QStringList expected; // Ann's dated readings, as the walk picked them
        for (int i = 0; i < 300; ++i)
            if (i % 50 != 7 && i % 3 != 2 && i % 5 != 0)
                expected.append(QStringLiteral("#%1").arg(i));
        QStringList printed = commentsPrinted(narrowed);
        // Across all pages, exactly the readings the formula above keeps; sorting compares
        // membership apart from the log's order.
        QCOMPARE(printed.size(), expected.size());
        printed.sort();
        expected.sort();
        QCOMPARE(printed, expected);
        // The presenter recorded no message on either run.
        QVERIFY(f.presenter->shown.isEmpty());
    }

    // Running figures over every reading printed so far: each page's footer
    // covers the readings up to that page's end.
    void footerFigures_data() {
        QTest::addColumn<bool>("glucose");
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<QStringList>("pages");
        // With one reading, average, minimum and maximum all equal it; blood pressure prints two
        // decimals.
        const QString bpOne = QStringLiteral(
            "Averages: 120.00 80.00 70.00 Minimums: 120.00 80.00 70.00 Maximums: 120.00 80.00 "
            "70.00 Number of Readings: 1");
        QTest::newRow("bp one reading") << false << QList<double>{120} << QStringList{bpOne};
        QTest::newRow("bp average to the hundredth")
            << false << QList<double>{120, 131}
            << QStringList{QStringLiteral(
                   "Averages: 125.50 80.00 70.00 Minimums: 120.00 80.00 70.00 Maximums: 131.00 "
                   "80.00 70.00 Number of Readings: 2")};
        // 31 readings of 100 to 130, one a day; 30 fit on the first page, so its footer covers 100
        // to 129, average 114.50, and the second adds 130 for 115.00 over 31.
        QList<double> month;
        for (int i = 0; i < 31; ++i)
            month.append(100 + i);
        QTest::newRow("bp onto a second page")
            << false << month
            << QStringList{QStringLiteral("Averages: 114.50 80.00 70.00 Minimums: 100.00 80.00 "
                                          "70.00 Maximums: 129.00 80.00 70.00 Number of "
                                          "Readings: 30"),
                           QStringLiteral("Averages: 115.00 80.00 70.00 Minimums: 100.00 80.00 "
                                          "70.00 Maximums: 130.00 80.00 70.00 Number of "
                                          "Readings: 31")};
        // Glucose prints whole numbers.
        QTest::newRow("glucose whole numbers")
            << true << QList<double>{90, 110, 130}
            << QStringList{QStringLiteral(
                   "Averages: 110 Minimums: 90 Maximums: 130 Number of Readings: 3")};
        // (100 + 101) / 2 = 100.5, printed as 101: the half rounds up to the nearest whole number.
        QTest::newRow("glucose average to the nearest")
            << true << QList<double>{100, 101}
            << QStringList{QStringLiteral(
                   "Averages: 101 Minimums: 100 Maximums: 101 Number of Readings: 2")};
        // Glucose prints the last day first, so page one holds 130 down to 101: average 115.5
        // prints as 116, minimum 101; page two adds 100, giving 3565 / 31 = 115.
        QTest::newRow("glucose onto a second page")
            << true << month
            << QStringList{QStringLiteral(
                               "Averages: 116 Minimums: 101 Maximums: 130 Number of Readings: 30"),
                           QStringLiteral(
                               "Averages: 115 Minimums: 100 Maximums: 130 Number of Readings: 31")};
    }
    void footerFigures() {
        QFETCH(bool, glucose);
        QFETCH(QList<double>, values);
        QFETCH(QStringList, pages);
        LogFixture f(glucose);
        f.state.setPersonName(Ann);
        QList<Reading> readings;
        // One a day, in the order given: glucose prints the last day first.
        for (qsizetype i = 0; i < values.size(); ++i)
            readings.append({QDate(2024, 1, 1).addDays(i), QTime(9, 0), values[i],
                             QStringLiteral("#%1").arg(i), Ann});
        QVERIFY(f.add(readings));
        const DisplayList list = f.run();
        QCOMPARE(list.pageCount(), int(pages.size()));
        for (int p = 0; p < list.pageCount(); ++p) {
            QCOMPARE(figuresOf(list, p, glucose), pages[p]);
            // A page's readings stop above its footer.
            for (const Item& item : list.pages[std::size_t(p)].items)
                if (const auto* t = std::get_if<TextItem>(&item);
                    t && t->text.startsWith(QLatin1Char('#')))
                    QVERIFY(t->rect.top() + t->rect.height() <= 8500);
            // The text after "Page " is the page number, counting from 1.
            QCOMPARE(test::textsFrom(list, p, QStringLiteral("Page "), 2).value(1),
                     QString::number(p + 1));
        }
    }

    void theRunAsTheUserMeetsIt_data() {
        QTest::addColumn<bool>("glucose");
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QString>("progressTitle");
        QTest::addColumn<QString>("reportTitle");
        QTest::newRow("blood pressure") << false << "bpaverages"
                                        << "Report Bloodpre"
                                        << "Bloodpre Report";
        QTest::newRow("glucose") << true << "glucreport"
                                 << "Report Glucose"
                                 << "Glucose Report";
    }
    void theRunAsTheUserMeetsIt() {
        QFETCH(bool, glucose);
        QFETCH(QString, procedure);
        QFETCH(QString, progressTitle);
        QFETCH(QString, reportTitle);
        LogFixture f(glucose);
        f.state.setPersonName(Ann);
        QList<Reading> readings;
        // 40 readings, one a day, make two pages.
        for (int i = 0; i < 40; ++i)
            readings.append({QDate(2024, 1, 1).addDays(i), QTime(9, 0), 100, QString(), Ann});
        QVERIFY(f.add(readings));
        // Before the preview, the window is the progress window with its own title, and the run
        // has set the procedure's name in the error status.
        QPointer<QWidget> window = f.start();
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), progressTitle);
        QCOMPARE(f.context->errorStatus().procedure, procedure);
        QCOMPARE(window->findChild<QPushButton*>(QStringLiteral("cancelButton"))->toolTip(),
                 QStringLiteral("Cancel Report"));
        // Runs the report to its preview, which opens maximised and carries the report's title.
        PrintPreview* preview = f.runToPreview(window);
        QVERIFY(preview);
        QVERIFY(preview->isMaximized());
        const DisplayList& list = preview->pages();
        QCOMPARE(list.title, reportTitle);
        QCOMPARE(list.pageCount(), 2);
        // Stamped once for the run: both pages carry the same date and time.
        const QStringList first = test::textsFrom(list, 0, QStringLiteral("Date:"), 4);
        // Of the four texts from "Date:", the second is today's short date and the fourth is not
        // empty; the second page repeats all four.
        QCOMPARE(first.value(1), shortDateText(QDate::currentDate()));
        QVERIFY(!first.value(3).isEmpty());
        QCOMPARE(test::textsFrom(list, 1, QStringLiteral("Date:"), 4), first);
        // The disclaimer set by the fixture prints on the second page.
        QVERIFY(list.findText(1, QStringLiteral("Consult your doctor.")));
        // Nothing runs off the paper's right edge.
        for (const Page& page : list.pages)
            for (const Item& item : page.items) {
                // A line reaches the larger of its two x coordinates; every other item reaches its
                // rect's left plus width.
                const int right = std::visit(
                    [](const auto& i) {
                        if constexpr (std::is_same_v<std::decay_t<decltype(i)>, LineItem>)
                            return std::max(i.from.x(), i.to.x());
                        else
                            return i.rect.left() + i.rect.width();
                    },
                    item);
                QVERIFY2(right <= list.pageSize.width(), qPrintable(QString::number(right)));
            }
        // Closing the preview must also take down the progress window; QTRY keeps events running
        // until the pointer clears.
        preview->close();
        QTRY_VERIFY(!window);
        QVERIFY(f.presenter->shown.isEmpty());
    }

    // "Include chart and statistics": a first page with the chart of every
    // reading printed and the figures; the log's own pages follow as they
    // are without it, page numbers one on. Off, the pages are the log's alone,
    // as the layout and the run give them.
    void chartPageComesFirstWhenChosen_data() {
        QTest::addColumn<bool>("glucose");
        QTest::newRow("blood pressure") << false;
        QTest::newRow("glucose") << true;
    }
    void chartPageComesFirstWhenChosen() {
        QFETCH(bool, glucose);
        LogFixture f(glucose);
        f.state.setPersonName(Ann);
        QList<Reading> readings;
        // 45 readings, one a day at 7:30 with values 100 to 129 repeating, plus one undated and
        // one of another person that the chart must count in neither case.
        for (int i = 0; i < 45; ++i)
            readings.append({QDate(2024, 12, 10).addDays(i), QTime(7, 30), 100.0 + i % 30,
                             QStringLiteral("#%1").arg(i), Ann});
        readings.append({QDate(), QTime(9, 0), 150, QStringLiteral("#undated"), Ann});
        readings.append({QDate(2024, 12, 20), QTime(9, 0), 190, QStringLiteral("#other"),
                         QStringLiteral("Bob")});
        QVERIFY(f.add(readings));

        const DisplayList off = f.run();
        // With the chart off, 2 pages, text for text those of the layout and options run directly.
        QCOMPARE(off.pageCount(), 2);
        // Today's pages: the layout and options run as they are.
        storage::Record& buffer = f.context->buffer(glucose ? TableId::Glucose : TableId::Bloodpre);
        const DisplayList plain = test::ReportFixture::pagesOf(ReportRun::start(
            *f.context,
            glucose ? readings::glucoseLayout(buffer) : readings::bloodpreLayout(buffer),
            glucose ? readings::glucoseOptions() : readings::bloodpreOptions()));
        QCOMPARE(off.pageCount(), plain.pageCount());
        for (int p = 0; p < off.pageCount(); ++p)
            QCOMPARE(off.texts(p), plain.texts(p));

        f.setChart(true);
        const DisplayList on = f.run();
        // With the chart on, one page more, and that page comes first.
        QCOMPARE(on.pageCount(), off.pageCount() + 1);
        const Page& first = on.pages[0];
        const ChartItem* chart = nullptr;
        for (const Item& item : first.items)
            if (const auto* c = std::get_if<ChartItem>(&item))
                chart = c;
        QVERIFY(chart);
        // Every dated reading of the person, over their days.
        QCOMPARE(chart->panels.front().series.front().points.size(), std::size_t(45));
        QCOMPARE(chart->firstDay, storage::dateNumber(QDate(2024, 12, 10)));
        QCOMPARE(chart->lastDay, storage::dateNumber(QDate(2025, 1, 23)));
        QVERIFY(on.texts(0).contains(QStringLiteral("Readings")));
        // Blood pressure also prints the rate: 45 readings over 45 days give 1.0 a day.
        QVERIFY(on.texts(0).contains(glucose ? QStringLiteral("45")
                                             : QStringLiteral("45 (1.0 a day)")));
        // The chart stays on the paper.
        QVERIFY(QRect(QPoint(0, 0), on.pageSize).contains(chart->rect));
        // Drops the text after "Page ", the number, which moves one on for every log page.
        auto withoutPageNumber = [](QStringList texts) {
            const qsizetype page = texts.indexOf(QStringLiteral("Page "));
            if (page >= 0)
                texts.removeAt(page + 1);
            return texts;
        };
        for (int p = 0; p < off.pageCount(); ++p)
            QCOMPARE(withoutPageNumber(on.texts(p + 1)), withoutPageNumber(off.texts(p)));
        QCOMPARE(test::textsFrom(on, 1, QStringLiteral("Page "), 2).value(1), QStringLiteral("2"));
        // When the variable names a directory, the first log page (index 1) is saved there as a
        // picture; nothing is checked in it.
        if (const QByteArray dir = qgetenv("KELVORA_GRAB_DIR"); !dir.isEmpty())
            renderPage(on, 1, 60).save(QString::fromLocal8Bit(dir) +
                                       (glucose ? QStringLiteral("/glucose-log-first-page.png")
                                                : QStringLiteral("/bp-log-first-page.png")));
        QVERIFY(f.presenter->shown.isEmpty());
    }

    // A count of more than four digits stays clear of its label: it grows
    // into the room to its right, never up to "Number of Readings:".
    void aLargeCountKeepsClearOfItsLabel_data() {
        QTest::addColumn<bool>("glucose");
        QTest::addColumn<int>("count");
        // Four digits against five and six.
        QTest::newRow("blood pressure, 300000") << false << 300000;
        QTest::newRow("glucose, 10000") << true << 10000;
        QTest::newRow("glucose, 9999 as ever") << true << 9999;
    }
    void aLargeCountKeepsClearOfItsLabel() {
        QFETCH(bool, glucose);
        QFETCH(int, count);
        LogFixture f(glucose);
        storage::Record reading(glucose ? TableId::Glucose : TableId::Bloodpre);
        // The layout over an empty record, one running total per total it declares, with the last
        // one bumped count times.
        const auto layout =
            glucose ? readings::glucoseLayout(reading) : readings::bloodpreLayout(reading);
        std::vector<RunningTotal> totals;
        for (const TotalDef& def : layout->totals())
            totals.emplace_back(def.kind, def.value);
        for (int i = 0; i < count; ++i)
            totals.back().add(); // the count is the footer's last total
        std::vector<Item> items;
        // Renders the footer on its own, at its own position, as page 1 with those totals.
        BandRenderer::render(*layout->footer(), layout->footer()->area().topLeft(),
                             {.pageNumber = 1, .totals = &totals, .texts = nullptr}, items);
        const TextItem* label = nullptr;
        const TextItem* figure = nullptr;
        for (const Item& item : items)
            if (const auto* t = std::get_if<TextItem>(&item)) {
                if (t->text == u"Number of Readings:")
                    label = t;
                if (t->text == QString::number(count))
                    figure = t;
            }
        QVERIFY(label && figure);
        // The label ends at its left plus its text width; the figure is right-aligned in its rect,
        // so it starts at the rect's right less its text width.
        const int labelEnd = label->rect.left() + TextMetrics::width(label->font, label->text);
        const int figureStart = figure->rect.left() + figure->rect.width() -
                                TextMetrics::width(figure->font, figure->text);
        // At least a space between them, or they read as one word.
        const int space = TextMetrics::width(label->font, QStringLiteral(" "));
        QVERIFY2(figureStart - labelEnd >= space,
                 qPrintable(QStringLiteral("%1 starts at %2, the label ends at %3")
                                .arg(figure->text)
                                .arg(figureStart)
                                .arg(labelEnd)));
    }

    // In the frame: the progress window's Cancel names itself in the status
    // bar; once the preview is up, or the message that there is nothing to
    // print, the progress window and its text are gone.
    void theProgressWindowLeavesNothingBehind_data() {
        QTest::addColumn<bool>("anyReading");
        QTest::newRow("preview") << true;
        QTest::newRow("no records") << false;
    }
    void theProgressWindowLeavesNothingBehind() {
        QFETCH(bool, anyReading);
        // Blood pressure only; anyReading decides whether its single reading exists, so the run
        // ends either in a preview or in the no-records message.
        LogFixture f(false);
        f.state.setPersonName(Ann);
        if (anyReading)
            QVERIFY(f.add({{QDate(2024, 3, 3), QTime(8, 0), 120, QString(), Ann}}));
        // A main window with an MDI area and a status bar, standing in as the program's frame;
        // statusBar() creates the bar the status texts go to.
        QMainWindow frame;
        auto* area = new QMdiArea(&frame);
        frame.setCentralWidget(area);
        frame.statusBar();
        frame.resize(900, 700);
        frame.show();
        ui::WindowHost::setMdiArea(area);
        // Clears the area when the test returns; declared after the frame, the guard runs before
        // the frame and its area are destroyed.
        auto restore = qScopeGuard([] { ui::WindowHost::setMdiArea(nullptr); });
        QApplication::setActiveWindow(&frame);
        QPointer<QWidget> window = f.start();
        QVERIFY(window);
        // With status texts installed, focusing Cancel puts its tool tip in the frame's status
        // bar.
        ui::installStatusTexts(window);
        auto* cancel = window->findChild<QPushButton*>(QStringLiteral("cancelButton"));
        cancel->setFocus();
        QTRY_COMPARE(frame.statusBar()->currentMessage(), QStringLiteral("Cancel Report"));
        bool progressShownWithMessage = false;
        // Called while a message is shown: records whether the progress window's frame was still
        // visible at that moment.
        f.presenter->whileShown = [&] {
            progressShownWithMessage = window && windowFrame(window)->isVisible();
        };
        PrintPreview* preview = f.runToPreview(window);
        QCOMPARE(bool(preview), anyReading);
        // Either way, the Cancel text is gone from the status bar.
        QCOMPARE(frame.statusBar()->currentMessage(), QString());
        if (preview) {
            preview->close();
        } else {
            // With no reading, NoRecords is the only message, and the progress window was already
            // hidden when it appeared.
            QCOMPARE(f.presenter->numbers(), QList<int>{int(storage::msg::NoRecords)});
            QVERIFY(!progressShownWithMessage);
        }
        // The progress window is gone in both cases.
        QTRY_VERIFY(!window);
    }

    // As the person form starts them: each on a context of its own, so that
    // several run side by side, their ticks taking turns.
    void severalRunAtOnce() {
        LogFixture f(false);
        f.state.setPersonName(Ann);
        const QList<Reading> readings{{QDate(2024, 3, 3), QTime(8, 0), 120, QString(), Ann}};
        QVERIFY(f.add(readings));
        // The same reading goes into both tables by switching the fixture to glucose before the
        // second add.
        f.glucose = true;
        QVERIFY(f.add(readings));
        // Three runs, two of them blood pressure, started as the person form starts them, each on
        // its own context.
        readings::startBpaverages();
        readings::startGlucreport();
        readings::startBpaverages();
        QList<QPointer<QWidget>> windows;
        // The reports still running are found among the top-level windows by the run attached to
        // each; all three must be running at once.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (ReportRun* run = ReportRun::of(w);
                run && run->outcome() == ReportRun::Outcome::Running)
                windows.append(w);
        QCOMPARE(windows.size(), 3);
        // Each run is ticked once in turn, so none has to finish before another moves on.
        for (const QPointer<QWidget>& w : windows)
            ReportRun::of(w)->tick();
        QStringList titles;
        for (const QPointer<QWidget>& w : windows)
            titles.append(test::ReportFixture::pagesOf(w).title);
        // Sorted, so the check does not rely on the order the windows were found in.
        titles.sort();
        QCOMPARE(titles,
                 (QStringList{QStringLiteral("Bloodpre Report"), QStringLiteral("Bloodpre Report"),
                              QStringLiteral("Glucose Report")}));
        // No run showed any message.
        QVERIFY(f.presenter->shown.isEmpty());
    }
};

QTEST_MAIN(ReadingsReportsTest)
#include "tst_readingsreports.moc"
