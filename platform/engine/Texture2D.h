#pragma once
// A 2D texture held as raw pixel bytes (rows from the bottom, `format` gives the byte order).
// Made at run time with a size and a format, or loaded from the content store:
//
// - The raw-pixel format of this engine (any key but ".png"):
//     bytes 0..3   "PFTX"
//     bytes 4..7   width, big-endian unsigned
//     bytes 8..11  height, big-endian unsigned
//     bytes 12..15 channel order of the pixels: "RGBA", "BGRA" or "ARGB"
//     then width x height pixels of 4 bytes, rows from the bottom; bytes past them are ignored.
// - PNG (".png" keys), read for its header only: the signature and the IHDR chunk give the
//   size and the colour type (alpha-bearing and palette images load as RGBA32, others as
//   RGB24). Its pixels are not decoded, so the texture is not readable.
//
// Sides outside 1..kMaxSide, short pixel data, and a PNG without a valid signature and header
// chunk give null and one log line.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/engine/Texture.h"

namespace pf {

class ContentStore;

enum class TextureFormat { Alpha8, RGB24, RGBA32, ARGB32, BGRA32, ETC2_RGBA8 };

// "RGBA32" and so on; false for an unknown name.
bool TextureFormatFromName(std::string_view name, TextureFormat& out);
const char* TextureFormatName(TextureFormat format);
// 0 for block-compressed formats, whose pixels cannot be read or written.
int BytesPerPixel(TextureFormat format);

class Texture2D : public Texture {
 public:
  // Pixels start transparent black. Null (logged) for a side outside 1..kMaxSide.
  static std::shared_ptr<Texture2D> Create(int width, int height, TextureFormat format = TextureFormat::RGBA32,
                                           std::string name = {});
  // Reads the key from the store (the shared one by default); null (logged) when it is missing
  // or not a texture. The texture is named after the key.
  static std::shared_ptr<Texture2D> Load(std::string_view key);
  static std::shared_ptr<Texture2D> Load(std::string_view key, const ContentStore& store);
  static std::unique_ptr<Texture2D> FromBytes(std::string_view key, std::string_view bytes);
  // The bytes of the raw-pixel format for this texture (readable 4-byte formats only).
  std::string EncodeRaw() const;

  // A copy with its own pixels.
  Texture2D(const Texture2D& other) = default;

  TextureFormat format() const { return format_; }
  // False for textures whose pixels were not loaded (PNG) or were released by Apply.
  bool isReadable() const { return readable_; }

  // The pixel bytes, width x height x BytesPerPixel, rows from the bottom; empty when the
  // texture is not readable or its format is compressed.
  std::span<uint8_t> GetRawTextureData();
  std::span<const uint8_t> GetRawTextureData() const;

  // Pixel (x, y), x from the left and y from the bottom. Out-of-range coordinates, unreadable
  // textures and compressed formats log and read transparent black / write nothing.
  Color32 GetPixel32(int x, int y) const;
  void SetPixel32(int x, int y, Color32 c);
  Color GetPixel(int x, int y) const { return Color(GetPixel32(x, y)); }
  void SetPixel(int x, int y, Color c) { SetPixel32(x, y, Color32(c)); }
  std::vector<Color32> GetPixels32() const;
  // Exactly width x height colours, else logged and refused.
  bool SetPixels32(std::span<const Color32> colors);

  // Hands the pixels to the renderer; makeNoLongerReadable drops the CPU copy.
  void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);
  int applyCount() const { return applyCount_; }

 private:
  Texture2D(std::string name, int width, int height, TextureFormat format, bool readable);
  bool Check(int x, int y, const char* who) const;
  void Allocate() const;

  TextureFormat format_;
  bool readable_;
  int applyCount_ = 0;
  // Allocated on first access, so header-only and untouched textures hold no pixels.
  mutable std::vector<uint8_t> data_;
};

}  // namespace pf
