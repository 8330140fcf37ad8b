#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""vocabulary_check.py on small catalogues: each kind of word it must find
or refuse, so that a parser that reads nothing cannot pass every text.
Usage: vocabulary_check_test.py"""

import contextlib
import io
import sys
import tempfile
from pathlib import Path

sys.dont_write_bytecode = True  # nothing left in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))
import vocabulary_check  # noqa: E402

GLOSSARY = """| 日本語 | English | 意味 | 使わない語 |
|---|---|---|---|
| `リネーム` | `batch` | x | `一括変更`; `renaming` |
| `しない` | `Off` | x | `そのまま`\\*; `None`\\* |
| `%1 件` | — | x | `%1件`; — |
| `：` | `:` | x | `:`‡; `：`‡ |

## 書かれたままの文言

| 文言 | 使う所 |
|---|---|
| `一括変更しました` | x |
"""


def catalogue(entries):
    """A .pot and an en.po of (Japanese, English) pairs, one with a line end."""
    pot = 'msgid ""\nmsgstr ""\n\n'
    po = pot
    for japanese, english in entries:
        pot += f'msgid "{japanese}"\nmsgstr ""\n\n'
        po += f'msgid "{japanese}"\nmsgstr "{english}"\n\n'
    return pot, po


def ts(entries):
    messages = "".join(
        f"<message><source>{j}</source><translation>{e}</translation></message>" for j, e in entries
    )
    return f'<?xml version="1.0"?><TS><context><name>C</name>{messages}</context></TS>'


# The texts every case starts from: each glossary word used once.
BASE_PO = [("リネーム %1 件", "%1 batch"), ("一括変更しました", "done")]
BASE_TS = [("しない", "Off"), ("名前：", "Name:"), ("そのままの文字", "text as written")]

CASES = [
    # (what, extra .pot/en.po entries, extra .ts entries, passes)
    ("the words of the glossary and a fixed text", [], [], True),
    ("a rejected word in a Japanese text", [("一括変更する", "x")], [], False),
    ("a rejected word in an English text", [("x", "the renaming\\nwent on")], [], False),
    ("a rejected word as a whole menu item", [], [("そのまま", "Off")], False),
    ("a rejected English menu item", [], [("なし", "None")], False),
    ("a number and its counter run together", [("%2件", "x")], [], False),
    ("an ASCII colon ending a Japanese caption", [], [("値:", "Value:")], False),
    ("a full-width colon ending an English caption", [], [("値：", "Value：")], False),
    ("a command line heading ends in ASCII", [("一覧:", "List:")], [], True),
]


def run(po_entries, ts_entries):
    with tempfile.TemporaryDirectory() as root:
        base = Path(root)
        for folder in ("docs", "po", "translations"):
            (base / folder).mkdir()
        (base / "docs/glossary.md").write_text(GLOSSARY, encoding="utf-8")
        pot, po = catalogue(po_entries)
        (base / "po/yotsubane.pot").write_text(pot, encoding="utf-8")
        (base / "po/en.po").write_text(po, encoding="utf-8")
        (base / "translations/yotsubane_en.ts").write_text(ts(ts_entries), encoding="utf-8")
        with contextlib.redirect_stdout(io.StringIO()) as out:
            status = vocabulary_check.main(base)
        return status, out.getvalue()


def main():
    failed = 0
    for what, po_extra, ts_extra, passes in CASES:
        status, out = run(BASE_PO + po_extra, BASE_TS + ts_extra)
        if (status == 0) != passes:
            print(f"FAIL: {what}: status {status}\n{out}")
            failed += 1
    # A word of the glossary that no text uses.
    status, out = run(BASE_PO[1:], BASE_TS)
    if status == 0 or "never used" not in out:
        print(f"FAIL: an unused word passes\n{out}")
        failed += 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
