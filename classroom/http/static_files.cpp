/*
 * Loads the web files into memory and answers requests from there. load() reads the list, keeps
 * each file with its smaller compressed forms and makes a tag from the plain bytes. staticReply()
 * finds the file by path, picks a form with chooseEncoding(), and takes tag, header and bytes from
 * that same choice, so the three agree. load() must have succeeded before requests are served.
 */
#include "classroom/http/static_files.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

namespace classroom {
namespace {

// Leaves `out` alone when the file cannot be opened; an empty file counts as read.
bool readWhole(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

// The q value given to `coding` in an Accept-Encoding list, "*" standing in
// for codings not named; 0 when refused or absent.
double acceptedQuality(std::string_view list, std::string_view coding) {
  // -1 means not seen, which keeps an explicit q=0 apart from absence. For "gzip;q=0, *;q=0.5"
  // gzip gets 0, its own entry winning over the star, and br gets 0.5.
  double named = -1, any = -1;
  while (!list.empty()) {
    auto comma = list.find(',');
    std::string_view item = list.substr(0, comma);
    list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
    auto semi = item.find(';');
    std::string_view name = item.substr(0, semi);
    auto trim = [](std::string_view v) {
      while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
      while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
      return v;
    };
    name = trim(name);
    double q = 1;
    if (semi != std::string_view::npos) {
      std::string_view param = trim(item.substr(semi + 1));
      if (param.size() >= 2 && (param[0] == 'q' || param[0] == 'Q') && param[1] == '=') {
        // strtod needs a terminated string, which a view into the header is not.
        std::string value(trim(param.substr(2)));
        char* end = nullptr;
        q = std::strtod(value.c_str(), &end);
        // A value that is no number or lies outside 0 to 1 counts as a refusal: "q=2" gives 0.
        if (end == value.c_str() || q < 0 || q > 1) q = 0;
      }
    }
    // Only `a` is lowered, so `coding` must be passed in lower case.
    auto same = [](std::string_view a, std::string_view b) {
      if (a.size() != b.size()) return false;
      for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
      return true;
    };
    if (same(name, coding)) named = std::max(named, q);
    else if (name == "*") any = std::max(any, q);
  }
  return named >= 0 ? named : any >= 0 ? any : 0;
}

}  // namespace

Encoding chooseEncoding(std::string_view acceptEncoding, const StaticFile& file) {
  // A form the file lacks counts as refused, so the encoding chosen always has bytes behind it.
  double br = file.brotli.empty() ? 0 : acceptedQuality(acceptEncoding, "br");
  double gz = file.gzipped.empty() ? 0 : acceptedQuality(acceptEncoding, "gzip");
  // Brotli wins a tie: "gzip, br" gives both 1 and picks Brotli, while "br;q=0.5, gzip" picks
  // gzip.
  if (br > 0 && br >= gz) return Encoding::Brotli;
  if (gz > 0) return Encoding::Gzip;
  return Encoding::Identity;
}

std::string_view encodingName(Encoding e) {
  switch (e) {
    case Encoding::Brotli: return "br";
    case Encoding::Gzip: return "gzip";
    case Encoding::Identity: break;
  }
  return "";
}

// Returns a reference into `file`, so it is valid only as long as that is.
const std::string& bodyIn(const StaticFile& file, Encoding e) {
  switch (e) {
    case Encoding::Brotli: return file.brotli;
    case Encoding::Gzip: return file.gzipped;
    case Encoding::Identity: break;
  }
  return file.body;
}

std::string etagIn(const StaticFile& file, Encoding e) {
  if (e == Encoding::Identity || file.etag.size() < 2) return file.etag;
  std::string tag = file.etag;
  // The suffix goes inside the closing quote: "1a2b" becomes "1a2b-br". A tag too short to have
  // two quotes is returned unchanged above.
  tag.insert(tag.size() - 1, "-" + std::string(encodingName(e)));
  return tag;
}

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
    // Blank lines and lines with fewer than three fields are skipped, not refused.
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
    std::string packed;
    // A packed form is kept only if it saves more than 64 bytes: for a body of 1000 bytes, 935 is
    // kept and 936 is not. A missing .br or .gz file is no error.
    if (readWhole(folder + "/" + name + ".br", packed) && packed.size() + 64 < f.body.size()) f.brotli = std::move(packed);
    packed.clear();
    if (readWhole(folder + "/" + name + ".gz", packed) && packed.size() + 64 < f.body.size()) f.gzipped = std::move(packed);
    std::ostringstream tag;
    tag << '"' << std::hex << std::hash<std::string>{}(f.body) << '"';
    f.etag = tag.str();
    // A URL listed twice keeps the later file.
    files_[url] = std::move(f);
  }
  if (!files_.count("/")) {
    error = "the student page is missing from " + folder;
    return false;
  }
  return true;
}

// The pointer leads into the map and stays valid while the entry does; null when the path is not
// listed.
const StaticFile* StaticFiles::find(const std::string& urlPath) const {
  auto it = files_.find(urlPath);
  return it == files_.end() ? nullptr : &it->second;
}

Reply staticReply(const StaticFiles& files, const Request& req) {
  const StaticFile* f = files.find(req.path);
  if (!f) return textReply(404, "Not found\n");
  const Encoding encoding = chooseEncoding(req.header("accept-encoding"), *f);
  const std::string etag = etagIn(*f, encoding);
  Reply r{200, f->type, "", {}};
  // Set before the 304 check, so that a 304 carries the tag and the caching rules as well.
  r.with("ETag", etag).with("Vary", "Accept-Encoding");
  r.with("Cache-Control", f->page ? "no-cache" : "public, max-age=3600");
  // Compared with the tag of the form chosen for this request, so a copy held in another encoding
  // is sent anew.
  if (req.header("if-none-match") == etag) {
    r.status = 304;
    return r;
  }
  if (encoding != Encoding::Identity) r.with("Content-Encoding", std::string(encodingName(encoding)));
  r.body = bodyIn(*f, encoding);
  return r;
}

}  // namespace classroom
