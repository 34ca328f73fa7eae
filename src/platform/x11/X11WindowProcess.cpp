/*
 * Finds the pid behind a window from two sources, the server's X-Resource extension and the
 * window's own _NET_WM_PID. The constructor settles which of them can be asked, ask() sends the
 * requests, and answer() collects the replies and prefers the server's number. Because the two
 * halves are separate, a caller can ask about many windows before waiting for the first reply.
 * Each Question is to be answered once, since reading a reply uses up its cookie.
 */
#include "platform/x11/X11WindowProcess.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11WindowList.h"

#include <cstdlib>
#include <optional>

using x11probes::Reply;

namespace {

std::optional<qint64> serverPidOf(const xcb_res_query_client_ids_reply_t* reply) {
    if (reply == nullptr)
        return std::nullopt;
    auto it = xcb_res_query_client_ids_ids_iterator(reply);
    for (; it.rem > 0; xcb_res_client_id_value_next(&it)) {
        // One reply can carry several values, so entries of another kind or without data are
        // passed over, and a pid of 0 counts as unknown.
        if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) == 0 ||
            xcb_res_client_id_value_value_length(it.data) < 1)
            continue;
        const uint32_t pid = *xcb_res_client_id_value_value(it.data);
        if (pid > 0)
            return qint64(pid);
    }
    return std::nullopt;
}

} // namespace

X11WindowProcess::X11WindowProcess(X11Connection& connection)
    : connection_(connection), claimedPid_(connection.atom("_NET_WM_PID")) {
    xcb_connection_t* c = connection.xcb();
    // This answer is cached by the connection and must not be freed, unlike the version reply
    // below.
    const xcb_query_extension_reply_t* res = xcb_get_extension_data(c, &xcb_res_id);
    if (res == nullptr || res->present == 0)
        return;
    const Reply<xcb_res_query_version_reply_t> version(
        xcb_res_query_version_reply(c, xcb_res_query_version(c, 1, 2), nullptr));
    // Client ids came with version 1.2: 1.1 fails this test, 1.2 and 2.0 pass.
    serverTells_ = version && (version->server_major > 1 ||
                               (version->server_major == 1 && version->server_minor >= 2));
}

X11WindowProcess::Question X11WindowProcess::ask(xcb_window_t window) const {
    xcb_connection_t* c = connection_.xcb();
    // A cookie left at sequence 0 means "not asked", which is how answer() knows which replies to
    // wait for.
    Question question;
    if (serverTells_) {
        const xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
        question.server = xcb_res_query_client_ids(c, 1, &spec);
    }
    if (claimedPid_ != XCB_ATOM_NONE)
        question.claimed = xcb_get_property(c, 0, window, claimedPid_, XCB_ATOM_CARDINAL, 0, 1);
    return question;
}

qint64 X11WindowProcess::answer(const Question& question, bool& vanished) const {
    xcb_connection_t* c = connection_.xcb();
    std::optional<qint64> pid;
    if (question.server.sequence != 0) {
        xcb_generic_error_t* error = nullptr;
        const Reply<xcb_res_query_client_ids_reply_t> reply(
            xcb_res_query_client_ids_reply(c, question.server, &error));
        // A window that is gone is a bad value to this request.
        if (error != nullptr && (error->error_code == XCB_VALUE || error->error_code == XCB_WINDOW))
            vanished = true;
        std::free(error);
        pid = serverPidOf(reply.get());
    }
    // Read even when the server has already given a pid: an unread reply would stay queued in the
    // connection, and its error also shows that the window is gone.
    if (question.claimed.sequence != 0) {
        xcb_generic_error_t* error = nullptr;
        const Reply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(c, question.claimed, &error));
        if (error != nullptr && error->error_code == XCB_WINDOW)
            vanished = true;
        std::free(error);
        // The claim fills in only for a missing server answer: with 4120 from the server and 2 in
        // the property, the result is 4120. The format and length tests come before the value is
        // read as a 32-bit number.
        if (!pid && reply && reply->format == 32 &&
            xcb_get_property_value_length(reply.get()) >= int(sizeof(uint32_t)))
            pid = qint64(*static_cast<const uint32_t*>(xcb_get_property_value(reply.get())));
    }
    return pid.value_or(0);
}

qint64 X11WindowProcess::of(xcb_window_t window) const {
    bool vanished = false;
    const qint64 pid = answer(ask(window), vanished);
    // The window can go between the two requests, so a pid from the first is dropped when the
    // second finds no window.
    return vanished ? 0 : pid;
}
