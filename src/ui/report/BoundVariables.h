#pragma once
// The variables a report's filter may refer to by name, read live each time
// (a person form may change "personname" while the run goes on).

#include "storage/Record.h"

#include <QHash>
#include <QString>

#include <functional>

namespace kelvora::ui::report {

class BoundVariables final {
public:
    // "personname" is always bound, to the process-wide current person.
    BoundVariables();

    void bind(const QString& name, std::function<QString()> read);
    bool contains(const QString& name) const { return m_vars.contains(name); }
    // Blank for a name not bound.
    QString text(const QString& name) const;

private:
    QHash<QString, std::function<QString()>> m_vars;
};

// A report's filter: whether the record just read prints.
using Filter = std::function<bool(const storage::Record&, const BoundVariables&)>;

// Texts compared as blank-padded fields compare: trailing blanks do not count.
bool samePaddedText(QStringView a, QStringView b);

} // namespace kelvora::ui::report
