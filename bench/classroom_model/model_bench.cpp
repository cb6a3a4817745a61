// What the classroom server spends in the model per session: feeding the
// screen copy with a ticking aviorn game's output, reading aviorn's figures
// off it, the teacher's snapshot and a reattach's redraw. The input is the
// real game's output, recorded at the start in a pseudo-terminal of 80x25
// (ten seconds of days at speed 1).
// Usage: classroom_model_bench [benchmark options]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "classroom/screen/aviorn_results.h"
#include "classroom/screen/screen_copy.h"
#include "classroom/screen/snapshot.h"
#include "tests/classroom/pty_run.h"

namespace {

using classroom::ScreenCopy;

const std::string& tickingGame() {
  static const std::string bytes = [] {
    char dir[] = "/tmp/classroom-bench-XXXXXX";
    if (!::mkdtemp(dir)) std::abort();
    std::string out;
    {
      classroom::test::PtyRun run(classroom::test::suiteProgram("aviorn"), dir);
      run.waitForText(22, "Press any key to start");
      run.send("x");
      run.waitForText(14, "Main menu");
      run.send("1");
      run.pause(std::chrono::seconds(10));
      out = run.output();
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    std::fprintf(stderr, "recorded %zu bytes of aviorn's output in 10 s\n", out.size());
    return out;
  }();
  return bytes;
}

// The output in the pieces a server reads it in (`range` bytes a read), the
// figures read after each piece or not at all.
void FeedTenSecondsOfAviorn(benchmark::State& state) {
  const std::string& bytes = tickingGame();
  const auto piece = static_cast<std::size_t>(state.range(0));
  const bool read = state.range(1) != 0;
  for (auto _ : state) {
    ScreenCopy screen;
    classroom::AviornReader reader;
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
      screen.feed(std::string_view(bytes).substr(at, piece));
      if (read) reader.update(screen);
    }
    benchmark::DoNotOptimize(reader.result());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(FeedTenSecondsOfAviorn)->Args({4096, 0})->Args({4096, 1})->Args({256, 0})->Args({256, 1});

void ReadAviornsFigures(benchmark::State& state) {
  ScreenCopy screen;
  screen.feed(tickingGame());
  classroom::AviornReader reader;
  for (auto _ : state) {
    reader.update(screen);
    benchmark::DoNotOptimize(reader.result());
  }
}
BENCHMARK(ReadAviornsFigures);

// The teacher's snapshot and a reattach's redraw of the game's screen.
void ScreenText(benchmark::State& state, std::string (*make)(const ScreenCopy&)) {
  ScreenCopy screen;
  screen.feed(tickingGame());
  std::size_t size = 0;
  for (auto _ : state) {
    const std::string text = make(screen);
    size = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK_CAPTURE(ScreenText, snapshotHtml, [](const ScreenCopy& s) { return classroom::snapshotHtml(s); });
BENCHMARK_CAPTURE(ScreenText, redrawBytes, [](const ScreenCopy& s) { return s.redrawBytes(); });

}  // namespace

BENCHMARK_MAIN();
