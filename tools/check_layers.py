#!/usr/bin/env python3
"""Checks that the libraries depend one way only and that portable code stays
portable, from the source tree and a configured (not built) Windows build dir.

- The library graph: the link edges the CMakeLists declare, and the include
  edges that #include lines draw between the files of different libraries.
  Every include edge must follow a path of declared links (so that a cycle
  through headers alone shows too), and no cycle may remain.
- Portable files (outside every ui/ folder) include no Windows header, no
  ui/ header and no message box header (they ask the user through the host
  of core/host.h), and no portable library links a window library.
- Each folder holds one library, and its ui/ folder the window library over
  it; no library's folder lies inside another's. The folders depend one way
  too: no file includes from a folder above its own, so that a reader can
  tell from a folder's place alone what its files, ui/ ones included, may
  use.

Prints the libraries bottom to top when all holds; otherwise each fault, with
an example include for every edge of a cycle, and exits 1.

Usage: check_layers.py <source dir> <build dir with the CMake file API replies>
"""

import collections
import json
import os
import re
import subprocess
import sys

SOURCE_EXTENSIONS = (".cpp", ".h", ".def")
# Folders whose code belongs to no layer: test programs, benchmarks, fuzz
# targets, and the resource ids that every layer shares.
NOT_LIBRARIES = ("tests", "bench", "fuzz", "resources")
# Programs of their own built only for Windows, outside any ui/ folder.
WINDOWS_PROGRAMS = ("setup/tools/stand_in_installer.cpp",)
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
# The headers of the message box: the window side's dialog, and the old
# header of the messages (gone, so that an include of it that a change made
# meanwhile is named here rather than by a compiler error).
MESSAGE_BOX_HEADERS = ("core/ui/message_dialog.h", "core/messages.h")


def is_window_file(path):
    return "ui" in path.split("/")[:-1]


def home_folder(path):
    """The library folder a file belongs to: window code belongs to the
    folder its ui/ folder sits in."""
    folder = os.path.dirname(path)
    return os.path.dirname(folder) if os.path.basename(folder) == "ui" else folder


def read_file_api(build):
    reply = os.path.join(build, ".cmake/api/v1/reply")
    index = max(name for name in os.listdir(reply) if name.startswith("index-"))
    with open(os.path.join(reply, index)) as file:
        objects = json.load(file)["objects"]

    def load(kind):
        entry = next(entry for entry in objects if entry["kind"] == kind)
        with open(os.path.join(reply, entry["jsonFile"])) as file:
            return json.load(file)

    return reply, load("codemodel"), load("toolchains")


def read_targets(reply, codemodel):
    """The project's libraries with their sources, and the sources of its
    other targets (programs, tests)."""
    libraries, other_sources = {}, set()
    for target in codemodel["configurations"][0]["targets"]:
        with open(os.path.join(reply, target["jsonFile"])) as file:
            details = json.load(file)
        folder = details["paths"]["source"]
        if os.path.isabs(folder):
            continue
        sources = [source["path"] for source in details.get("sources", [])]
        if details["type"].endswith("_LIBRARY") and not is_outside_layers(folder):
            libraries[details["name"]] = sources
        else:
            other_sources.update(sources)
    return libraries, other_sources


def is_outside_layers(path):
    return path.split("/")[0] in NOT_LIBRARIES


def read_link_edges(dot_file, libraries):
    edges = set()
    with open(dot_file) as file:
        for line in file:
            match = re.search(r"// (\S+) -> (\S+)$", line)
            if match and match[1] in libraries and match[2] in libraries:
                edges.add((match[1], match[2]))
    return edges


def list_source_files(root):
    files = []
    for folder, subfolders, names in os.walk(root):
        relative = os.path.relpath(folder, root)
        if relative == ".":
            subfolders[:] = [name for name in subfolders
                             if name != "build" and not name.startswith(".")]
            relative = ""
        for name in names:
            if name.endswith(SOURCE_EXTENSIONS):
                files.append(os.path.join(relative, name))
    return sorted(files)


def read_includes(root, path):
    """Yields (line number, '<' or '"', included name)."""
    with open(os.path.join(root, path), errors="replace") as file:
        for number, line in enumerate(file, 1):
            match = INCLUDE.match(line)
            if match:
                yield number, match[1], match[2]


def resolve_quoted(root, path, name):
    """The project file a quoted include names, as the compiler finds it."""
    for base in (os.path.dirname(path), ""):
        candidate = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


