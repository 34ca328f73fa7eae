#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The pages of the program's read-only file mappings (its code, the
// libraries' code and constants, font and cache files) that sit in its
// memory, and handing back those a stretch of work brought in. A page handed
// back stays in the file; the kernel reads it again if it is touched.
namespace ResidentFilePages {

struct MappedFile {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    std::vector<bool> resident; // one per page
};

struct Snapshot {
    std::vector<MappedFile> files;
};

// What is resident now; empty where /proc cannot be read.
Snapshot take();

// Asks the kernel to reclaim the file pages resident now that were not in
// `before` (mappings made since count whole). Pages other processes map too
// are left to them. Returns the bytes asked for.
std::size_t releaseSince(const Snapshot& before);

} // namespace ResidentFilePages
