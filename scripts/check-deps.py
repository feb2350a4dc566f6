#!/usr/bin/env python3
"""Checks that scripts/install-deps.sh names every Debian package a build used.

A package a developer installed by hand hides a missing install step until a new machine
fails; this check makes such a package visible on the machine that has it. It collects the
files a build folder used (the package folders and files CMake found, every header the
compiler read, every library and tool on the link and compile lines, the shared libraries
the built programs load), finds the package owning each (dpkg -S), and requires each owner
to be named by the install script or be a dependency, direct or indirect, of a named one
(apt-cache depends --recurse --installed).

Usage: scripts/check-deps.py BUILD_DIR [--ci]   (--ci: the install script's CI list)
"""
import glob
import os
import re
import shlex
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SYSTEM_PREFIXES = ("/usr/", "/lib/", "/lib64/", "/bin/", "/sbin/", "/etc/", "/opt/")


def run(args, check=True):
    res = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if check and res.returncode != 0:
        sys.exit(f"check-deps: {' '.join(args[:3])} failed: {res.stderr.strip()}")
    return res.stdout


def named_packages(ci):
    args = ["bash", os.path.join(ROOT, "scripts", "install-deps.sh"), "--list"]
    if ci:
        args.append("--ci")
    return run(args).split()


def dependency_closure(packages):
    """The named packages with every installed package they depend on (Depends, Pre-Depends)."""
    out = run(["apt-cache", "depends", "--recurse", "--installed", "--no-recommends",
               "--no-suggests", "--no-conflicts", "--no-breaks", "--no-replaces",
               "--no-enhances"] + packages, check=False)
    closure = set(packages)
    for line in out.splitlines():
        line = line.strip().lstrip("|")
        if not line:
            continue
        name = line.split(":", 1)[1].strip() if line.startswith(("Depends:", "PreDepends:")) else line
        name = name.strip("<>").split(":")[0]
        if name:
            closure.add(name)
    return closure


def cmake_cache_files(build):
    """Files CMake found: FILEPATH entries, and the files inside each package folder (X_DIR)."""
    files = set()
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8", errors="replace") as f:
        for line in f:
            m = re.match(r"^([A-Za-z0-9_.+-]+):(FILEPATH|PATH)=(/.*)$", line.strip())
            if not m:
                continue
            name, kind, value = m.groups()
            if kind == "FILEPATH" and os.path.isfile(value):
                files.add(value)
            elif name.endswith("_DIR") and os.path.isdir(value) and "/cmake/" in value:
                files.update(p for p in glob.glob(os.path.join(value, "*")) if os.path.isfile(p))
    return files


def ninja_files(build):
    """Every header the compiler read (ninja's dependency log) and every absolute path on the
    compile and link lines (compiler, libraries, generators)."""
    files = set()
    deps = run(["ninja", "-C", build, "-t", "deps"], check=False)
    for line in deps.splitlines():
        if line.startswith("    "):
            files.add(line.strip())
    commands = run(["ninja", "-C", build, "-t", "commands"], check=False)
    for line in commands.splitlines():
        try:
            words = shlex.split(line)
        except ValueError:
            words = line.split()
        for w in words:
            for part in re.split(r"[=,]", w):
                if part.startswith("/") and os.path.isfile(part):
                    files.add(part)
    return files


def loaded_libraries(build):
    """Shared libraries the built programs load."""
    files = set()
    for path in glob.glob(os.path.join(build, "**", "*"), recursive=True):
        if not (os.path.isfile(path) and os.access(path, os.X_OK)) or path.endswith((".sh", ".py")):
            continue
        with open(path, "rb") as f:
            if f.read(4) != b"\x7fELF":
                continue
        for line in run(["ldd", path], check=False).splitlines():
            m = re.search(r"=>\s+(/\S+)", line) or re.match(r"\s*(/\S+)", line)
            if m:
                files.add(m.group(1))
    return files


def owners(paths):
    """Package of each path; a path dpkg does not know is tried under its other usr-merge names."""
    result = {}
    candidates = {}
    for p in paths:
        forms = [p, os.path.realpath(p)]
        for f in list(forms):
            if f.startswith("/usr/lib/") or f.startswith("/usr/bin/") or f.startswith("/usr/sbin/"):
                forms.append(f[4:])
            elif f.startswith(("/lib/", "/bin/", "/sbin/", "/lib64/")):
                forms.append("/usr" + f)
        candidates[p] = forms
    every_form = sorted({f for forms in candidates.values() for f in forms})
    known = {}
    for i in range(0, len(every_form), 500):
        out = run(["dpkg", "-S"] + every_form[i:i + 500], check=False)
        for line in out.splitlines():
            if line.startswith("diversion by") or ": " not in line:
                continue
            pkgs, path = line.split(": ", 1)
            known[path] = [q.strip().split(":")[0] for q in pkgs.split(",")]
    for p, forms in candidates.items():
        for f in forms:
            if f in known:
                result[p] = known[f]
                break
    return result


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = os.path.abspath(sys.argv[1])
    ci = "--ci" in sys.argv[2:]
    named = named_packages(ci)
    allowed = dependency_closure(named)

    used = cmake_cache_files(build) | ninja_files(build) | loaded_libraries(build)
    used = {p for p in used if p.startswith(SYSTEM_PREFIXES) and not p.startswith(build)}
    owned = owners(used)

    missing = {}
    for path, pkgs in sorted(owned.items()):
        # A file shipped by several packages (a shared folder's file) is covered by any of them.
        if not any(p in allowed for p in pkgs):
            missing.setdefault(pkgs[0], path)
    print(f"check-deps: {len(used)} files used by {build}, {len(owned)} owned by "
          f"{len({p for v in owned.values() for p in v})} packages; "
          f"install list names {len(named)}, with dependencies {len(allowed)}")
    if missing:
        print("check-deps: FAILED: these packages provide files the build used, but "
              "scripts/install-deps.sh neither names them nor depends on them:")
        for pkg, path in sorted(missing.items()):
            print(f"  {pkg}   (e.g. {path})")
        print("Add to scripts/install-deps.sh: " + " ".join(sorted(missing)))
        return 1
    print("check-deps: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
