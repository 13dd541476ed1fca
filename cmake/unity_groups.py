#!/usr/bin/env python3
"""unity_groups.py BATCH LIST: groups the source files of each target into
unity batches of at most BATCH files that cannot interfere with each other.
LIST holds a line "target<TAB>file" for each file; the answer is a line
"target<TAB>group<TAB>file" for each ("-" for a file compiled on its own).
unity_groups.py --check GROUPS: fails when the files of a batch of such an
answer now interfere (an edit since the batches were chosen).

Files of one batch are read as one translation unit, one after the other, so
what one file declares for itself alone (helpers in an anonymous namespace,
static functions and variables, constants and types at namespace scope,
macros) is seen by the files after it. Two helpers of one name then clash, or
worse, a call in a later file silently reaches an earlier file's helper as a
better overload. So two files share a batch only when neither names, anywhere
in its text, what the other declares for itself. A file that changes how the
files after it are read (a using-directive or using-declaration at namespace
scope, a pragma, a macro it leaves defined) is compiled on its own.

A batch is compiled again whenever a header that any of its files reaches
changes, so the files are taken in the order of the project headers they
reach, the most widely reached first: files that reach one low header (the
record store, the model) fill batches together, and the batches of the files
that do not reach it are not compiled again when it changes.
"""
import os
import re
import sys

KEYWORDS = set("""
alignas alignof and asm auto bool break case catch char char8_t char16_t char32_t class concept
const consteval constexpr constinit const_cast continue co_await co_return co_yield decltype default
delete do double dynamic_cast else enum explicit export extern false float for friend goto if inline
int long mutable namespace new noexcept not nullptr operator or private protected public register
reinterpret_cast requires return short signed sizeof static static_assert static_cast struct switch
template this thread_local throw true try typedef typeid typename union unsigned using virtual void
volatile wchar_t while int8_t int16_t int32_t int64_t uint8_t uint16_t uint32_t uint64_t size_t std
""".split())

IDENT = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")


STRIPPED = re.compile(r'//[^\n]*|/\*.*?\*/|R"([^(\s]*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'',
                      re.S)


def strip(text):
    """The text without comments, string and character literals."""
    return STRIPPED.sub(lambda m: " " if m.group(0)[0] == "/" else '""', text)


INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"([^"\n]+)"', re.M)
HEADERS = {}  # header path: identifiers it and the project's headers it includes name


def found(name, start):
    """The project header an #include "name" in a file of folder start reads:
    looked for there and in the folders above (the include paths are rooted
    at the source tree's top)."""
    d = start
    while True:
        p = os.path.join(d, name)
        if os.path.isfile(p):
            return os.path.normpath(p)
        up = os.path.dirname(d)
        if up == d:
            return None
        d = up


def header_names(path, seen):
    """Identifiers a project header names, with those of the project headers
    it includes; a system header is not read."""
    if path in HEADERS:
        return HEADERS[path]
    if path in seen:
        return set()
    seen.add(path)
    with open(path, errors="replace") as f:
        raw = f.read()
    names = set(IDENT.findall(strip(raw)))
    for inc in INCLUDE.findall(raw):
        h = found(inc, os.path.dirname(path))
        if h:
            names |= header_names(h, seen)
    HEADERS[path] = names
    return names


