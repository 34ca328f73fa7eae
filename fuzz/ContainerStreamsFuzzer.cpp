#include "ContainerReads.h"
#include "FuzzSupport.h"

// Any bytes, as a whole file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = fuzzBytes(data, size);
    checkContainerReads(bytes, bytes.size());
    return 0;
}
