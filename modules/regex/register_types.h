#pragma once

#include "core/extension/qnextension.h"

// The regular-expression module. At the core level it installs the file logger's escape
// stripper; at the scene level RegExMatch and RegEx become creatable classes. Other
// levels do nothing.

void initialize_regex_module(QNExtension::InitializationLevel p_level);
void uninitialize_regex_module(QNExtension::InitializationLevel p_level);