def assign_owners(files, libraries, other_sources):
    """Maps each file to its library: a source to the library that compiles
    it, any other file to the library of its .cpp twin, else to the library
    that compiles most sources in its folder. Headers in a folder that nothing
    compiles in get the folder as a library of their own, which no library
    links, so that including them fails until CMake declares them."""
    owners = {}
    in_folder = collections.defaultdict(collections.Counter)
    for name, sources in libraries.items():
        for source in sources:
            owners.setdefault(source, name)
            in_folder[os.path.dirname(source)][name] += 1
    compiled_in = set(in_folder) | {os.path.dirname(source) for source in other_sources}
    for path in files:
        folder = os.path.dirname(path)
        if path in owners or is_outside_layers(path):
            continue
        twin = os.path.splitext(path)[0] + ".cpp"
        if twin in owners:
            owners[path] = owners[twin]
        elif folder in in_folder:
            owners[path] = in_folder[folder].most_common(1)[0][0]
        elif folder not in compiled_in:
            owners[path] = folder + "/"
    return owners


def header_search_dirs(command):
    result = subprocess.run(command + ["-E", "-x", "c++", "-v", os.devnull],
                            capture_output=True, text=True, check=True)
    lines = result.stderr.splitlines()
    start = lines.index("#include <...> search starts here:") + 1
    end = lines.index("End of search list.")
    return [line.strip() for line in lines[start:end]]


def windows_header_test(toolchains):
    """A header is a Windows header when only mingw-w64 has it."""
    mingw = next(toolchain["compiler"] for toolchain in toolchains["toolchains"]
                 if toolchain["language"] == "CXX")
    mingw_dirs = mingw["implicit"]["includeDirectories"]
    native_dirs = header_search_dirs(["g++"])

    def found(name, dirs):
        return any(os.path.isfile(os.path.join(folder, name)) for folder in dirs)

    return lambda name: (found(name.lower(), mingw_dirs) or found(name, mingw_dirs)) \
        and not found(name, native_dirs)


def reachable(edges):
    targets = collections.defaultdict(set)
    for source, target in edges:
        targets[source].add(target)
    closure = {}
    for start in list(targets):
        seen, todo = set(), [start]
        while todo:
            for next_node in targets[todo.pop()]:
                if next_node not in seen:
                    seen.add(next_node)
                    todo.append(next_node)
        closure[start] = seen
    return closure


def strongly_connected(nodes, edges):
    """Tarjan's algorithm; returns the components with more than one node."""
    targets = collections.defaultdict(list)
    for source, target in sorted(edges):
        targets[source].append(target)
    index, low, on_stack, stack, components = {}, {}, set(), [], []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for target in targets[node]:
            if target not in index:
                visit(target)
                low[node] = min(low[node], low[target])
            elif target in on_stack:
                low[node] = min(low[node], index[target])
        if low[node] == index[node]:
            component = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                component.append(member)
                if member == node:
                    break
            if len(component) > 1:
                components.append(sorted(component))

    for node in sorted(nodes):
        if node not in index:
            visit(node)
    return components


def shortest_cycle(start, members, edges):
    """The shortest cycle through start, within one component."""
    targets = collections.defaultdict(list)
    for source, target in sorted(edges):
        if source in members and target in members:
            targets[source].append(target)
    previous = {start: None}
    queue = collections.deque([start])
    while queue:
        node = queue.popleft()
        for target in targets[node]:
            if target == start:
                chain = [node]
                while previous[chain[-1]] is not None:
                    chain.append(previous[chain[-1]])
                return list(reversed(chain)) + [start]
            if target not in previous:
                previous[target] = node
                queue.append(target)
    return []


def describe_edge(source, target, links, closure, includes):
    if (source, target) in links:
        how = "links"
    elif target in closure.get(source, set()):
        how = "links through others"
    else:
        how = "no link"
    example = includes.get((source, target))
    return f"{source} -> {target}: {how}" + (f"; {example}" if example else "")


def cycles_of(edges):
    """Each component of the graph that holds a cycle, with shortest cycles
    through its members until every member lies on one."""
    for members in strongly_connected({node for edge in edges for node in edge}, edges):
        cycles, covered = [], set()
        for start in members:
            if start not in covered:
                cycles.append(shortest_cycle(start, set(members), edges))
                covered.update(cycles[-1])
        yield members, cycles


def report_cycles(links, closure, includes):
    lines = []
    for members, cycles in cycles_of(links | set(includes)):
        lines.append(f"  cycle among {', '.join(members)}:")
        for cycle in cycles:
            lines.append("    " + " -> ".join(cycle))
            for source, target in zip(cycle, cycle[1:]):
                lines.append("      " + describe_edge(source, target, links, closure, includes))
    return lines


def layers_bottom_to_top(libraries, links):
    depth = {}

    def depth_of(name):
        if name not in depth:
            depth[name] = 1 + max((depth_of(target) for source, target in links
                                   if source == name), default=-1)
        return depth[name]

    levels = collections.defaultdict(list)
    for name in sorted(libraries):
        levels[depth_of(name)].append(name)
    return " | ".join(" ".join(levels[level]) for level in sorted(levels))


