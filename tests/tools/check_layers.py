#!/usr/bin/env python3
"""Checks the include lines of src/ against the layering of the folders.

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
are reached through the byte-keeping functions of src/platform/. Functions of those classes that only work on the
text (QDir::cleanPath...) or name a folder of the system (QDir::homePath...)
are no such use. A few files may use one of those classes on paths known to be
the program's own or the system's: they are listed, with the reason, in
PATH_CLASS_ALLOWED.

Usage: check_layers.py <source tree> <QtWidgets include folder>
Prints every offending line and exits 1 when there is one.
"""
import os
import posixpath
import re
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
    # One made by a helper: std::make_unique<QFile>(path).
    re.compile(r"\bmake_(?:unique|shared)\s*<\s*" + _CLASS + r"\s*>\s*[({]\s*[^)}\s]"),
    # A static function given a path: QFile::exists(path).
    re.compile(r"\b" + _CLASS + r"::(\w+)\s*\("),
]
# A path given to an object already built: file.setFileName(path), info.setFile(path).
PATH_SETTERS = {"setFileName": "QFile", "setFile": "QFileInfo"}
PATH_SETTER_USE = re.compile(r"(?:\.|->)\s*(" + "|".join(PATH_SETTERS) + r")\s*\(\s*[^)\s]")


def code_of(line):
    """The line without its // comment and the contents of its string literals."""
    line = re.sub(r'"(?:\\.|[^"\\])*"', '""', line)
    return line.split("//", 1)[0]


def path_class_uses(relative, text):
    """The lines of a file outside src/platform/ that hand a path to one of PATH_CLASSES."""
    found = []
    if relative.startswith("platform/"):
        return found
    for number, line in enumerate(text.splitlines(), 1):
        code = code_of(line)
        if code.lstrip().startswith("#"):
            continue
        classes = []
        for pattern in PATH_CLASS_USE:
            for m in pattern.finditer(code):
                if pattern.groups == 2 and m.group(2) in PATH_CLASS_TEXT_ONLY:
                    continue
                classes.append(m.group(1))
        classes.extend(PATH_SETTERS[m.group(1)] for m in PATH_SETTER_USE.finditer(code))
        for cls in classes:
            if (relative, cls) in PATH_CLASS_ALLOWED:
                continue
            found.append(f"{relative}:{number}: hands a path to {cls}; reach the file through src/platform/ "
                         f"(native_path, file_operations, folder_enumeration)")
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


def main():
    root, widgets_dir = sys.argv[1], sys.argv[2]
    src = os.path.join(root, "src")
    widget_headers = set(os.listdir(widgets_dir)) if os.path.isdir(widgets_dir) else set()
    if not widget_headers:
        print("no QtWidgets headers found in " + widgets_dir)
        return 1
    faults = []
    graph = {}
    window_graph = {}
    window_includes = {}
    known = set(LOGIC) | WINDOWS | {WIDGETS}
    for dirpath, dirnames, files in os.walk(src):
        dirnames.sort()
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(dirpath, name)
            relative = os.path.relpath(path, src).replace(os.sep, "/")
            source = folder_of(relative)
            if source and source not in known:
                faults.append(f"{relative}: folder '{source}' has no place in the layering")
                continue
            with open(path, encoding="utf-8") as f:
                text = f.read()
            faults.extend(path_class_uses(relative, text))
            for number, line in enumerate(text.splitlines(), 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                kind, header = m.groups()
                if ".." in header.split("/"):
                    faults.append(f"{relative}:{number}: includes {header} through \"..\"; name it from src/")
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
                own = kind == '"' or folder_of(header) in known
                unit, target_unit = relative.rsplit(".", 1)[0], header.rsplit(".", 1)[0]
                if own and source and target_unit != unit:
                    graph.setdefault(unit, set()).add(target_unit)
                if own:
                    target = folder_of(header)
                    if not allowed(source, target):
                        faults.append(f"{relative}:{number}: {source} may not include {header}")
                    code = os.path.exists(os.path.join(src, target_unit + ".cpp"))
                    if source in WINDOWS and target in WINDOWS and target != source and code:
                        window_graph.setdefault(source, set()).add(target)
                        window_includes.setdefault((source, target), []).append(
                            f"  {relative}:{number} includes {header}")
                elif source in LOGIC:
                    base = header.split("/")[-1]
                    if header.startswith("QtWidgets/") or base in widget_headers:
                        faults.append(f"{relative}:{number}: {source} may not use the widget header {header}")
    for group in circles(graph):
        faults.append("these files include each other: " + ", ".join(group))
    for group in circles(window_graph):
        lines = ["these window folders include each other's code: " + ", ".join(group)]
        for (source, target), includes in sorted(window_includes.items()):
            if source in group and target in group:
                lines.extend(includes)
        faults.append("\n".join(lines))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
