// Figures of the settings screen under the software renderer, over a real
// store with every desktop facility faked:
//   open_ms     from making the screen to its first frame (median of 9, the
//               QML engine warm, as the main window's loader makes it);
//   chooser_ms  from pressing "+ add" to the first frame of the app chooser
//               listing 300 installed applications (median of 9);
//   store_ms    one setting changed and saved (median of 50).
// Targets: open under 200 ms, chooser under 300 ms, store under 50 ms.
// Run: bench/settings/settings-figures.sh
#include "services/ServicesFixture.h"
#include "start/FontFaces.h"
#include "ui/settings/SettingsModel.h"

#include "app/QmlModule.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

// Runs a local event loop until the window swaps a frame or the timeout quits it. Both ways end
// the same loop, so the flag tells them apart: false means no frame came in time. Only a swap
// signalled after the connection is made counts, so callers make their change first and then wait.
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

// Takes its own copy, so sorting leaves the caller's list in run order. With an even count it
// picks the upper of the two middle values: 50 values give index 25, the 26th smallest, while 9
// give index 4, the true middle. An empty list gives 0.
double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

// Searches depth first, the item itself before its children, and returns the first match or null.
// It walks the visual tree, so an item is found under its parent item, whatever QObject owns it.
// The starting item must not be null.
QQuickItem* findNamed(QQuickItem* item, const QString& name) {
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findNamed(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv) {
    // Both this and the graphics API below have to be settled before the application and the first
    // window exist. A platform already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    FontFaces::registerBundledFonts();
    QTemporaryDir config;
    // Set before the fixture is built, so that whatever looks up the config directory from here on
    // gets the temporary one.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());

    ServicesFixture fixture;
    for (int i = 0; i < 300; ++i) {
        // The number is padded to three digits, App000 to App299, so the ids are distinct and
        // sorting by text matches numeric order.
        fixture.platform.applications.installed.append(
            {QStringLiteral("org.example.App%1").arg(i, 3, 10, QLatin1Char('0')),
             QStringLiteral("Application %1").arg(i, 3, 10, QLatin1Char('0')),
             QStringLiteral("applications-other")});
    }

    QQmlEngine engine;
    // The screen inside a modal stage, as the main window holds it.
    QQmlComponent host(&engine);
    host.setData("import QtQuick\nimport Tessilor\nModalStage { width: 1008; height: 760 }", QUrl());
    QQuickWindow window;
    window.resize(1008, 760);
    auto* stage = qobject_cast<QQuickItem*>(host.create());
    if (!stage) {
        std::fprintf(stderr, "%s\n", qPrintable(host.errorString()));
        return 1;
    }
    stage->setParentItem(window.contentItem());
    window.show();
    // Draws the empty stage once, which keeps the window's own first frame out of the figures.
    waitForFrame(window, 5000);

    QQmlComponent screen(&engine, QmlModule::fileUrl(QStringLiteral("ui/settings/SettingsScreen.qml")));
    QList<double> opens;
    QList<double> choosers;
    // Run 0 warms up and is not recorded, leaving nine values in each list.
    for (int run = 0; run < 10; ++run) {
        QElapsedTimer clock;
        clock.start();
        QObject* object = screen.createWithInitialProperties(
            {{QStringLiteral("services"), QVariant::fromValue<QObject*>(fixture.services.get())}});
        auto* item = qobject_cast<QQuickItem*>(object);
        if (!item) {
            std::fprintf(stderr, "%s\n", qPrintable(screen.errorString()));
            return 1;
        }
        item->setParentItem(stage);
        item->setSize(stage->size());
        if (!waitForFrame(window, 5000))
            return 1;
        if (run > 0)
            opens.append(double(clock.nsecsElapsed()) / 1e6);

        QQuickItem* chips = findNamed(item, QStringLiteral("allowedChips"));
        // Restarted after the lookup, so the search for the chips is not part of the chooser
        // figure.
        clock.restart();
        QMetaObject::invokeMethod(chips, "openChooser");
        if (!waitForFrame(window, 5000))
            return 1;
        if (run > 0)
            choosers.append(double(clock.nsecsElapsed()) / 1e6);
        // Looked up from the stage, which also covers items placed beside the screen. The check
        // comes after the figure is taken, and a short list ends the bench instead of passing as a
        // fast one.
        QQuickItem* list = findNamed(stage, QStringLiteral("appList"));
        if (!list || list->property("count").toInt() != 300) {
            std::fprintf(stderr, "the chooser does not list the 300 applications\n");
            return 1;
        }
        QMetaObject::invokeMethod(chips, "closeChooser");
        waitForFrame(window, 1000);
        // Deleting the item takes it out of the stage, so the next run starts with no earlier
        // screen for the lookups to find.
        delete item;
    }

    SettingsModel model(*fixture.services);
    model.load();
    QList<double> stores;
    for (int i = 0; i < 50; ++i) {
        QElapsedTimer clock;
        clock.start();
        // Alternates true and false, so from the second call on each one differs from the value
        // set before it.
        model.setPenaltyMode(i % 2 == 0);
        stores.append(double(clock.nsecsElapsed()) / 1e6);
    }

    std::printf("{\"renderer\": \"software\", \"platform\": \"%s\", \"open_ms\": %.1f, "
                "\"chooser_ms\": %.1f, \"store_ms\": %.2f}\n",
                qPrintable(QGuiApplication::platformName()), median(opens), median(choosers),
                median(stores));
    return 0;
}
