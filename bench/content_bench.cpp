// The content sheet: what loading a large sheet costs next to merely
// splitting its text into lines and fields.
//
// BM_LoadSheet10kRows is what a load does with the text (the checks of the
// format, the rows taken out, the topics and subjects found or created);
// BM_SplitSheet10kRows only cuts the same text into lines and each line into
// its fields, as strings. bench/run prints their ratio (target at most 3).
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "game/content/ContentSheet.h"
#include "game/content/ParsedConfigData.h"

namespace {

constexpr int kRows = 10'000;

// 10,000 rows over 10 topics of 25 subjects of 40 rows, sentences of 40 to
// 90 characters, boss words on every fourth row: a sheet far larger than
// the game's but shaped like it.
std::string MakeSheet() {
  std::string text = "topic\tsubject\tsentence\tquestion\tanswerA\tanswerB\tanswerC\tanswerD\tcorrectAnswer\tbossWords";
  for (int i = 0; i < kRows; ++i) {
    const int topic = i / 1000, subject = (i / 40) % 25;
    std::string sentence = "The busy otter number " + std::to_string(i) + " swims along the river";
    sentence.append(static_cast<size_t>(i % 50), i % 7 == 0 ? ',' : 'a');
    text += "\nTopic " + std::to_string(topic) + "\tSubject " + std::to_string(subject) + "\t" + sentence +
            "\tWhere does the otter swim?\tIn a river\tOn a cloud\tIn a desert\tUnder a bed\tA\t" +
            (i % 4 == 0 ? "otter,river,fish,swim,wet" : "");
  }
  return text;
}

const std::string& Sheet() {
  static const std::string text = MakeSheet();
  return text;
}

void BM_LoadSheet10kRows(benchmark::State& state) {
  const std::string& text = Sheet();
  for (auto _ : state) {
    ContentSheet::Result sheet = ContentSheet::Parse(text);
    ParsedConfigData content;
    ContentSheet::AddTo(content, std::move(sheet.rows));
    benchmark::DoNotOptimize(content.topics.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  state.SetLabel(std::to_string(text.size()) + " bytes");
}
BENCHMARK(BM_LoadSheet10kRows)->Unit(benchmark::kMillisecond);

void BM_SplitSheet10kRows(benchmark::State& state) {
  const std::string& text = Sheet();
  for (auto _ : state) {
    std::vector<std::vector<std::string>> table;
    size_t start = 0;
    while (true) {
      size_t nl = text.find('\n', start);
      std::string_view line(text.data() + start, (nl == std::string::npos ? text.size() : nl) - start);
      auto& fields = table.emplace_back();
      size_t from = 0;
      while (true) {
        size_t tab = line.find('\t', from);
        fields.emplace_back(line.substr(from, tab == std::string_view::npos ? std::string_view::npos : tab - from));
        if (tab == std::string_view::npos) break;
        from = tab + 1;
      }
      if (nl == std::string::npos) break;
      start = nl + 1;
    }
    benchmark::DoNotOptimize(table.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_SplitSheet10kRows)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
