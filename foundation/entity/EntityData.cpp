/*
 * Resets the shared id and pose, and supplies the fallback model path for record types that do not
 * override it.
 */
#include "foundation/entity/EntityData.h"

#include "foundation/entity/AssetUtility.h"

namespace hm {

void EntityData::Clear() {
  m_Id = 0;
  m_Position = pf::Vec3::zero();
  m_Rotation = pf::Quat::identity();
}

std::string EntityData::GetModelPath() { return AssetUtility::GetEntityAsset("Temp_Granary"); }

}  // namespace hm
