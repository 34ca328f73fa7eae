#pragma once

#include <QImage>

#include <xcb/xcb.h>

// A window's background on X11: what the server paints wherever the window
// has drawn nothing, the moment it maps included (Qt leaves it none, so a
// window shows what lay beneath, black on a bare root, until its first frame).
namespace X11WindowPicture {

// Makes `picture` the window's background: a server pixmap of the window's
// depth, filled in strips the server accepts, which the window keeps for as
// long as it is its background. The picture is drawn from the window's
// top-left corner in device pixels. False when the window is gone or its
// pixels are not 32-bit ones in the server's order (the server then has
// nothing new).
bool setBackground(xcb_connection_t* connection, xcb_window_t window, const QImage& picture);

// No background again: the pixmap goes with the window's reference to it.
bool clearBackground(xcb_connection_t* connection, xcb_window_t window);

} // namespace X11WindowPicture
