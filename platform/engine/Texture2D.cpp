/*
 * Builds textures from a size or from stored bytes and reads and writes single pixels in several
 * byte layouts. Loading runs from a key through the store to FromBytes, which takes the PNG or the
 * raw path by the key's ending. GetPixel32 and SetPixel32 share one route: Check, then Allocate,
 * then the channel table kFormats. The flag readable_ gates all pixel access, and while it is
 * false the pixel buffer stays empty.
 */
#include "platform/engine/Texture2D.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/assets/ContentStore.h"
#include "platform/core/Codec.h"
#include "platform/core/Log.h"

namespace pf {
namespace {

struct FormatInfo {
  TextureFormat format;
  const char* name;
  int bytes;
  // Byte index of r, g, b, a in a pixel; -1 when the format has no such channel.
  std::array<int, 4> order;
};

// ARGB32's {1, 2, 3, 0} puts red at byte 1 and alpha at byte 0. RGBA32 has to stay at index 2,
// because Info falls back to that entry. A size of 0 bytes makes the constructor mark the texture
// unreadable.
constexpr FormatInfo kFormats[] = {
    {TextureFormat::Alpha8, "Alpha8", 1, {-1, -1, -1, 0}},
    {TextureFormat::RGB24, "RGB24", 3, {0, 1, 2, -1}},
    {TextureFormat::RGBA32, "RGBA32", 4, {0, 1, 2, 3}},
    {TextureFormat::ARGB32, "ARGB32", 4, {1, 2, 3, 0}},
    {TextureFormat::BGRA32, "BGRA32", 4, {2, 1, 0, 3}},
    {TextureFormat::ETC2_RGBA8, "ETC2_RGBA8", 0, {-1, -1, -1, -1}},
};

const FormatInfo& Info(TextureFormat f) {
  for (const auto& i : kFormats)
    if (i.format == f) return i;
  return kFormats[2];
}

void WriteU32BigEndian(std::string& out, uint32_t v) {
  uint8_t b[4];
  BigEndian::WriteU32(b, v);
  out.append(reinterpret_cast<const char*>(b), 4);
}

// Lower-cases the last four characters, so a key ending in ".PNG" matches too. The unsigned char
// parameter matters: tolower is undefined for negative values.
bool EndsWithPng(std::string_view key) {
  if (key.size() < 4) return false;
  std::string ext(key.substr(key.size() - 4));
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".png";
}

constexpr std::string_view kRawMagic = "PFTX";
constexpr size_t kRawHeader = 16;
constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);

}  // namespace

// The match is case-sensitive, and out keeps its old value when the name is unknown.
bool TextureFormatFromName(std::string_view name, TextureFormat& out) {
  for (const auto& i : kFormats) {
    if (name == i.name) {
      out = i.format;
      return true;
    }
  }
  return false;
}

const char* TextureFormatName(TextureFormat format) { return Info(format).name; }

int BytesPerPixel(TextureFormat format) { return Info(format).bytes; }

Texture2D::Texture2D(std::string name, int width, int height, TextureFormat format, bool readable)
    : Texture(std::move(name), width, height), format_(format), readable_(readable && BytesPerPixel(format) > 0) {}

std::shared_ptr<Texture2D> Texture2D::Create(int width, int height, TextureFormat format, std::string name) {
  if (!CheckSize(width, height, "Texture2D")) return nullptr;
  return std::shared_ptr<Texture2D>(new Texture2D(std::move(name), width, height, format, true));
}

std::shared_ptr<Texture2D> Texture2D::Load(std::string_view key) { return Load(key, ContentStore::Shared()); }

std::shared_ptr<Texture2D> Texture2D::Load(std::string_view key, const ContentStore& store) {
  std::optional<std::string> bytes = store.ReadText(key);
  if (!bytes) {
    // A key that IsValidKey rejects returns null without a log line from here.
    if (ContentStore::IsValidKey(key)) Log::Error(Cat("[Texture2D.Load] No texture at ", key));
    return nullptr;
  }
  return FromBytes(key, *bytes);
}

