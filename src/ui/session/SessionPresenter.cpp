#include "ui/session/SessionPresenter.h"

#include "platform/AppIdentity.h"
#include "platform/AppRegistry.h"
#include "platform/AccessibilitySwitch.h"
#include "platform/CoverWindows.h"
#include "platform/EscKeyWatch.h"
#include "platform/LinuxPlatform.h"
#include "session/SessionEngine.h"
#include "ui/session/CardOutline.h"
#include "ui/session/CoverPeephole.h"
#include "ui/session/CoverTextArea.h"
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
#include <QSet>
#include <QStandardPaths>

#include <cmath>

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
      hiddenWindowsFile_(std::move(c.hiddenWindowsFile)), tabs_(c.tabs) {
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
        // Leaving Tessilor mid-session gives the desktop back first.
        connect(app, &QCoreApplication::aboutToQuit, this, &SessionPresenter::dismiss);
    }
    if (tabs_)
        connect(tabs_, &AccessibilitySwitch::changed, this, &SessionPresenter::followTabsSwitch);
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
        removeCover();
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
        covers_.makeCovering(window, window->geometry(), CoverWindows::Level::Floating);
        CardOutline::follow(*window, covers_);
        // A larger card (the end of a rest) stays on screen too, and the
        // panel is back at its place once the card is its usual size again.
        for (const auto resized : {&QWindow::widthChanged, &QWindow::heightChanged})
            panelMoves_ << connect(window, resized, this, &SessionPresenter::keepPanelInFreeArea);
        // The cover's text keeps clear of the panel wherever it goes.
        for (const auto changed : {&QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged,
                                   &QWindow::heightChanged})
            panelMoves_ << connect(window, changed, this, &SessionPresenter::fitCoverAroundPanel);
        for (QScreen* screen : QGuiApplication::screens()) {
            panelMoves_ << connect(screen, &QScreen::availableGeometryChanged, this,
                                   &SessionPresenter::fitCardToFreeArea)
                        << connect(screen, &QScreen::availableGeometryChanged, this,
                                   &SessionPresenter::keepPanelInFreeArea);
        }
    }
    placePanel();
    panel_->show();
    covers_.raise(panel_.get());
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

void SessionPresenter::removeCover() {
    retire(std::move(cover_));
    coverKey_.reset();
}

std::optional<QRectF> SessionPresenter::frontWindowFrame(const QString& appId, quint64 id) {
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
            return window.bounds;
    }
    return std::nullopt;
}

namespace {

// What the cover view shows of `cover`.
QVariantMap coverContent(const SiteCover& cover) {
    return {{QStringLiteral("host"), cover.host},
            {QStringLiteral("blockLabel"), cover.block.label},
            {QStringLiteral("reason"), cover.reason.value_or(QString())},
            {QStringLiteral("hasReason"), cover.reason.has_value()},
            {QStringLiteral("sites"),
             QStringList(cover.block.allowedSites.cbegin(), cover.block.allowedSites.cend())}};
}

} // namespace

