#pragma once
// The printed health profile: everything the person form holds but the
// readings, about three pages a person, each person starting a page.
//
// `profile` prints the person whose name is in the context's PersonsName
// buffer (every stored person of that name, letter case aside), on the
// caller's context, and gives the caller its record back as it was.
// `profileALL` prints everybody in name order. Both start their run and
// return its progress window, or nullptr when the table could not be opened.

#include "ui/report/ReportLayout.h"
#include "ui/report/ReportRunOptions.h"

#include <memory>

class QWidget;

namespace kelvora::storage {
class Record;
}
namespace kelvora::ui {
class WindowContext;
}

namespace kelvora::people {

QWidget* profile(ui::WindowContext& context);
QWidget* profileALL(ui::WindowContext& context);

// The menu's "Kelvora (All)": profileALL on a new context.
void startProfileALL();

// The layout over a PersonsName record buffer, and the run's options for
// `profile` or `profileALL`.
std::unique_ptr<ui::report::ReportLayout> profileLayout(const storage::Record& person);
ui::report::ReportRunOptions profileOptions(const QString& procedure);

// The page footer's line: the program's name and the disclaimer's first sentence.
QString profileFooterText(const QString& disclaimer);

} // namespace kelvora::people
