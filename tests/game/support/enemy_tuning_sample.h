#pragma once

// Every enemy tuning block with values of the size real content has, as a
// record and as the prepared tree's maps. The prepared tree sample adds them
// to its enemy node; step tests can take the record directly.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "content/enemy_tuning.h"
#include "content/tuning_fields.h"
#include "records/shape.h"
#include "value/native_value.h"

namespace hv::sample {

namespace tuning_detail {

inline constexpr int64_t U = 65536;

inline bool ends_with(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}
inline bool has(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// A rotation of about 3 degrees (cosine, sine) scaled by 65536.
inline constexpr Vec kSmallTurn{65446, 3430};

inline std::vector<Vec> compass() { return {{U, 0}, {0, U}, {-U, 0}, {0, -U}}; }

// A square of half size h (16.16) centred on c, in the body frame.
inline Shape square(int64_t h, Vec c = {}) {
    Shape s;
    s.verts = {{c.x - h, c.y - h}, {c.x + h, c.y - h}, {c.x + h, c.y + h}, {c.x - h, c.y + h}};
    s.normals = {{0, -U}, {U, 0}, {0, U}, {-U, 0}};
    int64_t far = 0;
    for (const Vec& v : s.verts) far = std::max(far, std::max(v.x < 0 ? -v.x : v.x, v.y < 0 ? -v.y : v.y));
    s.boundR = far * 3 / 2;  // covers the corners
    return s;
}

// A plausible value from the key's name: units of time, fractions, cosines,
// lengths, speeds and counts each get a value of their kind.
struct Filler {
    void operator()(const char* key, int64_t& out) const {
        const std::string_view k = key;
        if (ends_with(k, "_TICKS") || k == "FLING_DURATION" || k == "FLING_WARNING" || k == "TRACTOR_IMPACT" ||
            k == "TRACTOR_TIMEOUT" || k == "FLING_CADENCE")
            out = 40;
        else if (k == "ENRAGE_FLOOR")
            out = 20;
        else if (k == "ENRAGE_STEP" || k == "VISIT_WINDUP_STEP")
            out = 5;
        else if (ends_with(k, "_MILLI"))
            out = 1000;
        else if (has(k, "_COS"))
            out = 55000;  // about 33 degrees
        else if (ends_with(k, "_ANGLE") || k == "JAW_OPEN" || k == "JAW_RECOIL" || k == "FOLD_STEP" ||
                 k == "STRIKE_STEP" || k == "SWIPE_RECOVER_STEP" || k == "ARM_STEP" || k == "ORBIT_TURN" ||
                 k == "SLOT_STEP" || k == "ORBIT_STEP" || k == "ORBIT_OMEGA")
            out = 1 << 15;  // angle units, 2^20 a turn
        else if (ends_with(k, "_DMG") || k == "TRACTOR_DAMAGE")
            out = 12;
        else if (ends_with(k, "HP"))
            out = 40;
        else if (has(k, "COUNT") || has(k, "SEATS") || k == "SHARDS" || k == "SEGMENTS" || k == "SUPPORT_RINGS" ||
                 k == "MAX_CHANNELERS" || ends_with(k, "_VISITS") || k == "ENRAGE_AFTER")
            out = 3;
        else if (has(k, "ACCEL") || k == "BRAKE" || k == "RETURN_BRAKE")
            out = U / 20;
        else if (has(k, "SPEED") || ends_with(k, "_DV") || k == "STOMP_IMPULSE" || k == "FLING_FORCE" ||
                 k == "VENT_DRIFT" || k == "IDLE_DRIFT")
            out = U / 2;
        else if (k == "RADIUS")
            out = 2 * U;
        else if (has(k, "RANGE") || has(k, "REACH") || k == "ORBIT_R" || k == "PATROL_R" || k == "ROAM_RADIUS")
            out = 30 * U;
        else if (k == "MODE" || k == "FALLBACK_MODE" || k == "ARENA_FALLBACK_MODE")
            out = 0;
        else if (has(k, "DAMP") || has(k, "DRAG") || k == "TRACTOR_RESPONSE" || has(k, "MUL") || has(k, "MULT"))
            out = U / 2;
        else
            out = 6 * U;  // radii, gaps, offsets and the other lengths
    }
    void operator()(const char*, Vec& out) const { out = kSmallTurn; }
    void operator()(const char* key, std::vector<Vec>& out) const {
        const std::string_view k = key;
        if (k == "PELLET_ROTORS")
            out = {{65536, 0}, kSmallTurn, {kSmallTurn.x, -kSmallTurn.y}};
        else
            out = compass();  // berth and support directions
    }
    void operator()(const char*, std::vector<Shape>& out) const { out = {square(2 * U)}; }
    void operator()(const char*, std::vector<enemy::CrystalSocket>& out) const { out.clear(); }
};

struct FillBlock {
    template <typename B>
    void operator()(const char*, const char*, B& block) const {
        tuning_fields(block, Filler{});
    }
    template <typename B>
    void operator()(const char*, const char*, std::optional<B>& block) const {
        block.emplace();
        tuning_fields(*block, Filler{});
    }
};

// The content form of one field.
struct FieldWriter {
    NativeValue& map;
    void put(const char* key, NativeValue v) const {
        if (!map.find(key)) map.append_field(key, std::move(v));  // a key already there is kept
    }
    void operator()(const char* key, int64_t& v) const { put(key, NativeValue::integer(v)); }
    void operator()(const char* key, Vec& v) const { put(key, NativeValue::vector(v)); }
    void operator()(const char* key, std::vector<Vec>& list) const {
        NativeValue a = NativeValue::array();
        for (const Vec& v : list) a.items.push_back(NativeValue::vector(v));
        put(key, std::move(a));
    }
    void operator()(const char* key, std::vector<Shape>& list) const { put(key, write_shape_list(list)); }
    void operator()(const char* key, std::vector<enemy::CrystalSocket>& list) const {
        NativeValue a = NativeValue::array();
        for (const enemy::CrystalSocket& s : list) {
            NativeValue m = NativeValue::map();
            m.append_field("side", NativeValue::integer(s.side));
            m.append_field("jaw", NativeValue::integer(s.jaw));
            m.append_field("mount", NativeValue::vector(s.mount));
            m.append_field("at", NativeValue::vector(s.at));
            a.items.push_back(std::move(m));
        }
        put(key, std::move(a));
    }
};

// The map at a dotted path below root, made when missing.
inline NativeValue& map_at(NativeValue& root, std::string_view path) {
    NativeValue* v = &root;
    while (!path.empty()) {
        const size_t dot = path.find('.');
        const std::string key(path.substr(0, dot));
        NativeValue* next = v->find(key);
        if (!next) {
            v->append_field(key, NativeValue::map());
            next = v->find(key);
        }
        v = next;
        path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
    }
    return *v;
}

// Writes the blocks below the enemy node; a block given as a non-MAP (a null
// lien, say) is left as it is.
struct BlockWriter {
    NativeValue& enemy;
    template <typename B>
    void operator()(const char* container, const char* key, B& block) const {
        const std::string_view text = container;
        NativeValue& parent = text == "enemy" ? enemy : map_at(enemy, text);
        if (!parent.find(key)) parent.append_field(key, NativeValue::map());
        NativeValue& map = *parent.find(key);
        if (!map.is(ValueKind::MAP)) return;
        tuning_fields(block, FieldWriter{map});
    }
    template <typename B>
    void operator()(const char* container, const char* key, std::optional<B>& block) const {
        if (block) (*this)(container, key, *block);
    }
};

} // namespace tuning_detail

// The blocks: every field filled by its kind, then the values the siege,
// aegis, taunt and portal code reads set by hand.
inline enemy::EnemyTuningBlocks tuning_blocks() {
    using namespace tuning_detail;
    enemy::EnemyTuningBlocks b;
    enemy::profile_blocks(b, FillBlock{});
    enemy::siege_blocks(b, FillBlock{});
    enemy::shared_blocks(b, FillBlock{});

    b.chrysalis.MODE = 1;
    b.chrysalis.ARENA_FALLBACK_MODE = 2;

    // Siege elites: body, gap to the objective's edge and recovery.
    b.kilnborn.RADIUS = 5 * U;
    b.kilnborn.STANDOFF = 4 * U;
    b.kilnborn.RECOVERY_TICKS = 90;
    b.kilnborn.ARRIVE_R = 2 * U;
    b.kilnborn.STOMP_R = 10 * U;
    b.kilnborn.STOMP_TRIGGER_R = 8 * U;
    b.bellows.RADIUS = 6 * U;
    b.bellows.STANDOFF = 10 * U;
    b.bellows.RECOVERY_TICKS = 120;
    b.bellows.SHELL_COMPRESS = 1 << 14;
    b.bellows.SHELL_OPEN = 1 << 15;
    b.suture.RADIUS = 4 * U;
    b.suture.STANDOFF = 6 * U;
    b.suture.RECOVERY_TICKS = 100;
    b.suture.ANCHOR_RING = 9 * U;
    b.pearl.RADIUS = U;
    b.pearl.IMPACT_R = 5 * U;
    b.anchor.RADIUS = U;
    b.coupler->HP = 30;
    b.hinge->RADIUS = 3 * U / 2;

    enemy::KilnmawTuning& k = b.kilnmaw;
    k.RADIUS = 8 * U;
    k.STANDOFF = 6 * U;
    k.ORBIT_R = 60 * U;
    k.ORBIT_LEAD = 10 * U;
    k.SEGMENT_GAP = 5 * U;
    k.CRYSTAL_CLEARANCE = U;
    k.JAW_PIVOTS = {{6 * U, 2 * U}, {6 * U, -2 * U}};
    k.SHAPES = {square(6 * U), square(2 * U, {9 * U, 3 * U}), square(2 * U, {9 * U, -3 * U})};
    k.CRYSTAL_SOCKETS = {{1, 0, {9 * U, 4 * U}, {10 * U, 4 * U}}, {-1, 1, {9 * U, -4 * U}, {10 * U, -4 * U}},
                         {1, 0, {8 * U, 5 * U}, {9 * U, 5 * U}}, {-1, 1, {8 * U, -5 * U}, {9 * U, -5 * U}}};

    enemy::LienTuning& l = *b.lien;
    l.RADIUS = 9 * U;
    l.RECOVERY_TICKS = 150;
    l.ARM_PIVOTS = {{2 * U, 5 * U}, {2 * U, -5 * U}};
    l.HOOK_TIPS = {{12 * U, 6 * U}, {12 * U, -6 * U}};
    l.SHAPES = {square(7 * U), square(2 * U, {6 * U, 6 * U}), square(2 * U, {10 * U, 6 * U}),
                square(2 * U, {6 * U, -6 * U}), square(2 * U, {10 * U, -6 * U})};
    l.TRACTOR_CONTACT = 2 * U;

    enemy::RegentTuning& r = *b.regent;
    r.RADIUS = 10 * U;
    r.STANDOFF = 8 * U;
    r.RECOVERY_TICKS = 120;
    r.ORBIT_R = 70 * U;
    r.ORBIT_LEAD = 10 * U;
    r.PIVOTS = {{4 * U, 6 * U}, {-4 * U, 6 * U}, {4 * U, -6 * U}, {-4 * U, -6 * U}};
    r.SHAPES = {square(8 * U), square(2 * U, {4 * U, 10 * U}), square(2 * U, {-4 * U, 10 * U}),
                square(2 * U, {4 * U, -10 * U}), square(2 * U, {-4 * U, -10 * U})};
    r.HINGE_CLEARANCE = 2 * U;
    r.HINGE_ENEMY_CLEARANCE = U;

    // The bastion's aegis: a 90 degree arc 12 units out; taunts reach 40 units for 3 s.
    b.bastion = {46341, 12 * U, 40 * U, 180};
    b.upgrades = {32768, 1500, 1250};
    b.gravity = {2 * U, 90};
    b.crystal.RADIUS = 3 * U / 2;
    return b;
}

// The enemy tuning that reading the blocks gives (the blocks and their copies).
inline enemy::EnemyTuning tuning_with_blocks(const enemy::EnemyTuningBlocks& b = tuning_blocks()) {
    enemy::EnemyTuning t;
    static_cast<enemy::EnemyTuningBlocks&>(t) = b;
    if (t.lien) t.lien_arms = enemy::ArmShapes{t.lien->ARM_PIVOTS, t.lien->SHAPES};
    if (t.regent) t.regent_arms = enemy::ArmShapes{t.regent->PIVOTS, t.regent->SHAPES};
    t.crystal_radius = t.crystal.RADIUS;
    t.warp_cooldown_ticks = t.gravity.WARP_COOLDOWN_TICKS;
    t.eject_speed_min = t.gravity.EJECT_SPEED_MIN;
    return t;
}

// One block in its content form.
template <typename B>
NativeValue tuning_block_value(B block) {
    NativeValue m = NativeValue::map();
    enemy::tuning_fields(block, tuning_detail::FieldWriter{m});
    return m;
}

// Adds every block to an enemy node at its place; fields and blocks already
// there are kept, so a test's own values win.
inline void add_tuning_blocks(NativeValue& enemy, enemy::EnemyTuningBlocks b = tuning_blocks()) {
    const tuning_detail::BlockWriter writer{enemy};
    enemy::profile_blocks(b, writer);
    enemy::siege_blocks(b, writer);
    enemy::shared_blocks(b, writer);
}

} // namespace hv::sample