std::unique_ptr<Texture2D> Texture2D::FromBytes(std::string_view key, std::string_view bytes) {
  const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
  if (EndsWithPng(key)) {
    // Signature, then the IHDR chunk: length 13, type, width, height, bit depth, colour type,
    // compression, filter, interlace, CRC.
    if (bytes.size() < 8 || bytes.substr(0, 8) != kPngSignature) {
      Log::Error(Cat("[Texture2D.Load] ", key, " has no PNG signature."));
      return nullptr;
    }
    // 33 bytes are the 8 of the signature, 4 of length, 4 of type, 13 of data and 4 of CRC. The
    // data starts at byte 16, which puts the width at 16, the height at 20 and the colour type at
    // 25.
    if (bytes.size() < 33 || BigEndian::ReadU32(b + 8) != 13 || bytes.substr(12, 4) != "IHDR") {
      Log::Error(Cat("[Texture2D.Load] ", key, " has no complete PNG header chunk."));
      return nullptr;
    }
    const uint32_t w = BigEndian::ReadU32(b + 16), h = BigEndian::ReadU32(b + 20);
    const int colourType = b[25];
    // Tested while still unsigned, because a value above the int range must not reach the casts
    // below. A side of 0 passes here and is refused by CheckSize.
    if (w > static_cast<uint32_t>(kMaxSide) || h > static_cast<uint32_t>(kMaxSide)) {
      Log::Error(Cat("[Texture2D.Load] ", key, " is ", w, " x ", h, ", outside 1 to ", kMaxSide, "."));
      return nullptr;
    }
    if (colourType != 0 && colourType != 2 && colourType != 3 && colourType != 4 && colourType != 6) {
      Log::Error(Cat("[Texture2D.Load] ", key, " has an unknown PNG colour type ", colourType, "."));
      return nullptr;
    }
    if (!CheckSize(static_cast<int>(w), static_cast<int>(h), "Texture2D.Load")) return nullptr;
    // Types 0 (greyscale) and 2 (RGB) carry no alpha channel; 3 (palette), 4 and 6 become RGBA32.
    const TextureFormat f = (colourType == 0 || colourType == 2) ? TextureFormat::RGB24 : TextureFormat::RGBA32;
    return std::unique_ptr<Texture2D>(new Texture2D(std::string(key), static_cast<int>(w), static_cast<int>(h), f, false));
  }
  if (bytes.size() < kRawHeader || bytes.substr(0, 4) != kRawMagic) {
    Log::Error(Cat("[Texture2D.Load] ", key, " is not a raw-pixel texture."));
    return nullptr;
  }
  const uint32_t w = BigEndian::ReadU32(b + 4), h = BigEndian::ReadU32(b + 8);
  TextureFormat f;
  const std::string_view order = bytes.substr(12, 4);
  if (order == "RGBA") {
    f = TextureFormat::RGBA32;
  } else if (order == "BGRA") {
    f = TextureFormat::BGRA32;
  } else if (order == "ARGB") {
    f = TextureFormat::ARGB32;
  } else {
    Log::Error(Cat("[Texture2D.Load] ", key, " has an unknown channel order."));
    return nullptr;
  }
  if (w < 1 || h < 1 || w > static_cast<uint32_t>(kMaxSide) || h > static_cast<uint32_t>(kMaxSide)) {
    Log::Error(Cat("[Texture2D.Load] ", key, " is ", w, " x ", h, ", outside 1 to ", kMaxSide, "."));
    return nullptr;
  }
  // The sides are already limited to 8192, so this is at most 268435456, and size_t{w} widens
  // before multiplying. A 2 x 3 texture needs 24 bytes. The subtraction below cannot wrap, since
  // the header size was checked first.
  const size_t need = size_t{w} * h * 4;
  if (bytes.size() - kRawHeader < need) {
    Log::Error(Cat("[Texture2D.Load] ", key, " holds ", bytes.size() - kRawHeader, " pixel bytes of ", need, "."));
    return nullptr;
  }
  std::unique_ptr<Texture2D> t(new Texture2D(std::string(key), static_cast<int>(w), static_cast<int>(h), f, true));
  t->data_.assign(b + kRawHeader, b + kRawHeader + need);
  return t;
}

// Writes the layout that FromBytes reads for keys not ending in ".png". Any other format leaves
// order null and gives an empty string.
std::string Texture2D::EncodeRaw() const {
  const char* order = format_ == TextureFormat::RGBA32   ? "RGBA"
                      : format_ == TextureFormat::BGRA32 ? "BGRA"
                      : format_ == TextureFormat::ARGB32 ? "ARGB"
                                                         : nullptr;
  if (!order || !readable_) {
    Log::Error(Cat("[Texture2D.EncodeRaw] Texture '", name(), "' is not a readable 32-bit texture."));
    return {};
  }
  // Without this an untouched texture would be written as a header with no pixels after it.
  Allocate();
  std::string out(kRawMagic);
  WriteU32BigEndian(out, static_cast<uint32_t>(width()));
  WriteU32BigEndian(out, static_cast<uint32_t>(height()));
  out += order;
  out.append(reinterpret_cast<const char*>(data_.data()), data_.size());
  return out;
}

