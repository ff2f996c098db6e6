#pragma once
// The loading screen, a component of the "loading" scene: a progress bar easing towards the
// reported progress with a percent label, the localised loading word with bouncing letters,
// a random tip and a random background. The loading phase drives it. Main thread only.
#include <array>
#include <string>
#include <vector>

#include "platform/canvas/Image.h"
#include "platform/canvas/RawImage.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/Text.h"
#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/Ref.h"
#include "platform/tween/Tween.h"

namespace pf {
class Object;
}

namespace hm {

class LoadingUIForm : public pf::Component {
 public:
  static constexpr const char* BG_IMAGE_STR = "Assets/GameMain/UI/Textures/Loading/BG_Loading{0}.png";
  static constexpr float kLetterRise = 9.0f;
  static constexpr float kLetterHalfBounce = 0.267f;
  static constexpr float kLetterStagger = 0.1f;
  static constexpr float kMinProgressStep = 0.01f;

  pf::Ref<pf::Node> m_kMainNode;
  pf::Ref<pf::RawImage> m_kLoadingTexture;
  pf::Ref<pf::Image> m_kLoadingProgress;
  pf::Ref<pf::Text> m_kText_LoadingValue;
  pf::Ref<pf::Node> m_kGameLoadingRoot;
  pf::Ref<pf::Text> m_kText_GameTips;
  pf::Ref<pf::RectTransform> m_kLoadingRoot;
  std::vector<pf::Ref<pf::Text>> m_akGameLoadingList;

  LoadingUIForm() = default;
  ~LoadingUIForm() override;
  static void RegisterType();

  bool Visible() const;
  void Show();
  void OnShowLanguage();
  void SetProgress(float progress);
  void Hide();

  void Start() override;
  void Update() override;

  // Background size for a screen: 2:1, covering the screen.
  static pf::Vec2 BackgroundSize(int screenWidth, int screenHeight);
  // "46%" for a fill of 0.456.
  static std::string PercentText(float fill);

  const std::string& GameLoading() const { return m_kGameLoading; }
  const std::vector<float>& ProgressQueue() const { return progressQueue; }
  int CurrIdx() const { return currIdx; }
  bool LanguageApplied() const { return m_bLanguage; }
  // The wave restarts counted since start (one per pass over the word).
  int WaveCount() const { return m_iWaveCount; }

 private:
  void StartWave();
  void BounceLetter(size_t index, int wave, size_t lastIndex);
  void StopLetters();
  void SetFill(float fill);
  void OnBackgroundLoaded(const std::string& assetName, pf::Object* asset);

  std::string m_kGameLoading;
  std::array<std::string, 4> m_kGameTipsKeyList{"loading_discription_101", "loading_discription_102",
                                                "loading_discription_201", "loading_discription_202"};
  bool m_bLanguage = false;
  std::vector<float> progressQueue;
  int currIdx = 0;
  pf::Ref<pf::Tween> tweener;

  std::vector<float> m_afLetterRestY;
  size_t m_iLetterCount = 0;  // letters of the word that have a widget
  int m_iWave = 0;            // bumped to cancel a running wave
  int m_iWaveCount = 0;
};

}  // namespace hm
