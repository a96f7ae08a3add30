/*
 * Speaks to the X server over a connection of its own, separate from that of the program under
 * test. Lookups wait for the server's reply and turn a failed one into an empty or zero result,
 * while sent events are buffered until a flush. The fake tray borrows the connection, so the
 * connection must outlive it, and it reads that connection's event queue to collect dock requests.
 */
#include "X11Desktop.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace tavelund::testing {
namespace {

// xcb hands out replies allocated with malloc that the caller must release with free, so the
// default deleter would be wrong here. A null reply, which means the request failed, is held
// without harm.
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
ReplyPtr<Reply> owned(Reply* reply) {
    return ReplyPtr<Reply>(reply, &std::free);
}

constexpr uint32_t kRequestDock = 0;  // SYSTEM_TRAY_REQUEST_DOCK

// Zeroing first leaves the data words a caller does not set at 0. Format 32 makes the server treat
// the payload as five 32-bit values, which is why the callers fill data32.
xcb_client_message_event_t clientMessage(xcb_window_t window, xcb_atom_t type) {
    xcb_client_message_event_t message;
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    return message;
}

}  // namespace

X11Connection::X11Connection() {
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber_);
    // xcb_connect returns an object even when it fails, so the error has to be asked for and the
    // object still released. connection_ then stays null, which is what connected() reports.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    connection_ = connection;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    // Screens can only be reached by stepping through the iterator: for display ":0.1" the number
    // is 1, so one step leads to the second screen's root.
    for (int i = 0; i < screenNumber_; ++i) {
        xcb_screen_next(&screens);
    }
    root_ = screens.data->root;
}

X11Connection::~X11Connection() {
    if (connection_) {
        xcb_disconnect(connection_);
    }
}

xcb_atom_t X11Connection::atom(const std::string& name) const {
    // The 0 for only_if_exists makes the server create an unknown name, so XCB_ATOM_NONE comes
    // back only when the request fails.
    auto reply = owned(xcb_intern_atom_reply(
        connection_,
        xcb_intern_atom(connection_, 0, static_cast<uint16_t>(name.size()), name.c_str()),
        nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

std::string X11Connection::titleOf(xcb_window_t window) const {
    // The length 1024 counts 4-byte units, so at most 4096 bytes of a title are read. The value
    // has no terminating zero, hence the explicit length below. A window without the property
    // gives an empty string.
    auto reply =
        owned(xcb_get_property_reply(connection_,
                                     xcb_get_property(connection_, 0, window, atom("_NET_WM_NAME"),
                                                      atom("UTF8_STRING"), 0, 1024),
                                     nullptr));
    if (!reply) {
        return {};
    }
    return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                       static_cast<size_t>(xcb_get_property_value_length(reply.get())));
}

bool X11Connection::isMapped(xcb_window_t window) const {
    auto reply = owned(xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, window), nullptr));
    // Viewable is stricter than mapped: the window's ancestors must be mapped as well.
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

xcb_window_t X11Connection::mappedWindowTitled(const std::string& title) const {
    auto tree =
        owned(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr));
    if (!tree) {
        return 0;
    }
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    // Only direct children of the root are searched, in stacking order from the bottom, so the
    // lowest match wins when titles are equal.
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        if (titleOf(children[i]) == title && isMapped(children[i])) {
            return children[i];
        }
    }
    return 0;
}

void X11Connection::askToClose(xcb_window_t window) const {
    xcb_client_message_event_t message = clientMessage(window, atom("WM_PROTOCOLS"));
    message.data.data32[0] = atom("WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever events that client selected.
    xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection_);
}

void X11Connection::click(xcb_window_t window, int x, int y) const {
    for (const uint8_t type : {XCB_BUTTON_PRESS, XCB_BUTTON_RELEASE}) {
        xcb_button_press_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = type;
        event.detail = 1;  // the left button
        event.root = root_;
        event.event = window;
        event.event_x = static_cast<int16_t>(x);
        event.event_y = static_cast<int16_t>(y);
        event.same_screen = 1;
        // The state field describes the buttons just before the event, so button 1 is absent on
        // the press and present on the release.
        event.state = type == XCB_BUTTON_RELEASE ? XCB_BUTTON_MASK_1 : 0;
        xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&event));
    }
    xcb_flush(connection_);
}

FakeTrayHost::FakeTrayHost(const X11Connection& x) : x_(x) {
    xcb_connection_t* c = x_.get();
    opcode_ = x_.atom("_NET_SYSTEM_TRAY_OPCODE");
    // There is one tray selection for each screen: on screen 0 the name is "_NET_SYSTEM_TRAY_S0".
    const xcb_atom_t selection = x_.atom("_NET_SYSTEM_TRAY_S" + std::to_string(x_.screenNumber()));
    window_ = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, x_.root(), 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    // Ownership is taken before the announcement, so a client that reacts to "MANAGER" by looking
    // up the owner finds this window.
    xcb_set_selection_owner(c, window_, selection, XCB_CURRENT_TIME);

    // "MANAGER" on the root window tells the icons' owners that a tray is there.
    xcb_client_message_event_t announce = clientMessage(x_.root(), x_.atom("MANAGER"));
    announce.data.data32[0] = XCB_CURRENT_TIME;
    announce.data.data32[1] = selection;
    announce.data.data32[2] = window_;
    xcb_send_event(c, 0, x_.root(), XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&announce));
    xcb_flush(c);
}

FakeTrayHost::~FakeTrayHost() {
    xcb_destroy_window(x_.get(), window_);
    xcb_flush(x_.get());
}

const std::vector<xcb_window_t>& FakeTrayHost::dockRequests() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(x_.get())) {
        // The server sets the top bit on events made with xcb_send_event: a client message, type
        // 33, arrives as 161, and the mask brings it back to 33.
        if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
            const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
            if (message->window == window_ && message->type == opcode_ &&
                message->data.data32[1] == kRequestDock) {
                dockRequests_.push_back(message->data.data32[2]);
            }
        }
        std::free(event);
    }
    // The list grows over the tray's lifetime, and an icon that asks twice is in it twice.
    return dockRequests_;
}

}  // namespace tavelund::testing