// Empty data_ means the pixels were not touched yet, so the zero fill happens once and later calls
// keep what was written. It is const, with data_ mutable, so that the const readers can call it.
void Texture2D::Allocate() const {
  if (!readable_ || !data_.empty()) return;
  data_.assign(size_t(width()) * height() * BytesPerPixel(format_), 0);
}

// The span views data_ itself: writes change the texture directly, and it must not be used after
// Apply has released the pixels.
std::span<uint8_t> Texture2D::GetRawTextureData() {
  Allocate();
  return readable_ ? std::span<uint8_t>(data_) : std::span<uint8_t>();
}

std::span<const uint8_t> Texture2D::GetRawTextureData() const {
  Allocate();
  return readable_ ? std::span<const uint8_t>(data_) : std::span<const uint8_t>();
}

bool Texture2D::Check(int x, int y, const char* who) const {
  if (!readable_) {
    Log::Error(Cat("[Texture2D.", who, "] Texture '", name(), "' is not readable."));
    return false;
  }
  if (x < 0 || y < 0 || x >= width() || y >= height()) {
    Log::Error(Cat("[Texture2D.", who, "] Pixel (", x, ", ", y, ") is outside ", width(), " x ", height(), "."));
    return false;
  }
  return true;
}

Color32 Texture2D::GetPixel32(int x, int y) const {
  if (!Check(x, y, "GetPixel")) return Color32(0, 0, 0, 0);
  Allocate();
  const FormatInfo& f = Info(format_);
  // Rows are packed without padding: in an RGB24 texture 4 pixels wide, pixel (1, 2) starts at
  // byte (2 * 4 + 1) * 3 = 27.
  const uint8_t* p = data_.data() + (size_t(y) * width() + x) * f.bytes;
  // Channels the format lacks keep 255, which makes RGB24 pixels opaque.
  uint8_t ch[4] = {255, 255, 255, 255};
  for (int i = 0; i < 4; ++i)
    if (f.order[i] >= 0) ch[i] = p[f.order[i]];
  // Alpha8 has no colour, so a stored byte of 200 reads as (0, 0, 0, 200) instead of white.
  if (format_ == TextureFormat::Alpha8) ch[0] = ch[1] = ch[2] = 0;
  return Color32(ch[0], ch[1], ch[2], ch[3]);
}

void Texture2D::SetPixel32(int x, int y, Color32 c) {
  if (!Check(x, y, "SetPixel")) return;
  Allocate();
  const FormatInfo& f = Info(format_);
  uint8_t* p = data_.data() + (size_t(y) * width() + x) * f.bytes;
  const uint8_t ch[4] = {c.r, c.g, c.b, c.a};
  // Channels without a place in the format are dropped; Alpha8 stores c.a alone.
  for (int i = 0; i < 4; ++i)
    if (f.order[i] >= 0) p[f.order[i]] = ch[i];
}

std::vector<Color32> Texture2D::GetPixels32() const {
  std::vector<Color32> out;
  // Tested once up front, otherwise GetPixel32 would log for every pixel.
  if (!readable_) {
    Log::Error(Cat("[Texture2D.GetPixels32] Texture '", name(), "' is not readable."));
    return out;
  }
  out.reserve(size_t(width()) * height());
  for (int y = 0; y < height(); ++y)
    for (int x = 0; x < width(); ++x) out.push_back(GetPixel32(x, y));
  return out;
}

// The count is checked before the first write, so a refused call changes no pixel. Colours run
// along each row from the bottom: in a texture 4 wide, colors[5] goes to (1, 1).
bool Texture2D::SetPixels32(std::span<const Color32> colors) {
  if (!readable_ || colors.size() != size_t(width()) * height()) {
    Log::Error(Cat("[Texture2D.SetPixels32] Texture '", name(), "' takes ", width() * height(), " readable pixels, not ",
                   colors.size(), "."));
    return false;
  }
  size_t i = 0;
  for (int y = 0; y < height(); ++y)
    for (int x = 0; x < width(); ++x) SetPixel32(x, y, colors[i++]);
  return true;
}

void Texture2D::Apply(bool /*updateMipmaps*/, bool makeNoLongerReadable) {
  ++applyCount_;
  if (makeNoLongerReadable) {
    // With readable_ off, Allocate cannot bring the buffer back as zeros. clear alone would keep
    // the capacity, hence shrink_to_fit.
    readable_ = false;
    data_.clear();
    data_.shrink_to_fit();
  }
}

}  // namespace pf