void SessionPresenter::showSiteCover(const std::optional<SiteCover>& cover) {
    if (!cover) {
        removeCover();
        return;
    }
    const auto frame = frontWindowFrame(cover->bundleID, cover->window);
    if (!frame)
        return;
    const auto whole = [](double value) { return QString::number(qint64(std::trunc(value))); };
    // Over the same browser window and frame the cover stays: another site
    // or reason there only changes its words, so the page never shows between.
    const QString key = QString::number(cover->window) + u'|' +
                        QString::number(cover->block.index) + u'|' + whole(frame->x()) + u',' +
                        whole(frame->y()) + u',' + whole(frame->width()) + u',' +
                        whole(frame->height());
    coverHasReason_ = cover->reason.has_value();
    QVariantMap content = coverContent(*cover);
    content.insert(QStringLiteral("offersTurnOn"), coverOffersTurnOn());
    if (cover_ && coverKey_ == key) {
        if (QQuickItem* view = SessionWindowFactory::rootView(*cover_)) {
            for (auto it = content.cbegin(); it != content.cend(); ++it)
                view->setProperty(it.key().toUtf8().constData(), it.value());
        }
        return;
    }
    removeCover();
    QVariantMap properties = content;
    const CoverTextArea::Layout words = CoverTextArea::of(frame->size(), std::nullopt);
    properties.insert(QStringLiteral("textArea"), words.area);
    properties.insert(QStringLiteral("textColumn"), words.column);
    cover_ = SessionWindowFactory::make(qml(), QStringLiteral("ui/session/SiteCoverView.qml"),
                                        properties, SessionWindowFactory::Sizing::FillWindow);
    cover_->setTitle(QStringLiteral("Tessilor site cover"));
    if (QQuickItem* view = SessionWindowFactory::rootView(*cover_); view != nullptr && tabs_)
        connect(view, SIGNAL(turnOnAsked()), this, SLOT(turnOnTabReading()));
    // As large as the browser window, it may fill a screen: such a window
    // that takes the focus counts as full screen in some window managers.
    cover_->setFlag(Qt::WindowDoesNotAcceptFocus);
    covers_.makeCovering(cover_.get(), frame->toAlignedRect(), CoverWindows::Level::Floating);
    cover_->setGeometry(frame->toAlignedRect());
    fitCoverAroundPanel();
    cover_->show();
    covers_.raise(cover_.get());
    coverKey_ = key;
    if (panel_)
        covers_.raise(panel_.get());
}

void SessionPresenter::fitCoverAroundPanel() {
    if (!cover_)
        return;
    QQuickItem* view = SessionWindowFactory::rootView(*cover_);
    if (view == nullptr)
        return;
    std::optional<QRectF> panel;
    std::optional<QRectF> card;
    if (panel_) {
        panel = QRectF(panel_->geometry()).translated(-cover_->position());
        // Around its card the panel's window is see-through.
        card = panel->adjusted(panelInset, panelInset, -panelInset, -panelInset);
    }
    const CoverTextArea::Layout words = CoverTextArea::of(QSizeF(cover_->size()), card);
    view->setProperty("textArea", words.area);
    view->setProperty("textColumn", words.column);
    const std::optional<QPoint> bare = CoverPeephole::place(cover_->size(), panel);
    covers_.setOutline(cover_.get(), CoverPeephole::outline(cover_->size(), bare));
    // The page shows through the bare pixel but takes no click there: a
    // right-click would open its menu over the cover.
    covers_.setPointerStop(cover_.get(), bare ? QRegion(QRect(*bare, QSize(1, 1))) : QRegion());
}

bool SessionPresenter::coverOffersTurnOn() const {
    return coverHasReason_ && tabs_ && tabs_->state() == AccessibilitySwitch::State::off;
}

void SessionPresenter::turnOnTabReading() {
    if (coverOffersTurnOn())
        tabs_->turnOn();
}

void SessionPresenter::followTabsSwitch() {
    if (!cover_)
        return;
    if (QQuickItem* view = SessionWindowFactory::rootView(*cover_))
        view->setProperty("offersTurnOn", coverOffersTurnOn());
}

// --- Raising ---------------------------------------------------------------

void SessionPresenter::raise() {
    if (dimVisible_)
        raiseOwnWindows();
    if (panel_)
        covers_.raise(panel_.get());
}

bool SessionPresenter::isOurs(QWindow* window) const {
    if (window == panel_.get() || window == cover_.get() || window == dialog_.get())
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

void SessionPresenter::raiseOwnWindows() {
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        auto* quick = qobject_cast<QQuickWindow*>(window);
        if (quick == nullptr || !window->isVisible() || isOurs(window))
            continue;
        // The lock's windows and the tray's dropdown stand above everything already.
        if (window->flags().testFlag(Qt::BypassWindowManagerHint))
            continue;
        covers_.setLevel(window, CoverWindows::Level::Floating);
        covers_.raise(window);
        if (!raised_.contains(quick))
            raised_.append(quick);
    }
}

void SessionPresenter::lowerRaisedWindows() {
    for (const QPointer<QQuickWindow>& window : std::as_const(raised_)) {
        if (window)
            covers_.setLevel(window, CoverWindows::Level::Normal);
    }
    raised_.clear();
}

void SessionPresenter::restackAboveDims() {
    if (cover_)
        covers_.raise(cover_.get());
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
    lowerRaisedWindows();
    removeCover();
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
