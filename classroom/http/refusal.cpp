/*
 * Turns a connection away with a fixed 503 answer. refuseConnection() hands the socket to a
 * Refusal, which writes the answer, shuts its sending side and drains what arrives until the
 * client closes or a timer runs out. The pending handlers own the Refusal; when the last is gone,
 * its destructor closes the socket and lowers the shared count.
 */
#include <array>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <memory>
#include <string_view>

#include "classroom/http/slot.h"

namespace classroom {
namespace {

constexpr int kMostRefusing = 256;
constexpr std::string_view kAnswer =
    "HTTP/1.1 503 Service Unavailable\r\n"
    "Content-Type: text/plain; charset=utf-8\r\n"
    "Retry-After: 5\r\n"
    "Connection: close\r\n"
    "Content-Length: 77\r\n"
    "\r\n"
    "The classroom has no room for another connection now: try again in a moment.\n";
// Counts the bytes after the blank line, so a changed sentence does not compile until
// Content-Length is changed too.
static_assert(kAnswer.size() - kAnswer.find("\r\n\r\n") - 4 == 77);

int refusing = 0;  // the server's one thread

// The answer written, then what the client still sends read and dropped for
// a moment, so that the answer is not lost to a reset.
struct Refusal : std::enable_shared_from_this<Refusal> {
  explicit Refusal(boost::asio::ip::tcp::socket s) : socket(std::move(s)), timer(socket.get_executor()) { ++refusing; }
  ~Refusal() { --refusing; }
  // Declared before the timer, which takes its executor from this member: the constructor's
  // argument has been moved from by then.
  boost::asio::ip::tcp::socket socket;
  boost::asio::steady_timer timer;
  std::array<char, 2048> sink{};

  void start() {
    auto self = shared_from_this();
    // Two seconds for writing and draining together, so a client that keeps sending cannot hold
    // its place longer.
    timer.expires_after(std::chrono::seconds(2));
    timer.async_wait([self](boost::system::error_code e) {
      if (!e) {
        boost::system::error_code ignored;
        self->socket.close(ignored);
      }
    });
    boost::asio::async_write(socket, boost::asio::buffer(kAnswer.data(), kAnswer.size()),
                             [self](boost::system::error_code ec, std::size_t) {
                               if (ec) {
                                 // The waiting timer also holds `self`; without the cancel a
                                 // finished refusal would count against the limit until the two
                                 // seconds were up.
                                 self->timer.cancel();
                                 return;
                               }
                               boost::system::error_code ignored;
                               self->socket.shutdown(boost::asio::ip::tcp::socket::shutdown_send, ignored);
                               self->drain();
                             });
  }
  void drain() {
    auto self = shared_from_this();
    socket.async_read_some(boost::asio::buffer(sink), [self](boost::system::error_code ec, std::size_t) {
      // The client's normal close arrives here as an error too (end of file).
      if (ec) {
        self->timer.cancel();
        return;
      }
      self->drain();
    });
  }
};

}  // namespace

void refuseConnection(boost::asio::ip::tcp::socket socket) {
  if (refusing >= kMostRefusing) return;  // closed as it goes
  std::make_shared<Refusal>(std::move(socket))->start();
}

}  // namespace classroom
