#include "app/EventsWindow.h"

#include "app/MainWindowController.h"
#include "app/QmlModule.h"
#include "app/WindowPlacement.h"
#include "services/AppServices.h"

EventsWindow::EventsWindow(AppServices& services, QQmlEngine& engine)
    : services_(services), engine_(engine) {}

EventsWindow::~EventsWindow() = default;

void EventsWindow::show(QScreen* screen) {
    if (!window_) {
        window_ = MainWindowController::makeWindow(
            engine_, QmlModule::fileUrl(QStringLiteral("ui/stats/EventsView.qml")),
            QStringLiteral("Recent events"),
            WindowStyle::Titled | WindowStyle::Closable | WindowStyle::Resizable,
            defaultSize.width(), defaultSize.height(),
            {{QStringLiteral("services"), QVariant::fromValue<QObject*>(&services_)}});
        const bool reopened = lastFrame_.has_value() && lastScreen_ != nullptr;
        WindowPlacement::place(*window_, reopened ? lastScreen_.data() : screen,
                               reopened ? lastFrame_ : std::nullopt, window_->minimumSize());
        // Closed, it goes: nothing of it keeps running until it is asked for again.
        QObject::connect(window_.get(), &QWindow::visibleChanged, window_.get(), [this](bool visible) {
            if (!visible && window_) {
                lastFrame_ = WindowPlacement::savedFrame(*window_);
                lastScreen_ = window_->screen();
                window_.release()->deleteLater();
            }
        });
    }
    window_->show();
    window_->raise();
    window_->requestActivate();
}
