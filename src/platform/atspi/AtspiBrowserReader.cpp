#include "platform/atspi/AtspiBrowserReader.h"

#include "platform/AppIdentity.h"
#include "platform/xdg/AliasTable.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>

namespace {

// Firefox names the address "DocURL", the Chromium family "URI".
const QStringList kAddressAttributes{QStringLiteral("DocURL"), QStringLiteral("URI")};

// Windows of one application looked at for the active one; more is no browser.
constexpr qsizetype kMaxWindows = 64;

// How often a reading looks again for pages being built.
constexpr std::chrono::milliseconds kLookAgain{250};

// Waits for a number of answers, then runs `then` once. Starts out waiting for
// the asking itself, so answers given at once cannot end it early.
class Gather {
public:
    explicit Gather(std::function<void()> then) : then_(std::move(then)) {}
    void expect() { ++waiting_; }
    void arrived() {
        if (--waiting_ == 0 && then_)
            std::exchange(then_, nullptr)();
    }

private:
    int waiting_ = 1;
    std::function<void()> then_;
};

} // namespace

class AtspiBrowserReader::Reading : public std::enable_shared_from_this<Reading> {
public:
    Reading(AtspiBrowserReader& reader, QString appId, std::optional<AtspiWindowLook> look,
            std::shared_ptr<TabReadHandle::Delivery> delivery)
        : reader_(reader), desktop_(reader.desktop_), appId_(std::move(appId)),
          look_(std::move(look)), delivery_(std::move(delivery)) {}

    bool isOver() const { return done_ || !delivery_->isWanted(); }

    void start();

private:
    // Wraps an answer's handling so that it runs only while this reading is
    // still wanted; the reading stays alive while it runs.
    template <typename F> auto step(F handle) {
        return [weak = weak_from_this(), handle = std::move(handle)](const auto&... answer) {
            if (const auto self = weak.lock(); self && !self->isOver())
                handle(answer...);
        };
    }

    // Asks `ask` about every item at once; `done` gets the answers in the
    // items' order (none where an error came) once all have come.
    template <typename T, typename Item, typename Ask>
    void askEach(const QList<Item>& items, Ask ask,
                 std::function<void(const QList<std::optional<T>>&)> done) {
        auto answers = std::make_shared<QList<std::optional<T>>>(items.size());
        auto all = std::make_shared<Gather>([answers, done] { done(*answers); });
        for (qsizetype i = 0; i < items.size(); ++i) {
            all->expect();
            ask(items[i], AtspiDesktop::Reply<T>(step([all, answers, i](const AtspiAnswer<T>& a) {
                    (*answers)[i] = a.value;
                    all->arrived();
                })));
        }
        all->arrived();
    }

    void finish(const TabReading& reading) {
        if (done_)
            return;
        done_ = true;
        deadline_.cancel();
        lookAgain_.cancel();
        reader_.finished(delivery_, reading);
    }

    // --- the browser's application

    void findApplications() {
        desktop_.applications(step([this](const AtspiAnswer<QList<AtspiRef>>& apps) {
            if (!apps.value)
                return finish(TabReading::unavailable(TabUnavailable::failed, apps.error));
            matchByProcess(*apps.value);
        }));
    }

    void matchByProcess(const QList<AtspiRef>& apps) {
        QStringList buses;
        for (const AtspiRef& app : apps)
            buses.append(app.bus);
        // Applications that are gone are forgotten.
        reader_.pagesRequested_.intersect(QSet<QString>(buses.cbegin(), buses.cend()));
        askEach<qint64>(
            buses, [this](const QString& bus, auto done) { desktop_.processOf(bus, done); },
            [this, apps](const QList<std::optional<qint64>>& pids) {
                chooseByProcess(apps, pids);
            });
    }

