#!/usr/bin/python3
"""Independent check of a compound file for the property tests.

Opens the file with olefile in strict mode (any defect raises) and prints one
JSON object: the sector size, a digest of every stream, olefile's summary
values (as olefile itself reads them in 'olefile'), and for each section of
both property streams every property's bytes (from its offset to the next one)
plus, from the user-defined section, the (id, name, type, value) of each named
property in table order. olefile reads only the first section of a property
stream, so the sections are read here.
"""
import codecs
import hashlib
import json
import struct
import sys

import olefile

FMTID_USER = bytes.fromhex('05d5cdd59c2e1b10939708002b2cf9ae')
CODECS = {1252: 'cp1252', 1200: 'utf-16-le', 65001: 'utf-8'}


def sections(data):
    out = []
    count = struct.unpack_from('<I', data, 24)[0]
    for i in range(count):
        fmtid = data[28 + 20 * i: 44 + 20 * i]
        offset = struct.unpack_from('<I', data, 44 + 20 * i)[0]
        size, n = struct.unpack_from('<II', data, offset)
        body = data[offset: offset + size]
        table = [struct.unpack_from('<II', body, 8 + 8 * k) for k in range(n)]
        ends = sorted(set(o for _, o in table)) + [size]
        props = [(pid, body[o: ends[ends.index(o) + 1]]) for pid, o in table]
        out.append((fmtid, props))
    return out


def codec(cp):
    """The codec of a code page; Windows-1252 for one Python does not know
    (code page 0 and the like), as the program reads it."""
    name = CODECS.get(cp, 'cp%d' % cp)
    try:
        codecs.lookup(name)
    except LookupError:
        return 'cp1252'
    return name


def text(raw, cp):
    kind, = struct.unpack_from('<H', raw, 0)
    length, = struct.unpack_from('<I', raw, 4)
    if kind == 31:
        return raw[8: 8 + 2 * length].decode('utf-16-le').split('\0')[0]
    return raw[8: 8 + length].decode(codec(cp)).split('\0')[0]


def user_properties(props):
    cp = next(struct.unpack_from('<H', raw, 4)[0] for pid, raw in props if pid == 1)
    names = {}
    raw = next((raw for pid, raw in props if pid == 0), None)
    if raw is not None:
        n, = struct.unpack_from('<I', raw, 0)
        at = 4
        for _ in range(n):
            pid, length = struct.unpack_from('<II', raw, at)
            size = 2 * length if cp == 1200 else length
            names[pid] = raw[at + 8: at + 8 + size].decode(codec(cp)).split('\0')[0]
            at += 8 + size
            if cp == 1200:
                at += -size % 4
    out = []
    for pid, raw in props:
        if pid in (0, 1) or pid >= 0x80000000 or pid not in names:
            continue
        kind, = struct.unpack_from('<H', raw, 0)
        if kind in (30, 31):
            value = text(raw, cp)
        elif kind == 3:
            value = struct.unpack_from('<i', raw, 4)[0]
        elif kind == 5:
            value = struct.unpack_from('<d', raw, 4)[0]
        elif kind == 11:
            value = struct.unpack_from('<H', raw, 4)[0] != 0
        elif kind == 64:
            value = struct.unpack_from('<Q', raw, 4)[0]
        else:
            value = None
        out.append([pid, names[pid], kind, value])
    return out


def main():
    ole = olefile.OleFileIO(sys.argv[1], raise_defects=olefile.DEFECT_INCORRECT)
    result = {'sector_size': ole.sectorsize, 'streams': {}, 'sections': {}, 'user': None}
    for path in ole.listdir(streams=True, storages=False):
        name = '/'.join(path)
        data = ole.openstream(path).read()
        result['streams'][name] = hashlib.sha256(data).hexdigest()
        if name in ('\x05SummaryInformation', '\x05DocumentSummaryInformation'):
            for i, (fmtid, props) in enumerate(sections(data)):
                key = '%s#%d' % (name[1:], i)
                result['sections'][key] = {str(pid): raw.hex() for pid, raw in props}
                if fmtid == FMTID_USER:
                    result['user'] = user_properties(props)
    # Text values of the first sections, decoded by their code page.
    result['summary'] = {}
    wanted = {'title': ('SummaryInformation#0', 2), 'author': ('SummaryInformation#0', 4),
              'comments': ('SummaryInformation#0', 6), 'revision_number': ('SummaryInformation#0', 9),
              'category': ('DocumentSummaryInformation#0', 2),
              'manager': ('DocumentSummaryInformation#0', 14),
              'company': ('DocumentSummaryInformation#0', 15)}
    for attr, (key, pid) in wanted.items():
        props = result['sections'].get(key, {})
        raw = bytes.fromhex(props[str(pid)]) if str(pid) in props else None
        cp = struct.unpack_from('<H', bytes.fromhex(props['1']), 4)[0] if '1' in props else 1252
        result['summary'][attr] = text(raw, cp) if raw else None
    # What olefile's own reader makes of the first summary section: wide
    # text as text (olefile keeps its terminating NUL), other text as its
    # bytes (hex).
    meta = ole.get_metadata()
    result['olefile'] = {'codepage': meta.codepage}
    for attr in ('title', 'author', 'company'):
        value = getattr(meta, attr)
        result['olefile'][attr] = value.hex() if isinstance(value, bytes) else value.rstrip('\0') if value else value
    print(json.dumps(result))


if __name__ == '__main__':
    main()
