#include "FuzzSupport.h"
#include "formats/ScheduleValidator.h"
#include "core/Calendar.h"

#include <QTimeZone>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A zone with daylight-saving changes; Sabbath mode by the input's length,
    // so both are explored.
    static const Calendar calendar(QTimeZone("America/New_York"));
    static const QDateTime now = QDateTime::fromSecsSinceEpoch(1'790'000'000, Qt::UTC);
    const auto result =
        ScheduleValidator::validate(fuzzText(data, size), size % 2 == 1, calendar, now);
    checkValidation(result);
    // A file that passed is one the strict reader takes back unchanged.
    if (result.file) {
        const QByteArray written = JSONCoding::encoder().encode(result.file->toJson());
        if (!(ScheduleFile::fromJson(JSONCoding::decoder().parse(written)) == *result.file))
            std::abort();
    }
    return 0;
}
