#pragma once

// The regular-expression module: RegExMatch and RegEx become creatable classes at the
// scene level. Other levels do nothing.

void initialize_regex_module(int p_level);
void uninitialize_regex_module(int p_level);
