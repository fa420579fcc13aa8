#!/usr/bin/env python3
"""Checks the includes of src/ against the layering of the folders.

Logic, lower first: platform, readers, config, then scan, xmlexport and
reports side by side, then batch. A logic file includes only its own folder
and lower ones, and no widget header. platform/widgets sits on platform and
may use widgets. The windows form layers too, on any logic and
platform/widgets: windowcontext (what the main window offers the other
windows: its context, the state they share, the scan's window side) includes
no window folder; the dialogs' folders (settings, modify, reports/dialogs,
xmlexport/dialogs) may include windowcontext and each other, never
mainwindow; mainwindow, which launches them, may include them all.

Nor do two files call each other: no circle of includes between the units
(a .h and its .cpp) of the logic folders, of platform/widgets or of the
windows. A window's sub-dialog that works on the window takes an interface
the window implements (the main window offers ContexteFenetre) instead of
including the window. src/main.cpp stands outside: it may include anything.

Between the window folders, includes of code go one way: when a folder's
files include a unit with code of another window folder (a header with a
.cpp beside it), no file of that folder includes a unit with code of the
first, directly or around a circle of folders. A dialog reaches another
through the interfaces it offers, headers without code of their own.

Both forms of include are checked: "config/x.h" and <config/x.h> reach the
same header of src/ (the compiler searches src/ for both), so an include in
angle brackets whose path starts with a folder of src/ is held to the same
rules; other angle-bracket includes are the system's and Qt's headers, and only
the widget rule applies to them. A header-only include of a higher folder would
build and link, since it calls no code: this check is what refuses it.

The includes are the compiler's. The check reads the include lines, for their
line and their spelling, and has the compiler (CXX, or c++) read every file of
src/ on its own, headers and any other file too (.inc, .hpp...), with src/
searched for both forms of include as the build does, to take what it includes
that no line spells out: a directive continued on the next line, with a
comment or the "%:" digraph in it, #import, a macro naming the header, a path
through "./", a file of src/ itself found for a name in angle brackets (only
main.cpp stands there). The same rules hold for those, told with the line the
compiler read them at. The system's and Qt's folders are not searched: the
compiler names their headers without reading them, which keeps the check fast.

Includes name a header from src/ ("config/x.h"): one written with "../", in
either form, would reach a folder the rule above does not see, and is refused.
So is an include in quotes that does not name its folder under src/ ("b.h"),
or that the compiler finds elsewhere: it looks for a quoted name beside the
including file first, then in src/, so "b.h" in src/modify/a.h is
src/modify/b.h, and "modify/b.h" in src/settings/x.cpp is
src/settings/modify/b.h when that file exists. The check reads each include
where the compiler finds it, and refuses those that do not say so.

File names are bytes: outside src/platform/, no file hands a path to QFile,
QFileInfo, QDir, QSaveFile, QDirIterator, QLockFile or QTemporaryFile, which
re-encode a name that is not UTF-8 (and so reach another file, or none), be it
by a constructor, std::make_unique/make_shared, setFileName or setFile; files
are reached through the byte-keeping functions of src/platform/. The code is
read as the compiler reads it, comments and literals aside and lines joined,
so a path may stand on the line after the class, in a macro, or be given later
to emplace on an std::optional (or a list) of the class. Functions of those classes that only work on the
text (QDir::cleanPath...) or name a folder of the system (QDir::homePath...)
are no such use. A few files may use one of those classes on paths known to be
the program's own or the system's: they are listed, with the reason, in
PATH_CLASS_ALLOWED.

Usage: check_layers.py <source tree> <QtWidgets include folder>
Prints every offending line and exits 1 when there is one.
"""
import os
import bisect
import concurrent.futures
import functools
import posixpath
import re
import shlex
import subprocess
import sys

LOGIC = {
    "platform": 0,
    "readers": 1,
    "config": 2,
    "scan": 3,
    "xmlexport": 3,
    "reports": 3,
    "batch": 4,
}
WIDGETS = "platform/widgets"
CONTEXT = "windowcontext"
MAIN_WINDOW = "mainwindow"
DIALOGS = {"settings", "modify", "reports/dialogs", "xmlexport/dialogs"}
WINDOWS = DIALOGS | {MAIN_WINDOW, CONTEXT}

