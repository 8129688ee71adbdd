#include "tick/publication_seed.h"

#include <cstddef>

#include "content/prepared.h"
#include "module_api/module.h"

namespace hv {

namespace racing {
std::string racing_publication_text(const tick::Module&) { return {}; }
}  // namespace racing

namespace ashfall {
std::optional<Vec> ashfall_publication_point(const tick::Module&) { return std::nullopt; }
std::optional<int64_t> ashfall_publication_value(const tick::Module&) { return std::nullopt; }
std::optional<AshfallPublication> ashfall_publication_record(const tick::Module&) { return std::nullopt; }
}  // namespace ashfall

namespace mooring {
std::optional<MooringPublication> mooring_publication(const tick::Module&) { return std::nullopt; }
}  // namespace mooring

namespace slipway {
std::optional<SlipwayPublication> slipway_publication(const tick::Module&) { return std::nullopt; }
}  // namespace slipway

namespace furnace {
std::optional<FurnacePublication> furnace_publication(const tick::Module&) { return std::nullopt; }
}  // namespace furnace

namespace drydock {
const DrydockFacts* drydock_facts(const tick::Module&) { return nullptr; }
}  // namespace drydock

// tick::holdout_publication_texts lives with the holdout modules.

PublicationSeed build_publication_seed(const tick::Prepared& prepared) {
    PublicationSeed seed;
    seed.module_id = prepared.module_id;
    seed.zones_decay_interval = prepared.flight.decay_interval;
    for (std::size_t k = 0; k < seed.kinds.size(); ++k) {
        const std::optional<int64_t>& hp = prepared.enemy.combat_max_hp[k];
        const std::optional<int64_t>& r = prepared.enemy.combat_radius[k];
        if (hp && r) seed.kinds[k] = PublicationSeed::KindEntry{*hp, *r};
    }
    if (!prepared.module) return seed;
    const tick::Module& module = *prepared.module;

    const std::string& id = seed.module_id;
    if (id == "impound" || id == "last-beacon" || id == "slagworks") {
        if (const std::vector<std::string>* texts = tick::holdout_publication_texts(module))
            seed.holdout_texts = *texts;
    }
    seed.racing_event_hull = racing::racing_publication_text(module);
    seed.ashfall_exit = ashfall::ashfall_publication_point(module);
    seed.ashfall_exit_r = ashfall::ashfall_publication_value(module).value_or(0);
    // A module has one class: at most one of these answers.
    if (std::optional<mooring::MooringPublication> m = mooring::mooring_publication(module))
        seed.list_count = static_cast<int64_t>(m->gates.size());
    if (std::optional<slipway::SlipwayPublication> s = slipway::slipway_publication(module))
        seed.list_count = static_cast<int64_t>(s->points.size());
    if (std::optional<ashfall::AshfallPublication> a = ashfall::ashfall_publication_record(module))
        seed.list_count = a->esca_heads;
    if (std::optional<furnace::FurnacePublication> f = furnace::furnace_publication(module)) {
        seed.furnace_core_r = f->core_r;
        seed.furnace_ports = f->ports;
    }
    if (const drydock::DrydockFacts* facts = drydock::drydock_facts(module)) {
        seed.drydock_modifiers = facts->configured_modifiers;
        seed.drydock_race_hull = facts->configured_race_hull;
    }
    return seed;
}

} // namespace hv
