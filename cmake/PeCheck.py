#!/usr/bin/env python3
"""Static check of a built module, with objdump alone (no Wine): the image format of the
build's architecture, the exports at their ordinals under their exact names, and the
resources the host and the registrar look for.

Usage: PeCheck.py --objdump TOOL --arch i686|x86_64 --file DLL
                  [--export NAME@ORDINAL ...] [--resource TYPE[/NAME] ...]
TYPE and NAME are a number (16) or a name (TYPELIB); NAME may be omitted.
"""
import argparse
import re
import subprocess
import sys

FORMATS = {"i686": ("pei-i386", "010b", "PE32"), "x86_64": ("pei-x86-64", "020b", "PE32+")}


def parse_exports(text):
    """Maps export name -> ordinal from objdump's export tables."""
    base = None
    m = re.search(r"Ordinal Base (\d+)", text)
    if m:
        base = int(m.group(1))
    names = {}
    section = re.search(r"\[Ordinal/Name Pointer\] Table\n(.*?)(?:\n\s*\n|\Z)", text, re.S)
    if section and base is not None:
        for line in section.group(1).splitlines():
            m = re.match(r"\s*\[\s*(\d+)\]\s+(\S+)", line)
            if m:
                names[m.group(2)] = int(m.group(1)) + base
    return names


def parse_resources(text):
    """Returns {type: set(names)} of the resource directory; ids as decimal text."""
    section = re.search(r"The \.rsrc Resource Directory section:\n(.*?)(?:\n\s*\n|\Z)", text, re.S)
    resources = {}
    current = None
    if not section:
        return resources
    for line in section.group(1).splitlines():
        m = re.match(r"[0-9a-f]+( +)Entry: (?:ID: 0x([0-9a-f]+)|name: .*?: (\S+)),", line)
        if not m:
            continue
        depth = len(m.group(1))
        key = str(int(m.group(2), 16)) if m.group(2) else m.group(3)
        if depth == 3:
            current = key
            resources.setdefault(current, set())
        elif depth == 5 and current is not None:
            resources[current].add(key)
    return resources


def normalise(name):
    return str(int(name)) if name.isdigit() else name.upper()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--objdump", required=True)
    ap.add_argument("--arch", required=True, choices=sorted(FORMATS))
    ap.add_argument("--file", required=True)
    ap.add_argument("--export", action="append", default=[])
    ap.add_argument("--resource", action="append", default=[])
    args = ap.parse_args()

    text = subprocess.run([args.objdump, "-p", args.file], check=True,
                          capture_output=True, text=True).stdout
    faults = []
    fmt, magic, kind = FORMATS[args.arch]
    if f"file format {fmt}" not in text or not re.search(rf"Magic\s+{magic}", text):
        faults.append(f"not a {kind} image of {args.arch} ({fmt}, magic {magic})")

    exports = parse_exports(text)
    for spec in args.export:
        name, ordinal = spec.split("@")
        if name not in exports:
            faults.append(f"export {name} missing (exports: {', '.join(sorted(exports))})")
        elif exports[name] != int(ordinal):
            faults.append(f"export {name} at ordinal {exports[name]}, expected {ordinal}")

    resources = parse_resources(text)
    for spec in args.resource:
        rtype, _, rname = spec.partition("/")
        rtype = normalise(rtype)
        if rtype not in resources:
            faults.append(f"no {rtype} resource (types: {', '.join(sorted(resources))})")
        elif rname and normalise(rname) not in resources[rtype]:
            faults.append(f"no {rtype} resource {rname} (has {', '.join(sorted(resources[rtype]))})")

    for fault in faults:
        print(f"{args.file}: {fault}")
    if not faults:
        print(f"{args.file}: {kind} {args.arch}, {len(args.export)} exports and "
              f"{len(args.resource)} resources as expected")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
