#include "app/FirstLaunchWindow.h"

#include "app/FirstLaunchModel.h"
#include "app/MainWindowController.h"
#include "app/QmlModule.h"
#include "app/WindowPlacement.h"

#include <optional>

FirstLaunchWindow::FirstLaunchWindow(AppServices& services, QQmlEngine& engine)
    : services_(services), engine_(engine) {}

FirstLaunchWindow::~FirstLaunchWindow() = default;

void FirstLaunchWindow::show(bool highlightAccessibility, std::function<void()> onEnter) {
    if (!window_) {
        model_ = std::make_unique<FirstLaunchModel>(services_, highlightAccessibility,
                                                    std::move(onEnter));
        window_ = MainWindowController::makeWindow(
            engine_, QmlModule::fileUrl(QStringLiteral("ui/shell/FirstLaunchView.qml")),
            QStringLiteral("Welcome to Tessilor"), WindowStyle::Titled | WindowStyle::Closable, 800,
            640, {{QStringLiteral("permissions"), QVariant::fromValue<QObject*>(model_.get())}});
        // Centred in the free area, title bar included.
        WindowPlacement::place(*window_, nullptr, std::nullopt, window_->size());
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
    if (hidden)
        window_->hide();
    else
        present();
}

void FirstLaunchWindow::present() {
    window_->show();
    window_->raise();
    window_->requestActivate();
}
