#include <gtest/gtest.h>

#include <string>

#include "content/prepared.h"
#include "game/support/collimator_fixture.h"
#include "modes/collimator/collimator_module.h"
#include "modes/module_factory.h"
#include "module_api/module.h"

namespace hv::collimator {
namespace {

TEST(CollimatorPrepared, FixtureTreeReadsToACollimatorModule) {
    const NativeValue tree = collimator_fixture::tree();
    tick::Prepared prepared;
    const ReadResult read = read_prepared_tree(tree, prepared);
    ASSERT_TRUE(read) << read.reason();
    ASSERT_NE(prepared.module, nullptr);
    EXPECT_EQ(prepared.module_id, "collimator");
    EXPECT_EQ(prepared.module->name, "collimator");
    const auto facts = collimator_facts(*prepared.module);
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->gates.size(), 2u);
}

TEST(CollimatorPrepared, FactoryBuildsTheCollimatorAndPassesOnItsRefusals) {
    NativeValue tree = collimator_fixture::tree();
    std::string error;
    const std::unique_ptr<tick::Module> module = tick::make_module(tree, error);
    ASSERT_NE(module, nullptr) << error;
    EXPECT_TRUE(collimator_facts(*module));

    sample::erase(tree, "module.data.units.EXIT_R");
    EXPECT_EQ(tick::make_module(tree, error), nullptr);
    EXPECT_EQ(error, "collimator units");
    tick::Prepared prepared;
    const ReadResult read = read_prepared_tree(tree, prepared);
    EXPECT_FALSE(read);
    EXPECT_EQ(read.reason(), "collimator units");
}

} // namespace
} // namespace hv::collimator
