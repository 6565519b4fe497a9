#!/usr/bin/env python3
"""Fails when the folders under src/ stop showing the layers of the libraries.

Two rules, each failure named by file:
- an include reaches only headers of the including file's own library or of libraries it links (or
  modules it loads at run time, named to the build by add_dependencies), so no
  lower layer includes a higher one and nothing includes the composition root (vexa_app), even where the
  shared `src/` include folder would let it compile;
- the C++ files directly in one folder belong to one library, so a folder is one layer.

The libraries, their sources, include folders and link dependencies come from the list the build writes
when it is configured (cmake/VexaLayers.cmake), so the check follows the build files as they stand.

Usage: check_layers.py <source-dir> <build-dir>/layers.txt
"""
import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
GENERATOR = re.compile(r"\$<(?:BUILD_INTERFACE|LINK_ONLY):([^>]*)>")


def load_libraries(layers):
    """The targets written by cmake/VexaLayers.cmake: {name: {"folder", "sources", "includes", "links"}}."""
    targets, current = {}, None
    for line in layers.read_text(encoding="utf-8").splitlines():
        key, _, value = line.partition(" ")
        value = GENERATOR.sub(r"\1", value)
        if key == "target":
            current = targets[value] = {"sources": [], "includes": [], "links": []}
        elif key == "folder":
            current["folder"] = Path(value)
        elif key == "SOURCES" and "$<" not in value:
            current["sources"].append(current["folder"] / value)
        elif key == "INCLUDE_DIRECTORIES" and "$<" not in value:
            current["includes"].append(current["folder"] / value)
        elif key == "LINK_LIBRARIES" and "$<" not in value and not value.startswith("::@"):
            current["links"].append(value)
        elif key == "MANUALLY_ADDED_DEPENDENCIES":
            current["links"].append(value)  # a module the library loads at run time: its interface is usable
    return targets


def main():
    source_dir = Path(sys.argv[1]).resolve()
    src = source_dir / "src"
    targets = load_libraries(Path(sys.argv[2]))

    owners = {}  # file under src/ -> names of the targets that compile or list it
    include_dirs = {}  # target name -> its include folders
    closure = {}  # target name -> names of every target it links, directly or not
    for name, target in targets.items():
        files = [f.resolve() for f in target["sources"]]
        files = [f for f in files if f.is_relative_to(src) and f.suffix in (".h", ".cpp")]
        for f in files:
            owners.setdefault(f, set()).add(name)
        include_dirs[name] = target["includes"]
        seen, todo = set(), list(target["links"])
        while todo:
            dep = todo.pop()
            if dep in seen or dep not in targets:
                continue
            seen.add(dep)
            todo.extend(targets[dep]["links"])
        closure[name] = seen

    def resolve(including, header):
        folders = [including.parent, src]
        for owner in owners.get(including, ()):
            folders += include_dirs.get(owner, [])
        for folder in folders:
            candidate = (folder / header).resolve()
            if candidate.is_file():
                return candidate
        return None

    problems = []
    files = sorted(p for p in src.rglob("*") if p.suffix in (".h", ".cpp"))
    for path in files:
        path = path.resolve()
        relative = path.relative_to(source_dir)
        if path not in owners:
            problems.append(f"{relative}: belongs to no library")
            continue
        for header in INCLUDE.findall(path.read_text(encoding="utf-8")):
            target = resolve(path, header)
            if target is None or not target.is_relative_to(src):
                continue  # generated or outside src/: the compiler reports what is missing
            if target not in owners:
                continue  # reported once, for the header itself
            for owner in sorted(owners[path]):
                if owners[target] & ({owner} | closure[owner]):
                    continue
                where = ", ".join(sorted(owners[target]))
                problems.append(f'{relative}: #include "{header}" reaches {where}, '
                                f"which {owner} does not link")
    libraries = {}
    for path, names in owners.items():
        libraries.setdefault(path.parent, set()).update(names)
    for folder, names in sorted(libraries.items()):
        relative = folder.relative_to(source_dir)
        if len(names) > 1:
            problems.append(f"{relative}/: holds files of {', '.join(sorted(names))}")

    for problem in problems:
        print(problem)
    print(f"{len(problems)} problem(s) with the layer order in {len(files)} files")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
