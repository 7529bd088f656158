#!/usr/bin/env python3
"""Each fault check_texts.py exists for, shown on a small source tree: the
check must fail on it, and pass on the sound form next to it."""
import pathlib
import subprocess
import sys
import tempfile

CHECK = pathlib.Path(__file__).with_name("check_texts.py")
TABLE = "Sell\tවිකිණීම\tவிற்பனை\n{} items\tඅයිතම {}\t{} பொருட்கள்\nBusiness\tව්\u200dයාපාරය\tவணிகம்\n"
ERROR_H = "class UserError {};\nclass PrinterException : public UserError {};\n"

# (case, file, its text, extra table rows, should fail)
CASES = [
    ("a key", "a.cpp", 't(QStringLiteral("Sell"));', "", False),
    ("not a key", "a.cpp", 't(QStringLiteral("Buy"));', "", True),
    ("split over lines, not a key", "a.cpp", 't(QStringLiteral("Se"\n    "ll now"));', "", True),
    ("split over lines, a key", "a.cpp", 't(QStringLiteral("Se"\n    "ll"));', "", False),
    ("one side of ?: not a key", "a.cpp", 't(n ? QStringLiteral("Sell") : QStringLiteral("Buy"));', "", True),
    ("qsTr with a placeholder", "A.qml", 'Label { text: qsTr("{} items") }', "", True),
    ("I18n.tr not a key", "A.qml", 'Label { text: I18n.tr("Buy", [1]) }', "", True),
    ("error with a bare sentence", "a.cpp", 'throw UserError(QStringLiteral("No paper."));', "", True),
    ("derived error with .arg()", "a.cpp", 'throw PrinterException(QStringLiteral("No %1.").arg(x));', "", True),
    ("error through t()", "a.cpp", 'throw PrinterException(t(QStringLiteral("Sell")));', "", False),
    ("English month names on a screen", "features/a.cpp", 'QLocale::c().toString(d, "d MMM");', "", True),
    ("English day names on a screen", "features/a.cpp",
     'QLocale(QLocale::English).toString(d, "dddd");', "", True),
    ("figures only on a screen", "features/a.cpp", 'QLocale::c().toString(d, "yyyy-MM-dd");', "", False),
    ("placeholders differ", "a.cpp", "", "{} sold\t{} විකුණුවා\tவிற்கப்பட்டது\n", True),
    ("an empty column", "a.cpp", "", "Sold\tවිකුණුවා\t\n", True),
    ("ya-phala without its joiner", "a.cpp", "", "Trade\tව්යාපාරය\tவணிகம்\n", True),
    ("rakaransaya without its joiner", "a.cpp", "", "Print\tමුද්රණය\tஅச்சிடு\n", True),
    ("rakaransaya with its joiner", "a.cpp", "", "Print\tමුද්\u200dරණය\tஅச்சிடு\n", False),
]


def fails(name, text, rows):
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        (root / "src/core/i18n").mkdir(parents=True)
        (root / "src/core/i18n/translations.tsv").write_text(TABLE + rows, encoding="utf-8")
        (root / "src/core/user_error.h").write_text(ERROR_H, encoding="utf-8")
        source = root / "src" / name
        source.parent.mkdir(parents=True, exist_ok=True)
        source.write_text(text + "\n", encoding="utf-8")
        result = subprocess.run([sys.executable, str(CHECK), str(root)], capture_output=True, text=True)
        return result.returncode != 0, result.stdout


wrong = []
for case, name, text, rows, should_fail in CASES:
    failed, output = fails(name, text, rows)
    if failed != should_fail:
        wrong.append(f"{case}: expected {'a failure' if should_fail else 'a pass'}, got:\n{output}")
for line in wrong:
    print(line)
print(f"{len(CASES)} cases, {len(wrong)} wrong")
sys.exit(1 if wrong else 0)
