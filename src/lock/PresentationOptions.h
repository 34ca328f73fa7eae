#pragma once

#include "platform/PresentationControl.h"

#include <optional>

// One requester's hold on the presentation (the lock keeps one, a session's
// lockdown another). Locking remembers what this requester held before its
// first lock, so lock, lock, restore puts back what was held before the first.
class PresentationOptions {
public:
    explicit PresentationOptions(PresentationRequests& requests);
    PresentationOptions(const PresentationOptions&) = delete;
    PresentationOptions& operator=(const PresentationOptions&) = delete;
    // Gives up whatever it still holds.
    ~PresentationOptions();

    // Saves this requester's options once, brings Tessilor to the front and
    // requests the lock options.
    void lock();
    // Puts the saved options back (none when nothing was saved) and forgets them.
    void restore();

    bool isLocked() const { return saved_.has_value(); }
    PresentationMask current() const;

private:
    PresentationRequests& requests_;
    PresentationRequests::Requester requester_;
    std::optional<PresentationMask> saved_;
};
