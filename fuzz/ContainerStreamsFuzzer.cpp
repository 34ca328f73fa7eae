#include "FuzzSupport.h"
#include "platform/media/ContainerStreams.h"

// Any bytes give an answer within the read budget, and every read asks for
// bytes inside the file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = fuzzBytes(data, size);
    int reads = 0;
    qint64 spent = 0;
    ContainerStreams::kindOf(bytes.size(), [&](qint64 offset, qint64 length) {
        if (offset < 0 || length <= 0 || offset >= bytes.size() || length > bytes.size() - offset)
            std::abort();
        ++reads;
        spent += length;
        return bytes.mid(qsizetype(offset), qsizetype(length));
    });
    if (reads > ContainerStreams::kMaxReads || spent > ContainerStreams::kMaxTransportStreamBytes)
        std::abort();
    return 0;
}