    void chooseByProcess(const QList<AtspiRef>& apps, const QList<std::optional<qint64>>& pids) {
        QList<AtspiRef> matches;
        QList<AtspiRef> untold;
        for (qsizetype i = 0; i < apps.size(); ++i) {
            const qint64 pid = pids[i].value_or(0);
            if (pid == reader_.ownPid_)
                continue;
            const std::optional<QString> id =
                pid > 0 ? reader_.identity_.appIdOfProcess(pid) : std::nullopt;
            if (!id)
                untold.append(apps[i]);
            else if (reader_.identity_.sameApp(appId_, *id))
                matches.append(apps[i]);
        }
        if (!matches.isEmpty())
            return chosen(matches);
        matchByName(untold);
    }

    // The names the browser's application may go by.
    QStringList browserNames() const {
        QStringList ids{appId_};
        ids += AliasTable::desktopIdsFor(appId_);
        QStringList names;
        for (const QString& id : ids)
            names << id << reader_.identity_.displayName(id);
        names.removeDuplicates();
        return names;
    }

    void matchByName(const QList<AtspiRef>& apps) {
        const QStringList names = browserNames();
        auto all = std::make_shared<Gather>(
            [this] { finish(TabReading::unavailable(TabUnavailable::notRunning)); });
        for (const AtspiRef& app : apps) {
            all->expect();
            desktop_.name(app, step([this, all, app, names](const AtspiAnswer<QString>& name) {
                              if (!name.value || !AtspiRules::nameMatches(*name.value, names))
                                  return all->arrived();
                              // The first to answer with the name is taken; the rest are ignored.
                              if (!foundByName_) {
                                  foundByName_ = true;
                                  chosen({app});
                              }
                          }));
        }
        all->arrived();
    }

    // --- its pages

    void chosen(const QList<AtspiRef>& apps) {
        apps_ = apps;
        requestPages([this] { findActiveWindow(); });
    }

    // Asks each application once (while it runs) to build its pages'
    // accessibility; the pages of one just asked may take a moment to appear.
    void requestPages(std::function<void()> then) {
        QList<AtspiRef> unasked;
        for (const AtspiRef& app : apps_) {
            if (!reader_.pagesRequested_.contains(app.bus))
                unasked.append(app);
        }
        if (unasked.isEmpty())
            return then();
        askEach<bool>(
            unasked, [this](const AtspiRef& app, auto done) { desktop_.requestPages(app, done); },
            [this, unasked, then](const QList<std::optional<bool>>& answered) {
                for (qsizetype i = 0; i < unasked.size(); ++i) {
                    if (answered[i]) {
                        reader_.pagesRequested_.insert(unasked[i].bus);
                        justRequested_ = true;
                    }
                }
                then();
            });
    }

    // No page found. Pages just requested are being built: look again while
    // the reading has time.
    void noPage(TabUnavailable why) {
        const auto spent = std::chrono::milliseconds(started_.msecsTo(reader_.clock_.now()));
        if (!justRequested_ || spent + kLookAgain > reader_.limits_.pagesBuilt)
            return finish(TabReading::unavailable(why));
        lookAgain_ = reader_.clock_.after(kLookAgain, step([this] {
                                              windows_.clear();
                                              active_.clear();
                                              findActiveWindow();
                                          }));
    }

    // --- its active window

    // The windows to search, in turn: the one the window system has in
    // front, found by its place and title; without one, the first active
    // window (in the registry's order), then the others showing. Chromium
    // marks none of its windows active (or only one activated after it took
    // part, and its address bar's drop-down while the user types).
    void findActiveWindow() {
        askEach<QList<AtspiRef>>(
            apps_, [this](const AtspiRef& app, auto done) { windowsOf(app, done); },
            [this](const QList<std::optional<QList<AtspiRef>>>& found) {
                for (const std::optional<QList<AtspiRef>>& windows : found)
                    windows_ += windows.value_or(QList<AtspiRef>());
                if (look_)
                    return matchWindow();
                std::stable_partition(windows_.begin(), windows_.end(),
                                      [this](const AtspiRef& w) { return active_.contains(w); });
                searchWindows();
            });
    }

    void searchWindows() {
        if (windows_.isEmpty())
            return finish(TabReading::unavailable(TabUnavailable::noWindow));
        search(windows_.takeFirst());
    }

