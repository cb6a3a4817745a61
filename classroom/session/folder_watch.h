// Watches session folders with inotify: a finished write of a file, or a
// file moved in, is reported by folder and file name.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <functional>
#include <map>
#include <string>

namespace classroom {

class FolderWatch {
 public:
  using Handler = std::function<void(const std::string& fileName)>;
  explicit FolderWatch(boost::asio::io_context& io);
  ~FolderWatch();
  // A watch handle, or -1.
  int add(const std::string& folder, Handler onChange);
  void remove(int handle);

 private:
  void readMore();
  boost::asio::posix::stream_descriptor fd_;
  std::map<int, Handler> handlers_;
  alignas(8) char buffer_[16384];
};

}  // namespace classroom
