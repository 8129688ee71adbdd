#include "modules/shader_compiler/register_types.h"

#include <glslang/Public/ShaderLang.h>

namespace {

// The extension interface's INITIALIZATION_LEVEL_CORE.
constexpr int INITIALIZATION_LEVEL_CORE = 0;

} // namespace

void initialize_glslang_module(int p_level) {
	if (p_level != INITIALIZATION_LEVEL_CORE) {
		return;
	}
	// Raises glslang's client count under its lock and creates the shared pool once.
	glslang::InitializeProcess();
}

void uninitialize_glslang_module(int p_level) {
	if (p_level != INITIALIZATION_LEVEL_CORE) {
		return;
	}
	// The shared tables and the pool go when the last client leaves.
	glslang::FinalizeProcess();
}
