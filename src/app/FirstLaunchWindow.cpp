#include "app/FirstLaunchWindow.h"

#include "app/ContentHeight.h"
#include "app/FirstLaunchModel.h"
#include "app/MainWindowController.h"
#include "app/QmlModule.h"
#include "app/WindowPlacement.h"

#include <QQuickItem>
#include <QScreen>
#include <QtMath>

#include <algorithm>
#include <optional>

FirstLaunchWindow::FirstLaunchWindow(AppServices& services, QQmlEngine& engine)
    : services_(services), engine_(engine) {}

FirstLaunchWindow::~FirstLaunchWindow() = default;

void FirstLaunchWindow::show(bool highlightAccessibility, std::function<void()> onEnter) {
    if (!window_) {
        model_ = std::make_unique<FirstLaunchModel>(services_, highlightAccessibility,
                                                    std::move(onEnter));
        model_->refresh(); // what the steps say decides the card's height
        window_ = MainWindowController::makeWindow(
            engine_, QmlModule::fileUrl(QStringLiteral("ui/shell/FirstLaunchView.qml")),
            QStringLiteral("Welcome to Tessilor"), WindowStyle::Titled | WindowStyle::Closable, 800,
            640, {{QStringLiteral("permissions"), QVariant::fromValue<QObject*>(model_.get())}});
        // As tall as its card needs, centred in the free area, title bar
        // included; a smaller free area makes the card scroll.
        const QSize least = window_->size();
        if (QQuickItem* view = window_->contentItem()->childItems().value(0)) {
            ContentHeight::polish(*view);
            fixSize({least.width(), std::max(least.height(), qCeil(view->implicitHeight()))});
            window_->resize(window_->maximumSize());
            // A step's state that arrives later (the accessibility bus answers
            // when it answers) can add a line: the window grows with the card,
            // about its centre, as far as the free area allows.
            QObject::connect(view, &QQuickItem::implicitHeightChanged, window_.get(),
                             [this, view, least] { fitHeight(*view, least); });
        }
        WindowPlacement::place(*window_, nullptr, std::nullopt, least);
        // Closed from its title bar, the window stays closed until shown again.
        QObject::connect(window_.get(), &QWindow::visibleChanged, window_.get(),
                         [this](bool visible) {
                             if (!visible && !hiddenForLock_)
                                 open_ = false;
                         });
    } else {
        model_->setHighlightAccessibility(highlightAccessibility);
        model_->setOnEnter(std::move(onEnter));
    }
    model_->refresh();
    open_ = true;
    if (!hiddenForLock_)
        present();
}

void FirstLaunchWindow::close() {
    open_ = false;
    if (window_)
        window_->hide();
}

void FirstLaunchWindow::setHiddenForLock(bool hidden) {
    if (hiddenForLock_ == hidden)
        return;
    hiddenForLock_ = hidden;
    if (!window_ || !open_)
        return;
    if (hidden) {
        window_->hide();
        return;
    }
    // Back where it was: the keys go back to the window that had them
    // before the lock, not to this one.
    window_->setProperty("_q_showWithoutActivating", true);
    window_->show();
    window_->setProperty("_q_showWithoutActivating", QVariant());
}

void FirstLaunchWindow::fitHeight(const QQuickItem& view, const QSize& least) {
    const QRect free = window_->screen()->availableGeometry();
    const QMargins frame = window_->frameMargins();
    const int most = std::max(least.height(), free.height() - frame.top() - frame.bottom());
    const int height = std::clamp(qCeil(view.implicitHeight()), least.height(), most);
    const int grown = height - window_->height();
    if (grown == 0)
        return;
    const QSize size(window_->width(), height);
    fixSize(size);
    const int top = free.top() + frame.top();
    const int y = std::max(top, std::min(window_->y() - grown / 2, free.bottom() + 1 - frame.bottom() - height));
    window_->setGeometry(window_->x(), y, size.width(), size.height());
}

void FirstLaunchWindow::fixSize(const QSize& size) {
    // The window is not resizable: its size is fixed.
    window_->setMaximumSize(size);
    window_->setMinimumSize(size);
}

void FirstLaunchWindow::present() {
    window_->show();
    window_->raise();
    window_->requestActivate();
}
