// The printed health profile as its display list: where the header and the
// detail band print, ticked condition boxes, blank values kept in place,
// the band broken between its sections over about three pages with nothing
// lost or printed twice, each person on pages of their own, and which
// people each procedure prints.
#include "ReportFixture.h"

#include "people/HealthProfile.h"
#include "storage/Codec.h"
#include "storage/Fields.h"
#include "ui/report/BandRenderer.h"
#include "ui/report/Picture.h"
#include "ui/report/TextMetrics.h"

#include <QLocale>

using namespace kelvora;
using namespace kelvora::ui::report;
using storage::TableId;
namespace PER = storage::PER;

namespace {

// Set as the disclaimer on each fixture's state. headerAndFooterOnEveryPage expects the footer to
// carry its first sentence behind a fixed lead-in, and not its second sentence.
const QString Disclaimer = QStringLiteral(
    "Brenmoor does not provide medical advice, or suggest medical procedures. Please consult "
    "your doctor.");

// Body of every page: 2000 to 9000 down the paper.
constexpr int BodyTop = 2000;
// Header and footer items lie outside [BodyTop, BodyBottom): the header name prints at 594 and the
// footer at 9560. The span holds 7000 units of band, which is why expected places on the second
// and third pages subtract 7000 and 14000 from the band's own offsets.
constexpr int BodyBottom = 9000;

// Puts a value in each section of the profile so every part of the band prints something. The
// values are chosen so the expectations below follow: an age of 45.3333 prints as "45.33", and
// diabetes is the only condition set to "Y", so one box of the 33 is ticked.
void fullPerson(storage::Record& r, const QString& name) {
    r.setText(PER::PERSONSNAME, name);
    r.setText(PER::STREETADDRESS, QStringLiteral("12 Elm Street"));
    r.setText(PER::CITY, QStringLiteral("Springfield"));
    r.setText(PER::STATE, QStringLiteral("IL"));
    r.setText(PER::ZIPCODE, QStringLiteral("62704"));
    r.setText(PER::PHONENUMBER, QStringLiteral("(555) 123-4567"));
    r.setDate(PER::BIRTHDATE, storage::dateNumber(QDate(1979, 8, 14)));
    r.setNumber(PER::AGE, 45.3333);
    r.setText(PER::GENDER, QStringLiteral("F"));
    r.setText(PER::EMAILADDRESS, QStringLiteral("ann@example.org"));
    r.setText(PER::HEIGHT, QStringLiteral("5'07\""));
    r.setText(PER::MARITALSTATUS, QStringLiteral("Married"));
    r.setNumber(PER::WEIGHT, 142);
    r.setText(PER::PRIMARYCONTACTNAME, QStringLiteral("Tom Smith"));
    r.setText(PER::HEALTHINSURER, QStringLiteral("Acme Health"));
    r.setText(PER::DIABETES, QStringLiteral("Y"));
    r.setText(PER::OXYGEN, QStringLiteral("Night-time concentrator"));
    r.setText(PER::DRUGALLERGY2, QStringLiteral("Penicillin"));
    // The memo is the text printsWhereTheLayoutPutsIt looks for on the second page.
    r.setMemo(QStringLiteral("Mild asthma since childhood."));
    // The first immunisation has a date, the third has none and the second stays blank, so the
    // third must keep its own line rather than move up.
    r.setText(PER::IMM1, QStringLiteral("Tetanus"));
    r.setDate(PER::IMMDATE1, storage::dateNumber(QDate(2020, 5, 1)));
    r.setText(PER::IMM3, QStringLiteral("Influenza"));
    // Only the tenth visit is filled, the last visit line of the band, checked on the third page.
    r.setText(PER::DRVISITNAME10, QStringLiteral("Dr Lee"));
    r.setText(PER::DRVISITPURPOSE10, QStringLiteral("Check-up"));
    r.setDate(PER::DATEUPDATED, storage::dateNumber(QDate(2024, 6, 2)));
    r.setTime(PER::TIMEUPDATED, storage::timeNumber(QTime(14, 30)));
}

// The least a stored person needs: a name plus the gender and marital status the record checks ask
// for. Everything else stays blank or zero.
void minimalPerson(storage::Record& r, const QString& name) {
    r.setText(PER::PERSONSNAME, name);
    r.setText(PER::GENDER, QStringLiteral("M"));
    r.setText(PER::MARITALSTATUS, QStringLiteral("Single"));
}

// A report fixture whose state carries the disclaimer, with helpers to store people and to run a
// report procedure.
struct ProfileFixture : test::ReportFixture {
    // The disclaimer is set before any report runs, so each page's footer can carry it.
    ProfileFixture() { state.setDisclaimer(Disclaimer); }

