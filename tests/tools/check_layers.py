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
line and their spelling, and has the compiler read every file of src/ on its
own, headers and any other file too (.inc, .hpp...), to take what it includes
that no line spells out: a directive continued on the next line, with a
comment or the "%:" digraph in it, #import, a macro naming the header, a path
through "./", a file of src/ itself found for a name in angle brackets (only
main.cpp stands there). The same rules hold for those, told with the line the
compiler read them at.

Given a configured build of the tree (nothing in it needs to be built), the
compiler reads each file as the build compiles it: with the flags of its
compile command in the build's compile database (compile_commands.json), a
header, or a file the build does not compile (one added since the configure),
with those of the first source of its folder, which the folder's target
compiles (else of the target whose headers AUTOMOC lists it among). So every
macro the build defines (QT_CORE_LIB, __OPTIMIZE__ under -O2...), every
include folder it searches and every -include option it gives is the check's
too: an include guarded by one of them, or found through one, is read where
the build reads it. The system's and Qt's folders are first left out (their
headers named, not read, which keeps the check fast): they can change the
files of src/ a file reads only through a directive a macro or the compiler
decides (#if, #ifdef, __has_include, an include through a macro,
#include_next). So a file that reads such a directive, in itself or in a file
of src/ it reads, is read again with the build's whole command, and once more
with the other compiler (clang++ beside g++: the fuzz build's compiler, on the
same flags, so #ifdef __clang__ is seen as clang sees it; g++ beside a clang
build), and with each further build given. The fuzz build's own options (its
sanitizers, which __has_feature and __SANITIZE_ADDRESS__ tell) are read only
when its build folder is given as a further build. A widget header such a
reading finds in Qt's folder, included by the file itself, is refused in a
logic file as one named without being read is. Without a build, the compiler is CXX (or c++) with src/ alone
searched, as before: no macro of the build is defined.

