#include "FuzzSupport.h"
#include "values/SettingsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    checkStrictReader<SettingsFile>(fuzzBytes(data, size));
    return 0;
}
