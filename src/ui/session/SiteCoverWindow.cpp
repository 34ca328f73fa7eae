#include "ui/session/SiteCoverWindow.h"

#include "platform/AccessibilitySwitch.h"
#include "platform/AppIdentity.h"
#include "platform/AppRegistry.h"
#include "platform/CoverWindows.h"
#include "ui/session/CoverPeephole.h"
#include "ui/session/CoverTextArea.h"
#include "ui/session/SessionPresenter.h"
#include "ui/session/SessionWindowFactory.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QQuickItem>
#include <QQuickWindow>

#include <cmath>

namespace {

// What the cover view shows of `cover`.
QVariantMap coverContent(const SiteCover& cover) {
    return {{QStringLiteral("host"), cover.host},
            {QStringLiteral("blockLabel"), cover.block.label},
            {QStringLiteral("reason"), cover.reason.value_or(QString())},
            {QStringLiteral("hasReason"), cover.reason.has_value()},
            {QStringLiteral("everyTab"), cover.reason.has_value() && cover.everyTab},
            {QStringLiteral("sites"),
             QStringList(cover.block.allowedSites.cbegin(), cover.block.allowedSites.cend())}};
}

// The part of a cover at `frame` that one screen shows (the one that shows
// most of it), in the cover's coordinates; none when no screen shows any.
std::optional<QRectF> onScreenPart(const QRectF& frame) {
    QRectF best;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRectF shown = frame.intersected(QRectF(screen->geometry()));
        if (shown.width() * shown.height() > best.width() * best.height())
            best = shown;
    }
    if (best.isEmpty())
        return std::nullopt;
    return best.translated(-frame.topLeft());
}

} // namespace

SiteCoverWindow::SiteCoverWindow(Collaborators c, QObject* parent)
    : QObject(parent), clock_(c.clock), covers_(c.covers), apps_(c.apps), identity_(c.identity),
      tabs_(c.tabs), qml_(std::move(c.qml)), panel_(std::move(c.panel)),
      retire_(std::move(c.retire)) {
    if (tabs_)
        connect(tabs_, &AccessibilitySwitch::changed, this, &SiteCoverWindow::followTabsSwitch);
    // A covered window that moves, changes size (full screen on or off) or
    // comes forward takes its cover along at once, not at the engine's next
    // check. The desktop reports it while the dims watch the windows, as they
    // do all through a work block.
    connect(&apps_, &AppRegistry::windowsChanged, this, &SiteCoverWindow::followWindows);
    // Another window coming to stand above the cover, or going, moves the
    // words and the bare pixel clear of it.
    QPointer<SiteCoverWindow> self(this);
    covers_.onCutOutChanged([self](QWindow* window) {
        if (self && self->window_ && window == self->window_.get())
            self->fitAroundPanel();
    });
}

SiteCoverWindow::~SiteCoverWindow() = default;

void SiteCoverWindow::lift() {
    over_ = 0;
    retire_(std::move(window_));
    key_.reset();
    standing_.reset();
}

std::optional<ScreenWindow> SiteCoverWindow::frontWindow(const QString& appId, quint64 id) const {
    // Every process of the browser: one per profile it runs with.
    QSet<qint64> pids;
    for (const RunningApp& app : apps_.runningApps()) {
        if (app.appId && identity_.sameApp(appId, *app.appId))
            pids.insert(app.pid);
    }
    if (pids.isEmpty())
        return std::nullopt;
    const auto windows = apps_.windowsOnScreen();
    if (!windows)
        return std::nullopt;
    for (const ScreenWindow& window : *windows) {
        if (pids.contains(window.pid) && window.layer == 0 && window.bounds.width() > 200 &&
            window.bounds.height() > 150 && (id == 0 || window.id == id))
            return window;
    }
    return std::nullopt;
}

void SiteCoverWindow::cover(const SiteCover& cover) {
    place(cover, true);
}

void SiteCoverWindow::followWindows() {
    if (!window_ || pendingFollow_.isActive())
        return;
    // A move reports several events at once; one look serves them all.
    QPointer<SiteCoverWindow> self(this);
    pendingFollow_ = clock_.nextTurn([self] {
        if (self && self->window_ && self->standing_) {
            const SiteCover standing = *self->standing_;
            self->place(standing, false);
        }
    });
}

