/*
 * Builds the error values that the store throws: a domain and code that identify the failure, its
 * text and details, and an optional chain of causes.
 */
#include "db/StoreError.h"

StoreError::StoreError(QString domain, int code, QString description,
                       QList<QPair<QString, QString>> userInfo,
                       std::shared_ptr<const StoreError> underlying)
    : std::runtime_error(description.toStdString()), domain_(std::move(domain)), code_(code),
      description_(std::move(description)), userInfo_(std::move(userInfo)),
      underlying_(std::move(underlying)) {}

const QString StoreError::storeDomain = QStringLiteral("TessilorStore");
const QString StoreError::sqliteDomain = QStringLiteral("SQLite");

StoreError StoreError::store(Code code, QString description) {
    return StoreError(storeDomain, code, std::move(description));
}

// A primary code also matches its extended forms, while an extended one must match exactly: 266 &
// 0xff is 10, so isSqlite(10) accepts 266, but isSqlite(266) refuses a plain 10.
bool StoreError::isSqlite(int code) const {
    // Extended codes carry the primary code in their low byte.
    return domain_ == sqliteDomain && (code_ == code || (code < 256 && (code_ & 0xff) == code));
}

// The copy of `inner` is shared-owned, so the chain outlives the catch block that caught it. A
// cause this error already had is replaced.
StoreError StoreError::wrapping(const StoreError& inner) const {
    return StoreError(domain_, code_, description_, userInfo_,
                      std::make_shared<const StoreError>(inner));
}
