#pragma once

#include <cstdint>
#include <optional>

class X11Connection;

// Raw key events (XInput 2) on the connection's root window: they arrive
// whatever grab is active. The server keeps one selection per client and
// window, so every user of the connection asks for everything any of them
// needs: presses and releases.
namespace X11RawKeys {

// The XInput extension's opcode once the selection is in place; none when the
// server lacks XInput 2 or refuses the selection.
std::optional<std::uint8_t> select(X11Connection& connection);

} // namespace X11RawKeys
