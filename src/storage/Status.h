#pragma once
// What a storage step that can fail returns: success, or the failure with
// the driver's (or the system's) code and the text that messages show as
// %ErrorText. One type for every such step, so that no caller has to know
// which codes mean success or read an error from a connection after the fact.

#include <QString>

namespace kelvora::storage {

class [[nodiscard]] Status final {
public:
    Status() = default; // success

    // code: an SQLite result code (extended or not) or an errno; never 0.
    static Status failure(int code, QString text) {
        Status s;
        s.m_code = code == 0 ? 1 : code;
        s.m_text = std::move(text);
        return s;
    }

    bool ok() const { return m_code == 0; }
    explicit operator bool() const { return ok(); }
    int code() const { return m_code; }
    // The SQLite primary code (SQLITE_BUSY, SQLITE_CORRUPT, ...).
    int primary() const { return m_code & 0xff; }
    const QString& text() const { return m_text; }

private:
    int m_code = 0;
    QString m_text;
};

} // namespace kelvora::storage
