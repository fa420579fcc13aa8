#!/usr/bin/env python3
"""Makes the large sparse PDF files of the memory benchmark.

Usage: make_sparse_pdfs.py <folder> [count] [megabytes]

Each file (6 of 900 MB by default) holds a catalog, a page tree, an
information dictionary and one stream object whose data is a hole of the
file (nothing is written there, so the files take almost no disk space);
the cross-reference table and the trailer stand at the end, as usual. A
reader that holds whole files needs their full size in memory; one that
reads the pieces it needs does not.

Run the batch export over the folder, e.g.
    /usr/bin/time -v taskset -c 0-3 build/vardolin -d <folder> -x /tmp/sparse.xml -o MOPIX
and read "Maximum resident set size".
"""
import os
import sys


def make(path, size, index):
    head = b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n"
    objects = [
        b"1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n",
        b"2 0 obj\n<< /Type /Pages /Kids [] /Count 12 >>\nendobj\n",
        b"3 0 obj\n<< /Title (Sparse %d) /Author (Bench) /Producer (make_sparse_pdfs)"
        b" /CreationDate (D:20240101120000Z) >>\nendobj\n" % index,
    ]
    offsets = []
    body = head
    for o in objects:
        offsets.append(len(body))
        body += o
    offsets.append(len(body))
    stream_head = b"4 0 obj\n<< /Length %d >>\nstream\n"
    tail_of_stream = b"\nendstream\nendobj\n"
    # The table and trailer take a fixed size once the offsets are known.
    def table(xref):
        t = b"xref\n0 5\n0000000000 65535 f \n"
        for off in offsets:
            t += b"%010d 00000 n \n" % off
        t += b"trailer\n<< /Size 5 /Root 1 0 R /Info 3 0 R >>\nstartxref\n%d\n%%%%EOF\n" % xref
        return t
    fixed = len(body) + len(stream_head % 0) + 12 + len(tail_of_stream) + len(table(10 ** 11))
    length = max(0, size - fixed)
    start = body + stream_head % length
    xref = len(start) + length + len(tail_of_stream)
    end = tail_of_stream + table(xref)
    with open(path, "wb") as f:
        f.write(start)
        f.seek(len(start) + length)
        f.write(end)


def main():
    folder = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 6
    megabytes = int(sys.argv[3]) if len(sys.argv) > 3 else 900
    os.makedirs(folder, exist_ok=True)
    for i in range(count):
        make(os.path.join(folder, "sparse-%d.pdf" % (i + 1)), megabytes * 1000 * 1000, i + 1)


if __name__ == "__main__":
    main()
