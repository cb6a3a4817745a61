// classroom --copy-record: a data folder's record into an empty shared one.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "classroom/files/cast_recorder.h"
#include "classroom/files/session_files.h"
#include "classroom/record/class_record.h"
#include "classroom/record/postgresql.h"

namespace classroom {
namespace {

// Gives "" for a file that cannot be opened, is not a regular file or is empty; copyToShared()
// takes each of these as a session without a recording.
std::string fileText(const std::string& path) {
  // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return "";
  struct stat st {};
  std::string out;
  // Asked of the open descriptor and not of the path, so the type checked is that of the very file
  // being read.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    char buf[65536];
    ssize_t n = 0;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return out;
}

std::string plural(std::int64_t n, const std::string& one, const std::string& many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The tables of the record's own, in the order they were made (a table
// before those that refer to it), and their columns.
struct Table {
  std::string name;
  std::vector<std::string> columns;
};

std::vector<Table> tablesOf(Database& db) {
  std::vector<Table> tables;
  // SQLite's own tables (sqlite_...) stay out, as they are no part of the record. The rowid order
  // puts rounds before session_rounds, which refers to it.
  auto q = db.prepare("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY rowid");
  while (q.step()) tables.push_back({q.text(0), {}});
  for (auto& t : tables) {
    auto c = db.prepare("SELECT name FROM pragma_table_info(?1) ORDER BY cid");
    c.bind(1, t.name);
    while (c.step()) t.columns.push_back(c.text(0));
  }
  return tables;
}

std::string readable(const std::string& table) {
  std::string out;
  for (char c : table) out += c == '_' ? ' ' : c;
  return out;
}

}  // namespace

bool ClassRecord::copyToShared(const std::string& dataFolder, const std::string& uri, std::string& report,
                               std::string& error, bool& unreachable) {
  unreachable = false;
  auto from = open(dataFolder, error);
  if (!from) return false;
  try {
    std::unique_ptr<ClassRecord> to(new ClassRecord(std::make_unique<PostgresDatabase>(uri), uri, "", from->now_));
    if (!to->prepareShared(error)) return false;
    Database& src = *from->db_;
    Database& dst = *to->db_;
    // Declared after both records, so it is destroyed before them: a return or an exception before
    // the commit rolls back while the connection still exists, and no copied row stays behind.
    Transaction t(dst);
    {
      // Rows are copied with the keys they have, which could clash with those of a record already
      // in use. The inner block ends this statement before the copying starts.
      auto count = dst.prepare("SELECT count(*) FROM sessions");
      count.step();
      if (const auto n = count.integer(0); n > 0) {
        error = "the shared record is not empty (it holds " + plural(n, "session", "sessions") +
                "): nothing was copied";
        return false;
      }
    }
    std::vector<std::string> counts;
    for (const auto& table : tablesOf(src)) {
      std::string names, places;
      for (std::size_t i = 0; i < table.columns.size(); ++i) {
        // For the columns id and name this builds "id, name" and "?1, ?2". Naming the columns in
        // both statements pairs values by name, so the two databases may hold them in a different
        // order.
        names += (i ? ", " : "") + table.columns[i];
        places += (i ? ", ?" : "?") + std::to_string(i + 1);
      }
      auto rows = src.prepare("SELECT " + names + " FROM " + table.name + " ORDER BY rowid");
      std::int64_t n = 0;
      while (rows.step()) {
        auto insert = dst.prepare("INSERT INTO " + table.name + " (" + names + ") VALUES (" + places + ")");
        for (std::size_t i = 0; i < table.columns.size(); ++i) {
          // Every value travels as text, integers too. NULL is passed on as NULL, since text()
          // would turn it into "".
          const auto value = rows.optionalText(static_cast<int>(i));
          if (value) insert.bind(static_cast<int>(i + 1), *value);
          else insert.bindNull(static_cast<int>(i + 1));
        }
        insert.run();
        ++n;
      }
      counts.push_back(std::to_string(n) + " " + readable(table.name));
    }
    // What the servers read from the session folders: kept in the record.
    std::int64_t texts = 0, recordings = 0;
    for (const auto& s : from->sessions(DayChoice{})) {
      // The folder's files are read here, at the time of the copy. The text is stored for each
      // session, even when it only says that there is nothing; the count for the report leaves
      // those out.
      const std::string text = classroom::collectText({{s.name, s.program, s.folder}});
      if (text.find("(no ideas and no printouts)") == std::string::npos) ++texts;
      dst.prepare("INSERT INTO collect_texts (session, text) VALUES (?1, ?2)").bind(1, s.id).bind(2, text).run();
      const std::string cast = fileText(s.folder + "/" + kCastFileName);
      if (cast.empty()) continue;
      // The whole recording goes in as a single part, which therefore starts at 0.
      dst.prepare("INSERT INTO recording_parts (session, start, part) VALUES (?1, 0, ?2)")
          .bind(1, s.id)
          .bind(2, cast)
          .run();
      ++recordings;
    }
    // The report is built only after the commit, so it never tells of rows that were rolled back.
    t.commit();
    counts.push_back(plural(texts, "session's idea logs and printouts", "sessions' idea logs and printouts"));
    counts.push_back(plural(recordings, "recording", "recordings"));
    report = "copied ";
    // Joins the counts as a sentence: "3 sessions", "2 rounds" and "1 recording" give "copied 3
    // sessions, 2 rounds and 1 recording".
    for (std::size_t i = 0; i < counts.size(); ++i)
      report += (i == 0 ? "" : i + 1 == counts.size() ? " and " : ", ") + counts[i];
    return true;
  } catch (const DatabaseError& e) {
    // Lets the caller tell a server that does not answer from other failures. By now the
    // transaction has already been undone.
    unreachable = e.unreachable();
    error = e.what();
    return false;
  }
}

}  // namespace classroom