# Outside src/platform/, the files that may hand a path to one of the classes,
# and why: (file under src/, class) -> the reason.
PATH_CLASS_ALLOWED = {
    ("config/fichier_langue.cpp", "QDir"): "lists the program's own Language folder",
    ("config/fichier_langue.cpp", "QFileInfo"): "the program's own language files",
}
PATH_CLASSES = ("QFile", "QFileInfo", "QDir", "QSaveFile", "QDirIterator", "QLockFile", "QTemporaryFile")
# Static functions that touch no file: they work on the text or name a folder
# of the system.
PATH_CLASS_TEXT_ONLY = {
    "cleanPath", "isAbsolutePath", "isRelativePath", "currentPath", "homePath", "tempPath", "rootPath",
    "separator", "toNativeSeparators", "fromNativeSeparators", "listSeparator", "encodeName", "decodeName",
}
_CLASS = r"(" + "|".join(sorted(PATH_CLASSES, key=len, reverse=True)) + r")"
PATH_CLASS_USE = [
    # A temporary or a named object built from something: QFile(path), QDir d(path),
    # new QLockFile(path).
    re.compile(r"\b" + _CLASS + r"\b\s*(?:\w+\s*)?[({]\s*[^)}\s]"),
    # One made by a helper: std::make_unique<QFile>(path), std::make_optional<QFile>(path).
    re.compile(r"\bmake_(?:unique|shared|optional)\s*<\s*" + _CLASS + r"\s*>\s*[({]\s*[^)}\s]"),
    # A static function given a path: QFile::exists(path).
    re.compile(r"\b" + _CLASS + r"::(\w+)\s*\("),
]
# A path given to an object already built: file.setFileName(path), info.setFile(path).
PATH_SETTERS = {"setFileName": "QFile", "setFile": "QFileInfo"}
PATH_SETTER_USE = re.compile(r"(?:\.|->)\s*(" + "|".join(PATH_SETTERS) + r")\s*\(\s*[^)\s]")


# What the compiler reads of a file: the line splices it joins and the
# comments, literals and directives whose text is no code.
LINE_SPLICE = re.compile(r"\\\r?\n")
NOT_CODE = re.compile(
    r"//[^\n]*"
    r"|/\*.*?\*/"
    r'|\b(?:u8|u|U|L)?R"([^()\\\s]{0,16})\(.*?\)\1"'
    r'|(?:\b(?:u8|u|U|L))?"(?:\\.|[^"\\\n])*"'
    r"|(?:(?<![\w'])|(?<![\w'])(?:u8|u|U|L))'(?:\\.|[^'\\\n])*'"
    r"|^[ \t]*(?:#|%:)[^\n]*",
    re.S | re.M)


DIRECTIVE = re.compile(r"[ \t]*(?:#|%:)[ \t]*(\w*)")


@functools.lru_cache(maxsize=None)
def code_of(text):
    """The code of a file as the compiler reads it, and where each of its lines began.

    Lines joined by a backslash are one; comments and the contents of string and
    character literals become blanks, and so do the directives other than
    #define (an include names a class in angle brackets, a #pragma or #error
    says text), keeping every new line, so a pattern may run over several lines
    and a place in the code still finds its line of the file (line_of)."""
    joined = LINE_SPLICE.sub("", text)
    # Where each splice sits in the joined text.
    spliced_at = []
    removed = 0
    for m in LINE_SPLICE.finditer(text):
        spliced_at.append(m.start() - removed)
        removed += len(m.group(0))

    def blank(m):
        token = m.group(0)
        directive = DIRECTIVE.match(token)
        if directive and directive.group(1) == "define":
            # A macro's body is code, once its comments and literals are blanked.
            return token[:directive.end()] + NOT_CODE.sub(blank, token[directive.end():])
        if directive or token.startswith(("//", "/*")):
            return re.sub(r"[^\n]", " ", token)
        quote = token[-1]
        opening = token.index(quote) + 1
        return token[:opening] + re.sub(r"[^\n]", " ", token[opening:-1]) + quote

    return NOT_CODE.sub(blank, joined), spliced_at


def line_of(code, spliced_at, at):
    """The line of the file where the character `at` of the code stands."""
    return code.count("\n", 0, at) + 1 + bisect.bisect_right(spliced_at, at)


# A path handed to an object the code builds in place: std::optional<QFile>
# then file.emplace(path), or a list of them and list.emplace_back(path).
HELD_CLASS = re.compile(r"<\s*" + _CLASS + r"\s*>\s*[&*]?\s*(\w+)\s*(?=[;={(,)\[])")
BUILT_IN_PLACE = re.compile(r"<\s*" + _CLASS + r"\s*>\s*(?:\w+\s*)?[({]\s*(?:std\s*::\s*)?in_place\b")


