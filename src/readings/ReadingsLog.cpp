#include "readings/ReadingsLog.h"

#include "storage/Codec.h"
#include "storage/Record.h"
#include "ui/AppState.h"
#include "ui/report/Picture.h"
#include "ui/report/ReportWriter.h"
#include "ui/report/TextMetrics.h"

#include <QDate>
#include <QTime>

namespace kelvora::readings {
namespace {

using namespace ui::report;

const QString DateStamp = QStringLiteral("dateStamp");
const QString TimeStamp = QStringLiteral("timeStamp");

// Room between the disclaimer's box and its text.
constexpr int BoxInset = 60;

QString currentPerson() {
    const ui::AppState* state = ui::AppState::instance();
    return state ? state->personName() : QString();
}

} // namespace

QString personLink(const QString& personName, storage::Field link) {
    return QString::fromUtf8(storage::fitUtf8(personName, link.def().width));
}

Filter personFilter(storage::Field link) {
    return [link](const storage::Record& reading, const BoundVariables& variables) {
        const QString person = variables.text(QStringLiteral("personname"));
        return samePaddedText(reading.text(link), personLink(person, link));
    };
}

void addTitle(Band& header, const QString& title) {
    const ReportFont bold = ReportFont::boldFont(10);
    header.text(at(1531, 10), title).setFont(bold);
    // Read for every page: the person form may change it while the run goes on.
    header.value(at(3729, 10), [] { return QVariant(currentPerson()); }).setFont(bold);
}

void addColumnBox(Band& header, QRect box, std::initializer_list<int> rules,
                  std::initializer_list<Column> columns) {
    header.box(box);
    const int bottom = box.top() + box.height();
    for (int x : rules)
        header.line({x, box.top()}, {x, bottom});
    const int y = box.top() + (box.height() - TextMetrics::lineHeight(ReportFont::regular(8))) / 2;
    for (const Column& c : columns)
        header.text(at(c.x, y), QString::fromLatin1(c.title));
}

void addDisclaimer(Band& footer, QRect box) {
    footer.box(box);
    footer.area(box.adjusted(BoxInset, BoxInset, -BoxInset, -BoxInset), [] {
        const ui::AppState* state = ui::AppState::instance();
        return QVariant(state ? state->disclaimer() : QString());
    });
}

void addStampLine(Band& footer) {
    const ReportFont arial = ReportFont::regular(8);
    constexpr int y = 1552;
    footer.text(at(83, y), QStringLiteral("Date:")).setFont(arial);
    footer.stamp(at(458, y), DateStamp, QString()).setFont(arial);
    footer.text(at(1594, y), QStringLiteral("Time:")).setFont(arial);
    footer.stamp(at(1896, y), TimeStamp, QString()).setFont(arial);
    const QString page = QStringLiteral("Page ");
    footer.text(at(6917, y), page).setFont(arial);
    footer.pageNumber(at(6917 + TextMetrics::width(arial, page), y), Picture::number(4))
        .setFont(arial);
}

ReportRunOptions logOptions(const QString& procedure, const QString& caption, storage::Key key,
                            storage::Field date, storage::Field link, storage::Key byPerson) {
    ReportRunOptions options;
    options.procedure = procedure;
    options.caption = caption;
    options.cancelTip = QStringLiteral("Cancel Report");
    options.key = key;
    options.progressField = date;
    options.filter = personFilter(link);
    // Only that person's readings are read, in date order, by the index over
    // person then date: a person's log costs that person's readings, not
    // the household's. The filter still compares each link exactly (the key
    // ignores letter case).
    options.narrowKey = byPerson;
    options.narrowValue = [link, byPerson](const BoundVariables& variables) {
        storage::Record reading(link.tableId);
        reading.setText(link, personLink(variables.text(QStringLiteral("personname")), link));
        return reading.keyValue(byPerson.def().components[0]);
    };
    options.previewMaximized = true;
    // Once per run, so that every page shows the same date and time.
    options.onOpen = [](ReportWriter& writer) {
        writer.setText(DateStamp, shortDateText(QDate::currentDate()));
        writer.setText(TimeStamp, shortTimeText(QTime::currentTime()));
    };
    return options;
}

} // namespace kelvora::readings
