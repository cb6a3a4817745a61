// What the teacher's page asks for beyond the class record: the join box,
// the grid's cards and the sessions' recordings.
#pragma once

#include <optional>
#include <string>

#include "classroom/options.h"

namespace classroom {

class ProgramSession;
class Server;

// The name given for the machine (--public-host), "" for none.
std::string publicHostOf(const Options& o);

// GET /api/teacher/join: {"addresses":[...], "code":"...", "qr":"<svg>"}:
// the addresses a student can type (the first as a QR code) and the class
// code ("" when there is none).
std::string joinJson(const Server& server);

// One card of the grid: id, student, program (the one running now),
// started (local time), seconds (how long it has run) and snapshot.
std::string gridCardJson(ProgramSession& s);

// The recording of the session `id` names, running or ended, when it has
// one: the file's path (made here, never from the request) and the name
// offered for the download.
struct CastFile {
  std::string path;
  std::string downloadName;
  std::string body;
};
std::optional<CastFile> castFile(const Server& server, const std::string& id);

}  // namespace classroom
