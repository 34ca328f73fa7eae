#pragma once

#include <unistd.h>

// Acts as another user while it lives, so that file permissions hold for the
// test even when it runs as root (who may write any file): the effective
// user becomes "nobody" then, and comes back at the end. Files the test
// touches meanwhile must be open to that user.
class AnotherUser {
public:
    AnotherUser() {
        if (::geteuid() == 0 && ::setegid(nobody) == 0)
            switched_ = ::seteuid(nobody) == 0;
    }
    ~AnotherUser() {
        if (switched_) {
            [[maybe_unused]] const int user = ::seteuid(0);
            [[maybe_unused]] const int group = ::setegid(0);
        }
    }
    AnotherUser(const AnotherUser&) = delete;
    AnotherUser& operator=(const AnotherUser&) = delete;

private:
    static constexpr uid_t nobody = 65534;
    bool switched_ = false;
};
