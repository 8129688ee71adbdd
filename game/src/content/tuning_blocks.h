#pragma once

#include <string>

#include "content/collapsar_tuning.h"
#include "content/culverin_tuning.h"
#include "content/profile_tuning.h"
#include "content/push_tuning.h"
#include "content/siege_tuning.h"

namespace hv {
struct NativeValue;
}

namespace hv::enemy {

// The kind profiles, one block per kind in reading order.
struct ProfileBlocks {
    GlintTuning glint;
    GritTuning grit;
    WaspTuning wasp;
    ArchivistTuning archivist;
    BruteTuning brute;
    MortarTuning mortar;
    BurrTuning burr;
    ChimeraTuning chimera;
    ChrysalisTuning chrysalis;
    CollapsarTuning collapsar;
    CulverinTuning culverin;
    DredgerTuning dredger;
    DroneTuning drone;
    ExecutionTuning execution;
    FacetTuning facet;
    FangTuning fang;
    GeodeTuning geode;
    GeodeShardTuning geode_shard;
    GrapnelTuning grapnel;
    HiveTuning hive;
    ImpactorTuning impactor;
    TollTuning toll;
    LeechTuning leech;
    MinelayerTuning minelayer;
    MoteTuning mote;
    PulsarTuning pulsar;
    PulsarEjectaTuning pulsar_ejecta;
    SapperTuning sapper;
    SentryTuning sentry;
    ShardTuning shard;
    TorchTuning torch;
    WardenTuning warden;
};

// The blocks shared by several kinds, read after the siege blocks.
struct SharedBlocks {
    GravityTuning gravity;
    BastionTuning bastion;
    UpgradeTuning upgrades;
    CrystalTuning crystal;
};

// Every tuning block: the profiles, the siege blocks, then the shared ones.
struct EnemyTuningBlocks : ProfileBlocks, SiegeTuning, SharedBlocks {};

// The blocks in reading order: f(container text, block key, block). The
// container text names where the block sits ("context.profiles",
// "context.siege", "context", "context.body" or "enemy"); an optional block
// is passed as its std::optional.
template <typename B, typename F>
void profile_blocks(B& b, F&& f) {
    f("context.profiles", "glint", b.glint);
    f("context.profiles", "grit", b.grit);
    f("context.profiles", "wasp", b.wasp);
    f("context.profiles", "archivist", b.archivist);
    f("context.profiles", "brute", b.brute);
    f("context.profiles", "mortar", b.mortar);
    f("context.profiles", "burr", b.burr);
    f("context.profiles", "chimera", b.chimera);
    f("context.profiles", "chrysalis", b.chrysalis);
    f("context.profiles", "collapsar", b.collapsar);
    f("context.profiles", "culverin", b.culverin);
    f("context.profiles", "dredger", b.dredger);
    f("context.profiles", "drone", b.drone);
    f("context.profiles", "execution", b.execution);
    f("context.profiles", "facet", b.facet);
    f("context.profiles", "fang", b.fang);
    f("context.profiles", "geode", b.geode);
    f("context.profiles", "geodeShard", b.geode_shard);
    f("context.profiles", "grapnel", b.grapnel);
    f("context.profiles", "hive", b.hive);
    f("context.profiles", "impactor", b.impactor);
    f("context.profiles", "toll", b.toll);
    f("context.profiles", "leech", b.leech);
    f("context.profiles", "minelayer", b.minelayer);
    f("context.profiles", "mote", b.mote);
    f("context.profiles", "pulsar", b.pulsar);
    f("context.profiles", "pulsarEjecta", b.pulsar_ejecta);
    f("context.profiles", "sapper", b.sapper);
    f("context.profiles", "sentry", b.sentry);
    f("context.profiles", "shard", b.shard);
    f("context.profiles", "torch", b.torch);
    f("context.profiles", "warden", b.warden);
}

template <typename B, typename F>
void siege_blocks(B& b, F&& f) {
    f("context.siege", "kilnborn", b.kilnborn);
    f("context.siege", "bellows", b.bellows);
    f("context.siege", "suture", b.suture);
    f("context.siege", "kilnmaw", b.kilnmaw);
    f("context.siege", "lien", b.lien);
    f("context.siege", "regent", b.regent);
    f("context", "pearl", b.pearl);
    f("context", "anchor", b.anchor);
    f("context", "coupler", b.coupler);
    f("context", "hinge", b.hinge);
}

template <typename B, typename F>
void shared_blocks(B& b, F&& f) {
    f("context.body", "gravity", b.gravity);
    f("enemy", "bastion", b.bastion);
    f("enemy", "upgrades", b.upgrades);
    f("enemy", "crystal", b.crystal);
}

// The readers of the blocks. Each returns false at the first fault with error
// naming its path ("enemy tuning context.profiles.glint.RADIUS: missing"),
// leaving what was read before it written; error is untouched on success.
// context and enemy are the enemy node's "context" member and the enemy node
// (either may be null or of any kind).
[[nodiscard]] bool read_enemy_profiles(const NativeValue* context, ProfileBlocks& out, std::string& error);
[[nodiscard]] bool read_siege_tuning(const NativeValue* context, const NativeValue* enemy, SiegeTuning& out,
                                     std::string& error);
[[nodiscard]] bool read_enemy_body_blocks(const NativeValue* context, const NativeValue* enemy, SharedBlocks& out,
                                          std::string& error);
// A block whose only field is RADIUS (the anchor and crystal blocks).
[[nodiscard]] bool read_radius_block(const NativeValue* container, const std::string& container_text,
                                     const char* key, int64_t& radius, std::string& error);
// SHAPES then PIVOTS (or ARM_PIVOTS) of a MAP at path, with the block rules.
[[nodiscard]] bool read_pivot_shapes(const NativeValue& map, const std::string& path, ArmShapes& out,
                                     std::string& error);
[[nodiscard]] bool read_arm_pivot_shapes(const NativeValue& map, const std::string& path, ArmShapes& out,
                                         std::string& error);

// All three parts, then the checks made on the whole: the chrysalis movement
// policy, and the values a step would divide by, index with or shift by. On
// success out holds the new blocks; on failure out is untouched.
[[nodiscard]] bool read_tuning_blocks(const NativeValue* context, const NativeValue* enemy, EnemyTuningBlocks& out,
                                      std::string& error);

} // namespace hv::enemy