    // Inserts one person record per name in a single call to the fixture's insert, the callback's
    // index picking the name, and returns whether the insert succeeded.
    bool addPeople(const QStringList& names, bool full = true) {
        return insert(TableId::PersonsName, int(names.size()), [&](storage::Record& r, int i) {
            if (full)
                fullPerson(r, names[i]);
            else // what the record checks ask of every person
                minimalPerson(r, names[i]);
        });
    }

    // Runs a report procedure on the fixture's context and turns the window it returns into its
    // pages through pagesOf.
    DisplayList run(QWidget* (*procedure)(ui::WindowContext&)) {
        return pagesOf(procedure(*context));
    }
};

// The items of a page that lie in the body, as "text" or "[x]"/"[ ]".
QStringList bodyTexts(const DisplayList& list, int page) {
    // Texts are kept only when their top lies inside the body window, which drops the header and
    // the footer. Check boxes are kept wherever they lie. Items keep the page's own order, so two
    // such lists compare item by item.
    QStringList out;
    for (const Item& item : list.pages[std::size_t(page)].items) {
        if (const auto* t = std::get_if<TextItem>(&item)) {
            if (t->rect.top() >= BodyTop && t->rect.top() < BodyBottom)
                out.append(t->text);
        } else if (const auto* c = std::get_if<CheckItem>(&item)) {
            out.append(c->checked ? QStringLiteral("[x]") : QStringLiteral("[ ]"));
        }
    }
    return out;
}

// Returns the last check box seen before the first text equal to label, since each condition's box
// comes before its label in the page's items. Returns null when the label is not on the page or no
// box precedes it.
const CheckItem* checkBefore(const DisplayList& list, int page, const QString& label) {
    const CheckItem* last = nullptr;
    for (const Item& item : list.pages[std::size_t(page)].items) {
        if (const auto* c = std::get_if<CheckItem>(&item))
            last = c;
        else if (const auto* t = std::get_if<TextItem>(&item); t && t->text == label)
            return last;
    }
    return nullptr;
}

} // namespace

