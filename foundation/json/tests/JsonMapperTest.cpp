/*
 * Checks the strict and merging ways of mapping JSON onto records, and the looser text conversions
 * beside them. Most cases start from a fully set Sample, apply one JSON value and compare the
 * fields that changed with those that had to stay. The larger tests are tables whose rows carry
 * the input and the expected outcome, with the row name or input traced so that a failure can be
 * placed.
 */
#include <gtest/gtest.h>

#include <map>

#include "foundation/json/JsonMapper.h"
#include "foundation/json/JsonText.h"
#include "foundation/utility/SerializableDictionary.h"

namespace hm {
namespace {

using Json = JsonMapper::Json;

// Serves as the nested record, both directly in Sample and inside a list of optionals, where null
// is allowed.
struct Slot {
  int32_t id = 0;
  std::string tag;

  template <class V>
  void Visit(V& v) {
    v("id", id);
    v("tag", tag);
  }
};

// Covers the field kinds the mapper supports. A new field must also be listed in Visit, or the
// mapper will treat its JSON key as unknown.
struct Sample {
  int32_t count = 0;
  int64_t wide = 0;
  float rate = 0;
  double exact = 0;
  bool flag = false;
  std::string text;
  std::optional<int32_t> maybe;
  std::vector<int32_t> values;
  std::array<int32_t, 2> pair{};
  // Strict mapping reads this as an ordinary optional list of any length; the merge test installs
  // a hook that reads it as a position instead.
  std::optional<std::vector<int32_t>> pos;
  SerializableDictionary<std::string, int64_t> named;
  std::vector<std::optional<Slot>> slots;
  Slot main;
  Json tree;

