#include "pilot/environment/gravity.h"

#include <stdexcept>
#include <utility>

#include "math/fixed.h"
#include "records/field_readers.h"

namespace hv {


namespace {

constexpr int64_t kOne = kFixedOne;

Vec scaled(Vec u, int64_t k) { return {fixed_mul(u.x, k), fixed_mul(u.y, k)}; }

// P(d; d) against R*R: the cheap reject before any square root.
[[nodiscard]] bool within(Vec d, int64_t radius) { return fixed_dot(d, d) <= fixed_mul(radius, radius); }

struct Hold {
    bool found = false;
    int64_t factor = kOne;
    Vec center;
};

// The well holding the point hardest. Without caller values only wells with
// radialDamp take part, with their own damp and flat.
Hold strongest_hold(const std::vector<GravityWell>& wells, Vec point,
                    const std::optional<std::pair<int64_t, int64_t>>& given) {
    Hold best;
    for (const GravityWell& w : wells) {
        int64_t damp = 0, flat = 0;
        if (given) {
            damp = given->first;
            flat = given->second;
        } else {
            if (!w.radialDamp) continue;
            damp = *w.radialDamp;
            flat = w.radialFlat.value_or(0);
        }
        const Vec d = vec_sub(w.center, point);
        if (!within(d, w.outerR)) continue;
        const int64_t v = w.strength(vec_length(d));
        const int64_t pull = wrap_add(flat, fixed_mul(wrap_sub(kOne, flat), v));
        if (pull <= 0) continue;
        const int64_t factor = wrap_sub(kOne, fixed_mul(pull, wrap_sub(kOne, damp)));
        if (!best.found || factor < best.factor) best = Hold{true, factor, w.center};
    }
    return best;
}

Vec damp_with(const Hold& h, Vec velocity, Vec position) {
    if (!h.found || h.factor == kOne) return velocity;
    const Vec u = vec_normalized(vec_sub(position, h.center));
    const int64_t radial = fixed_dot(velocity, u);  // P(u; velocity): the velocity is split
    const int64_t e = fixed_mul(radial, wrap_sub(h.factor, kOne));
    return vec_add(velocity, scaled(u, e));
}

[[nodiscard]] bool is_policy(const std::string& p) {
    return p == "consume" || p == "damage" || p == "none" || p == "portal";
}

}  // namespace

int64_t GravityWell::strength(int64_t dist) const {
    if (dist <= holdR) return kOne;
    if (dist >= outerR) return 0;
    if (profile == "inverse") return fixed_div(wrap_sub(fixed_div(holdR, dist), rim), denom);
    return fixed_div(wrap_sub(outerR, dist), wrap_sub(outerR, holdR));
}

bool PilotGravity::in_shadow(Vec point) const {
    for (const Eddy& s : shadows) {
        if (s.covers(point)) return true;
    }
    return false;
}

bool PilotGravity::captured(Vec point) const {
    if (kind_text == "none" || in_shadow(point)) return false;
    for (const GravityWell& w : wells) {
        const Vec d = vec_sub(w.center, point);
        if (!within(d, w.outerR)) continue;
        const int64_t dist = vec_length(d);
        if (dist <= w.holdR) return true;
        if (dist < w.outerR && w.strength(dist) > 0) return true;
    }
    return false;
}

int64_t PilotGravity::drag_scale(Vec point) const {
    if (kind_text == "none") return kOne;
    int64_t result = kOne;
    for (const GravityWell& w : wells) {
        if (!w.freeR || !w.dragR || !w.shellDenom) continue;
        const Vec d = vec_sub(w.center, point);
        if (!within(d, *w.dragR)) continue;
        const int64_t dist = vec_length(d);
        if (*w.freeR >= dist) return 0;
        const int64_t shell = wrap_sub(fixed_div(*w.freeR, dist), w.shellRim.value_or(0));
        const int64_t f = wrap_sub(kOne, fixed_div(shell, *w.shellDenom));
        if (f < result) result = f;
    }
    return result;
}

Vec PilotGravity::acceleration(Vec point) const {
    if (kind_text == "none" || in_shadow(point)) return {};
    Vec sum;
    for (const GravityWell& w : wells) {
        const Vec d = vec_sub(w.center, point);
        if (!within(d, w.outerR)) continue;
        const int64_t m = w.strength(vec_length(d));
        if (m <= 0) continue;
        // At the center the direction is the zero vector: that well adds nothing.
        sum = vec_add(sum, scaled(vec_normalized(d), fixed_mul(w.g, m)));
    }
    const int64_t length = vec_length(sum);
    if (length > accClamp) return scaled(sum, fixed_div(accClamp, length));
    return sum;
}

Vec PilotGravity::accelerate(Vec velocity, Vec position) const {
    if (kind_text == "none") return velocity;
    return vec_add(velocity, acceleration(position));
}

int64_t PilotGravity::radial_damping(Vec point) const { return strongest_hold(wells, point, std::nullopt).factor; }

Vec PilotGravity::damp_radial(Vec velocity, Vec position) const {
    return damp_with(strongest_hold(wells, position, std::nullopt), velocity, position);
}

Vec PilotGravity::damp_radial_with(Vec velocity, Vec position, int64_t damp, int64_t flat) const {
    return damp_with(strongest_hold(wells, position, std::pair{damp, flat}), velocity, position);
}

bool read_core(const NativeValue& value, GravityCore& out) {
    if (!keys_allowed(value, {"r", "policy", "exit", "ejectDir"})) return false;
    GravityCore core;
    if (!read_integer(value, "r", core.r) || !read_text(value, "policy", core.policy) || !is_policy(core.policy))
        return false;
    if (!read_optional_vec(value, "exit", core.exit) || !read_optional_vec(value, "ejectDir", core.ejectDir))
        return false;
    out = std::move(core);
    return true;
}

bool read_well(const NativeValue& value, GravityWell& out) {
    if (!keys_allowed(value, {"center", "g", "holdR", "outerR", "profile", "rim", "denom", "core", "swirl", "inflow",
                              "freeR", "dragR", "shellRim", "shellDenom", "radialDamp", "radialFlat"}))
        return false;
    GravityWell w;
    if (!read_vec(value, "center", w.center) || !read_integer(value, "g", w.g) ||
        !read_integer(value, "holdR", w.holdR) || !read_integer(value, "outerR", w.outerR) ||
        !read_text(value, "profile", w.profile) || !read_integer(value, "rim", w.rim) ||
        !read_integer(value, "denom", w.denom))
        return false;
    if (w.profile != "inverse" && w.profile != "linear") return false;
    const NativeValue* core = value.find("core");
    if (core && !core->is(ValueKind::NIL) && has_flag(value, "core")) {
        if (!core->is(ValueKind::MAP)) return false;
        auto c = std::make_shared<GravityCore>();
        if (!read_core(*core, *c)) return false;
        w.core = std::move(c);
    }
    if (!read_optional_integer(value, "swirl", w.swirl) || !read_optional_integer(value, "inflow", w.inflow) ||
        !read_optional_integer(value, "freeR", w.freeR) || !read_optional_integer(value, "dragR", w.dragR) ||
        !read_optional_integer(value, "shellRim", w.shellRim) ||
        !read_optional_integer(value, "shellDenom", w.shellDenom) ||
        !read_optional_integer(value, "radialDamp", w.radialDamp) ||
        !read_optional_integer(value, "radialFlat", w.radialFlat))
        return false;
    // Content that would divide by zero in a query (holdR / dist, freeR / dist
    // at the center, the inverse and shell divisors) is refused here.
    if (w.holdR < 0 || (w.profile == "inverse" && w.denom == 0)) return false;
    if ((w.freeR && *w.freeR < 0) || (w.shellDenom && *w.shellDenom == 0)) return false;
    out = std::move(w);
    return true;
}

std::shared_ptr<const GravityField> read_gravity(const NativeValue& value) {
    if (!keys_allowed(value, {"kind", "accClamp", "wells", "shadows"})) return nullptr;
    auto field = std::make_shared<PilotGravity>();
    if (!read_text(value, "kind", field->kind_text)) return nullptr;
    if (field->kind_text != "wells" && field->kind_text != "none") return nullptr;
    if (!read_integer(value, "accClamp", field->accClamp) || field->accClamp < 0) return nullptr;
    const NativeValue* wells = find_array_field(value, "wells");
    const NativeValue* shadows = find_array_field(value, "shadows");
    if (!wells || !shadows) return nullptr;
    field->wells.reserve(wells->items.size());
    for (const NativeValue& item : wells->items) {
        GravityWell w;
        if (!read_well(item, w)) return nullptr;
        field->wells.push_back(std::move(w));
    }
    field->shadows.reserve(shadows->items.size());
    for (const NativeValue& item : shadows->items) {
        Eddy e;
        if (!read_eddy(item, false, e)) return nullptr;
        field->shadows.push_back(std::move(e));
    }
    return field;
}

std::shared_ptr<const PilotGravity> make_default_gravity() {
    auto field = std::make_shared<PilotGravity>();
    field->kind_text = "none";
    return field;
}

std::shared_ptr<const PilotGravity> make_gravity(std::vector<GravityWell> wells, std::vector<Eddy> shadows,
                                                 int64_t accClamp) {
    auto field = std::make_shared<PilotGravity>();
    field->kind_text = wells.empty() ? "none" : "wells";
    field->wells = std::move(wells);
    field->shadows = std::move(shadows);
    field->accClamp = accClamp;
    return field;
}

const PilotGravity& as_pilot_gravity(const GravityField* field) {
    const PilotGravity* pilot = pilot_gravity_of(field);
    if (!pilot) throw std::logic_error("GravityField is not an H1 gravity field");
    return *pilot;
}

}  // namespace hv
