// Every kind of bound control, typed into as a user would, and what it
// stores; and stored values that come back out unchanged.
#include "ScriptedPresenter.h"
#include "storage/Codec.h"
#include "storage/Fields.h"
#include "storage/Record.h"
#include "ui/AppState.h"
#include "ui/Formats.h"
#include "ui/Now.h"
#include "ui/form/Bindings.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <QVBoxLayout>

using namespace kelvora;
using namespace kelvora::storage;
using kelvora::ui::FieldBinding;

namespace {

// Builds one binding of the given kind on a PersonsName field. Any kind not listed, "memo"
// included, becomes a 1000-character memo bound to the record's memo.
FieldBinding make(const QString& kind, QWidget* parent) {
    if (kind == QLatin1String("text"))
        return ui::bindText(PER::FOODALLERGY1, 20, QStringLiteral("Food Allergy 1:"), parent);
    if (kind == QLatin1String("email"))
        return ui::bindText(PER::EMAILADDRESS, 59, QStringLiteral("Email Address:"), parent);
    if (kind == QLatin1String("phone"))
        return ui::bindPattern(PER::PHONENUMBER, QStringLiteral("(###) ###-####"),
                               QStringLiteral("Phone Number:"), parent);
    if (kind == QLatin1String("height"))
        return ui::bindPattern(PER::HEIGHT, QStringLiteral("#'##\""), QStringLiteral("Height:"),
                               parent);
    if (kind == QLatin1String("weight"))
        return ui::bindWholeNumber(PER::WEIGHT, 3, QStringLiteral("Weight:"), parent);
    if (kind == QLatin1String("date"))
        return ui::bindDate(PER::BIRTHDATE, QStringLiteral("Birthdate:"), parent);
    if (kind == QLatin1String("check"))
        return ui::bindCheck(PER::ANEMIA, QStringLiteral("Anemia"), parent);
    if (kind == QLatin1String("options"))
        return ui::bindOptions(PER::MARITALSTATUS, QStringLiteral("Marital Status"),
                               {QStringLiteral("Single"), QStringLiteral("Married")}, parent);
    return ui::bindMemo(1000, QStringLiteral("Other Conditions"), parent);
}

// Turns what store wrote back into a string to compare. A memo gives its text, and a date goes
// through formatDate so it matches the typed short form. Any other field gives its text.
QString stored(const FieldBinding& b, const Record& r) {
    if (b.memo)
        return r.memo();
    if (b.field.def().type == FieldType::Date)
        return ui::formatDate(r.date(b.field));
    return r.text(b.field);
}

} // namespace

