// The floor under Tessilor's start: a program that loads the Qt libraries
// Tessilor links and then does nothing. bench/app-figures.sh times it from
// start to exit beside Tessilor's start to its tray item. With --tray it is
// the floor of the tray item itself: the application object and a tray icon
// of one colour, nothing else, until it is stopped (its class is
// "TessilorFloor", which the script looks for in the tray).
#include <QApplication>
#include <QDBusConnection>
#include <QIcon>
#include <QLocalSocket>
#include <QPixmap>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSystemTrayIcon>

#include <cstring>

int main(int argc, char** argv) {
    // One use of each library, so the linker keeps it.
    const void* volatile used[] = {&QApplication::staticMetaObject, &QDBusConnection::staticMetaObject,
                                   &QLocalSocket::staticMetaObject, &QQmlEngine::staticMetaObject,
                                   &QQuickWindow::staticMetaObject};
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
