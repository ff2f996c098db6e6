#pragma once
// The canvas fixture (1920 x 1080 screen, overlay canvas, event system) with the toolkit
// registered and a panel of its own whose root the tests fill.
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas/tests/CanvasFixture.h"
#include "platform/toolkit/Panel.h"
#include "platform/toolkit/ToolkitTypes.h"

namespace pf::tk {

class ToolkitFixture : public CanvasFixture {
 protected:
  void SetUp() override {
    CanvasFixture::SetUp();
    ToolkitTypes::Register();
  }
  void TearDown() override {
    panel.reset();
    VisualElement::DestroyOrphans();
    CanvasFixture::TearDown();
  }
  VisualElement* root() { return panel->visualTree(); }
  // A child of parent with a fixed size.
  static VisualElement* Box(VisualElement* parent, const char* name, float w, float h) {
    auto* e = VisualElement::Create();
    e->SetName(name);
    e->style().width = w;
    e->style().height = h;
    if (parent) parent->Add(e);
    return e;
  }
  static void Place(VisualElement* e, float left, float top) {
    e->style().position = Position::Absolute;
    e->style().left = left;
    e->style().top = top;
  }

  std::unique_ptr<Panel> panel = std::make_unique<Panel>("TestPanel");
};

}  // namespace pf::tk
