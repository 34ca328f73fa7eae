#include "lock/PresentationOptions.h"

PresentationOptions::PresentationOptions(PresentationRequests& requests)
    : requests_(requests), requester_(requests.add()) {}

PresentationOptions::~PresentationOptions() {
    requests_.request(requester_, 0);
}

void PresentationOptions::lock() {
    // Only the first lock saves: a second one would save the lock options themselves.
    if (!saved_)
        saved_ = current();
    // The options take effect only for the front application, so activation comes first.
    requests_.activate();
    requests_.request(requester_, PresentationFlag::lockOptions);
}

void PresentationOptions::restore() {
    requests_.request(requester_, saved_.value_or(0));
    saved_.reset();
}

PresentationMask PresentationOptions::current() const {
    return requests_.requested(requester_);
}
