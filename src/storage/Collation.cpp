#include "Collation.h"

#include "Codec.h"


#include <unicode/ucol.h>
#include <unicode/uversion.h>

#include <memory>
#include <vector>

namespace kelvora::storage::collation {
namespace {

struct Collator {
    Collator() = default;
    Collator(const Collator&) = delete;
    Collator& operator=(const Collator&) = delete;
    ~Collator() {
        if (icu)
            ucol_close(icu);
    }
    QLocale locale;
    QString name;
    UCollator* icu = nullptr;
};

// Those replaced are kept: a caller may still hold a reference to one.
std::vector<std::unique_ptr<Collator>> g_made;
const Collator* g_current = nullptr;

const Collator* make(const QLocale& locale) {
    auto c = std::make_unique<Collator>();
    c->locale = locale;
    // ICU knows no "C" locale: its root order is the language-neutral one.
    const QByteArray icuName =
        locale.language() == QLocale::C ? QByteArray() : locale.name().toLatin1();
    UErrorCode status = U_ZERO_ERROR;
    c->icu = ucol_open(icuName.constData(), &status);
    if (U_FAILURE(status) || !c->icu) {
        status = U_ZERO_ERROR;
        c->icu = ucol_open("", &status);
    }
    status = U_ZERO_ERROR;
    // Secondary strength: accents count, case does not.
    ucol_setStrength(c->icu, UCOL_SECONDARY);
    ucol_setAttribute(c->icu, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    UVersionInfo version;
    ucol_getVersion(c->icu, version);
    char versionText[U_MAX_VERSION_STRING_LENGTH] = {};
    u_versionToString(version, versionText);
    status = U_ZERO_ERROR;
    const char* actual = ucol_getLocaleByType(c->icu, ULOC_ACTUAL_LOCALE, &status);
    // The locale ICU actually used: two languages that order alike (or that
    // ICU does not know) share their keys.
    c->name = QString::fromLatin1(U_SUCCESS(status) && actual ? actual : "root") +
              QLatin1Char(' ') + QString::fromLatin1(versionText);
    const Collator* out = c.get();
    g_made.push_back(std::move(c));
    return out;
}

const Collator& current() {
    if (!g_current)
        g_current = make(QLocale());
    return *g_current;
}

} // namespace

void setLocale(const QLocale& locale) {
    g_current = make(locale);
}

QLocale locale() {
    return current().locale;
}

QString name() {
    return current().name;
}

QByteArray keyOf(const QString& text) {
    const QString upper = normalizeKeyText(text);
    if (upper.isEmpty())
        return {};
    const Collator& c = current();
    const QByteArray utf8 = upper.toUtf8();
    // A sort key is usually a little longer than the text in UTF-16 units.
    QByteArray key(upper.size() * 3 + 16 + utf8.size(), Qt::Uninitialized);
    const auto* chars = reinterpret_cast<const UChar*>(upper.utf16());
    int n = ucol_getSortKey(c.icu, chars, int(upper.size()), reinterpret_cast<uint8_t*>(key.data()),
                            int(key.size()));
    if (n + utf8.size() > key.size()) {
        key.resize(n + utf8.size());
        n = ucol_getSortKey(c.icu, chars, int(upper.size()), reinterpret_cast<uint8_t*>(key.data()),
                            int(key.size()));
    }
    // n counts the sort key's end byte 0: nothing inside a sort key is 0, so
    // a shorter sort key always orders before the keys it begins.
    key.resize(n);
    key.append(utf8);
    return key;
}

} // namespace kelvora::storage::collation
