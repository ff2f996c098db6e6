/*
 * Finds and masks forbidden words by walking a character tree held in two flat arrays, nodes and
 * edges, that refer to each other by index. Words from a list, a stream or the loaded asset go
 * through AddBadWord into AddChild, which extends the tree under the exclusive lock. Match and
 * Replace walk it under the shared lock, through MatchAt for a yes or no and MatchGreedy for the
 * longest hit. Words and text are folded alike, so keys compare directly.
 */
#include "foundation/text/BadWordsComponent.h"

#include <algorithm>
#include <any>
#include <mutex>

#include "foundation/entry/GameEntry.h"
#include "foundation/resource/QueuedResourceComponent.h"
#include "foundation/text/BadWordsAsset.h"
#include "foundation/text/TextFold.h"
#include "platform/assets/TextAsset.h"
#include "platform/core/Codec.h"
#include "platform/core/Log.h"

namespace hm {
namespace {

char32_t FoldedAt(std::string_view s, size_t& pos) { return TextFold::Fold(pf::Utf8Codec::NextOrByte(s, pos)); }

}  // namespace

// Root lookups below U+10000 read the page index: U+4E2D is page 0x4E, slot 0x2D. A root child
// above that is found through the edges, like the children of other nodes. The slice must be
// ascending by key.
uint32_t BadWordsComponent::Find(uint32_t node, char32_t folded) const {
  if (node == 0 && folded < 0x10000) {
    const RootPage* page = rootPages_[folded >> 8].get();
    return page ? (*page)[folded & 0xFF] : kNone;
  }
  const Node& n = nodes_[node];
  const Edge* begin = edges_.data() + n.first_;
  const Edge* end = begin + n.count_;
  if (n.count_ <= 8) {
    for (const Edge* e = begin; e != end; ++e) {
      if (e->key == folded) return e->child;
    }
    return kNone;
  }
  // Branch-free lower bound.
  const Edge* base = begin;
  // With keys 10, 20 and so on up to 90 and 70 wanted, 40 < 70 moves base to 50, 60 < 70 moves it
  // to 70, and the remaining steps leave it there.
  size_t len = n.count_;
  while (len > 1) {
    const size_t half = len / 2;
    base = (base[half - 1].key < folded) ? base + half : base;
    len -= half;
  }
  // If even the last key is smaller, base becomes end, so the end test must come before the key is
  // read.
  if (base->key < folded) ++base;
  return (base != end && base->key == folded) ? base->child : kNone;
}

void BadWordsComponent::AddChild(std::string_view word) {
  uint32_t node = 0;
  size_t pos = 0;
  while (pos < word.size()) {
    const char32_t key = FoldedAt(word, pos);
    // A copy, because push_back below may move nodes_ and leave a reference dangling; it is
    // written back once the edge is in place.
    Node n = nodes_[node];
    Edge* begin = edges_.data() + n.first_;
    Edge* at = std::lower_bound(begin, begin + n.count_, key, [](const Edge& x, char32_t k) { return x.key < k; });
    // Kept as an offset, since growing edges_ invalidates `at`.
    uint32_t index = static_cast<uint32_t>(at - begin);
    if (index < n.count_ && at->key == key) {
      node = at->child;
      continue;
    }
    if (n.count_ == n.capacity_) {
      // Move the slice to the end with room to grow; TrimExcess reclaims the old slice.
      const uint32_t capacity = n.capacity_ == 0 ? 1 : n.capacity_ * 2;
      const uint32_t first = static_cast<uint32_t>(edges_.size());
      edges_.resize(edges_.size() + capacity);
      std::copy(edges_.begin() + n.first_, edges_.begin() + n.first_ + n.count_, edges_.begin() + first);
      n.first_ = first;
      n.capacity_ = capacity;
    }
    const uint32_t child = static_cast<uint32_t>(nodes_.size());
    nodes_.push_back(Node{});
    Edge* slice = edges_.data() + n.first_;
    // Adding b to a and c gives index 1: c moves to slot 2 and b takes slot 1, which keeps the
    // order Find relies on.
    std::copy_backward(slice + index, slice + n.count_, slice + n.count_ + 1);
    slice[index] = Edge{key, child};
    ++n.count_;
    nodes_[node] = n;
    // A root child goes into both places: Find reads the page for these keys, while AddChild and
    // TrimExcess read the edges.
    if (node == 0 && key < 0x10000) {
      auto& page = rootPages_[key >> 8];
      if (!page) {
        page = std::make_unique<RootPage>();
        page->fill(kNone);
      }
      (*page)[key & 0xFF] = child;
    }
    node = child;
  }
  nodes_[node].isEnd_ = true;
}

bool BadWordsComponent::MatchAt(std::string_view s, size_t pos) const {
  uint32_t node = 0;
  while (!nodes_[node].isEnd_) {
    if (pos >= s.size()) return false;
    node = Find(node, FoldedAt(s, pos));
    if (node == kNone) return false;
  }
  return true;
}

std::ptrdiff_t BadWordsComponent::MatchGreedy(std::string_view s, size_t pos, size_t& next) const {
  // The root never ends a word: start at the child of the first character.
  uint32_t node = Find(0, FoldedAt(s, pos));
  next = pos;
  if (node == kNone) return -1;
  std::ptrdiff_t best = -1;
  while (true) {
    const Node& n = nodes_[node];
    // With words "ab" and "abcd", the text "abcd" gives 2 and then 4; "abce" drops out at e and
    // keeps 2.
    if (n.isEnd_) best = static_cast<std::ptrdiff_t>(pos);
    if (pos >= s.size() || n.count_ == 0) break;
    node = Find(node, FoldedAt(s, pos));
    if (node == kNone) break;
  }
  return best;
}

BadWordsComponent::BadWordsComponent(const std::vector<std::string>& words) {
  for (const auto& w : words) AddBadWord(w);
}

BadWordsComponent::BadWordsComponent(std::istream& input) {
  std::string line;
  while (std::getline(input, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    AddBadWord(line);
  }
}

void BadWordsComponent::InitBadWords() {
  QueuedResourceComponent* resource = GameEntry::Resource();
  if (resource == nullptr) {
    pf::Log::Warning(pf::Cat("[BadWordsComponent.InitBadWords] No resource service to load ", txtPath));
    return;
  }
  // Held weakly, so it expires with the filter and a late callback returns before using `this`.
  std::weak_ptr<bool> alive = m_kAlive;
  LoadAssetCallbacks callbacks;
  callbacks.LoadAssetSuccessCallback = [this, alive](const std::string&, pf::Object* asset, float, const std::any&) {
    const auto* text = dynamic_cast<const pf::TextAsset*>(asset);
    if (alive.expired() || text == nullptr) return;
    AddBadWords(text->text());
  };
  resource->LoadAsset(txtPath, &pf::AssetType::Of<pf::TextAsset>(), 0, callbacks);
}

void BadWordsComponent::AddBadWords(std::string_view assetText) {
  auto asset = BadWordsAsset::Parse(assetText);
  if (!asset) return;
  for (const auto& w : asset->BadWordsConfig) AddBadWord(w);
}

void BadWordsComponent::AddBadWord(std::string_view badWord) {
  // An empty word would mark the root as an end, and MatchAt would then report a hit at every
  // position.
  if (badWord.empty()) return;
  std::unique_lock lock(locker_);
  AddChild(badWord);
}

bool BadWordsComponent::Match(std::string_view s) const {
  size_t pos = 0;
  while (pos < s.size()) {
    {
      std::shared_lock lock(locker_);
      if (MatchAt(s, pos)) return true;
    }
    pf::Utf8Codec::Next(s, pos);
  }
  return false;
}

std::string BadWordsComponent::Replace(std::string s) const { return Replace(std::move(s), U'*'); }

std::string BadWordsComponent::Replace(std::string s, char32_t replaceChar) const {
  if (s.empty()) return s;
  std::string mask;
  pf::Utf8Codec::Append(mask, replaceChar);
  std::string out;
  bool replaced = false;
  size_t copied = 0;  // bytes of `s` already in `out`
  size_t p = 0;
  std::shared_lock lock(locker_);
  while (p < s.size()) {
    size_t next = 0;
    const std::ptrdiff_t end = MatchGreedy(s, p, next);
    if (end <= static_cast<std::ptrdiff_t>(p)) {
      p = next;
      continue;
    }
    if (!replaced) {
      out.reserve(s.size());
      replaced = true;
    }
    // With the word "abcd" in "xabcde", this copies "x", the loop adds four masks, and the final
    // append after the scan adds "e".
    out.append(s, copied, p - copied);
    while (p < static_cast<size_t>(end)) {
      pf::Utf8Codec::Next(s, p);
      out += mask;
    }
    copied = p;
  }
  if (!replaced) return s;
  out.append(s, copied, std::string::npos);
  return out;
}

// Node numbers do not change, only where each slice lies, so rootPages_ and the child links stay
// valid.
void BadWordsComponent::TrimExcess() {
  std::unique_lock lock(locker_);
  // Lay every child map out again at its exact size, breadth first from the root.
  std::vector<Edge> edges;
  edges.reserve(nodes_.size());
  std::vector<uint32_t> queue{0};
  for (size_t i = 0; i < queue.size(); ++i) {
    Node& n = nodes_[queue[i]];
    const uint32_t first = static_cast<uint32_t>(edges.size());
    for (uint32_t e = 0; e < n.count_; ++e) {
      edges.push_back(edges_[n.first_ + e]);
      queue.push_back(edges.back().child);
    }
    n.first_ = first;
    n.capacity_ = n.count_;
  }
  edges_ = std::move(edges);
  nodes_.shrink_to_fit();
}

}  // namespace hm
