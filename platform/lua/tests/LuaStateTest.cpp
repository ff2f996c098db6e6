/*
 * Exercises the Lua state from the outside: chunks run through DoString, and the tests compare
 * what comes back with what native code expects. Covered are the library set, error results,
 * integer precision, overload choice, object and reference lifetime, source literals and JSON.
 * Most tests build their own LuaState, so globals do not leak between them; the binding tests use
 * a fixture that adds a World and the exported core classes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/lua/LuaClass.h"
#include "platform/lua/LuaCoreExport.h"
#include "platform/lua/LuaJson.h"
#include "platform/lua/LuaLiteral.h"
#include "platform/lua/LuaStack.h"
#include "platform/lua/LuaState.h"

namespace pf {
namespace {

// Does not check that the chunk succeeded; a failure only shows up as a text mismatch.
// LuaValue::ToString gives "" for booleans and nil, which is why chunks wrap those in tostring().
std::string Str(LuaState& s, const std::string& code) { return s.DoString(code, "test").First().ToString(); }

TEST(LuaStateTest, OnlyTheSafeLibrariesAreOpen) {
  LuaState s;
  const char* absent[] = {"io", "debug", "dofile", "loadfile", "os.execute", "os.getenv", "os.remove",
                          "os.exit", "package.loadlib", "package.searchpath"};
  // type() of a missing global or field is "nil", but indexing a missing table raises an error.
  // The dotted names therefore also need os and package themselves to exist.
  for (const char* name : absent) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Str(s, std::string("return type(") + name + ")"), "nil");
  }
  const char* present[] = {"string.format", "table.concat", "math.floor", "utf8.char", "coroutine.wrap",
                           "os.time", "os.clock", "os.date", "os.difftime", "require"};
  for (const char* name : present) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Str(s, std::string("return type(") + name + ")"), "function");
  }
  // Stock Lua installs four searchers, two of which look for C libraries on disk and one for Lua
  // files.
  EXPECT_EQ(Str(s, "return #package.searchers"), "2");
}

TEST(LuaStateTest, LoadRefusesBinaryChunks) {
  LuaState s;
  // string.dump yields precompiled bytecode, and mode 'b' asks for it explicitly. The refusal must
  // follow load's convention of returning nil plus a message instead of raising, so the chunk
  // itself still succeeds.
  auto r = s.DoString("local f, err = load(string.dump(function() return 1 end), 'x', 'b') return f, err",
                      "test");
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_TRUE(r.values[0].IsNil());
  EXPECT_NE(r.values[1].ToString().find("binary"), std::string::npos);
  EXPECT_EQ(Str(s, "return load('return 7')()"), "7");
  // An environment passed as the fourth argument still applies.
  EXPECT_EQ(Str(s, "return load('return x', 'c', nil, {x = 'env'})()"), "env");
}

TEST(LuaStateTest, ErrorsComeBackAsResults) {
  LuaState s;
  auto r = s.DoString("local t = nil\nreturn t.field", "chunkName");
  EXPECT_TRUE(r.failed());
  EXPECT_NE(r.error.find("chunkName"), std::string::npos);
  // Part of Lua's own message for indexing a nil value; the chunk name in front of it comes from
  // the second argument of DoString.
  EXPECT_NE(r.error.find("nil value"), std::string::npos);
  EXPECT_NE(r.stackTrace.find("stack traceback"), std::string::npos);
  // This one fails while compiling, before any code runs.
  auto syntax = s.DoString("return +", "bad");
  EXPECT_TRUE(syntax.failed());
  // The error object is a table, so there is no message text to convert and CallOnStack has to
  // substitute its own.
  auto thrown = s.DoString("error({})", "obj");
  EXPECT_TRUE(thrown.failed());
  EXPECT_FALSE(s.DoString("", "empty").ran());
  // The state stays usable.
  EXPECT_EQ(Str(s, "return 1 + 1"), "2");
}

TEST(LuaStateTest, SixtyFourBitIntegersRoundTrip) {
  LuaState s;
  // 9007199254740993 is 2^53 + 1, the first positive integer a double cannot hold. Any detour
  // through a double would return a neighbouring value and fail the comparison, and the int64_t
  // limits cover both ends of the range.
  const int64_t cases[] = {0, -1, 9007199254740993LL, std::numeric_limits<int64_t>::max(),
                           std::numeric_limits<int64_t>::min(), 1700000000123456789LL};
  // The returned function is held natively, so it stays callable after the chunk that created it
  // has finished.
  auto echo = s.DoString("return function(v) return v, math.type(v) end", "echo").First().AsFunction();
  for (int64_t v : cases) {
    SCOPED_TRACE(v);
    auto r = echo.Invoke(v);
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_TRUE(r.values[0].IsInteger());
    EXPECT_EQ(*r.values[0].ToInteger(), v);
    EXPECT_EQ(r.values[1].ToString(), "integer");
    lua_State* L = s.L();
    r.values[0].Push(L);
    // Checks the second conversion path, the typed stack reader, on the same value that came back
    // through LuaValue.
    EXPECT_EQ(LuaStack<int64_t>::Get(L, -1), v);
    lua_pop(L, 1);
  }
}

struct Counter : Object {
  explicit Counter(std::string n) : Object(std::move(n)) {}
  int Add(int v) { return total += v; }
  std::string Add(const std::string& v) { return text += v; }
  int total = 0;
  std::string text;
};

// Functions registered under one name form an overload set. F(1, 2) is settled by argument count;
// among the one-argument versions, 3 goes to int64_t, 2.5 to double because it has no exact
// integer value, and 'x' to the string version.
TEST(LuaStateTest, OverloadsPickByArityAndType) {
  LuaState s;
  std::vector<std::string> got;
  LuaClass<void>(s, "Probe")
      .Function("F", [&](int64_t a) { got.push_back("int " + std::to_string(a)); })
      .Function("F", [&](const std::string& a) { got.push_back("str " + a); })
      .Function("F", [&](int64_t a, int64_t b) { got.push_back("two " + std::to_string(a + b)); })
      .Function("F", [&](double a) { got.push_back("float"); (void)a; })
      .Function("Rest", [&](const std::string& head, LuaVarArgs rest) {
        // LuaVarArgs receives whatever follows the fixed parameters. Rest('e') leaves it empty, so
        // the line stays "e:".
        std::string line = head + ":";
        for (auto& v : rest.values) line += " " + v.ToString();
        got.push_back(line);
      })
      .Function("Opt", [&](int64_t a, std::optional<std::string> b) { got.push_back(b ? *b : "none"); (void)a; });
  auto r = s.DoString(
      "CS.Probe.F(3) CS.Probe.F('x') CS.Probe.F(1, 2) CS.Probe.F(2.5) CS.Probe.Rest('h', 1, 'two', 3.5) "
      "CS.Probe.Rest('e') CS.Probe.Opt(1) CS.Probe.Opt(1, 'given')",
      "t");
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(got, (std::vector<std::string>{"int 3", "str x", "two 3", "float", "h: 1 two 3.5", "e:", "none",
                                           "given"}));
  // No version of F takes a boolean, and there is no silent conversion to a number. The error
  // names the function and the argument types actually passed.
  auto bad = s.DoString("CS.Probe.F(true)", "t");
  EXPECT_TRUE(bad.failed());
  EXPECT_NE(bad.error.find("Probe.F: no overload takes (boolean)"), std::string::npos);
}

// Members are destroyed in reverse order, so the Lua state goes away while the World still exists.
// Keep world declared before s.
struct LuaBindingTest : ::testing::Test {
  World world;
  LuaState s;
  LuaBindingTest() { LuaCoreExport::Register(s); }
};

TEST_F(LuaBindingTest, DestroyedNodeReadsNull) {
  Node* n = Node::Create("panel");
  s.SetGlobal("n", LuaValue());
  lua_State* L = s.L();
  LuaStack<Node*>::Push(L, n);
  lua_setglobal(L, "n");
  EXPECT_EQ(Str(s, "return n.name"), "panel");
  EXPECT_EQ(Str(s, "return tostring(CS.pf.Object.IsNull(n))"), "false");
  // The same object is the same userdata.
  LuaStack<Node*>::Push(L, n);
  lua_setglobal(L, "again");
  // rawequal bypasses any __eq metamethod, so this shows that pushing an object twice reuses one
  // userdata instead of merely producing two that compare equal.
  EXPECT_EQ(Str(s, "return tostring(rawequal(n, again))"), "true");
  DestroyImmediate(n);
  // The userdata outlives the native object. From here on IsNull still answers, while property
  // reads and method calls raise an error.
  EXPECT_EQ(Str(s, "return tostring(CS.pf.Object.IsNull(n))"), "true");
  EXPECT_EQ(Str(s, "return tostring(n:IsNull())"), "true");
  // Lua never treats a userdata as equal to nil, whatever its metatable says. Scripts must call
  // IsNull to detect a destroyed object.
  EXPECT_EQ(Str(s, "return tostring(n ~= nil)"), "true");
  auto r = s.DoString("return n.name", "t");
  EXPECT_TRUE(r.failed());
  EXPECT_NE(r.error.find("destroyed"), std::string::npos);
  auto m = s.DoString("n:SetActive(false)", "t");
  EXPECT_TRUE(m.failed());
  lua_getglobal(L, "n");
  // Native code receives a null pointer for the dead object, not a dangling one.
  EXPECT_EQ(LuaStack<Node*>::Get(L, -1), nullptr);
  lua_pop(L, 1);
}

TEST_F(LuaBindingTest, MethodsPropertiesAndTypeof) {
  Node* root = Node::Create("root");
  Node* child = Node::Create("child", root);
  lua_State* L = s.L();
  LuaStack<Node*>::Push(L, root);
  lua_setglobal(L, "root");
  // typeof turns the exported class table into the handle GetComponent takes. The changes made by
  // the script are then checked on the native child as well as through the returned values.
  auto r = s.DoString(
      "local c = root:Find('child') c.name = 'renamed' c:SetActive(false) "
      "local t = c:GetComponent(typeof(CS.pf.Transform)) "
      "return c.activeSelf, t.gameObject == c, root.childCount, c.parent == root",
      "t");
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(child->name(), "renamed");
  EXPECT_FALSE(child->activeSelf());
  EXPECT_FALSE(r.values[0].ToBoolean());
  EXPECT_TRUE(r.values[1].ToBoolean());
  EXPECT_EQ(r.values[2].ToInteger(), 1);
  EXPECT_TRUE(r.values[3].ToBoolean());
  // Assigning an unknown member raises an error instead of quietly adding a field, and typeof
  // rejects a table that is not an exported class.
  EXPECT_TRUE(s.DoString("root.nosuch = 1", "t").failed());
  EXPECT_TRUE(s.DoString("return typeof({})", "t").failed());
}

TEST(LuaStateTest, LuaFunctionsBecomeCallbacksWithIdentity) {
  LuaState s;
  std::vector<std::function<int(int)>> stored;
  // The parameter type makes the binder wrap the Lua function in a std::function. The copies in
  // stored remain callable after the chunk's locals are gone.
  LuaClass<void>(s, "Hub").Function("Keep", [&](std::function<int(int)> f) { stored.push_back(std::move(f)); });
  auto r = s.DoString("local f = function(x) return x * 2 end CS.Hub.Keep(f) CS.Hub.Keep(f) "
                      "CS.Hub.Keep(function(x) error('boom') end) return f, function() end",
                      "t");
  ASSERT_TRUE(r.ok()) << r.error;
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[0](21), 42);
  EXPECT_EQ(stored[2](1), 0);  // the error is logged, the result reads as 0
  // Equality follows the function, not the handle: two handles made from one value match, a
  // different closure does not. The global "nothing" is nil, so b is an empty handle with a null
  // identity.
  LuaFunction a = r.values[0].AsFunction();
  LuaFunction b = s.GetGlobal("nothing").AsFunction();
  EXPECT_TRUE(a == r.values[0].AsFunction());
  EXPECT_FALSE(a == r.values[1].AsFunction());
  EXPECT_FALSE(a == b);
}

TEST(LuaStateTest, ReferencesOutlivingTheStateReadNil) {
  // Declared outside the block so that the handle survives the state it refers to.
  LuaTable t;
  {
    LuaState s;
    t = s.CreateTable();
    t.Set("a", LuaValue(1));
    EXPECT_EQ(t.Get("a").ToInteger(), 1);
  }
  EXPECT_FALSE(t.valid());
  // With the state gone the reference yields no lua_State, so Get returns nil at its first check
  // without touching the stack.
  EXPECT_TRUE(t.Get("a").IsNil());
}

TEST(LuaLiteralTest, StringsCannotBreakOutOfTheLiteral) {
  LuaState s;
  struct Case {
    std::string text;
  };
  // Texts containing NUL need an explicit length, since a C string would end there. In "\0001" the
  // octal escape takes three digits, giving NUL and then the character '1'. Lua's decimal escapes
  // also read up to three digits, so a literal written as \01 would come back as the single byte
  // 1.
  const Case cases[] = {{"plain"},
                        {"say \"hi\""},
                        {"line1\nline2\r\n"},
                        {std::string("nul\0after", 9)},
                        {std::string("\0001", 2)},  // NUL followed by a digit
                        {"back\\slash\\"},
                        {"\") os = nil --"},
                        {"]] [[ \x7f \x01\x1f"},
                        {"\xe4\xb8\xad\xe6\x96\x87"}};
  for (const auto& c : cases) {
    std::string code = "return " + LuaLiteral::String(c.text);
    SCOPED_TRACE(code);
    // The generated literal has to stay on one line and free of raw NUL bytes, even when the text
    // contains them.
    EXPECT_EQ(code.find('\n'), std::string::npos);
    EXPECT_EQ(code.find('\0'), std::string::npos);
    auto r = s.DoString(code, "lit");
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.First().ToString(), c.text);
  }
}

TEST(LuaLiteralTest, NumbersReadBackExactly) {
  LuaState s;
  // Lua has no literal for NaN or infinity, so both are written as nil.
  EXPECT_EQ(LuaLiteral::Number(std::nan("")), "nil");
  EXPECT_EQ(LuaLiteral::Number(std::numeric_limits<double>::infinity()), "nil");
  // The trailing ".0" matters: a bare 2 would read back as an integer and change the value's
  // subtype.
  EXPECT_EQ(LuaLiteral::Number(2.0), "2.0");
  for (double d : {0.1, -3.5e-300, 1e300, 2.0, 123456789.125}) {
    auto r = s.DoString("return " + LuaLiteral::Number(d), "n");
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_FALSE(r.First().IsInteger());
    EXPECT_EQ(r.First().ToNumber(), d);
  }
  // The minimum is the hard case. Lua reads -9223372036854775808 as a minus applied to
  // 9223372036854775808, which overflows int64_t and becomes a float, so plain decimal digits
  // would fail the IsInteger check.
  for (int64_t v : {int64_t{0}, int64_t{-42}, std::numeric_limits<int64_t>::max(),
                    std::numeric_limits<int64_t>::min()}) {
    auto r = s.DoString("return " + LuaLiteral::Integer(v), "i");
    ASSERT_TRUE(r.First().IsInteger()) << LuaLiteral::Integer(v);
    EXPECT_EQ(*r.First().ToInteger(), v);
  }
}

TEST(LuaJsonTest, EncodeDecodeRoundTrip) {
  LuaState s;
  // Registers the module under the name the chunks pass to require; without it the require calls
  // would fail.
  s.AddModule("rapidjson", LuaJson::Open);
  auto r = s.DoString(
      "local j = require 'rapidjson' "
      "local t = j.decode('{\"id\":9007199254740993,\"list\":[1,2.5,\"x\"],\"o\":{},\"b\":false}') "
      "return t.id, math.type(t.id), #t.list, t.list[2], t.b, j.encode({1, 2, 3}), j.encode({a = 'q\"'}), "
      "j.decode('not json')",
      "j");
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(*r.values[0].ToInteger(), 9007199254740993LL);
  EXPECT_EQ(r.values[1].ToString(), "integer");
  EXPECT_EQ(r.values[2].ToInteger(), 3);
  EXPECT_EQ(r.values[3].ToNumber(), 2.5);
  EXPECT_FALSE(r.values[4].ToBoolean());
  EXPECT_EQ(r.values[5].ToString(), "[1,2,3]");
  EXPECT_EQ(r.values[6].ToString(), "{\"a\":\"q\\\"\"}");
  // Malformed input gives nil as an ordinary result, so the chunk still succeeds.
  EXPECT_TRUE(r.values[7].IsNil());
  // A table containing itself has no finite encoding. Unlike a failed decode, this raises an error
  // instead of returning nil.
  auto cyc = s.DoString("local t = {} t.t = t return require('rapidjson').encode(t)", "c");
  EXPECT_TRUE(cyc.failed());
  // The brackets balance, so this is well-formed JSON nested 100000 levels deep. Decoding must
  // give nil rather than recurse until the native stack runs out.
  std::string deep(100000, '[');
  auto d = s.DoString("return require('rapidjson').decode(" + LuaLiteral::String(deep + std::string(100000, ']')) + ")",
                      "d");
  ASSERT_TRUE(d.ok()) << d.error;
  EXPECT_TRUE(d.First().IsNil());
}

}  // namespace
}  // namespace pf

namespace pf {
namespace {

// The first value a chunk returns, held natively, as JSON.
TEST(LuaJsonTest, HeldValuesBecomeJson) {
  // 0/0 is NaN, which JSON cannot express; it becomes null and still counts as success. A sequence
  // turns into an array and a table with string keys into an object. Only the function is expected
  // to fail.
  struct Case {
    const char* code;
    const char* json;  // nullptr: not encodable
  } cases[] = {
      {"return true", "true"},
      {"return 9007199254740993", "9007199254740993"},
      {"return 0.25", "0.25"},
      {"return 0/0", "null"},
      {"return 'x'", "\"x\""},
      {"return nil", "null"},
      {"return {1, 'a', {b = false}}", "[1,\"a\",{\"b\":false}]"},
      {"return function() end", nullptr},
  };
  LuaState s;
  for (const Case& c : cases) {
    LuaResult r = s.DoString(c.code, "t");
    ASSERT_TRUE(r.ok()) << c.code << ": " << r.error;
    nlohmann::json out;
    std::string error;
    const bool ok = LuaJson::ToJson(r.First(), out, error);
    EXPECT_EQ(ok, c.json != nullptr) << c.code;
    // EXPECT_EQ does not end the test, so both conditions are checked again here. Otherwise a
    // wrong success on the function case would compare a string with a null pointer.
    if (ok && c.json != nullptr) EXPECT_EQ(out.dump(), c.json) << c.code;
  }
}

}  // namespace
}  // namespace pf
