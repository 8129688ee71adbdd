#include "pilot/environment/current.h"

#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>

#include "math/fixed.h"
#include "records/field_readers.h"

namespace hv {
namespace {


struct RadialDepth final : FlowDepth {
    int64_t depth(const Vec& p) const override { return wrap_neg(vec_length(p.x, p.y)); }
};

} // namespace

bool FlowGate::open(const Vec& point) const { return wrap_sub(depth->depth(point), cut) > 0; }

FlowSample PilotCurrent::sample_flow(const Vec& p) const {
    if (kind_text == "none") return FlowSample{};
    for (const Eddy& e : eddies) {
        if (e.damping.value_or(false) && e.covers(p)) return FlowSample{true, Vec{}};
    }
    FlowSample candidate;
    for (const auto& flow : flows) {
        candidate = flow->sample(p);
        if (candidate.inside) break;
    }
    if (!candidate.inside) return FlowSample{};
    if (gate && !gate->open(p)) return FlowSample{};
    for (const Eddy& e : eddies) {
        if (!e.damping.value_or(false) && e.covers(p)) return FlowSample{true, Vec{}};
    }
    return candidate;
}

CurrentSample PilotCurrent::sample(const Vec& point) const {
    const FlowSample s = sample_flow(point);
    return CurrentSample{s.velocity, s.inside};
}

std::shared_ptr<PilotCurrent> read_current(const NativeValue& value) {
    auto field = std::make_shared<PilotCurrent>();
    field->signature.clear();
    canonical_copy(value).write_tagged(field->signature);
    if (!keys_allowed(value, {"kind", "flows", "eddies", "gate"})) return nullptr;
    if (!read_text(value, "kind", field->kind_text)) return nullptr;
    if (field->kind_text != "medium" && field->kind_text != "none") return nullptr;
    const NativeValue* flows = find_array_field(value, "flows");
    const NativeValue* eddies = find_array_field(value, "eddies");
    if (flows == nullptr || eddies == nullptr) return nullptr;
    for (const NativeValue& item : flows->items) {
        std::shared_ptr<const FlowShape> flow = read_flow(item);
        if (!flow) return nullptr;
        field->flows.push_back(std::move(flow));
    }
    for (const NativeValue& item : eddies->items) {
        Eddy e;
        if (!read_eddy(item, true, e)) return nullptr;
        field->eddies.push_back(std::move(e));
    }
    const NativeValue* gate = value.find("gate");
    if (gate != nullptr && !gate->is(ValueKind::NIL) && has_flag(value, "gate")) {
        if (!gate->is(ValueKind::MAP)) return nullptr;
        const NativeValue* depth = find_map_field(*gate, "depth");
        int64_t cut = 0;
        if (depth == nullptr || !read_integer(*gate, "cut", cut) || !depth->fields.empty()) return nullptr;
        auto g = std::make_shared<FlowGate>();
        g->depth = make_radial_depth();
        g->cut = cut;
        field->gate = std::move(g);
    }
    return field;
}

const PilotCurrent& as_pilot_current(const CurrentField& field) {
    if (typeid(field) != typeid(PilotCurrent)) throw std::logic_error("CurrentField is not an H1 current");
    return static_cast<const PilotCurrent&>(field);
}

PilotCurrent& as_pilot_current(CurrentField& field) {
    return const_cast<PilotCurrent&>(as_pilot_current(static_cast<const CurrentField&>(field)));
}

std::shared_ptr<PilotCurrent> compose_current(FlowList flows, std::vector<Eddy> eddies) {
    auto field = std::make_shared<PilotCurrent>();
    if (flows.empty() && eddies.empty()) return field;
    field->kind_text = "medium";
    std::string sig = "medium";
    for (const auto& flow : flows) {
        sig += "|f:";
        sig += flow->signature;
    }
    for (const Eddy& e : eddies) {
        sig += "|e:";
        sig += e.shape->signature;
        sig += ':' + std::to_string(e.pos.x) + ':' + std::to_string(e.pos.y) + ':' + std::to_string(e.boundR);
        if (e.damping) sig += *e.damping ? ":d1" : ":d0";
    }
    field->signature = std::move(sig);
    field->flows = std::move(flows);
    field->eddies = std::move(eddies);
    return field;
}

std::shared_ptr<PilotCurrent> make_still_current() { return std::make_shared<PilotCurrent>(); }

std::shared_ptr<PilotCurrent> make_whirlpool_current(Vec center, int64_t cRound, int64_t eyeR, int64_t rampR,
                                                     int64_t outerR, int64_t fadeR) {
    auto field = std::make_shared<PilotCurrent>();
    field->kind_text = "medium";
    field->flows.push_back(make_whirlpool_flow(center, cRound, eyeR, rampR, outerR, fadeR));
    field->signature = field->flows.front()->signature;
    return field;
}

std::shared_ptr<const FlowDepth> make_radial_depth() { return std::make_shared<RadialDepth>(); }

Vec current_pull(Vec target, Vec velocity, int64_t gain, int64_t limit) {
    const Vec d{fixed_mul(wrap_sub(target.x, velocity.x), gain), fixed_mul(wrap_sub(target.y, velocity.y), gain)};
    const int64_t m = vec_length(d.x, d.y);
    // A zero pull stays zero; only a negative limit could reach here with m == 0.
    if (m > limit && m > 0) {
        const int64_t s = fixed_div(limit, m);
        return Vec{fixed_mul(d.x, s), fixed_mul(d.y, s)};
    }
    return d;
}

} // namespace hv
