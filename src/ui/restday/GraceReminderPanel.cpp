#include "ui/restday/GraceReminderPanel.h"

#include "platform/CoverWindows.h"
#include "sabbath/SabbathEngine.h"
#include "ui/restday/GraceCardPlace.h"
#include "ui/session/CardOutline.h"
#include "ui/session/SessionWindowFactory.h"

#include <QEvent>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>

GraceReminderPanel::GraceReminderPanel(QmlEngineSource engine, CoverWindows& covers,
                                       SabbathEngine& sabbath, QObject* parent)
    : QObject(parent), engine_(std::move(engine)), covers_(covers), sabbath_(&sabbath) {
    connect(&sabbath, &SabbathEngine::reminderVisibleChanged, this, &GraceReminderPanel::follow);
    // A card shown again comes to the front.
    connect(&sabbath, &SabbathEngine::reminderShown, this, &GraceReminderPanel::follow);
    // What Tessilor's windows show changes with no window moving (another
    // page, a dialog): each second of the countdown looks again.
    connect(&sabbath, &SabbathEngine::graceRemainingChanged, this, [this] {
        if (window_ && window_->isVisible())
            place();
    });
    follow();
}

GraceReminderPanel::~GraceReminderPanel() {
    watchOtherWindows(false);
}

void GraceReminderPanel::follow() {
    if (sabbath_ && sabbath_->reminderVisible()) {
        show();
    } else if (window_) {
        watchOtherWindows(false);
        window_->hide();
    }
}

// While the card stands, Tessilor's other windows moving, showing or hiding
// place it again, so it never lies over one of their title bars or controls.
void GraceReminderPanel::watchOtherWindows(bool on) {
    if (on == watching_ || QCoreApplication::instance() == nullptr)
        return;
    watching_ = on;
    if (on)
        QCoreApplication::instance()->installEventFilter(this);
    else
        QCoreApplication::instance()->removeEventFilter(this);
}

bool GraceReminderPanel::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
        // Placed once the change is done: a window that hides may be on its
        // way out, still among the windows.
        if (const auto* other = qobject_cast<QWindow*>(watched);
            other != nullptr && other != window_.get() && other->isTopLevel() && window_ &&
            window_->isVisible())
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (window_ && window_->isVisible())
                        place();
                },
                Qt::QueuedConnection);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void GraceReminderPanel::show() {
    if (!window_) {
        window_ = SessionWindowFactory::make(
            engine_.get(), QStringLiteral("ui/restday/GraceReminderCard.qml"),
            {{QStringLiteral("engine"), QVariant::fromValue<QObject*>(sabbath_.data())}},
            SessionWindowFactory::Sizing::FitContent);
        window_->setTitle(QStringLiteral("Tessilor grace period"));
        window_->setFlag(Qt::WindowDoesNotAcceptFocus);
        // The final card is wider: it is placed again.
        connect(window_.get(), &QWindow::widthChanged, this, &GraceReminderPanel::place);
        connect(window_.get(), &QWindow::heightChanged, this, &GraceReminderPanel::place);
        covers_.makeCovering(window_.get(), window_->geometry(), CoverWindows::Level::Floating);
        CardOutline::follow(*window_, covers_);
    }
    place();
    window_->show();
    covers_.raise(window_.get());
    watchOtherWindows(true);
}

void GraceReminderPanel::place() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!window_ || screen == nullptr)
        return;
    const QPoint where = GraceCardPlace::choose(screen->availableGeometry(), window_->size(),
                                                GraceCardPlace::titleBarsShown(window_.get()),
                                                GraceCardPlace::controlsShown(window_.get()));
    if (where != window_->position())
        window_->setPosition(where);
}