    // The windows that are the one in front: by their places, then, where
    // those leave a doubt, by their names.
    void matchWindow() {
        askEach<QRect>(
            windows_, [this](const AtspiRef& w, auto done) { desktop_.extents(w, done); },
            [this](const QList<std::optional<QRect>>& extents) {
                auto facts = std::make_shared<QList<AtspiWindowFacts>>();
                for (qsizetype i = 0; i < windows_.size(); ++i)
                    facts->append({extents[i], std::nullopt, active_.contains(windows_[i])});
                const QList<qsizetype> toName = AtspiRules::windowsToName(*facts, *look_);
                if (toName.isEmpty())
                    return matched(*facts);
                askEach<QString>(
                    toName,
                    [this](qsizetype i, auto done) { desktop_.name(windows_[i], done); },
                    [this, facts, toName](const QList<std::optional<QString>>& names) {
                        for (qsizetype n = 0; n < toName.size(); ++n)
                            (*facts)[toName[n]].name = names[n];
                        matched(*facts);
                    });
            });
    }

    void matched(const QList<AtspiWindowFacts>& facts) {
        QList<AtspiRef> front;
        for (const qsizetype i : AtspiRules::frontWindows(facts, *look_))
            front.append(windows_[i]);
        windows_ = front;
        searchWindows();
    }

    // The application's windows showing or active, and not gone.
    void windowsOf(const AtspiRef& app, AtspiDesktop::Reply<QList<AtspiRef>> done) {
        desktop_.children(
            app, step([this, done](const AtspiAnswer<QList<AtspiRef>>& tops) {
                if (!tops.value)
                    return done(AtspiAnswer<QList<AtspiRef>>::failure(tops.error));
                const QList<AtspiRef> windows =
                    tops.value->first(std::min(tops.value->size(), kMaxWindows));
                askEach<AtspiNodeFacts>(
                    windows, [this](const AtspiRef& w, auto answer) { desktop_.facts(w, answer); },
                    [this, done, windows](const QList<std::optional<AtspiNodeFacts>>& facts) {
                        QList<AtspiRef> usable;
                        for (qsizetype i = 0; i < windows.size(); ++i) {
                            if (!facts[i] || facts[i]->states.has(AtspiState::defunct))
                                continue;
                            if (facts[i]->states.has(AtspiState::active))
                                active_.append(windows[i]);
                            if (facts[i]->states.has(AtspiState::active) ||
                                facts[i]->states.has(AtspiState::showing))
                                usable.append(windows[i]);
                        }
                        done(AtspiAnswer<QList<AtspiRef>>::of(usable));
                    });
            }));
    }

    // --- the front tab's document, one level at a time

    void search(const AtspiRef& window) {
        window_ = window;
        showingOnly_ = true;
        sawInterface_ = false;
        asked_ = 0;
        expand({window}, 0);
    }

    // Nothing found in the window: look again, hidden parts too; a window
    // that holds only the browser's own pages (the address bar's drop-down)
    // gives way to the next.
    void nothingFound() {
        if (showingOnly_) {
            showingOnly_ = false;
            asked_ = 0;
            return expand({window_}, 0);
        }
        if (sawInterface_ && !windows_.isEmpty())
            return search(windows_.takeFirst());
        noPage(TabUnavailable::noAddress);
    }

    // Asks for the children of `parents`, which lie `depth` levels below the window.
    void expand(const QList<AtspiRef>& parents, int depth) {
        if (depth >= reader_.limits_.maxDepth)
            return nothingFound();
        askEach<QList<AtspiRef>>(
            parents, [this](const AtspiRef& parent, auto done) { desktop_.children(parent, done); },
            [this, depth](const QList<std::optional<QList<AtspiRef>>>& kids) {
                QList<AtspiRef> level;
                for (const std::optional<QList<AtspiRef>>& some : kids) {
                    for (const AtspiRef& kid : some.value_or(QList<AtspiRef>())) {
                        if (asked_ >= reader_.limits_.maxNodes)
                            break;
                        level.append(kid);
                        ++asked_;
                    }
                }
                if (level.isEmpty() && depth == 0 && kids.value(0).has_value())
                    // A window with nothing inside: the browser shares no pages.
                    return noPage(TabUnavailable::pagesNotShared);
                if (level.isEmpty())
                    return nothingFound();
                judge(level, depth + 1);
            });
    }

