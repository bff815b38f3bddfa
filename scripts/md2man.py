#!/usr/bin/python3
"""Writes a manual page (man(7) macros) from its Markdown source in docs/, at build time, so that
the page and the document are one text.

    /usr/bin/python3 scripts/md2man.py SOURCE.md OUTPUT.1

The source is Markdown of a small, fixed shape:
  - the first line "# NAME(SECTION)", then "## HEADING" sections (.SH, in capitals) and
    "### Heading" subsections (.SS);
  - paragraphs, code blocks (indented by four spaces, or fenced) shown as they are, lists whose
    items are "- text" (a bullet) or "- `TERM`: text" (a tagged paragraph, as options are), and
    tables (shown as aligned text);
  - inline `code` (bold), **bold**, *italic*, [links](address) (the text alone) and pictures
    (left out); HTML comments are left out (they carry the checks of scripts/check-docs.py).
Anything else is refused with the line, so that a page never loses text silently.
"""
import re
import sys

# Characters the man page spells as groff escapes, so that it reads the same in any locale.
SPECIAL = {
    "Ω": r"\(*W", "×": r"\(mu", "–": r"\(en", "—": r"\(em", "≥": r"\(>=", "≤": r"\(<=",
    "√": r"\(sr", "±": r"\(+-", "·": r"\(md", "…": "...", "′": r"\(fm", "²": r"\(S2",
    "λ": r"\(*l", "γ": r"\(*g", "ω": r"\(*w", "→": r"\(->", "←": r"\(<-", "↑": r"\(ua",
    "↓": r"\(da", "≈": r"\(~~", "°": r"\(de", "µ": r"\(mc", "“": r"\(lq", "”": r"\(rq",
    "’": r"\(cq", "−": r"\-", "\u00a0": r"\~",
}


class PageError(Exception):
    pass


def escape(text, code=False):
    """Text as groff reads it: backslashes and the special characters escaped; in code, every
    hyphen a minus sign, as options are typed."""
    out = []
    for char in text:
        if char == "\\":
            out.append(r"\e")
        elif char == "-" and code:
            out.append(r"\-")
        elif char in SPECIAL:
            out.append(SPECIAL[char])
        elif ord(char) > 127:
            out.append(rf"\[u{ord(char):04X}]")
        else:
            out.append(char)
    return "".join(out)


INLINE = re.compile(r"`([^`]+)`|\*\*(.+?)\*\*|(?<![\w*])\*([^*\s][^*]*?)\*(?!\w)|"
                    r"!\[[^\]]*\]\([^)]*\)|\[([^\]]+)\]\(([^)]+)\)")


def inline(text):
    """A line of Markdown prose in groff's fonts."""
    out = []
    position = 0
    for match in INLINE.finditer(text):
        out.append(escape(text[position:match.start()]))
        code, bold, italic, link, address = match.groups()
        if code is not None:
            out.append(r"\fB" + escape(code, code=True) + r"\fR")
        elif bold is not None:
            out.append(r"\fB" + inline(bold) + r"\fR")
        elif italic is not None:
            out.append(r"\fI" + inline(italic) + r"\fR")
        elif link is not None:
            out.append(inline(link))
            if address.startswith(("http://", "https://")):
                out.append(" <" + escape(address) + ">")
        position = match.end()
    out.append(escape(text[position:]))
    return "".join(out)


def roff_lines(text):
    """Filled text as source lines: none may begin with a dot or an apostrophe."""
    lines = []
    for line in text.split("\n"):
        line = line.strip()
        if line.startswith((".", "'")):
            line = r"\&" + line
        if line:
            lines.append(line)
    return lines


def strip_comments(lines):
    text = "\n".join(lines)
    text = re.sub(r"<!--.*?-->\n?", "", text, flags=re.S)
    return text.split("\n")


def table(rows):
    """A Markdown table as aligned text."""
    cells = [[cell.strip().replace("`", "").replace("**", "") for cell in row.strip()[1:-1]
              .split("|")] for row in rows if not re.match(r"^\s*\|[\s:|-]+\|\s*$", row)]
    widths = [max(len(row[i]) for row in cells if i < len(row))
              for i in range(max(len(row) for row in cells))]
    out = [".PP", ".RS 4", ".nf"]
    for row in cells:
        text = "  ".join(cell.ljust(width) for cell, width in zip(row, widths)).rstrip()
        out.append(r"\&" + escape(text))
    out += [".fi", ".RE"]
    return out


