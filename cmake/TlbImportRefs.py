#!/usr/bin/env python3
"""Makes a widl type library refer to the interfaces of its imported libraries.

widl copies an interface into the library it compiles whenever a coclass lists it, even when
the interface belongs to an importlib'd library. Registering such a library would then claim
the foreign interfaces (Interface\\{IID}\\TypeLib) and unregistering it would delete their keys.

This rewrites the compiled library (MSFT format) in place:
  * every reference to a copy (coclass interface lists, parameter types, base interfaces)
    becomes a reference into the imported library that defines the interface;
  * each copy loses its GUID and its dual/oleautomation flags and is marked hidden and
    restricted, so that RegisterTypeLib and GetTypeInfoOfGuid no longer see it.

Grown segments are moved to the end of the file; segment offsets are absolute, and the
function records that follow the segments keep their places.

Given the widl command that compiles LIBRARY.tlb after "--", it runs that first. When the
library refers to an imported interface (a base interface, a parameter) before a coclass lists
it, widl's copy finds the IID taken, stays without one and widl warns "duplicate uuid": such a
warning about a copy this script then redirects is dropped; widl's other output is passed on.

Usage: TlbImportRefs.py LIBRARY.tlb IMPORTED.tlb... [-- WIDL ARGUMENT...]
"""
import re
import struct
import subprocess
import sys
import uuid

TKIND_INTERFACE, TKIND_DISPATCH, TKIND_COCLASS = 3, 4, 5
VT_USERDEFINED = 29
SEG_TYPEINFO, SEG_IMPORTINFO, SEG_IMPORTFILES, SEG_REFERENCES = 0, 1, 2, 3
SEG_GUIDHASH, SEG_GUID, SEG_NAME, SEG_TYPEDESC = 4, 5, 7, 9
TYPEINFO_SIZE = 0x64
IMPINFO_OFFSET_IS_GUID = 0x10000
TYPEFLAG_FHIDDEN, TYPEFLAG_FDUAL, TYPEFLAG_FOLEAUTOMATION, TYPEFLAG_FRESTRICTED = 0x10, 0x40, 0x100, 0x200


class Library:
    """A parsed MSFT type library: header, typeinfo table, segment directory, segments."""

    def __init__(self, path):
        self.path = path
        self.data = bytearray(open(path, 'rb').read())
        if self.data[:4] != b'MSFT':
            raise SystemExit('%s: not an MSFT type library' % path)
        self.header = list(struct.unpack_from('<21i', self.data, 0))
        pos = 0x54 + (4 if self.header[5] & 0x100 else 0)
        count = self.header[8]
        self.ti_offsets = list(struct.unpack_from('<%di' % count, self.data, pos))
        self.segdir_pos = pos + 4 * count
        self.segdir = [list(struct.unpack_from('<4i', self.data, self.segdir_pos + 16 * i)) for i in range(15)]
        self.segs = {}
        for i, (off, length, _, _) in enumerate(self.segdir):
            self.segs[i] = bytearray(self.data[off:off + length]) if off >= 0 else bytearray()

    def libid(self):
        return bytes(self.segs[SEG_GUID][self.header[2]:self.header[2] + 16])

    def typeinfo(self, index):
        return list(struct.unpack_from('<25i', self.segs[SEG_TYPEINFO], self.ti_offsets[index]))

    def set_typeinfo(self, index, fields):
        struct.pack_into('<25i', self.segs[SEG_TYPEINFO], self.ti_offsets[index], *fields)

    def name(self, offset):
        seg = self.segs[SEG_NAME]
        length = seg[offset + 8]
        return seg[offset + 12:offset + 12 + length].decode('latin-1')

    def guid(self, offset):
        return bytes(self.segs[SEG_GUID][offset:offset + 16]) if offset >= 0 else None

    def interfaces(self):
        """name -> (IID bytes, typekind) of the interfaces this library defines."""
        found = {}
        for i in range(len(self.ti_offsets)):
            ti = self.typeinfo(i)
            if ti[0] & 0xF in (TKIND_INTERFACE, TKIND_DISPATCH) and ti[11] >= 0:
                found[self.name(ti[13])] = (self.guid(ti[11]), ti[0] & 0xF)
        return found

    # -- allocation in the import and GUID segments, reusing entries that already exist --

    def find_guid(self, value):
        seg = self.segs[SEG_GUID]
        for off in range(0, len(seg), 24):
            if seg[off:off + 16] == value:
                return off
        return -1

    def alloc_guid(self, value, hreftype):
        off = self.find_guid(value)
        if off >= 0:
            return off
        seg, hashes = self.segs[SEG_GUID], self.segs[SEG_GUIDHASH]
        off = len(seg)
        key = 0
        for word in struct.unpack('<8h', value):
            key ^= word
        key &= 0x1F
        head = struct.unpack_from('<i', hashes, 4 * key)[0]
        seg += value + struct.pack('<2i', hreftype, head)
        struct.pack_into('<i', hashes, 4 * key, off)
        return off

    def alloc_importfile(self, imported):
        seg = self.segs[SEG_IMPORTFILES]
        guid_off = self.alloc_guid(imported.libid(), 2)
        off = 0
        while off < len(seg):
            if struct.unpack_from('<i', seg, off)[0] == guid_off:
                return off
            size = struct.unpack_from('<H', seg, off + 12)[0] >> 2
            off = (off + 14 + size + 3) & ~3
        name = imported.path.replace('\\', '/').rsplit('/', 1)[-1].encode('latin-1')
        version = imported.header[6]
        entry = struct.pack('<3iH', guid_off, self.header[4], version, (len(name) << 2) | 1) + name
        entry += b'W' * (-len(entry) % 4)
        off = len(seg)
        seg += entry
        return off

    def alloc_impinfo(self, imported, iid, typekind):
        file_off = self.alloc_importfile(imported)
        guid_off = self.alloc_guid(iid, 2)
        seg = self.segs[SEG_IMPORTINFO]
        for off in range(0, len(seg), 12):
            flags, f, g = struct.unpack_from('<3i', seg, off)
            if flags & IMPINFO_OFFSET_IS_GUID and f == file_off and g == guid_off:
                return off
        off = len(seg)
        seg += struct.pack('<3i', typekind << 24 | IMPINFO_OFFSET_IS_GUID | self.header[20], file_off, guid_off)
        self.header[20] += 1
        return off

    def save(self, original_lengths):
        """Writes the segments back; a segment that grew moves to the end of the file."""
        out = self.data
        for i, seg in self.segs.items():
            off, length = self.segdir[i][0], self.segdir[i][1]
            if len(seg) == original_lengths[i]:
                if off >= 0:
                    out[off:off + length] = seg
                continue
            out += b'W' * (-len(out) % 4)
            self.segdir[i][0], self.segdir[i][1] = len(out), len(seg)
            out += seg
        struct.pack_into('<21i', out, 0, *self.header)
        for i, entry in enumerate(self.segdir):
            struct.pack_into('<4i', out, self.segdir_pos + 16 * i, *entry)
        open(self.path, 'wb').write(out)


