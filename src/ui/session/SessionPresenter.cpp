#include "ui/session/SessionPresenter.h"

#include "platform/AppRegistry.h"
#include "platform/CoverWindows.h"
#include "platform/EscKeyWatch.h"
#include "platform/LinuxPlatform.h"
#include "session/SessionEngine.h"
#include "ui/session/CardOutline.h"
#include "ui/session/DimLayer.h"
#include "ui/session/FreeArea.h"
#include "ui/session/PanelDrag.h"
#include "ui/session/SessionWindowFactory.h"
#include "ui/session/TimerCardModel.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QStandardPaths>


SessionPresenter::Collaborators SessionPresenter::collaborators(LinuxPlatform& platform,
                                                               std::function<Calendar()> calendar) {
    return {platform.clock(),        platform.coverWindows(),      platform.appRegistry(),
            platform.appWindows(),   platform.presentation(),      platform.lockdownShortcuts(),
            platform.escKeys(),      platform.applications(),      platform.identity(),
            std::move(calendar),
            QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
                QStringLiteral("/tessilor-hidden-windows.json"),
            &platform.accessibilitySwitch()};
}

SessionPresenter::SessionPresenter(Collaborators c, QObject* parent)
    : QObject(parent), clock_(c.clock), covers_(c.covers), apps_(c.apps), shortcuts_(c.shortcuts),
      escKeys_(c.escKeys), catalogue_(c.catalogue), identity_(c.identity),
      calendar_(std::move(c.calendar)), ownPid_(QCoreApplication::applicationPid()),
      presentation_(c.presentation),
      windowControl_(c.appWindows, c.clock), appWindows_(c.appWindows),
      hiddenWindowsFile_(std::move(c.hiddenWindowsFile)),
      siteCover_({clock_, covers_, apps_, identity_, c.tabs, [this]() -> QQmlEngine& { return qml(); },
                  [this] { return panel_.get(); },
                  [this](std::unique_ptr<QQuickWindow> window) { retire(std::move(window)); }}) {
    // A process that ended in the middle of a work block left these out of sight.
    if (!hiddenWindowsFile_.isEmpty()) {
        HiddenWindows::giveBack(HiddenWindows::load(hiddenWindowsFile_), appWindows_);
        HiddenWindows::save(hiddenWindowsFile_, {});
    }
    QPointer<SessionPresenter> self(this);
    cardModel_ = new TimerCardModel(catalogue_, calendar_, [self] {
        if (self)
            self->showPauseDialog();
    }, this);
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::screenAdded, this, &SessionPresenter::screensChanged);
        connect(app, &QGuiApplication::screenRemoved, this, &SessionPresenter::screensChanged);
        connect(app, &QGuiApplication::primaryScreenChanged, this,
                &SessionPresenter::screensChanged);
        for (QScreen* screen : QGuiApplication::screens())
            connect(screen, &QScreen::geometryChanged, this, &SessionPresenter::screensChanged);
        connect(app, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
            connect(screen, &QScreen::geometryChanged, this, &SessionPresenter::screensChanged);
        });
        // Tessilor's windows come over the dims while it is in use, and go
        // back among the others once another application is in front.
        connect(app, &QGuiApplication::focusWindowChanged, this, [this] {
            const bool inUse = inUseByUser();
            // Only a change between in use and not moves anything.
            if (!dimVisible_ || inUse == !raised_.isEmpty())
                return;
            raiseOwnWindows(OwnWindows::newlyShown);
            if (!raised_.isEmpty())
                restackAboveDims();
        });
        // Leaving Tessilor mid-session gives the desktop back first.
        connect(app, &QCoreApplication::aboutToQuit, this, &SessionPresenter::dismiss);
    }
    connect(&escKeys_, &EscKeyWatch::escPressed, this,
            [this](quint64 stamp, bool autoRepeat) { handleEscKey(true, stamp, autoRepeat); });
    connect(&escKeys_, &EscKeyWatch::escReleased, this,
            [this](quint64 stamp) { handleEscKey(false, stamp, false); });
}

