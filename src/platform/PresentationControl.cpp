/*
 * Keeps one mask per requester and passes on their bitwise OR, so a bit is dropped only when its
 * last holder lets go.
 */
#include "platform/PresentationControl.h"

PresentationRequests::Requester PresentationRequests::add() {
    // The handle is an index; entries are never removed, so it stays valid.
    masks_.append(0);
    return static_cast<Requester>(masks_.size() - 1);
}

PresentationMask PresentationRequests::requested(Requester requester) const {
    // An unknown requester reads as holding nothing.
    return masks_.value(requester, 0);
}

void PresentationRequests::request(Requester requester, PresentationMask mask) {
    if (requester < 0 || requester >= masks_.size())
        return;
    masks_[requester] = mask;
    PresentationMask merged = 0;
    for (const PresentationMask held : masks_)
        merged |= held;
    // Re-applying the same mask is not free on every desktop (grabs, inhibitors).
    if (merged == applied_)
        return;
    applied_ = merged;
    control_.apply(merged);
}
