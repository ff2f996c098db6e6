/*
 * Hands routines to a host and maps its own ids to the host's ids. Entries of ended routines are
 * removed lazily, by Prune, when a routine is started or the map is queried.
 */
#include "foundation/time/RoutineComponent.h"

#include <vector>

namespace hm {

uint32_t RoutineComponent::ID = 0;

RoutineComponent::~RoutineComponent() { StopAll(); }

void RoutineComponent::Prune() {
  std::erase_if(m_kRoutineMap, [this](const auto& entry) { return !m_kHost.IsRunning(entry.second); });
}

uint32_t RoutineComponent::StartAsync(pf::Routine kCor) {
  Prune();
  ID += 1;
  const uint32_t id = ID;
  const pf::RoutineHost::RoutineId hostId = m_kHost.StartRoutine(std::move(kCor));
  // A routine already over at this point gets no entry, but its id is still used up and returned.
  if (hostId != 0 && m_kHost.IsRunning(hostId)) m_kRoutineMap[id] = hostId;
  return id;
}

void RoutineComponent::StopAsync(uint32_t uiCorID) {
  auto it = m_kRoutineMap.find(uiCorID);
  if (it == m_kRoutineMap.end()) return;
  const pf::RoutineHost::RoutineId hostId = it->second;
  m_kRoutineMap.erase(it);
  m_kHost.StopRoutine(hostId);
}

void RoutineComponent::StopAll() {
  // StopAsync erases from the map, so the ids are copied first to keep the loop's iterators valid.
  std::vector<uint32_t> ids;
  for (const auto& entry : m_kRoutineMap) ids.push_back(entry.first);
  for (uint32_t id : ids) StopAsync(id);
  m_kRoutineMap.clear();
}

bool RoutineComponent::IsRunning(uint32_t uiCorID) {
  Prune();
  return m_kRoutineMap.contains(uiCorID);
}

std::size_t RoutineComponent::Count() {
  Prune();
  return m_kRoutineMap.size();
}

}  // namespace hm
