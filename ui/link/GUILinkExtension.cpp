/*
 * Static helpers around GUILink: lookups that accept a null link, wiring of press callbacks onto
 * linked nodes, and the authoring step that computes path hashes. Lookups go through GetUILink,
 * which leaves building the maps to GUILink. The hashes come from GetPath, so they hold only while
 * node names and parents stay the same.
 */
#include "ui/link/GUILinkExtension.h"

#include <vector>

#include "platform/core/Log.h"
#include "platform/core/TextHash.h"
#include "ui/link/CLongPressEventTrigger.h"

namespace hm {

UILink* GUILinkExtension::GetUILink(GUILink* link, std::string_view name) {
  return link ? link->FindByName(name) : nullptr;
}

UILink* GUILinkExtension::GetUILink(GUILink* link, int hash) { return link ? link->FindByHash(hash) : nullptr; }

pf::Node* GUILinkExtension::Get(GUILink* link, std::string_view name) {
  UILink* e = GetUILink(link, name);
  // Null has two causes: no entry was found, or the entry's node reference is empty.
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

// Shared by both SetLongPressEvent overloads; what is the name or id as text and serves only the
// error line.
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
  // Both callbacks are required here, although SetEvent itself accepts either one empty. With one
  // missing, nothing is wired and nothing is logged.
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
  // Collected from the node upwards and then read in reverse: for Button under Panel under Root
  // the chain is Button, Panel, Root and the path is "Root/Panel/Button".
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

// Run again after a linked node or one of its ancestors is renamed or moved, since the stored hash
// still belongs to the old path. Entries without a node keep the hash they had.
void GUILinkExtension::CreateLinkID(GUILink* link) {
  if (!link) return;
  for (auto& e : link->Links) {
    pf::Node* n = e.LinkObj.Get();
    if (!n) continue;
    e.HashID = pf::TextHash(GetPath(n));
    // A linked node that carries its own GUILink gets the same hash there, so the inner component
    // and the outer entry can be matched by number.
    if (auto* inner = n->GetComponent<GUILink>()) inner->HashID = e.HashID;
  }
}

void GUILinkExtension::ReBuildLinkMap(GUILink* link) {
  if (!link) return;
  link->HashID = pf::TextHash(GetPath(link->node()));
  // Hashes must be set before the refill, because RefillMaps uses each entry's HashID as its map
  // key.
  CreateLinkID(link);
  link->RefillMaps(true);
}

}  // namespace hm