  template <class V>
  void Visit(V& v) {
    v("count", count);
    v("wide", wide);
    v("rate", rate);
    v("exact", exact);
    v("flag", flag);
    v("text", text);
    v("maybe", maybe);
    v("values", values);
    v("pair", pair);
    v("pos", pos);
    v("named", named);
    v("slots", slots);
    v("main", main);
    v("tree", tree);
  }
};

// A record with every field set, so a case can show what a mapping kept.
Sample Filled() {
  // Each value differs from the field's default, so a check can tell a kept field from one that
  // was reset.
  Sample s;
  s.count = 1;
  s.wide = 2;
  s.rate = 0.5f;
  s.exact = 0.25;
  s.flag = true;
  s.text = "old";
  s.maybe = 3;
  s.values = {4};
  s.pair = {5, 6};
  s.pos = std::vector<int32_t>{7, 8};
  s.named["k"] = 9;
  s.slots = {Slot{10, "a"}};
  s.main = Slot{11, "m"};
  s.tree = Json::parse(R"({"t": 12})");
  return s;
}

TEST(JsonMapperTest, StrictMappingRefusesWhatDoesNotFitAndNamesWhere) {
  // Reasons are built from the inside out. For the second slot's id "x", the integer read says
  // what it expected, the Slot visitor adds member "id", the element walk adds element 1, and the
  // Sample visitor adds member "slots".
  const struct {
    const char* name;
    const char* json;
    const char* error;  // part of the reason, or null when the mapping succeeds
  } cases[] = {
      {"plain members", R"({"count": -2147483648, "wide": 9000000000, "rate": 1, "flag": false})", nullptr},
      {"unknown member skipped", R"({"colour": "red"})", nullptr},
      {"text for an integer", R"({"count": "1"})", "member \"count\": expected an integer, got string"},
      {"float for an integer", R"({"count": 1.5})", "member \"count\": expected an integer, got number"},
      {"beyond 32 bits", R"({"count": 2147483648})", "member \"count\": integer 2147483648 does not fit 32 bits"},
      {"beyond 64 bits", R"({"wide": 18446744073709551615})", "member \"wide\": integer out of range"},
      {"beyond a float", R"({"rate": 1e300})", "member \"rate\": number does not fit a float"},
      {"null for a number", R"({"exact": null})", "member \"exact\": expected a number, got null"},
      {"null for a boolean", R"({"flag": null})", "member \"flag\": expected a boolean, got null"},
      {"number for a boolean", R"({"flag": 1})", "member \"flag\""},
      {"number for a text", R"({"text": 5})", "member \"text\": expected a text, got number"},
      {"object for an array", R"({"values": {"a": 1}})", "member \"values\": expected an array, got object"},
      {"bad element", R"({"values": [1, "2"]})", "member \"values\": element 1: expected an integer"},
      {"fixed size too short", R"({"pair": [1]})", "member \"pair\": expected 2 elements, got 1"},
      {"null for a fixed size", R"({"pair": null})", "member \"pair\": expected an array, got null"},
      {"bad map entry", R"({"named": {"a": 1, "b": true}})", "member \"named\": key \"b\": expected an integer"},
      {"bad member of a nested list", R"({"slots": [{"id": 1}, {"id": "x"}]})",
       "member \"slots\": element 1: member \"id\": expected an integer, got string"},
      {"element not a record", R"({"slots": [5]})", "member \"slots\": element 0: expected an object, got number"},
      {"null for a record", R"({"main": null})", "member \"main\": expected an object, got null"},
      {"not an object", R"([1, 2])", "expected an object, got array"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Sample read = Filled();
    std::string err;
    // Read maps into a fresh record and moves it over only on success, which is why the checks
    // below can expect the old fields after a failure. Overwrite works in place and would keep the
    // members applied before the bad one.
    const bool ok = JsonMapper::Read(Json::parse(c.json), read, err);
    EXPECT_EQ(ok, c.error == nullptr) << err;
    if (c.error != nullptr) {
      // Only a part is searched for, since some rows give just the start of the reason.
      EXPECT_NE(err.find(c.error), std::string::npos) << err;
      EXPECT_EQ(read.count, 1);  // a refused record is left as it was
      EXPECT_EQ(read.text, "old");
    }
  }
}

TEST(JsonMapperTest, NullEmptiesTextsArraysMapsAndOptionals) {
  Sample s = Filled();
  std::string err;
  // Overwrite onto a filled record makes null do the emptying. Read would start from defaults,
  // where most of these fields are empty already.
  ASSERT_TRUE(JsonMapper::Overwrite(
      Json::parse(R"({"text": null, "maybe": null, "values": null, "pos": null, "named": null,
                      "slots": [null, {"id": 4}], "tree": null})"),
      s, err))
      << err;
  EXPECT_EQ(s.text, "");
  EXPECT_FALSE(s.maybe.has_value());
  EXPECT_TRUE(s.values.empty());
  EXPECT_FALSE(s.pos.has_value());
  EXPECT_EQ(s.named.Count(), 0);
  ASSERT_EQ(s.slots.size(), 2u);
  // Null suits the optional around the Slot; a plain Slot, such as main, refuses it.
  EXPECT_FALSE(s.slots[0].has_value());
  EXPECT_EQ(s.slots[1]->id, 4);
  EXPECT_TRUE(s.tree.is_null());
}

TEST(JsonMapperTest, ReadReplacesARecordWholeWhileOverwriteKeepsAbsentMembers) {
  const Json json = Json::parse(R"({"count": 5, "main": {"tag": "n"}, "named": {"z": 1, "a": 2}})");
  Sample replaced = Filled();
  std::string err;
  ASSERT_TRUE(JsonMapper::Read(json, replaced, err)) << err;
  EXPECT_EQ(replaced.count, 5);
  EXPECT_EQ(replaced.text, "");  // absent member: default
  EXPECT_EQ(replaced.main.id, 0);

  Sample kept = Filled();
  // Only the top level is updated in place. The visitor hands each present member to Read, so main
  // is rebuilt from defaults and its id drops from 11 to 0.
  ASSERT_TRUE(JsonMapper::Overwrite(json, kept, err)) << err;
  EXPECT_EQ(kept.count, 5);
  EXPECT_EQ(kept.text, "old");  // absent member: kept
  EXPECT_EQ(kept.main.id, 0);   // a nested record is replaced as a whole
  EXPECT_EQ(kept.main.tag, "n");
  std::vector<std::string> order;
  for (const auto& [k, v] : kept.named) order.push_back(k);
  // The old key "k" is gone as well, because the map is built anew and then moved in.
  EXPECT_EQ(order, (std::vector<std::string>{"z", "a"}));  // the value's order, not key order
}

// One row of the merge table: the input, the null rule, a check on the merged record and the keys
// expected in each report.
struct MergeCase {
  const char* name;
  const char* json;
  bool skipNull;
  std::function<void(const Sample&)> check;
  std::vector<std::string> bad;      // keys reported as not fitting, in order
  std::vector<std::string> unknown;  // keys reported as naming no field, in order
};

TEST(JsonMapperTest, MergeOverwritesPresentKeysAndReportsTheOthers) {
  const MergeCase cases[] = {
      {"absent keys stay", R"({"count": 20})", false,
       [](const Sample& s) {
         EXPECT_EQ(s.count, 20);
         EXPECT_EQ(s.wide, 2);
         EXPECT_EQ(s.text, "old");
         EXPECT_EQ(s.values, std::vector<int32_t>{4});
       },
       {}, {}},
      {"a bad value is kept and the rest applies", R"({"count": "x", "wide": 30, "flag": 0})", false,
       [](const Sample& s) {
         EXPECT_EQ(s.count, 1);
         EXPECT_EQ(s.wide, 30);
         // The number 0 is not taken as false, so the old flag stays and the key is reported.
         EXPECT_TRUE(s.flag);
       },
       {"count", "flag"}, {}},
      {"null through the conversion", R"({"text": null, "maybe": null, "count": null})", false,
       [](const Sample& s) {
         EXPECT_EQ(s.text, "");
         EXPECT_FALSE(s.maybe.has_value());
         // A number cannot take null, so count stays and is reported, while the text and the
         // optional are cleared.
         EXPECT_EQ(s.count, 1);
       },
       {"count"}, {}},
      {"null skipped", R"({"text": null, "count": null, "pos": null, "wide": 3})", true,
       [](const Sample& s) {
         EXPECT_EQ(s.text, "old");
         EXPECT_EQ(s.count, 1);
         // Nulls are skipped before hooks are looked up. Otherwise ReadPosition would refuse this
         // null and "pos" would be reported.
         EXPECT_EQ(s.pos, (std::vector<int32_t>{7, 8}));
         EXPECT_EQ(s.wide, 3);
       },
       {}, {}},
      {"position hook takes two integers or their texts", R"({"pos": ["3", 4, 99]})", false,
       [](const Sample& s) { EXPECT_EQ(s.pos, (std::vector<int32_t>{3, 4})); }, {}, {}},
      {"position hook refuses one element", R"({"pos": [3], "count": 2})", false,
       [](const Sample& s) {
         EXPECT_EQ(s.pos, (std::vector<int32_t>{7, 8}));
         // The refused "pos" comes first in the object, and the later key still applies.
         EXPECT_EQ(s.count, 2);
       },
       {"pos"}, {}},
      {"records and lists replaced whole", R"({"main": {"id": 40}, "slots": [{"tag": "b"}, {"id": 41}]})", false,
       [](const Sample& s) {
         EXPECT_EQ(s.main.id, 40);
         // The old tag "m" is lost because main is replaced, not merged member by member.
         EXPECT_EQ(s.main.tag, "");
         ASSERT_EQ(s.slots.size(), 2u);
         EXPECT_EQ(s.slots[0]->tag, "b");
         EXPECT_EQ(s.slots[1]->id, 41);
       },
       {}, {}},
      {"unknown and empty keys", R"({"colour": 1, "": 2, "count": 3})", false,
       [](const Sample& s) { EXPECT_EQ(s.count, 3); }, {}, {"colour"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Sample s = Filled();
    std::vector<std::string> bad, unknown;
    JsonMapper::MergeRules rules;
    rules.skipNull = c.skipNull;
    // Form keeps a reference to s.pos, so the record must outlive the rules and both are made anew
    // for each row. The field's own conversion would refuse the text "3" in ["3", 4, 99]; the hook
    // accepts it.
    rules.hooks.emplace_back("pos", JsonMapper::Form(s.pos, &JsonMapper::ReadPosition));
    rules.onBadValue = [&](std::string_view key, const Json&, const std::string& err) {
      EXPECT_FALSE(err.empty());
      // The key is a view into the tree parsed for the Merge call, so it is copied to last until
      // the comparison below.
      bad.emplace_back(key);
    };
    rules.onUnknown = [&](std::string_view key, const Json&) { unknown.emplace_back(key); };
    ASSERT_TRUE(JsonMapper::Merge(Json::parse(c.json), s, rules));
    c.check(s);
    // Rows that list no keys also prove that nothing was reported.
    EXPECT_EQ(bad, c.bad);
    EXPECT_EQ(unknown, c.unknown);
  }
  Sample s = Filled();
  // An array has no keys to merge, so the call returns false before it visits the record.
  EXPECT_FALSE(JsonMapper::Merge(Json::parse("[1]"), s, {}));
}

TEST(JsonMapperTest, OneFieldByNameAndText) {
  Sample s = Filled();
  std::string err;
  EXPECT_TRUE(JsonMapper::ReadField(s, "values", Json::parse("[1, 2]"), err)) << err;
  EXPECT_EQ(s.values, (std::vector<int32_t>{1, 2}));
  // The elements are read into a separate list that replaces the field only when all fit, so 1 and
  // 2 remain.
  EXPECT_FALSE(JsonMapper::ReadField(s, "values", Json::parse("[true]"), err));
  EXPECT_EQ(s.values, (std::vector<int32_t>{1, 2}));
  EXPECT_FALSE(JsonMapper::ReadField(s, "colour", Json(1), err));
  EXPECT_NE(err.find("colour"), std::string::npos) << err;

  std::vector<int32_t> values{9};
  EXPECT_TRUE(JsonMapper::ParseText("[3, 4]", values, err)) << err;
  EXPECT_EQ(values, (std::vector<int32_t>{3, 4}));
  // Broken text is caught before any mapping, so the reason is the fixed one and no exception is
  // thrown.
  EXPECT_FALSE(JsonMapper::ParseText("[3, ", values, err));
  EXPECT_EQ(err, "not JSON text");
  // Strict mapping refuses the text "3" as an integer, though JsonText would read it as 3.
  EXPECT_FALSE(JsonMapper::ParseText("[\"3\"]", values, err));
  EXPECT_EQ(values, (std::vector<int32_t>{3, 4}));
}

TEST(JsonTextTest, NumbersAndFlagsFromValuesOrTheirText) {
  // The rows sit on the limits: 9000000000 fits 64 bits but not 32, and 18446744073709551615 is
  // beyond signed 64 bits. For 1.5, parsing stops at the point, so the number is refused and not
  // rounded.
  const struct {
    const char* json;
    std::optional<int64_t> asLong;
    std::optional<int32_t> asInt;
    std::optional<bool> asBool;
  } cases[] = {
      {"42", 42, 42, std::nullopt},
      {"\" +42 \"", 42, 42, std::nullopt},
      {"-9000000000", -9000000000, std::nullopt, std::nullopt},
      {"\"9000000000\"", 9000000000, std::nullopt, std::nullopt},
      {"18446744073709551615", std::nullopt, std::nullopt, std::nullopt},
      {"1.5", std::nullopt, std::nullopt, std::nullopt},
      {"\"+\"", std::nullopt, std::nullopt, std::nullopt},
      {"\"12x\"", std::nullopt, std::nullopt, std::nullopt},
      {"true", std::nullopt, std::nullopt, true},
      {"\" FALSE \"", std::nullopt, std::nullopt, false},
      {"null", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const Json j = Json::parse(c.json);
    EXPECT_EQ(JsonText::LongFromText(j), c.asLong);
    EXPECT_EQ(JsonText::IntFromText(j), c.asInt);
    EXPECT_EQ(JsonText::BoolFromText(j), c.asBool);
  }
  // A string gives its content without quotes; other values give compact JSON, where inner strings
  // keep theirs.
  EXPECT_EQ(JsonText::Text(Json("a b")), "a b");
  EXPECT_EQ(JsonText::Text(Json::parse("[1,\"x\"]")), "[1,\"x\"]");
}

}  // namespace
}  // namespace hm