void SiteCoverWindow::place(const SiteCover& cover, bool words) {
    const std::optional<ScreenWindow> found = frontWindow(cover.bundleID, cover.window);
    if (!found)
        return;
    const QRectF frame = found->bounds;
    // Over the same browser window the cover stays: another site or reason
    // only changes its words, and a move or a new size only takes it along
    // in the same turn, so the page never shows between.
    const QString key = QString::number(cover.window) + u'|' + QString::number(cover.block.index);
    const bool stays = window_ && key_ == key;
    QVariantMap content;
    if (words || !stays) {
        hasReason_ = cover.reason.has_value();
        standing_ = cover;
        content = coverContent(cover);
        content.insert(QStringLiteral("offersTurnOn"), offersTurnOn());
    }
    if (stays) {
        if (words) {
            if (QQuickItem* view = SessionWindowFactory::rootView(*window_)) {
                for (auto it = content.cbegin(); it != content.cend(); ++it)
                    view->setProperty(it.key().toUtf8().constData(), it.value());
            }
        }
        if (window_->geometry() != frame.toAlignedRect()) {
            window_->setGeometry(frame.toAlignedRect());
            fitAroundPanel();
        }
        return;
    }
    retire_(std::move(window_));
    QVariantMap properties = content;
    const CoverTextArea::Layout layout =
        CoverTextArea::of(frame.size(), std::nullopt, onScreenPart(frame));
    properties.insert(QStringLiteral("textArea"), layout.area);
    properties.insert(QStringLiteral("textColumn"), layout.column);
    window_ = SessionWindowFactory::make(qml_(), QStringLiteral("ui/session/SiteCoverView.qml"),
                                         properties, SessionWindowFactory::Sizing::FillWindow);
    window_->setTitle(QStringLiteral("Tessilor site cover"));
    if (QQuickItem* view = SessionWindowFactory::rootView(*window_); view != nullptr && tabs_)
        connect(view, SIGNAL(turnOnAsked()), this, SLOT(turnOnTabReading()));
    // As large as the browser window, it may fill a screen: such a window
    // that takes the focus counts as full screen in some window managers.
    window_->setFlag(Qt::WindowDoesNotAcceptFocus);
    covers_.makeCovering(window_.get(), frame.toAlignedRect(), CoverWindows::Level::Overlay);
    window_->setGeometry(frame.toAlignedRect());
    fitAroundPanel();
    // Directly on the browser window, wherever the desktop stacks it, and
    // out of sight with it; the panel and dialogs stand above it.
    over_ = found->id;
    covers_.keepOver(window_.get(), over_);
    window_->show();
    key_ = key;
}

void SiteCoverWindow::raise() {
    if (window_)
        covers_.raise(window_.get());
}

void SiteCoverWindow::fitAroundPanel() {
    if (!window_)
        return;
    QQuickItem* view = SessionWindowFactory::rootView(*window_);
    if (view == nullptr)
        return;
    std::optional<QRectF> panel;
    std::optional<QRectF> card;
    if (const QQuickWindow* panelWindow = panel_()) {
        panel = QRectF(panelWindow->geometry()).translated(-window_->position());
        // Around its card the panel's window is see-through.
        const int inset = SessionPresenter::panelInset;
        card = panel->adjusted(inset, inset, -inset, -inset);
    }
    // Clear of the screen's edges and of the windows standing above the cover.
    const std::optional<QRectF> onScreen = onScreenPart(QRectF(window_->geometry()));
    const QRegion above = covers_.cutOut(window_.get());
    const CoverTextArea::Layout words = CoverTextArea::of(
        QSizeF(window_->size()), card, onScreen, QList<QRectF>(above.begin(), above.end()));
    view->setProperty("textArea", words.area);
    view->setProperty("textColumn", words.column);
    const std::optional<QPoint> bare = CoverPeephole::place(
        window_->size(), panel, onScreen ? std::optional<QRect>(onScreen->toAlignedRect()) : std::nullopt,
        above);
    covers_.setOutline(window_.get(), CoverPeephole::outline(window_->size(), bare));
    // The page shows through the bare pixel but takes no click there: a
    // right-click would open its menu over the cover.
    covers_.setPointerStop(window_.get(), bare ? QRegion(QRect(*bare, QSize(1, 1))) : QRegion());
}

bool SiteCoverWindow::offersTurnOn() const {
    return hasReason_ && tabs_ && tabs_->state() == AccessibilitySwitch::State::off;
}

void SiteCoverWindow::turnOnTabReading() {
    if (offersTurnOn())
        tabs_->turnOn();
}

void SiteCoverWindow::followTabsSwitch() {
    if (!window_)
        return;
    if (QQuickItem* view = SessionWindowFactory::rootView(*window_))
        view->setProperty("offersTurnOn", offersTurnOn());
}
