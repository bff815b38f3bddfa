#!/usr/bin/python3
"""Runs the examples of the documentation against the built programs and compares what they
print with what the text shows. docs/developers.md ("Examples that are tested") describes how a
document marks its examples; in short:

  <!-- run in: FOLDER [+ FILE]... -->
      Later examples of the document run in a fresh copy of docs/examples/FOLDER ("." for
      docs/examples itself), after the sample catalogue data/QARNITH_TL.TXT has been put into
      docs/examples and each of its folders that has no catalogue of its own, and each FILE of the
      checkout into FOLDER. Commands that follow share the copy until the next run in: line.
  A code block whose first line begins with "$ " is an example: each "$ COMMAND" line (a line
      ending in a backslash goes on in the next) is run with bash in that folder, with the build's
      bin/ first on the PATH and TOP set to the checkout, and what it prints on standard output
      must be the lines below it (tabs shown as a terminal shows them). A line "…" stands for any
      number of lines, a line ending in "…" for any line that begins as it does. A command must
      exit with 0: one that is meant to fail shows its exit status itself ("; echo "exit $?"").
  <!-- check "TEXT": COMMAND -->
      A number or phrase of the prose: TEXT must be in the paragraph just above (the lines up to
      the blank line before it, other comments left out), and COMMAND, run as an example is, must
      print TEXT and nothing else.
  <!-- file: PATH -->
      The next code block shows the file PATH of the checkout, line for line.
  <!-- usage: COMMAND -->
      The next code block is the usage COMMAND prints (its output up to the first empty line),
      word for word, and every command it names ("lumavex-cli NAME") has a "### NAME" section.
  <!-- options: COMMAND -->
      The next list names, at the start of its items, every option that COMMAND's output names,
      and no option that it does not.

Every difference is printed as FILE:LINE: what differs, and the exit status is 1 when there is
one.
    /usr/bin/python3 scripts/check-docs.py BIN_FOLDER [DOCUMENT]...
Without documents it reads README.md and docs/*.md.
"""
import difflib
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

TOP = pathlib.Path(__file__).resolve().parent.parent
EXAMPLES = TOP / "docs" / "examples"
CATALOGUE = TOP / "data" / "QARNITH_TL.TXT"
ELLIPSIS = "…"
COMMENT = re.compile(r"<!--(.*?)-->", re.S)
OPTION = re.compile(r"(?<![\w-])(--[a-z][a-z0-9-]*|-h)\b")


class Document:
    """One Markdown file, its lines and where its examples run."""

    def __init__(self, path, scratch, environment):
        self.path = path
        self.shown = os.path.relpath(path, TOP)
        self.lines = path.read_text(encoding="utf-8").splitlines()
        self.scratch = scratch
        self.environment = environment
        self.folder = None          # where the examples run now
        self.folder_marker = None   # the run in: line, until its copy is made
        self.copies = 0
        self.problems = 0

    def problem(self, number, text):
        print(f"{self.shown}:{number}: {text}")
        self.problems += 1

    # The folder of the current run in: line, copied on its first use.
    def working_folder(self, number):
        if self.folder is None and self.folder_marker is not None:
            marker_line, folder_text = self.folder_marker
            self.folder_marker = None
            self.folder = self.copy_folder(marker_line, folder_text)
        if self.folder is None:
            self.problem(number, "an example before any <!-- run in: FOLDER --> line")
        return self.folder

    def copy_folder(self, number, folder_text):
        parts = [part.strip() for part in folder_text.split("+")]
        name, extras = parts[0], parts[1:]
        self.copies += 1
        root = self.scratch / f"{self.path.stem}-{self.copies}"
        shutil.copytree(EXAMPLES, root)
        for folder in [root] + [child for child in root.iterdir() if child.is_dir()]:
            if not (folder / "QARNITH_TL.TXT").exists():
                shutil.copy(CATALOGUE, folder)
        folder = (root / name).resolve()
        if not folder.is_dir() or root.resolve() not in [folder, *folder.parents]:
            self.problem(number, f"no folder docs/examples/{name}")
            return None
        for extra in extras:
            source = TOP / extra
            if not source.is_file():
                self.problem(number, f"no file {extra} in the checkout")
                return None
            shutil.copy(source, folder)
        return folder

    def run(self, number, command, anywhere=False):
        """What `command` prints on standard output, run in the examples' folder (in the scratch
        folder, `anywhere`); None, with the problem said, when it fails."""
        folder = self.scratch if anywhere else self.working_folder(number)
        if folder is None:
            return None
        result = subprocess.run(["bash", "-c", command], cwd=folder, env=self.environment,
                                capture_output=True, text=True, encoding="utf-8",
                                errors="replace", timeout=600)
        if result.returncode != 0:
            self.problem(number, f"'{one_line(command)}' exited with {result.returncode}"
                         + (f": {result.stderr.strip()}" if result.stderr.strip() else ""))
            return None
        return result.stdout


