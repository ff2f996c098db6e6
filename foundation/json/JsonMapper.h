#pragma once
// Maps JSON trees onto records by member name.
//
// A record lists its fields once with `template <class V> void Visit(V& v)`, calling
// v("member", field) for each. Field kinds: 32- and 64-bit integers (JSON integers in range),
// float and double (numbers in range), bool, text, a JSON value (the subtree as it is),
// std::optional<T>, std::vector<T>, std::array<T, N> (exactly N elements), maps with text keys
// (a type with Clear and operator[]) and records. Null leaves a text empty and a vector, map or
// optional cleared; null for a number, a boolean, a fixed-size array or a record does not fit,
// except as the value of a map entry whose record is a class record (one declaring
// `static constexpr bool kClassRecord = true`): that entry is left out, the record absent.
// A value that does not fit leaves its field as it was.
//
// Strict (Read, Overwrite): the first value that does not fit fails the whole mapping, with a
// reason naming where it sits (member "heroes": element 0: member "id": expected an integer,
// got string). Members without a field are skipped. The strict forms read a nlohmann tree or
// any other value type with nlohmann's queries (is_null .. is_object, type_name, size, get<T>)
// and Find(name) (null when absent; the last of repeated members), ForEachElement(f),
// ForEachMember(f) (each key once, with its last value; f returns false to stop) and Tree().
//
// Merge (Merge): the keys present overwrite their fields, absent keys leave them; a value that
// does not fit is reported and its field kept, and the other keys still apply. Hooks read the
// keys that have a form of their own ([column, row] positions and the like).
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace hm {

class JsonMapper {
  // Stands for any visitor when asking whether a type lists its fields.
  struct Probe {
    template <class T>
    void operator()(const char*, T&) {}
  };

 public:
  using Json = nlohmann::ordered_json;

  template <class T>
  static constexpr bool IsRecord = requires(T& t, Probe& v) { t.Visit(v); };

  template <class M>
  static constexpr bool IsTextMap = !IsRecord<M> && requires(M& m, const std::string& key) {
    m.Clear();
    m[key];
    m.Count();
  };

  // --- Strict ------------------------------------------------------------------------------

  // One value onto one field; false with a reason when it does not fit, and `out` as it was.
  // A record is replaced as a whole: members the value lacks take their defaults.
  template <class J>
  static bool Read(const J& j, int64_t& out, std::string& err) {
    if (j.is_number_unsigned()) {
      const auto u = j.template get<uint64_t>();
      if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
        err = "integer out of range";
        return false;
      }
      out = static_cast<int64_t>(u);
      return true;
    }
    if (j.is_number_integer()) {
      out = j.template get<int64_t>();
      return true;
    }
    return Fail(err, "an integer", j);
  }
  template <class J>
  static bool Read(const J& j, int32_t& out, std::string& err) {
    int64_t v = 0;
    if (!Read(j, v, err)) return false;
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
      err = "integer " + std::to_string(v) + " does not fit 32 bits";
      return false;
    }
    out = static_cast<int32_t>(v);
    return true;
  }
  template <class J>
  static bool Read(const J& j, double& out, std::string& err) {
    if (!j.is_number()) return Fail(err, "a number", j);
    out = j.template get<double>();
    return true;
  }
  template <class J>
  static bool Read(const J& j, float& out, std::string& err) {
    double d = 0;
    if (!Read(j, d, err)) return false;
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
      err = "number does not fit a float";
      return false;
    }
    out = static_cast<float>(d);
    return true;
  }
  template <class J>
  static bool Read(const J& j, bool& out, std::string& err) {
    if (!j.is_boolean()) return Fail(err, "a boolean", j);
    out = j.template get<bool>();
    return true;
  }
  template <class J>
  static bool Read(const J& j, std::string& out, std::string& err) {
    if (j.is_null()) {
      out.clear();
      return true;
    }
    if (!j.is_string()) return Fail(err, "a text", j);
    out = j.template get<std::string>();
    return true;
  }
  static bool Read(const Json& j, Json& out, std::string& err);
  // The subtree as a nlohmann tree.
  template <class J>
  static bool Read(const J& j, Json& out, std::string&) {
    out = j.Tree();
    return true;
  }

  template <class J, class T>
  static bool Read(const J& j, std::optional<T>& out, std::string& err) {
    if (j.is_null()) {
      out.reset();
      return true;
    }
    T value{};
    if (!Fill(j, value, err)) return false;
    out = std::move(value);
    return true;
  }

  template <class J, class T>
  static bool Read(const J& j, std::vector<T>& out, std::string& err) {
    if (j.is_null()) {
      out.clear();
      return true;
    }
    if (!j.is_array()) return Fail(err, "an array", j);
    std::vector<T> values(j.size());
    if (!FillElements(j, values.begin(), err)) return false;
    out = std::move(values);
    return true;
  }

  template <class J, class T, size_t N>
  static bool Read(const J& j, std::array<T, N>& out, std::string& err) {
    if (!j.is_array()) return Fail(err, "an array", j);
    if (j.size() != N) {
      err = "expected " + std::to_string(N) + " elements, got " + std::to_string(j.size());
      return false;
    }
    std::array<T, N> values{};
    if (!FillElements(j, values.begin(), err)) return false;
    out = std::move(values);
    return true;
  }

  template <class T>
  static constexpr bool IsClassRecord = IsRecord<T> && requires { requires T::kClassRecord; };

  template <class J, class M>
    requires IsTextMap<M>
  static bool Read(const J& j, M& out, std::string& err) {
    if (j.is_null()) {
      out.Clear();
      return true;
    }
    if (!j.is_object()) return Fail(err, "an object", j);
    using Value = std::remove_cvref_t<decltype(out[std::string()])>;
    M map;
    const bool ok = ForEachMember(j, [&](const auto& key, const auto& value) {
      if constexpr (IsClassRecord<Value>) {
        if (value.is_null()) return true;
      }
      if (Fill(value, map[std::string(key)], err)) return true;
      err = "key \"" + std::string(key) + "\": " + err;
      return false;
    });
    if (!ok) return false;
    out = std::move(map);
    return true;
  }

  template <class J, class T>
    requires IsRecord<T>
  static bool Read(const J& j, T& out, std::string& err) {
    T value{};
    if (!Overwrite(j, value, err)) return false;
    out = std::move(value);
    return true;
  }

  // Maps the members of object `j` onto `record` in place; fields whose member is absent keep
  // their values. On failure the members before the bad one (in field order) stay applied.
  template <class J, class T>
  static bool Overwrite(const J& j, T& record, std::string& err) {
    if (!j.is_object()) return Fail(err, "an object", j);
    StrictVisitor<J> visitor(j);
    record.Visit(visitor);
    if (visitor.error) err = std::move(*visitor.error);
    return !visitor.error;
  }

  // Reads `value` onto the field of `record` named `name` as Read does; false with a reason
  // when the record has no such field or the value does not fit.
  template <class T>
  static bool ReadField(T& record, std::string_view name, const Json& value, std::string& err) {
    FieldVisitor visitor(name, value);
    record.Visit(visitor);
    if (!visitor.found) {
      err = "no field \"" + std::string(name) + "\"";
      return false;
    }
    if (!visitor.ok) err = std::move(visitor.err);
    return visitor.ok;
  }

  // Parses JSON text onto `out` (for outside text, such as web replies); false with a reason
  // for text that is not JSON or does not fit.
  template <class T>
  static bool ParseText(std::string_view text, T& out, std::string& err) {
    const Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) {
      err = "not JSON text";
      return false;
    }
    return Read(j, out, err);
  }

  // --- Merge -------------------------------------------------------------------------------

  // Reads one key in place of its field's own conversion; false with a reason when the value
  // does not fit.
  using Hook = std::function<bool(const Json& value, std::string& err)>;

  struct MergeRules {
    // A null value leaves its field as it is (no hook sees it either); otherwise null goes
    // through the field's conversion.
    bool skipNull = false;
    // Keys read by their own code, whether or not they name a field.
    std::vector<std::pair<std::string_view, Hook>> hooks;
    // A value that did not fit; its field kept its value. Unset: nothing is reported.
    std::function<void(std::string_view key, const Json& value, const std::string& err)> onBadValue;
    // A key that names no field and has no hook. Unset: the key is skipped.
    std::function<void(std::string_view key, const Json& value)> onUnknown;
  };

  // Merges the keys of object `j`, in their order, into `record`; an empty key is skipped.
  // False (nothing applied) when `j` is not an object.
  template <class T>
  static bool Merge(const Json& j, T& record, const MergeRules& rules) {
    if (!j.is_object()) return false;
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& key = it.key();
      const Json& value = it.value();
      if (key.empty() || (rules.skipNull && value.is_null())) continue;
      std::string err;
      bool ok = true;
      if (const Hook* hook = FindHook(rules, key)) {
        ok = (*hook)(value, err);
      } else {
        FieldVisitor visitor(key, value);
        record.Visit(visitor);
        if (!visitor.found) {
          if (rules.onUnknown) rules.onUnknown(key, value);
          continue;
        }
        ok = visitor.ok;
        err = std::move(visitor.err);
      }
      if (!ok && rules.onBadValue) rules.onBadValue(key, value, err);
    }
    return true;
  }

  // A hook that reads the key with `form` into `field`.
  template <class F>
  static Hook Form(F& field, bool (*form)(const Json&, F&, std::string&)) {
    return [&field, form](const Json& j, std::string& err) { return form(j, field, err); };
  }

  // --- Forms -------------------------------------------------------------------------------

  // [column, row]: an array of at least two elements whose first two are integers (or the
  // text of integers); `out` becomes those two.
  static bool ReadPosition(const Json& j, std::optional<std::vector<int32_t>>& out, std::string& err);
  static std::optional<std::vector<int32_t>> Position(const Json& j);

 private:
  // Member lookup and walks over a nlohmann tree; another value type brings its own.
  static const Json* Find(const Json& j, const char* name) {
    auto it = j.find(name);
    return it == j.end() ? nullptr : &*it;
  }
  template <class J>
  static auto Find(const J& j, const char* name) {
    return j.Find(name);
  }
  template <class F>
  static bool ForEachElement(const Json& j, F&& f) {
    for (const Json& e : j)
      if (!f(e)) return false;
    return true;
  }
  template <class J, class F>
  static bool ForEachElement(const J& j, F&& f) {
    return j.ForEachElement(f);
  }
  template <class F>
  static bool ForEachMember(const Json& j, F&& f) {
    for (auto it = j.begin(); it != j.end(); ++it)
      if (!f(it.key(), it.value())) return false;
    return true;
  }
  template <class J, class F>
  static bool ForEachMember(const J& j, F&& f) {
    return j.ForEachMember(f);
  }

  // Reads into a freshly made value (an element or entry): no copy of the whole target.
  template <class J, class T>
  static bool Fill(const J& j, T& fresh, std::string& err) {
    if constexpr (IsRecord<T>) {
      return Overwrite(j, fresh, err);
    } else {
      return Read(j, fresh, err);
    }
  }

  // The elements of array `j` into the fresh values from `first` on.
  template <class J, class It>
  static bool FillElements(const J& j, It first, std::string& err) {
    size_t i = 0;
    return ForEachElement(j, [&](const auto& element) {
      if (!Fill(element, *first, err)) {
        err = "element " + std::to_string(i) + ": " + err;
        return false;
      }
      ++first;
      ++i;
      return true;
    });
  }

  template <class J>
  static bool Fail(std::string& err, const char* expected, const J& got) {
    err = std::string("expected ") + expected + ", got " + got.type_name();
    return false;
  }
  static const Hook* FindHook(const MergeRules& rules, std::string_view key);

  // One object's members found by name, field after field: a tree finds each by itself,
  // another value type may bring a MemberLookup() that indexes the object once.
  // A tree's members are searched from the one after the last found: fields listed in the
  // order the members come cost one comparison each, and sizes are compared before bytes.
  struct TreeLookup {
    const Json::object_t& members;
    size_t next = 0;
    const Json* Find(const char* name) {
      const std::string_view key(name);
      const size_t n = members.size();
      for (size_t k = 0; k < n; ++k) {
        const size_t i = next + k < n ? next + k : next + k - n;
        const auto& member = members.begin()[static_cast<std::ptrdiff_t>(i)];
        if (member.first.size() == key.size() && std::string_view(member.first) == key) {
          next = i + 1 < n ? i + 1 : 0;
          return &member.second;
        }
      }
      return nullptr;
    }
  };
  static TreeLookup LookupOf(const Json& j) { return {j.get_ref<const Json::object_t&>()}; }
  template <class J>
  static auto LookupOf(const J& j) {
    if constexpr (requires { j.MemberLookup(); }) {
      return j.MemberLookup();
    } else {
      return j;
    }
  }

  template <class J>
  struct StrictVisitor {
    explicit StrictVisitor(const J& object) : lookup(LookupOf(object)) {}
    template <class T>
    void operator()(const char* name, T& field) {
      if (error) return;
      const auto member = lookup.Find(name);
      if (!member) return;
      std::string err;
      if (!Read(*member, field, err)) error = std::string("member \"") + name + "\": " + err;
    }
    decltype(LookupOf(std::declval<const J&>())) lookup;
    std::optional<std::string> error;
  };

  struct FieldVisitor {
    FieldVisitor(std::string_view key, const Json& value) : key(key), value(value) {}
    template <class T>
    void operator()(const char* name, T& field) {
      if (found || key != name) return;
      found = true;
      ok = Read(value, field, err);
    }
    std::string_view key;
    const Json& value;
    bool found = false;
    bool ok = true;
    std::string err;
  };
};

}  // namespace hm
