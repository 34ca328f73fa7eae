#include "ui/session/SessionPresenter.h"

#include "platform/AppIdentity.h"
#include "platform/AppRegistry.h"
#include "platform/CoverWindows.h"
#include "session/DimHoles.h"
#include "ui/session/DimLayer.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>

namespace {

void dropKeys(QQuickWindow* window) {
    // Nothing in a dim takes keys: whatever is typed while it holds the focus goes nowhere.
    window->contentItem()->setFocus(true);
}

} // namespace

const QList<QQuickWindow*> SessionPresenter::dimWindows() const {
    QList<QQuickWindow*> windows;
    for (const auto& dim : dims_)
        windows.append(dim->window.get());
    return windows;
}

QList<QList<QRectF>> SessionPresenter::dimHoles() const {
    QList<QList<QRectF>> holes;
    for (const auto& dim : dims_)
        holes.append(dim->layer->holes());
    return holes;
}

void SessionPresenter::makeDimWindows() {
    for (const auto& dim : dims_)
        dim->window->hide();
    dims_.clear();
    dimVisible_ = false;
    dimFocusHeld_ = false;
    for (QScreen* screen : QGuiApplication::screens()) {
        auto dim = std::make_unique<Dim>();
        dim->screen = screen->geometry();
        dim->window = std::make_unique<QQuickWindow>();
        dim->window->setTitle(QStringLiteral("Tessilor dim"));
        dim->window->setColor(Qt::transparent);
        dim->window->setScreen(screen);
        dim->layer = new DimLayer(dim->window->contentItem());
        DimLayer* layer = dim->layer;
        layer->setSize(screen->geometry().size());
        QObject::connect(dim->window.get(), &QWindow::widthChanged, layer,
                         [layer](int width) { layer->setWidth(width); });
        QObject::connect(dim->window.get(), &QWindow::heightChanged, layer,
                         [layer](int height) { layer->setHeight(height); });
        dim->window->setGeometry(dim->screen);
        covers_.makeCovering(dim->window.get(), dim->screen, CoverWindows::Level::Dimming);
        dropKeys(dim->window.get());
        watchOwnWindow(dim->window.get());
        dims_.push_back(std::move(dim));
    }
}

void SessionPresenter::screensChanged() {
    const bool wasVisible = dimVisible_;
    const bool heldFocus = dimFocusHeld_;
    makeDimWindows();
    if (wasVisible)
        setDim(true, heldFocus);
}

void SessionPresenter::setDim(bool visible, bool focusHeld) {
    if (!visible) {
        if (!dimVisible_)
            return;
        for (const auto& dim : dims_)
            dim->window->hide();
        dimVisible_ = false;
        dimFocusHeld_ = false;
        // Still holding the focus, it goes where the window manager puts it.
        if (focusHolder_)
            focusHolder_->hide();
        stopHoles();
        raised_.clear();
        return;
    }
    if (dims_.empty())
        makeDimWindows();
    const bool justShown = !dimVisible_;
    if (justShown) {
        for (const auto& dim : dims_) {
            dim->window->show();
            covers_.raise(dim->window.get());
        }
        // The holes follow the desktop's own reports of its windows: nothing
        // is read while nothing changes.
        windowsObserver_ = connect(&apps_, &AppRegistry::windowsChanged, this,
                                   &SessionPresenter::scheduleHoleUpdate);
        apps_.watchWindows(true);
    }
    // An open dialog keeps the keys: they are its reason. So does a window
    // of Tessilor's that took the focus itself, out of the window manager's
    // reach (the tray's dropdown), which leaves no application in front: it
    // keeps the keys until it closes, and the hold takes them after.
    const QWindow* focus = QGuiApplication::focusWindow();
    if (dialog_ || (focus != nullptr && focus != focusHolder_.get() &&
                    focus->flags().testFlag(Qt::BypassWindowManagerHint)))
        focusHeld = false;
    if (focusHeld && !dimFocusHeld_)
        holdFocus();
    dimFocusHeld_ = focusHeld;
    dimVisible_ = true;
    updateHoles();
    // Tessilor's other windows come over the dims just shown, the panel and dialogs over them.
    raiseOwnWindows(justShown ? OwnWindows::all : OwnWindows::newlyShown);
    restackAboveDims();
}

void SessionPresenter::holdFocus() {
    // Neither the dims (a focused window the size of a screen counts as full
    // screen in openbox) nor the panel (a click on it must leave the browser
    // in front) take the focus: a window off every screen, outside the window
    // manager, holds it until the user turns to another window, and drops
    // every key but Esc's hold.
    if (!focusHolder_) {
        focusHolder_ = std::make_unique<QWindow>();
        focusHolder_->setTitle(QStringLiteral("Tessilor focus"));
        covers_.setLevel(focusHolder_.get(), CoverWindows::Level::Popup);
        focusHolder_->setGeometry(-16, -16, 1, 1);
        // The user turned to another window: the hold is over, and the next
        // disallowed application in front is held again.
        connect(focusHolder_.get(), &QWindow::activeChanged, this, [this] {
            if (focusHolder_ && !focusHolder_->isActive() && focusHolder_->isVisible()) {
                focusHolder_->hide();
                dimFocusHeld_ = false;
            }
        });
    }
    focusHolder_->show();
    covers_.giveFocus(focusHolder_.get());
}

void SessionPresenter::stopHoles() {
    pendingHoles_.cancel();
    disconnect(windowsObserver_);
    apps_.watchWindows(false);
    for (const auto& dim : dims_) {
        dim->layer->setHoles({});
        covers_.setInputHoles(dim->window.get(), {});
    }
}

void SessionPresenter::scheduleHoleUpdate() {
    // A move reports several events at once; one update serves them all.
    if (pendingHoles_.isActive())
        return;
    QPointer<SessionPresenter> self(this);
    pendingHoles_ = clock_.nextTurn([self] {
        if (self)
            self->updateHoles();
    });
}

QSet<qint64> SessionPresenter::allowedPids(const QList<RunningApp>& apps) const {
    QSet<qint64> pids;
    for (const RunningApp& app : apps) {
        if (app.appId && listed(*app.appId))
            pids.insert(app.pid);
    }
    return pids;
}

void SessionPresenter::updateHoles() {
    if (!dimVisible_ || !lockdown_)
        return;
    const auto windows = apps_.windowsOnScreen();
    if (!windows)
        return;
    const QSet<qint64> pids = allowedPids(apps_.runningApps());
    QList<QRectF> screens;
    for (const auto& dim : dims_)
        screens.append(QRectF(dim->screen));
    const QList<QList<QRectF>> holes = DimHoles::compute(*windows, pids, screens);
    for (std::size_t i = 0; i < dims_.size(); ++i) {
        Dim& dim = *dims_[i];
        const QList<QRectF>& next = holes.at(qsizetype(i));
        if (next == dim.layer->holes())
            continue;
        dim.layer->setHoles(next);
        covers_.setInputHoles(dim.window.get(), next);
    }
}
