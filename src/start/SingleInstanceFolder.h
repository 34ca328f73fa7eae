#pragma once

#include <QString>

#include <sys/types.h>

#include <optional>

// The folder that holds the hand-over socket. Whoever can write into it can
// answer a second start in Tessilor's place, so it must be the user's alone:
// a real folder (no link), owned by the user, with mode 0700.
namespace SingleInstanceFolder {

// Why `folder` cannot hold the socket of `user`, or none when it can.
std::optional<QString> problem(const QString& folder, uid_t user);

// Makes `folder` with mode 0700 when it is missing (its parent must exist),
// then checks it as `problem` does. A folder that was there already is never
// repaired: its mode or owner may have let someone in.
std::optional<QString> prepare(const QString& folder, uid_t user);

// $XDG_RUNTIME_DIR when it is set and passes the check, else
// "tessilor-<uid>" in the temporary folder.
QString defaultFolder(uid_t user);

} // namespace SingleInstanceFolder
