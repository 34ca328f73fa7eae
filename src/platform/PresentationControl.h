#pragma once

#include <QList>
#include <QtGlobal>

// The presentation a lock or a work block's lockdown takes over, as a
// portable bit mask (hide the dock and panels, block application switching,
// force quit, log-out and hiding Tessilor). A backend maps it onto what the
// desktop offers: covering windows, the keyboard grab, inhibitors.
using PresentationMask = quint32;

namespace PresentationFlag {
inline constexpr PresentationMask hideDock = 2;
inline constexpr PresentationMask hideMenuBar = 8;
inline constexpr PresentationMask disableAppleMenu = 16;
inline constexpr PresentationMask disableProcessSwitching = 32;
inline constexpr PresentationMask disableForceQuit = 64;
inline constexpr PresentationMask disableSessionTermination = 128;
inline constexpr PresentationMask disableHideApplication = 256;
// Everything a lock sets: 506.
inline constexpr PresentationMask lockOptions = hideDock | hideMenuBar | disableAppleMenu |
                                                disableProcessSwitching | disableForceQuit |
                                                disableSessionTermination | disableHideApplication;
} // namespace PresentationFlag

// The desktop side: applies one mask for the whole process.
class PresentationControl {
public:
    PresentationControl() = default;
    PresentationControl(const PresentationControl&) = delete;
    PresentationControl& operator=(const PresentationControl&) = delete;
    virtual ~PresentationControl() = default;

    // Brings Tessilor to the front.
    virtual void activate() = 0;
    // Puts `mask` in force, replacing whatever was applied before.
    virtual void apply(PresentationMask mask) = 0;
};

// Several requesters (the lock, a session's lockdown) each hold a mask; the
// desktop gets their union, so one requester letting go never drops what
// another still holds. Applies only when the union changes.
class PresentationRequests {
public:
    using Requester = int;

    explicit PresentationRequests(PresentationControl& control) : control_(control) {}
    PresentationRequests(const PresentationRequests&) = delete;
    PresentationRequests& operator=(const PresentationRequests&) = delete;

    // A new requester holding nothing.
    Requester add();
    PresentationMask requested(Requester requester) const;
    void request(Requester requester, PresentationMask mask);
    // The union in force.
    PresentationMask applied() const { return applied_; }
    void activate() { control_.activate(); }

private:
    PresentationControl& control_;
    QList<PresentationMask> masks_;
    PresentationMask applied_ = 0;
};
