#include "platform/x11/X11EscKeyWatch.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11ShortcutKeys.h"
#include "platform/x11/X11WindowList.h"

#include <xcb/xinput.h>

using x11probes::Reply;

X11EscKeyWatch::X11EscKeyWatch(X11Connection& connection) : connection_(connection) {}

X11EscKeyWatch::~X11EscKeyWatch() {
    stop();
}

bool X11EscKeyWatch::start() {
    if (listener_ != 0)
        return true;
    if (!xinputOpcode_ && !selectRawKeys())
        return false;
    escCodes_ = escKeycodes();
    if (escCodes_.isEmpty())
        return false;
    listener_ = connection_.addListener([this](const xcb_generic_event_t& event) { onEvent(event); });
    return true;
}

void X11EscKeyWatch::stop() {
    if (listener_ != 0)
        connection_.removeListener(listener_);
    listener_ = 0;
}

bool X11EscKeyWatch::selectRawKeys() {
    xcb_connection_t* c = connection_.xcb();
    const xcb_query_extension_reply_t* xinput = xcb_get_extension_data(c, &xcb_input_id);
    if (xinput == nullptr || xinput->present == 0)
        return false;
    const Reply<xcb_input_xi_query_version_reply_t> version(
        xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr));
    if (!version || version->major_version < 2)
        return false;
    // One selection per client and window: the key-idle probe's raw presses
    // are kept by asking for them too.
    struct {
        xcb_input_event_mask_t head;
        uint32_t mask;
    } selection{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
                XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE};
    xcb_generic_error_t* error = xcb_request_check(
        c, xcb_input_xi_select_events_checked(c, connection_.root(), 1, &selection.head));
    if (error != nullptr) {
        std::free(error);
        return false;
    }
    xinputOpcode_ = xinput->major_opcode;
    return true;
}

QList<xcb_keycode_t> X11EscKeyWatch::escKeycodes() {
    xcb_connection_t* c = connection_.xcb();
    const xcb_setup_t* setup = xcb_get_setup(c);
    const xcb_keycode_t first = setup->min_keycode;
    const int count = setup->max_keycode - setup->min_keycode + 1;
    const Reply<xcb_get_keyboard_mapping_reply_t> mapping(xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, first, uint8_t(count)), nullptr));
    QList<xcb_keycode_t> codes;
    if (!mapping)
        return codes;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int length = xcb_get_keyboard_mapping_keysyms_length(mapping.get());
    const int perCode = mapping->keysyms_per_keycode;
    for (int i = 0; perCode > 0 && i < length; ++i) {
        if (keysyms[i] == X11ShortcutKeys::Keysym::escape)
            codes.append(xcb_keycode_t(first + i / perCode));
    }
    return codes;
}

void X11EscKeyWatch::onEvent(const xcb_generic_event_t& event) {
    if ((event.response_type & 0x7f) != XCB_GE_GENERIC || !xinputOpcode_)
        return;
    const auto& generic = reinterpret_cast<const xcb_ge_generic_event_t&>(event);
    if (generic.extension != *xinputOpcode_)
        return;
    if (generic.event_type != XCB_INPUT_RAW_KEY_PRESS &&
        generic.event_type != XCB_INPUT_RAW_KEY_RELEASE)
        return;
    const auto& raw = reinterpret_cast<const xcb_input_raw_key_press_event_t&>(event);
    if (!escCodes_.contains(xcb_keycode_t(raw.detail)))
        return;
    if (generic.event_type == XCB_INPUT_RAW_KEY_PRESS)
        emit escPressed((raw.flags & XCB_INPUT_KEY_EVENT_FLAGS_KEY_REPEAT) != 0);
    else
        emit escReleased();
}