class HealthProfileTest : public QObject {
    Q_OBJECT
private slots:
    // Dates and times print in the default locale, so fixing US English makes the expected short
    // date, long date and 12-hour time compare as written.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Each row names a text, its zero-based page, its top-left in layout units, its font size and
    // whether it is bold. Places on later pages are written as BodyTop plus the band offset minus
    // the band height already printed.
    void printsWhereTheLayoutPutsIt_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("page");
        QTest::addColumn<QPoint>("topLeft");
        QTest::addColumn<double>("points");
        QTest::addColumn<bool>("bold");
        // Header at (1000, 500), the body at (1000, 2000), the footer at (1000, 9500).
        QTest::newRow("title") << "Personal Health Profile for:" << 0 << QPoint(1063, 594) << 14.0
                               << true;
        QTest::newRow("name in the header")
            << "Ann Smith" << 0 << QPoint(3760, 594) << 14.0 << true;
        // "Page" is looked for on the third page to show the header repeats there at the same
        // place.
        QTest::newRow("page label") << "Page" << 2 << QPoint(6792, 1010) << 10.0 << false;
        QTest::newRow("data as of") << "Data As Of:" << 0 << QPoint(1073, 1240) << 10.0 << false;
        QTest::newRow("update date") << "6/2/2024" << 0 << QPoint(1927, 1240) << 10.0 << false;
        QTest::newRow("update time") << "2:30 PM" << 0 << QPoint(2750, 1240) << 10.0 << false;
        QTest::newRow("name label") << "Name:" << 0 << QPoint(1000, 2000) << 10.0 << false;
        QTest::newRow("city") << "Springfield" << 0 << QPoint(3073, 2458) << 10.0 << false;
        // The birth date prints in long form, unlike the short update date in the header.
        QTest::newRow("birthdate, long")
            << "August 14, 1979" << 0 << QPoint(3073, 2917) << 10.0 << false;
        QTest::newRow("email") << "ann@example.org" << 0 << QPoint(3094, 3146) << 10.0 << false;
        QTest::newRow("marital status") << "Married" << 0 << QPoint(4094, 3406) << 10.0 << false;
        QTest::newRow("contacts heading")
            << "Contact Name" << 0 << QPoint(1823, 4177) << 10.0 << true;
        QTest::newRow("insurer") << "Acme Health" << 0 << QPoint(3063, 5083) << 10.0 << false;
        // The first page ends below the conditions: equipment opens the second.
        QTest::newRow("equipment value")
            << "Night-time concentrator" << 1 << QPoint(3104, 2000 + 7365 + 3 * 1010 / 4 - 7000)
            << 10.0 << false;
        // Second-page tops subtract the first page's 7000 units. The equipment row above is at
        // 2000 + 7365 + 757 - 7000 = 3122, integer division making 3 * 1010 / 4 equal 757. This
        // row is at 2000 + 9375 + 260 - 7000 = 4635.
        QTest::newRow("drug allergy 2")
            << "Penicillin" << 1 << QPoint(3094, 2000 + 9375 + 1042 / 4 - 7000) << 10.0 << false;
        // The memo's band offset 11094 falls on the second page: 2000 + 11094 - 7000 = 6094.
        QTest::newRow("memo") << "Mild asthma since childhood." << 1
                              << QPoint(1042, 2000 + 11094 - 7000) << 10.0 << false;
        // And immunisations open the third.
        QTest::newRow("immunizations heading")
            << "Immunization Type" << 2 << QPoint(1115, 2000 + 14427 - 14000) << 10.0 << true;
        // 2 * 2021 / 9 is 449 in integer division, two line steps below the first immunisation:
        // 2000 + 14625 + 449 - 14000 = 3074.
        QTest::newRow("third immunisation in its own line")
            << "Influenza" << 2 << QPoint(1115, 2000 + 14625 + 2 * 2021 / 9 - 14000) << 10.0
            << false;
        // The last visit is at 2000 + 19594 - 14000 = 7594, still above BodyBottom.
        QTest::newRow("tenth visit")
            << "Check-up" << 2 << QPoint(4708, 2000 + 19594 - 14000) << 10.0 << false;
    }
    // One full person must fill exactly three pages before any place is compared. A missing text
    // fails with the page's texts joined by '|', so the log shows what did print.
    void printsWhereTheLayoutPutsIt() {
        QFETCH(QString, text);
        QFETCH(int, page);
        QFETCH(QPoint, topLeft);
        QFETCH(double, points);
        QFETCH(bool, bold);
        ProfileFixture f;
        QVERIFY(f.addPeople({QStringLiteral("Ann Smith")}));
        const DisplayList list = f.run(people::profileALL);
        QCOMPARE(list.pageCount(), 3);
        const TextItem* item = list.findText(page, text);
        QVERIFY2(item, qPrintable(list.texts(page).join(QLatin1Char('|'))));
        QCOMPARE(item->rect.topLeft(), topLeft);
        // The font compares as a whole: size, bold, and a third flag expected false in every row.
        QCOMPARE(item->font, (ReportFont{points, bold, false}));
    }

    // A value prints at its place unless its label, as wide as the font
    // draws it, would run into it: then it moves right, clear of the label.
    void noValueRunsIntoItsLabel_data() {
        // laidOutAt is where the layout puts the value. The value may print further right, but
        // never left of it.
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("laidOutAt");
        // The report date is today in long form, so its width, and whether the value has to move,
        // changes from day to day.
        QTest::newRow("report date")
            << "Report Date:" << longDateText(QDate::currentDate()) << 1875;
        QTest::newRow("state") << "State:"
                               << "IL" << 5740;
        QTest::newRow("zip code") << "Zip Code:"
                                  << "62704" << 6677;
        QTest::newRow("age") << "Age:"
                             << "45.33" << 5292;
        QTest::newRow("data as of") << "Data As Of:"
                                    << "6/2/2024" << 1927;
    }
    // A value passes when it shares its label's top, starts at or after its layout place, and
    // starts at least 50 units past the label's right edge as TextMetrics measures it in the
    // label's own font.
    void noValueRunsIntoItsLabel() {
        QFETCH(QString, label);
        QFETCH(QString, value);
        QFETCH(int, laidOutAt);
        ProfileFixture f;
        QVERIFY(f.addPeople({QStringLiteral("Ann Smith")}));
        const DisplayList list = f.run(people::profileALL);
        const TextItem* l = list.findText(0, label);
        const TextItem* v = list.findText(0, value);
        QVERIFY(l && v);
        QCOMPARE(v->rect.top(), l->rect.top());
        QVERIFY(v->rect.left() >= laidOutAt);
        QVERIFY2(v->rect.left() >= l->rect.left() + TextMetrics::width(l->font, label) + 50,
                 qPrintable(QString::number(v->rect.left())));
    }

    // Besides the report title, each page needs its own number after "Page", and the footer text
    // at top 9560 in regular 8-point type.
    void headerAndFooterOnEveryPage() {
        ProfileFixture f;
        QVERIFY(f.addPeople({QStringLiteral("Ann Smith")}));
        const DisplayList list = f.run(people::profileALL);
        QCOMPARE(list.title, QStringLiteral("Personal Health Profile"));
        for (int p = 0; p < list.pageCount(); ++p) {
            // value(1) is the text after "Page". It reads as an empty string when textsFrom
            // returns fewer than two texts, so a missing number fails the compare.
            QCOMPARE(test::textsFrom(list, p, QStringLiteral("Page"), 2).value(1),
                     QString::number(p + 1));
            const TextItem* footer = list.findText(
                p, QStringLiteral("Kelvora personal health profile  -  Brenmoor does not provide "
                                  "medical advice, or suggest medical procedures."));
            QVERIFY(footer);
            QCOMPARE(footer->rect.top(), 9560);
            QCOMPARE(footer->font, ReportFont::regular(8));
        }
    }

    // Counts every check box on the first page and how many are ticked, then checks the grid's
    // corners by position.
    void conditionBoxes() {
        ProfileFixture f;
        QVERIFY(f.addPeople({QStringLiteral("Ann Smith")}));
        const DisplayList list = f.run(people::profileALL);
        int boxes = 0;
        int ticked = 0;
        for (const Item& item : list.pages[0].items) {
            if (const auto* c = std::get_if<CheckItem>(&item)) {
                ++boxes;
                ticked += c->checked ? 1 : 0;
            }
        }
        // 33 boxes are three columns of eleven rows. Only the diabetes box is ticked, as
        // fullPerson sets it.
        QCOMPARE(boxes, 33);
        QCOMPARE(ticked, 1);
        QVERIFY(checkBefore(list, 0, QStringLiteral("Diabetes"))->checked);
        QVERIFY(!checkBefore(list, 0, QStringLiteral("Anemia"))->checked);
        // The grid: three columns, eleven rows from 4052 to 6729.
        QCOMPARE(checkBefore(list, 0, QStringLiteral("Alzheimers Disease"))->rect.left(), 1031);
        QCOMPARE(list.findText(0, QStringLiteral("Cystic Fibrosis"))->rect.top(), 2000 + 4052);
        QCOMPARE(checkBefore(list, 0, QStringLiteral("Hypoglycemia"))->rect.left(), 5271);
        QCOMPARE(list.findText(0, QStringLiteral("No Known Medical Conditions"))->rect.top(),
                 2000 + 6729);
    }

    // Nothing but a name (and what the record checks ask for): every other value prints blank where
    // it belongs (numbers as 0), so nothing below moves up.
    void blankValuesKeepTheirPlaces() {
        // A minimal person still fills three pages, because blank values take the space full ones
        // would.
        ProfileFixture f;
        QVERIFY(f.addPeople({QStringLiteral("Ann Smith")}, false));
        const DisplayList list = f.run(people::profileALL);
        QCOMPARE(list.pageCount(), 3);
        const QStringList first = bodyTexts(list, 0);
        // The six items from "Birthdate:" show an empty date, the age as "0.00" and the stored
        // gender, in that order.
        QCOMPARE(
            first.mid(first.indexOf(QStringLiteral("Birthdate:")), 6),
            (QStringList{QStringLiteral("Birthdate:"), QString(), QStringLiteral("Age:"),
                         QStringLiteral("0.00"), QStringLiteral("Gender:"), QStringLiteral("M")}));
        // Weight prints as a whole number, so a blank weight shows "0".
        QCOMPARE(first.mid(first.indexOf(QStringLiteral("Weight:")), 2),
                 (QStringList{QStringLiteral("Weight:"), QStringLiteral("0")}));
        // The header's update date and time print as empty texts after their label.
        QCOMPARE(test::textsFrom(list, 0, QStringLiteral("Data As Of:"), 3),
                 (QStringList{QStringLiteral("Data As Of:"), QString(), QString()}));
        // Fifty blank texts on the third page: 10 * 2 for the immunisation rows and 10 * 3 for the
        // visit rows.
        QCOMPARE(bodyTexts(list, 2).count(QString()), 10 * 2 + 10 * 3);
        // The doctors heading stays at its full-person place, 2000 + 17229 - 14000 = 5229, so no
        // blank row above it shrank.
        QCOMPARE(list.findText(2, QStringLiteral("Doctor's Name"))->rect.top(),
                 BodyTop + 17229 - 14000);
    }

    // Three people (and one without a name, whom the key leaves out) in name
    // order, each on three pages of their own; every item of each band
    // printed once.
    void everybodyInNameOrderOnPagesOfTheirOwn() {
        // Four names, one of them blank. The key leaves the blank one out, so nine pages means
        // three for each named person.
        ProfileFixture f;
        const QStringList names{QStringLiteral("Carl Young"), QStringLiteral("Ann Smith"),
                                QStringLiteral("bea Jones"), QString()};
        QVERIFY(f.addPeople(names));
        const DisplayList list = f.run(people::profileALL);
        QCOMPARE(list.pageCount(), 9);

        // The expected items come from rendering the detail band alone. The layout is made for
        // this record, and fullPerson refills the same record before each render, so the band
        // reads that person's values.
        storage::Record person(TableId::PersonsName);
        const auto layout = people::profileLayout(person);
        // Name order ignores case, so the lower-case name sorts between the other two.
        const QStringList order{QStringLiteral("Ann Smith"), QStringLiteral("bea Jones"),
                                QStringLiteral("Carl Young")};
        for (int i = 0; i < 3; ++i) {
            fullPerson(person, order[i]);
            std::vector<Item> band;
            BandRenderer::render(*layout->detailBand(), {}, {}, band);
            DisplayList alone;
            // Wrapped in a one-page list so its items can be walked like a printed page. No
            // position filter is applied, since a band rendered alone holds only band items.
            alone.pages.push_back({std::move(band)});
            QStringList expected;
            for (const Item& item : alone.pages[0].items) {
                if (const auto* t = std::get_if<TextItem>(&item))
                    expected.append(t->text);
                else if (const auto* c = std::get_if<CheckItem>(&item))
                    expected.append(c->checked ? QStringLiteral("[x]") : QStringLiteral("[ ]"));
            }
            QStringList printed;
            for (int p = 3 * i; p < 3 * i + 3; ++p) {
                // The header name at 594 on each of pages 3i to 3i + 2 shows that those pages
                // belong to person i.
                QCOMPARE(list.findText(p, order[i])->rect.top(), 594); // the header's name
                printed += bodyTexts(list, p);
            }
            // Equal lists mean the three pages together hold the band's items once each, in band
            // order. Nothing may be dropped or repeated at a page break.
            QCOMPARE(printed, expected);
        }
    }

    // A memo of many lines grows its section past a page: it runs on between
    // its lines, every line once and inside the body, and the sections after
    // it keep their headings with what they head.
    void aLongMemoRunsOnBetweenItsLines() {
        // Sixty memo lines, joined by newlines, make the memo section taller than one page.
        ProfileFixture f;
        QStringList memo;
        for (int i = 1; i <= 60; ++i)
            memo.append(QStringLiteral("memo line %1").arg(i));
        QVERIFY(f.insert(TableId::PersonsName, 1, [&](storage::Record& r, int) {
            fullPerson(r, QStringLiteral("Ann Smith"));
            r.setMemo(memo.join(QLatin1Char('\n')));
        }));
        const DisplayList list = f.run(people::profileALL);
        QVERIFY(list.pageCount() > 3);
        QStringList printed;
        // Set to the page where the "Immunizations" heading prints. If it printed on more than one
        // page, the last one wins.
        int immunizations = -1;
        for (int p = 0; p < list.pageCount(); ++p) {
            for (const Item& item : list.pages[std::size_t(p)].items) {
                const auto* t = std::get_if<TextItem>(&item);
                // Items outside the body window are header or footer items and are skipped.
                if (!t || t->rect.top() < BodyTop || t->rect.top() >= BodyBottom)
                    continue;
                // Every body text must end at or above BodyBottom, so no line is cut by a page
                // break.
                QVERIFY2(t->rect.top() + t->rect.height() <= BodyBottom, qPrintable(t->text));
                if (t->text.startsWith(QStringLiteral("memo line")))
                    printed.append(t->text);
                if (t->text == QStringLiteral("Immunizations"))
                    immunizations = p;
            }
        }
        // The memo lines compare in order and in full, so a line lost or repeated across a break
        // fails.
        QCOMPARE(printed, memo);
        // The column heading and the first immunisation must print on the same page as the section
        // heading, so the heading never ends a page alone.
        QVERIFY(list.findText(immunizations, QStringLiteral("Immunization Type")));
        QVERIFY(list.findText(immunizations, QStringLiteral("Tetanus")));
    }

    // `profile` prints the stored people of the buffer's name, letter case
    // aside, and gives the caller back its unsaved values; a person not
    // stored yet has nothing to print.
    void profileOfTheBuffersName_data() {
        // name goes into the buffer. printed lists, in print order, the stored names expected on
        // the first page of each three-page profile.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("printed");
        // Both spellings match the upper-case name. The longer stored name that shares the prefix
        // does not.
        QTest::newRow("names equal but for case")
            << "ANN SMITH" << QStringList{QStringLiteral("Ann Smith"), QStringLiteral("ann smith")};
        // A name that is only a prefix of a stored one matches nothing.
        QTest::newRow("not stored yet") << "Ann Smit" << QStringList{};
        // The name key leaves out blank names, even when one is stored.
        QTest::newRow("blank name") << "" << QStringList{};
    }
    // Five people are stored, one with a blank name. The relation is opened as the person form
    // would hold it. The buffer carries an unsaved city and is copied first, so the test can show
    // the report leaves it as it was.
    void profileOfTheBuffersName() {
        QFETCH(QString, name);
        QFETCH(QStringList, printed);
        ProfileFixture f;
        QVERIFY(f.addPeople({QStringLiteral("Ann Smith"), QStringLiteral("Ann Smithers"),
                             QStringLiteral("ann smith"), QStringLiteral("Bob"), QString()}));
        auto& relation = f.context->relation(TableId::PersonsName);
        QVERIFY(relation.open()); // as the person form holds it
        storage::Record& buffer = f.context->buffer(TableId::PersonsName);
        buffer.setText(PER::PERSONSNAME, name);
        buffer.setText(PER::CITY, QStringLiteral("Unsaved"));
        const storage::Record before = buffer;
        // The caller's procedure name is set so the test can see profile switch it while running
        // and hand it back at the end.
        ui::ErrorManager::setProcedure(f.context->errorStatus(),
                                       QStringLiteral("UpdatePersonsName"));

        QPointer<QWidget> window = people::profile(*f.context);
        QCOMPARE(f.context->errorStatus().procedure, QStringLiteral("profile"));
        PrintPreview* preview = f.runToPreview(window);
        if (printed.isEmpty()) {
            QVERIFY(!preview);
            // When there is nothing to print, only the message numbered 25 is shown and no preview
            // opens.
            QCOMPARE(f.presenter->numbers(), QList<int>{25});
        } else {
            QVERIFY(preview);
            const DisplayList& list = preview->pages();
            QCOMPARE(list.pageCount(), 3 * int(printed.size()));
            for (qsizetype i = 0; i < printed.size(); ++i)
                QVERIFY(list.findText(3 * int(i), printed[i]));
            preview->close();
        }
        // QTRY_VERIFY keeps running events until the QPointer clears, which happens when the
        // window is deleted.
        QTRY_VERIFY(!window);
        QVERIFY(f.context->buffer(TableId::PersonsName) == before);
        // Once the window is gone, the error status names the caller's procedure again.
        QCOMPARE(f.context->errorStatus().procedure, QStringLiteral("UpdatePersonsName"));
        relation.close();
    }
};

// QTEST_MAIN supplies main and runs every private slot. The moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(HealthProfileTest)
#include "tst_healthprofile.moc"