    void judge(const QList<AtspiRef>& level, int depth) {
        askEach<AtspiNodeFacts>(
            level, [this](const AtspiRef& object, auto done) { desktop_.facts(object, done); },
            [this, level, depth](const QList<std::optional<AtspiNodeFacts>>& facts) {
                QList<AtspiRef> documents;
                QList<AtspiRef> parents;
                QList<AtspiRef> panels;
                for (qsizetype i = 0; i < level.size(); ++i) {
                    // An object that vanished or did not answer is passed over.
                    if (!facts[i])
                        continue;
                    switch (AtspiRules::verdict(*facts[i], showingOnly_)) {
                    case AtspiRules::Verdict::document:
                        documents.append(level[i]);
                        break;
                    case AtspiRules::Verdict::descend:
                        parents.append(level[i]);
                        break;
                    case AtspiRules::Verdict::tabPanel:
                        panels.append(level[i]);
                        break;
                    case AtspiRules::Verdict::skip:
                        break;
                    }
                }
                keepSelectedPanels(
                    panels, [this, documents, parents, depth](const QList<AtspiRef>& selected) {
                        tryDocuments(documents, 0, parents + selected, depth);
                    });
            });
    }

    // The panels whose labelling tab is the selected one.
    void keepSelectedPanels(const QList<AtspiRef>& panels,
                            std::function<void(const QList<AtspiRef>&)> done) {
        if (panels.isEmpty())
            return done({});
        askEach<QList<AtspiRef>>(
            panels,
            [this](const AtspiRef& panel, auto answer) {
                desktop_.relationTargets(panel, AtspiRelation::labelledBy, answer);
            },
            [this, panels, done](const QList<std::optional<QList<AtspiRef>>>& labels) {
                QList<AtspiRef> tabs;
                QList<AtspiRef> tabPanels;
                for (qsizetype i = 0; i < panels.size(); ++i) {
                    if (labels[i] && !labels[i]->isEmpty()) {
                        tabs.append(labels[i]->first());
                        tabPanels.append(panels[i]);
                    }
                }
                askEach<AtspiNodeFacts>(
                    tabs, [this](const AtspiRef& tab, auto answer) { desktop_.facts(tab, answer); },
                    [tabPanels, done](const QList<std::optional<AtspiNodeFacts>>& facts) {
                        QList<AtspiRef> selected;
                        for (qsizetype i = 0; i < tabPanels.size(); ++i) {
                            if (facts[i] && AtspiRules::isSelectedTab(*facts[i]))
                                selected.append(tabPanels[i]);
                        }
                        done(selected);
                    });
            });
    }

    // The first of `documents` that is a tab's page ends the search; the
    // browser's own pages are passed over, and then the search goes deeper.
    void tryDocuments(const QList<AtspiRef>& documents, qsizetype next,
                      const QList<AtspiRef>& parents, int depth) {
        if (next < documents.size()) {
            return readAddress(documents[next], 0, [=, this](const TabReading& reading) {
                if (reading.address && AtspiRules::isBrowserInterface(*reading.address)) {
                    sawInterface_ = true;
                    return tryDocuments(documents, next + 1, parents, depth);
                }
                finish(reading);
            });
        }
        if (parents.isEmpty())
            return nothingFound();
        expand(parents, depth);
    }

    // --- its address

