#pragma once
// Forbidden-word filter: a character tree of case-folded words answering whether a text holds a
// word (Match) and masking every word in a text (Replace).
//
// Locking: insertions take the filter lock exclusively; Match takes it shared for each start
// position and Replace for the whole call, so masking is safe while words are being added.
#include <istream>
#include <array>
#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

namespace hm {

class BadWordsComponent {
 public:
  static constexpr const char* txtPath = "Assets/GameMain/Configs/BadWordsAsset.asset";

  BadWordsComponent() = default;
  explicit BadWordsComponent(const std::vector<std::string>& words);
  // One word per line; empty lines are skipped.
  explicit BadWordsComponent(std::istream& input);

  BadWordsComponent(const BadWordsComponent&) = delete;
  BadWordsComponent& operator=(const BadWordsComponent&) = delete;

  // Asks the resource service (GameEntry::Resource) for txtPath; when it arrives its words are
  // added (AddBadWords). A failed load adds none.
  void InitBadWords();
  // Adds the words of a BadWordsAsset text; a text that is not one adds none.
  void AddBadWords(std::string_view assetText);

  void AddBadWord(std::string_view badWord);
  bool Match(std::string_view s) const;
  // Masks each character of every word. Without a word in `s` the argument itself is returned
  // (moved, never copied).
  std::string Replace(std::string s) const;
  std::string Replace(std::string s, char32_t replaceChar) const;
  void TrimExcess();

 private:
  // A tree node. Nodes live in one array and their child maps in one edge array, so a walk
  // touches little memory; node 0 is the root, which never ends a word.
  struct Node {
    bool isEnd_ = false;
    uint32_t first_ = 0;     // this node's slice of edges_, ascending by character
    uint32_t count_ = 0;
    uint32_t capacity_ = 0;  // 0 until the first child is added
  };
  struct Edge {
    char32_t key;  // folded character
    uint32_t child;
  };

  static constexpr uint32_t kNone = UINT32_MAX;
  uint32_t Find(uint32_t node, char32_t folded) const;
  // Inserts `word` below the root.
  void AddChild(std::string_view word);
  // True when a word starts at `pos`; stops at the shortest word.
  bool MatchAt(std::string_view s, size_t pos) const;
  // End offset of the longest word starting at `pos`, or -1; `next` is the offset after the
  // character at `pos`.
  std::ptrdiff_t MatchGreedy(std::string_view s, size_t pos, size_t& next) const;

  std::vector<Node> nodes_{Node{}};
  std::vector<Edge> edges_;
  // Direct index of the root's children below U+10000 (every scanned character starts there):
  // 256 pages of 256 node numbers, a page allocated once it holds a child.
  using RootPage = std::array<uint32_t, 256>;
  std::array<std::unique_ptr<RootPage>, 256> rootPages_;
  mutable std::shared_mutex locker_;
  // Loads answered after the filter is gone are dropped.
  std::shared_ptr<bool> m_kAlive = std::make_shared<bool>(true);
};

}  // namespace hm
