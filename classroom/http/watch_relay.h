// A teacher's live view of a session that another server of a shared record
// runs: this server opens the class's own WebSocket on that server (the
// address it names in the record), signed in with the class's teacher key,
// sends "watch ID" and passes every message on to the teacher's socket, as
// if the session ran here. Nothing but the classroom's public port is used.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <memory>
#include <string>

#include "classroom/session/viewer.h"

namespace classroom {

class WatchRelay : public std::enable_shared_from_this<WatchRelay> {
 public:
  WatchRelay(boost::asio::io_context& io, std::weak_ptr<Viewer> to);
  // `server`: "ADDRESS:PORT" of the session's server; `teacherKey`: the
  // class's teacher cookie; `id`: the session to watch.
  void start(const std::string& server, const std::string& teacherKey, const std::string& id);
  // The teacher's socket closed: the relay's closes too.
  void close();

 private:
  void read();
  void lost();

  boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
  std::weak_ptr<Viewer> to_;
  boost::beast::flat_buffer in_;
  std::string first_;
  bool closed_ = false;
};

}  // namespace classroom
