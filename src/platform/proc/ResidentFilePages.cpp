/*
 * Finds which pages of the process's own read-only file mappings are resident, by pairing the
 * ranges in /proc/self/maps with the entries in /proc/self/pagemap. take() records that picture;
 * releaseSince() builds it again, compares it page by page with the record, and asks the kernel to
 * page out the runs that are new. Ranges are matched by exact start and end, so a mapping whose
 * bounds changed in between counts as new throughout.
 */
#include "platform/proc/ResidentFilePages.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <algorithm>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#ifndef MADV_PAGEOUT
#define MADV_PAGEOUT 21
#endif

namespace ResidentFilePages {
namespace {

// Bits of a pagemap entry: 63 says the page is in memory, 61 that it belongs to a file or to
// shared memory. A private page that was copied on write no longer has bit 61.
constexpr std::uint64_t presentBit = std::uint64_t{1} << 63;
constexpr std::uint64_t fileOrSharedBit = std::uint64_t{1} << 61;

std::size_t pageSize() {
    static const std::size_t size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

struct Range {
    std::uintptr_t start;
    std::uintptr_t end;
};

// Private, unwritable mappings of real files: code and constants. Writable
// ones hold relocated and changed pages, and devices are not files.
std::vector<Range> readOnlyFileMappings() {
    std::vector<Range> ranges;
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return ranges;
    const QList<QByteArray> lines = maps.readAll().split('\n');
    for (const QByteArray& line : lines) {
        // The fields are address, permissions, offset, device, inode and path; simplified() folds
        // the padding before the path. Anonymous mappings have no path and so fewer than six
        // fields.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 6)
            continue;
        const QByteArray& perms = fields[1];
        const QByteArray& path = fields[5];
        // Permissions look like "r-xp": index 1 is the write flag, index 3 is p for private. Inode
        // 0 means no file is behind the mapping, as with [heap].
        if (perms.size() < 4 || perms[1] == 'w' || perms[3] != 'p' || fields[4] == "0" ||
            !path.startsWith('/') || path.startsWith("/dev/"))
            continue;
        const qsizetype dash = fields[0].indexOf('-');
        bool startOk = false;
        bool endOk = false;
        const auto start = static_cast<std::uintptr_t>(fields[0].left(dash).toULongLong(&startOk, 16));
        const auto end = static_cast<std::uintptr_t>(fields[0].mid(dash + 1).toULongLong(&endOk, 16));
        if (dash > 0 && startOk && endOk && end > start)
            ranges.push_back({start, end});
    }
    return ranges;
}

class PageMap {
public:
    PageMap() : fd_(::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC)) {}
    ~PageMap() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    PageMap(const PageMap&) = delete;
    PageMap& operator=(const PageMap&) = delete;

    bool isOpen() const { return fd_ >= 0; }

    // One flag per page of the range: a page of the file resident here.
    std::vector<bool> residentFilePages(const Range& range) const {
        const std::size_t pages = (range.end - range.start) / pageSize();
        std::vector<bool> resident(pages, false);
        std::vector<std::uint64_t> entries(pages);
        // pagemap holds one 8-byte entry per virtual page: with 4096-byte pages, address 0x10000
        // is page 16, at offset 128.
        const auto offset = static_cast<off_t>(range.start / pageSize() * sizeof(std::uint64_t));
        const ssize_t read = ::pread(fd_, entries.data(), pages * sizeof(std::uint64_t), offset);
        // After a short or failed read the remaining pages keep their false flag.
        const std::size_t got = read > 0 ? static_cast<std::size_t>(read) / sizeof(std::uint64_t) : 0;
        for (std::size_t i = 0; i < got; ++i)
            resident[i] = (entries[i] & presentBit) != 0 && (entries[i] & fileOrSharedBit) != 0;
        return resident;
    }

private:
    int fd_;
};

} // namespace

Snapshot take() {
    Snapshot snapshot;
    const PageMap pageMap;
    if (!pageMap.isOpen())
        return snapshot;
    for (const Range& range : readOnlyFileMappings())
        snapshot.files.push_back({range.start, range.end, pageMap.residentFilePages(range)});
    return snapshot;
}

std::size_t releaseSince(const Snapshot& before) {
    const PageMap pageMap;
    if (!pageMap.isOpen())
        return 0;
    std::size_t released = 0;
    for (const Range& range : readOnlyFileMappings()) {
        const std::vector<bool> now = pageMap.residentFilePages(range);
        const auto earlier = std::find_if(before.files.begin(), before.files.end(), [&](const MappedFile& file) {
            return file.start == range.start && file.end == range.end;
        });
        // Equal bounds give equal page counts, so one index fits both vectors.
        const auto isNew = [&](std::size_t page) {
            return now[page] && (earlier == before.files.end() || !earlier->resident[page]);
        };
        for (std::size_t page = 0; page < now.size();) {
            if (!isNew(page)) {
                ++page;
                continue;
            }
            // Joins neighbouring new pages into one madvise call: with pages 3, 4 and 5 new, last
            // stops at 6 and the length is three pages.
            std::size_t last = page;
            while (last < now.size() && isNew(last))
                ++last;
            const std::size_t length = (last - page) * pageSize();
            // NOLINTNEXTLINE(performance-no-int-to-ptr): the address comes from the maps file
            if (::madvise(reinterpret_cast<void*>(range.start + page * pageSize()), length, MADV_PAGEOUT) == 0)
                released += length;
            page = last;
        }
    }
    return released;
}

} // namespace ResidentFilePages
