#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Turns a PO catalogue into a C++ source holding its translated entries.

Usage: make-catalogue.py CATALOGUE.po OUTPUT.cpp FUNCTION

The output defines `std::span<const CatalogueEntry> FUNCTION()` in namespace
yotsubane (platform/Catalogue.h). As msgfmt does, it leaves out the header,
fuzzy and obsolete entries and those without a translation, so that their
texts stay Japanese. PO strings use C's escapes, so each one is written out
as the C++ literal it already is; adjacent literals join as in the PO file.
"""

import re
import sys

KEYWORD = re.compile(r'^(msgctxt|msgid|msgid_plural|msgstr(?:\[(\d+)\])?)\s+(".*")\s*$')
CONTINUATION = re.compile(r'^(".*")\s*$')


def entries(lines):
    """Yields each entry as (flags, {keyword: [literal, ...]})."""
    flags, fields, current = set(), {}, None
    for number, raw in enumerate(lines, 1):
        line = raw.strip()
        if not line or line.startswith("#~"):
            if fields:
                yield flags, fields
            flags, fields, current = set(), {}, None
            continue
        if line.startswith("#,"):
            flags.update(flag.strip() for flag in line[2:].split(","))
            continue
        if line.startswith("#"):
            continue
        keyword = KEYWORD.match(line)
        if keyword:
            if keyword.group(1) in ("msgctxt", "msgid") and any(k.startswith("msgstr") for k in fields):
                yield flags, fields  # an entry without a blank line before the next
                flags, fields = set(), {}
            current = keyword.group(1)
            fields[current] = [keyword.group(3)]
            continue
        continuation = CONTINUATION.match(line)
        if continuation and current is not None:
            fields[current].append(continuation.group(1))
            continue
        sys.exit(f"{sys.argv[1]}:{number}: cannot read this line: {line}")
    if fields:
        yield flags, fields


def empty(literals):
    return all(literal == '""' for literal in literals)


def literal(parts):
    return " ".join(parts)


def rows(lines):
    for flags, fields in entries(lines):
        msgid = fields.get("msgid")
        if msgid is None or empty(msgid) or "fuzzy" in flags or "msgctxt" in fields:
            continue
        if "msgid_plural" in fields:
            one, other = fields.get("msgstr[0]"), fields.get("msgstr[1]")
            if one is None or other is None or empty(one) or empty(other):
                continue
            yield f"{{{literal(msgid)}, {literal(one)}, {literal(other)}}}"
        else:
            text = fields.get("msgstr")
            if text is None or empty(text):
                continue
            yield f"{{{literal(msgid)}, {literal(text)}, nullptr}}"


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: make-catalogue.py CATALOGUE.po OUTPUT.cpp FUNCTION")
    source, output, function = sys.argv[1:]
    with open(source, encoding="utf-8") as po:
        table = list(rows(po))
    body = "".join(f"    {row},\n" for row in table)
    text = (
        f"// Made from {source.rsplit('/', 1)[-1]} by make-catalogue.py: edit the catalogue, not this.\n"
        '#include "platform/Catalogue.h"\n\n'
        "namespace yotsubane {\n"
        "namespace {\n"
        f"constexpr CatalogueEntry kEntries[] = {{\n{body}"
        "    {nullptr, nullptr, nullptr},\n"
        "};\n"
        "} // namespace\n\n"
        f"std::span<const CatalogueEntry> {function}() {{ return {{kEntries, {len(table)}}}; }}\n\n"
        "} // namespace yotsubane\n"
    )
    with open(output, "w", encoding="utf-8") as out:
        out.write(text)


if __name__ == "__main__":
    main()
