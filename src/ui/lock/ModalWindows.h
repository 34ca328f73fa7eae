#pragma once

// Tessilor's modal windows (its file dialogs, run with exec()) block the keys
// and clicks of every other window of Tessilor, the lock's included. A lock
// cancels them as it comes: the dialog returns as if its Cancel were pressed,
// so nothing chosen in it is acted on, and the lock takes the keyboard and
// the pointer from its first key.
namespace ModalWindows {

// Cancels every modal window, the innermost first.
void cancelAll();

} // namespace ModalWindows
