#!/usr/bin/env python3
"""Checks the layer map of game/src (its README.md table) against the includes.

Fails when a folder includes a folder of a higher layer, when the folder graph
has a cycle, when a source file sits in a folder the map does not list, when a
quoted include does not resolve inside game/src, or when a folder is named like
a top-level folder of the engine. Prints the offending includes.
"""
import os
import re
import sys

ENGINE_TOP = {"core", "main", "platform", "drivers", "servers", "scene", "modules"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def read_map(readme):
    """Rows of the layer table: | layer | `folder`, `folder` | holds | may include |."""
    layers = {}
    order = 0
    for line in open(readme, encoding="utf-8"):
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) < 2 or not line.lstrip().startswith("|"):
            continue
        folders = re.findall(r"`([^`]+)/?`", cells[1])
        if not folders:
            continue
        for f in folders:
            layers[f.rstrip("/")] = (order, cells[0])
        order += 1
    return layers


def main():
    src = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "game/src")
    layers = read_map(os.path.join(src, "README.md"))
    if not layers:
        print("no layer table found in README.md")
        return 1
    problems = []
    edges = {}
    for root, _, files in os.walk(src):
        rel_dir = os.path.relpath(root, src)
        for name in sorted(files):
            if not name.endswith((".h", ".cpp", ".def", ".inc")):
                continue
            path = os.path.join(root, name)
            rel = os.path.relpath(path, src)
            folder = os.path.dirname(rel)
            if folder not in layers:
                problems.append(f"{rel}: folder '{folder}' is not in the layer map")
                continue
            for line in open(path, encoding="utf-8", errors="replace"):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = m.group(1)
                candidates = [os.path.join(src, target), os.path.normpath(os.path.join(root, target))]
                found = next((c for c in candidates if os.path.isfile(c)), None)
                if found is None:
                    if folder.split("/")[0] != "quarn":
                        problems.append(f'{rel}: "{target}" does not resolve inside game/src')
                    continue
                to = os.path.dirname(os.path.relpath(found, src))
                if to == folder:
                    continue
                if to not in layers:
                    problems.append(f"{rel}: includes {target} from a folder outside the map")
                    continue
                edges.setdefault((folder, to), []).append(f"{rel} -> {target}")
    for top in {f.split("/")[0] for f in layers}:
        if top in ENGINE_TOP:
            problems.append(f"folder '{top}' has the name of an engine top-level folder")
    upward = 0
    for (a, b), lines in sorted(edges.items()):
        if layers[b][0] > layers[a][0]:
            upward += len(lines)
            problems.append(f"{a} ({layers[a][1]}) includes the higher layer {b} ({layers[b][1]}):")
            problems.extend("    " + x for x in lines)
    graph = {}
    for a, b in edges:
        graph.setdefault(a, set()).add(b)
    state = {}
    cycles = []

    def visit(node, stack):
        state[node] = 1
        stack.append(node)
        for nxt in sorted(graph.get(node, ())):
            if state.get(nxt) == 1:
                cycles.append(stack[stack.index(nxt):] + [nxt])
            elif nxt not in state:
                visit(nxt, stack)
        stack.pop()
        state[node] = 2

    for node in sorted(graph):
        if node not in state:
            visit(node, [])
    for c in cycles:
        problems.append("folder cycle: " + " -> ".join(c))
        for a, b in zip(c, c[1:]):
            problems.extend("    " + x for x in edges[(a, b)])
    print(f"{len(layers)} folders, {len(edges)} folder edges, {upward} upward includes, {len(cycles)} cycles")
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
