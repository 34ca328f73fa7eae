// Writes a store as Tessilor leaves it when it stops in the middle of a work
// block: set up, no question due, one session of one work block that allows
// one application, started a minute ago. bench/work-block-figures.sh writes
// its store with it before Tessilor's start takes the block up again.
//
//   tessilor_work_block_store STORE APP_ID [MINUTES]
//
// APP_ID is the allowed application's desktop-entry id (e.g. debian-xterm);
// MINUTES the block's length, 180 by default.
#include "SetUpStore.h"

#include "db/StoreError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <exception>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3 || args.size() > 4) {
        std::fprintf(stderr, "usage: tessilor_work_block_store STORE APP_ID [MINUTES]\n");
        return 2;
    }
    const QString path = args.at(1);
    const QString appId = args.at(2);
    qint64 minutes = 180;
    if (args.size() == 4) {
        bool ok = false;
        minutes = args.at(3).toLongLong(&ok);
        if (!ok || minutes < 2) {
            std::fprintf(stderr, "tessilor_work_block_store: MINUTES is a whole number of 2 or more, not '%s'\n",
                         qPrintable(args.at(3)));
            return 2;
        }
    }
    if (appId.isEmpty()) {
        std::fprintf(stderr, "tessilor_work_block_store: APP_ID is empty\n");
        return 2;
    }
    try {
        QDir().mkpath(QFileInfo(path).absolutePath());
        const std::unique_ptr<ModelContext> context = TessilorStore::makeContainer(path);
        const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-60);
        markInAWorkBlock(*context, QStringLiteral("figures"),
                         SessionBlock{0, QStringLiteral("Work"), QStringLiteral("Figures"), BlockKind::work, minutes,
                                      std::nullopt, {appId}, {}},
                         start);
        context->save();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tessilor_work_block_store: %s: %s\n", qPrintable(path), e.what());
        return 1;
    }
    return 0;
}
