/*
 * Drives the brightness and alpha of a border piece as a small state machine. OnInit saves the
 * material's alpha, OnShow picks the starting values and the number of legs from the record, and
 * OnUpdate plays the legs and then fades back to the saved alpha. Both setters store the value
 * before writing it to the renderers, so the easing never reads a material back.
 */
#include "worldmap/cells/AreaLine.h"

#include <cmath>

#include "platform/core/Node.h"
#include "platform/core/Transform.h"
#include "platform/engine/Material.h"
#include "platform/engine/MeshRenderer.h"

namespace hm {

namespace {

constexpr const char* kExchange = "_exchange";
constexpr const char* kMainColor = "_MainColor";

}  // namespace

void AreaLine::OnInit(const std::any& userData) {
  ParkedEntity::OnInit(userData);
  _render.clear();
  for (pf::MeshRenderer* r : node()->GetComponentsInChildren<pf::MeshRenderer>(true))
    _render.emplace_back(r);
  oldcolora = kDefaultAlpha;
  // Read here because a HighLight show later overwrites the material's alpha with 1; the first
  // renderer's value serves for all of them.
  if (!_render.empty())
    if (pf::Material* material = _render.front()->material()) oldcolora = material->GetColor(kMainColor).a;
  node()->SetActive(true);
}

void AreaLine::OnShow(const std::any& userData) {
  // Cleared first, so that user data of another type leaves no record and OnUpdate does nothing.
  _lineData.reset();
  ParkedEntity::OnShow(userData);
  const auto* data = std::any_cast<std::shared_ptr<EntityData>>(&userData);
  if (data) _lineData = std::dynamic_pointer_cast<AreaLineData>(*data);
  if (!_lineData) return;
  transform()->SetLocalRotation(pf::Quat::Euler(0, _lineData->Quaternion(), 0));
  switch (_lineData->NeedLoop()) {
    case LineLoopType::HighLight:
      looptime = 2;
      setExchangeValue(0);
      setColorAValue(1);
      target_exchange = 1;
      break;
    case LineLoopType::Loop:
      looptime = -1;
      setExchangeValue(1);
      target_exchange = 0.5f;
      setColorAValue(oldcolora);
      break;
    // With no legs and the alpha already at oldcolora, neither branch of OnUpdate has work to do.
    default:
      looptime = 0;
      setExchangeValue(1);
      setColorAValue(oldcolora);
      break;
  }
}

void AreaLine::OnUpdate(float elapseSeconds, float realElapseSeconds) {
  ParkedEntity::OnUpdate(elapseSeconds, realElapseSeconds);
  if (!_lineData) return;
  if (looptime != 0) {
    float exchange = cur_exchange + (target_exchange - cur_exchange) * kEase;
    if (std::fabs(exchange - target_exchange) < kReached) {
      // The target flips between 1 and 0.5. HighLight starts with looptime 2: reaching 1 leaves 1
      // leg, reaching 0.5 leaves 0, and the fade below takes over.
      target_exchange = std::fabs(target_exchange - 1) < 0.01f ? 0.5f : 1.0f;
      if (looptime > 0) --looptime;  // a negative count runs for ever
    }
    setExchangeValue(exchange);
  } else if (std::fabs(cur_colora - oldcolora) > kReached) {
    target_exchange = 1;
    setExchangeValue(cur_exchange + (1 - cur_exchange) * kEase);
    setColorAValue(cur_colora + (oldcolora - cur_colora) * kEase);
  }
}

void AreaLine::setExchangeValue(float value) {
  cur_exchange = value;
  for (const pf::Ref<pf::MeshRenderer>& r : _render)
    if (pf::MeshRenderer* renderer = r.Get())
      if (pf::Material* material = renderer->material()) material->SetFloat(kExchange, value);
}

void AreaLine::setColorAValue(float value) {
  cur_colora = value;
  for (const pf::Ref<pf::MeshRenderer>& r : _render) {
    if (pf::MeshRenderer* renderer = r.Get()) {
      if (pf::Material* material = renderer->material()) {
        pf::Color c = material->GetColor(kMainColor);
        c.a = value;
        material->SetColor(kMainColor, c);
      }
    }
  }
}

}  // namespace hm
