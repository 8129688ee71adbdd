#include "modules/register_module_types.h"

#include "modules/shader_compiler/register_types.h"

#include <gtest/gtest.h>
#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>

#include <cstdlib>
#include <functional>

// glslang's process state is global and a compile without it crashes, so every scenario
// runs in a child process and reports through its exit code: 0 when a shader compiled
// at the end, 1 when it was refused.

namespace {

using Level = QNExtension::InitializationLevel;
constexpr Level CORE = QNExtension::INITIALIZATION_LEVEL_CORE;
constexpr Level SERVERS = QNExtension::INITIALIZATION_LEVEL_SERVERS;
constexpr Level SCENE = QNExtension::INITIALIZATION_LEVEL_SCENE;
constexpr Level EDITOR = QNExtension::INITIALIZATION_LEVEL_EDITOR;

bool compiles() {
	const char *source = "#version 450\nvoid main() { gl_Position = vec4(0.0); }\n";
	glslang::TShader shader(EShLangVertex);
	shader.setStrings(&source, 1);
	return shader.parse(GetDefaultResources(), 100, false, EShMsgDefault);
}

void run_and_exit(const std::function<void()> &p_steps) {
	p_steps();
	std::exit(compiles() ? 0 : 1);
}

} // namespace

class ModuleList : public testing::Test {
protected:
	void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(ModuleList, CoreLevelBringsUpTheShaderCompiler) {
	EXPECT_EXIT(run_and_exit([] { initialize_module_set(CORE); }), testing::ExitedWithCode(0), "");
}

TEST_F(ModuleList, StartUpAndShutDownInLevelOrder) {
	// Each level once: core, servers, scene up, then scene and servers down; the core
	// level still holds the compiler.
	EXPECT_EXIT(run_and_exit([] {
		for (int level = CORE; level <= SCENE; level++) {
			initialize_module_set(Level(level));
		}
		deinitialize_module_set(SCENE);
		deinitialize_module_set(SERVERS);
	}),
			testing::ExitedWithCode(0), "");
}

TEST_F(ModuleList, OnlyTheCoreLevelReleasesTheCompiler) {
	// The servers, scene and editor levels leave glslang's client count alone both
	// ways: were any of them to finalise, the last client would be gone and the
	// compile would fail.
	EXPECT_EXIT(run_and_exit([] {
		initialize_module_set(CORE);
		for (int level = SERVERS; level <= EDITOR; level++) {
			deinitialize_module_set(Level(level));
			deinitialize_module_set(Level(level));
		}
	}),
			testing::ExitedWithCode(0), "");
	// Repeated upper levels add no client either: one core-level release frees it all,
	// and a fresh core-level start brings it back.
	EXPECT_EXIT(run_and_exit([] {
		initialize_module_set(CORE);
		for (int level = SERVERS; level <= EDITOR; level++) {
			initialize_module_set(Level(level));
			initialize_module_set(Level(level));
		}
		deinitialize_module_set(CORE);
		initialize_module_set(CORE);
	}),
			testing::ExitedWithCode(0), "");
}

TEST_F(ModuleList, CoreLevelCyclesRepeat) {
	EXPECT_EXIT(run_and_exit([] {
		for (int i = 0; i < 3; i++) {
			initialize_module_set(CORE);
			deinitialize_module_set(CORE);
		}
		initialize_module_set(CORE);
	}),
			testing::ExitedWithCode(0), "");
}

TEST_F(ModuleList, SharesTheCompilerWithOtherClients) {
	// glslang counts its clients: the module's release leaves another client's state.
	EXPECT_EXIT(run_and_exit([] {
		glslang::InitializeProcess();
		initialize_module_set(CORE);
		deinitialize_module_set(CORE);
	}),
			testing::ExitedWithCode(0), "");
}