def scan(path):
    """(names the file declares for itself, identifiers it and the project's
    headers it includes name, alone?). A name in an included header counts:
    a helper of one file that overloads or hides a name a header declares
    makes the header's uses in a later file of the batch ambiguous."""
    with open(path, errors="replace") as f:
        raw = f.read()
    text = strip(raw)
    uses = set(IDENT.findall(text))
    for inc in INCLUDE.findall(raw):
        h = found(inc, os.path.dirname(os.path.abspath(path)))
        if h:
            uses |= header_names(h, set())
    own = set()
    alone = False
    lines = text.split("\n")
    body = []
    for line in lines:
        s = line.strip()
        if s.startswith("#"):
            m = re.match(r"#\s*(\w+)\s*(\w*)", s)
            if m:
                d, name = m.group(1), m.group(2)
                if d == "define":
                    own.add(name)
                    # A macro the file undefines again does not leak.
                    if not re.search(r"#\s*undef\s+" + re.escape(name) + r"\b", text):
                        alone = True
                elif d == "pragma" and name not in ("once",):
                    alone = True
            body.append("")
            continue
        body.append(line)
    code = "\n".join(body)
    # Walk statements at namespace scope: depth counts braces; a namespace's
    # braces keep namespace scope, others (classes, functions) leave it.
    scope = [True]  # is the innermost brace a namespace (or the file)?
    anon = [False]
    stmt = []
    tokens = re.finditer(r"[A-Za-z_][A-Za-z0-9_]*|::|[{};()=\[\]<>,*&]|\S", code)
    parens = 0  # open parentheses of the statement: braces inside them are a list, not a block
    listed = 0  # open braces of such lists
    enumerators = []  # [scope depth of an unscoped enum's body, its tokens...]
    for t in tokens:
        tok = t.group(0)
        at_ns = scope[-1]
        if tok == "(":
            parens += 1
        elif tok == ")":
            parens = max(parens - 1, 0)
        if listed or (tok == "{" and parens):
            # BENCHMARK(f)->Args({1, 2}): one statement, whose braces open no scope.
            listed += tok == "{"
            listed -= tok == "}"
            if at_ns:
                stmt.append(tok)
            continue
        if tok in ("{", "}", ";"):
            parens = 0
        if tok == "{":
            words = [w for w in stmt if IDENT.fullmatch(w)]
            if at_ns and stmt and stmt[0] == "namespace":
                scope.append(True)
                anon.append(anon[-1] or len(words) == 1)
            elif at_ns and stmt[:1] == ["extern"] and all(w == '"' for w in stmt[1:]):
                scope.append(True)
                anon.append(anon[-1])
            else:
                if at_ns:
                    declare(stmt, anon[-1], own)
                    if unscoped_enum(stmt):
                        # Its enumerators are names of the namespace around it.
                        enumerators = [len(scope)]
                scope.append(False)
                anon.append(anon[-1])
            stmt = []
            continue
        if tok == "}":
            if enumerators and enumerators[0] == len(scope) - 1:
                own.update(enumerator_names(enumerators[1:]))
                enumerators = []
            if len(scope) > 1:
                scope.pop()
                anon.pop()
            stmt = []
            continue
        if enumerators and len(scope) == enumerators[0] + 1:
            enumerators.append(tok)
        if tok == ";":
            if at_ns and stmt:
                if stmt[:2] == ["using", "namespace"]:
                    alone = True
                elif stmt[0] == "using" and "::" in stmt and "=" not in stmt:
                    # A using-declaration brings its name into the files after.
                    own.add(stmt[-1])
                else:
                    declare(stmt, anon[-1], own)
            stmt = []
            continue
        if at_ns:
            stmt.append(tok)
    return own, uses, alone


def declare(stmt, in_anon, own):
    """Adds what one statement at namespace scope declares for the file alone."""
    if not stmt:
        return
    templated = stmt[0] == "template"
    if templated:
        # Skip the template's parameter list.
        depth = 0
        for k, w in enumerate(stmt):
            if w == "<":
                depth += 1
            elif w == ">":
                depth -= 1
                if depth == 0:
                    stmt = stmt[k + 1:]
                    break
        if not stmt:
            return
    internal = in_anon or "static" in stmt or "inline" in stmt or templated or (
        ("const" in stmt[:3] or "constexpr" in stmt[:3]) and "extern" not in stmt and "(" not in stmt[:4])
    kind = stmt[0]
    if kind in ("class", "struct", "union", "enum"):
        words = [w for w in stmt[1:] if IDENT.fullmatch(w) and w not in KEYWORDS and w != "final"]
        if words:
            own.add(words[0])
        return
    if kind == "using" and len(stmt) > 2 and stmt[2] == "=":
        own.add(stmt[1])
        return
    if kind == "typedef":
        words = [w for w in stmt if IDENT.fullmatch(w)]
        if words:
            own.add(words[-1])
        return
    if not internal:
        return
    if len(stmt) > 1 and stmt[1] == "(":
        # A name called at namespace scope is a macro's use (BENCHMARK(f)), no declaration.
        return
    # One statement may declare several names: "constexpr int a = 1, b = 2;".
    for part in declarators(stmt):
        # The declared name: the identifier before the first "(", "=", "[" or
        # the end, unless qualified (a member defined out of its class).
        name = None
        for k, w in enumerate(part):
            if w in ("(", "=", "[", "{"):
                break
            if IDENT.fullmatch(w) and w not in KEYWORDS:
                name = w if (k == 0 or part[k - 1] != "::") else None
        if name:
            own.add(name)


