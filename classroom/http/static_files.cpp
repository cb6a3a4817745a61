#include "classroom/http/static_files.h"

#include <fstream>
#include <functional>
#include <sstream>

namespace classroom {
namespace {

bool readWhole(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

}  // namespace

std::string webFolder(const std::string& exeDir) { return exeDir + "/../share/teaching-suite/classroom/web"; }

bool StaticFiles::load(const std::string& folder, std::string& error) {
  std::ifstream list(folder + "/files.txt");
  if (!list) {
    error = "no list of web files in " + folder;
    return false;
  }
  std::string line;
  while (std::getline(list, line)) {
    std::istringstream fields(line);
    std::string url, name, type;
    if (!(fields >> url >> name >> type)) continue;
    // The list is made by the build; a name that leaves the folder is not ours.
    if (name.find("..") != std::string::npos || name[0] == '/') {
      error = "bad name in the list of web files: " + name;
      return false;
    }
    StaticFile f;
    f.type = type == "text/html" || type == "text/css" || type == "text/javascript" || type == "text/plain"
                 ? type + "; charset=utf-8"
                 : type;
    f.page = type == "text/html";
    if (!readWhole(folder + "/" + name, f.body)) {
      error = "cannot read " + folder + "/" + name;
      return false;
    }
    std::string gz;
    if (readWhole(folder + "/" + name + ".gz", gz) && gz.size() + 64 < f.body.size()) f.gzipped = std::move(gz);
    std::ostringstream tag;
    tag << '"' << std::hex << std::hash<std::string>{}(f.body) << '"';
    f.etag = tag.str();
    files_[url] = std::move(f);
  }
  if (!files_.count("/")) {
    error = "the student page is missing from " + folder;
    return false;
  }
  return true;
}

const StaticFile* StaticFiles::find(const std::string& urlPath) const {
  auto it = files_.find(urlPath);
  return it == files_.end() ? nullptr : &it->second;
}

}  // namespace classroom
