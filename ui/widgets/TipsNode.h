#pragma once
// A floating tip: OnInit finds its "Image" and "tipstext" through its node lookup and keeps its
// world position; RePlay shows a text there, rises by m_offset over 2 s and fades every graphic
// below it from opaque white to transparent black over 8 s.
#include <string>
#include <vector>

#include "platform/canvas/Graphic.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/RichText.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "ui/link/GUILink.h"

namespace hm {

class TipsNode : public pf::Component {
 public:
  pf::Vec3 m_offset{0, 300, 0};
  pf::Vec3 oldpos;
  pf::Ref<GUILink> link;
  pf::Ref<pf::Image> m_Image;
  pf::Ref<pf::RichText> m_tipstext;
  std::vector<pf::Ref<pf::Graphic>> graphics;
  bool is_dirty = false;

  // Called by its owner. Without a link set, the link on its node.
  void OnInit();
  void RePlay(const std::string& content);
};

}  // namespace hm
