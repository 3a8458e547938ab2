// "Blood Pressure Form" and "Blood Glucose Form": a reading's date, time,
// values and comment. A new reading belongs to the current person and is
// stamped with today's date and the time to the hundredth of a second.
#include "Readings.h"

#include "readings/ReadingSettings.h"
#include "readings/ValueRanges.h"

#include "storage/Codec.h"
#include "storage/Fields.h"
#include "ui/AppState.h"
#include "ui/Now.h"
#include "ui/form/FormWindow.h"
#include "ui/form/PageBuilder.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <cmath>

namespace kelvora::readings {

using namespace storage;

namespace {

// One entered value: the record field it binds, the label shown before it, and the measure that
// picks its range check and, for glucose, its unit and binder.
struct ReadingNumber {
    Field field;
    QString prompt;
    Measure measure;
};

// Everything that differs between the two reading forms; ReadingContent builds, primes and checks
// a record from this alone. The order of numbers matters, because beforeWrite takes the first two
// as systolic and diastolic.
struct ReadingDeclaration {
    QString tabCaption;
    Field date;
    Field time;
    QList<ReadingNumber> numbers; // whole numbers of up to 3 digits
    Field comment;
    Field person;
};

// Typed in mmol/L, in whole mg/dL. The range's edges as they show (50.0
// is 900 mg/dL shown, but 901 typed) are taken as those edges.
int storedGlucose(double mmol) {
    // The plain conversion is returned as it is unless the typed value, in tenths, lies within the
    // range's edges as shown in tenths. Only values that display on or inside an edge are pulled
    // onto the stored limits; one a tenth beyond keeps its conversion and is refused by
    // beforeWrite.
    const int mg = mgPerDlFromMmol(mmol);
    const ValueRange& range = rangeOf(Measure::Glucose);
    // Comparing rounded tenths, the precision the field shows, rather than doubles, so a typed
    // value and an edge that display the same compare equal.
    const auto tenths = [](double v) { return std::lround(v * 10); };
    if (tenths(mmol) >= tenths(mmolFromMgPerDl(range.low)) &&
        tenths(mmol) <= tenths(mmolFromMgPerDl(range.high)))
        return std::clamp(mg, range.low, range.high);
    return mg;
}

// A glucose value typed and shown in mmol/L, one decimal, stored in whole
// mg/dL. A value left untouched is kept as stored: shown as 5.6 and stored
// again it would move from 100 to 101 mg/dL.
ui::Binder mmolBinder(Field field) {
    // Each call makes a new line edit under `parent`, together with the FieldBinding that loads,
    // stores and locks it.
    return [field](const QString& prompt, QWidget* parent) {
        auto* edit = new QLineEdit(parent);
        // refuse() looks up this object name to put the focus back on a refused value, so both
        // must build it with objectNameFor and "Edit".
        edit->setObjectName(ui::objectNameFor(field, "Edit"));
        edit->setAccessibleName(ui::accessibleNameFor(prompt));
        edit->setAlignment(Qt::AlignRight);
        // Four characters hold the widest text the validator accepts, such as "12.5": up to two
        // digits, then a dot or comma and at most one decimal. An empty field is accepted too.
        edit->setMaxLength(4);
        edit->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9]{0,2}([.,][0-9]?)?")), edit));
        ui::FieldBinding b;
        b.field = field;
        b.control = edit;
        b.historyControls = {edit};
        b.lockForView = [edit] { edit->setReadOnly(true); };
        b.load = [edit, field](const Record& r) {
            // A stored 0 shows as a blank field, the same value that store() writes for a blank.
            const int v = int(std::lround(r.number(field)));
            edit->setText(v ? glucoseText(v, GlucoseUnit::MmolPerL) : QString());
        };
        b.store = [edit, field](Record& r) {
            if (!edit->isModified())
                return;
            QString typed = edit->text();
            typed.replace(QLatin1Char(','), QLatin1Char('.'));
            r.setNumber(field, typed.isEmpty() ? 0 : storedGlucose(typed.toDouble()));
        };
        return b;
    };
}

class ReadingContent final : public ui::FormContent {
public:
    // The glucose unit is read once, when the form is made, so build() and beforeWrite() use the
    // same unit even if the settings change while the form is open.
    explicit ReadingContent(ReadingDeclaration declaration)
        : m_declaration(std::move(declaration))
        , m_unit(readingSettings().unit) {}

