// The floor under Tessilor's start: a program that loads the Qt libraries
// Tessilor links and then does nothing. bench/app-figures.sh times it from
// start to exit beside Tessilor's start to its tray item. With --tray it is
// the floor of the tray item itself: the application object and a tray icon
// of one colour, nothing else, until it is stopped (its class is
// "TessilorFloor", which the script looks for in the tray). With --window it
// is the floor of what a window leaves behind: it opens a plain Qt Quick
// window, draws it, destroys it, and prints its proportional memory (kB) and
// thread count before and a few seconds after ("before PSS THREADS", "after
// PSS THREADS"). Under OpenGL the difference is what the GL driver keeps once
// it is loaded.
#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QLocalSocket>
#include <QPixmap>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

void printFigures(const char* when) {
    qint64 pssKb = 0;
    QFile rollup(QStringLiteral("/proc/self/smaps_rollup"));
    if (rollup.open(QIODevice::ReadOnly))
        for (const QByteArray& line : rollup.readAll().split('\n'))
            if (line.startsWith("Pss:"))
                pssKb = line.simplified().split(' ').value(1).toLongLong();
    const auto threads = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
    std::printf("%s %lld %lld\n", when, static_cast<long long>(pssKb), static_cast<long long>(threads));
    std::fflush(stdout);
}

int windowFloor(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TessilorFloor"));
    printFigures("before");
    auto* window = new QQuickWindow;
    window->setColor(Qt::darkMagenta);
    window->resize(1100, 720);
    int frames = 0;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        if (++frames != 1)
            return;
        // Drawn once; then gone, as Tessilor drops its main window.
        QTimer::singleShot(1000, [&] {
            delete window;
            window = nullptr;
            QTimer::singleShot(5000, [&] {
                printFigures("after");
                QApplication::quit();
            });
        });
    });
    window->show();
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv) {
    // One use of each library, so the linker keeps it.
    const void* volatile used[] = {&QApplication::staticMetaObject, &QDBusConnection::staticMetaObject,
                                   &QLocalSocket::staticMetaObject, &QQmlEngine::staticMetaObject,
                                   &QQuickWindow::staticMetaObject};
    if (argc >= 2 && std::strcmp(argv[1], "--window") == 0)
        return windowFloor(argc, argv);
    if (argc < 2 || std::strcmp(argv[1], "--tray") != 0)
        return used[0] == nullptr ? 1 : 0;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TessilorFloor"));
    QPixmap picture(22, 22);
    picture.fill(Qt::darkMagenta);
    QSystemTrayIcon tray{QIcon(picture)};
    tray.show();
    return QApplication::exec();
}
