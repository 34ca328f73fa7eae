#include "app/EventsWindow.h"

#include "app/MainWindowController.h"
#include "app/QmlModule.h"
#include "services/AppServices.h"


EventsWindow::EventsWindow(AppServices& services, QQmlEngine& engine)
    : services_(services), engine_(engine) {}

EventsWindow::~EventsWindow() = default;

void EventsWindow::show() {
    if (!window_) {
        window_ = MainWindowController::makeWindow(
            engine_, QmlModule::fileUrl(QStringLiteral("ui/stats/EventsView.qml")),
            QStringLiteral("Recent events"),
            WindowStyle::Titled | WindowStyle::Closable | WindowStyle::Resizable, 560, 380,
            {{QStringLiteral("services"), QVariant::fromValue<QObject*>(&services_)}});
        // Closed, it goes: nothing of it keeps running until it is asked for again.
        QObject::connect(window_.get(), &QWindow::visibleChanged, window_.get(), [this](bool visible) {
            if (!visible && window_)
                window_.release()->deleteLater();
        });
    }
    window_->show();
    window_->raise();
    window_->requestActivate();
}
