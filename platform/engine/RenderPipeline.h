#pragma once
// Render-pipeline settings as data. A quality level may carry pipeline settings of one of two
// kinds: RenderPipelineAsset ("Basic": renderers only) or ForwardPipelineAsset ("Forward": also
// a shadow distance and a shadow cascade count). Each holds its renderers, each renderer its
// features (among them the Kawase blur pass, with the point in the frame it runs at) and a
// "data changed" mark the pipeline reads to rebuild it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace pf {

// Points in the frame at which a render pass may run.
struct RenderPassEvent {
  static constexpr int BeforeRendering = 0;
  static constexpr int BeforeRenderingOpaques = 250;
  static constexpr int AfterRenderingOpaques = 300;
  static constexpr int BeforeRenderingTransparents = 450;
  static constexpr int AfterRenderingTransparents = 500;
  static constexpr int BeforeRenderingPostProcessing = 550;
  static constexpr int AfterRenderingPostProcessing = 600;
  static constexpr int AfterRendering = 1000;
};

class RendererFeature {
 public:
  explicit RendererFeature(std::string type, std::string name = {})
      : name(std::move(name)), type_(std::move(type)) {}
  virtual ~RendererFeature() = default;
  RendererFeature(const RendererFeature&) = default;
  virtual std::unique_ptr<RendererFeature> Clone() const { return std::make_unique<RendererFeature>(*this); }

  const std::string& type() const { return type_; }
  std::string name;
  bool isActive = true;

 private:
  std::string type_;
};

// The screen blur pass (type "KawaseBlur").
class KawaseBlurFeature : public RendererFeature {
 public:
  explicit KawaseBlurFeature(std::string name = {}) : RendererFeature("KawaseBlur", std::move(name)) {}
  std::unique_ptr<RendererFeature> Clone() const override { return std::make_unique<KawaseBlurFeature>(*this); }

  int renderPassEvent = RenderPassEvent::AfterRenderingTransparents;
  int blurPasses = 2;
  int downsample = 2;
};

class RendererData {
 public:
  explicit RendererData(std::string name = {}) : name(std::move(name)) {}
  RendererData(const RendererData& other);

  std::string name;
  std::vector<std::unique_ptr<RendererFeature>> rendererFeatures;

  // Marks the data changed: the pipeline rebuilds the renderer before its next frame.
  void SetDirty() { ++dirtyCount_; }
  bool isDirty() const { return dirtyCount_ > 0; }
  int dirtyCount() const { return dirtyCount_; }
  // The pipeline took the changes.
  void ClearDirty() { dirtyCount_ = 0; }

 private:
  int dirtyCount_ = 0;
};

class RenderPipelineAsset {
 public:
  explicit RenderPipelineAsset(std::string name = {}) : name(std::move(name)) {}
  virtual ~RenderPipelineAsset() = default;
  RenderPipelineAsset(const RenderPipelineAsset& other);
  virtual std::unique_ptr<RenderPipelineAsset> Clone() const { return std::make_unique<RenderPipelineAsset>(*this); }
  virtual const char* kind() const { return "Basic"; }

  // {"kind": "Basic"|"Forward", "name", "shadowDistance", "shadowCascadeCount" (Forward only),
  //  "renderers": [{"name", "features": [{"type": "KawaseBlur", "name", "renderPassEvent",
  //  "isActive"}]}]}; null (logged) on a bad shape.
  static std::unique_ptr<RenderPipelineAsset> FromJson(const nlohmann::json& doc, std::string_view source);

  std::string name;

  // The settings' own list of renderers (the pipeline's private list; Common reads the first).
  std::vector<std::shared_ptr<RendererData>>& rendererDataList() { return rendererDataList_; }
  const std::vector<std::shared_ptr<RendererData>>& rendererDataList() const { return rendererDataList_; }

 private:
  std::vector<std::shared_ptr<RendererData>> rendererDataList_;
};

class ForwardPipelineAsset : public RenderPipelineAsset {
 public:
  using RenderPipelineAsset::RenderPipelineAsset;
  std::unique_ptr<RenderPipelineAsset> Clone() const override { return std::make_unique<ForwardPipelineAsset>(*this); }
  const char* kind() const override { return "Forward"; }

  float shadowDistance = 50.0f;
  // 1 to 4.
  int shadowCascadeCount = 1;
};

}  // namespace pf
