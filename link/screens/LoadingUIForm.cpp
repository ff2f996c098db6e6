/*
 * Drives a loading screen with a progress bar, a bouncing row of letters, a random tip and a
 * changing background. SetProgress only queues targets; Update plays them one at a time as tweens,
 * with tweener marking the one in flight and currIdx the place in the queue. The letters run in
 * waves, and each callback carries its wave number so that raising m_iWave silences the old ones.
 * Start must run first to record the letters' resting heights, and Hide resets the state and
 * requests a background for the next showing.
 */
#include "link/screens/LoadingUIForm.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "foundation/entry/GameEntry.h"
#include "foundation/resource/QueuedResourceComponent.h"
#include "link/screens/ScreenTween.h"
#include "platform/assets/ComponentFields.h"
#include "platform/assets/TextAsset.h"
#include "platform/canvas/LayoutRebuilder.h"
#include "platform/core/Codec.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Texture2D.h"
#include "platform/tween/TweenManager.h"
#include "ui/lua/LuaHost.h"

namespace hm {
namespace {

int RandomInt(int lo, int hi) {
  static std::mt19937 engine{std::random_device{}()};
  // Both ends are included: RandomInt(1, 4) can return 4.
  return std::uniform_int_distribution<int>(lo, hi)(engine);
}

// A texture's size, or a PNG file's from its IHDR chunk; none for anything else.
std::optional<pf::Vec2> PictureSize(const pf::Object* asset) {
  if (const auto* texture = dynamic_cast<const pf::Texture2D*>(asset)) {
    return pf::Vec2{static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  }
  const auto* file = dynamic_cast<const pf::TextAsset*>(asset);
  if (file == nullptr) return std::nullopt;
  const std::string_view b = file->bytes();
  static constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
  // A PNG opens with an 8-byte signature, then a 4-byte chunk length and the 4-byte type at offset
  // 12. Width follows at 16 and height at 20, so 24 bytes are needed before either can be read.
  if (b.size() < 24 || b.substr(0, 8) != kSignature || b.substr(12, 4) != "IHDR") return std::nullopt;
  const auto* bytes = reinterpret_cast<const uint8_t*>(b.data());
  const uint32_t w = pf::BigEndian::ReadU32(bytes + 16), h = pf::BigEndian::ReadU32(bytes + 20);
  if (w == 0 || h == 0) return std::nullopt;
  return pf::Vec2{static_cast<float>(w), static_cast<float>(h)};
}

// The characters of a UTF-8 text, each as its own text.
std::vector<std::string> Characters(const std::string& text) {
  std::vector<std::string> out;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t begin = pos;
    // Next moves pos past one encoded character. The loop relies on that advance to end, and the
    // slice between the two positions is that character's bytes.
    pf::Utf8Codec::Next(text, pos);
    out.push_back(text.substr(begin, pos - begin));
  }
  return out;
}

}  // namespace

LoadingUIForm::~LoadingUIForm() {
  ++m_iWave;
  if (pf::Tween* t = tweener.Get()) t->Kill();
}

void LoadingUIForm::RegisterType() {
  pf::ComponentFields::Register<LoadingUIForm>("LoadingUIForm")
      .Field("m_kMainNode", &LoadingUIForm::m_kMainNode)
      .Field("m_kLoadingTexture", &LoadingUIForm::m_kLoadingTexture)
      .Field("m_kLoadingProgress", &LoadingUIForm::m_kLoadingProgress)
      .Field("m_kText_LoadingValue", &LoadingUIForm::m_kText_LoadingValue)
      .Field("m_kGameLoadingRoot", &LoadingUIForm::m_kGameLoadingRoot)
      .Field("m_kText_GameTips", &LoadingUIForm::m_kText_GameTips)
      .Field("m_kLoadingRoot", &LoadingUIForm::m_kLoadingRoot)
      .Field("m_akGameLoadingList", &LoadingUIForm::m_akGameLoadingList);
}

pf::Vec2 LoadingUIForm::BackgroundSize(int screenWidth, int screenHeight) {
  const float w = static_cast<float>(screenWidth), h = static_cast<float>(screenHeight);
  // Keeps the picture at 2:1 while covering the screen. 1920x1080 has a ratio of 1.78, so height
  // rules and gives 2160x1080; 2400x1080 has 2.22, so width rules and gives 2400x1200. The height
  // test comes first to avoid dividing by zero.
  if (screenHeight <= 0 || w / h <= 2.0f) return pf::Vec2{h * 2.0f, h};
  return pf::Vec2{w, static_cast<float>(screenWidth / 2)};
}

std::string LoadingUIForm::PercentText(float fill) {
  const float clamped = std::clamp(fill, 0.0f, 1.0f);
  // Rounds to the nearest whole percent, so 0.504 reads 50% and 0.996 already reads 100%.
  return std::to_string(static_cast<int>(std::lround(clamped * 100.0f))) + "%";
}

bool LoadingUIForm::Visible() const { return m_kMainNode && m_kMainNode->activeSelf(); }

void LoadingUIForm::Start() {
  SetFill(0);
  if (m_kText_GameTips) m_kText_GameTips->SetText("");
  m_afLetterRestY.clear();
  for (auto& letter : m_akGameLoadingList) {
    if (letter) letter->SetText("");
    // Empty slots get a 0 so that this list keeps the same indexes as m_akGameLoadingList.
    // StartWave and StopLetters restore heights from it.
    m_afLetterRestY.push_back(letter ? letter->transform()->localPosition().y : 0.0f);
  }
  if (m_kMainNode) m_kMainNode->SetActive(false);
  if (m_kLoadingTexture) {
    if (auto* rect = dynamic_cast<pf::RectTransform*>(m_kLoadingTexture->transform())) {
      rect->SetSizeDelta(BackgroundSize(pf::Screen::width(), pf::Screen::height()));
    }
  }
  if (m_kLoadingRoot) pf::LayoutRebuilder::ForceRebuildLayoutImmediate(m_kLoadingRoot.Get());
}

void LoadingUIForm::SetFill(float fill) {
  if (m_kLoadingProgress) m_kLoadingProgress->SetFillAmount(fill);
  if (m_kText_LoadingValue) m_kText_LoadingValue->SetText(PercentText(fill));
}

void LoadingUIForm::Show() {
  if (m_kMainNode) m_kMainNode->SetActive(true);
  LuaHost* host = GameEntry::LuaComp();
  if (host == nullptr) return;
  const pf::LuaResult r = host->DoString("return LocalizationManager:GetInstance():IsLoadDone()", "LocalizationManager");
  if (r.failed()) pf::Log::Warning(pf::Cat("[LoadingUIForm.Show] ", r.error));
  // If localization is not ready yet, the texts stay unset until OnShowLanguage is called
  // separately.
  if (r.First().IsBoolean() && r.First().ToBoolean()) OnShowLanguage();
}

void LoadingUIForm::OnShowLanguage() {
  // Fills the texts once per showing; Hide clears the flag so the next showing picks a new tip.
  if (m_bLanguage) return;
  m_bLanguage = true;
  LuaHost* host = GameEntry::LuaComp();
  m_kGameLoading = host != nullptr ? host->GetCurLanguageTxt("loading_loading") : std::string();
  const std::vector<std::string> chars = Characters(m_kGameLoading);
  for (size_t i = 0; i < m_akGameLoadingList.size(); ++i) {
    // Slots past the end of the text get a space. Seven characters in ten slots fill 0 to 6, blank
    // 7 to 9, and only the first seven bounce.
    if (pf::Text* letter = m_akGameLoadingList[i].Get()) letter->SetText(i < chars.size() ? chars[i] : " ");
  }
  m_iLetterCount = std::min(chars.size(), m_akGameLoadingList.size());
  // The index runs from 0 to 3, so the key list must hold at least four entries.
  const std::string& tipKey = m_kGameTipsKeyList[static_cast<size_t>(RandomInt(0, 3))];
  if (m_kText_GameTips) m_kText_GameTips->SetText(host != nullptr ? host->GetCurLanguageTxt(tipKey) : std::string());
  StartWave();
}

void LoadingUIForm::StartWave() {
  // Taking a new number makes callbacks from the previous wave return without acting.
  const int wave = ++m_iWave;
  ++m_iWaveCount;
  if (m_iLetterCount == 0) return;
  for (size_t i = 0; i < m_iLetterCount; ++i) {
    pf::Text* letter = m_akGameLoadingList[i].Get();
    if (letter == nullptr) continue;
    // The old tween must go before the height is restored, or it could move the letter again.
    // BounceLetter then reads the current height as its resting one, so this reset also stops
    // drift from building up between waves.
    pf::TweenManager::Instance().Kill(letter->node());
    pf::Transform* t = letter->transform();
    pf::Vec3 p = t->localPosition();
    p.y = i < m_afLetterRestY.size() ? m_afLetterRestY[i] : p.y;
    t->SetLocalPosition(p);
    BounceLetter(i, wave, m_iLetterCount - 1);
  }
}

void LoadingUIForm::BounceLetter(size_t index, int wave, size_t lastIndex) {
  pf::Text* letter = m_akGameLoadingList[index].Get();
  pf::Node* node = letter->node();
  pf::Transform* t = letter->transform();
  const float restY = t->localPosition().y;
  auto getY = [t] { return t->localPosition().y; };
  auto setY = [t](float y) {
    pf::Vec3 p = t->localPosition();
    p.y = y;
    t->SetLocalPosition(p);
  };
  // Callbacks hold references, not bare pointers, because the form or the letter may be gone by
  // the time they run.
  pf::Ref<LoadingUIForm> self(this);
  pf::Ref<pf::Node> nodeRef(node);
  pf::Tween* up = ScreenTween::To(node, getY, setY, restY + kLetterRise, kLetterHalfBounce, pf::Ease::Linear);
  if (up == nullptr) return;
  // Letter 0 starts at once and letter 3 waits three staggers, which makes the row ripple.
  up->SetDelay(static_cast<float>(index) * kLetterStagger);
  up->OnComplete([self, nodeRef, getY, setY, restY, wave, index, lastIndex] {
    LoadingUIForm* form = self.Get();
    pf::Node* n = nodeRef.Get();
    if (form == nullptr || n == nullptr || form->m_iWave != wave) return;
    pf::Tween* down = ScreenTween::To(n, getY, setY, restY, kLetterHalfBounce, pf::Ease::Linear);
    // Only the last letter's fall leads to the next wave; otherwise every letter would restart the
    // whole row.
    if (down == nullptr || index != lastIndex) return;
    down->OnComplete([self, wave] {
      LoadingUIForm* f = self.Get();
      if (f != nullptr && f->m_iWave == wave) f->StartWave();
    });
  });
}

void LoadingUIForm::StopLetters() {
  // Silences the callbacks but kills no tween; Hide does that separately.
  ++m_iWave;
  for (size_t i = 0; i < m_akGameLoadingList.size(); ++i) {
    pf::Text* letter = m_akGameLoadingList[i].Get();
    if (letter == nullptr || i >= m_afLetterRestY.size()) continue;
    pf::Transform* t = letter->transform();
    pf::Vec3 p = t->localPosition();
    p.y = m_afLetterRestY[i];
    t->SetLocalPosition(p);
  }
}

void LoadingUIForm::SetProgress(float progress) {
  // Compared with the last queued target, not with what the bar shows, since the bar may lag
  // several entries behind.
  const float last = progressQueue.empty() ? 0.0f : progressQueue.back();
  if (progress - last > kMinProgressStep) progressQueue.push_back(progress);
}

void LoadingUIForm::Update() {
  if (!m_kLoadingTexture || !m_kLoadingTexture->node()->activeSelf()) return;
  // One tween at a time. The completion callback empties tweener and advances currIdx, which lets
  // a later Update start the next target.
  if (tweener) return;
  if (currIdx >= static_cast<int>(progressQueue.size()) || !m_kLoadingProgress) return;
  pf::Image* bar = m_kLoadingProgress.Get();
  const float target = progressQueue[static_cast<size_t>(currIdx)];
  // Duration equals the distance to cover, so the bar moves at a constant speed: 0.25 to 0.75
  // takes 0.5. A target below the current fill gets zero.
  const float duration = std::max(0.0f, target - bar->fillAmount());
  pf::Ref<LoadingUIForm> self(this);
  pf::Ref<pf::Image> barRef(bar);
  pf::Tween* t = ScreenTween::To(
      bar, [bar] { return bar->fillAmount(); }, [bar](float v) { bar->SetFillAmount(v); }, target, duration,
      pf::Ease::Linear);
  if (t == nullptr) return;
  t->OnUpdate([self, barRef] {
    LoadingUIForm* f = self.Get();
    pf::Image* b = barRef.Get();
    if (f != nullptr && b != nullptr && f->m_kText_LoadingValue) f->m_kText_LoadingValue->SetText(PercentText(b->fillAmount()));
  });
  t->OnComplete([self] {
    if (LoadingUIForm* f = self.Get()) {
      ++f->currIdx;
      f->tweener.Reset();
    }
  });
  tweener = pf::Ref<pf::Tween>(t);
}

void LoadingUIForm::Hide() {
  if (m_kMainNode) m_kMainNode->SetActive(false);
  m_bLanguage = false;
  currIdx = 0;
  progressQueue.clear();
  if (pf::Tween* t = tweener.Get()) t->Kill(false);
  tweener.Reset();
  SetFill(0);

  const int n = RandomInt(1, 4);
  std::string asset = BG_IMAGE_STR;
  // BG_IMAGE_STR must contain {0}; without it find returns npos and replace throws.
  asset.replace(asset.find("{0}"), 3, std::to_string(n));
  if (auto* resource = GameEntry::Resource()) {
    pf::Ref<LoadingUIForm> self(this);
    LoadAssetCallbacks callbacks;
    callbacks.LoadAssetSuccessCallback = [self](const std::string& name, pf::Object* loaded, float, const std::any&) {
      if (LoadingUIForm* f = self.Get()) f->OnBackgroundLoaded(name, loaded);
    };
    callbacks.LoadAssetFailureCallback = [](const std::string& name, LoadResourceStatus, const std::string& error,
                                            const std::any&) {
      pf::Log::Warning(pf::Cat("[LoadingUIForm.Hide] Background ", name, " failed: ", error));
    };
    resource->LoadAsset(asset, callbacks);
  }

  // The wave is raised before CompleteAll so that a rise completed there cannot start its fall.
  // The second call puts back letters which that completion left at the top of their bounce.
  StopLetters();
  // Neither call takes a target, so they are not limited to this form's tweens.
  pf::TweenManager::Instance().CompleteAll();
  pf::TweenManager::Instance().KillAll();
  StopLetters();
}

void LoadingUIForm::OnBackgroundLoaded(const std::string& assetName, pf::Object* asset) {
  const std::optional<pf::Vec2> size = PictureSize(asset);
  if (!size) {
    pf::Log::Warning(pf::Cat("[LoadingUIForm] ", assetName, " is not a texture."));
    return;
  }
  // The loaded object is used only for its size; the picture is set by asset name. After a failed
  // load or an unreadable size, the previous background stays.
  if (m_kLoadingTexture) m_kLoadingTexture->SetTexture(assetName, *size);
}

}  // namespace hm
