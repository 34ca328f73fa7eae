#include "platform/proc/ResidentFilePages.h"

#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <cstdint>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// A private read-only mapping of a file of its own, as a library's code is.
class MappedTestFile {
public:
    explicit MappedTestFile(std::size_t pages) : size_(pages * pageSize()) {
        file_.open();
        file_.write(QByteArray(static_cast<qsizetype>(size_), 'x'));
        file_.flush();
        ::fsync(file_.handle());
        const int fd = ::open(file_.fileName().toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
        data_ = static_cast<const volatile char*>(::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0));
        ::close(fd);
    }
    ~MappedTestFile() { ::munmap(const_cast<char*>(data_), size_); }
    MappedTestFile(const MappedTestFile&) = delete;
    MappedTestFile& operator=(const MappedTestFile&) = delete;

    void touch(std::size_t page) const { (void)data_[page * pageSize()]; }
    bool resident(std::size_t page) const {
        const auto snapshot = ResidentFilePages::take();
        const auto address = reinterpret_cast<std::uintptr_t>(data_);
        for (const auto& file : snapshot.files)
            if (file.start == address)
                return file.resident[page];
        return false;
    }

private:
    static std::size_t pageSize() { return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)); }
    QTemporaryFile file_;
    std::size_t size_;
    const volatile char* data_ = nullptr;
};

} // namespace

TEST(ResidentFilePagesTest, HandsBackOnlyThePagesTouchedSinceTheSnapshot) {
    // Far apart: a fault maps the pages around it too, and the kernel reclaims
    // the whole of a large folio (up to 2 MB).
    constexpr std::size_t early = 0;
    constexpr std::size_t late = 1536;
    const MappedTestFile file(2048);
    file.touch(early);
    const auto before = ResidentFilePages::take();
    ASSERT_TRUE(file.resident(early));
    ASSERT_FALSE(file.resident(late));
    file.touch(late);
    ASSERT_TRUE(file.resident(late));

    if (ResidentFilePages::releaseSince(before) == 0)
        GTEST_SKIP() << "this kernel does not reclaim pages on request";
    EXPECT_TRUE(file.resident(early));
    EXPECT_FALSE(file.resident(late));

    file.touch(late); // read again from the file
    EXPECT_TRUE(file.resident(late));
}
