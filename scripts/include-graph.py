#!/usr/bin/env python3
"""Prints the folder-level include graph and fails on a cycle or a forbidden include.

A unit is a top-level folder; each program under workers/ and tools/ is a unit of its own,
a folder's tests/ belong to it, and tests/support is the unit "tests". Rules beside the cycles:
only a worker includes its own files, and only tools/designerhost includes mainprogram/.
tests/support is linked only into test and bench programs, which stand above every library, so
includes of it are left out of the cycle search; any other file that includes it is reported.
"""
import os
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
PROGRAM_FOLDERS = ("workers", "tools")
TEST_SUPPORT = "tests"


def unit_of(path):
    parts = pathlib.PurePosixPath(path).parts
    if parts[0] in PROGRAM_FOLDERS and len(parts) > 2:
        return f"{parts[0]}/{parts[1]}"
    return parts[0]


def source_files():
    for folder, subfolders, files in os.walk(ROOT):
        subfolders[:] = sorted(f for f in subfolders if not (f.startswith("build") or f == ".git"))
        for name in sorted(f for f in files if f.endswith((".h", ".cpp"))):
            path = pathlib.Path(folder, name)
            yield path.relative_to(ROOT).as_posix(), path.read_text(encoding="utf-8", errors="replace")


def is_test_code(path):
    parts = pathlib.PurePosixPath(path).parts
    return parts[0] == "bench" or "tests" in parts[:-1]


def rule_broken(path, from_unit, to_unit):
    if to_unit.startswith("workers/") and from_unit != to_unit:
        return "a worker's files are included from outside it"
    if to_unit == "mainprogram" and from_unit not in ("mainprogram", "tools/designerhost"):
        return "mainprogram/ is included from outside tools/designerhost"
    if to_unit == TEST_SUPPORT and not is_test_code(path):
        return "test support is included from code that is not a test"
    return None


def reachable(graph, start):
    seen, stack = set(), [start]
    while stack:
        for target in graph.get(stack.pop(), ()):
            if target not in seen:
                seen.add(target)
                stack.append(target)
    return seen


def main():
    graph, examples, broken = {}, {}, []
    for path, text in source_files():
        from_unit = unit_of(path)
        graph.setdefault(from_unit, set())
        for included in INCLUDE.findall(text):
            to_unit = unit_of(included)
            if to_unit == from_unit:
                continue
            graph[from_unit].add(to_unit)
            examples.setdefault((from_unit, to_unit), f"{path} includes {included}")
            reason = rule_broken(path, from_unit, to_unit)
            if reason:
                broken.append(f"{path} includes {included}: {reason}")

    for unit in sorted(graph):
        print(f"{unit} -> {', '.join(sorted(graph[unit]))}")

    library_graph = {unit: targets - {TEST_SUPPORT} for unit, targets in graph.items()}
    reach = {unit: reachable(library_graph, unit) for unit in graph}
    cycles = {frozenset(u for u in reach[unit] if unit in reach.get(u, ())) for unit in graph}
    cycles = sorted(sorted(cycle) for cycle in cycles if len(cycle) > 1)
    for cycle in cycles:
        print(f"\ncycle: {', '.join(cycle)}")
        for from_unit in cycle:
            for to_unit in sorted(graph[from_unit] & set(cycle)):
                print(f"  {examples[(from_unit, to_unit)]}")
    if broken:
        print()
        print("\n".join(broken))
    return 1 if cycles or broken else 0


if __name__ == "__main__":
    sys.exit(main())
