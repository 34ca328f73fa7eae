#include "app/StatusItemController.h"

#include "services/AppServices.h"
#include "app/ContentHeight.h"
#include "app/DropdownModel.h"
#include "app/MainWindowController.h"
#include "app/QmlModule.h"
#include "app/TessilorWindow.h"
#include "services/TrayText.h"
#include "core/Calendar.h"
#include "db/ModelContext.h"
#include "lock/LockController.h"
#include "platform/CoverWindows.h"
#include "sabbath/SabbathEngine.h"
#include "session/SessionEngine.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QPointer>
#include <QQuickItem>
#include <QScreen>
#include <QSystemTrayIcon>

#include <algorithm>
#include <cmath>

namespace {

constexpr int dropdownWidth = 352; // 340 and a margin of 6 on each side
// A click on the item this soon after the dropdown lost the focus closed it.
constexpr qint64 refocusGraceMs = 400;

bool paletteIsDark() {
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

} // namespace

StatusItemController::StatusItemController(AppServices& services, QmlEngineSource engine,
                                           CoverWindows& covers, std::function<bool()> darkPanel,
                                           std::unique_ptr<QSystemTrayIcon> trayItem, QObject* parent)
    : QObject(parent),
      services_(services),
      engine_(std::move(engine)),
      covers_(covers),
      clock_(services.desktop().clock),
      darkPanel_(darkPanel ? std::move(darkPanel) : std::function<bool()>(paletteIsDark)),
      tray_(trayItem ? std::move(trayItem) : std::make_unique<QSystemTrayIcon>()) {
    model_ = std::make_unique<DropdownModel>(
        services_, [this] { closeDropdown(); }, [] { QCoreApplication::quit(); });
    services_.setCloseDropdown([self = QPointer<StatusItemController>(this)] {
        if (self)
            self->closeDropdown();
    });
    connect(tray_.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger)
                    toggleDropdown();
            });
    // The picture is set by show(), from the state read then. A stand-in the
    // item came with is never drawn: pictures are drawn when the tray paints.
}

StatusItemController::~StatusItemController() {
    services_.setCloseDropdown([] {});
}

void StatusItemController::show() {
    if (!following_) {
        following_ = true;
        const auto later = [this] { scheduleRefresh(); };
        LockController* lock = &services_.lock();
        connect(&services_, &AppServices::tierChanged, this, later);
        connect(&services_, &AppServices::nextInterruptAtChanged, this, later);
        connect(lock, &LockController::phaseChanged, this, later);
        connect(lock, &LockController::blockersChanged, this, later);
        connect(lock, &LockController::inOffTimeChanged, this, later);
        connect(&services_.sessions(), &SessionEngine::currentChanged, this, later);
        connect(&services_.sabbath(), &SabbathEngine::phaseChanged, this, later);
        // The ladder's minutes and the off-time blocks live in the settings.
        connect(&services_.context(), &ModelContext::didSave, this,
                [this](const QStringList& names) {
                    if (names.contains(QStringLiteral("AppSettings")))
                        scheduleRefresh();
                });
        // The desktop switched between light and dark.
        qGuiApp->installEventFilter(this);
    }
    refresh();
    tray_->show();
}

bool StatusItemController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == qGuiApp && event->type() == QEvent::ApplicationPaletteChange)
        scheduleRefresh();
    return QObject::eventFilter(watched, event);
}

void StatusItemController::hide() {
    tray_->hide();
}

void StatusItemController::scheduleRefresh() {
    // A burst of changes (a lock clearing moves the phase, the rung and the
    // next time at once) costs one refresh.
    if (!pendingRefresh_.isActive())
        pendingRefresh_ = clock_.nextTurn([this] { refresh(); });
}

void StatusItemController::refresh() {
    pendingRefresh_.cancel();
    services_.reloadState();
    const QDateTime now = clock_.now();
    const MenuBarIcon::Inputs inputs = services_.menuBarInputs(now);
    const MenuBarIcon::State state = MenuBarIcon::state(inputs);
    dark_ = darkPanel();
    lastState_ = state;
    setLook(MenuBarGlyph::look(state, dark_, pulsePhase_));

    QString nextQuestion;
    using Kind = MenuBarIcon::State::Kind;
    if (state.kind == Kind::normal || state.kind == Kind::deferred) {
        const TrayText::NextLine line = services_.nextQuestionLine(now);
        // The minutes left would change the tooltip every minute: the clock time says it.
        nextQuestion = services_.lock().phase().isArmed() ? line.text() : line.lead + line.bold;
    }
    const QString tip = TrayText::tooltip(inputs, state, nextQuestion);
    if (tip != lastToolTip_) {
        lastToolTip_ = tip;
        tray_->setToolTip(tip);
    }

    if (state.kind == Kind::pill) {
        if (!countdown_.isActive())
            countdown_ = clock_.repeating(countdownInterval, [this] { refresh(); });
    } else {
        countdown_.cancel();
    }
    if (state.kind == Kind::deferred) {
        if (!pulse_.isActive())
            pulse_ = clock_.repeating(pulseInterval, [this] { pulse(); });
    } else {
        pulse_.cancel();
    }
}