def convert(source):
    lines = strip_comments(source.split("\n"))
    title = re.match(r"^# ([\w-]+)\((\d)\)\s*$", lines[0]) if lines else None
    if not title:
        raise PageError("line 1: the page begins with '# NAME(SECTION)'")
    name, section = title.groups()
    out = [f'.TH {escape(name.upper(), code=True)} {section} "" "Lumavex" "User Commands"']
    i = 1
    paragraph = []

    def flush():
        if paragraph:
            if not out[-1].startswith((".SH", ".SS")):
                out.append(".PP")
            out.extend(roff_lines(inline(" ".join(paragraph))))
            paragraph.clear()

    while i < len(lines):
        line = lines[i]
        stripped = line.strip()
        if not stripped:
            flush()
            i += 1
        elif line.startswith("## "):
            flush()
            out.append(f'.SH "{escape(stripped[3:].upper())}"')
            i += 1
        elif line.startswith("### "):
            flush()
            out.append(f'.SS "{inline(stripped[4:])}"')
            i += 1
        elif stripped.startswith("```") or (line.startswith("    ") and not paragraph):
            flush()
            if stripped.startswith("```"):
                end = i + 1
                while end < len(lines) and not lines[end].strip().startswith("```"):
                    end += 1
                body, i = lines[i + 1:end], end + 1
            else:
                end = i
                while end < len(lines) and (lines[end].startswith("    ") or
                                            not lines[end].strip()):
                    end += 1
                body, i = [text[4:] for text in lines[i:end]], end
            while body and not body[-1].strip():
                body.pop()
            out += ([] if out[-1].startswith((".SH", ".SS")) else [".PP"]) + [".RS 4", ".nf"]
            out += [r"\&" + escape(text, code=True) for text in body]
            out += [".fi", ".RE"]
        elif stripped.startswith("|"):
            flush()
            end = i
            while end < len(lines) and lines[end].strip().startswith("|"):
                end += 1
            out += table(lines[i:end])
            i = end
        elif line.startswith("- "):
            flush()
            item = [line[2:]]
            i += 1
            while i < len(lines) and lines[i].startswith("  ") and lines[i].strip():
                item.append(lines[i].strip())
                i += 1
            text = " ".join(item)
            tagged = re.match(r"^`([^`]+)`(?:, `([^`]+)`)*:\s*(.*)$", text)
            if tagged:
                terms = re.findall(r"`([^`]+)`", text[:text.index(":", tagged.end(1))])
                out.append(".TP")
                out.append(", ".join(r"\fB" + escape(term, code=True) + r"\fR" for term in terms))
                out.extend(roff_lines(inline(tagged.group(3))))
            else:
                out.append(r".IP \(bu 2")
                out.extend(roff_lines(inline(text)))
        elif line.startswith("#") or line.startswith(("* ", "+ ")) or re.match(r"^\d+\. ", line):
            raise PageError(f"line {i + 1}: not a shape of the page: {line}")
        else:
            paragraph.append(stripped)
            i += 1
    flush()
    # The first paragraph of NAME is "name - what it is": minus signs there, as man(7) asks.
    if '.SH "NAME"' in out:
        j = out.index('.SH "NAME"') + 1
        while j < len(out) and out[j].startswith("."):
            j += 1
        if j < len(out) and " - " in out[j]:
            names, what = out[j].split(" - ", 1)
            out[j] = names.replace("-", r"\-") + r" \- " + what
    return "\n".join(out) + "\n"


def main():
    if len(sys.argv) != 3:
        print("usage: md2man.py SOURCE.md OUTPUT.1", file=sys.stderr)
        return 2
    try:
        page = convert(open(sys.argv[1], encoding="utf-8").read())
    except PageError as error:
        print(f"{sys.argv[1]}: {error}", file=sys.stderr)
        return 1
    with open(sys.argv[2], "w", encoding="ascii") as out:
        out.write(page)
    return 0


if __name__ == "__main__":
    sys.exit(main())
