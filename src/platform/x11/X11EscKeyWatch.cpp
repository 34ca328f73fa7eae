/*
 * Turns raw key events from the X connection into Esc press and release signals. Starting selects
 * the raw events once, looks up which keycodes give Esc, then registers a listener; from then on
 * onEvent filters what the connection hands over. A listener_ of 0 means stopped, which makes
 * repeated starts and stops harmless.
 */
#include "platform/x11/X11EscKeyWatch.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11RawKeys.h"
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
    // The opcode outlives stop(), so a restart skips the selection but reads the keycodes afresh,
    // picking up a layout changed in between.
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
    xinputOpcode_ = X11RawKeys::select(connection_);
    return xinputOpcode_.has_value();
}

QList<xcb_keycode_t> X11EscKeyWatch::escKeycodes() {
    xcb_connection_t* c = connection_.xcb();
    const xcb_setup_t* setup = xcb_get_setup(c);
    const xcb_keycode_t first = setup->min_keycode;
    // Both ends count: keycodes 8 to 255 make 248, which still fits the request's 8-bit count.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    const Reply<xcb_get_keyboard_mapping_reply_t> mapping(xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, first, uint8_t(count)), nullptr));
    QList<xcb_keycode_t> codes;
    if (!mapping)
        return codes;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int length = xcb_get_keyboard_mapping_keysyms_length(mapping.get());
    const int perCode = mapping->keysyms_per_keycode;
    // The keysyms lie in one flat run, perCode for each keycode: with first 8 and perCode 7, index
    // 7 gives 8 + 7 / 7 = 9. A keycode with Esc on several levels is listed more than once, which
    // the lookup in onEvent tolerates.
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
    // Event type numbers are each extension's own, so the opcode has to match before event_type
    // means anything.
    if (generic.extension != *xinputOpcode_)
        return;
    if (generic.event_type != XCB_INPUT_RAW_KEY_PRESS &&
        generic.event_type != XCB_INPUT_RAW_KEY_RELEASE)
        return;
    const auto& raw = reinterpret_cast<const xcb_input_raw_key_press_event_t&>(event);
    if (!escCodes_.contains(xcb_keycode_t(raw.detail)))
        return;
    if (generic.event_type == XCB_INPUT_RAW_KEY_PRESS)
        emit escPressed(raw.time, (raw.flags & XCB_INPUT_KEY_EVENT_FLAGS_KEY_REPEAT) != 0);
    else
        emit escReleased(raw.time);
}
