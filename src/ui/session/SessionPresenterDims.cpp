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
        if (panel_)
            panel_->setFlag(Qt::WindowDoesNotAcceptFocus);
        stopHoles();
        lowerRaisedWindows();
        return;
    }
    if (dims_.empty())
        makeDimWindows();
    if (!dimVisible_) {
        for (const auto& dim : dims_) {
            dim->window->show();
            covers_.raise(dim->window.get());
        }
        if (!holeTimer_.isActive()) {
            QPointer<SessionPresenter> self(this);
            holeTimer_ = clock_.repeating(holeInterval, [self] {
                if (self)
                    self->updateHoles();
            });
        }
        windowsObserver_ = connect(&apps_, &AppRegistry::windowsChanged, this,
                                   &SessionPresenter::scheduleHoleUpdate);
        apps_.watchWindows(true);
    }
    // A window of Tessilor's that took the focus itself, out of the window
    // manager's reach (the tray's dropdown), leaves no application in front:
    // it keeps the keys until it closes, and the panel takes them after.
    const QWindow* focus = QGuiApplication::focusWindow();
    if (focus != nullptr && focus->flags().testFlag(Qt::BypassWindowManagerHint))
        focusHeld = false;
    if (focusHeld && !dimFocusHeld_) {
        // The dims never take the focus from the window manager; the panel,
        // which drops every key too, holds it for them.
        for (const auto& dim : dims_)
            covers_.raise(dim->window.get());
        if (panel_) {
            panel_->setFlag(Qt::WindowDoesNotAcceptFocus, false);
            panel_->requestActivate();
        }
    } else if (!focusHeld && panel_) {
        // Held or not, a click on the panel never takes the focus: once the
        // hold is over the panel keeps it only until another window takes it.
        panel_->setFlag(Qt::WindowDoesNotAcceptFocus);
    }
    dimFocusHeld_ = focusHeld;
    dimVisible_ = true;
    updateHoles();
    // Tessilor's other windows come over the dims, the panel and dialogs over them.
    raiseOwnWindows();
    restackAboveDims();
}

void SessionPresenter::stopHoles() {
    holeTimer_.cancel();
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