    void build(ui::FormWindow& form) override {
        ui::PageBuilder page(form, {.caption = m_declaration.tabCaption});
        int row = 0;
        // The date and time entries keep the width their formats need.
        page.field({.prompt = QStringLiteral("Date:"),
                    .bind = ui::dateBinder(m_declaration.date),
                    .at = {.row = row++, .column = 1, .align = Qt::AlignLeft}});
        page.field({.prompt = QStringLiteral("Time:"),
                    .bind = ui::timeBinder(m_declaration.time),
                    .at = {.row = row++, .column = 1, .align = Qt::AlignLeft}});
        // One row per declared number, in declaration order. Glucose gets the mmol binder only
        // when the unit is mmol/L; otherwise it, like every blood pressure value, takes whole
        // numbers of up to three digits.
        for (const ReadingNumber& n : m_declaration.numbers) {
            const bool glucose = n.measure == Measure::Glucose;
            const bool mmol = glucose && m_unit == GlucoseUnit::MmolPerL;
            page.field({.prompt = n.prompt,
                        .bind = mmol ? mmolBinder(n.field) : ui::wholeNumberBinder(n.field, 3),
                        .at = {.row = row, .column = 1, .align = Qt::AlignLeft},
                        .widthDu = 24,
                        .fixed = true});
            // The unit beside the value: glucose may be in either.
            if (glucose)
                page.text(unitName(m_unit), {.row = row, .column = 2, .align = Qt::AlignLeft});
            ++row;
        }
        page.field({.prompt = QStringLiteral("Comment:"),
                    .bind = ui::textBinder(m_declaration.comment, 35),
                    .at = {.row = row++, .column = 1},
                    .widthDu = 120,
                    .tip = QStringLiteral("Enter activity preceeding measurement.")});
        // Column 1 takes the spare width and the empty row after the last field takes the spare
        // height, so the fields stay at the top as the window grows.
        page.grid()->setColumnStretch(1, 1);
        page.grid()->setRowStretch(row, 1);
    }

    // A new reading: the current person (as the link keeps it, at most 35
    // characters), today and now.
    void prime(Record& record) override {
        // A single call to now() gives both date and time, so the two cannot fall on either side
        // of midnight.
        const QDateTime now = ui::now();
        const QString person =
            ui::AppState::instance() ? ui::AppState::instance()->personName() : QString();
        record.setText(m_declaration.person, cutToChars(person, 35));
        record.setDate(m_declaration.date, dateNumber(now.date()));
        record.setTime(m_declaration.time, timeNumber(now.time()));
    }

