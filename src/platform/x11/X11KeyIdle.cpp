/*
 * Answers how long the keyboard has been idle from the best source at hand. The constructor notes
 * when watching began, checks for the screen saver extension and, if asked to, listens for raw
 * presses. Each question then tries the last press, the server's idle time and the watching time,
 * in that order.
 */
#include "platform/x11/X11KeyIdle.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11RawKeys.h"
#include "platform/x11/X11WindowList.h"

#include <xcb/screensaver.h>
#include <xcb/xinput.h>

#include <ctime>

using x11probes::Reply;

X11KeyIdle::X11KeyIdle(X11Connection& connection, Source source)
    : connection_(connection), watchingSince_(bootTime()) {
    xcb_connection_t* c = connection_.xcb();
    const xcb_query_extension_reply_t* screenSaver = xcb_get_extension_data(c, &xcb_screensaver_id);
    hasScreenSaver_ = screenSaver != nullptr && screenSaver->present != 0;
    if (source == Source::rawKeys && selectRawKeyPresses()) {
        // Added only once the selection succeeded, so the lambda can dereference xinputOpcode_
        // unchecked.
        listener_ = connection_.addListener([this](const xcb_generic_event_t& event) {
            if ((event.response_type & 0x7f) != XCB_GE_GENERIC)
                return;
            const auto& generic = reinterpret_cast<const xcb_ge_generic_event_t&>(event);
            if (generic.extension == *xinputOpcode_ &&
                generic.event_type == XCB_INPUT_RAW_KEY_PRESS)
                lastPress_ = bootTime();
        });
    }
}

X11KeyIdle::~X11KeyIdle() {
    if (listener_ != 0)
        connection_.removeListener(listener_);
}

bool X11KeyIdle::selectRawKeyPresses() {
    xinputOpcode_ = X11RawKeys::select(connection_);
    return xinputOpcode_.has_value();
}

double X11KeyIdle::secondsSinceLastKeyPress() {
    // After one raw press the server's idle time is not asked again, so mouse movement no longer
    // shortens the answer.
    if (lastPress_)
        return std::chrono::duration<double>(bootTime() - *lastPress_).count();
    if (const auto idle = serverIdleSeconds())
        return *idle;
    return std::chrono::duration<double>(bootTime() - watchingSince_).count();
}

std::optional<double> X11KeyIdle::serverIdleSeconds() {
    if (!hasScreenSaver_)
        return std::nullopt;
    xcb_connection_t* c = connection_.xcb();
    const Reply<xcb_screensaver_query_info_reply_t> info(xcb_screensaver_query_info_reply(
        c, xcb_screensaver_query_info(c, connection_.root()), nullptr));
    // A failed query gives no value rather than zero, which would read as a key pressed just now.
    if (!info)
        return std::nullopt;
    // Dividing by a double keeps the fraction: 1500 ms gives 1.5 s.
    return info->ms_since_user_input / 1000.0;
}

X11KeyIdle::Instant X11KeyIdle::bootTime() {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    // Only differences between two of these readings are used, so both ends must come from this
    // clock.
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}
