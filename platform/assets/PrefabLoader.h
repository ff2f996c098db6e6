#pragma once
// Prefabs: JSON node trees loaded into detached pf::Node templates (Instantiate brings live
// copies into a scene).
//
//   {"name": "Panel", "active": true, "layer": 5 | "UI", "tag": "Untagged",
//    "transform": {"position": [0,0,0], "rotation": [0,90,0], "scale": [1,1,1]},
//    "components": [{"type": "Image", "color": "#FF0000"}],
//    "children": [ ...nodes... ]}
//
// Components are created by type name (ComponentRegistry) and filled through their field table
// (ComponentFields); fields run after the whole tree exists, so a field may name another node
// by path. Unknown types, unknown fields and bad values are logged and skipped; a malformed
// document gives nullptr and a log line.
//
// Transform keys: "transform" fills the node's own Transform (fields of "Transform":
// position, rotation, scale). Another key is plugged in with RegisterTransformKey, e.g.
//   PrefabLoader::RegisterTransformKey("rect", "RectTransform");
// after ComponentFields::Register<RectTransform>("RectTransform").Inherit("Transform")...:
// a node carrying "rect" then gets a new RectTransform (ComponentRegistry::Create), attached
// in place of its Transform, and the "rect" object is applied as RectTransform's fields.
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/Node.h"

namespace pf {

class ContentStore;

class PrefabLoader {
 public:
  static std::unique_ptr<Node> Parse(std::string_view text, std::string_view source);
  static std::unique_ptr<Node> FromJson(const nlohmann::json& doc, std::string_view source);
  // Reads the key from the store (the shared one by default).
  static std::unique_ptr<Node> Load(std::string_view key);
  static std::unique_ptr<Node> Load(std::string_view key, const ContentStore& store);

  static void RegisterTransformKey(std::string key, std::string componentType);

  // Deepest nesting of children accepted; deeper documents are refused as malformed.
  static constexpr int kMaxDepth = 128;
};

}  // namespace pf