class FormBindingsTest : public QObject {
    Q_OBJECT

private slots:
    void typedValuesAreStoredAsTheFieldKeepsThem_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("typed"); // "click:<name>" clicks instead
        QTest::addColumn<QString>("expected");
        // Built in the current locale's short format, so the row holds whatever locale the test
        // runs under.
        const QString date = QLocale().toString(QDate(1961, 7, 4), ui::shortDateFormat());
        QTest::newRow("text stops at its length") << "text"
                                                  << "peanuts and tree nuts"
                                                  << "peanuts and tree nut";
        // Fifteen é typed into a 20-long text field keep ten, because the limit counts bytes and
        // not characters.
        QTest::newRow("text never takes more bytes than fit")
            << "text" << QString(15, QChar(0x00e9)) << QString(10, QChar(0x00e9));
        // EMAILADDRESS is bound with length 59, so 70 typed characters keep 59.
        QTest::newRow("zero-terminated text keeps 59")
            << "email" << QString(70, QLatin1Char('a')) << QString(59, QLatin1Char('a'));
        // Typed digits fill the pattern's # slots, and the pattern's parentheses, blank and dash
        // are stored with them.
        QTest::newRow("phone keeps its punctuation") << "phone"
                                                     << "5551234567"
                                                     << "(555) 123-4567";
        // With nothing typed the field stays blank; the pattern's punctuation is not stored on its
        // own.
        QTest::newRow("phone with nothing typed is blank") << "phone"
                                                           << ""
                                                           << "";
        QTest::newRow("height as feet and inches") << "height"
                                                   << "511"
                                                   << "5'11\"";
        QTest::newRow("whole number takes three digits") << "weight"
                                                         << "1234"
                                                         << "123";
        // The minus key is refused, so "-70" stores 70.
        QTest::newRow("whole number refuses a sign") << "weight"
                                                     << "-70"
                                                     << "70";
        QTest::newRow("date in the short format") << "date" << date << date;
        // Text that cannot be read as a date stores no date, so formatDate of the stored value is
        // empty.
        QTest::newRow("text that is no date keeps none") << "date"
                                                         << "31/31/31x"
                                                         << "";
        // A "click:<name>" row finds the button with that object name under the parent and clicks
        // it instead of typing.
        QTest::newRow("check box stores Y") << "check"
                                            << "click:anemiaCheckBox"
                                            << "Y";
        QTest::newRow("option group stores the button's text") << "options"
                                                               << "click:MarriedRadioButton"
                                                               << "Married";
        QTest::newRow("memo keeps 1000 characters")
            << "memo" << QString(1005, QLatin1Char('x')) << QString(1000, QLatin1Char('x'));
    }
    void typedValuesAreStoredAsTheFieldKeepsThem() {
        QFETCH(QString, kind);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        // A fresh parent for each row owns every control make creates, so nothing carries over
        // between rows.
        QWidget parent;
        const FieldBinding b = make(kind, &parent);
        Record r(TableId::PersonsName);
        // Loading an empty record gives the control its starting state before any typing.
        b.load(r);
        parent.show();
        if (typed.startsWith(QLatin1String("click:"))) {
            auto* button = parent.findChild<QAbstractButton*>(typed.mid(6));
            QVERIFY(button);
            QTest::mouseClick(button, Qt::LeftButton);
        } else if (auto* text = qobject_cast<QPlainTextEdit*>(b.control)) {
            text->insertPlainText(typed);
        } else {
            b.control->setFocus();
            // ASCII goes in as key clicks, so validators and masks see each key. Other characters
            // are inserted into the line edit directly, because QTest::keyClick takes a single
            // char.
            for (QChar c : typed) {
                if (c.unicode() < 128)
                    QTest::keyClick(b.control, c.toLatin1());
                else // typed as an input method would
                    qobject_cast<QLineEdit*>(b.control)->insert(QString(c));
            }
            // Tab moves focus away, so any handling done on leaving runs before store.
            QTest::keyClick(b.control, Qt::Key_Tab);
        }
        b.store(r);
        QCOMPARE(stored(b, r), expected);
        // Every kind of control must carry an accessible name.
        QVERIFY(!b.control->accessibleName().isEmpty());
    }

    // What the form loads it stores again byte for byte: a form opened and
    // closed without a change must not look changed.
    void storedValuesComeBackUnchanged_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("value");
        QTest::newRow("phone") << "phone"
                               << "(555) 123-4567";
        QTest::newRow("height") << "height"
                                << "5'11\"";
        QTest::newRow("weight") << "weight"
                                << "180";
        QTest::newRow("an option that is none of the buttons") << "options"
                                                               << "Widowed";
        QTest::newRow("check box with something else than Y") << "check"
                                                              << "N";
        QTest::newRow("check box with a lower-case y") << "check"
                                                       << "y";
    }
    void storedValuesComeBackUnchanged() {
        QFETCH(QString, kind);
        QFETCH(QString, value);
        QWidget parent;
        const FieldBinding b = make(kind, &parent);
        Record r(TableId::PersonsName);
        // out starts as a copy of r, so store has to write back the same text even when the
        // control cannot show it. Examples are "Widowed", which matches no radio button, and "N"
        // or "y" in a check field.
        r.setText(b.field, value);
        Record out = r;
        b.load(r);
        b.store(out);
        QCOMPARE(out.text(b.field), value);
    }

    // A box the user clicks stores what it shows; one clicked back to how it
    // was read gives back what was read.
    void aFlagFollowsTheBoxOnceClicked_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<QString>("expected");
        QTest::newRow("N checked") << "N" << 1 << "Y";
        // Unchecking a Y stores empty text, not "N". Clicking an N twice gives back the "N" that
        // was read.
        QTest::newRow("Y unchecked") << "Y" << 1 << "";
        QTest::newRow("N checked and unchecked") << "N" << 2 << "N";
    }
    void aFlagFollowsTheBoxOnceClicked() {
        QFETCH(QString, stored);
        QFETCH(int, clicks);
        QFETCH(QString, expected);
        QWidget parent;
        const FieldBinding b = make(QStringLiteral("check"), &parent);
        Record r(TableId::PersonsName);
        r.setText(b.field, stored);
        b.load(r);
        parent.show();
        for (int i = 0; i < clicks; ++i)
            QTest::mouseClick(b.control, Qt::LeftButton);
        b.store(r);
        QCOMPARE(r.text(b.field), expected);
    }

    void aStampedTimeKeepsItsHundredths() {
        QWidget parent;
        const FieldBinding b = ui::bindTime(BLO::TIME, QStringLiteral("Time:"), &parent);
        Record r(TableId::Bloodpre);
        // 14:05:07.890 has hundredths the entry does not show. Loading and storing with no edit
        // must keep them.
        const int stamped = timeNumber(QTime(14, 5, 7, 890));
        r.setTime(BLO::TIME, stamped);
        b.load(r);
        Record out(TableId::Bloodpre);
        b.store(out);
        QCOMPARE(out.time(BLO::TIME), stamped);
    }

    // A date or time entry shows a value typed in any usual form in its own
    // format; text it cannot read stays as typed, a notice through the error
    // manager says what it expects, and the entry keeps the focus.
    void leavingADateOrTimeEntry_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("notice"); // 0: none
        QTest::newRow("date with dots") << "date"
                                        << "4.7.1961"
                                        << "04/07/1961" << 0;
        QTest::newRow("ISO date") << "date"
                                  << "1961-07-04"
                                  << "04/07/1961" << 0;
        QTest::newRow("no month 13") << "date"
                                     << "4/13/1961"
                                     << "4/13/1961" << ui::DateNotUnderstood;
        QTest::newRow("12-hour time") << "time"
                                      << "2:05 pm"
                                      << "14:05" << 0;
        QTest::newRow("time with seconds") << "time"
                                           << "7:05:09"
                                           << "07:05" << 0;
        QTest::newRow("no hour 25") << "time"
                                    << "25:10"
                                    << "25:10" << ui::TimeNotUnderstood;
        QTest::newRow("words for a time") << "time"
                                          << "teatime"
                                          << "teatime" << ui::TimeNotUnderstood;
    }
    void leavingADateOrTimeEntry() {
        QFETCH(QString, kind);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, notice);
        const QLocale before;
        // en_GB reads dates day-first: 4.7.1961 shows as 04/07/1961, and 4/13/1961 asks for a
        // month 13.
        QLocale::setDefault(QLocale(QStringLiteral("en_GB")));
        auto restore = qScopeGuard([before] {
            // The guard resets the time source and the locale even when a QCOMPARE leaves the
            // function early.
            ui::setNowSource({});
            QLocale::setDefault(before);
        });
        // The scripted presenter is installed on this state's error manager, and the expected
        // notice reaches it that way.
        ui::AppState state;
        auto presenter = std::make_shared<test::ScriptedPresenter>();
        state.errors().setPresenter(presenter);
        // A fixed clock of 15 June 2026 at 10:20, so the notice is expected to give today's date
        // as 2026-06-15 or the time as 10:20 for an example.
        ui::setNowSource([] { return QDateTime(QDate(2026, 6, 15), QTime(10, 20)); });

        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        const bool date = kind == QLatin1String("date");
        const FieldBinding b = date ? ui::bindDate(BLO::DATE, QStringLiteral("Date:"), &window)
                                    : ui::bindTime(BLO::TIME, QStringLiteral("Time:"), &window);
        layout->addWidget(b.control);
        // A second focusable widget gives Tab somewhere to go, so the entry really loses focus.
        layout->addWidget(new QLineEdit(&window)); // where Tab goes
        Record r(TableId::Bloodpre);
        b.load(r);
        window.show();
        // The window must be active, otherwise focus-in and focus-out events are not delivered.
        QApplication::setActiveWindow(&window);
        b.control->setFocus();
        QTest::keyClicks(b.control, typed);
        QTest::keyClick(b.control, Qt::Key_Tab);

        // Readable input is shown again in the entry's own format: "2:05 pm" becomes 14:05, and
        // seconds are dropped. Unreadable input stays exactly as typed.
        QCOMPARE(qobject_cast<QLineEdit*>(b.control)->text(), shown);
        if (notice) {
            QCOMPARE(presenter->numbers(), QList<int>{notice});
            QCOMPARE(presenter->last().title, date ? QStringLiteral("Date Not Understood")
                                                   : QStringLiteral("Time Not Understood"));
            QVERIFY(presenter->last().text.contains(typed));
            QVERIFY(presenter->last().text.contains(date ? QStringLiteral("2026-06-15")
                                                         : QStringLiteral("10:20")));
            // QTRY_VERIFY keeps polling until the entry has taken the focus back after the notice.
            QTRY_VERIFY(b.control->hasFocus());
            // Left again unchanged: not held a second time; OK still refuses.
            QTest::keyClick(b.control, Qt::Key_Tab);
            QTRY_VERIFY(!b.control->hasFocus());
            QCOMPARE(presenter->numbers(), QList<int>{notice});
            QVERIFY(!b.accept(true));
            // A second copy of the same notice number shows that accept reported the entry again.
            QCOMPARE(presenter->numbers(), (QList<int>{notice, notice}));
            QVERIFY(b.control->hasFocus());
        } else {
            QVERIFY(presenter->shown.isEmpty());
            // A readable entry raises no notice and passes accept.
            QVERIFY(b.accept(true));
        }
    }

    // A date or time entry is as wide as its longest value in the font its
    // window ends up with, however narrow the layout would make it.
    void anEntryShowsItsLongestValueInItsWindowsFont_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("pointSize");
        for (const char* kind : {"date", "time"})
            for (int size : {8, 16})
                QTest::addRow("%s, %d points", kind, size) << QString::fromLatin1(kind) << size;
    }
    void anEntryShowsItsLongestValueInItsWindowsFont() {
        QFETCH(QString, kind);
        QFETCH(int, pointSize);
        QWidget window;
        auto* layout = new QHBoxLayout(&window);
        const bool date = kind == QLatin1String("date");
        const FieldBinding b = date ? ui::bindDate(BLO::DATE, QStringLiteral("Date:"), &window)
                                    : ui::bindTime(BLO::TIME, QStringLiteral("Time:"), &window);
        auto* edit = qobject_cast<QLineEdit*>(b.control);
        layout->addWidget(edit);
        layout->addStretch();
        QFont font = window.font();
        font.setPointSize(pointSize);
        window.setFont(font); // after the entry was made, as a window's own font is
        // A 1×1 size lets the layout shrink the entry as far as it will go, and the stretch takes
        // any spare room.
        window.resize(1, 1);
        window.show();
        QApplication::processEvents();
        const QFontMetrics fm = edit->fontMetrics();
        // The widest string depends on the font's glyph widths, so two candidates with different
        // digits are measured and the wider one is kept: 28/09/2088 against 28/12/2088, or 23:58
        // against 10:58.
        QString longest = date ? QLocale().toString(QDate(2088, 9, 28), ui::shortDateFormat())
                               : QLocale().toString(QTime(23, 58), ui::shortTimeFormat());
        const QString other = date ? QLocale().toString(QDate(2088, 12, 28), ui::shortDateFormat())
                                   : QLocale().toString(QTime(10, 58), ui::shortTimeFormat());
        if (fm.horizontalAdvance(other) > fm.horizontalAdvance(longest))
            longest = other;
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.rect = edit->rect();
        option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
        // The width of the text area inside the frame, less a 2-pixel margin on each side. The
        // widest value must fit within it.
        const int visible =
            edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).width() -
            2 * 2;
        QVERIFY2(fm.horizontalAdvance(longest) <= visible,
                 qPrintable(QStringLiteral("\"%1\" in %2 pixels").arg(longest).arg(visible)));
    }
};

QTEST_MAIN(FormBindingsTest)
#include "tst_formbindings.moc"
