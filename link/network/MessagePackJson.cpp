#include "link/network/MessagePackJson.h"

#include <charconv>
#include <cmath>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>
#include <unordered_map>

#include <msgpack.hpp>

#include "platform/core/Codec.h"

namespace hm {
namespace {

using Json = nlohmann::ordered_json;

// Maps with more entries than this are checked for duplicate keys by hashing at the end
// instead of a linear search per key.
constexpr size_t kLinearKeyCheck = 16;
// Longest JSON text accepted for a map key that is not text.
constexpr size_t kMaxKeyText = 4096;
// From this magnitude up the invariant text of a float has an exponent.
constexpr double kWholeLimit = 1e15;

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  if (m <= 2) ++y;
}

bool FormatTimestamp(const uint8_t* p, uint32_t size, std::string& out) {
  int64_t sec = 0;
  uint32_t nsec = 0;
  if (size == 4) {
    sec = pf::BigEndian::ReadU32(p);
  } else if (size == 8) {
    const uint64_t v = pf::BigEndian::ReadU64(p);
    nsec = static_cast<uint32_t>(v >> 34);
    sec = static_cast<int64_t>(v & 0x3ffffffffULL);
  } else if (size == 12) {
    nsec = pf::BigEndian::ReadU32(p);
    sec = static_cast<int64_t>(pf::BigEndian::ReadU64(p + 4));
  } else {
    return false;
  }
  if (nsec >= 1000000000U) return false;
  // Years 1 to 9999 only.
  constexpr int64_t kMinSec = -62135596800LL;   // 0001-01-01T00:00:00Z
  constexpr int64_t kMaxSec = 253402300799LL;   // 9999-12-31T23:59:59Z
  if (sec < kMinSec || sec > kMaxSec) return false;
  int64_t days = sec / 86400;
  int64_t rem = sec % 86400;
  if (rem < 0) {
    rem += 86400;
    --days;
  }
  int64_t y = 0;
  unsigned m = 0, d = 0;
  CivilFromDays(days, y, m, d);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02d.%07uZ", static_cast<int>(y), m, d,
                static_cast<int>(rem / 3600), static_cast<int>(rem / 60 % 60),
                static_cast<int>(rem % 60), nsec / 100);
  out = buf;
  return true;
}

// Whole floats below this magnitude have their integer as the shortest text.
constexpr float kExactFloatWhole = 16777216.0f;  // 2^24

class TreeBuilder {
 public:
  // Reservations made from the element counts in the input are capped, all together, at
  // `size` elements: a count cannot claim more elements than there are bytes.
  TreeBuilder(Json& root, size_t size) : root_(root), reserveBudget_(size) { frames_.reserve(8); }

  std::string error;

  bool visit_nil() { return Place(nullptr); }
  bool visit_boolean(bool v) { return Place(v); }
  bool visit_positive_integer(uint64_t v) { return Place(v); }
  bool visit_negative_integer(int64_t v) { return Place(v); }
  bool visit_float32(float v) {
    if (!std::isfinite(v)) return Fail("non-finite float");
    if (std::fabs(v) < kExactFloatWhole && std::trunc(v) == v) return Place(static_cast<int64_t>(v));
    // The shortest text of the float, read back as a double (0.1f gives 0.1).
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    double d = 0;
    std::from_chars(buf, res.ptr, d);
    return Number(d);
  }
  bool visit_float64(double v) {
    if (!std::isfinite(v)) return Fail("non-finite float");
    return Number(v);
  }
  // Text is taken as it stands when it is valid UTF-8; otherwise invalid sequences become
  // U+FFFD, so the tree always dumps.
  bool visit_str(const char* v, uint32_t size) {
    const std::string_view text(v, size);
    const bool valid = pf::Utf8Codec::IsValid(text);
    if (InKey()) {
      Frame& f = frames_.back();
      if (valid) {
        f.key = text;  // points into the input, which outlives the parse
      } else {
        f.keyText = pf::Utf8Codec::Sanitize(text);
        f.key = f.keyText;
      }
      f.keyDirect = true;
      return true;
    }
    if (valid) return Place(text);
    return Place(pf::Utf8Codec::Sanitize(text));
  }
  bool visit_bin(const char* v, uint32_t size) {
    std::string text = pf::Base64Codec::Encode(std::string_view(v, size));
    if (InKey()) {
      Frame& f = frames_.back();
      f.keyText = std::move(text);
      f.key = f.keyText;
      f.keyDirect = true;
      return true;
    }
    return Place(std::move(text));
  }
  bool visit_ext(const char* v, uint32_t size) {
    // v[0] is the type code, the data follows.
    const auto* p = reinterpret_cast<const uint8_t*>(v);
    const int8_t type = static_cast<int8_t>(p[0]);
    const uint32_t n = size - 1;
    if (type == -1) {
      std::string text;
      if (!FormatTimestamp(p + 1, n, text)) return Fail("invalid timestamp");
      return Place(std::move(text));
    }
    return Place(Json::array({type, pf::Base64Codec::Encode(std::span<const uint8_t>(p + 1, n))}));
  }

