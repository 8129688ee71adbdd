#include "modes/module_factory.h"

#include <array>

#include "modes/collimator/collimator_module.h"
#include "modes/holdout/holdout_module.h"
#include "modes/panopticon/panopticon_module.h"

namespace hv::tick {

namespace {

// Modes whose module is not in this build yet: every builder refuses with
// its own label, as it would refuse content it cannot read.
template <const char* Label>
std::unique_ptr<Module> not_built(const NativeValue&, std::string& error) {
    error = Label;
    return nullptr;
}

constexpr char kCrossfire[] = "crossfire module";
constexpr char kAshfall[] = "ashfall module";
constexpr char kTutorial[] = "tutorial module";
constexpr char kDrydock[] = "drydock module";
constexpr char kSandbox[] = "sandbox module";
constexpr char kAngler[] = "angler module";
constexpr char kThroat[] = "throat module";
constexpr char kHelios[] = "helios module";
constexpr char kApproach[] = "approach module";
constexpr char kArchive[] = "archive module";
constexpr char kStacks[] = "stacks module";
constexpr char kKennel[] = "kennel module";
constexpr char kAscent[] = "ascent module";
constexpr char kWreckfields[] = "wreckfields module";
constexpr char kRecoil[] = "recoil module";
constexpr char kLastFall[] = "last-fall module";
constexpr char kSlingshot[] = "slingshot module";
constexpr char kBallast[] = "ballast module";
constexpr char kLagrange[] = "lagrange module";
constexpr char kShear[] = "shear module";
constexpr char kLongHaul[] = "long haul module";
constexpr char kTollkeeper[] = "tollkeeper module";
constexpr char kFurnace[] = "furnace module";
constexpr char kBreaker[] = "breaker module";
constexpr char kMooring[] = "mooring module";
constexpr char kSlipway[] = "slipway module";
constexpr char kRacing[] = "racing module";

// Rows in test order: the crossfire prefix, then the fixed ids, then the
// racing tracks. Modules replace their row's builder as they are built.
constexpr std::array<ModuleEntry, 34> kModules{{
    {"crossfire-", true, not_built<kCrossfire>},
    {"ashfall-drift", false, not_built<kAshfall>},
    {"tutorial", false, not_built<kTutorial>},
    {"drydock", false, not_built<kDrydock>},
    {"sandbox", false, not_built<kSandbox>},
    {"anglerwreck", false, not_built<kAngler>},
    {"throat", false, not_built<kThroat>},
    {"helios-wake", false, not_built<kHelios>},
    {"approach", false, not_built<kApproach>},
    {"collimator", false, collimator::make_collimator_module},
    {"archive", false, not_built<kArchive>},
    {"stacks", false, not_built<kStacks>},
    {"kennel", false, not_built<kKennel>},
    {"ascent", false, not_built<kAscent>},
    {"panopticon", false, panopticon::make_panopticon_module},
    {"wreckfields", false, not_built<kWreckfields>},
    {"recoil", false, not_built<kRecoil>},
    {"last-fall", false, not_built<kLastFall>},
    {"slingshot-run", false, not_built<kSlingshot>},
    {"ballast-yards", false, not_built<kBallast>},
    {"lagrange-vault", false, not_built<kLagrange>},
    {"shear", false, not_built<kShear>},
    {"long-haul", false, not_built<kLongHaul>},
    {"tollkeeper", false, not_built<kTollkeeper>},
    {"furnace-heart", false, not_built<kFurnace>},
    {"breaker-run", false, not_built<kBreaker>},
    {"mooring", false, not_built<kMooring>},
    {"slipway", false, not_built<kSlipway>},
    {"razorwake", false, not_built<kRacing>},
    {"afterglow", false, not_built<kRacing>},
    {"crosscurrent", false, not_built<kRacing>},
    {"switchyard", false, not_built<kRacing>},
    {"triskelion", false, not_built<kRacing>},
    {"zarudozo", false, not_built<kRacing>},
}};

// The holdout builder (slagworks, impound, last-beacon) takes every other id.
constexpr ModuleBuilder kHoldoutBuilder = make_holdout_module;

} // namespace

std::unique_ptr<Module> make_module_from(const NativeValue& tree, std::string& error,
                                         std::span<const ModuleEntry> table, ModuleBuilder fallback) {
    const NativeValue* module = tree.find("module");
    const NativeValue* id = module ? module->find("id") : nullptr;
    if (!id || id->kind != ValueKind::STRING) {
        error = "module.id";
        return nullptr;
    }
    const std::string_view text = id->str;
    for (const ModuleEntry& entry : table) {
        const bool match = entry.prefix ? text.starts_with(entry.id) : text == entry.id;
        if (match) return entry.build(tree, error);
    }
    if (fallback) return fallback(tree, error);
    error = "no native module for ";
    error.append(text);
    return nullptr;
}

std::unique_ptr<Module> make_module(const NativeValue& tree, std::string& error) {
    return make_module_from(tree, error, kModules, kHoldoutBuilder);
}

} // namespace hv::tick
