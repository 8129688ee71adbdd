#include "content/tuning_blocks.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "content/tuning_fields.h"
#include "records/shape.h"
#include "value/native_value.h"

namespace hv::enemy {

namespace {

bool fail(std::string& error, const std::string& path, const char* what) {
    error = "enemy tuning " + path + what;
    return false;
}

bool fail_key(std::string& error, const std::string& path, const char* key, const char* what) {
    error = "enemy tuning " + path + "." + key + what;
    return false;
}

// The member under key when the container is a MAP; null otherwise.
const NativeValue* member(const NativeValue* container, std::string_view key) {
    return container && container->is(ValueKind::MAP) ? container->find(key) : nullptr;
}

// The key's value when present with the kind; else error says which fault.
const NativeValue* key_of_kind(const NativeValue& block, const std::string& path, const char* key, ValueKind kind,
                               const char* not_kind, std::string& error) {
    const NativeValue* v = block.find(key);
    if (!v) return fail_key(error, path, key, ": missing"), nullptr;
    if (!v->is(kind)) return fail_key(error, path, key, not_kind), nullptr;
    return v;
}

bool tuning_map_check(const NativeValue& block, const std::string& path, std::string& error) {
    return block.is(ValueKind::MAP) || fail(error, path, ": not a MAP");
}

bool tuning_integer(const NativeValue& block, const std::string& path, const char* key, int64_t& out,
                    std::string& error) {
    const NativeValue* v = key_of_kind(block, path, key, ValueKind::INTEGER, ": not INTEGER", error);
    if (!v) return false;
    out = v->num;
    return true;
}

bool tuning_rotor(const NativeValue& block, const std::string& path, const char* key, Vec& out, std::string& error) {
    const NativeValue* v = key_of_kind(block, path, key, ValueKind::FIXED_VECTOR, ": not FIXED_VECTOR", error);
    if (!v) return false;
    out = Vec{v->x, v->y};
    return true;
}

bool tuning_vector_list(const NativeValue& block, const std::string& path, const char* key, std::vector<Vec>& out,
                        std::string& error) {
    const NativeValue* v = key_of_kind(block, path, key, ValueKind::ARRAY, ": not ARRAY", error);
    if (!v) return false;
    out.clear();
    for (const NativeValue& item : v->items) {
        if (!item.is(ValueKind::FIXED_VECTOR)) return fail_key(error, path, key, ": item not FIXED_VECTOR");
        out.push_back(Vec{item.x, item.y});
    }
    return true;
}

bool tuning_shape_list(const NativeValue& block, const std::string& path, const char* key, std::vector<Shape>& out,
                       std::string& error) {
    const NativeValue* v = key_of_kind(block, path, key, ValueKind::ARRAY, ": not ARRAY", error);
    if (!v) return false;
    out.clear();
    for (const NativeValue& item : v->items) {
        Shape shape;
        if (!read_shape(item, shape)) return fail_key(error, path, key, ": item not a polygon");
        out.push_back(std::move(shape));
    }
    return true;
}

bool tuning_socket_list(const NativeValue& block, const std::string& path, const char* key,
                        std::vector<CrystalSocket>& out, std::string& error) {
    const NativeValue* v = key_of_kind(block, path, key, ValueKind::ARRAY, ": not ARRAY", error);
    if (!v) return false;
    out.clear();
    for (const NativeValue& item : v->items) {
        const NativeValue* side = member(&item, "side");
        const NativeValue* jaw = member(&item, "jaw");
        const NativeValue* mount = member(&item, "mount");
        const NativeValue* at = member(&item, "at");
        if (!side || !side->is(ValueKind::INTEGER) || !jaw || !jaw->is(ValueKind::INTEGER) || !mount ||
            !mount->is(ValueKind::FIXED_VECTOR) || !at || !at->is(ValueKind::FIXED_VECTOR))
            return fail_key(error, path, key, ": socket needs INTEGER side, jaw and FIXED_VECTOR mount, at");
        out.push_back(CrystalSocket{side->num, jaw->num, Vec{mount->x, mount->y}, Vec{at->x, at->y}});
    }
    return true;
}

// Reads one field list; the first fault ends the block.
struct FieldReader {
    const NativeValue& block;
    const std::string& path;
    std::string& error;
    bool ok = true;

