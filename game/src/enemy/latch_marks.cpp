#include "enemy/latch_marks.h"

#include <algorithm>

#include "content/enemy_tuning.h"
#include "math/fixed.h"
#include "records/enemy_state.h"
#include "records/enemy_state_access.h"

namespace hv::enemy {

namespace {

constexpr int64_t kSapperLatched = 52;
constexpr int64_t kLeechLatched = 54;

// The record's own state; fatal for any other kind.
template <typename State, typename Record>
auto& own(Record& e, EnemyKind kind) {
    auto* state = e.kind == kind ? e.state.template get_if<State>() : nullptr;
    if (!state) enemy_state_kind_error(e.kind, kind);
    return *state;
}

} // namespace

int64_t torch_blast_at(const EnemyRecord& torch, int64_t tick) {
    const auto& s = own<TorchState>(torch, EnemyKind::TORCH);
    return s.blastTick == tick ? s.blastId : -1;
}

void torch_update_marks(EnemyRecord& torch, const std::vector<int64_t>& marks) {
    auto& s = own<TorchState>(torch, EnemyKind::TORCH);
    s.marks = marks;
    const std::optional<int64_t> objective = torch.common.holdoutObjective;
    if (objective && std::find(marks.begin(), marks.end(), *objective) != marks.end()) s.mark = *objective;
}

int64_t torch_mark(const EnemyRecord& torch) { return own<TorchState>(torch, EnemyKind::TORCH).mark; }

void sapper_update_marks(EnemyRecord& sapper, const std::vector<int64_t>& marks) {
    own<SapperState>(sapper, EnemyKind::SAPPER).marks = marks;
}

int64_t sapper_bite_ready(const EnemyRecord& sapper, const SapperTuning& tuning) {
    const auto& s = own<SapperState>(sapper, EnemyKind::SAPPER);
    if (sapper.phase != kSapperLatched || sapper.gone) return -1;
    return s.latchTicks >= tuning.WINDUP_TICKS ? s.bite : -1;
}

int64_t sapper_bite(const EnemyRecord& sapper) { return own<SapperState>(sapper, EnemyKind::SAPPER).bite; }

int64_t leech_mark(const EnemyRecord& leech) { return own<LeechState>(leech, EnemyKind::LEECH).mark; }

void leech_set_lists(EnemyRecord& leech, const std::vector<int64_t>& wet, const std::vector<int64_t>& marks) {
    auto& s = own<LeechState>(leech, EnemyKind::LEECH);
    s.wet = wet;
    s.marks = marks;
}

int64_t leech_drain_ready(const EnemyRecord& leech, const LeechTuning& tuning) {
    const auto& s = own<LeechState>(leech, EnemyKind::LEECH);
    if (leech.phase != kLeechLatched || leech.gone) return -1;
    return s.latchTicks >= tuning.WINDUP_TICKS ? s.mark : -1;
}

void leech_feed(EnemyRecord& leech, int64_t amount, const LeechTuning& tuning) {
    auto& s = own<LeechState>(leech, EnemyKind::LEECH);
    const int64_t before = s.fed;
    s.fed = std::clamp<int64_t>(wrap_add(s.fed, amount), 0, std::max<int64_t>(tuning.FED_CAP, 0));
    s.drunk = wrap_add(s.drunk, wrap_sub(s.fed, before));
}

int64_t leech_absorb(EnemyRecord& leech, int64_t damage) {
    auto& s = own<LeechState>(leech, EnemyKind::LEECH);
    if (s.fed <= 0 || damage <= 0) return damage;
    const int64_t taken = std::min(s.fed, damage);
    s.fed -= taken;
    return damage - taken;
}

std::optional<std::pair<int64_t, int64_t>> leech_refund(EnemyRecord& leech, const LeechTuning& tuning) {
    auto& s = own<LeechState>(leech, EnemyKind::LEECH);
    if (!leech.gone || s.drunk <= 0 || s.mark == -1) return std::nullopt;
    const int64_t amount = round_div(wrap_mul(s.drunk, tuning.GIVE_BACK_MILLI), 1000);
    s.drunk = 0;
    s.fed = 0;
    if (amount <= 0) return std::nullopt;
    s.refundTick = leech.gone;
    return std::make_pair(s.mark, amount);
}

std::optional<std::pair<int64_t, int64_t>> leech_blast(EnemyRecord& leech, const LeechTuning& tuning) {
    auto& s = own<LeechState>(leech, EnemyKind::LEECH);
    if (s.blast == -1) return std::nullopt;
    const int64_t body = s.blast;
    s.blast = -1;
    return std::make_pair(body, tuning.DIVE_DMG);
}

LeechStep leech_step(const EnemyRecord& leech, int64_t feed, int64_t damage, const LeechTuning& tuning) {
    LeechStep out{leech, 0, std::nullopt, std::nullopt};
    leech_feed(out.leech, feed, tuning);
    out.damage_left = leech_absorb(out.leech, damage);
    out.refund = leech_refund(out.leech, tuning);
    out.blast = leech_blast(out.leech, tuning);
    return out;
}

bool is_seeking(const EnemyRecord& enemy) { return enemy.common.playerSeeking.value_or(false); }

} // namespace hv::enemy
