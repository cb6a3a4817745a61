// The server's pure pieces: the command line, form bodies, cookies, JSON
// text, the Origin check and the fixed map of served files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "classroom/http/http_util.h"
#include "classroom/options.h"
#include "classroom/http/static_files.h"
#include "classroom/text/json_text.h"

namespace classroom {
namespace {

TEST(Options, DefaultsAndEveryOption) {
  auto d = parseOptions({});
  ASSERT_TRUE(d.options);
  EXPECT_EQ(d.options->host, "127.0.0.1");
  EXPECT_EQ(d.options->port, 8437);
  EXPECT_EQ(d.options->maxSessions, 60);
  EXPECT_EQ(d.options->sandbox, SandboxMode::automatic);
  EXPECT_TRUE(d.options->classCode.empty());

  EXPECT_EQ(d.options->maxPerAddress, 1000);
  EXPECT_EQ(d.options->maxSeatsPerAddress, 40);
  EXPECT_TRUE(d.options->publicHosts.empty());

  auto all = parseOptions({"--host", "0.0.0.0", "--port", "0", "--data", "/srv/c", "--code", "abcdef", "--teacher-code",
                           "teach123", "--max-sessions", "2", "--sandbox", "--max-per-address", "40", "--max-seats-per-address", "250", "--public-host",
                           "class.example.org", "--public-host", "other.example", "--code-file", "/c",
                           "--teacher-code-file", "/t"});
  ASSERT_TRUE(all.options) << all.error;
  EXPECT_EQ(all.options->host, "0.0.0.0");
  EXPECT_EQ(all.options->port, 0);
  EXPECT_EQ(all.options->data, "/srv/c");
  EXPECT_EQ(all.options->classCode, "abcdef");
  EXPECT_EQ(all.options->teacherCode, "teach123");
  EXPECT_EQ(all.options->maxSessions, 2);
  EXPECT_EQ(all.options->sandbox, SandboxMode::required);
  EXPECT_EQ(all.options->maxPerAddress, 40);
  EXPECT_EQ(all.options->maxSeatsPerAddress, 250);
  EXPECT_EQ(all.options->publicHosts, (std::vector<std::string>{"class.example.org", "other.example"}));
  EXPECT_EQ(all.options->classCodeFile, "/c");
  EXPECT_EQ(all.options->teacherCodeFile, "/t");
  EXPECT_EQ(parseOptions({"--no-sandbox"}).options->sandbox, SandboxMode::off);

  // The same with "=" and options shortened to what names them alone.
  auto joined = parseOptions({"--host=0.0.0.0", "--port=0", "--data=/srv/c", "--code=abc=def", "--max-sess=2",
                              "--max-p=40", "--public-host=class.example.org", "--sand", "--teacher-code-f=/t"});
  ASSERT_TRUE(joined.options) << joined.error;
  EXPECT_EQ(joined.options->host, "0.0.0.0");
  EXPECT_EQ(joined.options->port, 0);
  EXPECT_EQ(joined.options->data, "/srv/c");
  EXPECT_EQ(joined.options->classCode, "abc=def");
  EXPECT_EQ(joined.options->maxSessions, 2);
  EXPECT_EQ(joined.options->maxPerAddress, 40);
  EXPECT_EQ(joined.options->publicHosts, (std::vector<std::string>{"class.example.org"}));
  EXPECT_EQ(joined.options->sandbox, SandboxMode::required);
  EXPECT_EQ(joined.options->teacherCodeFile, "/t");
}

TEST(Options, HelpAndVersionBeforeAnyMistake) {
  EXPECT_TRUE(infoAnswer({"--help", "--bogus"}));
  EXPECT_TRUE(infoAnswer({"--port", "1", "--version"}));
  EXPECT_FALSE(infoAnswer({"--bogus", "--help"}));
  EXPECT_FALSE(infoAnswer({"--", "--help"}));
  EXPECT_FALSE(infoAnswer({"--code", "--help"}));  // --help is the code here
}

TEST(Options, Refused) {
  const std::vector<std::vector<std::string>> bad = {
      {"--port"},
      {"--port", "65536"},
      {"--port", "-1"},
      {"--port", "80x"},
      {"--max-sessions", "0"},
      {"--max-per-address", "0"},
      {"--max-per-address", "x"},
      {"--public-host", "evil.example/x"},
      {"--public-host", ""},
      {"--code-file", ""},
      {"--data", ""},
      {"--shell"},
      {"--sandbox", "--no-sandbox"},
      {"aviorn"},
      {"--record", "sqlite:///x"},
      {"--record", "/var/lib/classroom"},
      // A password on the command line is for every user's eyes (ps).
      {"--record", "postgresql://class:secret@db.example/class"},
      {"--record", "postgresql://db.example/class?password=secret"},
      {"--record", "postgres://class:@db/class"},
      {"--port="},
      {"--sandbox=yes"},
      {"--p=1"},  // --port or --public-host
      {"-p", "1"},
  };
  for (const auto& args : bad) {
    auto r = parseOptions(args);
    EXPECT_FALSE(r.options) << args[0];
    EXPECT_FALSE(r.error.empty());
  }
}

TEST(Options, TheSharedRecordIsAPostgresqlUriWithoutPassword) {
  for (const char* uri : {"postgresql://class@db.example:5433/class", "postgres:///class?host=/run/postgresql",
                          "postgresql://db.example/class?sslmode=require"}) {
    auto r = parseOptions({"--record", uri});
    ASSERT_TRUE(r.options) << uri << ": " << r.error;
    EXPECT_EQ(r.options->record, uri);
  }
  EXPECT_NE(parseOptions({"--record", "postgresql://a:b@h/d"}).error.find("PGPASSFILE"), std::string::npos);
}

TEST(Options, DataFolderFollowsTheStateFolder) {
  ::setenv("XDG_STATE_HOME", "/state", 1);
  EXPECT_EQ(defaultDataFolder(), "/state/teaching-suite/classroom");
  ::setenv("XDG_STATE_HOME", "relative", 1);  // not absolute: ignored, as the convention says
  ::setenv("HOME", "/home/t", 1);
  // HOME is set by the test as well, so the expected fallback does not depend on the account
  // running it.
  EXPECT_EQ(defaultDataFolder(), "/home/t/.local/state/teaching-suite/classroom");
  ::unsetenv("XDG_STATE_HOME");
}

TEST(HttpUtil, Forms) {
  // The text is split at & and = before the escapes are decoded, so a%26b%3D stays one value,
  // "a&b=". The first of two equal names wins, and the malformed escape %zz is kept as written.
  auto f = parseForm("name=Ann+Lee&code=a%26b%3D&program=aviorn&name=second&bad=%zz&flag");
  EXPECT_EQ(f["name"], "Ann Lee");
  EXPECT_EQ(f["code"], "a&b=");
  EXPECT_EQ(f["program"], "aviorn");
  EXPECT_EQ(f["bad"], "%zz");
  EXPECT_EQ(f["flag"], "");
  EXPECT_EQ(parseForm("x=%C3%A9")["x"], "\xC3\xA9");
  EXPECT_TRUE(parseForm("").empty());
}

TEST(HttpUtil, Cookies) {
  EXPECT_EQ(cookieValue("a=1; classroom_teacher=xyz; b=2", "classroom_teacher"), "xyz");
  // The whole cookie name has to match, not just its beginning. A missing cookie and an empty one
  // both give "", so a caller cannot tell them apart.
  EXPECT_EQ(cookieValue("classroom_teacher_x=1", "classroom_teacher"), "");
  EXPECT_EQ(cookieValue("", "a"), "");
  EXPECT_EQ(cookieValue("a=", "a"), "");
}

TEST(HttpUtil, JsonTextIsSafeInAPage) {
  auto literal = [](std::string_view text) { return jsonText(boost::json::string(text)); };
  EXPECT_EQ(literal("a\"b\\c\nd"), "\"a\\\"b\\\\c\\nd\"");
  EXPECT_EQ(literal("</script>&"), "\"\\u003c/script\\u003e\\u0026\"");
  EXPECT_EQ(literal(std::string("\x01", 1)), "\"\\u0001\"");
  EXPECT_EQ(literal("caf\xC3\xA9"), "\"caf\xC3\xA9\"");
}

TEST(HttpUtil, OriginMustNameTheHost) {
  struct Case {
    const char* origin;
    const char* host;
    bool same;
  };
  // The port counts and letter case does not. The host must match to its end, so a longer name
  // beginning with the right address fails. "null" is what browsers send for an opaque origin, and
  // a scheme other than http or https fails even when the host is equal.
  const Case cases[] = {
      {"http://127.0.0.1:8437", "127.0.0.1:8437", true},
      {"https://class.example.org", "class.example.org", true},
      {"http://Class.Example.org", "class.example.org", true},
      {"http://127.0.0.1:8438", "127.0.0.1:8437", false},
      {"http://evil.example", "127.0.0.1:8437", false},
      {"http://127.0.0.1:8437.evil.example", "127.0.0.1:8437", false},
      {"null", "127.0.0.1:8437", false},
      {"", "127.0.0.1:8437", false},
      {"http://127.0.0.1:8437", "", false},
      {"ftp://127.0.0.1:8437", "127.0.0.1:8437", false},
  };
  for (const auto& c : cases) EXPECT_EQ(originMatchesHost(c.origin, c.host), c.same) << c.origin << " / " << c.host;
}

// Gives each test its own folder, removed afterwards; the process id in the name keeps test
// programs running at the same time apart.
class WebFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("classroom-web-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // The temporary stream closes at the end of the statement, so the text is on disk before load
  // reads it.
  void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }
  std::filesystem::path dir_;
};

TEST_F(WebFolder, OnlyListedFilesAreServed) {
  write("index.html", "<p>hello</p>");
  write("secret.txt", "not listed");
  write("files.txt", "/ index.html text/html\n");
  StaticFiles files;
  std::string error;
  ASSERT_TRUE(files.load(dir_.string(), error)) << error;
  const StaticFile* page = files.find("/");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->body, "<p>hello</p>");
  EXPECT_EQ(page->type, "text/html; charset=utf-8");
  EXPECT_TRUE(page->page);
  // Lookup is by the exact listed address. Even /index.html is not found, because the list offers
  // that file only as "/".
  for (const char* p : {"/secret.txt", "/index.html", "/../index.html", "/app/../", "/files.txt", ""})
    EXPECT_EQ(files.find(p), nullptr) << p;
}