    // Impossible values are refused, naming the field and its range; a
    // value not entered (blank) and a stored value left as it was pass.
    bool beforeWrite(ui::FormWindow& form, Record& record) override {
        const Record& read = form.read().record;
        // Values are rounded to whole numbers before they are compared, so fractions in stored
        // numbers do not count as changes.
        auto value = [&record](const ReadingNumber& n) {
            return int(std::lround(record.number(n.field)));
        };
        auto changed = [&](const ReadingNumber& n) {
            return value(n) != int(std::lround(read.number(n.field)));
        };
        bool anyChanged = false;
        for (const ReadingNumber& n : m_declaration.numbers)
            anyChanged = anyChanged || changed(n);
        // When no number changed, nothing is checked. A comment or time can then be edited on a
        // record whose stored values already lie outside the ranges.
        if (!anyChanged)
            return true;
        for (const ReadingNumber& n : m_declaration.numbers) {
            // Blank (0) and unchanged values are skipped; only a value the user changed is checked
            // by refusal, and the first refused field in declaration order stops the write.
            if (value(n) == 0 || !changed(n))
                continue;
            const QString why = refusal(
                n.measure, value(n), n.measure == Measure::Glucose ? m_unit : GlucoseUnit::MgPerDl);
            if (!why.isEmpty())
                return refuse(form, n.field, why);
        }
        // Only the blood pressure form has two numbers, taken as systolic then diastolic. The
        // check runs whenever any number changed, even just the pulse: 120 over 120 is refused,
        // 120 over 80 passes, and a blank systolic or diastolic skips the check.
        if (m_declaration.numbers.size() >= 2) {
            const ReadingNumber& systolic = m_declaration.numbers[0];
            const ReadingNumber& diastolic = m_declaration.numbers[1];
            if (value(systolic) != 0 && value(diastolic) >= value(systolic))
                return refuse(form, diastolic.field,
                              QStringLiteral("Diastolic must be below the systolic."));
        }
        return true;
    }

private:
    // Shows the reason as a notice with one OK button, then returns false so that the write stops.
    // Focus returns to the refused field's edit when an edit with the matching object name exists.
    static bool refuse(ui::FormWindow& form, Field field, const QString& why) {
        ui::ShownMessage notice;
        notice.number = ValueRefused;
        notice.level = ui::MessageLevel::Notice;
        notice.title = QStringLiteral("Value Not Possible");
        notice.text = why;
        notice.buttons = {ui::Answer::Ok};
        form.context().ask(notice);
        if (auto* edit = form.findChild<QLineEdit*>(ui::objectNameFor(field, "Edit")))
            edit->setFocus();
        return false;
    }

    ReadingDeclaration m_declaration;
    GlucoseUnit m_unit;
};

} // namespace

// The numbers are declared in the systolic, diastolic, pulse order that beforeWrite relies on. The
// form has no tab caption, and FormWindow::run takes ownership of the content.
void UpdateBloodpre(ui::WindowContext& context, const ui::FormCall& call, QWidget* caller,
                    ui::FormDone done) {
    const ui::FormSetup setup{.procedure = QStringLiteral("UpdateBloodpre"),
                              .caption = QStringLiteral("Blood Pressure Form"),
                              .sizeDu = {173, 133},
                              .helpTopic = QStringLiteral("UpdateBloodpre"),
                              .table = TableId::Bloodpre};
    ReadingDeclaration declaration{
        .tabCaption = QString(),
        .date = BLO::DATE,
        .time = BLO::TIME,
        .numbers = {{.field = BLO::SYSTOLIC,
                     .prompt = QStringLiteral("Systolic:"),
                     .measure = Measure::Systolic},
                    {.field = BLO::DIASTOLIC,
                     .prompt = QStringLiteral("Diastolic:"),
                     .measure = Measure::Diastolic},
                    {.field = BLO::PULSE,
                     .prompt = QStringLiteral("Pulse:"),
                     .measure = Measure::Pulse}},
        .comment = BLO::COMMENT,
        .person = BLO::PERSONNAME,
    };
    ui::FormWindow::run(context, call, setup,
                        std::make_unique<ReadingContent>(std::move(declaration)), caller,
                        std::move(done));
}

// The glucose form has a single number, so beforeWrite's systolic and diastolic check never
// applies to it.
void UpdateGlucose(ui::WindowContext& context, const ui::FormCall& call, QWidget* caller,
                   ui::FormDone done) {
    const ui::FormSetup setup{.procedure = QStringLiteral("UpdateGlucose"),
                              .caption = QStringLiteral("Blood Glucose Form"),
                              .sizeDu = {213, 97},
                              .helpTopic = QStringLiteral("UpdateGlucose"),
                              .table = TableId::Glucose};
    ReadingDeclaration declaration{
        .tabCaption = QStringLiteral("Blood Glucose Reading"),
        .date = GLU::DATE,
        .time = GLU::TIME,
        .numbers = {{.field = GLU::READING,
                     .prompt = QStringLiteral("Reading:"),
                     .measure = Measure::Glucose}},
        .comment = GLU::COMMENT,
        .person = GLU::PERSONNAME,
    };
    ui::FormWindow::run(context, call, setup,
                        std::make_unique<ReadingContent>(std::move(declaration)), caller,
                        std::move(done));
}

} // namespace kelvora::readings