SessionPresenter::~SessionPresenter() {
    dismiss();
    // The windows go before the QML engine their views were made with.
    dims_.clear();
    for (const QPointer<QQuickWindow>& window : std::as_const(retired_))
        delete window.data();
}

void SessionPresenter::retire(std::unique_ptr<QQuickWindow> window) {
    if (!window)
        return;
    window->hide();
    retired_.removeIf([](const QPointer<QQuickWindow>& gone) { return gone.isNull(); });
    retired_.append(window.get());
    window.release()->deleteLater();
}

// --- Showing a block --------------------------------------------------------

void SessionPresenter::show(SessionEngine* engine, const SessionBlock& block) {
    engine_ = engine;
    showTimerPanel(engine);
    if (block.kind == BlockKind::rest) {
        setDim(false, false);
        siteCover_.lift();
    }
}

void SessionPresenter::showTimerPanel(SessionEngine* engine) {
    cardModel_->setEngine(engine);
    if (!panel_) {
        panel_ = SessionWindowFactory::make(
            qml(), QStringLiteral("ui/session/TimerPanel.qml"),
            {{QStringLiteral("model"), QVariant::fromValue(cardModel_)},
             {QStringLiteral("chrome"), QVariant::fromValue(&chrome_)}},
            SessionWindowFactory::Sizing::FitContent);
        panel_->setTitle(QStringLiteral("Tessilor session"));
        // A click on the panel must not bring Tessilor to the front: that
        // would lift a site cover. The panel never takes the focus.
        panel_->setFlag(Qt::WindowDoesNotAcceptFocus);
        QQuickWindow* window = panel_.get();
        if (QQuickItem* view = SessionWindowFactory::rootView(*window)) {
            if (auto* drag = view->findChild<QObject*>(QStringLiteral("panelDrag")))
                PanelDrag::follow(*window, *drag);
        }
        panelMoves_ << connect(window, &QWindow::xChanged, this, &SessionPresenter::rememberPanelPlace)
                    << connect(window, &QWindow::yChanged, this, &SessionPresenter::rememberPanelPlace);
        covers_.makeCovering(window, window->geometry(), CoverWindows::Level::Overlay);
        CardOutline::follow(*window, covers_);
        // A larger card (the end of a rest) stays on screen too, and the
        // panel is back at its place once the card is its usual size again.
        for (const auto resized : {&QWindow::widthChanged, &QWindow::heightChanged})
            panelMoves_ << connect(window, resized, this, &SessionPresenter::keepPanelInFreeArea);
        // The cover's text keeps clear of the panel wherever it goes.
        for (const auto changed : {&QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged,
                                   &QWindow::heightChanged})
            panelMoves_ << connect(window, changed, &siteCover_, &SiteCoverWindow::fitAroundPanel);
        for (QScreen* screen : QGuiApplication::screens()) {
            panelMoves_ << connect(screen, &QScreen::availableGeometryChanged, this,
                                   &SessionPresenter::fitCardToFreeArea)
                        << connect(screen, &QScreen::availableGeometryChanged, this,
                                   &SessionPresenter::keepPanelInFreeArea);
        }
    }
    placePanel();
    panel_->show();
    // Over the cover, under an open dialog and its backdrops.
    restackAboveDims();
    installEscMonitors();
}

void SessionPresenter::placePanel() {
    if (!panelOrigin_) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (screen == nullptr)
            return;
        const QRect visible = screen->availableGeometry();
        const int inset = panelMargin - panelInset;
        panelOrigin_ = QPoint(visible.right() + 1 - panel_->width() - inset,
                              visible.bottom() + 1 - panel_->height() - inset);
    }
    panel_->setPosition(panelSpot());
    fitCardToFreeArea();
}

