#include "classroom/session/folder_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>

namespace classroom {

FolderWatch::FolderWatch(boost::asio::io_context& io) : fd_(io) {
  int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd >= 0) {
    fd_.assign(fd);
    readMore();
  }
}

FolderWatch::~FolderWatch() {
  boost::system::error_code ec;
  fd_.close(ec);
}

int FolderWatch::add(const std::string& folder, Handler onChange) {
  if (!fd_.is_open()) return -1;
  int wd = ::inotify_add_watch(fd_.native_handle(), folder.c_str(),
                               IN_CLOSE_WRITE | IN_MOVED_TO | IN_DONT_FOLLOW | IN_ONLYDIR);
  if (wd >= 0) handlers_[wd] = std::move(onChange);
  return wd;
}

void FolderWatch::remove(int handle) {
  if (handle < 0) return;
  handlers_.erase(handle);
  if (fd_.is_open()) ::inotify_rm_watch(fd_.native_handle(), handle);
}

void FolderWatch::readMore() {
  fd_.async_read_some(boost::asio::buffer(buffer_), [this](boost::system::error_code ec, std::size_t n) {
    if (ec == boost::asio::error::operation_aborted) return;
    if (ec) return;
    std::size_t at = 0;
    while (at + sizeof(inotify_event) <= n) {
      inotify_event ev;
      std::memcpy(&ev, buffer_ + at, sizeof ev);
      std::string name;
      if (ev.len > 0)
        name = std::string(buffer_ + at + sizeof(inotify_event), strnlen(buffer_ + at + sizeof(inotify_event), ev.len));
      at += sizeof(inotify_event) + ev.len;
      auto it = handlers_.find(ev.wd);
      if (it != handlers_.end() && !name.empty()) {
        Handler h = it->second;  // the handler may remove its own watch
        h(name);
      }
    }
    readMore();
  });
}

}  // namespace classroom
