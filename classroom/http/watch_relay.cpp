/*
 * Connects to another server as a WebSocket client and passes what it sends to a local viewer.
 * start() runs connect, handshake and the "watch" message in turn, then read() repeats for each
 * message. A failure at any step goes to lost(), which closes the viewer's side; close() is for
 * the other direction, when the viewer has gone. closed_ links the two, so that neither answers
 * the other.
 */
#include "classroom/http/watch_relay.h"

#include <boost/asio/ip/address.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>

#include "classroom/api/cookies.h"

namespace classroom {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;

WatchRelay::WatchRelay(asio::io_context& io, std::weak_ptr<Viewer> to) : ws_(io), to_(std::move(to)) {}

void WatchRelay::start(const std::string& server, const std::string& teacherKey, const std::string& id) {
  // The last colon separates the port, so the colons within an IPv6 address stay with the address.
  const auto colon = server.rfind(':');
  boost::system::error_code ec;
  const auto address = asio::ip::make_address(server.substr(0, colon == std::string::npos ? 0 : colon), ec);
  if (ec || colon == std::string::npos) return lost();
  const auto port = static_cast<unsigned short>(std::stoi(server.substr(colon + 1)));
  // A member, since the write after the handshake reads from it until it is done.
  first_ = "watch " + id;
  ws_.set_option(websocket::stream_base::decorator([server, teacherKey](websocket::request_type& req) {
    // The same host and port as the Host sent in the handshake, as an Origin check expects.
    req.set(beast::http::field::origin, "http://" + server);
    req.set(beast::http::field::cookie, std::string(kTeacherCookie) + "=" + teacherKey);
  }));
  auto self = shared_from_this();
  beast::get_lowest_layer(ws_).expires_after(std::chrono::seconds(10));
  beast::get_lowest_layer(ws_).async_connect(asio::ip::tcp::endpoint(address, port), [self, server](beast::error_code e) {
    if (e || self->closed_) return self->lost();
    // The ten seconds cover the connect only; from here the WebSocket's own timeouts apply.
    beast::get_lowest_layer(self->ws_).expires_never();
    self->ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
    self->ws_.async_handshake(server, "/ws", [self](beast::error_code e2) {
      if (e2 || self->closed_) return self->lost();
      self->ws_.text(true);
      self->ws_.async_write(asio::buffer(self->first_), [self](beast::error_code e3, std::size_t) {
        if (e3) return self->lost();
        self->read();
      });
    });
  });
}

void WatchRelay::read() {
  auto self = shared_from_this();
  ws_.async_read(in_, [self](beast::error_code ec, std::size_t) {
    if (ec) return self->lost();
    auto to = self->to_.lock();
    if (!to || self->closed_) return self->close();
    std::string message = beast::buffers_to_string(self->in_.data());
    self->in_.consume(self->in_.size());
    // Text stays text and binary stays binary, as the viewer's page tells them apart by frame.
    if (self->ws_.got_text()) to->sendText(std::move(message));
    else to->sendBytes(message);
    self->read();
  });
}

void WatchRelay::lost() {
  if (auto to = to_.lock()) {
    // Skipped after close(), whose closed socket makes the pending operation fail and brings it
    // here.
    if (!closed_) to->closeNormally();
  }
  closed_ = true;
}

void WatchRelay::close() {
  if (closed_) return;
  closed_ = true;
  beast::error_code ignored;
  beast::get_lowest_layer(ws_).socket().close(ignored);
}

}  // namespace classroom
