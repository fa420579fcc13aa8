#!/usr/bin/env python3
"""Makes the mixed tree the export benchmark reads.

Usage: make_export_tree.py <folder> [scale]

One subfolder per family, 20 files to a folder below it: office documents
(copies of the compound-file fixtures), PDF files, JPEG images, HTML pages,
OpenOffice.org files and plain files. Scale 1 gives 1,720 files, about 30 MB.
The content is fixed (no randomness), so every run reads the same bytes.
"""
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "..", "tests", "fixtures")
OFFICE = ["calc-short.xls", "cp1200-with-links.doc", "cp1252-summary-only.doc",
          "v4-sectors-no-user-section.xls", "writer-long-comment.doc"]
OPENOFFICE = ["meta-deflated.sxw", "meta-stored.sxw", "two-blocks.sxw"]


def filler(n, seed):
    line = ("Line %d of the filler text of a benchmark file.\n" % seed).encode()
    return (line * (n // len(line) + 1))[:n]


def pdf(i):
    body = filler(8000 + (i % 7) * 9000, i)
    head = b"%PDF-1.4\n"
    obj1 = b"1 0 obj\n<< /Title (Report %d) /Author (Bench) /Producer (Generator) >>\nendobj\n" % i
    obj2 = b"2 0 obj\n<< /Length %d >>\nstream\n" % len(body) + body + b"\nendstream\nendobj\n"
    off1 = len(head)
    off2 = off1 + len(obj1)
    xref = len(head) + len(obj1) + len(obj2)
    table = b"xref\n0 3\n0000000000 65535 f \n%010d 00000 n \n%010d 00000 n \n" % (off1, off2)
    trailer = b"trailer\n<< /Size 3 /Info 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % xref
    return head + obj1 + obj2 + table + trailer


def jpeg(i, iptc):
    # The fixture's IPTC block, then image data, then the end marker.
    start = iptc[:-2] if iptc.endswith(b"\xff\xd9") else iptc
    return start + b"\xff\xda\x00\x08\x01\x01\x00\x00\x3f\x00" + filler(15000 + (i % 5) * 8000, i) + b"\xff\xd9"


def html(i):
    return (b"<html><head><title>Page %d</title><meta name=\"author\" content=\"Bench\">"
            b"<meta name=\"DC.Subject\" content=\"tests\">\n</head>\n<body><p>" % i
            + filler(4000 + (i % 9) * 2000, i) + b"</p></body></html>\n")


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    root = sys.argv[1]
    scale = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    iptc = open(os.path.join(FIXTURES, "readers", "iptc", "keywords.jpg"), "rb").read()
    counts = {"office": 500, "pdf": 300, "images": 300, "html": 250, "openoffice": 120, "plain": 250}
    for family, count in counts.items():
        for i in range(count * scale):
            folder = os.path.join(root, family, "%03d" % (i // 20))
            if family == "office":
                name = OFFICE[i % len(OFFICE)]
                os.makedirs(folder, exist_ok=True)
                base, ext = os.path.splitext(name)
                shutil.copyfile(os.path.join(FIXTURES, "ole", name), os.path.join(folder, "%s %d%s" % (base, i, ext)))
            elif family == "openoffice":
                name = OPENOFFICE[i % len(OPENOFFICE)]
                os.makedirs(folder, exist_ok=True)
                shutil.copyfile(os.path.join(FIXTURES, "readers", "openoffice", name),
                                os.path.join(folder, "%d %s" % (i, name)))
            elif family == "pdf":
                write(os.path.join(folder, "report %d.pdf" % i), pdf(i))
            elif family == "images":
                write(os.path.join(folder, "photo %d.jpg" % i), jpeg(i, iptc))
            elif family == "html":
                write(os.path.join(folder, "page %d.html" % i), html(i))
            else:
                write(os.path.join(folder, "notes %d.txt" % i), filler(2000 + (i % 11) * 6000, i))
    return 0


if __name__ == "__main__":
    sys.exit(main())
