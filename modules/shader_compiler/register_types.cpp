#include "modules/shader_compiler/register_types.h"

#include <glslang/Public/ShaderLang.h>

void initialize_glslang_module(QNExtension::InitializationLevel p_level) {
	if (p_level != QNExtension::INITIALIZATION_LEVEL_CORE) {
		return;
	}
	// Raises glslang's client count under its lock and creates the shared pool once.
	glslang::InitializeProcess();
}

void uninitialize_glslang_module(QNExtension::InitializationLevel p_level) {
	if (p_level != QNExtension::INITIALIZATION_LEVEL_CORE) {
		return;
	}
	// The shared tables and the pool go when the last client leaves.
	glslang::FinalizeProcess();
}
