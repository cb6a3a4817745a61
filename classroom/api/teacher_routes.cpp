#include "classroom/api/teacher_routes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "classroom/files/cast_recorder.h"
#include "classroom/http/http_util.h"
#include "classroom/api/join_addresses.h"
#include "classroom/server/names.h"
#include "classroom/session/program_session.h"
#include "classroom/api/qr_svg.h"
#include "classroom/server/server.h"

namespace classroom {

std::string publicHostOf(const Options& o) { return o.publicHosts.empty() ? "" : o.publicHosts.front(); }

std::string joinJson(const Server& server) {
  const Options& o = server.settings().options;
  std::vector<std::string> addresses = studentAddresses(o.host, server.port(), publicHostOf(o), machineAddresses());
  std::string list;
  for (const auto& a : addresses) list += (list.empty() ? "" : ",") + jsonString(a);
  std::string qr = addresses.empty() ? "" : qrSvg(addresses.front(), "QR code of " + addresses.front());
  return "{\"addresses\":[" + list + "],\"code\":" + jsonString(o.classCode) + ",\"qr\":" + jsonString(qr) + "}";
}

std::string gridCardJson(ProgramSession& s) {
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(ProgramSession::Clock::now() - s.startedAt()).count();
  return "{\"id\":" + jsonString(s.id()) + ",\"student\":" + jsonString(s.student()) +
         ",\"program\":" + jsonString(s.runningProgram()) + ",\"started\":" + jsonString(s.startedText()) +
         ",\"seconds\":" + std::to_string(seconds) + ",\"snapshot\":" + jsonString(s.snapshot()) + "}";
}

std::optional<CastFile> castFile(const Server& server, const std::string& id) {
  // Running, or ended: then only its row in the record is left.
  auto row = id.empty() ? std::nullopt : server.record().session(id);
  if (!row) return std::nullopt;
  CastFile f{row->folder + "/" + kCastFileName, folderName(row->name) + "-" + row->program + ".cast", ""};
  int fd = ::open(f.path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  bool plain = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  char buf[65536];
  ssize_t n = 0;
  while (plain && (n = ::read(fd, buf, sizeof buf)) > 0) f.body.append(buf, static_cast<std::size_t>(n));
  ::close(fd);
  if (!plain || n < 0) return std::nullopt;
  return f;
}

}  // namespace classroom
