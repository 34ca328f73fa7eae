#include "ui/restday/GraceReminderPanel.h"

#include "platform/CoverWindows.h"
#include "sabbath/SabbathEngine.h"
#include "ui/session/SessionWindowFactory.h"

#include <QGuiApplication>
#include <QtMath>
#include <QColor>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>

#include <algorithm>

namespace {

// The outer corner radius of the ordinary card and of the final card's ring.
constexpr int cardRadius = 18;
constexpr int ringRadius = 24;

} // namespace

QRegion GraceReminderPanel::roundedRegion(QSize size, int radius) {
    const int w = size.width();
    const int h = size.height();
    const int r = std::max(0, std::min({radius, w / 2, h / 2}));
    if (w <= 0 || h <= 0)
        return {};
    if (r == 0)
        return QRegion(0, 0, w, h);
    const int d = 2 * r;
    QRegion region(r, 0, w - d, h);
    region += QRegion(0, r, w, h - d);
    region += QRegion(0, 0, d, d, QRegion::Ellipse);
    region += QRegion(w - d, 0, d, d, QRegion::Ellipse);
    region += QRegion(0, h - d, d, d, QRegion::Ellipse);
    region += QRegion(w - d, h - d, d, d, QRegion::Ellipse);
    return region;
}

GraceReminderPanel::GraceReminderPanel(QmlEngineSource engine, CoverWindows& covers,
                                       SabbathEngine& sabbath, QObject* parent)
    : QObject(parent), engine_(std::move(engine)), covers_(covers), sabbath_(&sabbath) {
    connect(&sabbath, &SabbathEngine::reminderVisibleChanged, this, &GraceReminderPanel::follow);
    // A card shown again comes to the front.
    connect(&sabbath, &SabbathEngine::reminderShown, this, &GraceReminderPanel::follow);
    connect(&sabbath, &SabbathEngine::reminderIsFinalChanged, this, &GraceReminderPanel::shape);
    follow();
}

GraceReminderPanel::~GraceReminderPanel() = default;

void GraceReminderPanel::follow() {
    if (sabbath_ && sabbath_->reminderVisible())
        show();
    else if (window_)
        window_->hide();
}

void GraceReminderPanel::show() {
    if (!window_) {
        window_ = SessionWindowFactory::make(
            engine_.get(), QStringLiteral("ui/restday/GraceReminderCard.qml"),
            {{QStringLiteral("engine"), QVariant::fromValue<QObject*>(sabbath_.data())}},
            SessionWindowFactory::Sizing::FitContent);
        window_->setTitle(QStringLiteral("Tessilor grace period"));
        window_->setFlag(Qt::WindowDoesNotAcceptFocus);
        // The final card is wider: the top right corner stays put.
        connect(window_.get(), &QWindow::widthChanged, this, &GraceReminderPanel::place);
        connect(window_.get(), &QWindow::heightChanged, this, &GraceReminderPanel::place);
        connect(window_.get(), &QWindow::widthChanged, this, &GraceReminderPanel::shape);
        connect(window_.get(), &QWindow::heightChanged, this, &GraceReminderPanel::shape);
        if (QQuickItem* view = SessionWindowFactory::rootView(*window_)) {
            connect(view, &QQuickItem::widthChanged, this, &GraceReminderPanel::shape);
            connect(view, &QQuickItem::heightChanged, this, &GraceReminderPanel::shape);
        }
        covers_.makeCovering(window_.get(), window_->geometry(), CoverWindows::Level::Floating);
    }
    place();
    shape();
    window_->show();
    covers_.raise(window_.get());
}

void GraceReminderPanel::shape() {
    if (!window_)
        return;
    const bool opaque = !covers_.hasCompositor();
    const bool final = sabbath_ && sabbath_->reminderIsFinal();
    QQuickItem* view = SessionWindowFactory::rootView(*window_);
    if (view)
        view->setProperty("opaque", opaque);
    if (!opaque) {
        window_->setColor(Qt::transparent);
        window_->setMask({});
        return;
    }
    // The rounded edges blend into the card's own outer colour, not black.
    if (view)
        window_->setColor(view->property("edgeColour").value<QColor>());
    // The card's own size: a window the window manager left larger shows nothing more.
    const QSize card = view ? QSize(qCeil(view->width()), qCeil(view->height())) : window_->size();
    window_->setMask(roundedRegion(card.isEmpty() ? window_->size() : card, final ? ringRadius : cardRadius));
}

void GraceReminderPanel::place() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!window_ || screen == nullptr)
        return;
    const QRect visible = screen->availableGeometry();
    window_->setPosition(visible.right() + 1 - window_->width() - rightMargin,
                         visible.top() + topMargin);
}
