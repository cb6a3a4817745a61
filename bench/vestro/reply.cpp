// Answering one reply of 70 characters: the association search over all
// items, then the keyword engine (a reply that none of the items matches, so
// the whole sequence is searched and the keyword engine answers).
#include <benchmark/benchmark.h>

#include <string>

#include "console/scripted.h"
#include "vestro/output.h"
#include "vestro/vestro.h"
#include "vestro/word_search.h"

namespace {

// 70 characters of words none of which is an item.
const std::string kReply = "I zork blarg my frobs and qux vexes plonk mimsy borogoves wabe toves g";

void answerOneReply(benchmark::State& state) {
  con::ScriptedConsole console;
  con::setManner(con::Manner::Deferred);
  con::setWindow(5, 10);
  vestro::resetConversation();
  auto& st = vestro::conversation();
  st.random.seed(1);
  if (kReply.size() != 70 || vestro::findAssociationItem(kReply) >= 0) state.SkipWithError("the reply must be 70 characters of no item");
  for (auto _ : state) {
    st.reply = kReply;
    st.loggedText = kReply;
    st.associationWord = " * ";
    st.rememberedTopic.clear();
    if (!vestro::associateWords()) vestro::respondByKeyword();
  }
}
BENCHMARK(answerOneReply)->Unit(benchmark::kMicrosecond);

void associationSearchOnly(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(vestro::findAssociationItem(kReply));
}
BENCHMARK(associationSearchOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
