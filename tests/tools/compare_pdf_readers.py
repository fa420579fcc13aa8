#!/usr/bin/env python3
"""Compares the PDF reader with pdfinfo, field by field, over real PDF files.

    compare_pdf_readers.py DUMP FOLDER_OR_LIST [--json OUT] [--baseline OLD_DUMP]

DUMP is the pdf_fields_dump program (cmake --build build --target
pdf_fields_dump); the files are every *.pdf under FOLDER, or the paths listed
one a line in a file. Each file is read by DUMP and by `pdfinfo -enc UTF-8`
(which decodes the strings to UTF-8; both sides' texts are compared with runs
of white space and control characters as one blank, ends trimmed, as the
program cleans texts it shows). Prints, over the files pdfinfo reads, how many
agree on all of title, author, subject, keywords, creator, producer and page
count, and each field's count; with --baseline, the same for another build of
the reader (the code before a change) and the fields that went from agreeing
to not (and back). Keep the files outside the repository."""
import argparse
import json
import os
import re
import subprocess
import sys
import unicodedata
from concurrent.futures import ThreadPoolExecutor

FIELDS = ["Title", "Author", "Subject", "Keywords", "Creator", "Producer", "Pages"]
TEXTS = FIELDS[:-1]
KEYS = ["Title", "Subject", "Keywords", "Author", "Creator", "Producer", "CreationDate", "ModDate",
        "Custom Metadata", "Metadata Stream", "Tagged", "UserProperties", "Suspects", "Form", "JavaScript",
        "Pages", "Encrypted", "Page size", "Page rot", "File size", "Optimized", "PDF version"]
KEY_LINE = re.compile(r"^(%s):\s?(.*)$" % "|".join(re.escape(k) for k in KEYS))


def pdfinfo(path):
    try:
        run = subprocess.run(["pdfinfo", "-enc", "UTF-8", path], capture_output=True, timeout=120)
    except subprocess.TimeoutExpired:
        return {"error": "timed out"}
    out = {}
    last = None
    for line in run.stdout.decode("utf-8", "replace").split("\n"):
        m = KEY_LINE.match(line)
        if m:
            last = m.group(1)
            out[last] = m.group(2).lstrip(" ")
        elif last in TEXTS:
            out[last] += "\n" + line  # a value holding line breaks
    if run.returncode != 0 or "Pages" not in out:
        out["error"] = "exit %d: %s" % (run.returncode, run.stderr.decode("utf-8", "replace")[:200])
    return out


def reader(dump, path):
    try:
        run = subprocess.run([dump], input=os.fsencode(path) + b"\n", capture_output=True, timeout=120)
    except subprocess.TimeoutExpired:
        return {"error": "timed out"}
    if run.returncode != 0 or not run.stdout.strip():
        return {"error": "exit %d" % run.returncode}
    return json.loads(run.stdout)


def cleaned(text):
    text = unicodedata.normalize("NFC", text or "")
    text = "".join(" " if c.isspace() or unicodedata.category(c) in ("Cc", "Zl", "Zp") else c for c in text)
    return re.sub(" +", " ", text).strip()


def compare(dump, paths, info):
    with ThreadPoolExecutor(3) as pool:
        read = dict(zip(paths, pool.map(lambda p: reader(dump, p), paths)))
    results = {}
    for p in paths:
        fields = {}
        for f in FIELDS:
            a, b = cleaned(info[p].get(f, "")), cleaned(read[p].get(f, ""))
            fields[f] = {"pdfinfo": a, "reader": b, "same": a == b}
        results[p] = {"pdfinfo_error": info[p].get("error"), "reader_error": read[p].get("error"),
                      "encrypted": info[p].get("Encrypted", "no").startswith("yes"), "fields": fields}
    return results


def summary(name, results):
    usable = [p for p in results if not results[p]["pdfinfo_error"]]
    print("%s: %d files, pdfinfo reads %d; the reader failed (crash, time-out) on %d"
          % (name, len(results), len(usable), sum(1 for r in results.values() if r["reader_error"])))
    print("  files agreeing on all %d fields: %d / %d"
          % (len(FIELDS), sum(all(v["same"] for v in results[p]["fields"].values()) for p in usable), len(usable)))
    total = 0
    for f in FIELDS:
        same = sum(results[p]["fields"][f]["same"] for p in usable)
        shown = [p for p in usable if results[p]["fields"][f]["pdfinfo"]]
        total += same
        print("  %-9s %5d / %d   (where pdfinfo shows one: %d / %d)"
              % (f, same, len(usable), sum(results[p]["fields"][f]["same"] for p in shown), len(shown)))
    print("  fields agreeing: %d / %d" % (total, len(usable) * len(FIELDS)))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("dump")
    parser.add_argument("files")
    parser.add_argument("--json")
    parser.add_argument("--baseline")
    args = parser.parse_args()
    if os.path.isdir(args.files):
        paths = sorted(os.path.join(d, n) for d, _, names in os.walk(args.files) for n in names
                       if n.lower().endswith(".pdf"))
    else:
        with open(args.files, encoding="utf-8", errors="surrogateescape") as f:
            paths = [line.rstrip("\n") for line in f if line.strip()]
    with ThreadPoolExecutor(3) as pool:
        info = dict(zip(paths, pool.map(pdfinfo, paths)))
    after = compare(args.dump, paths, info)
    if args.baseline:
        before = compare(args.baseline, paths, info)
        summary("baseline", before)
        for p in paths:
            if after[p]["pdfinfo_error"]:
                continue
            for f in FIELDS:
                was, now = before[p]["fields"][f]["same"], after[p]["fields"][f]["same"]
                if was != now:
                    print("  %s %s: %s" % ("now agrees" if now else "NO LONGER AGREES", f, p))
    summary("reader", after)
    if args.json:
        with open(args.json, "w", encoding="utf-8") as f:
            json.dump(after, f, indent=1, ensure_ascii=False)
    for p in paths:
        r = after[p]
        if r["pdfinfo_error"]:
            continue
        differ = {f: (v["pdfinfo"][:60], v["reader"][:60]) for f, v in r["fields"].items() if not v["same"]}
        if differ:
            print("differs%s: %s %s" % (" (encrypted)" if r["encrypted"] else "", p, differ))
    return 0


if __name__ == "__main__":
    sys.exit(main())
