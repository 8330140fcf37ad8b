#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Every word of docs/glossary.md is used in the program's own texts, and
none of the words it rejects is, outside the fixed texts it lists.

The texts are the Japanese sources (po/yotsubane.pot's msgids, the .ts
sources) and their English (po/en.po's msgstrs, the .ts translations).
Usage: vocabulary_check.py SOURCE_DIR"""

import re
import sys
import xml.etree.ElementTree as ET
from pathlib import Path


def po_entries(path):
    """(msgid, [msgstr...]) of each entry, escapes read."""
    entries, field, current = [], None, None
    for line in path.read_text(encoding="utf-8").splitlines():
        m = re.match(r'(msgid|msgid_plural|msgstr(?:\[\d+\])?) "(.*)"$', line)
        if m:
            field = m.group(1)
            if field == "msgid":
                current = {"msgid": "", "msgid_plural": "", "msgstr": []}
                entries.append(current)
            if field.startswith("msgstr"):
                current["msgstr"].append("")
            value = m.group(2)
        elif line.startswith('"') and current is not None:
            value = line[1:-1]
        else:
            field = None
            continue
        value = value.encode("utf-8").decode("unicode_escape").encode("latin-1").decode("utf-8")
        if field.startswith("msgstr"):
            current["msgstr"][-1] += value
        else:
            current[field] += value
    return [e for e in entries if e["msgid"]]


def ts_entries(path):
    """(source, [translation...]) of each message."""
    out = []
    for message in ET.parse(path).getroot().iter("message"):
        source = message.findtext("source") or ""
        translation = message.find("translation")
        texts = [n.text or "" for n in translation.iter("numerusform")] if translation is not None else []
        if translation is not None and not texts:
            texts = [translation.text or ""]
        out.append((source, texts))
    return out


class Word:
    """A glossary word: '*' counts it as a whole text only, '‡' at the end
    of a window caption only; %1 stands for any placeholder."""

    def __init__(self, text, mark, english):
        self.text, self.mark = text, mark
        body = re.escape(text).replace("%1", "%(?:[0-9]+|n)")
        if english and re.match(r"\w", text):
            body = r"\b" + body
        if english and re.search(r"\w$", text):
            body += r"\b"
        flags = re.IGNORECASE if english and not mark else 0
        if mark == "*":
            body = "^" + body + "$"
        elif mark == "‡":
            body += r"\s*$"
        self.pattern = re.compile(body, flags)

    def found(self, text, window):
        if self.mark == "‡" and not window:
            return False
        return bool(self.pattern.search(text))


def words(cell, english):
    found = re.findall(r"`([^`]+)`(\\\*|‡)?", cell)
    return [Word(text, mark.replace("\\", ""), english) for text, mark in found]


def glossary(path):
    """The glossary's rows and the fixed texts."""
    rows, fixed, section = [], [], 0
    for line in path.read_text(encoding="utf-8").splitlines():
        if line.startswith("## "):
            section += 1
        if not line.startswith("| `"):
            continue
        cells = [c.strip() for c in line.strip("|").split(" | ")]
        if section == 0:
            rejected = cells[3].split(";")
            rows.append(
                {
                    "name": cells[0],
                    "use": (words(cells[0], False), words(cells[1], True)),
                    "reject": (words(rejected[0], False), words(rejected[1] if len(rejected) > 1 else "", True)),
                }
            )
        else:
            fixed += re.findall(r"`([^`]+)`", cells[0])
    return rows, fixed


def shown(text):
    """The text as a reader sees it: no access-key marks."""
    text = re.sub(r"\(&[^)]\)", "", text)
    return re.sub(r"&(?=\w)", "", text)


def main(root):
    rows, fixed = glossary(root / "docs/glossary.md")
    japanese, english = [], []  # (text, from the window)
    for e in po_entries(root / "po/yotsubane.pot"):
        japanese += [(e["msgid"], False)] + ([(e["msgid_plural"], False)] if e["msgid_plural"] else [])
    for e in po_entries(root / "po/en.po"):
        english += [(s, False) for s in e["msgstr"] if s]
    for source, translations in ts_entries(root / "translations/yotsubane_en.ts"):
        japanese.append((source, True))
        english += [(t, True) for t in translations if t]
    # A fixed text reworded since is no fault of the texts, only an allowance
    # the glossary no longer needs.
    for text in fixed:
        if not any(text in t for t, _ in japanese):
            print(f"note: the fixed text {text!r} is no longer used; drop it from the glossary")
    faults = []
    for row in rows:
        for language, texts in ((0, japanese), (1, english)):
            for word in row["use"][language]:
                if not any(word.found(shown(t), w) for t, w in texts):
                    faults.append(f"{row['name']}: '{word.text}' is never used")
            for word in row["reject"][language]:
                for text, window in texts:
                    kept = shown(text)
                    for allowed in fixed:
                        kept = kept.replace(allowed, "")
                    if word.found(kept, window):
                        faults.append(f"{row['name']}: '{word.text}' in {text!r}")
    for fault in faults:
        print(fault)
    if not rows:
        print("no glossary rows read")
        return 1
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parents[2])))
