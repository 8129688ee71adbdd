#pragma once

#include <optional>

#include "content/push_tuning.h"

namespace hv::enemy {

// The siege elites' and bosses' blocks. The lien, regent, coupler and hinge
// blocks are absent in content without those kinds.
struct SiegeTuning {
    KilnbornTuning kilnborn;
    BellowsTuning bellows;
    SutureTuning suture;
    KilnmawTuning kilnmaw;
    PearlTuning pearl;
    AnchorTuning anchor;
    std::optional<LienTuning> lien;
    std::optional<RegentTuning> regent;
    std::optional<CouplerTuning> coupler;
    std::optional<HingeTuning> hinge;

    // The optional blocks; a missing one ends the process (steps ask only
    // while an enemy of the block's kinds exists).
    const LienTuning& lien_block() const;
    const RegentTuning& regent_block() const;
    const CouplerTuning& coupler_block() const;
    const HingeTuning& hinge_block() const;
};

} // namespace hv::enemy