TEST_F(WebFolder, AListLeavingTheFolderIsRefused) {
  write("files.txt", "/ ../etc/passwd text/plain\n");
  StaticFiles files;
  std::string error;
  // One bad entry fails the whole load, and the error text says why.
  EXPECT_FALSE(files.load(dir_.string(), error));
  EXPECT_NE(error.find("bad name"), std::string::npos);
}

TEST_F(WebFolder, CompressedTwinsAreKeptWhenSmaller) {
  std::string big(4000, 'a');
  write("index.html", big);
  write("index.html.gz", "tiny");
  write("index.html.br", "tinier");
  write("small.css", "p{}");
  write("small.css.gz", "p{} but gzipped and longer");
  write("files.txt", "/ index.html text/html\n/s.css small.css text/css\n");
  StaticFiles files;
  std::string error;
  ASSERT_TRUE(files.load(dir_.string(), error)) << error;
  EXPECT_EQ(files.find("/")->gzipped, "tiny");
  EXPECT_EQ(files.find("/")->brotli, "tinier");
  EXPECT_EQ(files.find("/s.css")->gzipped, "");
  EXPECT_EQ(chooseEncoding("gzip, br", *files.find("/s.css")), Encoding::Identity);
}

TEST(AcceptEncoding, BrotliThenGzipAsTheBrowserAllows) {
  StaticFile both;
  both.body = "plain";
  both.brotli = "br bytes";
  both.gzipped = "gz bytes";
  both.etag = "\"abc\"";
  StaticFile gzipOnly = both;
  gzipOnly.brotli.clear();
  struct Case {
    const char* accept;
    const StaticFile& file;
    Encoding expected;
  } cases[] = {
      {"gzip, deflate, br, zstd", both, Encoding::Brotli},  // chromium's
      {"gzip, deflate", both, Encoding::Gzip},
      {"", both, Encoding::Identity},
      {"identity", both, Encoding::Identity},
      {"br;q=0, gzip", both, Encoding::Gzip},
      {"gzip;q=0", both, Encoding::Identity},
      {"gzip;q=0.0, br;q=0", both, Encoding::Identity},
      {"br;q=0.2, gzip;q=0.8", both, Encoding::Gzip},
      {"BR", both, Encoding::Brotli},
      {"*", both, Encoding::Brotli},
      {"*;q=0", both, Encoding::Identity},
      {"*, br;q=0", both, Encoding::Gzip},
      {"xgzip, gzipx, brotli", both, Encoding::Identity},  // names, not substrings
      {"br", gzipOnly, Encoding::Identity},
      {"gzip, br", gzipOnly, Encoding::Gzip},
  };
  for (const Case& c : cases) EXPECT_EQ(chooseEncoding(c.accept, c.file), c.expected) << '"' << c.accept << '"';
  EXPECT_EQ(bodyIn(both, Encoding::Brotli), "br bytes");
  EXPECT_EQ(bodyIn(both, Encoding::Identity), "plain");
  // Each form its own tag.
  EXPECT_EQ(etagIn(both, Encoding::Identity), "\"abc\"");
  EXPECT_EQ(etagIn(both, Encoding::Brotli), "\"abc-br\"");
  EXPECT_EQ(etagIn(both, Encoding::Gzip), "\"abc-gzip\"");
}

}  // namespace
}  // namespace classroom
