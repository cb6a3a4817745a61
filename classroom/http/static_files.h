// The pages, scripts, styles, font and images the classroom serves: a fixed
// map from URL path to bytes, read once at start from the built or installed
// web folder. A request path is only ever a key in this map.
#pragma once

#include <map>
#include <string>

namespace classroom {

struct StaticFile {
  std::string type;  // Content-Type
  std::string body;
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

// The web folder beside the executable: <exe>/../share/teaching-suite/classroom/web.
std::string webFolder(const std::string& exeDir);

}  // namespace classroom