def path_class_uses(relative, text, unit_texts=()):
    """The lines of a file outside src/platform/ that hand a path to one of
    PATH_CLASSES. `unit_texts` are the other files of its unit (its header),
    where an object built in place may be declared."""
    found = []
    if relative.startswith("platform/"):
        return found
    code, spliced_at = code_of(text)
    uses = []
    for pattern in PATH_CLASS_USE:
        for m in pattern.finditer(code):
            if pattern.groups == 2 and m.group(2) in PATH_CLASS_TEXT_ONLY:
                continue
            uses.append((m.start(), m.group(1)))
    uses.extend((m.start(), PATH_SETTERS[m.group(1)]) for m in PATH_SETTER_USE.finditer(code))
    uses.extend((m.start(), m.group(1)) for m in BUILT_IN_PLACE.finditer(code))
    held = {}
    for other in (code, *(code_of(t)[0] for t in unit_texts)):
        for m in HELD_CLASS.finditer(other):
            held.setdefault(m.group(2), m.group(1))
    for name, cls in held.items():
        emplace = re.compile(r"\b" + name + r"\s*(?:\.|->)\s*emplace(?:_back|_front)?\s*\(\s*[^)\s]")
        uses.extend((m.start(), cls) for m in emplace.finditer(code))
    for at, cls in sorted(uses):
        if (relative, cls) in PATH_CLASS_ALLOWED:
            continue
        found.append(f"{relative}:{line_of(code, spliced_at, at)}: hands a path to {cls}; reach the file through "
                     f"src/platform/ (native_path, file_operations, folder_enumeration)")
    return found


INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def folder_of(relative):
    """The layer folder of a path under src/ ("" for src/main.cpp)."""
    parts = relative.split("/")[:-1]
    if len(parts) >= 2 and "/".join(parts[:2]) in (WIDGETS, "reports/dialogs", "xmlexport/dialogs"):
        return "/".join(parts[:2])
    return parts[0] if parts else ""


def quoted_target(src, relative, header):
    """The file under src/ a quoted include names, found as the compiler finds it:
    beside the including file first, then in src/."""
    beside = posixpath.normpath(posixpath.join(posixpath.dirname(relative), header))
    if os.path.isfile(os.path.join(src, beside)):
        return beside
    return header


def allowed(source, target):
    """Whether a file of folder `source` may include one of folder `target`."""
    if source == "" or source == MAIN_WINDOW:
        return True
    if source in DIALOGS:
        return target != MAIN_WINDOW
    if source == CONTEXT:
        return target not in WINDOWS or target == CONTEXT
    if source == WIDGETS:
        return target in (WIDGETS, "platform")
    if target == source:
        return True
    if target not in LOGIC:
        return False  # windows or widget layers
    return LOGIC[target] < LOGIC[source]


