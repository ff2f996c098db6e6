#include "ui/link/GUILinkExtension.h"

#include <cstdint>
#include <vector>

#include "platform/core/Log.h"
#include "ui/link/CLongPressEventTrigger.h"

namespace hm {

namespace {

// UTF-8 to UTF-16 code units; malformed bytes become U+FFFD.
std::u16string ToUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    uint32_t cp = 0xFFFD;
    size_t len = 1;
    if (b < 0x80) {
      cp = b;
    } else if ((b >> 5) == 0x6 || (b >> 4) == 0xE || (b >> 3) == 0x1E) {
      size_t need = (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : 4;
      uint32_t v = need == 2 ? (b & 0x1F) : need == 3 ? (b & 0x0F) : (b & 0x07);
      bool ok = i + need <= s.size();
      for (size_t k = 1; ok && k < need; ++k) {
        auto c = static_cast<unsigned char>(s[i + k]);
        if ((c >> 6) != 0x2) ok = false;
        else v = (v << 6) | (c & 0x3F);
      }
      static const uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
      if (ok && v >= kMin[need] && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) {
        cp = v;
        len = need;
      }
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += len;
  }
  return out;
}

}  // namespace

int GUILinkExtension::PathHash(std::string_view utf8) {
  std::u16string s = ToUtf16(utf8);
  uint32_t h1 = 5381, h2 = 5381;
  for (size_t i = 0; i < s.size(); i += 2) {
    if (s[i] == 0) break;
    h1 = ((h1 << 5) + h1) ^ s[i];
    if (i + 1 >= s.size() || s[i + 1] == 0) break;
    h2 = ((h2 << 5) + h2) ^ s[i + 1];
  }
  return static_cast<int>(h1 + h2 * 1566083941u);
}

UILink* GUILinkExtension::GetUILink(GUILink* link, std::string_view name) {
  return link ? link->FindByName(name) : nullptr;
}

UILink* GUILinkExtension::GetUILink(GUILink* link, int hash) { return link ? link->FindByHash(hash) : nullptr; }

pf::Node* GUILinkExtension::Get(GUILink* link, std::string_view name) {
  UILink* e = GetUILink(link, name);
  return e ? e->LinkObj.Get() : nullptr;
}

pf::Node* GUILinkExtension::Get(GUILink* link, int hash) {
  UILink* e = GetUILink(link, hash);
  return e ? e->LinkObj.Get() : nullptr;
}

int GUILinkExtension::GetHash(GUILink* link, std::string_view name) {
  UILink* e = GetUILink(link, name);
  return e ? e->HashID : -1;
}

void GUILinkExtension::ShowKeys(GUILink* link) {
  if (!link) return;
  const std::string owner = link->node() ? link->node()->name() : std::string();
  for (const auto& name : link->LinkNames()) pf::Log::Info(pf::Cat(owner, "[NGUILink] key : ", name));
}

void GUILinkExtension::WireLongPress(GUILink* link, UILink* entry, const std::string& what,
                                     std::function<void()> longPressCallback, std::function<void()> clickCallback,
                                     float interval) {
  if (!entry) {
    const std::string owner = link && link->node() ? link->node()->name() : std::string();
    pf::Log::Error(pf::Cat(owner, "[NGUILink] AddEvent object ", what, " is not exist"));
    return;
  }
  if (auto* trigger = UILinkExtension::AddComponent<CLongPressEventTrigger>(entry))
    trigger->SetEvent(std::move(longPressCallback), std::move(clickCallback), interval);
}

void GUILinkExtension::SetLongPressEvent(GUILink* link, std::string_view name, std::function<void()> longPressCallback,
                                         std::function<void()> clickCallback, float interval) {
  if (!longPressCallback || !clickCallback) return;
  WireLongPress(link, GetUILink(link, name), std::string(name), std::move(longPressCallback),
                std::move(clickCallback), interval);
}

void GUILinkExtension::SetLongPressEvent(GUILink* link, int eid, std::function<void()> longPressCallback,
                                         std::function<void()> clickCallback, float interval) {
  if (!longPressCallback || !clickCallback) return;
  WireLongPress(link, GetUILink(link, eid), std::to_string(eid), std::move(longPressCallback),
                std::move(clickCallback), interval);
}

std::string GUILinkExtension::GetPath(const pf::Node* node) {
  if (!node) return {};
  std::vector<const pf::Node*> chain;
  for (const pf::Node* n = node; n; n = n->parent()) chain.push_back(n);
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!path.empty()) path += '/';
    path += (*it)->name();
  }
  return path;
}

std::string GUILinkExtension::GetPath(const pf::Transform* transform) {
  return transform ? GetPath(transform->node()) : std::string();
}

void GUILinkExtension::CreateLinkID(GUILink* link) {
  if (!link) return;
  for (auto& e : link->Links) {
    pf::Node* n = e.LinkObj.Get();
    if (!n) continue;
    e.HashID = PathHash(GetPath(n));
    if (auto* inner = n->GetComponent<GUILink>()) inner->HashID = e.HashID;
  }
}

void GUILinkExtension::ReBuildLinkMap(GUILink* link) {
  if (!link) return;
  link->HashID = PathHash(GetPath(link->node()));
  CreateLinkID(link);
  link->RefillMaps(true);
}

}  // namespace hm