def unscoped_enum(stmt):
    """Whether the statement before a brace opens an enum whose enumerators
    are names of the enclosing scope (not an enum class or enum struct)."""
    for k, w in enumerate(stmt):
        if w == "enum":
            return stmt[k + 1:k + 2] not in (["class"], ["struct"])
    return False


def enumerator_names(tokens):
    """The enumerators' names among the tokens of an enum's body: the first
    word of each entry between commas (values may hold commas in brackets)."""
    return {part[0] for part in declarators(tokens) if IDENT.fullmatch(part[0])}


def declarators(stmt):
    """The statement split at the commas outside brackets, parentheses and
    template arguments (a function's parameters stay whole)."""
    parts = [[]]
    depth = 0
    for w in stmt:
        if w in ("(", "[", "{", "<"):
            depth += 1
        elif w in (")", "]", "}", ">"):
            depth = max(depth - 1, 0)
        elif w == "," and depth == 0:
            parts.append([])
            continue
        parts[-1].append(w)
    return [p for p in parts if p]


INCLUDED = {}  # file path: the project headers it includes itself


def reached(path):
    """The project headers a file reaches through its includes."""
    seen = set()
    todo = [os.path.normpath(os.path.abspath(path))]
    while todo:
        p = todo.pop()
        if p not in INCLUDED:
            with open(p, errors="replace") as f:
                raw = f.read()
            INCLUDED[p] = [h for h in (found(inc, os.path.dirname(p)) for inc in INCLUDE.findall(raw)) if h]
        for h in INCLUDED[p]:
            if h not in seen:
                seen.add(h)
                todo.append(h)
    return seen


def header_order(reach):
    """{header: rank} of the headers that more than one file reaches, the
    most widely reached first (ties by name)."""
    count = {}
    for hs in reach.values():
        for h in hs:
            count[h] = count.get(h, 0) + 1
    shared = sorted((h for h, n in count.items() if n > 1), key=lambda h: (-count[h], h))
    return {h: k for k, h in enumerate(shared)}


def reach_key(f, reach, rank):
    """Sorts files that reach the most widely reached headers first, then
    by the next header, and so on; the file's name last."""
    ranks = sorted(rank[h] for h in reach[f] if h in rank)
    return ranks + [len(rank)], f


def group(files, batch, reach=None, rank=None):
    """{file: group number or "-"} for one target's files."""
    info = {f: scan(f) for f in files}
    groups = []  # [files, own names, used names]
    result = {}
    order = sorted(files, key=lambda f: reach_key(f, reach, rank)) if rank else sorted(files)
    for f in order:
        own, uses, alone = info[f]
        if alone:
            result[f] = "-"
            continue
        for k, (members, g_own, g_uses) in enumerate(groups):
            if len(members) < batch and not (own & g_uses) and not (g_own & uses):
                members.append(f)
                g_own |= own
                g_uses |= uses
                result[f] = str(k)
                break
        else:
            groups.append([[f], set(own), set(uses)])
            result[f] = str(len(groups) - 1)
    return result


def check(groups_file):
    """Fails when an edit made two files of one configured batch meet."""
    groups = {}
    with open(groups_file) as f:
        for line in f.read().splitlines():
            target, g, path = line.split("\t", 2)
            if g != "-":
                groups.setdefault((target, g), []).append(path)
    faults = []
    for files in groups.values():
        info = {f: scan(f) for f in files}
        for i, a in enumerate(files):
            if info[a][2]:
                faults.append(f"{a} now changes how the files after it read, and shares a batch")
            for b in files[i + 1:]:
                meet = (info[a][0] & info[b][1]) | (info[b][0] & info[a][1])
                if meet:
                    faults.append(f"{a} and {b} share a batch and now both name {', '.join(sorted(meet)[:5])}")
    if faults:
        print("\n".join(faults), file=sys.stderr)
        print("The unity batches were chosen before these edits: run CMake on the build folder again "
              "(cmake -B <build folder>) to choose them anew.", file=sys.stderr)
        sys.exit(1)


def main():
    if sys.argv[1] == "--check":
        check(sys.argv[2])
        return
    batch = int(sys.argv[1])
    targets = {}
    with open(sys.argv[2]) as f:
        for line in f.read().splitlines():
            target, path = line.split("\t", 1)
            targets.setdefault(target, []).append(path)
    reach = {f: reached(f) for files in targets.values() for f in files}
    rank = header_order(reach)
    for target, files in targets.items():
        result = group(files, batch, reach, rank)
        for f in files:
            print(f"{target}\t{result[f]}\t{f}")


if __name__ == "__main__":
    main()
