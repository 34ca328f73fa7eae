#include "ui/builder/BuilderErrors.h"

#include "core/DecodingError.h"
#include "db/StoreError.h"
#include "formats/DeckParseError.h"

namespace BuilderErrors {

QString describe(const std::exception& error) {
    if (const auto* store = dynamic_cast<const StoreError*>(&error))
        return store->description();
    if (const auto* decoding = dynamic_cast<const DecodingError*>(&error))
        return decoding->message();
    if (const auto* parse = dynamic_cast<const DeckParseError*>(&error))
        return parse->errorDescription();
    return QString::fromUtf8(error.what());
}

} // namespace BuilderErrors