An include the build's command brings in with -include is told with the file
and "through an -include option of the build". An include of what AUTOMOC
makes of a header ("moc_fenetre.cpp", <mainwindow/moc_fenetre.cpp>) is held to
the rules of the header the moc includes, found as AUTOMOC finds it (beside
the including file, then in src/ and the other folders of src/ the build
searches for it), whether the moc is made yet or not. A file
the build compiles into a target of src/'s from outside src/ is refused: the
layering does not reach it. Generated files in the build folder (AUTOMOC's
mocs_compilation.cpp, a target's placeholder) are the build's and not read;
nor are the system's headers, which are taken never to include a file of src/.

Every path is made real before a rule applies: an include reaching a file of
src/ through a symbolic link is held to the rules of the file it reaches, and
a symbolic link inside src/, to a folder or a file, is refused outright.

Includes name a header from src/ ("config/x.h"): one written with "../", in
either form, would reach a folder the rule above does not see, and is refused.
So is an include in quotes that does not name its folder under src/ ("b.h"),
or that the compiler finds elsewhere: it looks for a quoted name beside the
including file first, then in src/, so "b.h" in src/modify/a.h is
src/modify/b.h, and "modify/b.h" in src/settings/x.cpp is
src/settings/modify/b.h when that file exists. The check reads each include
where the compiler finds it, and refuses those that do not say so.

File names are bytes: outside src/platform/, no file hands a path to QFile,
QFileInfo, QDir, QSaveFile, QDirIterator, QLockFile, QTemporaryFile,
QTemporaryDir, QSettings or QStorageInfo, which re-encode a name that is not
UTF-8 (and so reach another file, or none), nor to a file stream
(std::ifstream...), std::filesystem (used at all, by any name) or a C opener
(fopen, open, openat, creat, opendir...); files are reached through the
byte-keeping functions of src/platform/. The rule reads what the code does
with those classes, not one spelling: an object built from something (a
constructor, new, std::make_unique/make_shared/make_optional, emplace on an
std::optional or a list of the class, std::in_place); a static function given
a path (QFile::exists(p)); a function that takes a path (PATH_MEMBERS:
setFileName, setPath, exists, remove, mkpath, cd...) called on an object of
the class, be it a temporary (QDir().exists(p)), a variable, a member, a
parameter, an object made by auto or held in a wrapper; and the class under
any name the file or a file of src/ it reads gives it (using F = QFile,
typedef, #define, a class built on it). The code is read as the compiler
reads it, comments and literals aside and lines joined, so a path may stand on
the line after the class or in a macro. Functions of those classes that only
work on the text (QDir::cleanPath, QDir::filePath...) or name a folder of the
system (QDir::homePath...) are no such use, nor is an object built without a
path and handed to src/platform/ (nativepath::openFile).

What the path rule cannot see, reading text and not types: an object whose
class only the compiler knows (returned by a function, auto x = f(), a
template's parameter, a pointer to a base class cast back); a name declared
twice in one file with two types (one of them a path class: the rule takes it
for the path class, and may refuse a call on the other); a path handed to
other classes that open files (QImage, QPixmap::load, QImageReader,
QTextDocumentWriter, QProcess's working folder...), which the rule does not
list.

A few files may use one of those classes on paths known to be the program's
own or the system's: they are listed, with the reason, in PATH_CLASS_ALLOWED.

Usage: check_layers.py <source tree> <QtWidgets include folder> [<build folder> ...]
(the build folders: configured builds of the source tree, with
CMAKE_EXPORT_COMPILE_COMMANDS ON; the first is the build whose flags each
file is read with, the others are read beside it as above.)
Prints every offending line and exits 1 when there is one.
"""
import os
import bisect
import concurrent.futures
import functools
import json
import posixpath
import re
import shlex
import shutil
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
PATH_CLASSES = ("QFile", "QFileInfo", "QDir", "QSaveFile", "QDirIterator", "QLockFile", "QTemporaryFile",
                "QTemporaryDir", "QSettings", "QStorageInfo",
                "ifstream", "ofstream", "fstream", "filebuf", "basic_ifstream", "basic_ofstream", "basic_fstream",
                "basic_filebuf")
# Static functions that touch no file: they work on the text or name a folder
# of the system.
PATH_CLASS_TEXT_ONLY = {
    "cleanPath", "isAbsolutePath", "isRelativePath", "currentPath", "homePath", "tempPath", "rootPath",
    "separator", "toNativeSeparators", "fromNativeSeparators", "listSeparator", "encodeName", "decodeName",
}
# The functions of an object of those classes that take a path (or a name
# within its folder): given anything, they hand it a path.
_FILE_MEMBERS = {"setFileName", "rename", "link", "copy"}
PATH_MEMBERS = {
    "QFile": _FILE_MEMBERS,
    "QSaveFile": {"setFileName"},
    "QTemporaryFile": _FILE_MEMBERS | {"setFileTemplate"},
    "QFileInfo": {"setFile"},
    "QDir": {"setPath", "cd", "exists", "remove", "rename", "mkdir", "rmdir", "mkpath", "rmpath"},
    "QStorageInfo": {"setPath"},
    "QSettings": set(), "QLockFile": set(), "QDirIterator": set(), "QTemporaryDir": set(),
    **{stream: {"open"} for stream in PATH_CLASSES if stream.endswith(("stream", "filebuf"))},
}
# The C library's functions that open a file by its path.
PATH_FUNCTIONS = ("fopen", "fopen64", "freopen", "freopen64", "open", "open64", "openat", "openat64", "creat",
                  "creat64", "opendir")
# Words after which a name and "(" are a call, not the declaration of a
# function or an object of that name.
NOT_A_TYPE = {"return", "co_return", "co_await", "co_yield", "throw", "else", "do", "case", "not", "and", "or"}


# A path given to an object of any class by the setters of QFile and QFileInfo:
# file.setFileName(path), info.setFile(path).
PATH_SETTERS = {"setFileName": "QFile", "setFile": "QFileInfo"}
PATH_SETTER_USE = re.compile(r"(?:\.|->)\s*(" + "|".join(PATH_SETTERS) + r")\s*\(\s*[^)\s]")


def class_pattern(names):
    return r"(" + "|".join(re.escape(n) for n in sorted(names, key=len, reverse=True)) + r")"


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


# Names the code gives to a class: `using F = QFile;`, `typedef QFile F;`,
# `#define F QFile`, and the classes built on one (`class Fichier : public QFile`).
ALIASES = [
    re.compile(r"\busing\s+(\w+)\s*=\s*(?:typename\s+)?(?:(?:std\s*)?::\s*)?(\w+)\s*;"),
    re.compile(r"\btypedef\s+(?:(?:std\s*)?::\s*)?(\w+)\s+(\w+)\s*;"),
    re.compile(r"^[ \t]*(?:#|%:)[ \t]*define[ \t]+(\w+)[ \t]+(?:(?:std\s*)?::\s*)?(\w+)[ \t]*$", re.M),
]
DERIVED = re.compile(r"\b(?:class|struct)\s+(\w+)\s*(?:final\s*)?:([^{;]*)\{")


@functools.lru_cache(maxsize=None)
def names_given(code):
    """(new name, the name it stands for) for every alias and base class of `code`."""
    given = []
    for number, pattern in enumerate(ALIASES):
        for m in pattern.finditer(code):
            given.append((m.group(2), m.group(1)) if number == 1 else (m.group(1), m.group(2)))
    for m in DERIVED.finditer(code):
        given.extend((m.group(1), base) for base in re.findall(r"\w+", m.group(2)))
    return tuple(given)


def path_class_names(codes):
    """Every name of a class of PATH_CLASSES in these codes -> the class it is."""
    names = {cls: cls for cls in PATH_CLASSES}
    given = [pair for code in codes for pair in names_given(code)]
    while True:
        found = {new: names[old] for new, old in given if old in names and new not in names}
        if not found:
            return names
        names.update(found)


def path_class_uses(relative, text, unit_texts=(), read_texts=()):
    """The lines of a file outside src/platform/ that hand a path to one of
    PATH_CLASSES, to std::filesystem or to a function of PATH_FUNCTIONS.
    `unit_texts` are the other files of its unit (its header), where an object
    may be declared; `read_texts` the files of src/ it reads, where a class may
    be given another name."""
    found = []
    if relative.startswith("platform/"):
        return found
    code, spliced_at = code_of(text)
    others = [code_of(t)[0] for t in unit_texts]
    names = path_class_names([code, *others, *(code_of(t)[0] for t in read_texts)])
    cls = class_pattern(names)
    uses = []
    # A temporary or a named object built from something: QFile(path), QDir d(path),
    # new QLockFile(path), F f(path) for `using F = QFile`.
    for m in re.finditer(r"\b" + cls + r"\b\s*(?:\w+\s*)?[({]\s*[^)}\s]", code):
        uses.append((m.start(), names[m.group(1)]))
    # One made by a helper: std::make_unique<QFile>(path), std::make_optional<QFile>(path).
    for m in re.finditer(r"\bmake_(?:unique|shared|optional)\s*<\s*" + cls + r"\s*>\s*[({]\s*[^)}\s]", code):
        uses.append((m.start(), names[m.group(1)]))
    # A static function given a path: QFile::exists(path); those that work on
    # the text alone pass.
    for m in re.finditer(r"\b" + cls + r"\s*::\s*(\w+)\s*\(", code):
        if m.group(2) not in PATH_CLASS_TEXT_ONLY:
            uses.append((m.start(), names[m.group(1)]))
    # A temporary built without a path and given one: QDir().exists(path).
    for m in re.finditer(r"\b" + cls + r"\s*(?:\(\s*\)|\{\s*\})\s*(?:\.|->)\s*(\w+)\s*\(\s*[^)\s]", code):
        if m.group(2) in PATH_MEMBERS[names[m.group(1)]]:
            uses.append((m.start(), names[m.group(1)]))
    # A path given to an object already built: file.setFileName(path), info.setFile(path).
    uses.extend((m.start(), PATH_SETTERS[m.group(1)]) for m in PATH_SETTER_USE.finditer(code))
    uses.extend((m.start(), names[m.group(1)]) for m in
                re.finditer(r"<\s*" + cls + r"\s*>\s*(?:\w+\s*)?[({]\s*(?:std\s*::\s*)?in_place\b", code))
    # The objects of those classes the file and its unit name: declared (a
    # variable, a member, a parameter, by value, reference or pointer), held
    # in a wrapper or a list (std::optional<QFile> f), or made by auto.
    # A name counts from where the file declares it (a member, from its header,
    # everywhere), so a name the file gave to another object before is not taken.
    held, objects = {}, {}

    def declare(table, name, cls_name, at):
        earlier = table.get(name)
        table[name] = (cls_name, min(at, earlier[1])) if earlier else (cls_name, at)

    for other in (code, *others):
        declared_here = other is code
        for m in re.finditer(r"<\s*" + cls + r"\s*>\s*[&*]?\s*(\w+)\s*(?=[;={(,)\[])", other):
            declare(held, m.group(2), names[m.group(1)], m.start() if declared_here else 0)
        for m in re.finditer(r"\b" + cls + r"\b\s*(?:const\b\s*)?(?:[&*]+\s*(?:const\b\s*)?)*(\w+)\s*(?=[;,)=({\[:])",
                             other):
            if m.group(2) not in ("const", "operator"):
                declare(objects, m.group(2), names[m.group(1)], m.start() if declared_here else 0)
        for m in re.finditer(r"\bauto\s*[&*]*\s*(\w+)\s*=\s*(?:new\s+)?(?:std\s*::\s*)?"
                             r"(?:make_\w+\s*<\s*)?" + cls + r"\b", other):
            declare(objects, m.group(1), names[m.group(2)], m.start() if declared_here else 0)
    for name, (held_cls, since) in held.items():
        emplace = re.compile(r"\b" + name + r"\s*(?:\.|->)\s*emplace(?:_back|_front)?\s*\(\s*[^)\s]")
        uses.extend((m.start(), held_cls) for m in emplace.finditer(code, since))
        declare(objects, name, held_cls, since)
    for name, (object_cls, since) in objects.items():
        members = PATH_MEMBERS[object_cls]
        if not members:
            continue
        call = re.compile(r"\b" + re.escape(name) + r"\s*(?:\.|->)\s*(" + "|".join(sorted(members)) +
                          r")\s*\(\s*[^)\s]")
        uses.extend((m.start(), object_cls) for m in call.finditer(code, since))
    # std::filesystem, whatever it is used for, and by whatever name.
    uses.extend((m.start(), "std::filesystem") for m in re.finditer(r"\bfilesystem\b", code))
    for other in (code, *others, *(code_of(t)[0] for t in read_texts)):
        for alias in re.findall(r"\bnamespace\s+(\w+)\s*=\s*(?:(?:std\s*)?::\s*)?filesystem\b", other):
            uses.extend((m.start(), "std::filesystem") for m in re.finditer(r"\b" + alias + r"\s*::", code))
    # The C library's openers, called with something: fopen(path, "r"),
    # ::open(path, O_RDONLY); a member function of that name, or a function
    # declared with it, is no such call.
    for m in re.finditer(r"(?<![\w.>:])((?:std\s*)?::\s*)?\b(" + "|".join(PATH_FUNCTIONS) + r")\s*\(\s*[^)\s]",
                         code):
        if not m.group(1):
            before = code[max(0, m.start() - 200):m.start()].rstrip()
            word = re.search(r"\w+$", before)
            if before.endswith((">", "::")) or (word and word.group(0) not in NOT_A_TYPE):
                continue
        uses.append((m.start(), m.group(2)))
    seen = set()
    for at, used in sorted(uses):
        if (relative, used) in PATH_CLASS_ALLOWED:
            continue
        line = line_of(code, spliced_at, at)
        if (line, used) in seen:
            continue
        seen.add((line, used))
        found.append(f"{relative}:{line}: hands a path to {used}; reach the file through "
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


# Without a build, the compiler reads each file of src/ on its own, as the
# build compiles a file (src/ searched for both forms of include), but without
# the system's folders: their headers, and Qt's, it names without reading
# them. -M with -MG lists every header it takes, found or not; -H prints the
# ones it found as a tree, each under the file that included it.
def compiler_command(src):
    return [*shlex.split(os.environ.get("CXX") or "c++"), "-x", "c++", "-std=c++20", "-nostdinc", "-nostdinc++",
            "-M", "-MG", "-H", "-I", src]


READING_OPTIONS = ["-M", "-MG", "-H", "-x", "c++"]
# The options of a compile command that name a file or folder, and whether
# their value may be joined to them (-Idir, --sysroot=dir).
PATH_OPTIONS = ("-I", "-isystem", "-iquote", "-idirafter", "-include", "-imacros", "-isysroot", "--sysroot",
                "-iprefix", "-iwithprefix", "-iwithprefixbefore", "-cxx-isystem")
# What the build's command does that the reading must not: the object it
# writes, its own dependency file, the language it names for the source.
DROPPED_WITH_VALUE = {"-o", "-MF", "-MT", "-MQ", "-x"}
DROPPED = {"-c", "-MD", "-MMD", "-MP", "-M", "-MM", "-MG", "-H", "-E", "-S"}
LAUNCHERS = {"ccache", "sccache", "distcc", "icecc"}
# The extensions AUTOMOC takes for a header, unless the build says others.
HEADER_EXTENSIONS = ["h", "hh", "h++", "hm", "hpp", "hxx", "in", "txx"]
TARGET_OF_OUTPUT = re.compile(r"(?:^|/)CMakeFiles/([^/]+)\.dir/")


def real_path(path):
    return os.path.realpath(path)


class Build:
    """What a configured build compiles: its compile database (compile_commands.json)
    and, when AUTOMOC runs, the headers each target owns (AutogenInfo.json).
    `commands(relative)` gives the reading commands of a file of src/: its own
    compile commands, or, for a header or a file the build does not compile,
    the command of the first source of its folder (the target owning the
    folder), else of the target that lists it among its headers."""

    def __init__(self, build_dir, src):
        self.dir = real_path(build_dir)
        self.src = src
        with open(os.path.join(build_dir, "compile_commands.json"), encoding="utf-8") as f:
            entries = json.load(f)
        self.own = {}         # file of src/ -> its reading commands
        self.of_target = {}   # target -> [(file of src/, command)]
        self.outside = []     # (file, target) compiled from outside src/
        compiled = []
        for entry in entries:
            directory = entry["directory"]
            args = entry.get("arguments") or shlex.split(entry["command"])
            source = real_path(os.path.join(directory, entry["file"]))
            output = entry.get("output") or next((args[i + 1] for i, a in enumerate(args[:-1]) if a == "-o"), "")
            m = TARGET_OF_OUTPUT.search(output.replace(os.sep, "/"))
            target = m.group(1) if m else output
            compiled.append((source, target, self.reading_command(args, directory, source)))
        for source, target, command in compiled:
            if source.startswith(src + os.sep):
                relative = os.path.relpath(source, src).replace(os.sep, "/")
                commands = self.own.setdefault(relative, [])
                if command not in commands:
                    commands.append(command)
                self.of_target.setdefault(target, []).append((relative, command))
        for source, target, command in compiled:
            if target in self.of_target and not source.startswith((src + os.sep, self.dir + os.sep)):
                self.outside.append((source, target))
        self.folder_sources = {}
        for relative in sorted(self.own):
            self.folder_sources.setdefault(posixpath.dirname(relative), relative)
        # The headers AUTOMOC reads for each target, and the extensions it takes.
        self.header_target = {}
        self.header_extensions = HEADER_EXTENSIONS
        for target in self.of_target:
            try:
                with open(os.path.join(build_dir, "CMakeFiles", target + "_autogen.dir", "AutogenInfo.json"),
                          encoding="utf-8") as f:
                    info = json.load(f)
            except (OSError, ValueError):
                continue
            self.header_extensions = info.get("HEADER_EXTENSIONS") or self.header_extensions
            for header in info.get("HEADERS", []):
                path = real_path(header[0])
                if path.startswith(src + os.sep):
                    self.header_target.setdefault(os.path.relpath(path, src).replace(os.sep, "/"), target)
        self.compiler = compiled[0][2][0] if compiled else None

    @staticmethod
    def reading_command(args, directory, source):
        """The compile command `args` made to list the includes of a file given
        after it: its flags, with every path made absolute, and none of its output."""
        args = list(args)
        while args and os.path.basename(args[0]) in LAUNCHERS:
            args.pop(0)
        command = [args[0]]
        i = 1
        while i < len(args):
            arg = args[i]
            i += 1
            if arg in DROPPED_WITH_VALUE:
                i += 1
                continue
            if arg in DROPPED or arg.startswith(("-MF", "-MT", "-MQ")) or (
                    not arg.startswith("-") and real_path(os.path.join(directory, arg)) == source):
                continue
            option = next((o for o in PATH_OPTIONS if arg == o or arg.startswith(o)), None)
            if option is None:
                command.append(arg)
                continue
            if arg == option:
                value = args[i] if i < len(args) else ""
                i += 1
                command.extend([option, os.path.join(directory, value)])
            else:
                value = arg[len(option):]
                joint = "=" if value.startswith("=") else ""
                command.append(option + joint + os.path.join(directory, value[len(joint):]))
        return command + READING_OPTIONS

    def without_system_folders(self, command):
        """`command` reading the system's and Qt's folders no more: every file
        of src/, of the build and of any folder given with -I is found as the
        build finds it, the system's headers are named without being read.
        A folder given with -isystem or -idirafter stays when it lies in src/
        or in the build."""
        kept = [command[0], "-nostdinc", "-nostdinc++"]
        i = 1
        while i < len(command):
            arg = command[i]
            i += 1
            option = next((o for o in ("-isystem", "-idirafter", "-cxx-isystem") if arg == o or arg.startswith(o)),
                          None)
            if option is None:
                kept.append(arg)
                continue
            folder = arg[len(option):]
            if not folder:
                folder = command[i] if i < len(command) else ""
                i += 1
            if real_path(folder).startswith((self.src + os.sep, self.dir + os.sep)) or real_path(folder) == self.src:
                kept.extend([option, folder])
        return kept

    def include_folders(self, relative):
        """The folders of src/ (relative to it) the commands of `relative` search."""
        folders = []
        for command in self.commands(relative):
            for i, arg in enumerate(command):
                option = next((o for o in ("-I", "-iquote", "-isystem", "-idirafter") if arg.startswith(o)), None)
                if option is None:
                    continue
                folder = arg[len(option):] or (command[i + 1] if i + 1 < len(command) else "")
                inside = src_file(self.src, folder)
                if inside is not None and inside not in folders:
                    folders.append(inside)
        return folders

    def commands(self, relative):
        if relative in self.own:
            return self.own[relative]
        beside = self.folder_sources.get(posixpath.dirname(relative))
        if beside is not None:
            return self.own[beside][:1]
        target = self.header_target.get(relative)
        if target in self.of_target:
            return [self.of_target[target][0][1]]
        return []


def other_compiler(compiler):
    """The other of the two compilers the builds use: clang++ beside g++ (the
    fuzz build's), g++ beside clang++; None when it is not installed."""
    wanted = "g++" if "clang" in os.path.basename(compiler or "") else "clang++"
    return shutil.which(wanted)


# Directives whose outcome a macro or the compiler decides: a file holding one
# may be read otherwise by another compiler or another build.
CONDITIONAL = re.compile(r"^[ \t]*(?:#|%:)[ \t]*(?:if|ifdef|ifndef|elif|elifdef|elifndef|include_next|"
                         r"(?:include|import)(?![ \t]*[<\"]))", re.M)
COMMENT_OR_TEXT = re.compile(r'"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'|//[^\n]*|/\*.*?\*/', re.S)


@functools.lru_cache(maxsize=None)
def may_read_otherwise(text):
    joined = LINE_SPLICE.sub("", text)
    joined = COMMENT_OR_TEXT.sub(lambda m: m.group(0) if m.group(0)[0] in "\"'" else " ", joined)
    return CONDITIONAL.search(joined) is not None


class Reading:
    """What the compiler took in reading one file: `direct`, the files of src/
    it found included by the file itself (or through headers outside src/);
    `nested`, (includer, included) for those found under another file of src/;
    `found`, every file of src/ it read; `missing`, the names of the headers it
    took but did not find (the system's and Qt's, or a file absent from src/)."""

    def __init__(self):
        self.direct, self.nested, self.found, self.missing = [], set(), set(), set()
        self.outside = set()  # the files outside src/ the file itself includes, found
        self.error = None

    def add(self, other):
        self.direct.extend(h for h in other.direct if h not in self.direct)
        self.nested |= other.nested
        self.found |= other.found
        self.missing |= other.missing
        self.outside |= other.outside
        self.error = self.error or other.error


@functools.lru_cache(maxsize=None)
def src_file(src, name):
    """The file of src/ at `name` (a path made real), relative to src/; None outside it."""
    full = real_path(name)
    if full.startswith(src + os.sep):
        return os.path.relpath(full, src).replace(os.sep, "/")
    return None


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
        relative = src_file(src, name)
        if relative is not None:
            reading.found.add(relative)
            includer = next((f for _, f in reversed(stack) if f), None)
            if includer is None:
                reading.direct.append(relative)
            else:
                reading.nested.add((includer, relative))
            stack.append((depth, relative))
        else:
            if depth == 1:
                reading.outside.add(real_path(name))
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
        if full == own or full in printed:
            continue
        relative = src_file(src, full) if os.path.isabs(name) and os.path.isfile(full) else None
        if relative is not None:
            # Read but not shown in the tree: a file an -include option names.
            reading.found.add(relative)
            if relative not in reading.direct:
                reading.direct.append(relative)
        else:
            reading.missing.add(name)
    return reading


def read_with(src, commands, cwd, path=None, text=None):
    """The Readings of one file by each of `commands`, as one."""
    reading = Reading()
    for command in commands:
        reading.add(read_includes(src, command, cwd, path=path, text=text))
    return reading


def first_lines_with(path, wanted, read_text, pool, ways):
    """For each test of `wanted` (a Reading -> bool), the line of the file at
    `path` whose include the compiler reads as it wants, found by reading
    beginnings of the file (`read_text`, bytes -> Reading), `ways` lengths at
    once, each test narrowing its own span; None when the file read on its own
    does not give it (a macro its includer defines), 0 when the file's first
    line already does (an -include option of the build's command)."""
    with open(path, "rb") as f:
        lines = f.read().splitlines(keepends=True)
    readings = {}

    def read(counts):
        counts = sorted(set(counts) - set(readings))
        texts = [b"".join(lines[:count]) for count in counts]
        for count, reading in zip(counts, pool.map(read_text, texts)):
            readings[count] = reading

    read([0, len(lines)])
    spans = [[1, len(lines)] if test(readings[len(lines)]) else None for test in wanted]
    for test, span in zip(wanted, spans):
        if span and test(readings[0]):
            span[:] = [0, 0]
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


# An include of what AUTOMOC makes of a header: "moc_fenetre.cpp",
# <mainwindow/moc_fenetre.cpp>. The build writes it (in its own folder, never
# in src/) from the header it names, found beside the including file or in
# src/, and it includes that header.
MOC_NAME = re.compile(r"^(.*/)?moc_([^/]+)\.cpp$")


def moc_header(src, relative, name, extensions, folders=()):
    """The file of src/ whose moc the include `name` in `relative` names; None when
    it names no moc, or the moc of a header that is not in src/. `folders`: the
    folders of src/ the file's build searches besides src/ itself."""
    m = MOC_NAME.match(name)
    if not m:
        return None
    stem = (m.group(1) or "") + m.group(2)
    for folder in (posixpath.dirname(relative), "", *folders):
        for extension in extensions:
            candidate = os.path.join(src, folder, stem + "." + extension)
            if os.path.isfile(candidate):
                return src_file(src, candidate)
    return None


def main():
    if len(sys.argv) < 3:
        print(__doc__.split("Usage: ", 1)[1].split("\n\n")[0])
        return 2
    root, widgets_dir, build_dirs = sys.argv[1], sys.argv[2], sys.argv[3:]
    src = real_path(os.path.join(root, "src"))
    widget_headers = set(os.listdir(widgets_dir)) if os.path.isdir(widgets_dir) else set()
    if not widget_headers:
        print("no QtWidgets headers found in " + widgets_dir)
        return 1
    widgets_folder = real_path(widgets_dir)
    faults = []
    # Every file of src/, none through a link: a link would bring a file of
    # another folder under this one's name, so src/ holds none.
    files = []
    for dirpath, dirnames, names in os.walk(src):
        dirnames.sort()
        for name in sorted(dirnames + names):
            path = os.path.join(dirpath, name)
            relative = os.path.relpath(path, src).replace(os.sep, "/")
            if os.path.islink(path):
                faults.append(f"{relative}: a symbolic link (to {os.readlink(path)}); src/ holds no links: "
                              f"put the file itself in the folder of its layer")
            elif name in names:
                files.append((relative, path))
    # The commands that read a file's includes: without a build, the compiler
    # with src/ alone; with one, the build's own commands, and, for a file
    # whose reading a macro or the compiler may change, the other compiler's
    # and the further builds' too.
    builds = []
    for build_dir in build_dirs:
        try:
            builds.append(Build(build_dir, src))
        except (OSError, ValueError, KeyError) as error:
            print(f"cannot read the compile database of {build_dir}: {error}; configure it with "
                  f"CMAKE_EXPORT_COMPILE_COMMANDS ON")
            return 1
    other = other_compiler(builds[0].compiler) if builds else None
    if builds and other is None:
        print(f"note: no {'g++' if 'clang' in builds[0].compiler else 'clang++'} to read the files as the other "
              f"compiler does", file=sys.stderr)
    extensions = builds[0].header_extensions if builds else HEADER_EXTENSIONS
    for build in builds[:1]:
        for outside, target in build.outside:
            if outside.startswith(real_path(root) + os.sep):
                outside = os.path.relpath(outside, real_path(root))
            faults.append(f"{outside}: the build compiles it into {target} from outside src/, where the layering "
                          f"does not reach; put it in the folder of its layer")

    def commands_of(relative, every_view):
        """The commands that read `relative`: the build's own without the system's
        folders, or, with `every_view`, as they stand, and the other compiler's
        and the further builds' beside them."""
        own = builds[0].commands(relative) if builds else []
        if not own:
            return [compiler_command(src)], []
        if not every_view:
            return [builds[0].without_system_folders(command) for command in own], []
        views = [[other, *command[1:]] for command in own] if other else []
        for build in builds[1:]:
            views.extend(build.commands(relative))
        return own, views

    def read(relative, every_view, cwd, path=None, text=None):
        own, views = commands_of(relative, every_view)
        reading = read_with(src, own, cwd, path=path, text=text)
        if reading.error and builds and not every_view:
            # A header the system's folders hold, which the build's flags name
            # (-include <QtCore>): read with them.
            return read(relative, True, cwd, path=path, text=text)
        for command in views:
            seen = read_includes(src, command, cwd, path=path, text=text)
            if seen.error:
                print(f"note: {relative}: {command[0]} cannot read its includes: {seen.error}", file=sys.stderr)
            else:
                reading.add(seen)
        return reading

    ways = len(os.sched_getaffinity(0))
    pool = concurrent.futures.ThreadPoolExecutor(ways)
    texts = {}
    for relative, path in files:
        with open(path, encoding="utf-8", errors="surrogateescape") as f:
            texts[relative] = f.read()
    try:
        readings = dict(zip((relative for relative, _ in files),
                            pool.map(lambda file: read(file[0], False, src, path=file[1]), files)))
        # The files whose reading may change with the compiler or the build:
        # one of the files of src/ they read holds a conditional directive or
        # an include through a macro.
        again = [(relative, path) for relative, path in files
                 if builds and any(may_read_otherwise(texts[r]) for r in {relative, *readings[relative].found}
                                   if r in texts)]
        for (relative, _), reading in zip(again, pool.map(lambda file: read(file[0], True, src, path=file[1]),
                                                           again)):
            readings[relative] = reading
    except OSError as error:
        print(f"cannot run the compiler to read the includes ({error.filename}: {error.strerror}); "
              f"name it in CXX")
        return 1
    read_again = {relative for relative, _ in again}
    nested = {}
    for reading in readings.values():
        for includer, included in reading.nested:
            nested.setdefault(includer, set()).add(included)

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

    def real(header):
        """The file of src/ an include of `header` from src/ reaches, links followed."""
        return src_file(src, os.path.join(src, header)) or posixpath.normpath(header)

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
        folders = builds[0].include_folders(relative) if builds else []
        faults.extend(path_class_uses(relative, text,
                                      [t for other, t in texts.items()
                                       if other != relative and other.rsplit(".", 1)[0] == unit],
                                      [texts[r] for r in sorted(readings[relative].found) if r in texts]))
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
                reached.add(real(header))
                reached.add(real(posixpath.join(posixpath.dirname(relative), header)))
                continue
            if MOC_NAME.match(header):
                # The build's moc of a header: the rules hold for the header.
                mocked = moc_header(src, relative, header, extensions, folders)
                if mocked:
                    check_own(relative, source, f"{relative}:{number}", mocked)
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
                reached.add(real(header))
                check_own(relative, source, f"{relative}:{number}", real(header))
            elif source in LOGIC and widget(header):
                faults.append(f"{relative}:{number}: {source} may not use the widget header {header}")
        # What the compiler takes that the include lines do not say: an include
        # through a macro, a line continued, a comment or a digraph in the
        # directive, #import, a header of src/ found for a name in angle
        # brackets that names no folder, one the build's flags bring (an
        # -include option, an include folder, a macro). The rules hold for it
        # as for any.
        reading = readings[relative]
        if reading.error:
            faults.append(f"{relative}: the compiler cannot read its includes: {reading.error}")
            continue
        unsaid = []  # (test of a Reading, what it reaches: a file of src/ or a widget header's name)
        for header in [*reading.direct, *sorted(nested.get(relative, ()))]:
            if header not in reached and header != relative and header not in (h for _, h, _ in unsaid):
                unsaid.append((lambda r, h=header: h in r.direct, header, False))
        beneath = set()
        for header in reading.found:
            if header != relative:
                beneath |= readings[header].missing if header in readings else set()
        for name in sorted(reading.missing - written - beneath):
            mocked = moc_header(src, relative, name, extensions, folders)
            if mocked and mocked not in reached:
                unsaid.append((lambda r, n=name: n in r.missing, mocked, False))
            elif source in LOGIC and widget(name):
                unsaid.append((lambda r, n=name: n in r.missing, name, True))
            elif folder_of(posixpath.normpath(name)) in known:
                unsaid.append((lambda r, n=name: n in r.missing, real(name), False))
        # A widget header found in Qt's folder, where a whole command reads it.
        for full in sorted(reading.outside):
            if source in LOGIC and os.path.dirname(full) == widgets_folder and \
                    os.path.basename(full) not in {h.split("/")[-1] for h in written}:
                unsaid.append((lambda r, f=full: f in r.outside, os.path.basename(full), True))
        if unsaid:
            every_view = relative in read_again
            cwd = os.path.dirname(path)
            numbers = first_lines_with(path, [test for test, _, _ in unsaid],
                                       lambda text: read(relative, every_view, cwd, text=text), pool, ways + 1)
        else:
            numbers = []
        for number, header, widget_name in sorted(zip(numbers, (h for _, h, _ in unsaid), (w for _, _, w in unsaid)),
                                                  key=lambda item: (item[0] or 0, item[1])):
            if number == 0:
                where = f"{relative}: through an -include option of the build"
            else:
                where = f"{relative}:{number}" if number else relative
            if widget_name:
                faults.append(f"{where}: {source} may not use the widget header {header}")
            else:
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
