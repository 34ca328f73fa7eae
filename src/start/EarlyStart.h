#pragma once

#include "start/StartHandover.h"

#include <functional>
#include <future>
#include <memory>

class SingleInstance;

// The steps of a start that need no application object, taken on a thread of
// their own while the application object is made: this start claims the
// hand-over socket and, unless a running Tessilor answers on it, opens the
// store and reads the tray setting. The store comes back owned by the thread
// that made this. Handing over waits for the application object, which reads
// the command line.
class EarlyStart {
public:
    struct Outcome {
        // A running Tessilor answers: nothing was opened.
        bool anotherAnswers = false;
        // The store or its failure; no tray item yet.
        OpenedStore store;
        bool trayWanted = false;
    };

    using StoreOpener = std::function<std::unique_ptr<ModelContext>()>;

    // Starts the steps at once; `instance` must outlive them.
    EarlyStart(SingleInstance& instance, StoreOpener openStore);
    // Waits for the steps and gives what they found; once.
    Outcome finish();

    // The same steps on this thread, the store opened whoever answers: for a
    // start whose hand-over failed because the other Tessilor went away.
    static Outcome takeHere(SingleInstance& instance, const StoreOpener& openStore);

private:
    // std::async's future: its going waits for steps still running.
    std::future<Outcome> outcome_;
};
