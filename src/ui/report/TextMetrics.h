#pragma once
// Text measured in thousandths of an inch, the same on every device: fonts
// are measured on a 1000-dpi image without hinting, which is how the
// painter draws them.

#include "ui/report/ReportFont.h"

#include <QString>
#include <QStringList>

namespace kelvora::ui::report {

class TextMetrics final {
public:
    // Height of one line of text.
    static int lineHeight(const ReportFont& font);
    // Distance from one wrapped line to the next.
    static int lineSpacing(const ReportFont& font);
    static int width(const ReportFont& font, const QString& text);
    // The lines of `text` wrapped at word boundaries (within a word only when
    // the word alone is wider) to `width`; line breaks in the text are kept.
    static QStringList wrap(const ReportFont& font, const QString& text, int width);
};

} // namespace kelvora::ui::report
