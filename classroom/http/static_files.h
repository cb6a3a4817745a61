// The pages, scripts, styles, font and images the classroom serves: a fixed
// map from URL path to bytes, read once at start from the built or installed
// web folder. A request path is only ever a key in this map.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "classroom/http/reply.h"
#include "classroom/http/request.h"

namespace classroom {

struct StaticFile {
  std::string type;  // Content-Type
  std::string body;
  std::string brotli;   // "" when not worth it
  std::string gzipped;  // "" when not worth it
  std::string etag;
  bool page = false;  // HTML: revalidated every time; the rest is cached
};

class StaticFiles {
 public:
  // Reads `folder`/files.txt (lines "URL-PATH FILE TYPE") and every file it
  // names; false with `error` set when the folder is incomplete.
  bool load(const std::string& folder, std::string& error);
  const StaticFile* find(const std::string& urlPath) const;

 private:
  std::map<std::string, StaticFile> files_;
};

// How a file goes to a browser: compressed as its Accept-Encoding allows
// (Brotli before gzip, a q of 0 refusing), among the forms the file has.
enum class Encoding { Identity, Brotli, Gzip };
Encoding chooseEncoding(std::string_view acceptEncoding, const StaticFile& file);
// The Content-Encoding name and the bytes of that form.
std::string_view encodingName(Encoding e);
const std::string& bodyIn(const StaticFile& file, Encoding e);
// Each form has a tag of its own, so that a cache never answers one
// encoding's request with another's bytes.
std::string etagIn(const StaticFile& file, Encoding e);

// The file `req` names, compressed as the browser takes it; 304 when the
// browser's copy is this one; 404 when there is none.
Reply staticReply(const StaticFiles& files, const Request& req);

// The web folder beside the executable: <exe>/../share/teaching-suite/classroom/web.
std::string webFolder(const std::string& exeDir);

}  // namespace classroom
