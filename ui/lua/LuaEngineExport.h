#pragma once
// The engine types the scripts call, over our stand-ins (CS.pf.<Name>): more of the transform,
// RectTransform, Canvas and CanvasGroup, the runtime platform, the application (platform,
// version, playing, target frame rate over DeviceInfo and the base service), the scene manager
// and scenes (a scene is a table {name, path, isLoaded, handle, rootCount}), lightmap
// settings, the animator, the built-in resource loader (text of keys under "Resources/" of
// the content store), rect offsets, rects and colours as tables with their utilities, web
// requests, pointer event data (the one table form), textures and 3D lines.
namespace pf {
class LuaState;
}

namespace hm {

class LuaEngineExport {
 public:
  static void Register(pf::LuaState& state);
};

}  // namespace hm