    void readAddress(const AtspiRef& document, qsizetype attribute,
                     std::function<void(const TabReading&)> done) {
        desktop_.documentAttribute(
            document, kAddressAttributes[attribute],
            step([this, document, attribute, done](const AtspiAnswer<QString>& text) {
                if (text.value && !text.value->trimmed().isEmpty())
                    return done(AtspiRules::readingOfAddress(*text.value));
                if (attribute + 1 < kAddressAttributes.size())
                    return readAddress(document, attribute + 1, done);
                done(TabReading::unavailable(TabUnavailable::noAddress));
            }));
    }

    AtspiBrowserReader& reader_;
    AtspiDesktop& desktop_;
    const QString appId_;
    const std::optional<AtspiWindowLook> look_; // the window asked about
    const std::shared_ptr<TabReadHandle::Delivery> delivery_;
    TimerHandle deadline_;
    TimerHandle lookAgain_;
    QDateTime started_;
    bool done_ = false;
    bool justRequested_ = false; // this reading asked the browser for its pages
    bool foundByName_ = false;
    QList<AtspiRef> apps_;      // the browser's applications
    QList<AtspiRef> windows_;   // still to search
    QList<AtspiRef> active_;    // windows found active
    AtspiRef window_;           // being searched
    bool sawInterface_ = false; // the browser's own page was passed over in it
    bool showingOnly_ = true;   // the first look: only what is showing
    int asked_ = 0;             // objects below the window asked about
};

void AtspiBrowserReader::Reading::start() {
    started_ = reader_.clock_.now();
    deadline_ = reader_.clock_.after(reader_.limits_.time, [weak = weak_from_this()] {
        if (const auto self = weak.lock())
            self->finish(TabReading::unavailable(TabUnavailable::timedOut));
    });
    if (appId_.isEmpty())
        return finish(TabReading::unavailable(TabUnavailable::notRunning));
    desktop_.reach(step([this](const AtspiBusState& bus) {
        switch (bus.outcome) {
        case AtspiBusState::Outcome::ready:
            return findApplications();
        case AtspiBusState::Outcome::missing:
            return finish(TabReading::unavailable(TabUnavailable::noAccessibilityBus, bus.launcher));
        case AtspiBusState::Outcome::off:
            return finish(TabReading::unavailable(TabUnavailable::accessibilityOff));
        case AtspiBusState::Outcome::failed:
            break;
        }
        finish(TabReading::unavailable(TabUnavailable::failed, bus.error));
    }));
}

AtspiBrowserReader::AtspiBrowserReader(Clock& clock, AppIdentity& identity, AtspiDesktop& desktop,
                                       WindowLookup windows, qint64 ownPid, Limits limits)
    : clock_(clock), identity_(identity), desktop_(desktop), windows_(std::move(windows)),
      ownPid_(ownPid >= 0 ? ownPid : QCoreApplication::applicationPid()), limits_(limits) {}

AtspiBrowserReader::~AtspiBrowserReader() = default;

TabReadHandle AtspiBrowserReader::read(const QString& appId, quint64 window, Callback done) {
    std::erase_if(readings_, [](const auto& reading) { return reading->isOver(); });
    auto delivery = std::make_shared<TabReadHandle::Delivery>(std::move(done));
    // Looked at once, when asked: the window is in front now.
    std::optional<AtspiWindowLook> look;
    if (window != 0 && windows_)
        look = windows_(window);
    const auto reading = std::make_shared<Reading>(*this, appId, std::move(look), delivery);
    readings_.push_back(reading);
    reading->start();
    return TabReadHandle(delivery);
}

void AtspiBrowserReader::finished(const std::shared_ptr<TabReadHandle::Delivery>& delivery,
                                  const TabReading& reading) {
    answers_.emplace_back(delivery, reading);
    if (!delivery_.isActive())
        delivery_ = clock_.nextTurn([this] { deliverFinished(); });
}

void AtspiBrowserReader::deliverFinished() {
    std::erase_if(readings_, [](const auto& reading) { return reading->isOver(); });
    // Taken out first: a callback may start another reading, or destroy the reader.
    const auto answers = std::exchange(answers_, {});
    for (const auto& [delivery, reading] : answers)
        delivery->deliver(reading);
}