QPoint SessionPresenter::panelSpot() const {
    const QRect frame(panelOrigin_.value_or(panel_->position()), panel_->size());
    const QRect area = FreeArea::around(frame);
    return area.isEmpty() ? frame.topLeft() : FreeArea::keptInside(frame, area);
}

void SessionPresenter::keepPanelInFreeArea() {
    if (!panel_)
        return;
    const QPoint spot = panelSpot();
    if (spot != panel_->position())
        panel_->setPosition(spot);
}

void SessionPresenter::rememberPanelPlace() {
    // Anywhere but where its place puts it now: the user moved it there.
    if (panel_ && (!panelOrigin_ || panel_->position() != panelSpot()))
        panelOrigin_ = panel_->position();
}

void SessionPresenter::fitCardToFreeArea() {
    if (!panel_)
        return;
    const QRect area = FreeArea::around(panel_->geometry());
    if (QQuickItem* view = SessionWindowFactory::rootView(*panel_); view != nullptr && !area.isEmpty())
        view->setProperty("room", area.height());
}

// --- The site cover --------------------------------------------------------

void SessionPresenter::showSiteCover(const std::optional<SiteCover>& cover) {
    if (cover)
        siteCover_.cover(*cover);
    else
        siteCover_.lift();
}

// --- Raising ---------------------------------------------------------------

void SessionPresenter::raise() {
    if (dimVisible_)
        raiseOwnWindows(OwnWindows::newlyShown);
    restackAboveDims();
}

bool SessionPresenter::inUseByUser() const {
    // The window that holds the keys for the dims is no window of the user's.
    const QWindow* focus = QGuiApplication::focusWindow();
    return focus != nullptr && focus != focusHolder_.get();
}

bool SessionPresenter::isOurs(QWindow* window) const {
    if (window == panel_.get() || window == siteCover_.window() || window == dialog_.get())
        return true;
    for (const auto& dim : dims_) {
        if (window == dim->window.get())
            return true;
    }
    for (const auto& backdrop : backdrops_) {
        if (window == backdrop.get())
            return true;
    }
    return false;
}

void SessionPresenter::raiseOwnWindows(OwnWindows which) {
    // A window of Tessilor's the size of the screen over the dims would hide
    // the allowed application the user turned to (and a browser hidden that
    // way shows no page to read and refuses full screen): only while Tessilor
    // is in use. They are raised as any window is, not kept above the others:
    // a window manager keeps the keys with a kept-above window (xfwm4 takes
    // them back from a browser that opens or is turned to). Raised again only
    // when something may have come over them: once Tessilor's focus has
    // moved away, the window manager may already have raised another window.
    if (!inUseByUser()) {
        raised_.clear();
        return;
    }
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        auto* quick = qobject_cast<QQuickWindow*>(window);
        if (quick == nullptr || !window->isVisible() || isOurs(window))
            continue;
        // The lock's windows and the tray's dropdown stand above everything already.
        if (window->flags().testFlag(Qt::BypassWindowManagerHint))
            continue;
        if (which == OwnWindows::newlyShown && raised_.contains(quick))
            continue;
        covers_.raise(window);
        if (!raised_.contains(quick))
            raised_.append(quick);
    }
}

void SessionPresenter::restackAboveDims() {
    siteCover_.raise();
    if (panel_)
        covers_.raise(panel_.get());
    for (const auto& backdrop : backdrops_)
        covers_.raise(backdrop.get());
    if (dialog_)
        covers_.raise(dialog_.get());
}

// --- Taking everything down ------------------------------------------------

void SessionPresenter::dismiss() {
    removeEscMonitors();
    applyLockdown(std::nullopt);
    setDim(false, false);
    raised_.clear();
    siteCover_.lift();
    for (const auto& connection : std::as_const(panelMoves_))
        disconnect(connection);
    panelMoves_.clear();
    retire(std::move(panel_));
    panelOrigin_.reset();
    closeDialog();
}

QQmlEngine& SessionPresenter::qml() {
    if (!qml_)
        qml_ = std::make_unique<QQmlEngine>();
    return *qml_;
}
