#pragma once
// Lookups on a GUILink by link name or by path hash; each builds the link's maps first.
// A missing link, name or hash finds nothing (null, or -1 for GetHash).
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Node.h"
#include "platform/core/Transform.h"
#include "ui/link/GUILink.h"
#include "ui/link/UILinkExtension.h"

namespace hm {

class GUILinkExtension {
 public:
  static UILink* GetUILink(GUILink* link, std::string_view name);
  static UILink* GetUILink(GUILink* link, int hash);
  static pf::Node* Get(GUILink* link, std::string_view name);
  static pf::Node* Get(GUILink* link, int hash);
  template <typename T>
  static T* GetComponent(GUILink* link, std::string_view name) {
    return UILinkExtension::GetComponent<T>(GetUILink(link, name));
  }
  template <typename T>
  static T* GetComponent(GUILink* link, int hash) {
    return UILinkExtension::GetComponent<T>(GetUILink(link, hash));
  }
  static int GetHash(GUILink* link, std::string_view name);
  // One line per link name: "<link node>[NGUILink] key : <name>".
  static void ShowKeys(GUILink* link);

  // Click and long press of a linked node through its CLongPressEventTrigger.
  static void SetLongPressEvent(GUILink* link, std::string_view name, std::function<void()> longPressCallback,
                                std::function<void()> clickCallback, float interval);
  static void SetLongPressEvent(GUILink* link, int eid, std::function<void()> longPressCallback,
                                std::function<void()> clickCallback, float interval);

  // Names from the top of the node's hierarchy down to the node, joined by "/".
  static std::string GetPath(const pf::Transform* transform);
  static std::string GetPath(const pf::Node* node);
  // Authoring: set the stored hashes (pf::TextHash of the current paths) and refill the maps.
  static void CreateLinkID(GUILink* link);
  static void ReBuildLinkMap(GUILink* link);

 private:
  static void WireLongPress(GUILink* link, UILink* entry, const std::string& what,
                            std::function<void()> longPressCallback, std::function<void()> clickCallback,
                            float interval);
};

}  // namespace hm
