#!/usr/bin/env python3
"""The words a Sinhala or Tamil shop reads come from the translation table.

Fails on:
- a text shown through t(), I18n.tr() or qsTr() that is not a key of the table
  (literals split over lines and both sides of a ?: are read whole);
- qsTr() with a "{}" placeholder, which it cannot fill (the model composes it);
- a sentence literal given to an error type without passing through t();
- QLocale::c() or an English locale in a screen's code that formats day or
  month names (DateWords writes them in the screen's language);
- a row whose "{}" count differs between its three columns, or with an empty
  column;
- a Sinhala ya-phala or rakaransaya without its zero-width joiner.
Run by CTest."""
import pathlib
import re
import sys

ZWJ = "\u200d"
AL_LAKUNA = "\u0dca"
RAYANNA = "\u0dbb"
YAYANNA = "\u0dba"

LITERAL = r'"(?:[^"\\\n]|\\.)*"'
STRING = re.compile(LITERAL)
CALLS = [
    ("qsTr", re.compile(r"\bqsTr\(")),
    ("t", re.compile(r"(?<![\w.])t\(")),
    ("I18n.tr", re.compile(r"\bI18n\.tr\(")),
    ("inEveryLanguage", re.compile(r"\binEveryLanguage\(")),
]
DERIVED = re.compile(r"class\s+(\w+)\s*:\s*public\s+(\w+)")
NAMES_PATTERN = re.compile(r'"[^"\n]*(?:MMM|ddd)[^"\n]*"')
ENGLISH_LOCALE = re.compile(r"QLocale::c\(\)|QLocale\(\s*QLocale::English")


def unquote(literal):
    return literal[1:-1].replace('\\"', '"').replace("\\\\", "\\").replace("\\n", "\n")


def closing(text, start):
    """Index just after the parenthesis that closes the one before `start`."""
    depth = 1
    i = start
    while i < len(text) and depth:
        c = text[i]
        if c == '"':
            match = STRING.match(text, i)
            i = match.end() if match else i + 1
            continue
        if c == "(":
            depth += 1
        elif c == ")":
            depth -= 1
        i += 1
    return i


def first_argument(text, start):
    """The text of a call's first argument, the call's "(" just before `start`."""
    end = closing(text, start) - 1
    depth = 0
    i = start
    while i < end:
        c = text[i]
        if c == '"':
            match = STRING.match(text, i)
            i = match.end() if match else i + 1
            continue
        if c in "({[":
            depth += 1
        elif c in ")}]":
            depth -= 1
        elif c == "," and depth == 0:
            return text[start:i]
        i += 1
    return text[start:end]


def shown_texts(argument):
    """The literal texts an argument can give: adjacent literals joined (a text
    split over lines is one text), each side of a ?: on its own."""
    texts = []
    current = []
    i = 0
    while i <= len(argument):
        c = argument[i] if i < len(argument) else "?"
        if c == '"':
            match = STRING.match(argument, i)
            if match:
                current.append(unquote(match.group(0)))
                i = match.end()
                continue
        if c == ":" and argument[i : i + 2] == "::" or c == ":" and i > 0 and argument[i - 1] == ":":
            i += 1
            continue
        if c in "?:":
            if current:
                texts.append("".join(current))
            current = []
        i += 1
    return texts


def line_of(text, offset):
    return text.count("\n", 0, offset) + 1


def check_table(table):
    problems = []
    keys = set()
    for number, line in enumerate(table.read_text(encoding="utf-8").splitlines(), 1):
        if not line:
            continue
        cells = line.split("\t")
        where = f"{table.name}:{number}"
        if len(cells) != 3 or not all(cells):
            problems.append(f"{where}: a row needs a key, a Sinhala and a Tamil text")
            continue
        key, si, ta = cells
        keys.add(key)
        counts = [cell.count("{}") for cell in cells]
        if len(set(counts)) != 1:
            problems.append(f"{where}: '{{}}' count differs between the columns {counts}: {key!r}")
        for i, c in enumerate(si):
            if c == AL_LAKUNA and i + 1 < len(si) and si[i + 1] in (YAYANNA, RAYANNA):
                if i > 0 and si[i - 1] == RAYANNA:
                    continue  # repaya: ර් before a letter needs no joiner here
                what = "ya-phala" if si[i + 1] == YAYANNA else "rakaransaya"
                problems.append(f"{where}: Sinhala {what} without its zero-width joiner in {si!r}")
                break
    return keys, problems


def error_types(root):
    """UserError and every class derived from it: their first argument is the
    sentence the user reads."""
    bases = {}
    for path in (root / "src").rglob("*.h"):
        for derived, base in DERIVED.findall(path.read_text(encoding="utf-8", errors="replace")):
            bases[derived] = base
    types = {"UserError"}
    while True:
        more = {d for d, b in bases.items() if b in types} - types
        if not more:
            return types
        types |= more


def check_sources(root, keys):
    problems = []
    checked = 0
    names = "|".join(sorted(error_types(root)))
    error_with_literal = re.compile(r"\b(" + names + r")\(\s*(?:QStringLiteral\(\s*)?(?:QString\(\s*)?u?\"")
    for path in sorted((root / "src").rglob("*")):
        if path.suffix not in {".cpp", ".h", ".qml"}:
            continue
        text = path.read_text(encoding="utf-8", errors="replace")
        name = path.relative_to(root)
        for call, pattern in CALLS:
            for match in pattern.finditer(text):
                argument = first_argument(text, match.end())
                for shown in shown_texts(argument):
                    checked += 1
                    where = f"{name}:{line_of(text, match.start())}"
                    if shown not in keys:
                        problems.append(f"{where}: not in the translation table: {shown!r}")
                    if call == "qsTr" and "{}" in shown:
                        problems.append(f"{where}: qsTr() cannot fill '{{}}'; compose the sentence in the model")
        if path.suffix != ".qml":
            for match in error_with_literal.finditer(text):
                problems.append(
                    f"{name}:{line_of(text, match.start())}: {match.group(1)} given a sentence that does not "
                    "pass through t()"
                )
        screens = name.parts[:2] in {("src", "features"), ("src", "app")}
        if screens and NAMES_PATTERN.search(text):
            for match in ENGLISH_LOCALE.finditer(text):
                problems.append(
                    f"{name}:{line_of(text, match.start())}: day or month names formatted in English; "
                    "use DateWords::shown"
                )
    return checked, problems


def main():
    root = pathlib.Path(sys.argv[1])
    keys, problems = check_table(root / "src/core/i18n/translations.tsv")
    checked, found = check_sources(root, keys)
    problems += found
    for problem in problems:
        print(problem)
    print(f"{checked} texts checked, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