    void operator()(const char* key, int64_t& out) { ok = ok && tuning_integer(block, path, key, out, error); }
    void operator()(const char* key, Vec& out) { ok = ok && tuning_rotor(block, path, key, out, error); }
    void operator()(const char* key, std::vector<Vec>& out) {
        ok = ok && tuning_vector_list(block, path, key, out, error);
    }
    void operator()(const char* key, std::vector<Shape>& out) {
        ok = ok && tuning_shape_list(block, path, key, out, error);
    }
    void operator()(const char* key, std::vector<CrystalSocket>& out) {
        ok = ok && tuning_socket_list(block, path, key, out, error);
    }
};

template <typename Block>
bool read_profile_fields(const NativeValue& block, const std::string& path, Block& out, std::string& error) {
    if (!tuning_map_check(block, path, error)) return false;
    FieldReader reader{block, path, error, true};
    tuning_fields(out, reader);
    return reader.ok;
}

std::string block_path(const std::string& container_text, const char* key) { return container_text + "." + key; }

template <typename Block>
bool read_tuning_block(const NativeValue* container, const std::string& container_text, const char* key, Block& out,
                       std::string& error) {
    const NativeValue* v = member(container, key);
    const std::string path = block_path(container_text, key);
    if (!v || v->is(ValueKind::NIL)) return fail(error, path, ": missing");
    return read_profile_fields(*v, path, out, error);
}

// An absent or null optional block reads as absent; a read one replaces the
// old value only when it is complete.
template <typename Block>
bool read_tuning_block(const NativeValue* container, const std::string& container_text, const char* key,
                       std::optional<Block>& out, std::string& error) {
    out.reset();
    const NativeValue* v = member(container, key);
    if (!v || v->is(ValueKind::NIL)) return true;
    Block block{};
    if (!read_profile_fields(*v, block_path(container_text, key), block, error)) return false;
    out.emplace(std::move(block));
    return true;
}

// Reads every block a walk names, from the containers by their texts.
struct BlockReader {
    const NativeValue* profiles = nullptr;
    const NativeValue* siege = nullptr;
    const NativeValue* context = nullptr;
    const NativeValue* body = nullptr;
    const NativeValue* enemy = nullptr;
    std::string& error;
    bool ok = true;

    const NativeValue* container(std::string_view text) const {
        if (text == "context.profiles") return profiles;
        if (text == "context.siege") return siege;
        if (text == "context.body") return body;
        if (text == "context") return context;
        return enemy;
    }

    template <typename Block>
    void operator()(const char* text, const char* key, Block& out) {
        ok = ok && read_tuning_block(container(text), text, key, out, error);
    }
};

// Checks of values that a step divides by or indexes with; the field paths
// name the first offender.
struct BoundCheck {
    std::string& error;
    bool ok = true;

