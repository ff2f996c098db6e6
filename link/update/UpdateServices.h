#pragma once
// What the update screen and its boot step ask of the UI toolkit and the Lua bridge. The start
// scene sets them once; unset entries are skipped (a dialog that is not shown calls no
// callback).
#include <functional>
#include <string>

namespace pf {
class Node;
}

namespace hm {

class UpdateServices {
 public:
  struct Hooks {
    // Loads the UI screen registry and blocks until it is in (UIConfigManager).
    std::function<void()> LoadUIRegistry;
    // Takes the Lua host from the component registry, stores it in GameEntry.LuaComp and
    // starts it (LuaHost.InitAsync).
    std::function<void()> BootLua;
    // CameraController.SetCanvasRenderCamera: the world camera rig's UI camera renders it.
    std::function<void(pf::Node* canvas)> SetCanvasRenderCamera;
    // A confirm dialog (UIHelper.ShowDialog) with language keys; the callback gets true for
    // confirm and false for any other way out.
    std::function<void(const std::string& titleKey, const std::string& contentKey,
                       std::function<void(bool)> callback)>
        ShowDialog;
  };

  static void Set(Hooks hooks);
  static const Hooks& Get();
};

}  // namespace hm