  bool start_array(uint32_t count) { return Open(Json::value_t::array, count); }
  bool start_array_item() { return true; }
  bool end_array_item() { return true; }
  bool end_array() {
    frames_.pop_back();
    return true;
  }

  bool start_map(uint32_t count) { return Open(Json::value_t::object, count); }
  bool start_map_key() {
    frames_.back().inKey = true;
    return true;
  }
  bool end_map_key() {
    Frame& f = frames_.back();
    f.inKey = false;
    if (f.keyDirect) {
      f.keyDirect = false;
    } else {
      f.keyText = f.keyValue->dump();
      *f.keyValue = nullptr;
      // Nested non-text keys are escaped again at every level; refuse the blow-up.
      if (f.keyText.size() > kMaxKeyText) return Fail("map key too long");
      f.key = f.keyText;
    }
    Json::object_t& obj = *f.object;
    if (obj.size() < kLinearKeyCheck) {
      for (auto& kv : obj) {
        if (SameText(kv.first, f.key)) {
          f.duplicate = &kv.second;
          break;
        }
      }
    } else {
      f.checkLater = true;
    }
    return true;
  }
  bool start_map_value() { return true; }
  bool end_map_value() { return true; }
  bool end_map() {
    Frame& f = frames_.back();
    if (f.checkLater) Dedupe(*f.object);
    frames_.pop_back();
    return true;
  }

  void parse_error(size_t, size_t off) {
    if (error.empty()) error = pf_cat("malformed MessagePack at offset ", off);
  }
  void insufficient_bytes(size_t, size_t off) {
    if (error.empty()) error = pf_cat("truncated MessagePack at offset ", off);
  }
  bool referenced() const { return false; }
  void set_referenced(bool) {}

 private:
  struct Frame {
    Json::array_t* array = nullptr;    // the container being filled: one of the two
    Json::object_t* object = nullptr;
    std::unique_ptr<Json> keyValue;    // a key that is not text, while it is read (stays put)
    // The key of the entry being read: the input's bytes, or keyText. Read only until the
    // entry is placed (keyText moves with the frame when frames grow).
    std::string_view key;
    std::string keyText;               // a sanitised, base64 or JSON text of the key
    Json* duplicate = nullptr;         // the earlier entry of a repeated key
    bool inKey = false;
    bool keyDirect = false;            // key was set from a text or binary key
    bool checkLater = false;           // a large map: repeated keys are merged at its end
  };

  static std::string pf_cat(const char* text, size_t n) { return text + std::to_string(n); }

  bool InKey() const { return !frames_.empty() && frames_.back().inKey; }

  static bool SameText(const std::string& a, std::string_view b) {
    return a.size() == b.size() && (b.empty() || (a[0] == b[0] && std::memcmp(a.data(), b.data(), b.size()) == 0));
  }

  // Puts a value built from `arg` where the reader is: the root, the next array element, the
  // value of the current map entry (over the earlier value of a repeated key), or a map key
  // that is not text.
  template <typename T>
  Json* Emplace(T&& arg) {
    if (frames_.empty()) {
      root_ = Json(std::forward<T>(arg));
      return &root_;
    }
    Frame& f = frames_.back();
    if (f.array != nullptr) return &f.array->emplace_back(std::forward<T>(arg));
    if (f.inKey) {
      if (!f.keyValue) f.keyValue = std::make_unique<Json>();
      *f.keyValue = Json(std::forward<T>(arg));
      return f.keyValue.get();
    }
    if (f.duplicate != nullptr) {
      Json* slot = std::exchange(f.duplicate, nullptr);
      *slot = Json(std::forward<T>(arg));
      return slot;
    }
    return &f.object->emplace_back(f.key, std::forward<T>(arg)).second;
  }
  template <typename T>
  bool Place(T&& arg) {
    Emplace(std::forward<T>(arg));
    return true;
  }
  bool Open(Json::value_t kind, uint32_t count) {
    if (static_cast<int>(frames_.size()) >= MessagePackJson::kMaxDepth) return Fail("nesting too deep");
    Json* container = Emplace(kind);
    Frame& f = frames_.emplace_back();
    if (kind == Json::value_t::array) {
      f.array = container->get_ptr<Json::array_t*>();
      f.array->reserve(Reserve(count));
    } else {
      f.object = container->get_ptr<Json::object_t*>();
      f.object->reserve(Reserve(count));
    }
    return true;
  }
  // A float as its invariant text would read back: a whole value below 1e15 in magnitude has
  // no fraction or exponent in that text, so it is an integer (-0.0 gives 0); others stay doubles.
  bool Number(double v) {
    if (std::fabs(v) < kWholeLimit && std::trunc(v) == v) return Place(static_cast<int64_t>(v));
    return Place(v);
  }
  bool Fail(const char* why) {
    if (error.empty()) error = why;
    return false;
  }
  // Keeps the first position of a repeated key and its last value.
  static void Dedupe(Json::object_t& obj) {
    std::unordered_map<std::string_view, size_t> seen;
    seen.reserve(obj.size());
    bool any = false;
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      if (!seen.emplace(it->first, 0).second) {
        any = true;
        break;
      }
    }
    if (!any) return;
    std::unordered_map<std::string, size_t> index;
    Json::object_t out;
    for (auto& kv : obj) {
      auto it = index.find(kv.first);
      if (it == index.end()) {
        index.emplace(kv.first, out.size());
        out.emplace_back(kv.first, std::move(kv.second));
      } else {
        (out.begin() + static_cast<std::ptrdiff_t>(it->second))->second = std::move(kv.second);
      }
    }
    obj.swap(out);
  }

  size_t Reserve(uint32_t count) {
    const size_t n = std::min<size_t>(count, reserveBudget_);
    reserveBudget_ -= n;
    return n;
  }

  Json& root_;
  size_t reserveBudget_;
  std::vector<Frame> frames_;
};

