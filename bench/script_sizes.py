"""Runs of a DOCX written as scripts (w:vertAlign superscript or subscript)
whose text the PDF draws as large as the text of its line.

A reader draws a script at about three fifths of its size: a run the page
sets at its line's size (a spreadsheet's cell set at the top of its row, an
admonition's first line beside a large icon) that the DOCX writes as a
script comes out tiny. pdftotext -bbox starts a word where the size
changes, so a script the page sets smaller is a word of its own, lower than
its line's words. Each shown script run is looked for, by its first word,
among the PDF's words after the word the last run matched, between the
words its neighbouring runs in the paragraph end and begin with (their
last and first three characters: the page may split or join words); a run
not found so is left uncounted. It is as large as its line when its box is
at least LARGE times as high as the median of the words next to it (two
each side) whose boxes reach into its height; pdftotext's boxes follow the fonts'
ascent and descent, so a face drawn with unusual ones can be counted
wrongly (the raised A of a LaTeX logo set in a T2A font).

    python3 bench/script_sizes.py PDF DOCX [PASSWORD]
prints the count, then each such run's first word with its page.
"""
import html
import re
import statistics
import subprocess
import sys
import zipfile
from xml.etree import ElementTree

W = "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}"
PAGE_WORDS = re.compile(r"<page [^>]*>(.*?)</page>", re.S)
WORD = re.compile(r'<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">(.*?)</word>')
LARGE = 0.9


def pdf_words(pdf, password=""):
    """The PDF's words in reading order as (page, text, box)."""
    command = ["pdftotext", "-bbox", "-cropbox"] + (["-upw", password] if password else []) + [pdf, "-"]
    text = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout.decode("utf-8", "replace")
    return [(n, html.unescape(w), tuple(float(v) for v in box))
            for n, body in enumerate(PAGE_WORDS.findall(text)) for *box, w in WORD.findall(body)]


def script_runs(docx):
    """The shown runs written as scripts, in document order, as (text, the
    word before it in its paragraph, the word after it; "" for none)."""
    try:
        root = ElementTree.fromstring(zipfile.ZipFile(docx).read("word/document.xml"))
    except (OSError, KeyError, zipfile.BadZipFile, ElementTree.ParseError):
        return []
    found = []
    for paragraph in root.iter(W + "p"):
        runs = []  # (text, is a script)
        for run in paragraph.findall(W + "r"):
            properties = run.find(W + "rPr")
            if properties is not None and properties.find(W + "vanish") is not None:
                continue
            vertical = properties.find(W + "vertAlign") if properties is not None else None
            script = vertical is not None and vertical.get(W + "val") in ("superscript", "subscript")
            text = "".join(t.text or "" for t in run.findall(W + "t"))
            if text.strip():
                runs.append((text.strip(), script))
        for i, (text, script) in enumerate(runs):
            if script:
                before = runs[i - 1][0].split()[-1] if i > 0 else ""
                after = runs[i + 1][0].split()[0] if i + 1 < len(runs) else ""
                found.append((text, before, after))
    return found


def line_height(words, at):
    """The median height of the words next to `at` (two each side, on its
    page) whose boxes reach into its height: the text it stands beside."""
    page, _, box = words[at]
    heights = [other[3] - other[1] for n, _, other in words[max(0, at - 2):at] + words[at + 1:at + 3]
               if n == page and min(box[3], other[3]) > max(box[1], other[1])]
    return statistics.median(heights) if heights else 0.0


def large_scripts(pdf, docx, password=""):
    """The script runs of docx as large as their line's text in pdf, as
    (page number from 1, text)."""
    words = pdf_words(pdf, password)
    index = {}
    for i, (_, text, _) in enumerate(words):
        index.setdefault(text, []).append(i)
    found, place = [], 0
    for text, before, after in script_runs(docx):
        # A run of several words is looked for by its first.
        tokens = text.split()
        text, after = tokens[0], tokens[1] if len(tokens) > 1 else after
        # The word before or after it on the page is the run's neighbour
        # (its end or its start: the page may split or join words).
        beside = [i for i in index.get(text, []) if i >= place and (before or after) and
                  (not before or (i > 0 and words[i - 1][1].endswith(before[-3:]))) and
                  (not after or (i + 1 < len(words) and words[i + 1][1].startswith(after[:3])))]
        if not beside:
            continue
        at = beside[0]
        place = at + 1
        box = words[at][2]
        if box[3] - box[1] >= LARGE * line_height(words, at) > 0:
            found.append((words[at][0] + 1, text))
    return found


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4):
        sys.exit("usage: script_sizes.py PDF DOCX [PASSWORD]")
    runs = large_scripts(sys.argv[1], sys.argv[2], sys.argv[3] if len(sys.argv) == 4 else "")
    print(len(runs))
    for page, text in runs:
        print("page %d  %s" % (page, text))