def one_line(command):
    return re.sub(r"\s*\\\n\s*", " ", command).strip()


def matches(expected, actual):
    """Whether the shown lines match the printed ones, "…" lines as wildcards."""
    if not expected:
        return not actual
    head = expected[0]
    if head == ELLIPSIS:
        return any(matches(expected[1:], actual[i:]) for i in range(len(actual) + 1))
    if not actual:
        return False
    if head.endswith(ELLIPSIS):
        same = actual[0].startswith(head[:-len(ELLIPSIS)])
    else:
        same = actual[0] == head
    return same and matches(expected[1:], actual[1:])


def code_block(lines, start):
    """The code block starting at lines[start] (a fence or an indented line), as (first line
    number of its content, its lines, the index after it); None when no block starts there."""
    line = lines[start]
    fence = re.match(r"^(\s*)```", line)
    if fence:
        indent = len(fence.group(1))
        end = start + 1
        while end < len(lines) and not lines[end].strip().startswith("```"):
            end += 1
        body = [text[indent:] if text[:indent].isspace() else text.lstrip()
                for text in lines[start + 1:end]]
        return start + 2, body, end + 1
    indent = len(line) - len(line.lstrip(" "))
    if indent < 4 or not line.strip():
        return None
    end = start
    while end < len(lines) and (not lines[end].strip() or
                                len(lines[end]) - len(lines[end].lstrip(" ")) >= indent):
        end += 1
    while end > start and not lines[end - 1].strip():
        end -= 1
    return start + 1, [text[indent:] for text in lines[start:end]], end


def check_example(document, first, body):
    """A code block of "$ COMMAND" lines and their outputs."""
    i = 0
    while i < len(body):
        if not body[i].startswith("$ "):
            document.problem(first + i, "output without a $ command above it")
            return
        number = first + i
        command = body[i][2:]
        while command.endswith("\\") and i + 1 < len(body):
            i += 1
            command += "\n" + body[i]
        i += 1
        expected = []
        while i < len(body) and not body[i].startswith("$ "):
            expected.append(body[i].rstrip())
            i += 1
        while expected and not expected[-1]:
            expected.pop()
        output = document.run(number, command)
        if output is None:
            continue
        actual = [text.expandtabs().rstrip() for text in output.splitlines()]
        while actual and not actual[-1]:
            actual.pop()
        if not matches(expected, actual):
            diff = difflib.unified_diff(expected, actual, "shown", "printed", lineterm="", n=1)
            document.problem(number, f"the output of '{one_line(command)}' differs:\n    "
                             + "\n    ".join(diff))


def starts_comment(line):
    """Whether a comment begins the line (indented by four spaces it is in a code block)."""
    return line.lstrip(" ").startswith("<!--") and len(line) - len(line.lstrip(" ")) < 4


def commented_lines(lines):
    """For each line, whether it belongs to a comment that begins a line."""
    inside = []
    open_comment = False
    for text in lines:
        starts = starts_comment(text)
        inside.append(open_comment or starts)
        if starts or open_comment:
            open_comment = "-->" not in text[text.find("<!--") + 4 if starts else 0:]
    return inside


def paragraph_above(lines, index):
    """The text of the block of lines just above lines[index] (the comments between them and the
    blank lines around those left out), as one line with single spaces."""
    commented = commented_lines(lines)
    i = index - 1
    while i >= 0 and (commented[i] or not lines[i].strip()):
        i -= 1
    above = []
    while i >= 0 and lines[i].strip() and not commented[i]:
        above.insert(0, lines[i])
        i -= 1
    text = COMMENT.sub(" ", "\n".join(above))
    return " ".join(text.split())


def check_quote(document, number, index, text, command):
    if " ".join(text.split()) not in paragraph_above(document.lines, index):
        document.problem(number, f'"{text}", which the check expects, is not in the paragraph '
                         "above")
    output = document.run(number, command)
    if output is not None and output.strip() != text:
        document.problem(number, f'the text says "{text}", the program "{output.strip()}" '
                         f"({one_line(command)})")


def check_file(document, number, body, path):
    source = TOP / path
    if not source.is_file():
        document.problem(number, f"no file {path} in the checkout")
        return
    wanted = [text.rstrip() for text in source.read_text(encoding="latin-1").splitlines()]
    shown = [text.rstrip() for text in body]
    if wanted != shown:
        diff = difflib.unified_diff(shown, wanted, "shown", path, lineterm="", n=1)
        document.problem(number, f"the block differs from {path}:\n    " + "\n    ".join(diff))


