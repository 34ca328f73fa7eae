#pragma once

#include <QString>
#include <QVariantMap>

#include <memory>

class QQmlEngine;
class QQuickItem;
class QQuickWindow;

// The session's windows: frameless Qt Quick windows with a clear background
// whose content is one of the session views.
namespace SessionWindowFactory {

enum class Sizing {
    FillWindow, // the view takes the window's size
    FitContent, // the window takes the view's implicit size, and follows it
};

// `file` is the view's path under src/ ("ui/session/TimerPanel.qml"). A view
// that cannot be loaded is a programming error: reported, and the window left empty.
std::unique_ptr<QQuickWindow> make(QQmlEngine& engine, const QString& file,
                                   const QVariantMap& properties, Sizing sizing);

// The root view of a window `make` built; none when it failed to load.
QQuickItem* rootView(QQuickWindow& window);

} // namespace SessionWindowFactory
