#include "enemies/enemy_tuning.h"

#include "presentation/fatal.h"

namespace hv::enemy {

const LienTuning& EnemyTuning::lien_block() const {
    if (!lien) fatal("enemy tuning: no lien block");
    return *lien;
}

const RegentTuning& EnemyTuning::regent_block() const {
    if (!regent) fatal("enemy tuning: no regent block");
    return *regent;
}

} // namespace hv::enemy
