#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "holdout/slagworks_state.h"
#include "modes/encounter_state_reader.h"

namespace hv {
namespace {

NativeValue slagworks_value() {
    SlagworksState s;
    s.id = "slagworks";
    s.round = 3;
    s.slagIds = {40, 41};
    return s.write();
}

NativeValue impound_value() {
    ImpoundState s;
    s.id = "impound";
    s.phase = 1;
    s.epoch = 2;
    return s.write();
}

TEST(ReadEncounterState, YardIdsReachTheirOwnClass) {
    const NativeValue slag = slagworks_value();
    std::shared_ptr<EncounterState> a = read_encounter_state(slag);
    ASSERT_TRUE(a);
    auto slagworks = std::dynamic_pointer_cast<SlagworksState>(a);
    ASSERT_TRUE(slagworks);
    EXPECT_EQ(slagworks->slagIds, (std::vector<int64_t>{40, 41}));
    EXPECT_TRUE(a->write().equals(slag));

    const NativeValue impound = impound_value();
    std::shared_ptr<EncounterState> b = read_encounter_state(impound);
    ASSERT_TRUE(b);
    ASSERT_TRUE(std::dynamic_pointer_cast<ImpoundState>(b));
    EXPECT_EQ(b->epoch, 2);
    EXPECT_TRUE(b->write().equals(impound));

    // A clone read back through the factory gives the same stored form.
    EXPECT_TRUE(read_encounter_state(a->clone()->write())->write().equals(slag));
}

TEST(ReadEncounterState, MissingOrMistypedIdGivesNothing) {
    NativeValue no_id = impound_value();
    std::erase_if(no_id.fields, [](const NativeField& f) { return f.first == "id"; });
    EXPECT_FALSE(read_encounter_state(no_id));

    NativeValue number = impound_value();
    number.set("id", NativeValue::integer(7));
    EXPECT_FALSE(read_encounter_state(number));

    NativeValue null_id = impound_value();
    null_id.set("id", NativeValue{});
    EXPECT_FALSE(read_encounter_state(null_id));

    EXPECT_FALSE(read_encounter_state(NativeValue::text("impound")));
    NativeValue array = NativeValue::array();
    array.items.push_back(NativeValue::text("impound"));
    EXPECT_FALSE(read_encounter_state(array));
    EXPECT_FALSE(read_encounter_state(NativeValue{}));
}

TEST(ReadEncounterState, IdsAreMatchedWholeAndExactly) {
    for (const char* id : {"Slagworks", "slagworks ", " slagworks", "slagwork", "IMPOUND", "impound\n", "crossfire",
                           "racing", ""}) {
        NativeValue value = slagworks_value();
        value.set("id", NativeValue::text(id));
        EXPECT_FALSE(read_encounter_state(value)) << '"' << id << '"';
    }
    // A NUL inside the id is part of the bytes compared.
    NativeValue value = impound_value();
    value.set("id", NativeValue::text(std::string_view("impound\0", 8)));
    EXPECT_FALSE(read_encounter_state(value));
}

TEST(ReadEncounterState, RefusalOfTheChosenReaderGivesNothing) {
    NativeValue bad_phase = impound_value();
    bad_phase.set("phase", NativeValue::integer(9));
    EXPECT_FALSE(read_encounter_state(bad_phase));

    NativeValue bad_type = impound_value();
    bad_type.set("objs", NativeValue::integer(0));
    EXPECT_FALSE(read_encounter_state(bad_type));

    // The id picks the reader: a slagworks form labelled "impound" carries a
    // key the impound reader does not know.
    NativeValue relabelled = slagworks_value();
    relabelled.set("id", NativeValue::text("impound"));
    EXPECT_FALSE(read_encounter_state(relabelled));

    // And an impound form labelled "slagworks" lacks "slagIds".
    NativeValue missing = impound_value();
    missing.set("id", NativeValue::text("slagworks"));
    EXPECT_FALSE(read_encounter_state(missing));
}

TEST(ReadEncounterState, SameValueGivesTheSameState) {
    const NativeValue value = slagworks_value();
    std::string first, second;
    read_encounter_state(value)->write().write_tagged(first);
    read_encounter_state(value)->write().write_tagged(second);
    EXPECT_EQ(first, second);
    // Each call makes its own state.
    EXPECT_NE(read_encounter_state(value).get(), read_encounter_state(value).get());
}

} // namespace
} // namespace hv