void StatusItemController::pulse() {
    if (!lastState_ || lastState_->kind != MenuBarIcon::State::Kind::deferred)
        return;
    pulsePhase_ += 0.35;
    setLook(MenuBarGlyph::look(*lastState_, dark_, pulsePhase_));
}

void StatusItemController::setLook(const MenuBarGlyph::Look& look) {
    if (lastLook_ == look)
        return;
    lastLook_ = look;
    tray_->setIcon(MenuBarGlyph::icon(look));
    ++draws_;
}

bool StatusItemController::darkPanel() const {
    return darkPanel_();
}

// --- The dropdown ---

bool StatusItemController::dropdownVisible() const {
    return window_ && window_->isVisible();
}

void StatusItemController::toggleDropdown() {
    if (dropdownVisible()) {
        closeDropdown();
        return;
    }
    if (closedByFocusAt_.isValid() && closedByFocusAt_.msecsTo(clock_.now()) < refocusGraceMs) {
        closedByFocusAt_ = {};
        return;
    }
    openDropdown();
}

void StatusItemController::ensureWindow() {
    if (window_)
        return;
    window_ = MainWindowController::makeWindow(
        engine_.get(), QmlModule::fileUrl(QStringLiteral("ui/tray/DropdownView.qml")),
        QStringLiteral("Tessilor"), WindowStyles{}, dropdownWidth, 400,
        {{QStringLiteral("model"), QVariant::fromValue<QObject*>(model_.get())}});
    window_->setFlags(Qt::Tool | Qt::FramelessWindowHint);
    // Over the timer panel, the dims and the dialogs of a running session,
    // which the session keeps raising over ordinary windows.
    covers_.setLevel(window_.get(), CoverWindows::Level::Popup);
    connect(window_.get(), &QWindow::activeChanged, this, [this] {
        if (window_->isVisible() && !window_->isActive()) {
            closedByFocusAt_ = clock_.now();
            closeDropdown();
        }
    });
    // What it shows can change while it is open: it grows or shrinks about
    // the item, on the screen.
    if (QQuickItem* root = window_->contentItem()->childItems().value(0)) {
        connect(root, &QQuickItem::implicitHeightChanged, this, [this] {
            fitWindow();
            if (window_->isVisible())
                placeWindow();
        });
    }
}

void StatusItemController::fitWindow() {
    QQuickItem* root = window_->contentItem()->childItems().value(0);
    if (root == nullptr)
        return;
    const QSize size(dropdownWidth, std::max(1, int(std::ceil(root->implicitHeight()))));
    if (window_->size() == size && window_->minimumSize() == size)
        return;
    window_->setMinimumSize(size);
    window_->setMaximumSize(size);
    window_->resize(size);
}

void StatusItemController::placeWindow() {
    const QRect item = tray_->geometry();
    const QPoint pointer = QCursor::pos();
    const QPoint anchor = item.isValid() ? item.center() : pointer;
    QScreen* screen = QGuiApplication::screenAt(anchor);
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen != nullptr)
        window_->setPosition(placeDropdown(item, pointer, window_->size(), screen->availableGeometry()));
}

void StatusItemController::openDropdown() {
    ensureWindow();
    model_->setActive(true);
    // A hidden window lays nothing out: what was added since it last showed
    // (a session today, a start offered) is measured now, before it is sized
    // and placed, so its last rows are never below the screen.
    if (QQuickItem* root = window_->contentItem()->childItems().value(0))
        ContentHeight::polish(*root);
    fitWindow();
    placeWindow();
    window_->show();
    covers_.raise(window_.get());
    window_->requestActivate();
}

void StatusItemController::closeDropdown() {
    if (!window_)
        return;
    model_->setActive(false);
    window_->hide();
}

QPoint StatusItemController::placeDropdown(const QRect& item, const QPoint& pointer,
                                           const QSize& size, const QRect& screen) {
    const QRect anchor = item.isValid() ? item : QRect(pointer, QSize(1, 1));
    const bool below = anchor.center().y() < screen.center().y();
    int x = anchor.x() + anchor.width() / 2 - size.width() / 2;
    int y = below ? anchor.bottom() + 1 : anchor.top() - size.height();
    x = std::clamp(x, screen.left(), std::max(screen.left(), screen.right() + 1 - size.width()));
    y = std::clamp(y, screen.top(), std::max(screen.top(), screen.bottom() + 1 - size.height()));
    return {x, y};
}
