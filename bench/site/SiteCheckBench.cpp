// How long the session's site check takes to follow the user in Firefox ESR
// and Chromium, the tabs read through the desktop's accessibility bus by the
// reader the application uses, the check run as the session engine runs it
// (once a second, and on the next turn when a reading changes) with the
// session's cover over a tab off the block's list. For each browser:
//   first     from the browser's start (a fresh profile, the switch already
//             on) until the check sees its page's address; window: until its
//             first window shows
//   switch    from Ctrl+PageUp / Ctrl+PageDown between an allowed tab and one
//             off the list until the check sees the other tab's address
//   typed     from Return on an address typed into the address bar (a new
//             one each time, allowed and off the list in turn) until the check
//             sees it
//   reading   each reading of the reader, from asking until its answer
// Each figure is given as median, p90 and max in ms, with the machine's load
// before and after. The first two cases run ROUNDS times (default 10), the
// start STARTS times (default 3).
//   tessilor_site_bench [ROUNDS] [STARTS]
// bench/site/site-figures.sh runs it on the private desktop of
// tools/desktop-tests.sh.
#include "BrowserDesktop.h"
#include "BrowserHands.h"
#include "DesktopFixture.h"
#include "SiteCheckLoop.h"

#include "platform/AccessibilitySwitch.h"
#include "platform/FrontTabReading.h"
#include "platform/LinuxPlatform.h"
#include "ui/session/SessionPresenter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// How long one change is waited for before it counts as missed.
constexpr auto kGiveUp = 15s;
// How long a browser is given to start and show its first page.
constexpr auto kStartGiveUp = 90s;

QStringList allowedSites() {
    return {QStringLiteral("127.0.0.1/allowed")};
}

SessionBlock block() {
    SessionBlock work;
    work.label = QStringLiteral("Reading");
    work.minutes = 25;
    work.allowedApps = {kFirefox, kChromium};
    work.allowedSites = allowedSites();
    return work;
}

// The reader the application uses, each reading timed.
class TimedReader final : public FrontTabReading {
public:
    explicit TimedReader(FrontTabReading& reader) : reader_(reader) {}

    TabReadHandle read(const QString& appId, quint64 window, Callback done) override {
        QElapsedTimer asked;
        asked.start();
        return reader_.read(appId, window, [this, appId, asked, done](const TabReading& reading) {
            took[appId].push_back(double(asked.nsecsElapsed()) / 1e6);
            done(reading);
        });
    }

    std::map<QString, std::vector<double>> took; // ms, per browser

private:
    FrontTabReading& reader_;
};

struct Figures {
    QString name;
    std::vector<double> ms;
    int missed = 0;
};

double rank(std::vector<double> sorted, double share) {
    std::sort(sorted.begin(), sorted.end());
    const auto at = std::size_t(std::ceil(share * double(sorted.size())));
    return sorted[std::clamp<std::size_t>(at, 1, sorted.size()) - 1];
}

void print(const Figures& figures) {
    if (figures.ms.empty()) {
        std::printf("  %-8s n=0  missed=%d\n", qPrintable(figures.name), figures.missed);
        return;
    }
    std::printf("  %-8s n=%-4zu median %7.0f ms   p90 %7.0f ms   max %7.0f ms%s\n",
                qPrintable(figures.name), figures.ms.size(), rank(figures.ms, 0.5),
                rank(figures.ms, 0.9), *std::max_element(figures.ms.begin(), figures.ms.end()),
                figures.missed > 0 ? qPrintable(QStringLiteral("   missed %1").arg(figures.missed))
                                   : "");
}

QString load() {
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    const QList<QByteArray> parts = file.readAll().split(' ');
    return QStringLiteral("%1 %2 %3 (1, 5, 15 min) on %4 cores")
        .arg(QString::fromLatin1(parts.value(0)), QString::fromLatin1(parts.value(1)),
             QString::fromLatin1(parts.value(2)))
        .arg(std::thread::hardware_concurrency());
}