struct ByteSink {
  std::vector<uint8_t>& out;
  void write(const char* p, size_t n) { out.insert(out.end(), p, p + n); }
};

bool EncodeValue(const Json& v, msgpack::packer<ByteSink>& pk, int depth) {
  if (depth > MessagePackJson::kMaxDepth) return false;
  switch (v.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
      pk.pack_nil();
      return true;
    case Json::value_t::boolean:
      if (v.get<bool>()) pk.pack_true(); else pk.pack_false();
      return true;
    case Json::value_t::number_integer:
      pk.pack_int64(v.get<int64_t>());
      return true;
    case Json::value_t::number_unsigned:
      pk.pack_uint64(v.get<uint64_t>());
      return true;
    case Json::value_t::number_float:
      pk.pack_double(v.get<double>());
      return true;
    case Json::value_t::string: {
      const auto& s = v.get_ref<const std::string&>();
      pk.pack_str(static_cast<uint32_t>(s.size()));
      pk.pack_str_body(s.data(), static_cast<uint32_t>(s.size()));
      return true;
    }
    case Json::value_t::binary: {
      const auto& b = v.get_binary();
      pk.pack_bin(static_cast<uint32_t>(b.size()));
      pk.pack_bin_body(reinterpret_cast<const char*>(b.data()), static_cast<uint32_t>(b.size()));
      return true;
    }
    case Json::value_t::array:
      pk.pack_array(static_cast<uint32_t>(v.size()));
      for (const auto& e : v) {
        if (!EncodeValue(e, pk, depth + 1)) return false;
      }
      return true;
    case Json::value_t::object:
      pk.pack_map(static_cast<uint32_t>(v.size()));
      for (const auto& [k, e] : v.items()) {
        pk.pack_str(static_cast<uint32_t>(k.size()));
        pk.pack_str_body(k.data(), static_cast<uint32_t>(k.size()));
        if (!EncodeValue(e, pk, depth + 1)) return false;
      }
      return true;
  }
  return false;
}

}  // namespace

bool MessagePackJson::Decode(const uint8_t* data, size_t size, Json& out, std::string& error) {
  out = nullptr;
  error.clear();
  if (data == nullptr || size == 0) {
    error = "empty MessagePack body";
    return false;
  }
  Json root;
  TreeBuilder builder(root, size);
  size_t off = 0;
  bool ok = false;
  try {
    ok = msgpack::parse(reinterpret_cast<const char*>(data), size, off, builder);
  } catch (const std::exception& e) {
    ok = false;
    if (builder.error.empty()) builder.error = e.what();
  }
  if (!ok) {
    error = builder.error.empty() ? "malformed MessagePack" : builder.error;
    return false;
  }
  out = std::move(root);
  return true;
}

bool MessagePackJson::Encode(const Json& value, std::vector<uint8_t>& out) {
  ByteSink sink{out};
  msgpack::packer<ByteSink> pk(sink);
  const size_t start = out.size();
  if (!EncodeValue(value, pk, 0)) {
    out.resize(start);
    return false;
  }
  return true;
}

bool MessagePackJson::EncodeMessage(const std::string& name, const std::vector<Json>& args,
                                    std::vector<uint8_t>& out) {
  ByteSink sink{out};
  msgpack::packer<ByteSink> pk(sink);
  const size_t start = out.size();
  pk.pack_array(static_cast<uint32_t>(args.size() + 1));
  pk.pack_str(static_cast<uint32_t>(name.size()));
  pk.pack_str_body(name.data(), static_cast<uint32_t>(name.size()));
  for (const auto& a : args) {
    if (!EncodeValue(a, pk, 1)) {
      out.resize(start);
      return false;
    }
  }
  return true;
}

}  // namespace hm
