#pragma once

#include "platform/FrontTabReading.h"
#include "platform/Clock.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// Tab readings the test scripts. Each read is recorded; its answer is the
// scripted reading for that application (`readings`, else `fallback`), given
// on the clock `answerDelay` after the read, or, with `holdAnswers`, only when
// the test calls answerHeld(). Like the real reader it never answers inside
// read().
class FakeFrontTabReader final : public FrontTabReading {
public:
    explicit FakeFrontTabReader(Clock& clock) : clock_(clock) {}

    using FrontTabReading::read;
    [[nodiscard]] TabReadHandle read(const QString& appId, quint64 window,
                                     Callback done) override {
        requests.append(appId);
        windows.append(window);
        auto delivery = std::make_shared<TabReadHandle::Delivery>(std::move(done));
        std::erase_if(timers_, [](const TimerHandle& t) { return !t.isActive(); });
        if (holdAnswers) {
            held_.push_back({appId, delivery});
        } else {
            timers_.push_back(clock_.after(
                answerDelay, [this, appId, delivery] { delivery->deliver(scripted(appId)); }));
        }
        return TabReadHandle(delivery);
    }

    // Answers the held reads, oldest first: with `reading`, or the scripted
    // one. Returns how many were still wanted.
    int answerHeld(const std::optional<TabReading>& reading = std::nullopt) {
        const auto held = std::exchange(held_, {});
        int wanted = 0;
        for (const Held& h : held) {
            if (!h.delivery->isWanted())
                continue;
            ++wanted;
            h.delivery->deliver(reading.value_or(scripted(h.appId)));
        }
        return wanted;
    }

    // Reads not yet answered whose callers still wait.
    int waitingCount() const {
        return int(std::count_if(held_.begin(), held_.end(),
                                 [](const Held& h) { return h.delivery->isWanted(); }));
    }

    TabReading scripted(const QString& appId) const { return readings.value(appId, fallback); }

    QHash<QString, TabReading> readings; // by application id
    TabReading fallback = TabReading::unavailable(TabUnavailable::notRunning);
    Clock::Duration answerDelay{0};
    bool holdAnswers = false;
    QStringList requests;   // every application asked about, in order
    QList<quint64> windows; // and the window asked about with each

private:
    struct Held {
        QString appId;
        std::shared_ptr<TabReadHandle::Delivery> delivery;
    };

    Clock& clock_;
    std::vector<TimerHandle> timers_;
    std::vector<Held> held_;
};
