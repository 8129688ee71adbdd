#include <gtest/gtest.h>

#include <string>

#include "core/tick/prepared.h"
#include "modes/collimator/collimator_module.h"
#include "game/support/collimator_fixture.h"
#include "tick/module.h"
#include "tick/module_factory.h"

namespace hv::collimator {
namespace {

TEST(CollimatorPrepared, FixtureTreeReadsToACollimatorModule) {
    const NativeValue tree = collimator_fixture::tree();
    tick::Prepared prepared;
    std::string error;
    ASSERT_TRUE(read_prepared_tree(tree, prepared, error)) << error;
    ASSERT_NE(prepared.module, nullptr);
    EXPECT_EQ(prepared.module_id, "collimator");
    EXPECT_EQ(prepared.module->name, "collimator");
    const auto facts = collimator_facts(*prepared.module);
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->gates.size(), 2u);
}

} // namespace
} // namespace hv::collimator
