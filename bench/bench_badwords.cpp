// Masking 1 MB of mixed Latin/CJK text with 10,000 words loaded, against a single pass that only
// decodes and folds every character (the floor any masking pass pays).
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "foundation/text/BadWordsComponent.h"
#include "foundation/text/TextFold.h"
#include "platform/core/Codec.h"

namespace {

// Three benchmarks share one corpus of words and text, built on first use before any timed loop
// starts. One walks the text decoding and folding it, and the other two run the word filter over
// it, as constructed and after trimming. All report throughput over the input's bytes, so their
// rates compare directly.
struct Corpus {
  std::vector<std::string> words;
  std::string text;
};

std::string RandomWord(std::mt19937& rng, bool cjk) {
  std::string w;
  // Lengths run from 3 to 8 characters; a CJK character here takes three UTF-8 bytes, so such a
  // word is 9 to 24 bytes long.
  const int len = 3 + static_cast<int>(rng() % 6);
  for (int i = 0; i < len; ++i) {
    if (cjk) {
      pf::Utf8Codec::Append(w, 0x4E00 + rng() % 0x5000);
    } else {
      w += static_cast<char>('a' + rng() % 26);
    }
  }
  return w;
}

const Corpus& Data() {
  static const Corpus corpus = [] {
    Corpus c;
    // The fixed seed yields the same corpus in each run, which keeps timings comparable.
    std::mt19937 rng(7);
    // Every fourth word is CJK: 2,500 of the 10,000.
    for (int i = 0; i < 10000; ++i) c.words.push_back(RandomWord(rng, i % 4 == 0));
    while (c.text.size() < 1024 * 1024) {
      // About 3% of the tokens are listed words, 17% random CJK and 80% random Latin.
      const unsigned r = rng() % 100;
      if (r < 3) {
        std::string w = c.words[rng() % c.words.size()];
        if (rng() % 2) w[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(w[0])));
        c.text += w;
      } else if (r < 20) {
        c.text += RandomWord(rng, true);
      } else {
        std::string w = RandomWord(rng, false);
        // Subtracting 32 turns an ASCII lowercase letter into its capital: 'a' (97) becomes 'A'
        // (65).
        if (rng() % 3 == 0) w[0] = static_cast<char>(w[0] - 32);
        c.text += w;
      }
      c.text += rng() % 8 ? " " : ", ";
    }
    return c;
  }();
  return corpus;
}

void BM_PlainScan(benchmark::State& state) {
  const std::string& text = Data().text;
  for (auto _ : state) {
    // XOR makes the result depend on each folded character, so the compiler cannot drop the work.
    char32_t acc = 0;
    size_t pos = 0;
    while (pos < text.size()) acc ^= hm::TextFold::Fold(pf::Utf8Codec::NextOrByte(text, pos));
    benchmark::DoNotOptimize(acc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_PlainScan)->Unit(benchmark::kMillisecond);

void BM_Replace(benchmark::State& state) {
  const Corpus& c = Data();
  // Building the filter stays outside the timed loop; allocating and freeing each output string is
  // inside it.
  hm::BadWordsComponent filter(c.words);
  for (auto _ : state) {
    std::string out = filter.Replace(c.text);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.text.size()));
}
BENCHMARK(BM_Replace)->Unit(benchmark::kMillisecond);

// The same after the child maps were laid out again at their exact size.
void BM_ReplaceTrimmed(benchmark::State& state) {
  const Corpus& c = Data();
  hm::BadWordsComponent filter(c.words);
  // Trimming once before the loop keeps its own cost out of the timing.
  filter.TrimExcess();
  for (auto _ : state) {
    std::string out = filter.Replace(c.text);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.text.size()));
}
BENCHMARK(BM_ReplaceTrimmed)->Unit(benchmark::kMillisecond);

}  // namespace
