// Waits, without loading the X server, for a window of a given class to be
// embedded in the system tray, and prints when it happened (nanoseconds since
// 1970, as `date +%s%N` gives them). bench/app-figures.sh starts it before a
// program and takes the program's start to its tray item from it: polling
// the tray's tree instead keeps the X server busy and slows the start it
// measures.
//
//   tessilor_tray_watch TRAY_WINDOW CLASS [TIMEOUT_MS]
//
// Prints "ready" once it listens; exits 1 when the timeout passes first.
#include <xcb/xcb.h>

#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

// WM_CLASS holds the instance name and the class name, each ended by a zero.
bool hasClass(xcb_connection_t* connection, xcb_window_t window, const std::string& wanted) {
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256),
        nullptr));
    if (!reply)
        return false;
    const char* value = static_cast<const char*>(xcb_get_property_value(reply.get()));
    const int length = xcb_get_property_value_length(reply.get());
    const std::string both(value, size_t(length));
    const size_t split = both.find('\0');
    return split != std::string::npos && both.compare(split + 1, wanted.size(), wanted) == 0 &&
           (split + 1 + wanted.size() == both.size() || both[split + 1 + wanted.size()] == '\0');
}

// Whether `window` is `ancestor` or lies inside it.
bool inside(xcb_connection_t* connection, xcb_window_t window, xcb_window_t ancestor) {
    while (window != XCB_WINDOW_NONE) {
        if (window == ancestor)
            return true;
        Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
        if (!tree || tree->parent == tree->root)
            return false;
        window = tree->parent;
    }
    return false;
}

long long nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s TRAY_WINDOW CLASS [TIMEOUT_MS]\n", argv[0]);
        return 2;
    }
    const auto tray = xcb_window_t(std::strtoul(argv[1], nullptr, 0));
    const std::string wanted = argv[2];
    const int timeoutMs = argc > 3 ? std::atoi(argv[3]) : 10000;

    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "tray watch: no X display\n");
        return 2;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    // A tray item starts as a top-level window: the tray reparents it out of
    // the root, and the root's substructure hears of it.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, screens.data->root, XCB_CW_EVENT_MASK, &mask);
    Reply<xcb_get_input_focus_reply_t> sync(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    std::printf("ready\n");
    std::fflush(stdout);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
    for (;;) {
        while (xcb_generic_event_t* raw = xcb_poll_for_event(connection)) {
            const Reply<xcb_generic_event_t> event(raw);
            if ((event->response_type & 0x7f) != XCB_REPARENT_NOTIFY)
                continue;
            const long long at = nowNs();
            const auto* reparent = reinterpret_cast<const xcb_reparent_notify_event_t*>(raw);
            if (hasClass(connection, reparent->window, wanted) &&
                inside(connection, reparent->parent, tray)) {
                std::printf("%lld\n", at);
                return 0;
            }
        }
        if (xcb_connection_has_error(connection))
            return 1;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0)
            return 1;
        ::poll(&descriptor, 1, int(left));
    }
}
