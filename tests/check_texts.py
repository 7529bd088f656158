#!/usr/bin/env python3
"""Every text shown through t() or qsTr() must be a key of the translation
table, apart from the few that stay English by design. Run by CTest."""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1])
table = root / "src/core/i18n/translations.tsv"
keys = {line.split("\t")[0] for line in table.read_text(encoding="utf-8").splitlines() if line}

# Shown in English in every language on purpose: no entries in the table.
ENGLISH_BY_DESIGN = {
    "USB printer", "Printers on this PC", "Install the printer's Windows driver first", "Windows default",
    "No printers found. Plug the printer in, install its driver, then tap refresh.",
    "Opened in your browser.", "Open again",
}

patterns = [
    re.compile(r'\bqsTr\(\s*"((?:[^"\\]|\\.)*)"'),
    re.compile(r'\bt\(\s*QStringLiteral\(\s*"((?:[^"\\]|\\.)*)"\s*\)'),
    re.compile(r'\bt\(\s*u?"((?:[^"\\]|\\.)*)"'),
]

problems = []
checked = 0
for path in sorted((root / "src").rglob("*")):
    if path.suffix not in {".cpp", ".h", ".qml"}:
        continue
    text = path.read_text(encoding="utf-8", errors="replace")
    for pattern in patterns:
        for match in pattern.finditer(text):
            checked += 1
            literal = match.group(1).replace('\\"', '"').replace("\\\\", "\\")
            if literal in keys or literal in ENGLISH_BY_DESIGN:
                continue
            line = text.count("\n", 0, match.start()) + 1
            problems.append(f"{path.relative_to(root)}:{line}: not in the translation table: {literal!r}")

for problem in problems:
    print(problem)
print(f"{checked} texts checked, {len(problems)} outside the translation table")
sys.exit(1 if problems else 0)