def compile_library(command):
    """Runs widl; its output as lines, or exits with its code when it failed."""
    run = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if run.returncode != 0:
        sys.stdout.write(run.stdout)
        raise SystemExit(run.returncode)
    return run.stdout.splitlines(True)


def pass_on(output, copied_iids):
    """widl's output, less its duplicate-IID warnings about the copies redirected here."""
    copied = {str(uuid.UUID(bytes_le=iid)) for iid in copied_iids}
    for line in output:
        found = re.fullmatch(r'warning: duplicate uuid \{([0-9a-f-]+)\}\s*', line)
        if not (found and found.group(1) in copied):
            sys.stdout.write(line)


def main(argv):
    split = argv.index('--') if '--' in argv else len(argv)
    libraries, command = argv[:split], argv[split + 1:]
    if len(libraries) < 2:
        raise SystemExit(__doc__)
    output = compile_library(command) if command else []
    copied_iids = []
    status = redirect_copies(libraries[0], libraries[1:], copied_iids)
    pass_on(output, copied_iids)
    return status


def redirect_copies(library, imports, copied_iids):
    """Rewrites library in place; the IIDs of the copies it redirected go to copied_iids."""
    lib = Library(library)
    owners = {}
    for path in imports:
        imported = Library(path)
        for name, (iid, kind) in imported.interfaces().items():
            owners.setdefault(name, (imported, iid, kind))

    lengths = {i: len(seg) for i, seg in lib.segs.items()}
    redirect = {}  # internal hreftype of a copy -> hreftype of the imported interface
    copies = []
    for i in range(len(lib.ti_offsets)):
        ti = lib.typeinfo(i)
        name = lib.name(ti[13])
        if ti[0] & 0xF in (TKIND_INTERFACE, TKIND_DISPATCH) and name in owners:
            imported, iid, kind = owners[name]
            # A copy carries the imported IID, or none when widl found that GUID taken.
            if ti[11] >= 0 and lib.guid(ti[11]) != iid:
                continue
            redirect[lib.ti_offsets[i]] = lib.alloc_impinfo(imported, iid, kind) | 1
            copies.append(i)
            copied_iids.append(iid)
    if not copies:
        return 0

    # Coclass interface lists.
    refs = lib.segs[SEG_REFERENCES]
    for i in range(len(lib.ti_offsets)):
        ti = lib.typeinfo(i)
        if ti[0] & 0xF != TKIND_COCLASS:
            continue
        off = ti[21]
        while off >= 0:
            reftype, flags, custdata, nxt = struct.unpack_from('<4i', refs, off)
            if reftype in redirect:
                struct.pack_into('<i', refs, off, redirect[reftype])
            off = nxt
    # Parameter and result types.
    descs = lib.segs[SEG_TYPEDESC]
    for off in range(0, len(descs), 8):
        word, href = struct.unpack_from('<2i', descs, off)
        if word & 0xFFFF == VT_USERDEFINED and href in redirect:
            struct.pack_into('<i', descs, off + 4, redirect[href])
    # Base interfaces of the library's own interfaces, then the copies themselves.
    for i in range(len(lib.ti_offsets)):
        ti = lib.typeinfo(i)
        if ti[0] & 0xF in (TKIND_INTERFACE, TKIND_DISPATCH) and ti[21] in redirect:
            ti[21] = redirect[ti[21]]
        if i in copies:
            ti[0] = (ti[0] & ~0xFF) | 0x20 | TKIND_INTERFACE
            ti[11] = -1
            ti[12] = (ti[12] & ~(TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION)) | TYPEFLAG_FHIDDEN | TYPEFLAG_FRESTRICTED
        lib.set_typeinfo(i, ti)
    lib.save(lengths)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