    void require(bool holds, const char* path, const char* what) {
        if (ok && !holds) ok = fail(error, path, what);
    }
    void at_least_one(int64_t v, const char* path) { require(v >= 1, path, ": below 1"); }
    void nonzero(int64_t v, const char* path) { require(v != 0, path, ": zero"); }
};

bool check_bounds(const EnemyTuningBlocks& b, std::string& error) {
    BoundCheck c{error, true};
    // Spread a repair amount over the channel: divisors.
    c.at_least_one(b.archivist.CHANNEL_TICKS, "context.profiles.archivist.CHANNEL_TICKS");
    c.at_least_one(b.drone.MEND_TICKS, "context.profiles.drone.MEND_TICKS");
    // Target weights divide distances.
    c.nonzero(b.grapnel.CARRIER_BIAS_MILLI, "context.profiles.grapnel.CARRIER_BIAS_MILLI");
    c.nonzero(b.grapnel.HEAVY_BIAS_MILLI, "context.profiles.grapnel.HEAVY_BIAS_MILLI");
    c.nonzero(b.grapnel.LADEN_BIAS_MILLI, "context.profiles.grapnel.LADEN_BIAS_MILLI");
    c.nonzero(b.grapnel.QUARRY_BIAS_MILLI, "context.profiles.grapnel.QUARRY_BIAS_MILLI");
    c.nonzero(b.warden.CARRIER_BIAS_MILLI, "context.profiles.warden.CARRIER_BIAS_MILLI");
    // The bellows shell moves by a ceiling division by each phase's time.
    c.at_least_one(b.bellows.COMPRESSION_TICKS, "context.siege.bellows.COMPRESSION_TICKS");
    c.at_least_one(b.bellows.RECOVERY_TICKS, "context.siege.bellows.RECOVERY_TICKS");
    c.at_least_one(b.bellows.SHELL_CLOSE_TICKS, "context.siege.bellows.SHELL_CLOSE_TICKS");
    c.at_least_one(b.bellows.SHELL_OPEN_TICKS, "context.siege.bellows.SHELL_OPEN_TICKS");
    // The jaw angle divides by its opening and lunge times; sockets and jaw
    // shapes index the jaw pivots.
    const KilnmawTuning& k = b.kilnmaw;
    c.at_least_one(k.JAW_TICKS, "context.siege.kilnmaw.JAW_TICKS");
    c.at_least_one(k.LUNGE_TICKS, "context.siege.kilnmaw.LUNGE_TICKS");
    const size_t jaws = k.SHAPES.size() > 1 ? std::min<size_t>(2, k.SHAPES.size() - 1) : 0;
    c.require(k.JAW_PIVOTS.size() >= jaws, "context.siege.kilnmaw.JAW_PIVOTS", ": fewer than the jaw shapes");
    for (const CrystalSocket& s : k.CRYSTAL_SOCKETS)
        c.require(s.jaw >= 0 && static_cast<uint64_t>(s.jaw) < k.JAW_PIVOTS.size(),
                  "context.siege.kilnmaw.CRYSTAL_SOCKETS", ": jaw not in JAW_PIVOTS");
    // Each lien arm has its pivot and hook tip.
    if (b.lien) {
        c.require(b.lien->ARM_PIVOTS.size() >= 2, "context.siege.lien.ARM_PIVOTS", ": fewer than 2");
        c.require(b.lien->HOOK_TIPS.size() >= 2, "context.siege.lien.HOOK_TIPS", ": fewer than 2");
    }
    // Four wings turn about four pivots, and every further arm shape about its
    // own; a flap divides by the warning time.
    if (b.regent) {
        c.require(b.regent->PIVOTS.size() >= 4, "context.siege.regent.PIVOTS", ": fewer than 4");
        const size_t arms = b.regent->SHAPES.empty() ? 0 : b.regent->SHAPES.size() - 1;
        c.require(b.regent->PIVOTS.size() >= arms, "context.siege.regent.PIVOTS", ": fewer than the arm shapes");
        c.at_least_one(b.regent->FLING_WARNING, "context.siege.regent.FLING_WARNING");
    }
    return c.ok;
}

} // namespace

bool read_enemy_profiles(const NativeValue* context, ProfileBlocks& out, std::string& error) {
    BlockReader reader{member(context, "profiles"), nullptr, nullptr, nullptr, nullptr, error, true};
    profile_blocks(out, reader);
    return reader.ok;
}

bool read_siege_tuning(const NativeValue* context, const NativeValue* enemy, SiegeTuning& out, std::string& error) {
    BlockReader reader{nullptr, member(context, "siege"), context, nullptr, enemy, error, true};
    siege_blocks(out, reader);
    return reader.ok;
}

bool read_enemy_body_blocks(const NativeValue* context, const NativeValue* enemy, SharedBlocks& out,
                            std::string& error) {
    BlockReader reader{nullptr, nullptr, nullptr, member(context, "body"), enemy, error, true};
    shared_blocks(out, reader);
    return reader.ok;
}

bool read_radius_block(const NativeValue* container, const std::string& container_text, const char* key,
                       int64_t& radius, std::string& error) {
    AnchorTuning block{radius};
    if (!read_tuning_block(container, container_text, key, block, error)) return false;
    radius = block.RADIUS;
    return true;
}

bool read_pivot_shapes(const NativeValue& map, const std::string& path, ArmShapes& out, std::string& error) {
    return tuning_map_check(map, path, error) && tuning_shape_list(map, path, "SHAPES", out.shapes, error) &&
           tuning_vector_list(map, path, "PIVOTS", out.pivots, error);
}

bool read_arm_pivot_shapes(const NativeValue& map, const std::string& path, ArmShapes& out, std::string& error) {
    return tuning_map_check(map, path, error) && tuning_shape_list(map, path, "SHAPES", out.shapes, error) &&
           tuning_vector_list(map, path, "ARM_PIVOTS", out.pivots, error);
}

bool read_tuning_blocks(const NativeValue* context, const NativeValue* enemy, EnemyTuningBlocks& out,
                        std::string& error) {
    EnemyTuningBlocks b;
    if (!read_enemy_profiles(context, b, error) || !read_siege_tuning(context, enemy, b, error) ||
        !read_enemy_body_blocks(context, enemy, b, error))
        return false;
    // Compared unsigned, so a negative mode is refused too.
    const auto mode = static_cast<uint64_t>(b.chrysalis.MODE);
    const auto fallback_ok = [](int64_t m) { return m == 0 || m == 2; };
    if (mode > 2 || !fallback_ok(b.chrysalis.FALLBACK_MODE) || !fallback_ok(b.chrysalis.ARENA_FALLBACK_MODE)) {
        error = "chrysalis movement policy";
        return false;
    }
    if (!check_bounds(b, error)) return false;
    out = std::move(b);
    return true;
}

} // namespace hv::enemy
