#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "math/vec.h"
#include "pilot/environment/eddy.h"
#include "value/native_value.h"

namespace hv {

// What happens at a well's center; the modules interpret the policy
// ("consume", "damage", "none" or "portal").
struct GravityCore {
    int64_t r = 0;
    std::string policy;
    std::optional<Vec> exit;
    std::optional<Vec> ejectDir;
};

// One well, 16.16 throughout. g and the strengths are per-tick velocity
// changes; rim, denom, shellRim, shellDenom, radialDamp and radialFlat are ratios.
struct GravityWell {
    Vec center;
    int64_t g = 0;       // positive pulls toward the center
    int64_t holdR = 0;   // full strength within
    int64_t outerR = 0;  // no effect at or beyond
    std::string profile;  // "inverse" or "linear"
    int64_t rim = 0;
    int64_t denom = 0;
    std::shared_ptr<const GravityCore> core;  // may be empty
    std::optional<int64_t> swirl;
    std::optional<int64_t> inflow;
    std::optional<int64_t> freeR;
    std::optional<int64_t> dragR;
    std::optional<int64_t> shellRim;
    std::optional<int64_t> shellDenom;
    std::optional<int64_t> radialDamp;
    std::optional<int64_t> radialFlat;

    // Strength at a distance from the center (1.0 within holdR, 0 at or
    // beyond outerR, the profile between). Not clamped to 1.0.
    int64_t strength(int64_t dist) const;
};

// Which class a gravity field is, so that the per-tick paths dispatch on a
// tag instead of asking for the dynamic type; any class but PilotGravity is
// foreign.
enum class GravityClass : uint8_t { Foreign, Pilot };

struct PilotGravity;

// The arena's gravity: immutable once built; every query is const and
// allocation free.
struct GravityField {
    GravityField() = default;
    GravityField(const GravityField&) = delete;
    GravityField& operator=(const GravityField&) = delete;
    virtual ~GravityField() = default;

    virtual const std::string& kind() const = 0;
    [[nodiscard]] virtual bool in_shadow(Vec point) const = 0;
    [[nodiscard]] virtual bool captured(Vec point) const = 0;
    // Factor on a ship's per-tick velocity loss; 0 means no drag.
    virtual int64_t drag_scale(Vec point) const = 0;
    virtual Vec acceleration(Vec point) const = 0;
    virtual Vec accelerate(Vec velocity, Vec position) const = 0;
    // Fraction of radial velocity kept, from the strongest holding well.
    virtual int64_t radial_damping(Vec point) const = 0;
    virtual Vec damp_radial(Vec velocity, Vec position) const = 0;
    // As damp_radial, with every well taking part with the given damp and flat.
    virtual Vec damp_radial_with(Vec velocity, Vec position, int64_t damp, int64_t flat) const = 0;

    const GravityClass tag = GravityClass::Foreign;

private:
    friend struct PilotGravity;
    explicit GravityField(GravityClass tag_in) : tag(tag_in) {}
};

struct PilotGravity final : GravityField {
    PilotGravity() : GravityField(GravityClass::Pilot) {}

    std::string kind_text;  // "none" or "wells"
    std::vector<GravityWell> wells;
    std::vector<Eddy> shadows;  // no damping flag
    int64_t accClamp = 0;       // longest summed acceleration

    const std::string& kind() const override { return kind_text; }
    [[nodiscard]] bool in_shadow(Vec point) const override;
    [[nodiscard]] bool captured(Vec point) const override;
    int64_t drag_scale(Vec point) const override;
    Vec acceleration(Vec point) const override;
    Vec accelerate(Vec velocity, Vec position) const override;
    int64_t radial_damping(Vec point) const override;
    Vec damp_radial(Vec velocity, Vec position) const override;
    Vec damp_radial_with(Vec velocity, Vec position, int64_t damp, int64_t flat) const override;
};

// Empty for malformed content (never throws for it). Content that would make
// a query divide by zero is malformed: a zero denom on an inverse well, a zero
// shellDenom, a negative holdR, freeR or accClamp.
[[nodiscard]] std::shared_ptr<const GravityField> read_gravity(const NativeValue& value);
[[nodiscard]] bool read_well(const NativeValue& value, GravityWell& out);
[[nodiscard]] bool read_core(const NativeValue& value, GravityCore& out);
std::shared_ptr<const PilotGravity> make_default_gravity();
// Kind "none" when there are no wells, else "wells".
std::shared_ptr<const PilotGravity> make_gravity(std::vector<GravityWell> wells, std::vector<Eddy> shadows,
                                                 int64_t accClamp);
// Throws std::logic_error when the field is not a PilotGravity (or null).
const PilotGravity& as_pilot_gravity(const GravityField* field);
// The field as a PilotGravity, or null for a foreign one (or null).
inline const PilotGravity* pilot_gravity_of(const GravityField* field) {
    return field && field->tag == GravityClass::Pilot ? static_cast<const PilotGravity*>(field) : nullptr;
}

} // namespace hv
