/*
 * Picks the text for an exception by testing its dynamic type in turn: four known error types
 * supply their own message, and anything else falls back to what(), read as UTF-8.
 */
#include "ui/imports/ImportErrorText.h"

#include "core/DecodingError.h"
#include "db/StoreError.h"
#include "formats/UnsupportedVersionError.h"
#include "platform/LoginItem.h"

namespace ImportErrorText {

QString describe(const std::exception& error) {
    if (const auto* store = dynamic_cast<const StoreError*>(&error))
        return store->description();
    if (const auto* version = dynamic_cast<const UnsupportedVersionError*>(&error))
        return version->errorDescription();
    if (const auto* decoding = dynamic_cast<const DecodingError*>(&error))
        return decoding->description();
    if (const auto* login = dynamic_cast<const LoginItemError*>(&error))
        return login->message();
    return QString::fromUtf8(error.what());
}

} // namespace ImportErrorText
