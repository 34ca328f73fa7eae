/*
 * Bundles one fake of each platform service for a test to set up and pass on. The members share
 * little: the tab reader runs on the same clock the test drives, and the presentation requests go
 * to the fake control beside them.
 */
#pragma once

#include "platform/FakeClock.h"
#include "platform/PresentationControl.h"
#include "platform/SystemSignals.h"
#include "platform/fake/FakeAccessibilityPermission.h"
#include "platform/fake/FakeAccessibilitySwitch.h"
#include "platform/fake/FakeAppIdentity.h"
#include "platform/fake/FakeAppRegistry.h"
#include "platform/fake/FakeAppWindows.h"
#include "platform/fake/FakeApplicationCatalogue.h"
#include "platform/fake/FakeCoverWindows.h"
#include "platform/fake/FakeEscKeyWatch.h"
#include "platform/fake/FakeFrontTabReader.h"
#include "platform/fake/FakeKeyboardCapture.h"
#include "platform/fake/FakeLoginItem.h"
#include "platform/fake/FakeNotificationService.h"
#include "platform/fake/FakePresentationControl.h"
#include "platform/fake/FakeShortcutSwallowing.h"
#include "platform/fake/FakeSystemProbes.h"

#include <QDateTime>

// The whole desktop as tests drive it: one place builds the fake set, so an
// engine under test never chooses its backend.
struct FakePlatform {
    explicit FakePlatform(const QDateTime& start) : clock(start) {}

    // Members are built in the order they are declared, so the clock must stay above frontTab,
    // which keeps a reference to it. Destruction runs the other way, so the reader's timers go
    // before the clock.
    FakeClock clock;
    FakeFrontTabReader frontTab{clock};
    FakeSystemProbes probes;
    SystemSignals systemSignals;
    FakeKeyboardCapture keyboard;
    // Must stay above `presentation`, which is constructed from it.
    FakePresentationControl presentationControl;
    PresentationRequests presentation{presentationControl};
    FakeAppWindows appWindows;
    FakeAppRegistry appRegistry;
    FakeShortcutSwallowing lockdownShortcuts;
    FakeEscKeyWatch escKeys;
    FakeCoverWindows coverWindows;
    FakeAccessibilityPermission permission;
    FakeAccessibilitySwitch accessibilitySwitch;
    FakeAppIdentity identity;
    FakeApplicationCatalogue applications;
    FakeNotificationService notifications;
    FakeLoginItem loginItem;
};
