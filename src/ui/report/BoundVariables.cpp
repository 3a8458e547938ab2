/*
 * Holds named text readers in a hash and calls the reader on each lookup, so a value that changes
 * mid-run is seen at once. The constructor binds personname to the current person from AppState,
 * or blank when there is none.
 */
#include "ui/report/BoundVariables.h"

#include "ui/AppState.h"

namespace kelvora::ui::report {
namespace {

QStringView withoutTrailingBlanks(QStringView s) {
    // Only spaces are stripped, and only at the end; tabs and leading blanks still count.
    while (!s.isEmpty() && s.back() == QLatin1Char(' '))
        s.chop(1);
    return s;
}

} // namespace

BoundVariables::BoundVariables() {
    bind(QStringLiteral("personname"), [] {
        const AppState* state = AppState::instance();
        return state ? state->personName() : QString();
    });
}

void BoundVariables::bind(const QString& name, std::function<QString()> read) {
    // Binding a name that is already bound replaces its reader.
    m_vars.insert(name, std::move(read));
}

QString BoundVariables::text(const QString& name) const {
    const auto found = m_vars.constFind(name);
    return found == m_vars.constEnd() ? QString() : (*found)();
}

bool samePaddedText(QStringView a, QStringView b) {
    return withoutTrailingBlanks(a) == withoutTrailingBlanks(b);
}

} // namespace kelvora::ui::report
