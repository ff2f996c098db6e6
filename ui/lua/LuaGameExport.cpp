/*
 * Binds native classes, enums and static functions into a Lua state, so that scripts can drive
 * entities, effects, routines, scenes, quality settings and event reports. Register builds one
 * binder chain after another. Where an argument has to be converted, an overload picked or
 * ownership handed on, the chain holds a lambda, and otherwise often a plain member pointer. Later
 * calls from Lua go through these bindings to component objects, which scripts can read from the
 * GameEntry properties bound last. Repeating a name within a chain with another signature adds an
 * overload. The entity operations are bound twice, as functions taking the service first and as
 * methods of the service.
 */
#include "ui/lua/LuaGameExport.h"

#include <any>
#include <string>
#include <vector>

#include "foundation/entity/Entity.h"
#include "foundation/entity/EntityData.h"
#include "foundation/entity/EntityExtension.h"
#include "foundation/entity/EntityGroup.h"
#include "foundation/entity/HeroData.h"
#include "foundation/entity/RD_Model.h"
#include "foundation/entry/GameEntry.h"
#include "foundation/gfx/GfxComponent.h"
#include "foundation/gfx/QualityComponent.h"
#include "foundation/gfx/RD_Gfx.h"
#include "foundation/subscenes/HeroPreviewScene.h"
#include "foundation/subscenes/SubScenesComponent.h"
#include "foundation/time/RoutineComponent.h"
#include "foundation/time/TimeComponent.h"
#include "foundation/utility/Common.h"
#include "platform/engine/SpriteAtlas.h"
#include "platform/framework/EntityComponent.h"
#include "platform/framework/EventComponent.h"
#include "platform/framework/EntityLogic.h"
#include "platform/lua/LuaClass.h"
#include "platform/lua/LuaJson.h"
#include "services/report/GameReportComponent.h"
#include "ui/lua/LuaDelegates.h"
#include "ui/lua/LuaHelper.h"
#include "ui/lua/LuaRoutine.h"

