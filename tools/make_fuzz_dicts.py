#!/usr/bin/env python3
"""Writes the libFuzzer dictionaries fuzz/dict/<target>.dict from the tables
the code already has: the keyword table, the expression lexer's operators and
reserved words, the built-in functions, the $$ directives the preprocessor
recognises, the regular-expression metacharacters, the payload tags and the
print-template codes.

Run it from anywhere after one of those tables changes, and commit the result.
"""

import re
import struct
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


def source(path):
    return (ROOT / path).read_text(encoding="utf-8")


def function_body(text, signature):
    """The text of a function from its signature to its closing brace."""
    start = text.index(signature)
    return text[start:text.index("\n}\n", start)]


def script_words():
    """Every statement word of the script language, its punctuation and the
    "$" references and "$+" functions of its preprocessor."""
    text = source("scripts/script_keywords.def")
    words = re.findall(r'^SCRIPT_KEYWORD(?:_ALIAS)?\([^"]*"([^"]+)"\)', text, re.M)
    functions = re.findall(r'equalTextNoCase\(name, "(\w+)"\)', source("scripts/script_functions.cpp"))
    references = ["$$", "$*", "$@", "$#", "$c", "$l", "$n", "$o", "$v", "$~", "$&"]
    return (words + ["$+" + name for name in functions] + references +
            list("(),;={}~") + ["Conversion script v. 1", "endforeach", "enditem"])


def keywords():
    text = source("keywords/keyword_table.def")
    return re.findall(r'^VELL_KEYWORD(?:_ALIAS)?\([^"]*"([^"]+)"\)', text, re.M)


def expression_operators():
    body = function_body(source("expr/lexer.cpp"), "std::size_t readOperator(")
    pairs = ["".join(pair) for pair in re.findall(r"c == '(.)' && next == '(.)'", body)]
    return pairs + re.findall(r"case '(.)':", body)


def reserved_words():
    text = source("expr/lexer.cpp")
    table = text[text.index("kReservedWords"):]
    table = table[:table.index("}};")]
    return re.findall(r'\{"(\w+)", k\w+\}', table)


def builtin_names():
    return re.findall(r'\{"(\w+)", \d+, kOp\w+\}', source("expr/builtin_table.cpp"))


def expression_words():
    return expression_operators() + reserved_words() + builtin_names()


def macro_directives():
    names = []
    for path in sorted((ROOT / "macros").glob("*.cpp")):
        text = path.read_text(encoding="utf-8")
        names += re.findall(r'\{"(\w+)", MacroWord::k\w+\}', text)
        names += re.findall(r'equalTextNoCase\(word, "(\w+)"\)', text)
    return ["$$" + name for name in names] + ["$(", "{{", "}}"]


def regexp_metacharacters():
    meta = re.search(r'kMeta\[\] = "((?:[^"\\]|\\.)*)"', source("core/regexp_compile.cpp"))
    return list(meta.group(1).encode().decode("unicode_escape"))


def payload_tags():
    text = source("setup/payload_format.h")
    tags = re.findall(r"k(?:TrailerMagic|RecordTag) = (0x[0-9A-Fa-f]+);", text)
    return [struct.pack("<I", int(tag, 16)).decode("latin-1") for tag in tags]


def print_codes():
    """Each code of the .prt stream as the two bytes it is written as, and
    the magic."""
    text = source("printing/print_codes.h")
    codes = [int(value) for value in re.findall(r"^\s*kCode\w+ = (\d+),", text, re.M)]
    magic = re.search(r"kPrintTemplateMagic = (0x[0-9A-Fa-f]+);", text).group(1)
    return ([struct.pack("<h", code).decode("latin-1") for code in codes] +
            [struct.pack("<I", int(magic, 16)).decode("latin-1")])


def shortcut_words():
    text = source("shell/shortcut_file.cpp")
    commands = re.findall(r'^    \{"(\w+)", \d+\},', text, re.M)
    return ["menu", "endmenu", "menuitem", "command", "script", "[", "]", "{", "}", ":", ";", "#"] + commands


def formatting_commands():
    text = source("textformat/formatting_commands.h")
    return ["@" + name for name in re.findall(r'X\(kFormat\w+, "(\w+)"\)', text)]


def filter_commands():
    text = source("filters/filter_commands.cpp")
    return ["@" + name for name in re.findall(r'X\(kCmd\w+, "(\w+)"\)', text)]


def filter_variables():
    text = source("filters/filter_variables.cpp")
    table = text[text.index("kBuiltinNames"):]
    table = table[:table.index("};")]
    return ["%@" + name + "%" for name in re.findall(r'"(\w+)"', table)]


def rtf_keywords():
    text = source("filters/rtf_converter.cpp")
    table = text[text.index("kKeywords[]"):]
    table = table[:table.index("};")]
    return ["\\" + word for word in re.findall(r'\{"(\w+)", ', table)] + ["{", "}", "\\'", "\\*"]


TARGETS = {
    "expr": expression_words,
    "regexp": regexp_metacharacters,
    "keyword_tokens": keywords,
    "macro": lambda: macro_directives() + keywords(),
    "sheet": lambda: keywords() + expression_words(),
    "data_sheet": lambda: keywords() + macro_directives() + expression_words(),
    "mds": lambda: keywords() + macro_directives() + ["Macro Data Sheet file v. 1"],
    "setup_payload": payload_tags,
    "picture": lambda: picture_magic(),
    "print_template": print_codes,
    "shortcut": shortcut_words,
    "names": lambda: ["NMKB", "\x05\x00"],
    "filter": lambda: formatting_commands() + filter_commands() + filter_variables()
    + expression_words() + ["%", "?", "\\", "#", "\r\n"],
    "rtf": rtf_keywords,
    "script": lambda: script_words() + expression_words(),
}


def picture_magic():
    """The signatures, chunk names and markers the picture readers look for."""
    return ["\x89PNG\r\n\x1a\n", "IHDR", "PLTE", "IDAT", "IEND", "tRNS", "GIF87a", "GIF89a",
            "NETSCAPE2.0", "\x21\xf9\x04", "\x2c", "\x3b", "BM", "\x28\x00\x00\x00",
            "\xff\xd8\xff\xe0", "JFIF", "Exif", "\xff\xc0", "\xff\xc2", "\xff\xc4",
            "\xff\xdb", "\xff\xda", "\xff\xdd", "\xff\xd9"]


def quoted(word):
    out = []
    for c in word:
        if c in '"\\':
            out.append("\\" + c)
        elif " " <= c <= "~":
            out.append(c)
        else:
            out.append("\\x%02X" % ord(c))
    return '"' + "".join(out) + '"'


def dictionary(words):
    unique = list(dict.fromkeys(words))
    if not unique:
        sys.exit("a table yielded no words: has its layout changed?")
    header = "# Generated by tools/make_fuzz_dicts.py; do not edit.\n"
    return header + "".join(quoted(word) + "\n" for word in unique)


def main():
    out = ROOT / "fuzz" / "dict"
    out.mkdir(exist_ok=True)
    for target, words in TARGETS.items():
        (out / (target + ".dict")).write_text(dictionary(words()), encoding="latin-1")


if __name__ == "__main__":
    main()
