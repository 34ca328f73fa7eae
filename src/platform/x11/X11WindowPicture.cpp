/*
 * Uploads a picture into a pixmap on the X server and installs it as a window's background, or
 * takes the background away. The window's depth and the server's pixel format decide first whether
 * the pixels can be sent as they are; only then is a pixmap created, filled strip by strip and
 * handed to the window. Both entry points wait for the server's verdict on the attribute change
 * and return it, then flush.
 */
#include "platform/x11/X11WindowPicture.h"

#include "platform/x11/X11WindowList.h"

#include <algorithm>
#include <cstdlib>

using x11probes::Reply;

namespace X11WindowPicture {

namespace {

// Bits per pixel of the server's pixmaps of `depth`; 0 when it has none.
int bitsPerPixel(xcb_connection_t* connection, uint8_t depth) {
    // The setup data came with the connection and belongs to it, so it is neither requested again
    // nor freed.
    const xcb_setup_t* setup = xcb_get_setup(connection);
    for (xcb_format_iterator_t it = xcb_setup_pixmap_formats_iterator(setup); it.rem != 0;
         xcb_format_next(&it)) {
        if (it.data->depth == depth)
            return it.data->bits_per_pixel;
    }
    return 0;
}

// Blocks until the server has processed the request. The cookie must come from a "_checked" call;
// errors of other requests go to the event queue instead.
bool checked(xcb_connection_t* connection, xcb_void_cookie_t cookie) {
    xcb_generic_error_t* error = xcb_request_check(connection, cookie);
    std::free(error);
    return error == nullptr;
}

} // namespace

bool setBackground(xcb_connection_t* connection, xcb_window_t window, const QImage& picture) {
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    // Nothing has been created on the server yet, so leaving here or at the format test below
    // needs no clean-up.
    if (!geometry || picture.isNull())
        return false;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const int depth = geometry->depth;
    // Depth and storage size are separate: a depth 24 pixmap usually takes 32 bits per pixel with
    // one byte unused, and the 4-byte row arithmetic below relies on that.
    if ((depth != 24 && depth != 32) || bitsPerPixel(connection, uint8_t(depth)) != 32 ||
        setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return false;
    // 32-bit pixels, blue first in memory: Qt's (A)RGB32 on a little-endian machine.
    const QImage pixels = picture.convertToFormat(depth == 32 ? QImage::Format_ARGB32_Premultiplied
                                                              : QImage::Format_RGB32);
    // Pixel positions in the protocol are signed 16-bit, and `top` is sent as one, so larger
    // pictures are cut at 32767.
    const uint16_t width = uint16_t(std::min(pixels.width(), 32767));
    const uint16_t height = uint16_t(std::min(pixels.height(), 32767));
    const xcb_pixmap_t pixmap = xcb_generate_id(connection);
    // A background pixmap must have the window's own depth, or the server refuses the attribute
    // change.
    xcb_create_pixmap(connection, uint8_t(depth), pixmap, window, width, height);
    const xcb_gcontext_t gc = xcb_generate_id(connection);
    xcb_create_gc(connection, gc, pixmap, 0, nullptr);
    // Rows in strips that fit a request (its length counts 4-byte units).
    const uint32_t rowBytes = uint32_t(width) * 4;
    // With a limit of 65535 units this gives 262140 - 64 = 262076 bytes, the 64 leaving room for
    // the request header. A 1920 pixel row takes 7680 bytes, so a strip holds 34 rows, and a 1080
    // row picture goes out in 32 strips, the last with 26 rows.
    const uint64_t requestBytes =
        std::min<uint64_t>(uint64_t(xcb_get_maximum_request_length(connection)) * 4 - 64, 1u << 22);
    const int rowsPerStrip = std::max(1, int(requestBytes / rowBytes));
    for (int top = 0; top < height; top += rowsPerStrip) {
        const int rows = std::min(rowsPerStrip, height - top);
        // Each strip's rows, packed (a QImage row may be padded).
        QByteArray strip;
        strip.reserve(qsizetype(rowBytes) * rows);
        for (int y = top; y < top + rows; ++y)
            strip.append(reinterpret_cast<const char*>(pixels.constScanLine(y)), rowBytes);
        xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, width, uint16_t(rows), 0,
                      int16_t(top), 0, uint8_t(depth), uint32_t(strip.size()),
                      reinterpret_cast<const uint8_t*>(strip.constData()));
    }
    // The server handles a connection's requests in order, so the strips are drawn before the
    // context goes.
    xcb_free_gc(connection, gc);
    const bool set = checked(connection, xcb_change_window_attributes_checked(
                                             connection, window, XCB_CW_BACK_PIXMAP, &pixmap));
    // The window holds the pixmap while it is its background.
    xcb_free_pixmap(connection, pixmap);
    // The check has already waited for the attribute change, but the request to free the pixmap
    // may still sit in the output buffer.
    xcb_flush(connection);
    return set;
}

bool clearBackground(xcb_connection_t* connection, xcb_window_t window) {
    const uint32_t none = XCB_BACK_PIXMAP_NONE;
    const bool cleared = checked(connection, xcb_change_window_attributes_checked(
                                                 connection, window, XCB_CW_BACK_PIXMAP, &none));
    xcb_flush(connection);
    return cleared;
}

} // namespace X11WindowPicture
