#include "start/EarlyStart.h"

#include "start/EarlyTray.h"
#include "start/SingleInstance.h"

#include <QThread>

namespace {

void openStoreInto(EarlyStart::Outcome& outcome, const EarlyStart::StoreOpener& openStore) {
    try {
        outcome.store.context = openStore();
    } catch (const std::exception&) {
        outcome.store.failure = std::current_exception();
        return;
    }
    outcome.trayWanted = EarlyTray::wanted(*outcome.store.context);
}

} // namespace

EarlyStart::EarlyStart(SingleInstance& instance, StoreOpener openStore) {
    // Asked here, on the main thread, so Qt takes this thread as its main one.
    QThread* const owner = QThread::currentThread();
    outcome_ = std::async(std::launch::async, [&instance, openStore = std::move(openStore), owner] {
        Outcome outcome;
        outcome.anotherAnswers = instance.claim() == SingleInstance::Claim::anotherAnswers;
        if (outcome.anotherAnswers)
            return outcome;
        openStoreInto(outcome, openStore);
        // The records read so far are the context's children and go with it.
        if (outcome.store.context)
            outcome.store.context->moveToThread(owner);
        return outcome;
    });
}

EarlyStart::Outcome EarlyStart::finish() {
    return outcome_.get();
}

EarlyStart::Outcome EarlyStart::takeHere(SingleInstance& instance, const StoreOpener& openStore) {
    Outcome outcome;
    instance.claim();
    openStoreInto(outcome, openStore);
    return outcome;
}