def usage_of(document, number, command):
    output = document.run(number, command, anywhere=True)
    if output is None:
        return None
    return output.split("\n\n")[0].splitlines()


def words(line):
    tokens = line.split()
    return tokens[1:] if tokens and tokens[0] == "usage:" else tokens


def check_usage(document, number, body, command):
    usage = usage_of(document, number, command)
    if usage is None:
        return
    shown = [words(text) for text in body if text.strip()]
    printed = [words(text) for text in usage if text.strip()]
    if shown != printed:
        diff = difflib.unified_diff([" ".join(w) for w in shown], [" ".join(w) for w in printed],
                                    "shown", command, lineterm="", n=1)
        document.problem(number, f"the synopsis differs from the usage of '{command}':\n    "
                         + "\n    ".join(diff))
    headings = {text[4:].strip().strip("`") for text in document.lines if text.startswith("### ")}
    program = command.split()[0]
    for name in dict.fromkeys(re.findall(rf"{re.escape(program)} ([a-z]+)", "\n".join(usage))):
        if name not in headings:
            document.problem(number, f"the command {name} has no ### {name} section")


def check_options(document, number, index, command):
    output = document.run(number, command, anywhere=True)
    if output is None:
        return
    printed = set(OPTION.findall(output))
    listed = {}
    i = index + 1
    while i < len(document.lines) and not document.lines[i].startswith("#"):
        item = re.match(r"^- ((?:`[^`]*`(?:, )?)+):", document.lines[i])
        if item:
            for option in OPTION.findall(item.group(1)):
                listed.setdefault(option, i + 1)
        i += 1
    for option in sorted(printed - listed.keys()):
        document.problem(number, f"{option}, which '{command}' names, is not in the list below")
    for option in sorted(listed.keys() - printed):
        document.problem(listed[option], f"{option} is listed, but '{command}' does not name it")


def check_document(document):
    lines = document.lines
    pending = None  # a file: or usage: line waiting for its code block
    commented = commented_lines(lines)
    i = 0
    while i < len(lines):
        line = lines[i]
        number = i + 1
        stripped = line.strip()
        if starts_comment(line):
            end = i
            while "-->" not in lines[end] and end + 1 < len(lines):
                end += 1
            comment = " ".join(text.strip() for text in lines[i:end + 1])
            body = COMMENT.search(comment)
            body = body.group(1).strip() if body else ""
            marker = re.match(r"^(run in|check|file|usage|options):\s*(.*)$", body, re.S)
            quote = re.match(r'^check\s+"([^"]+)"\s*:\s*(.+)$', body, re.S)
            if quote:
                check_quote(document, number, i, quote.group(1), quote.group(2))
            elif marker and marker.group(1) == "run in":
                document.folder = None
                document.folder_marker = (number, marker.group(2))
            elif marker and marker.group(1) in ("file", "usage"):
                pending = (marker.group(1), number, marker.group(2).strip())
            elif marker and marker.group(1) == "options":
                check_options(document, number, end, marker.group(2).strip())
            elif marker:
                document.problem(number, f"a {marker.group(1)}: line that cannot be read")
            i = end + 1
            continue
        # An indented block follows a blank line or a comment (a paragraph would take the line).
        block = code_block(lines, i) if (stripped.startswith("```") or (
            line.startswith("    ") and i > 0 and
            (not lines[i - 1].strip() or commented[i - 1]))) else None
        if block is None:
            i += 1
            continue
        first, body, after = block
        if pending is not None:
            kind, marker_line, argument = pending
            pending = None
            if kind == "file":
                check_file(document, marker_line, body, argument)
            else:
                check_usage(document, marker_line, body, argument)
        elif body and body[0].startswith("$ "):
            check_example(document, first, body)
        i = after
    if pending is not None:
        document.problem(pending[1], f"no code block after the {pending[0]}: line")


def main():
    if len(sys.argv) < 2 or sys.argv[1].startswith("-"):
        print("usage: check-docs.py BIN_FOLDER [DOCUMENT]...", file=sys.stderr)
        return 2
    bin_folder = pathlib.Path(sys.argv[1]).resolve()
    paths = [pathlib.Path(p).resolve() for p in sys.argv[2:]] or \
        [TOP / "README.md", *sorted((TOP / "docs").glob("*.md"))]
    environment = dict(os.environ, PATH=f"{bin_folder}{os.pathsep}{os.environ.get('PATH', '')}",
                       TOP=str(TOP), LC_ALL="C.UTF-8", LANG="C.UTF-8")
    problems = examples = 0
    with tempfile.TemporaryDirectory() as scratch:
        for path in paths:
            document = Document(path, pathlib.Path(scratch), environment)
            check_document(document)
            problems += document.problems
            examples += 1
    print(f"{examples} documents checked, {problems} differences")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
