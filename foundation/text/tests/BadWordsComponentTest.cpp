/*
 * Checks the word filter from three sides: a table of exact results, loading its word list through
 * the resource service, and comparison with a slow reference on random text. Match and Replace are
 * tested together, since a text should match just when something in it is masked. ResourceWorld
 * sets up the service over an in-memory store, and its frames must be stepped before a requested
 * list arrives. Further tests cover malformed UTF-8 and adding words during a search.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "foundation/entry/GameEntry.h"
#include "foundation/resource/QueuedResourceComponent.h"
#include "foundation/text/BadWordsComponent.h"
#include "foundation/text/TextFold.h"
#include "platform/assets/Addressables.h"
#include "platform/assets/ContentStore.h"
#include "platform/core/Codec.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/framework/BaseComponent.h"

namespace hm {
namespace {

// GoogleTest finds PrintTo through the argument's type and prints the text instead of the raw
// bytes of the struct.
struct FilterCase {
  std::vector<std::string> words;
  std::string text;
  bool match;
  std::string replaced;
  friend void PrintTo(const FilterCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
};

class BadWordsFilter : public ::testing::TestWithParam<FilterCase> {};

TEST_P(BadWordsFilter, MatchesAndMasks) {
  const FilterCase& c = GetParam();
  // Each case builds its own filter, so no words carry over from one case to the next.
  BadWordsComponent filter(c.words);
  EXPECT_EQ(filter.Match(c.text), c.match) << c.text;
  EXPECT_EQ(filter.Replace(c.text), c.replaced) << c.text;
}

// The case {"bc", "abcd"} on "abce" guards the restart after a partial match: from 'a' the search
// gets as far as "abc" and fails on 'e', and must then go back to 'b' to find "bc", giving "a**e".
// With "aa" on "aaaaa", pairs are taken at 0 and 2, and the last 'a' stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadWordsFilter,
    ::testing::Values(
        // Longest word first, earliest start wins, matches do not overlap.
        FilterCase{{"ab", "abcd"}, "xabcdy", true, "x****y"},
        FilterCase{{"ab", "abcd"}, "xabcy", true, "x**cy"},
        FilterCase{{"abc"}, "abd", false, "abd"},
        FilterCase{{"abc"}, "ab", false, "ab"},
        FilterCase{{"abc"}, "xxabc", true, "xx***"},
        FilterCase{{"aa"}, "aaaaa", true, "****a"},
        FilterCase{{"bc", "abcd"}, "abce", true, "a**e"},
        // Case folding is the same for every locale.
        FilterCase{{"bad"}, "BaD", true, "***"},
        FilterCase{{"bad"}, "xBaDy", true, "x***y"},
        FilterCase{{"BAD"}, "a bad b", true, "a *** b"},
        FilterCase{{"ärger"}, "ÄRGER!", true, "*****!"},
        FilterCase{{"σας"}, "ΣΑΣ", true, "***"},
        // One mask per character, whatever its UTF-8 length.
        FilterCase{{"坏蛋"}, "a坏蛋b", true, "a**b"},
        FilterCase{{"😀x"}, "😀X😀", true, "**😀"},
        // Empty tree (no words, or only empty ones) matches nothing.
        FilterCase{{}, "anything", false, "anything"},
        FilterCase{{""}, "anything", false, "anything"},
        FilterCase{{"ab"}, "", false, ""}));

TEST(BadWordsComponent, UnchangedTextIsTheSameObject) {
  BadWordsComponent filter(std::vector<std::string>{"zzz"});
  // 200 characters are too long for the string's internal buffer, so the text lives on the heap
  // and an equal data pointer proves that it was moved through and not copied.
  std::string text(200, 'a');
  const char* buffer = text.data();
  std::string result = filter.Replace(std::move(text));
  EXPECT_EQ(result.data(), buffer);
  EXPECT_EQ(result, std::string(200, 'a'));
}

TEST(BadWordsComponent, CustomMaskCharacter) {
  BadWordsComponent filter(std::vector<std::string>{"ab"});
  EXPECT_EQ(filter.Replace("xaby", U'#'), "x##y");
  // The mask is a code point, not a byte: '…' takes three bytes in UTF-8, and one is written per
  // masked character.
  EXPECT_EQ(filter.Replace("xaby", U'…'), "x……y");
}

TEST(BadWordsComponent, StreamSkipsEmptyLinesAndLineEnds) {
  // The carriage return must not become part of "foo", or "foo bar" would keep its first word. Nor
  // may the line holding just a carriage return become a word, or the last check would match.
  std::istringstream in("foo\r\n\r\n\nbar\n");
  BadWordsComponent filter(in);
  EXPECT_EQ(filter.Replace("foo bar"), "*** ***");
  EXPECT_EQ(filter.Replace("foo\r"), "***\r");
  EXPECT_FALSE(filter.Match(" \r "));
}

// The resource service over an in-memory store, reached through GameEntry as the client does.
class ResourceWorld {
 public:
  // The node stays inactive while its components are added, so the resource component has its
  // Addressables before it is activated. The single step at the end lets the world run one tick
  // before a test asks for anything.
  ResourceWorld() {
    pf::MainThread::BindToCurrentThread();
    pf::MainThread::Clear();
    pf::Log::SetConsoleLevel(pf::LogLevel::Fatal);  // the partial GameEntry start is noisy
    world.clock().UseSteppedSources();
    pf::Node* services = pf::Node::Create("Services");
    services->SetActive(false);
    services->AddComponent<GameEntry>();
    services->AddComponent<pf::BaseComponent>();
    services->AddComponent<QueuedResourceComponent>()->SetAddressables(&assets);
    services->SetActive(true);
    world.Step(0.02f);
  }
  ~ResourceWorld() { pf::MainThread::Clear(); }
  // A catalog that serves these assets from a packaged bundle instead of the shipped copies.
  void Bundle(const nlohmann::json& assetsByKey) {
    nlohmann::json entries = nlohmann::json::array();
    // Each key is listed in the catalog as living in the bundle "cfg", whose content is registered
    // in the store just below.
    for (auto it = assetsByKey.begin(); it != assetsByKey.end(); ++it) entries.push_back({{"key", it.key()}, {"bundle", "cfg"}});
    store.RegisterMemory("bundles/cfg.bundle", nlohmann::json{{"assets", assetsByKey}}.dump());
    store.RegisterMemory("catalog_cfg.json",
                         nlohmann::json{{"id", "cfg"},
                                        {"version", "1"},
                                        {"bundles", {{{"name", "cfg"}, {"location", "bundles/cfg.bundle"}}}},
                                        {"entries", entries}}
                             .dump());
    // Waits for the catalog, so that a load requested after Bundle returns already sees its
    // entries.
    assets.LoadContentCatalogAsync("catalog_cfg.json").WaitForCompletion();
  }
  void Frames(int n) { world.Run(n, 0.02f); }

  // The order of these members matters: assets is built on store, so store comes first, and world,
  // declared last, is destroyed first while both still exist.
  pf::ContentStore store;
  pf::Addressables assets{store};
  pf::World world;
};

TEST(BadWordsComponent, InitBadWordsLoadsTheAssetThroughTheResourceService) {
  ResourceWorld resources;
  // The empty string and the number 3 are there to be passed over: the words around them must
  // still load.
  resources.store.RegisterMemory(BadWordsComponent::txtPath, R"({"BadWordsConfig": ["bad", "", 3, "worse"]})");
  BadWordsComponent filter;
  filter.InitBadWords();
  EXPECT_FALSE(filter.Match("bad"));  // the answer comes on a later tick
  filter.InitBadWords();              // loading again changes nothing
  resources.Frames(5);
  EXPECT_EQ(filter.Replace("bad or worse"), "*** or *****");
}

TEST(BadWordsComponent, InitBadWordsSeesTheCatalogBundle) {
  ResourceWorld resources;
  // The same path is registered twice, as a shipped copy and in the bundle. The bundle's list must
  // replace the shipped one, not add to it.
  resources.store.RegisterMemory(BadWordsComponent::txtPath, R"({"BadWordsConfig": ["shipped"]})");
  resources.Bundle({{BadWordsComponent::txtPath, R"({"BadWordsConfig": ["bundled"]})"}});
  BadWordsComponent filter;
  filter.InitBadWords();
  resources.Frames(5);
  EXPECT_TRUE(filter.Match("a bundled word"));
  EXPECT_FALSE(filter.Match("a shipped word"));
}

TEST(BadWordsComponent, FailedAssetAddsNoWords) {
  // Three ways to be wrong: no JSON at all, an array where an object is expected, and a string
  // where the word array belongs. "bad" occurs in two of them and still must not become a word.
  for (const char* text : {"not json", "[\"bad\"]", R"({"BadWordsConfig": "bad"})"}) {
    BadWordsComponent filter;
    filter.AddBadWords(text);
    EXPECT_FALSE(filter.Match("bad")) << text;
  }
  ResourceWorld resources;  // no asset at txtPath
  BadWordsComponent filter;
  filter.InitBadWords();
  resources.Frames(5);
  EXPECT_FALSE(filter.Match("bad"));
}

TEST(BadWordsComponent, MalformedUtf8IsKeptAndMatchedBytewise) {
  // 0xFF cannot occur in valid UTF-8, so it counts as a character of its own. In "xa\xff\xfe" the
  // word covers 'a' and 0xFF, giving two masks, and 0xFE passes through.
  BadWordsComponent filter(std::vector<std::string>{"a\xff"});
  EXPECT_EQ(filter.Replace(std::string("xa\xff\xfe")), std::string("x**\xfe"));
  EXPECT_FALSE(filter.Match(std::string("a\xfe")));
  EXPECT_EQ(filter.Replace(std::string("\xe4\xb8")), std::string("\xe4\xb8"));  // truncated character
}

// While words are being added, a search may see any part of the new ones, so the loop checks just
// what holds at each moment. The text is ASCII, so masking keeps its length, and "w0" was added
// before the thread started, so the first two characters are masked throughout.
TEST(BadWordsComponent, ReplaceWhileInsertingOnAnotherThread) {
  BadWordsComponent filter(std::vector<std::string>{"w0"});
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int i = 1; i < 2000; ++i) filter.AddBadWord("w" + std::to_string(i));
    done = true;
  });
  std::string text;
  for (int i = 0; i < 50; ++i) text += "w" + std::to_string(i) + " ";
  while (!done) {
    const std::string out = filter.Replace(text);
    ASSERT_EQ(out.size(), text.size());
    ASSERT_EQ(out.substr(0, 3), "** ");
  }
  writer.join();
  // After the join the words "w0" to "w1999" are in, so no 'w' of the 50 in the text may be left.
  const std::string out = filter.Replace(text);
  EXPECT_EQ(out.find('w'), std::string::npos) << out;
}

// Brute force: at each character the longest folded word wins, else move on by one character.
struct Reference {
  std::vector<std::u32string> words;

  // Pairs each folded character with its original bytes: comparison uses the first, while output
  // uses the second, so unmatched text keeps its case and its malformed bytes.
  static std::vector<std::pair<char32_t, std::string>> Chars(const std::string& s) {
    std::vector<std::pair<char32_t, std::string>> out;
    size_t pos = 0;
    while (pos < s.size()) {
      const size_t start = pos;
      const char32_t c = TextFold::Fold(pf::Utf8Codec::NextOrByte(s, pos));
      out.emplace_back(c, s.substr(start, pos - start));
    }
    return out;
  }
  size_t Longest(const std::vector<std::pair<char32_t, std::string>>& t, size_t p) const {
    size_t best = 0;
    for (const auto& w : words) {
      // Passes over words that cannot beat the best so far or would run past the end of the text.
      // An empty word never gets by, as its size 0 is not above best.
      if (w.size() <= best || p + w.size() > t.size()) continue;
      bool same = true;
      for (size_t i = 0; i < w.size() && same; ++i) same = t[p + i].first == w[i];
      if (same) best = w.size();
    }
    return best;
  }
  std::string Replace(const std::string& s) const {
    const auto t = Chars(s);
    std::string out;
    for (size_t p = 0; p < t.size();) {
      const size_t n = Longest(t, p);
      if (n == 0) {
        out += t[p++].second;
      } else {
        // One mask per character of the match, then the search goes on behind it, so matches do
        // not overlap.
        out.append(n, '*');
        p += n;
      }
    }
    return out;
  }
  bool Match(const std::string& s) const {
    const auto t = Chars(s);
    for (size_t p = 0; p < t.size(); ++p) {
      if (Longest(t, p) > 0) return true;
    }
    return false;
  }
};

TEST(BadWordsComponent, AgreesWithBruteForceOnRandomTexts) {
  // Wide child maps (binary search), characters outside the BMP at the root, case pairs.
  const std::vector<std::string> alphabet = {"a", "B", "b", "c", "D", "é", "É", "中", "😀", "𝔸",
                                             "e", "f", "g", "h", "i", "j", "k", "l", "m", "n"};
  // A fixed seed gives the same sequence on each run, so a failure can be repeated.
  std::mt19937 rng(11);
  const auto randomText = [&](size_t maxLen) {
    std::string t;
    const size_t len = 1 + rng() % maxLen;
    for (size_t i = 0; i < len; ++i) t += alphabet[rng() % alphabet.size()];
    return t;
  };
  for (int round = 0; round < 40; ++round) {
    std::vector<std::string> words;
    Reference ref;
    for (int i = 0; i < 60; ++i) {
      // One to four random characters plus one more make words of two to five characters, never
      // empty.
      words.push_back(randomText(4) + alphabet[rng() % alphabet.size()]);
      std::u32string folded;
      // The reference compares folded text, so its words must go through the same folding as the
      // text does in Chars.
      for (const auto& [c, bytes] : Reference::Chars(words.back())) folded += c;
      ref.words.push_back(folded);
    }
    BadWordsComponent filter(words);
    // Odd rounds trim the filter first, so both forms of the tree are held against the reference.
    if (round % 2) filter.TrimExcess();
    for (int i = 0; i < 30; ++i) {
      const std::string text = randomText(24);
      ASSERT_EQ(filter.Replace(text), ref.Replace(text)) << text;
      ASSERT_EQ(filter.Match(text), ref.Match(text)) << text;
    }
  }
}

TEST(BadWordsComponent, TrimExcessKeepsWords) {
  BadWordsComponent filter(std::vector<std::string>{"ab", "abcd", "xy"});
  filter.TrimExcess();
  // Trimming must keep both the end of "ab" inside "abcd" and the longer word: "abcd" gives four
  // masks, not two. The first 'x' is followed by 'a', so "xy" matches at the end only.
  EXPECT_EQ(filter.Replace("xabcdy xy"), "x****y **");
}

}  // namespace
}  // namespace hm