def circles(graph):
    """The groups of units that include each other (strongly connected)."""
    index, low, stack, on, found = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in sorted(graph.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                found.append(sorted(group))

    for v in sorted(graph):
        if v not in index:
            visit(v)
    return found


# The compiler reads each file of src/ on its own, as the build compiles a
# file (src/ searched for both forms of include), but without the system's
# folders: their headers, and Qt's, it names without reading them. -M with -MG
# lists every header it takes, found or not; -H prints the ones it found as a
# tree, each under the file that included it.
def compiler_command(src):
    return [*shlex.split(os.environ.get("CXX") or "c++"), "-x", "c++", "-std=c++20", "-nostdinc", "-nostdinc++",
            "-M", "-MG", "-H", "-I", src]


class Reading:
    """What the compiler took in reading one file: `direct`, the files of src/
    it found included by the file itself (or through headers outside src/);
    `nested`, (includer, included) for those found under another file of src/;
    `found`, every file of src/ it read; `missing`, the names of the headers it
    took but did not find (the system's and Qt's, or a file absent from src/)."""

    def __init__(self):
        self.direct, self.nested, self.found, self.missing = [], set(), set(), set()
        self.error = None


def read_includes(src, command, cwd, path=None, text=None):
    """The compiler's Reading of the file at `path`, or of `text` given on its
    standard input and read as if it stood in `cwd`."""
    done = subprocess.run([*command, path or "-"], cwd=cwd, input=text, capture_output=True)
    reading = Reading()
    printed = set()
    stack = []  # (depth, file of src/ or None) of the headers open
    for line in done.stderr.decode("utf-8", "surrogateescape").splitlines():
        m = re.match(r"(\.+) (.*)$", line)
        if not m:
            continue
        depth, name = len(m.group(1)), os.path.normpath(os.path.join(cwd, m.group(2)))
        printed.add(name)
        del stack[depth - 1:]
        if name.startswith(src + os.sep):
            relative = os.path.relpath(name, src).replace(os.sep, "/")
            reading.found.add(relative)
            includer = next((f for _, f in reversed(stack) if f), None)
            if includer is None:
                reading.direct.append(relative)
            else:
                reading.nested.add((includer, relative))
            stack.append((depth, relative))
        else:
            stack.append((depth, None))
    rule = done.stdout.decode("utf-8", "surrogateescape").replace("\\\n", " ")
    if ":" not in rule:
        errors = [line for line in done.stderr.decode("utf-8", "replace").splitlines() if not line.startswith(".")]
        reading.error = errors[0] if errors else f"exit status {done.returncode}"
        return reading
    names = re.findall(r"(?:\\.|[^\s\\])+", rule.split(": ", 1)[1] if ": " in rule else "")
    own = os.path.normpath(os.path.join(cwd, path)) if path else None
    for name in names:
        name = re.sub(r"\\(.)", r"\1", name).replace("$$", "$")
        full = os.path.normpath(os.path.join(cwd, name))
        if full != own and full not in printed:
            reading.missing.add(name)
    return reading


def first_lines_with(src, command, path, wanted, pool, ways):
    """For each test of `wanted` (a Reading -> bool), the line of the file at
    `path` whose include the compiler reads as it wants, found by reading
    beginnings of the file, `ways` lengths at once, each test narrowing its
    own span; None when the file read on its own does not give it (a macro its
    includer defines)."""
    with open(path, "rb") as f:
        lines = f.read().splitlines(keepends=True)
    cwd = os.path.dirname(path)
    readings = {}

    def read(counts):
        counts = sorted(set(counts) - set(readings))
        texts = [b"".join(lines[:count]) for count in counts]
        for count, reading in zip(counts, pool.map(lambda text: read_includes(src, command, cwd, text=text), texts)):
            readings[count] = reading

    read([len(lines)])
    spans = [[1, len(lines)] if test(readings[len(lines)]) else None for test in wanted]
    while any(span and span[0] < span[1] for span in spans):
        counts = []
        for span in spans:
            if span and span[0] < span[1]:
                low, high = span
                counts.extend(low + (high - low) * step // ways for step in range(ways))
        read(counts)
        for test, span in zip(wanted, spans):
            if span and span[0] < span[1]:
                low, high = span
                for count in sorted(c for c in readings if low <= c < high):
                    if test(readings[count]):
                        span[1] = count
                        break
                    span[0] = count + 1
    found = []
    for span in spans:
        line = span[0] if span else None
        # A directive continued over several lines is told by its first.
        while line and line > 1 and lines[line - 2].rstrip(b"\r\n").endswith(b"\\"):
            line -= 1
        found.append(line)
    return found


def main():
    root, widgets_dir = sys.argv[1], sys.argv[2]
    src = os.path.abspath(os.path.join(root, "src"))
    widget_headers = set(os.listdir(widgets_dir)) if os.path.isdir(widgets_dir) else set()
    if not widget_headers:
        print("no QtWidgets headers found in " + widgets_dir)
        return 1
    files = []
    for dirpath, dirnames, names in os.walk(src):
        dirnames.sort()
        for name in sorted(names):
            path = os.path.join(dirpath, name)
            files.append((os.path.relpath(path, src).replace(os.sep, "/"), path))
    command = compiler_command(src)
    ways = len(os.sched_getaffinity(0))
    pool = concurrent.futures.ThreadPoolExecutor(ways)
    try:
        readings = dict(zip((relative for relative, _ in files),
                            pool.map(lambda file: read_includes(src, command, src, path=file[1]), files)))
    except OSError as error:
        print(f"cannot run the compiler to read the includes ({' '.join(command[:1])}: {error.strerror}); "
              f"name it in CXX")
        return 1
    nested = {}
    for reading in readings.values():
        for includer, included in reading.nested:
            nested.setdefault(includer, set()).add(included)
    texts = {}
    for relative, path in files:
        with open(path, encoding="utf-8", errors="surrogateescape") as f:
            texts[relative] = f.read()

    faults = []
    graph = {}
    window_graph = {}
    window_includes = {}
    known = set(LOGIC) | WINDOWS | {WIDGETS}

    def check_own(relative, source, where, header):
        """The rules for an include by `relative` of the file of src/ `header`."""
        unit, target_unit = relative.rsplit(".", 1)[0], header.rsplit(".", 1)[0]
        if source and target_unit != unit:
            graph.setdefault(unit, set()).add(target_unit)
        target = folder_of(header)
        if not allowed(source, target):
            faults.append(f"{where}: {source} may not include {header}")
        code = os.path.exists(os.path.join(src, target_unit + ".cpp"))
        if source in WINDOWS and target in WINDOWS and target != source and code:
            window_graph.setdefault(source, set()).add(target)
            window_includes.setdefault((source, target), []).append(f"  {where} includes {header}")

    def widget(header):
        return header.startswith("QtWidgets/") or header.split("/")[-1] in widget_headers

    for relative, path in files:
        source = folder_of(relative)
        if source and source not in known:
            faults.append(f"{relative}: folder '{source}' has no place in the layering")
            continue
        if not source and relative != "main.cpp":
            faults.append(f"{relative}: only main.cpp stands in src/ itself; put the file in the folder of its layer")
            continue
        text = texts[relative]
        unit = relative.rsplit(".", 1)[0]
        faults.extend(path_class_uses(relative, text, [t for other, t in texts.items()
                                                       if other != relative and other.rsplit(".", 1)[0] == unit]))
        # What the include lines say, file by file.
        written = set()  # the headers named, as written
        reached = set()  # the files of src/ they reach, as the compiler finds them
        for number, line in enumerate(text.splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            kind, header = m.groups()
            written.add(header)
            if ".." in header.split("/"):
                faults.append(f"{relative}:{number}: includes {header} through \"..\"; name it from src/")
                reached.add(posixpath.normpath(header))
                reached.add(posixpath.normpath(posixpath.join(posixpath.dirname(relative), header)))
                continue
            if kind == '"':
                found = quoted_target(src, relative, header)
                if found != header:
                    faults.append(f"{relative}:{number}: includes \"{header}\", which the compiler finds "
                                  f"beside it as {found}; name it from src/")
                    header = found
                elif folder_of(header) not in known:
                    faults.append(f"{relative}:{number}: includes \"{header}\", which names no folder "
                                  f"of src/; name it from src/")
                    continue
            # <scan/x.h> finds the same file of src/ as "scan/x.h".
            if kind == '"' or folder_of(header) in known:
                reached.add(posixpath.normpath(header))
                check_own(relative, source, f"{relative}:{number}", header)
            elif source in LOGIC and widget(header):
                faults.append(f"{relative}:{number}: {source} may not use the widget header {header}")
        # What the compiler takes that the include lines do not say: an include
        # through a macro, a line continued, a comment or a digraph in the
        # directive, #import, a header of src/ found for a name in angle
        # brackets that names no folder. The rules hold for it as for any.
        reading = readings[relative]
        if reading.error:
            faults.append(f"{relative}: the compiler cannot read its includes: {reading.error}")
            continue
        unsaid = []
        for header in [*reading.direct, *sorted(nested.get(relative, ()))]:
            if header not in reached and header != relative and header not in (h for _, h in unsaid):
                unsaid.append((lambda r, h=header: h in r.direct, header))
        beneath = set()
        for header in reading.found:
            if header != relative:
                beneath |= readings[header].missing if header in readings else set()
        for name in sorted(reading.missing - written - beneath):
            own = posixpath.normpath(name)
            if folder_of(own) in known or (source in LOGIC and widget(name)):
                unsaid.append((lambda r, n=name: n in r.missing, name))
        located = zip(first_lines_with(src, command, path, [wanted for wanted, _ in unsaid], pool, ways + 1),
                      [header for _, header in unsaid]) if unsaid else []
        for number, header in sorted(located, key=lambda item: (item[0] or 0, item[1])):
            where = f"{relative}:{number}" if number else relative
            if header in reading.missing:
                if source in LOGIC and widget(header):
                    faults.append(f"{where}: {source} may not use the widget header {header}")
                    continue
                header = posixpath.normpath(header)
            check_own(relative, source, where, header)
    for group in circles(graph):
        faults.append("these files include each other: " + ", ".join(group))
    for group in circles(window_graph):
        lines = ["these window folders include each other's code: " + ", ".join(group)]
        for (source, target), includes in sorted(window_includes.items()):
            if source in group and target in group:
                lines.extend(includes)
        faults.append("\n".join(lines))
    for fault in dict.fromkeys(faults):
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
