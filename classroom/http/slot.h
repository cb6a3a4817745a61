// A connection as it holds one of the server's slots: when they run short,
// the server closes the oldest that serve nobody (an HTTP connection
// between requests, a WebSocket that names no program) of the address that
// holds the most, so that a crowd of idle connections never keeps a new
// student out.
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <string>

namespace classroom {

class Slot {
 public:
  using Clock = std::chrono::steady_clock;
  virtual ~Slot() = default;
  virtual const std::string& slotAddress() const = 0;
  // Whether it serves nobody now, and since when.
  virtual bool slotIdle() const = 0;
  virtual Clock::time_point slotIdleSince() const = 0;
  // Closes it, to make room.
  virtual void makeRoom() = 0;
};

// A connection that finds no slot: a 503 answer with a sentence, then
// closed, never a bare reset. At most a few hundred are answered at once;
// beyond them a connection is closed.
void refuseConnection(boost::asio::ip::tcp::socket socket);

}  // namespace classroom