def scan_includes(root, files, owners, is_windows_header):
    """The include edges between libraries, each with one example, and the
    includes by which portable files reach window code."""
    includes, unportable = {}, []
    for path in files:
        portable = not is_window_file(path) and path not in WINDOWS_PROGRAMS
        for number, kind, name in read_includes(root, path):
            spelled = f"<{name}>" if kind == "<" else f'"{name}"'
            where = f"{path}:{number} includes {spelled}"
            if portable and kind == '"' and name in MESSAGE_BOX_HEADERS:
                unportable.append(f"  {where}: the message box header"
                                  " (portable code asks the user through core/host.h)")
                continue
            if kind == "<":
                if portable and is_windows_header(name):
                    unportable.append(f"  {where}: a Windows header")
                continue
            included = resolve_quoted(root, path, name)
            if included is None:
                continue
            if portable and is_window_file(included):
                unportable.append(f"  {where}: a ui/ header")
            source, target = owners.get(path), owners.get(included)
            if source and target and source != target:
                includes.setdefault((source, target), where)
    return includes, unportable


def library_folders(libraries):
    """Each library's folder, and the faults of libraries that share one,
    spread over several, mix window code into portable code, or sit inside
    another library's folder."""
    homes, faults = {}, []
    held = collections.defaultdict(list)
    for name, sources in sorted(libraries.items()):
        folders = sorted({home_folder(path) for path in sources})
        if len(folders) > 1:
            faults.append(f"  {name} has sources in {', '.join(f + '/' for f in folders)}")
            continue
        windows = {is_window_file(path) for path in sources}
        if len(windows) > 1:
            faults.append(f"  {name} mixes window code (ui/) and portable code")
        homes[name] = folders[0]
        held[folders[0]].append(name)
    for folder, names in sorted(held.items()):
        portable = [name for name in names if not is_window_file(libraries[name][0])]
        if len(portable) > 1 or len(names) - len(portable) > 1:
            faults.append(f"  {folder}/ holds more than one library: {', '.join(names)}")
        for outer in sorted(held):
            if folder.startswith(outer + "/"):
                faults.append(f"  {folder}/ ({', '.join(names)}) lies inside {outer}/ "
                              f"({', '.join(held[outer])})")
    return homes, faults


def report_folder_cycles(homes, links, includes):
    """The folders that depend on each other through the links and includes
    of their libraries, each edge with one include along it."""
    def home(owner):
        return homes.get(owner, owner.rstrip("/"))

    examples = {}
    for (source, target), example in sorted(includes.items()):
        if home(source) != home(target):
            examples.setdefault((home(source), home(target)), example)
    for source, target in sorted(links):
        if home(source) != home(target):
            examples.setdefault((home(source), home(target)),
                                f"{source} links {target}")
    lines = []
    for members, cycles in cycles_of(set(examples)):
        lines.append(f"  {', '.join(f + '/' for f in members)} include from each other:")
        for cycle in cycles:
            for source, target in zip(cycle, cycle[1:]):
                lines.append(f"    {source}/ -> {target}/: {examples[(source, target)]}")
    return lines


def portable_links_to_windows(libraries, links):
    window_code = {name for name, sources in libraries.items()
                   if all(is_window_file(path) for path in sources)}
    return [f"  {source} links the window library {target}"
            for source, target in sorted(links)
            if target in window_code and source not in window_code]


def main(root, build):
    reply, codemodel, toolchains = read_file_api(build)
    libraries, other_sources = read_targets(reply, codemodel)
    links = read_link_edges(os.path.join(build, "links.dot"), libraries)
    files = list_source_files(root)
    owners = assign_owners(files, libraries, other_sources)
    includes, unportable = scan_includes(root, files, owners,
                                         windows_header_test(toolchains))
    unportable += portable_links_to_windows(libraries, links)

    closure = reachable(links)
    unlinked = [f"  {source} -> {target}: {example}"
                for (source, target), example in sorted(includes.items())
                if target not in closure.get(source, set())]
    cycles = report_cycles(links, closure, includes)
    homes, misplaced = library_folders(libraries)
    folder_cycles = report_folder_cycles(homes, links, includes)

    sections = [
        ("Cycles between libraries (each edge with one include along it):", cycles),
        ("Includes between libraries that no declared link leads along:", unlinked),
        ("Portable code that reaches window code:", unportable),
        ("Folders that are not one library each:", misplaced),
        ("Folders that include from a folder above them (each edge with one example):",
         folder_cycles),
    ]
    faults = [line for title, lines in sections if lines for line in [title] + lines]
    if faults:
        print("Layer check failed.")
        print("\n".join(faults))
        return 1
    print("Layers, bottom to top (each uses only those before it):",
          layers_bottom_to_top(libraries, links))
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