QString versionOf(const QString& program) {
    QProcess process;
    process.start(program, {QStringLiteral("--version")});
    if (!process.waitForFinished(20000))
        return program;
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// A pause before the next change that falls at another point of the check's
// second each time, so the figures cover where a change lands.
std::chrono::milliseconds pauseBefore(int round) {
    return std::chrono::milliseconds(600 + (round * 370) % 1000);
}

class Bench {
public:
    Bench(int rounds, int starts) : rounds_(rounds), starts_(starts) {}

    int run() {
        if (!programs_start())
            return 1;
        platform_ = std::make_unique<LinuxPlatform>();
        timed_ = std::make_unique<TimedReader>(platform_->frontTab());
        desktop_ = std::make_unique<DesktopClient>();
        hands_ = std::make_unique<BrowserHands>(*desktop_);
        SessionPresenter::Collaborators parts = SessionPresenter::collaborators(
            *platform_, [] { return Calendar(QTimeZone::systemTimeZone()); });
        parts.hiddenWindowsFile.clear();
        presenter_ = std::make_unique<SessionPresenter>(std::move(parts));
        check_ = std::make_unique<SiteCheckLoop>(*platform_, *timed_, allowedSites(),
                                                 [this](const SiteLook& look) { show(look); });
        if (!turnOnAccessibility())
            return 1;

        std::printf("site check figures, %d rounds, %d starts a browser\n", rounds_, starts_);
        int failed = 0;
        for (const QString& browser : {kFirefox, kChromium})
            failed += measure(browser) ? 0 : 1;
        return failed == 0 ? 0 : 1;
    }

    ~Bench() {
        check_.reset();
        presenter_.reset();
        timed_.reset();
        platform_.reset();
    }

private:
    bool programs_start() {
        for (const QString& program : {kFirefox, kChromium}) {
            if (QStandardPaths::findExecutable(program).isEmpty()) {
                std::fprintf(stderr, "site bench: %s is not installed\n", qPrintable(program));
                return false;
            }
        }
        if (!accessibilityBusInstalled()) {
            std::fputs("site bench: at-spi2-core is not installed\n", stderr);
            return false;
        }
        if (!startAccessibilityBus(programs_)) {
            std::fputs("site bench: the accessibility bus did not start\n", stderr);
            return false;
        }
        return true;
    }

    bool turnOnAccessibility() {
        AccessibilitySwitch& accessibility = platform_->accessibilitySwitch();
        accessibility.refresh();
        waitUntil([&] { return accessibility.state() != AccessibilitySwitch::State::unknown; });
        if (accessibility.state() != AccessibilitySwitch::State::on)
            accessibility.turnOn();
        if (!waitUntil([&] { return accessibility.state() == AccessibilitySwitch::State::on; })) {
            std::fprintf(stderr, "site bench: the accessibility switch stays off: %s\n",
                         qPrintable(accessibility.error()));
            return false;
        }
        return true;
    }

    // The session's cover over a tab off the list, as the site check shows it.
    void show(const SiteLook& look) {
        if (look.kind != SiteLook::covered) {
            presenter_->showSiteCover(std::nullopt);
            return;
        }
        presenter_->showSiteCover(
            SiteCover{check_->front(), QStringLiteral("This tab"), block(),
                      look.reason.isEmpty() ? std::nullopt : std::optional<QString>(look.reason),
                      check_->window()});
    }

    bool sees(const QString& path) const {
        const SiteLook& look = check_->look();
        return !look.address.isEmpty() && QUrl(look.address).path() == path;
    }

    // How long until the check sees `path`, from now; none when it never does.
    std::optional<double> until(const QString& path, std::chrono::milliseconds within = kGiveUp) {
        QElapsedTimer took;
        took.start();
        if (!waitUntil([&] { return sees(path); }, within))
            return std::nullopt;
        return double(took.nsecsElapsed()) / 1e6;
    }

    QString profile(const QString& browser, int start) {
        return dir_.filePath(QStringLiteral("%1-%2").arg(browser).arg(start));
    }

    QProcess& startBrowser(const QString& browser, int start, const QString& url) {
        if (browser == kFirefox)
            return startFirefoxWithProfile(programs_, profile(browser, start), url);
        return startChromiumWithProfile(programs_, profile(browser, start), {url});
    }

    // Starts the browser STARTS times, each on a page of its own; the last
    // one is left running. Null when it never showed its page.
    QProcess* starts(const QString& browser, Figures& first, Figures& window) {
        QProcess* running = nullptr;
        for (int start = 0; start < starts_; ++start) {
            if (running != nullptr) {
                Programs::stop(*running);
                runEventLoop(1s);
            }
            const QString path = QStringLiteral("/allowed/start-%1").arg(start);
            check_->follow(browser);
            QElapsedTimer took;
            took.start();
            running = &startBrowser(browser, start, pages_.url(path.toLatin1().constData()));
            std::optional<double> shown;
            const bool read = waitUntil(
                [&] {
                    if (!shown && !desktop_->shownWindowsOf(running->processId()).isEmpty())
                        shown = double(took.nsecsElapsed()) / 1e6;
                    return sees(path);
                },
                kStartGiveUp);
            if (shown)
                window.ms.push_back(*shown);
            if (!read) {
                ++first.missed;
                std::printf("  %s start %d: the page was never read (%s)\n", qPrintable(browser),
                            start, qPrintable(check_->look().reason));
                continue;
            }
            first.ms.push_back(double(took.nsecsElapsed()) / 1e6);
        }
        return running != nullptr && sees(QStringLiteral("/allowed/start-%1").arg(starts_ - 1))
                   ? running
                   : nullptr;
    }

    // Types the address of `path`, Return timed; typed again when the bar
    // lost keys on the way (the browser then searches for the rest).
    void typeTimed(const QString& path, Figures& typed) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            hands_->typeAddress(pages_.address(path.toLatin1().constData()), false);
            hands_->press(kReturn);
            if (const std::optional<double> took = until(path)) {
                typed.ms.push_back(*took);
                return;
            }
            ++typed.missed;
        }
    }

    bool measure(const QString& browser) {
        std::printf("\n%s\n  load before: %s\n", qPrintable(versionOf(browser)), qPrintable(load()));
        Figures first{QStringLiteral("first"), {}, 0};
        Figures window{QStringLiteral("window"), {}, 0};
        Figures switched{QStringLiteral("switch"), {}, 0};
        Figures typed{QStringLiteral("typed"), {}, 0};
        timed_->took[browser].clear();

        QProcess* running = starts(browser, first, window);
        if (running != nullptr) {
            desktop_->click({640, 600});
            runEventLoop(500ms);
            // A second tab off the list beside the allowed one.
            hands_->chord(kControl, 't');
            runEventLoop(500ms);
            typeTimed(QStringLiteral("/other/tab"), typed);
            typed.ms.clear();
            typed.missed = 0;

            // Between the two tabs: back to the allowed one first.
            const QString allowed = QStringLiteral("/allowed/start-%1").arg(starts_ - 1);
            for (int round = 0; round < rounds_; ++round) {
                runEventLoop(pauseBefore(round));
                const bool back = round % 2 == 0;
                hands_->chord(kControl, back ? kPageUp : kPageDown);
                if (const std::optional<double> took =
                        until(back ? allowed : QStringLiteral("/other/tab")))
                    switched.ms.push_back(*took);
                else
                    ++switched.missed;
            }
            // Addresses typed in the tab in front, off the list and allowed in turn.
            for (int round = 0; round < rounds_; ++round) {
                runEventLoop(pauseBefore(round));
                typeTimed(QStringLiteral("/%1/%2")
                              .arg(round % 2 == 0 ? QStringLiteral("other") : QStringLiteral("allowed"))
                              .arg(round),
                          typed);
            }
            Programs::stop(*running);
        }
        runEventLoop(1s);
        print(first);
        print(window);
        print(switched);
        print(typed);
        print({QStringLiteral("reading"), timed_->took[browser], 0});
        std::printf("  load after:  %s\n", qPrintable(load()));
        return running != nullptr;
    }

    const int rounds_;
    const int starts_;
    QTemporaryDir dir_;
    Programs programs_;
    PageServer pages_;
    std::unique_ptr<LinuxPlatform> platform_;
    std::unique_ptr<TimedReader> timed_;
    std::unique_ptr<DesktopClient> desktop_;
    std::unique_ptr<BrowserHands> hands_;
    std::unique_ptr<SessionPresenter> presenter_;
    std::unique_ptr<SiteCheckLoop> check_;
};

int count(const char* text, int fallback) {
    const int value = text != nullptr ? std::atoi(text) : 0;
    return value > 0 ? value : fallback;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fputs("tessilor_site_bench needs an X display: run bench/site/site-figures.sh\n", stderr);
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    Bench bench(count(argc > 1 ? argv[1] : nullptr, 10), count(argc > 2 ? argv[2] : nullptr, 3));
    return bench.run();
}
