#pragma once

#include <vector>

#include "content/hit_geometry.h"
#include "geometry/placed_shape.h"
#include "math/vec.h"
#include "records/enemy_record.h"
#include "records/shape.h"

namespace hv::enemy {

struct EnemyTuning;

// Posed geometry of a boss: the shapes as given, the bound the largest shape bound.
HitGeometry posed_geometry(std::vector<Shape> shapes);

// The enemy's hit geometry in its pose of this tick, in its body frame:
// the kilnmaw's jaws, the lien-engine's and umbra-regent's arms turned; the
// chimera-shard and kilnmaw-segment by their art; any other kind as prepared.
HitGeometry posed_hit_geometry(const EnemyTuning& tuning, const EnemyRecord& enemy);

} // namespace hv::enemy
