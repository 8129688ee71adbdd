#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "math/vec.h"
#include "pilot/environment/eddy.h"
#include "pilot/environment/flow.h"
#include "value/native_value.h"

namespace hv {

struct CurrentSample {
    Vec velocity;
    bool inside = false;
};

// The water of an arena, sampled for every ship every tick.
struct CurrentField {
    virtual ~CurrentField() = default;
    virtual const std::string& kind() const = 0;
    virtual CurrentSample sample(const Vec& point) const = 0;
};

struct FlowDepth {
    virtual ~FlowDepth() = default;
    virtual int64_t depth(const Vec& point) const = 0;
};

// Confines the flows to where the depth exceeds the cut.
struct FlowGate {
    std::shared_ptr<const FlowDepth> depth;
    int64_t cut = 0;

    [[nodiscard]] bool open(const Vec& point) const;
};

// The one current field the readers and makers build. Copies share the flows,
// the eddy shapes and the gate.
struct PilotCurrent final : CurrentField {
    std::string kind_text = "none";  // "none" (still everywhere) or "medium"
    std::string signature = "none";
    FlowList flows;
    std::vector<Eddy> eddies;
    std::shared_ptr<const FlowGate> gate;

    const std::string& kind() const override { return kind_text; }
    CurrentSample sample(const Vec& point) const override;
    // The same answer in the flows' record form.
    FlowSample sample_flow(const Vec& point) const;
};

// Empty when the value is malformed.
[[nodiscard]] std::shared_ptr<PilotCurrent> read_current(const NativeValue& value);
// Throws std::logic_error when the field is of another class.
PilotCurrent& as_pilot_current(CurrentField& field);
const PilotCurrent& as_pilot_current(const CurrentField& field);

std::shared_ptr<PilotCurrent> compose_current(FlowList flows, std::vector<Eddy> eddies);
std::shared_ptr<PilotCurrent> make_still_current();
std::shared_ptr<PilotCurrent> make_whirlpool_current(Vec center, int64_t cRound, int64_t eyeR, int64_t rampR,
                                                     int64_t outerR, int64_t fadeR);
// depth(p) = -|p|: with a cut of -R a gate is open nearer than R to the origin.
std::shared_ptr<const FlowDepth> make_radial_depth();

// The velocity change that pulls velocity toward target by gain, at most limit long.
Vec current_pull(Vec target, Vec velocity, int64_t gain, int64_t limit);

} // namespace hv
