#pragma once

#include "core/string/ustring.h"

// The one translation between the engine's rooted path forms ("res://", "user://") and
// host paths, shared by file access, directory access and the project settings.
//
// Only the leading scheme is replaced, and ".." is resolved against the root itself:
// a path whose ".." would climb above its root is refused, never clamped, so that a
// mistyped or hostile path cannot reach a different file than the one it names.

// The host path of p_path when it begins with p_scheme (such as "res://"): the rest,
// with "." dropped, ".." resolved and separators collapsed, joined under p_root (a
// trailing "/" on the root is ignored). With an empty root the rest alone is returned,
// relative to the working folder. Backslashes must already be forward slashes.
// Returns false and leaves r_host empty when the rest leaves the root; a path without
// the scheme is copied to r_host unchanged and counts as resolved.
[[nodiscard]] bool virtual_path_globalize(const String &p_path, const String &p_scheme, const String &p_root, String &r_host);

// The inverse: the p_scheme form of a host path that lies at or below p_root (after
// simplification of both), or false when it lies elsewhere or the root is empty. A
// sibling folder whose name merely starts with the root's name is not inside it.
[[nodiscard]] bool virtual_path_localize(const String &p_host, const String &p_scheme, const String &p_root, String &r_virtual);
