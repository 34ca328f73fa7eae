/*
 * Picks the text by the exception's dynamic type, so callers can catch plain std::exception.
 */
#include "ui/stats/ErrorText.h"

#include "db/StoreError.h"

namespace ErrorText {

QString of(const std::exception& error) {
    if (const auto* store = dynamic_cast<const StoreError*>(&error))
        return store->description();
    return QString::fromUtf8(error.what());
}

} // namespace ErrorText
