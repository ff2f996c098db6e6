#include <gtest/gtest.h>

#include <string>

#include "platform/assets/ContentCatalog.h"
#include "platform/assets/tests/TempDir.h"

namespace pf {
namespace {

TEST(ContentCatalogBundle, Base64AssetsDecodeAcrossLineBreaks) {
  const auto data = ContentCatalog::ParseBundle(
      R"({"assets": {"a.txt": "plain", "b.bin": {"base64": "AP8K\r\nZm9v YmE=\n"}}})", "bundle.json");
  ASSERT_TRUE(data.has_value());
  EXPECT_EQ(data->at("a.txt"), "plain");
  EXPECT_EQ(data->at("b.bin"), std::string("\x00\xFF\x0A" "fooba", 8));
}

// Padding in the middle or a '=' before data would decode to made-up bytes: such an asset is
// left out with a log line, and the rest of the bundle is kept.
TEST(ContentCatalogBundle, MalformedBase64AssetIsLeftOut) {
  for (const char* text : {"Zg==Zg==", "Zm=v", "=Zm9", "Zm9", "Zm9v!A=="}) {
    LogCapture log;
    const std::string bundle =
        std::string(R"({"assets": {"ok.txt": "kept", "bad.bin": {"base64": ")") + text + R"("}}})";
    const auto data = ContentCatalog::ParseBundle(bundle, "bundle.json");
    ASSERT_TRUE(data.has_value()) << text;
    EXPECT_EQ(data->count("bad.bin"), 0u) << text;
    EXPECT_EQ(data->at("ok.txt"), "kept") << text;
    EXPECT_TRUE(log.Contains("[ContentCatalog.ParseBundle] Bad base64 for bad.bin in bundle.json")) << text;
  }
}

}  // namespace
}  // namespace pf
