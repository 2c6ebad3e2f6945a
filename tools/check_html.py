#!/usr/bin/env python3
"""Reads an HTML file with Python's HTML parser and checks that every element
that is opened is closed in order (void elements aside). Exits 1 with the
first fault.

Usage: check_html.py <file>
"""

import sys
from html.parser import HTMLParser

VOID = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta",
        "source", "track", "wbr"}


class Checker(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.open = []
        self.faults = []

    def handle_starttag(self, tag, attrs):
        if tag not in VOID:
            self.open.append((tag, self.getpos()))

    def handle_endtag(self, tag):
        if tag in VOID:
            return
        if not self.open or self.open[-1][0] != tag:
            expected = self.open[-1][0] if self.open else "nothing"
            self.faults.append(f"line {self.getpos()[0]}: </{tag}> closes {expected}")
            return
        self.open.pop()


def main():
    with open(sys.argv[1], encoding="cp1252") as file:
        text = file.read()
    checker = Checker()
    checker.feed(text)
    checker.close()
    for tag, (line, _) in checker.open:
        checker.faults.append(f"line {line}: <{tag}> never closed")
    if not text.lstrip().lower().startswith("<!doctype html>"):
        checker.faults.append("no doctype")
    for fault in checker.faults:
        print(fault)
    return 1 if checker.faults else 0


if __name__ == "__main__":
    sys.exit(main())
