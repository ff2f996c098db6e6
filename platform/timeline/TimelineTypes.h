#pragma once
// Registers the timeline types, once: the component "TimelineDirector" with its fields and the
// asset type "pf.TimelineAsset".
namespace pf {

class TimelineTypes {
 public:
  static void Register();
};

}  // namespace pf
