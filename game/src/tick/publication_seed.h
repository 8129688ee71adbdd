#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "math/vec.h"

namespace hv {

namespace tick {
class Module;
struct Prepared;
}  // namespace tick

// What the presentation of a match needs of the prepared encounter that only
// the prepared record and its module know. Empty, zero or disengaged unless
// filled.
struct PublicationSeed {
    struct KindEntry {
        int64_t max_hp = 0;
        int64_t radius = 0;

        friend bool operator==(const KindEntry&, const KindEntry&) = default;
    };

    std::string module_id;
    std::vector<std::string> holdout_texts;
    std::string racing_event_hull;
    std::optional<Vec> ashfall_exit;
    int64_t ashfall_exit_r = 0;
    int64_t list_count = 0;  // mooring gates, slipway points or ashfall esca heads
    int64_t furnace_core_r = 0;
    std::vector<Vec> furnace_ports;
    int64_t zones_decay_interval = 0;
    std::vector<std::string> drydock_modifiers;
    std::string drydock_race_hull;
    std::array<std::optional<KindEntry>, 96> kinds{};
};

// Collects the seed from the prepared record. Cannot fail.
PublicationSeed build_publication_seed(const tick::Prepared& prepared);

// The module-specific answers the seed asks for. Each answers only for its
// own module class and gives nothing for any other module; none of those
// classes is built yet, so every module is "another module" for now.
namespace racing {
std::string racing_publication_text(const tick::Module& module);
}

namespace ashfall {
struct AshfallPublication {
    int64_t esca_heads = 0;
};
std::optional<Vec> ashfall_publication_point(const tick::Module& module);
std::optional<int64_t> ashfall_publication_value(const tick::Module& module);
std::optional<AshfallPublication> ashfall_publication_record(const tick::Module& module);
}  // namespace ashfall

namespace mooring {
struct MooringGate {
    Vec pos;
    Vec normal;
    int64_t halfW = 0;
};
struct MooringPublication {
    std::vector<MooringGate> gates;
};
std::optional<MooringPublication> mooring_publication(const tick::Module& module);
}  // namespace mooring

namespace slipway {
struct SlipwayPublication {
    std::vector<Vec> points;
};
std::optional<SlipwayPublication> slipway_publication(const tick::Module& module);
}  // namespace slipway

namespace furnace {
struct FurnacePublication {
    int64_t core_r = 0;
    std::vector<Vec> ports;
};
std::optional<FurnacePublication> furnace_publication(const tick::Module& module);
}  // namespace furnace

namespace drydock {
struct DrydockFacts {
    std::vector<std::string> configured_modifiers;
    std::string configured_race_hull;
};
// Null for any module but the drydock's.
const DrydockFacts* drydock_facts(const tick::Module& module);
}  // namespace drydock

namespace tick {
// The holdout module's published texts (its content's modifiers); null for a
// module of any other class. Defined with the holdout modules.
const std::vector<std::string>* holdout_publication_texts(const Module& module);
}

} // namespace hv
