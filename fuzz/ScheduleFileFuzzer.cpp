#include "FuzzSupport.h"
#include "values/ScheduleFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    checkStrictReader<ScheduleFile>(fuzzBytes(data, size));
    return 0;
}
