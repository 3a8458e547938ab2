// Every kind of bound control, typed into as a user would, and what it
// stores; and stored values that come back out unchanged.
#include "storage/Codec.h"
#include "storage/Fields.h"
#include "storage/Record.h"
#include "ui/Formats.h"
#include "ui/form/Bindings.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

using namespace kelvora;
using namespace kelvora::storage;
using kelvora::ui::FieldBinding;

namespace {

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
        const QString date = QLocale::system().toString(QDate(1961, 7, 4), ui::shortDateFormat());
        QTest::newRow("text stops at its length") << "text"
                                                  << "peanuts and tree nuts"
                                                  << "peanuts and tree nut";
        QTest::newRow("text never takes more bytes than fit")
            << "text" << QString(15, QChar(0x00e9)) << QString(10, QChar(0x00e9));
        QTest::newRow("zero-terminated text keeps 59")
            << "email" << QString(70, QLatin1Char('a')) << QString(59, QLatin1Char('a'));
        QTest::newRow("phone keeps its punctuation") << "phone"
                                                     << "5551234567"
                                                     << "(555) 123-4567";
        QTest::newRow("phone with nothing typed is blank") << "phone"
                                                           << ""
                                                           << "";
        QTest::newRow("height as feet and inches") << "height"
                                                   << "511"
                                                   << "5'11\"";
        QTest::newRow("whole number takes three digits") << "weight"
                                                         << "1234"
                                                         << "123";
        QTest::newRow("whole number refuses a sign") << "weight"
                                                     << "-70"
                                                     << "70";
        QTest::newRow("date in the short format") << "date" << date << date;
        QTest::newRow("text that is no date keeps none") << "date"
                                                         << "31/31/31x"
                                                         << "";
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
        QWidget parent;
        const FieldBinding b = make(kind, &parent);
        Record r(TableId::PersonsName);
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
            for (QChar c : typed) {
                if (c.unicode() < 128)
                    QTest::keyClick(b.control, c.toLatin1());
                else // typed as an input method would
                    qobject_cast<QLineEdit*>(b.control)->insert(QString(c));
            }
            QTest::keyClick(b.control, Qt::Key_Tab);
        }
        b.store(r);
        QCOMPARE(stored(b, r), expected);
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
        const int stamped = timeNumber(QTime(14, 5, 7, 890));
        r.setTime(BLO::TIME, stamped);
        b.load(r);
        Record out(TableId::Bloodpre);
        b.store(out);
        QCOMPARE(out.time(BLO::TIME), stamped);
    }
};

QTEST_MAIN(FormBindingsTest)
#include "tst_formbindings.moc"
