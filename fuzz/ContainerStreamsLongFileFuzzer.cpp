#include "ContainerReads.h"
#include "FuzzSupport.h"

// Any bytes as the start of a file of a terabyte, the same bytes over and
// over: a reader going past its bound would have the bytes to do it. Reading
// to the bound costs milliseconds, so this runs apart from the whole files'
// target, which tries many more inputs in the same time.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 0)
        checkContainerReads(fuzzBytes(data, size), qint64(1) << 40);
    return 0;
}
