#!/usr/bin/env python3
"""Breaks the resident memory of one process down by what is mapped, from a
copy of /proc/PID/smaps (bench/desktop.sh --smaps DIR keeps them), and
prints it beside a second process's:

  smaps.py PROGRAM.smaps REFERENCE.smaps [--libraries]

Groups: the executable, shared libraries by family, the C heap, other
anonymous memory (thread stacks, malloc arenas of threads, Qt's allocations
made with mmap), font caches, X shared memory, locale files, other files.
--libraries lists every library with its resident size instead.
"""

import re
import sys

HEADER = re.compile(r"^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*)$")

FAMILIES = (
    ("Qt", ("libQt6",)),
    ("Qt plug-ins", ("/qt6/plugins/",)),
    ("fonts (fontconfig, freetype, harfbuzz, expat, png)",
     ("libfontconfig", "libfreetype", "libharfbuzz", "libexpat", "libgraphite2", "libpng", "libbrotli")),
    ("X (xcb, X11, xkbcommon)", ("libxcb", "libX", "libxkbcommon", "libSM", "libICE")),
    ("OpenSSL libcrypto", ("libcrypto",)),
    ("ICU", ("libicu",)),
    ("GLib, D-Bus, systemd", ("libglib", "libdbus", "libsystemd", "libgcrypt", "libgpg-error", "libpcre2",
                              "liblzma", "liblz4", "libzstd", "libcap")),
    ("C and C++ runtime", ("libc.so", "libstdc++", "libm.so", "libgcc_s", "ld-linux", "libgomp")),
)


def group(name: str, executable: str) -> str:
    if name == executable:
        return "executable"
    if name == "[heap]":
        return "C heap ([heap])"
    if name in ("[stack]",):
        return "main thread stack"
    if name == "" :
        return "anonymous (thread stacks and arenas, mmap'ed blocks)"
    if name.startswith("/var/cache/fontconfig/"):
        return "font caches (fontconfig)"
    if name.startswith("/usr/share/fonts/"):
        return "font files"
    if name.startswith("/SYSV") or name.startswith("/memfd:") or name.startswith("/dev/shm"):
        return "shared memory (X MIT-SHM images)"
    if name.startswith("/usr/lib/locale/") or "gconv" in name:
        return "locale files"
    if name.startswith("["):
        return "kernel ([vdso], [vvar])"
    if ".so" in name:
        for family, keys in FAMILIES:
            if any(k in name for k in keys):
                return "libraries: " + family
        return "libraries: other"
    return "other files"


def read(path: str) -> tuple[dict[str, list[int]], str]:
    """name -> [rss_kb, pss_kb] per mapping name, and the executable's name
    (the first mapping)."""
    out: dict[str, list[int]] = {}
    name = None
    executable = None
    with open(path) as f:
        for line in f:
            m = HEADER.match(line)
            if m and not line.split()[0].endswith(":"):
                name = m.group(1).strip()
                if name.endswith(" (deleted)"):
                    name = name[: -len(" (deleted)")]
                if executable is None:
                    executable = name
                out.setdefault(name, [0, 0])
            elif line.startswith("Rss:"):
                out[name][0] += int(line.split()[1])
            elif line.startswith("Pss:"):
                out[name][1] += int(line.split()[1])
    return out, executable or ""


def by_group(maps: dict[str, list[int]], executable: str) -> dict[str, int]:
    groups: dict[str, int] = {}
    for name, (rss, _pss) in maps.items():
        g = group(name, executable)
        groups[g] = groups.get(g, 0) + rss
    return groups


def main() -> None:
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    if len(args) != 2:
        sys.exit(__doc__)
    (prog, pexe), (ref, rexe) = read(args[0]), read(args[1])
    if "--libraries" in sys.argv:
        names = sorted({n for n in prog} | {n for n in ref},
                       key=lambda n: -(prog.get(n, [0])[0] - ref.get(n, [0])[0]))
        print("| mapping | program RSS kB | reference RSS kB | difference |")
        print("| --- | ---: | ---: | ---: |")
        for n in names:
            if n in (pexe, rexe) or not (".so" in n):
                continue
            p, r = prog.get(n, [0])[0], ref.get(n, [0])[0]
            if p or r:
                print(f"| {n.rsplit('/', 1)[-1]} | {p} | {r} | {p - r:+d} |")
        return
    pg, rg = by_group(prog, pexe), by_group(ref, rexe)
    names = sorted(set(pg) | set(rg), key=lambda g: -(pg.get(g, 0) - rg.get(g, 0)))
    print("| what | program RSS kB | reference RSS kB | difference |")
    print("| --- | ---: | ---: | ---: |")
    for g in names:
        p, r = pg.get(g, 0), rg.get(g, 0)
        print(f"| {g} | {p} | {r} | {p - r:+d} |")
    tp, tr = sum(pg.values()), sum(rg.values())
    print(f"| all | {tp} | {tr} | {tp - tr:+d} |")


if __name__ == "__main__":
    main()
