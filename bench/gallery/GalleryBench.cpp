// Figures of the design gallery under the software renderer:
//   first_frame_ms  from the start of building the window (QML engine
//                   included) to its first frame on screen, in a fresh process;
//   scroll_fps      frames drawn per second while the page scrolls by 24
//                   points a frame, top to bottom and back.
// Run it a few times (bench/gallery/gallery-figures.sh does) on the platform
// you care about: offscreen by default, or xcb under Xvfb.
#include "app/MainWindowController.h"
#include "app/QmlModule.h"
#include "start/FontFaces.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>

#include <cstdio>

namespace {

bool waitForFrame(QQuickWindow& window, int timeoutMs) {
    QEventLoop loop;
    bool swapped = false;
    const auto connection = QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, [&] {
        swapped = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(connection);
    return swapped;
}

QQuickItem* findScroll(QQuickItem* item) {
    if (item->objectName() == QStringLiteral("galleryScroll"))
        return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findScroll(child))
            return found;
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    FontFaces::registerBundledFonts();

    QElapsedTimer clock;
    clock.start();
    QQmlEngine engine;
    auto window = MainWindowController::makeWindow(
        engine, QmlModule::fileUrl(QStringLiteral("ui/gallery/Gallery.qml")), QStringLiteral("Gallery"),
        WindowStyle::Titled | WindowStyle::Closable | WindowStyle::Resizable, 1100, 860);
    window->show();
    if (!waitForFrame(*window, 10000)) {
        std::fprintf(stderr, "the gallery drew no frame\n");
        return 1;
    }
    const double firstFrameMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;

    QQuickItem* scroll = findScroll(window->contentItem());
    auto* flickable = scroll ? scroll->property("flickable").value<QQuickItem*>() : nullptr;
    if (!flickable) {
        std::fprintf(stderr, "no scroll area in the gallery\n");
        return 1;
    }
    const qreal bottom = flickable->property("contentHeight").toReal() - flickable->height();
    int frames = 0;
    clock.restart();
    for (int pass = 0; pass < 2; ++pass) {
        for (qreal y = 0; y <= bottom; y += 24) {
            flickable->setProperty("contentY", pass == 0 ? y : bottom - y);
            if (!waitForFrame(*window, 1000))
                break;
            ++frames;
        }
    }
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    std::printf("{\"renderer\": \"software\", \"platform\": \"%s\", \"first_frame_ms\": %.1f, "
                "\"scroll_frames\": %d, \"scroll_fps\": %.1f}\n",
                qPrintable(QGuiApplication::platformName()), firstFrameMs, frames,
                seconds > 0 ? frames / seconds : 0.0);
    return 0;
}
