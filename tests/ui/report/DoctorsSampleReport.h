/*
 * Builds the layout and the run options of a doctors report for the tests. `doctorsLayout` binds
 * its three detail fields to the record it is given. `doctorsOptions` names the procedure, the key
 * and the progress field, and installs an open hook. That hook fills the header's stamp named
 * "dateStamp" with today's long date. Only that name links the two functions, so renaming it in
 * one place means renaming it in the other.
 */
#pragma once
// A small report over the doctors, declared as the program's reports declare
// theirs: a header with a title, a date stamp and column titles, one line per
// doctor, and a footer with the count so far and the page number.

#include "storage/Fields.h"
#include "storage/Record.h"
#include "ui/report/ReportLayout.h"
#include "ui/report/ReportRunOptions.h"
#include "ui/report/ReportWriter.h"

#include <QDate>

#include <memory>

namespace kelvora::test {

inline std::unique_ptr<ui::report::ReportLayout> doctorsLayout(const storage::Record& doctor) {
    using namespace ui::report;
    using storage::DOC::DOCTORSNAME;
    using storage::DOC::PHONENUMBER;
    using storage::DOC::SPECIALTY;
    const ReportFont bold = ReportFont::boldFont(10);

    auto layout = std::make_unique<ReportLayout>(QStringLiteral("Doctors Report"));
    // Read as left, top, width and height, the bands stack without overlap. The header ends at 500
    // + 950 = 1450, before the detail area's 1500. The detail area ends at 1500 + 8500 = 10000,
    // before the footer's top at 10150.
    layout->setDetailArea({750, 1500, 7000, 8500});

    Band& header = layout->pageHeader({750, 500, 7000, 950});
    header.box({0, 0, 7000, 400});
    header.text(at(120, 90), QStringLiteral("Doctors")).setFont(ReportFont::boldFont(14));
    // The placeholder text stays on the page unless `onOpen` in `doctorsOptions` sets a text under
    // this same name.
    header
        .stamp({3500, 120, 3400, 0}, QStringLiteral("dateStamp"),
               QStringLiteral("<-- Date Stamp -->"))
        .setAlignment(Qt::AlignRight);
    header.text(at(0, 600), QStringLiteral("Name")).setFont(bold);
    header.text(at(3200, 600), QStringLiteral("Phone")).setFont(bold);
    header.text(at(4800, 600), QStringLiteral("Specialty")).setFont(bold);
    header.line({0, 850}, {7000, 850});

    // The rule at 245 sits at the foot of this 250-high line, so consecutive doctors are separated
    // by it.
    Band& detail = layout->detail({7000, 250});
    detail.field(at(0, 40), doctor, DOCTORSNAME);
    detail.field(at(3200, 40), doctor, PHONENUMBER);
    detail.field(at(4800, 40), doctor, SPECIALTY);
    detail.line({0, 245}, {7000, 245}).setPenWidth(3);

    // The returned id is the only link between this Count total and the footer field that prints
    // it.
    const TotalId count = layout->addTotal(TotalKind::Count);
    Band& footer = layout->pageFooter({750, 10150, 7000, 300});
    footer.line({0, 0}, {7000, 0});
    footer.text(at(0, 60), QStringLiteral("Doctors so far:")).setFont(ReportFont::regular(8));
    footer.total(at(1200, 60), count, Picture::number(4)).setFont(ReportFont::regular(8));
    footer.text(at(6200, 60), QStringLiteral("Page")).setFont(ReportFont::regular(8));
    footer.pageNumber(at(6600, 60)).setFont(ReportFont::regular(8));
    return layout;
}

inline ui::report::ReportRunOptions doctorsOptions() {
    ui::report::ReportRunOptions options;
    options.procedure = QStringLiteral("doctorsreport");
    options.key = storage::DOC::ByName;
    options.progressField = storage::DOC::DOCTORSNAME;
    options.onOpen = [](ui::report::ReportWriter& writer) {
        // The date is taken when the report opens, not when the options are built, so a stored
        // options object still stamps the day of the run.
        writer.setText(QStringLiteral("dateStamp"), ui::report::longDateText(QDate::currentDate()));
    };
    return options;
}

} // namespace kelvora::test
