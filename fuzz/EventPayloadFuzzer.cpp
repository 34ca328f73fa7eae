// Any bytes either decode to a payload that encodes and decodes back to
// itself, or fail with a decoding error; nothing else may happen.
#include "core/DecodingError.h"
#include "values/EventPayload.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const EventPayload payload = EventPayload::decoded(bytes);
        if (!(EventPayload::decoded(payload.encoded()) == payload))
            std::abort();
    } catch (const DecodingError&) {
    }
    return 0;
}
