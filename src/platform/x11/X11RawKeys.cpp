/*
 * Asks the server for raw key events on the root window, after checking that XInput 2 is there; a
 * failure at any step gives nullopt.
 */
#include "platform/x11/X11RawKeys.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11WindowList.h"

#include <xcb/xinput.h>

#include <cstdlib>

using x11probes::Reply;

namespace X11RawKeys {

std::optional<std::uint8_t> select(X11Connection& connection) {
    xcb_connection_t* c = connection.xcb();
    const xcb_query_extension_reply_t* xinput = xcb_get_extension_data(c, &xcb_input_id);
    if (xinput == nullptr || xinput->present == 0)
        return std::nullopt;
    // The version has to be announced before other XInput 2 requests are made on this connection.
    const Reply<xcb_input_xi_query_version_reply_t> version(
        xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr));
    if (!version || version->major_version < 2)
        return std::nullopt;
    // The mask word must directly follow its header, whose 1 is the mask's length in 4-byte units.
    struct {
        xcb_input_event_mask_t head;
        uint32_t mask;
    } selection{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
                XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE};
    xcb_generic_error_t* error = xcb_request_check(
        c, xcb_input_xi_select_events_checked(c, connection.root(), 1, &selection.head));
    if (error != nullptr) {
        std::free(error);
        return std::nullopt;
    }
    // Callers need the opcode to tell XInput's generic events from those of other extensions.
    return xinput->major_opcode;
}

} // namespace X11RawKeys
