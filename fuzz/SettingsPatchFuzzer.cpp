#include "FuzzSupport.h"
#include "values/SettingsPatch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    checkStrictReader<SettingsPatch>(fuzzBytes(data, size));
    return 0;
}
