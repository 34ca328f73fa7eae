#pragma once

#include "platform/FrontTabReading.h"
#include "platform/Clock.h"
#include "platform/atspi/AtspiDesktop.h"

#include <QSet>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class AppIdentity;

// How far one reading may go.
struct AtspiReadLimits {
    std::chrono::milliseconds time{3000};
    int maxDepth = 20;  // levels below the window
    int maxNodes = 600; // objects asked about below the window, in each look
    // How long a reading that has just asked the browser for its pages keeps
    // looking for them.
    std::chrono::milliseconds pagesBuilt{2000};
};

// Reads a browser's front tab through the accessibility tree (AT-SPI), where
// Firefox and the Chromium family tell a page's address: the document's
// "DocURL" attribute (Firefox) or "URI" (Chromium).
//
// One reading:
// 1. Reach the accessibility bus: none gives `noAccessibilityBus` (with the
//    bus's launcher as the detail where one is installed), the
//    desktop's accessibility switched off gives `accessibilityOff`.
// 2. Find the browser among the registry's applications: by the process
//    behind each application's connection (its desktop-entry id, compared
//    through the alias table), else, for applications whose process tells
//    nothing (a sandbox's proxy), by the application's accessible name.
//    Tessilor's own process never counts. None: `notRunning`.
// 3. Ask each of the browser's applications, once while it runs, to build
//    its pages' accessibility (AtspiDesktop::requestPages): the Chromium
//    family builds it only when asked.
// 4. The window asked about, as the window system shows it (its place and
//    title), among the browser's windows showing (AtspiRules::frontWindows:
//    Chromium marks none of its windows active); none: `noWindow`. Asked
//    about no window, or one the window system no longer shows: its window
//    with the ACTIVE state, else its first window showing. A window holding
//    only the browser's own pages gives way to the next one.
// 5. In that window, breadth first, the first web document that is a tab's
//    page (AtspiRules::verdict), within `maxDepth` levels and `maxNodes`
//    objects: first among what is showing, then, when nothing showing holds
//    one (a window covered wholly), among the hidden parts too. Firefox keeps
//    each tab's page in a panel labelled by its tab: only the selected tab's
//    panel is searched. The browser's own pages (an address bar's
//    suggestions) are passed over. A window with nothing inside gives
//    `pagesNotShared`; no page, `noAddress`. A reading that has just asked
//    for the pages looks again from step 4 every 250 ms for up to
//    `pagesBuilt` before it says so.
// 6. Its address: "DocURL", else "URI"; empty: `noAddress`, not an absolute
//    address: `unrecognisedAddress`.
// Only roles, states, children, windows' places and panels' labelling tabs
// are asked on the way, the name of an application's root where the process
// cannot tell (the root's attributes, asked in step 3, are not looked at), and
// the names of windows that share the place of the one in front, to compare
// with its title; no name is kept, and no tab title or page content is asked
// for.
//
// The whole reading is bounded by `time` (3 s): then it answers `timedOut`
// and ignores what comes later. Answers are given on a later turn of the
// event loop.
class AtspiBrowserReader final : public FrontTabReading {
public:
    using Limits = AtspiReadLimits;

    // How the window system shows a window; none when it shows no such window.
    using WindowLookup = std::function<std::optional<AtspiWindowLook>(quint64 window)>;

    // `clock`, `identity` and `desktop` must outlive the reader. `ownPid` is
    // Tessilor's process (the default) except in tests. Without `windows`,
    // every reading reads the window the browser takes for its active one.
    AtspiBrowserReader(Clock& clock, AppIdentity& identity, AtspiDesktop& desktop,
                       WindowLookup windows = {}, qint64 ownPid = -1, Limits limits = {});
    ~AtspiBrowserReader() override;

    using FrontTabReading::read;
    [[nodiscard]] TabReadHandle read(const QString& appId, quint64 window,
                                     Callback done) override;

private:
    class Reading;
    friend class Reading;

    void finished(const std::shared_ptr<TabReadHandle::Delivery>& delivery,
                  const TabReading& reading);
    void deliverFinished();

    Clock& clock_;
    AppIdentity& identity_;
    AtspiDesktop& desktop_;
    WindowLookup windows_;
    qint64 ownPid_;
    Limits limits_;
    std::vector<std::shared_ptr<Reading>> readings_;
    QSet<QString> pagesRequested_; // applications' connections asked for their pages
    std::vector<std::pair<std::shared_ptr<TabReadHandle::Delivery>, TabReading>> answers_;
    TimerHandle delivery_;
};
