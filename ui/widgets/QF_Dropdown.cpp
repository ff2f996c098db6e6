/*
 * Keeps a folding option list in step with its data: Init wires the button once and hides the
 * template, and Rebuild matches the copied items to m_kOptionList, fills them and sizes the list.
 * A pick travels from an item's callback to Select(i, true), which folds the list, stores the
 * index, refreshes the label and then notifies. m_bExpand is true while the list is folded, and
 * FoldToggle, HideOptionList and Rebuild read it in that sense. Callbacks and tweens hold a
 * pf::Ref and test it, since they can outlive the object they act on.
 */
#include "ui/widgets/QF_Dropdown.h"

#include <utility>

#include "platform/core/Node.h"
#include "platform/tween/Tweens.h"
#include "ui/helper/UIHelper.h"

namespace hm {
namespace {

void SetScaleY(pf::Transform* t, float y) {
  const pf::Vec3 s = t->localScale();
  t->SetLocalScale({s.x, y, s.z});
}

void SetAngleZ(pf::Transform* t, float degrees) { t->SetLocalEulerAngles({0, 0, degrees}); }

}  // namespace

void QF_Dropdown::SetOptionList(std::vector<Option> list) {
  // Taken before the move below, because a moved-from vector's contents are unspecified.
  const int defaultIndex = list.empty() ? -1 : 0;
  SetOptionList(std::move(list), defaultIndex);
}

void QF_Dropdown::SetOptionList(std::vector<Option> list, int defaultIndex) {
  Init();
  m_kOptionList = std::move(list);
  Rebuild(defaultIndex);
}

void QF_Dropdown::AddOption(Option option) {
  m_kOptionList.push_back(std::move(option));
  Rebuild(-1);
}

void QF_Dropdown::RemoveOption(int index) {
  if (index < 0 || index >= static_cast<int>(m_kOptionList.size())) return;
  m_kOptionList.erase(m_kOptionList.begin() + index);
  Rebuild(-1);
}

void QF_Dropdown::ClearOption() {
  if (m_kOptionList.empty()) return;
  m_kOptionList.clear();
  Rebuild(-1);
}

void QF_Dropdown::SetSelect(int index) {
  if (index >= static_cast<int>(m_kOptionList.size())) return;
  // A negative index passes the check above; it matches no built item, so the toggles go off and
  // the label is emptied.
  m_iSelectIndex = index;
  RefreshSelectedText();
  for (const auto& item : m_kOptionItemList)
    if (QF_DropdownOption* o = item.Get()) o->SetSelect(index);
}

void QF_Dropdown::HideOptionList() {
  if (!m_bExpand) FoldToggle();
}

pf::Button* QF_Dropdown::Button() {
  if (!m_kButton && node()) m_kButton = node()->GetComponent<pf::Button>();
  return m_kButton.Get();
}

float QF_Dropdown::PaddingVertical() const {
  const pf::VerticalLayoutGroup* l = m_kContentLayout.Get();
  return l ? static_cast<float>(l->padding.vertical()) : 0.0f;
}

float QF_Dropdown::Spacing() const {
  const pf::VerticalLayoutGroup* l = m_kContentLayout.Get();
  return l ? l->spacing : 0.0f;
}

void QF_Dropdown::Init() {
  if (m_isInit) return;
  m_isInit = true;
  if (QF_DropdownOption* temp = m_kTemp_DropdownItem.Get()) UIHelper::SetActive(temp->node(), false);
  m_kOptionItemList.clear();
  if (pf::Button* b = Button()) {
    b->onClick.AddListener([self = pf::Ref<QF_Dropdown>(this)] {
      if (QF_Dropdown* d = self.Get()) d->FoldToggle();
    });
  }
  Rebuild(m_kOptionList.empty() ? -1 : 0);
}

// Reuses existing items and creates or destroys just the difference: with 5 items and 3 options
// the last 2 go, with 3 items and 5 options 2 copies are made. A negative defaultIndex makes no
// selection and leaves the stored index alone.
void QF_Dropdown::Rebuild(int defaultIndex) {
  const int optionCount = static_cast<int>(m_kOptionList.size());
  QF_DropdownOption* temp = m_kTemp_DropdownItem.Get();
  pf::VerticalLayoutGroup* content = m_kContentLayout.Get();
  // Items lost to an outside destroy are dropped rather than counted.
  std::erase_if(m_kOptionItemList, [](const pf::Ref<QF_DropdownOption>& r) { return !r; });
  // Without a template or a content layout no copies can be made, so there may be fewer items than
  // options; the fill loop below counts items for that reason.
  if (temp && content) {
    while (static_cast<int>(m_kOptionItemList.size()) < optionCount) {
      pf::Node* copy = pf::Instantiate(*temp->node(), content->node());
      auto* item = copy ? copy->GetComponent<QF_DropdownOption>() : nullptr;
      if (!item) break;
      pf::Transform* t = copy->transform();
      t->SetLocalScale(pf::Vec3::one());
      t->SetLocalPositionAndRotation(pf::Vec3(), pf::Quat());
      m_kOptionItemList.emplace_back(item);
    }
  }
  while (static_cast<int>(m_kOptionItemList.size()) > optionCount) {
    QF_DropdownOption* last = m_kOptionItemList.back().Get();
    m_kOptionItemList.pop_back();
    last->ReUse();
    pf::DestroyImmediate(last->node());
  }

  float height = 0;
  const int itemCount = static_cast<int>(m_kOptionItemList.size());
  for (int i = 0; i < itemCount; ++i) {
    QF_DropdownOption* item = m_kOptionItemList[i].Get();
    UIHelper::SetActive(item->node(), true);
    // Init adds a toggle listener each time, so a reused item is cleared first; otherwise one pick
    // would call back once per rebuild.
    item->ReUse();
    item->Init(i, m_kOptionList[i], m_kToggleGroup.Get(), defaultIndex == i,
               [self = pf::Ref<QF_Dropdown>(this), i](int) {
                 if (QF_Dropdown* d = self.Get()) d->Select(i, true);
               });
    height += item->PreferredHeight();
  }
  // Three items of 40 with padding 20 and spacing 5 give 120 + 20 + 5 * 2 = 150; there is one gap
  // fewer than there are items.
  height += PaddingVertical();
  if (itemCount > 0) height += Spacing() * static_cast<float>(itemCount - 1);
  if (defaultIndex >= 0 && defaultIndex < itemCount) Select(defaultIndex, false);

  if (pf::RectTransform* list = m_kScrollRectNode.Get()) {
    list->SetSizeDelta({list->sizeDelta().x, height});
    UIHelper::SetActive(list->node(), !m_bExpand);
  }
  if (content)
    if (auto* contentRect = content->node()->GetComponent<pf::RectTransform>())
      contentRect->SetAnchoredPosition({0, height});
}

void QF_Dropdown::Select(int index, bool byPlayer) {
  // Folding comes before the equality test, so picking the selected option again closes the list
  // too, but fires no event.
  if (byPlayer) FoldToggle();
  if (m_iSelectIndex >= 0 && index == m_iSelectIndex) {
    // A default on the selected index still shows the option's current text.
    if (!byPlayer) RefreshSelectedText();
    return;
  }
  // Index and label are set before the event, so a listener that reads SelectIndex() sees the new
  // value.
  m_iSelectIndex = index;
  RefreshSelectedText();
  if (byPlayer) m_kOnValueChangeEvent.Invoke(index);
}

void QF_Dropdown::RefreshSelectedText() {
  pf::RichText* label = m_kTextSelect.Get();
  if (m_iSelectIndex >= 0 && m_iSelectIndex < static_cast<int>(m_kOptionList.size())) {
    if (label) label->SetText(m_kOptionList[m_iSelectIndex].m_kContent);
    return;
  }
  if (label) label->SetText("");
  if (pf::Transform* arrow = ArrowTransform()) arrow->SetLocalRotation(pf::Quat());
}

pf::Transform* QF_Dropdown::ArrowTransform() const {
  const pf::Image* arrow = m_kArrow.Get();
  return arrow ? arrow->node()->transform() : nullptr;
}

// Flips the state and animates towards it. Folding waits 0.1 s and then takes 0.216 s, hiding the
// node about 0.316 s after the call; unfolding takes 0.167 s with no delay.
void QF_Dropdown::FoldToggle() {
  m_bExpand = !m_bExpand;
  pf::RectTransform* list = m_kScrollRectNode.Get();
  pf::CanvasGroup* group = m_kScrollRectCanvasGroup.Get();
  pf::Transform* arrow = ArrowTransform();
  // Ends earlier tweens so a quick second press doesn't leave a fold and an unfold driving the
  // same scale, alpha and angle, or a late completion hiding a reopened list.
  if (list) pf::Tweens::Kill(list);
  if (group) pf::Tweens::Kill(group);
  if (arrow) pf::Tweens::Kill(arrow);
  const pf::Ref<pf::RectTransform> listRef(list);
  if (m_bExpand) {
    if (list) {
      list->SetLocalScale(pf::Vec3::one());
      pf::Tweens::Float(1, 0, m_fDisappearDuration, [listRef](float y) {
        if (pf::RectTransform* l = listRef.Get()) SetScaleY(l, y);
      })
          ->SetTarget(list)
          ->SetDelay(m_fDisappearDelay)
          ->OnComplete([listRef] {
            if (pf::RectTransform* l = listRef.Get()) UIHelper::SetActive(l->node(), false);
          });
    }
    if (group) {
      group->alpha = 1;
      pf::Tweens::Fade(group, 0, m_fDisappearDuration)->SetDelay(m_fDisappearDelay);
    }
    if (arrow) {
      SetAngleZ(arrow, 180);
      const pf::Ref<pf::Transform> arrowRef(arrow);
      pf::Tweens::Float(180, 0, m_fDisappearDuration, [arrowRef](float a) {
        if (pf::Transform* t = arrowRef.Get()) SetAngleZ(t, a);
      })
          ->SetTarget(arrow)
          ->SetDelay(m_fDisappearDelay);
    }
    return;
  }
  if (list) {
    // Height scale 0 goes in before OnStart activates the node, so the list doesn't appear at full
    // size first.
    list->SetLocalScale({1, 0, 1});
    pf::Tweens::Float(0, 1, m_fAppearDuration, [listRef](float y) {
      if (pf::RectTransform* l = listRef.Get()) SetScaleY(l, y);
    })
        ->SetTarget(list)
        ->OnStart([listRef] {
          if (pf::RectTransform* l = listRef.Get()) UIHelper::SetActive(l->node(), true);
        });
  }
  if (group) {
    group->alpha = 0;
    pf::Tweens::Fade(group, 1, m_fAppearDuration);
  }
  if (arrow) {
    SetAngleZ(arrow, 0);
    const pf::Ref<pf::Transform> arrowRef(arrow);
    pf::Tweens::Float(0, 180, m_fAppearDuration, [arrowRef](float a) {
      if (pf::Transform* t = arrowRef.Get()) SetAngleZ(t, a);
    })->SetTarget(arrow);
  }
}

void QF_Dropdown::OnDestroy() {
  for (const auto& ref : m_kOptionItemList) {
    if (QF_DropdownOption* item = ref.Get()) {
      item->ReUse();
      pf::DestroyImmediate(item->node());
    }
  }
  m_kOptionItemList.clear();
  // Uses the cached m_kButton rather than Button(), so teardown starts no component lookup.
  if (pf::Button* b = m_kButton.Get()) b->onClick.RemoveAllListeners();
}

}  // namespace hm