namespace hm {

namespace {

using Created = GfxComponent::OnCreated;
using EC = pf::EntityComponent;
using EX = EntityExtension;

// Copies each Lua argument into its own std::any, in call order, for Enter3DSceneUI, which takes
// untyped arguments. A call without extra arguments gives an empty vector, so the receiver has to
// check the size before it reads an element.
std::vector<std::any> AnyArgs(const pf::LuaVarArgs& args) {
  std::vector<std::any> out;
  for (const auto& v : args.values) out.emplace_back(v);
  return out;
}

// The entity operations, with the entity service first (CS.EntityExtension and the service's
// own methods share them).
template <class C>
void EntityOperations(C& cls) {
  // Names that appear twice are told apart by their arguments: GenerateSerialId takes the service
  // alone or with an id, and AttachEntity takes two entity ids or an Entity, an owner id and a
  // path. ShowCloudEff at the end of the chain is the one entry that does not take the service,
  // since it works from a parent transform.
  cls.Function("GenerateSerialId", [](EC* e) { return EX::GenerateSerialId(e); })
      .Function("GenerateSerialId", [](EC* e, int id) { return EX::GenerateSerialId(e, id); })
      .Function("GetGameEntity", [](EC* e, int id) { return EX::GetGameEntity(e, id); })
      .Function("HideEntity", [](EC* e, Entity* logic) { EX::HideEntity(e, logic); })
      .Function("AttachEntity", [](EC* e, int child, int parent) { EX::AttachEntity(e, child, parent); })
      .Function("AttachEntity",
                [](EC* e, Entity* logic, int ownerId, const std::string& path) {
                  // The native call has one more parameter than the Lua form. It is filled with an
                  // empty std::any, so scripts cannot pass a value there.
                  EX::AttachEntity(e, logic, ownerId, path, std::any());
                })
      .Function("DetachEntity", [](EC* e, int child) { EX::DetachEntity(e, child); })
      .Function("ShowHeroEntity",
                [](EC* e, std::shared_ptr<EntityData> data, const std::string& asset) {
                  // The shared pointer arrives by value and is moved on, so the data stays owned
                  // through the call without an extra reference count step.
                  return EX::ShowHeroEntity(e, std::move(data), asset);
                })
      .Function("ShowElementEntity",
                [](EC* e, std::shared_ptr<EntityData> data, const std::string& asset) {
                  return EX::ShowElementEntity(e, std::move(data), asset);
                })
      .Function("ShowEntity",
                [](EC* e, const std::string& asset, EntityGroup group, int priority, std::shared_ptr<EntityData> data) {
                  // A script cannot name a template argument, so the logic type is fixed here: an
                  // entity shown through this binding uses RD_Model. Another logic type needs a
                  // binding of its own.
                  return EX::ShowEntity<RD_Model>(e, asset, group, priority, std::move(data));
                })
      .Function("ShowCloudEff", [](pf::Transform* parent, bool needBatch) { EX::ShowCloudEff(parent, needBatch); });
}

}  // namespace

// Within this function a base is bound before the classes derived from it: EntityData before
// HeroData, and pf.EntityLogic before Entity before RD_Model. Keep that order when adding a class.
// The string given to each binder is the name scripts use, so changing one breaks the scripts that
// refer to it.
void LuaGameExport::Register(pf::LuaState& state) {
  // LuaHelper has no instance in Lua, hence the void binder and functions called without a self.
  // LuaTypeNameList is returned by value from its lambda, so what a reader gets is a copy and the
  // native list cannot be changed through it.
  pf::LuaClass<void>(state, "LuaHelper")
      .StaticProperty("LuaTypeNameList", [] { return LuaHelper::LuaTypeNameList; })
      .Function("LuaTableToLongArray",
                [](pf::LuaTable t, int len) { return LuaHelper::LuaTableToLongArray(std::move(t), len); })
      .Function("LuaTableToIntArray",
                [](pf::LuaTable t, int len) { return LuaHelper::LuaTableToIntArray(std::move(t), len); })
      .Function("LuaTableToObjectArray",
                [](pf::LuaTable t, int len) { return LuaHelper::LuaTableToObjectArray(std::move(t), len); })
      .Function("LuaTableToArray", [](pf::LuaArray t) { return LuaHelper::LuaTableToArray(std::move(t)); })
      .Function("IsPlaying", [] { return LuaHelper::IsPlaying(); })
      .Function("GetCurrentPlatform", [] { return LuaHelper::GetCurrentPlatform(); })
      .Function("LoadTemplateAssetSync", [](const std::string& path) { return LuaHelper::LoadTemplateAssetSync(path); })
      .Function("LoadSpriteAtlasSync", [](const std::string& path) { return LuaHelper::LoadSpriteAtlasSync(path); })
      .Function("ValidComponents",
                [](std::optional<std::vector<pf::Ref<pf::Component>>> comps) {
                  // The optional lets a script pass nil, which becomes a null pointer and is
                  // counted as 0. The pointer refers to the lambda's own parameter and is valid
                  // only during this call, so ValidComponents must not keep it.
                  return LuaHelper::ValidComponents(comps ? &*comps : nullptr);
                })
      .Function("EventReport", [](int status) { LuaHelper::EventReport(status); })
      .Function("EventReport",
                [](const std::string& name, const std::string& json) { LuaHelper::EventReport(name, json); });

  pf::LuaClass<void>(state, "Common")
      .Function("SetShadowsMaxDistance", [](float d, bool worldMap) { Common::SetShadowsMaxDistance(d, worldMap); })
      .Function("SetQualityLevel", [](int i, bool expensive) { Common::SetQualityLevel(i, expensive); })
      .Function("SetKawaseBlureRenderPassEvent", [](int evt) { Common::SetKawaseBlureRenderPassEvent(evt); });

  using RC = RoutineComponent;
  // Routine ids travel through Lua as 64-bit integers but are cut to 32 bits unsigned on the way
  // back in. Pass StopAsync and IsRunning only an id that StartAsync returned: 4294967297, for
  // example, would be taken as 1.
  pf::LuaClass<RC, pf::Component>(state, "RoutineComponent")
      .StaticProperty("ID", [] { return static_cast<int64_t>(RC::ID); })
      .Method("StartAsync",
              [](RC* r, const pf::LuaValue& co) -> int64_t {
                // CoroutineOf turns the script's argument into something that can be resumed, and
                // gives nil when it cannot. That is tested before Run, so no routine is started
                // for such an argument and the script receives 0 as the id.
                pf::LuaValue routine = LuaRoutine::CoroutineOf(co);
                if (routine.IsNil()) return 0;
                // The explicit int64_t return type of the lambda lets this id and the plain 0
                // above share one type.
                return r->StartAsync(LuaRoutine::Run(std::move(routine)));
              })
      .Method("StopAsync", [](RC* r, int64_t id) { r->StopAsync(static_cast<uint32_t>(id)); })
      .Method("StopAll", &RC::StopAll)
      .Method("IsRunning", [](RC* r, int64_t id) { return r->IsRunning(static_cast<uint32_t>(id)); })
      .Property("Count", [](RC* r) { return static_cast<int64_t>(r->Count()); });

  using TC = TimeComponent;
  pf::LuaClass<TC, pf::Component>(state, "TimeComponent")
      .Method("GetProcessTime", &TC::GetProcessTime)
      .Method("GetClientMilliseconds_UTC", &TC::GetClientMilliseconds_UTC)
      .Method("GetServerMilliseconds", &TC::GetServerMilliseconds)
      .Method("GetServerUnix", &TC::GetServerUnix)
      .Method("SetServerMillisecondsTime", &TC::SetServerMillisecondsTime)
      .Method("GetJoinServerTime", &TC::GetJoinServerTime)
      .Method("SetJoinServerTime", &TC::SetJoinServerTime);

  // New makes a shared object, so a script and the native code it hands the data to can both hold
  // it, and neither has to outlive the other. Id can only be read from Lua, while Position can
  // also be set.
  pf::LuaClass<EntityData>(state, "EntityData")
      .Function("New", [](int id) { return std::make_shared<EntityData>(id); })
      .Property("Id", &EntityData::Id)
      .Property("Position", &EntityData::Position, &EntityData::SetPosition);
  // The two New forms differ in argument count: three without animation settings, five with the
  // config path and animator name placed before the parent. As HeroData derives from EntityData,
  // the result fits the Show functions that take shared EntityData.
  pf::LuaClass<HeroData, EntityData>(state, "HeroData")
      .Function("New",
                [](int posId, int entityId, pf::Transform* parent) {
                  return std::make_shared<HeroData>(posId, entityId, parent);
                })
      .Function("New",
                [](int posId, int entityId, const std::string& animConfigPath, const std::string& animatorName,
                   pf::Transform* parent) {
                  return std::make_shared<HeroData>(posId, entityId, animConfigPath, animatorName, parent);
                })
      .Property("PosId", &HeroData::PosId)
      .Property("AnimConfigPath", &HeroData::AnimConfigPath)
      .Property("ACName", &HeroData::ACName)
      .Property("HeroInfo", [](lua_State* L, HeroData* d) {
        // The hero info is turned into json and pushed as a Lua value on each read. Scripts
        // therefore get a snapshot: changing it does not alter the HeroData, and code that reads
        // several fields should keep the value in a local.
        pf::LuaJson::Push(L, nlohmann::json(d->HeroInfo()));
        // The value is taken from the top of the stack before the pop removes it. The pop then
        // leaves the stack as it was before the push, which the binder relies on when it returns
        // the result itself.
        pf::LuaValue v = pf::LuaValue::FromStack(L, -1);
        lua_pop(L, 1);
        return v;
      });

  pf::LuaClass<pf::EntityLogic, pf::Component>(state, "pf.EntityLogic")
      .Property("Id", &pf::EntityLogic::Id)
      .Property("EntityAssetName", &pf::EntityLogic::EntityAssetName)
      .Property("Visible", &pf::EntityLogic::Visible, &pf::EntityLogic::SetVisible)
      .Property("Available", &pf::EntityLogic::Available);
  // SoftShow is a data member, so it needs a lambda, and with no setter it is read-only. Scripts
  // change the state through SoftHideOrShow.
  pf::LuaClass<Entity, pf::EntityLogic>(state, "Entity")
      .Property("SoftShow", [](Entity* e) { return e->SoftShow; })
      .Property("Data", &Entity::Data)
      .Method("SoftHideOrShow", &Entity::SoftHideOrShow);
  // Adds no members of its own. The binding gives the type its place under Entity, so that an
  // RD_Model made by ShowEntity offers the members bound for Entity and pf.EntityLogic.
  pf::LuaClass<RD_Model, Entity>(state, "RD_Model");

  pf::LuaClass<EC, pf::Component> entity(state, "pf.EntityComponent");
  // HideEntity is bound here for an entity id and again below for an Entity object. The lambdas
  // for GetEntity and HideEntity fix the int signature.
  entity.Method("HasEntity", &EC::HasEntity)
      .Method("IsLoadingEntity", &EC::IsLoadingEntity)
      .Method("GetEntity", [](EC* e, int id) { return e->GetEntity(id); })
      .Method("HideEntity", [](EC* e, int id) { e->HideEntity(id); })
      .Method("HideAllLoadedEntities", &EC::HideAllLoadedEntities)
      .Method("HideAllLoadingEntities", &EC::HideAllLoadingEntities)
      .Property("EntityCount", &EC::EntityCount);
  // The extension operations as methods of the service (entity:GenerateSerialId()).
  entity.Method("GenerateSerialId", [](EC* e) { return EX::GenerateSerialId(e); })
      .Method("GenerateSerialId", [](EC* e, int id) { return EX::GenerateSerialId(e, id); })
      .Method("GetGameEntity", [](EC* e, int id) { return EX::GetGameEntity(e, id); })
      .Method("HideEntity", [](EC* e, Entity* logic) { EX::HideEntity(e, logic); })
      .Method("AttachEntity", [](EC* e, int child, int parent) { EX::AttachEntity(e, child, parent); })
      .Method("DetachEntity", [](EC* e, int child) { EX::DetachEntity(e, child); })
      .Method("ShowHeroEntity",
              [](EC* e, std::shared_ptr<EntityData> data, const std::string& asset) {
                // This list is written out separately from EntityOperations, so an operation meant
                // for both call styles has to be added in both places.
                return EX::ShowHeroEntity(e, std::move(data), asset);
              })
      .Method("ShowElementEntity", [](EC* e, std::shared_ptr<EntityData> data, const std::string& asset) {
        return EX::ShowElementEntity(e, std::move(data), asset);
      });
  pf::LuaClass<void> extension(state, "EntityExtension");
  // The function form is the wider one: ShowEntity, ShowCloudEff and AttachEntity with a path are
  // bound here but not as methods of the service.
  EntityOperations(extension);
  pf::LuaEnum group(state, "EntityGroup");
  // Walks the groups by number, which relies on the enumerators running from 0 to
  // kEntityGroupCount - 1 without gaps. With a count of 3 it would bind the values 0, 1 and 2
  // under the names EntityGroupName gives them.
  for (int g = 0; g < kEntityGroupCount; ++g)
    group.Value(EntityGroupName(static_cast<EntityGroup>(g)), static_cast<EntityGroup>(g));

  using GC = GfxComponent;
  // The three RegisterGfx forms take three, four or six arguments, with the callback last in each.
  // RegisterDelayGfx also takes six, but its fourth is the delay and its fifth an offset where
  // RegisterGfx has position and scale, so the two lists are not interchangeable.
  pf::LuaClass<GC, pf::Component>(state, "GfxComponent")
      .Method("RegisterGfx",
              [](GC* g, const std::string& path, pf::Transform* parent, Created cb) {
                return g->RegisterGfx(path, parent, std::move(cb));
              })
      .Method("RegisterGfx",
              [](GC* g, const std::string& path, pf::Transform* parent, pf::Vec3 pos, Created cb) {
                return g->RegisterGfx(path, parent, pos, std::move(cb));
              })
      .Method("RegisterGfx",
              [](GC* g, const std::string& path, pf::Transform* parent, pf::Vec3 pos, pf::Vec3 scale, bool ui,
                 Created cb) { return g->RegisterGfx(path, parent, pos, scale, ui, std::move(cb)); })
      .Method("RegisterDelayGfx",
              [](GC* g, const std::string& path, pf::Transform* parent, float delay, pf::Vec3 offset, bool ui,
                 Created cb) { return g->RegisterDelayGfx(path, parent, delay, offset, ui, std::move(cb)); })
      .Method("UnregisterGfx", &GC::UnregisterGfx)
      .Method("UnregisterAllGfx", &GC::UnregisterAllGfx)
      .Method("FindGfxData", &GC::FindGfxData)
      .Method("IsRegistered", &GC::IsRegistered);

  // m_fLifeTime is a data member and needs a getter and a setter lambda. It and Visible are the
  // properties a script can assign; SortingOrder is read here and changed through SetSortingOrder.
  pf::LuaClass<RD_Gfx, pf::Component>(state, "RD_Gfx")
      .Property("m_fLifeTime", [](RD_Gfx* g) { return g->m_fLifeTime; }, [](RD_Gfx* g, float v) { g->m_fLifeTime = v; })
      .Property("IsInit", &RD_Gfx::IsInit)
      .Property("IsActive", &RD_Gfx::IsActive)
      .Property("SortingOrder", &RD_Gfx::SortingOrder)
      .Property("PlayEndTime", &RD_Gfx::PlayEndTime)
      .Property("Visible", &RD_Gfx::Visible, [](RD_Gfx* g, bool v) { g->SetVisible(v); })
      .Property("Loop", &RD_Gfx::Loop)
      .Method("Init", &RD_Gfx::Init)
      .Method("Active", &RD_Gfx::Active)
      .Method("Deactive", &RD_Gfx::Deactive)
      .Method("SetSortingOrder", &RD_Gfx::SetSortingOrder)
      .Method("UseUIParticle", &RD_Gfx::UseUIParticle);

  using QC = QualityComponent;
  // The QualityLevel property and the GetQualityLevel method make the same native call.
  // GetQualityKey is static and so is bound as a function, without an instance.
  pf::LuaClass<QC, pf::Component>(state, "QualityComponent")
      .Property("QualityLevel", &QC::GetQualityLevel)
      .Property("IsInit", &QC::IsInit)
      .Method("Init", &QC::Init)
      .Method("GetQualityLevel", &QC::GetQualityLevel)
      .Method("SetQualityLevel", [](QC* q, int level) { q->SetQualityLevel(level); })
      .Method("SetKawaseBlureRenderPassEvent", &QC::SetKawaseBlureRenderPassEvent)
      .Function("GetQualityKey", [] { return QC::GetQualityKey(); });
  pf::LuaEnum(state, "QualityLevel")
      .Value("NONE", QualityLevel::NONE)
      .Value("PERFORMANCE", QualityLevel::PERFORMANCE)
      .Value("BALANCED", QualityLevel::BALANCED)
      .Value("HIGH_FIDELITY", QualityLevel::HIGH_FIDELITY)
      .Value("EXTREME", QualityLevel::EXTREME);

  using HPS = HeroPreviewScene;
  // Enter3DSceneUI takes a name followed by a free number of arguments, which AnyArgs packs into
  // one vector.
  pf::LuaClass<HPS, pf::Component>(state, "HeroPreviewScene")
      .Property("IsEnabled", &HPS::IsEnabled)
      .Method("SetEnable", &HPS::SetEnable)
      .Method("FirstEnter3DScene", &HPS::FirstEnter3DScene)
      .Method("Enter3DSceneUI",
              [](HPS* s, const std::string& name, pf::LuaVarArgs args) { s->Enter3DSceneUI(name, AnyArgs(args)); })
      .Method("Leave3DSceneUI", &HPS::Leave3DSceneUI);

  using SC = SubScenesComponent;
  pf::LuaClass<SC, pf::Component>(state, "SubScenesComponent")
      .Method("LoadHeroPreviewScene",
              [](SC* s, const std::string& name, std::function<void(HPS*)> cb) {
                // The script's function arrives as a std::function and is moved on to the loader.
                // Its parameter is the HeroPreviewScene class bound just above, so the callback
                // can use those members directly.
                s->LoadHeroPreviewScene(name, std::move(cb));
              })
      .Method("IsSceneLoaded", &SC::IsSceneLoaded)
      .Method("IsSceneLoading", &SC::IsSceneLoading)
      .Method("ContainsSceneOperation", &SC::ContainsSceneOperation)
      .Method("GetHeroPreviewSceneData", &SC::GetHeroPreviewSceneData)
      .Method("Enter3DScene", &SC::Enter3DScene)
      .Method("Hide3DScene", &SC::Hide3DScene)
      .Method("HideAll3DScene", &SC::HideAll3DScene)
      .Method("Leave3DScene", &SC::Leave3DScene)
      .Method("UnloadAllHeroScene", &SC::UnloadAllHeroScene)
      .Method("SetMainSceneLightEnable", &SC::SetMainSceneLightEnable)
      .Method("ShowZavuvezuDodevaScene", &SC::ShowZavuvezuDodevaScene)
      .Method("HideZavuvezuDodevaScene", &SC::HideZavuvezuDodevaScene);

  using GR = GameReportComponent;
  // Report takes either a status number or an event name with a json string. LuaHelper.EventReport
  // forwards to the same two calls, but tests the component for null first.
  pf::LuaClass<GR, pf::Component>(state, "GameReportComponent")
      .Method("Report", [](GR* r, int status) { r->Report(status); })
      .Method("Report", [](GR* r, const std::string& name, const std::string& json) { r->Report(name, json); });

  pf::LuaEnum(state, "LoadResourceStatus")
      .Value("Success", LoadResourceStatus::Success)
      .Value("NotExist", LoadResourceStatus::NotExist)
      .Value("NotReady", LoadResourceStatus::NotReady)
      .Value("DependencyError", LoadResourceStatus::DependencyError)
      .Value("TypeError", LoadResourceStatus::TypeError)
      .Value("AssetError", LoadResourceStatus::AssetError);

  // These are getters, not stored values: each read asks GameEntry again, so a script sees the
  // service in the slot at that moment. A script that keeps the result in a variable keeps the
  // object it got then.
  pf::LuaClass<void>(state, "GameEntry")
      .StaticProperty("Event", [] { return GameEntry::Event(); })
      .StaticProperty("Entity", [] { return GameEntry::Entity(); })
      .StaticProperty("GfxComponent", [] { return GameEntry::GfxComponent(); })
      .StaticProperty("SubScenesComp", [] { return GameEntry::SubScenesComp(); })
      .StaticProperty("RoutineComp", [] { return GameEntry::RoutineComp(); })
      .StaticProperty("TimeComp", [] { return GameEntry::TimeComp(); })
      .StaticProperty("QualityComp", [] { return GameEntry::QualityComp(); })
      .StaticProperty("EventReportComp", [] { return GameEntry::EventReportComp(); });
}

}  // namespace hm
