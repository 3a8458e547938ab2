#pragma once
// The font of a report item. Reports print in Liberation Sans, which has the
// same character widths as the Arial the layouts were drawn for.

#include <QFont>
#include <QString>

namespace kelvora::ui::report {

struct ReportFont {
    double points = 10;
    bool bold = false;
    bool italic = false;

    static ReportFont regular(double points) { return {points, false, false}; }
    static ReportFont boldFont(double points) { return {points, true, false}; }

    // The font at this size on a device of `dpi` dots per inch whose painter
    // is scaled so that one unit is a thousandth of an inch.
    QFont toQFont(double dpi) const;

    friend bool operator==(const ReportFont&, const ReportFont&) = default;
};

QString reportFontFamily();

} // namespace kelvora::ui::report
