"""Runs of a DOCX written as scripts (w:vertAlign superscript or subscript)
whose text the PDF draws as large as the text of its line.

A reader draws a script at about three fifths of its size: a run the page
sets at its line's size (a spreadsheet's cell set at the top of its row, an
admonition's first line beside a large icon) that the DOCX writes as a
script comes out tiny. pdftotext -bbox starts a word where the size
changes, so a script the page sets smaller is a word of its own, lower than
its line's words. Each shown script run is looked for, by its first word,
among the PDF's words after the word the last run matched, where the page
sets it between the words its neighbouring runs in the paragraph end and
begin with (their last and first three characters, written together: the
page may split or join words). A run the page writes inside a longer word
(a script pdftotext joins to its base or to the sign after it, as "=u" of
a subscript "U=u") is found there but left uncounted, since the word's box
is not the run's; a run not found is left uncounted too.

A run is as large as its line when the page draws its glyphs at least
LARGE times the size of the words next to it (the median over two each
side whose boxes reach into its height). The sizes are those Ghostscript
reports for the glyphs within each word's box (a script's box reaches
over the glyphs beside it: the run's word counts its smallest glyph, each
neighbour its largest): pdftotext's boxes follow the
fonts' ascent and descent, which a maths font or a Cyrillic text font sets
far apart (a script's minus sign drawn 18 points high beside 11-point text,
a 7-point beta as high as its 10-point line), so the boxes' heights serve
only where a word's glyphs are not found.

    python3 bench/script_sizes.py PDF DOCX [PASSWORD]
prints the count, then each such run's first word with its page.
"""
import bisect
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


def section_pages(body):
    """The body's top-level elements, each with the page (from 0) it
    starts on: a section that does not run on (w:type other than
    continuous) starts a page; the sectPr that ends a section's last
    paragraph, or the body's own for the last section, describes it."""
    elements = [element for element in body if element.tag != W + "sectPr"]
    ends = []  # the index of each section's last element, and whether it runs on
    for index, element in enumerate(elements):
        properties = element.find(W + "pPr")
        section = properties.find(W + "sectPr") if properties is not None else None
        if element.tag == W + "p" and section is not None:
            ends.append((index, section))
    final = body.find(W + "sectPr")
    if final is not None:
        ends.append((len(elements) - 1, final))
    placed, page, start = [], 0, 0
    for number, (end, section) in enumerate(ends):
        kind = section.find(W + "type")
        if number > 0 and (kind is None or kind.get(W + "val") != "continuous"):
            page += 1
        placed += [(element, page) for element in elements[start:end + 1]]
        start = end + 1
    placed += [(element, page) for element in elements[start:]]
    return placed


def script_runs(docx):
    """The shown runs written as scripts, in document order, as (text, the
    word before it in its paragraph, the word after it; "" for none, the
    page from 0 the DOCX sets it on)."""
    try:
        root = ElementTree.fromstring(zipfile.ZipFile(docx).read("word/document.xml"))
    except (OSError, KeyError, zipfile.BadZipFile, ElementTree.ParseError):
        return []
    body = root.find(W + "body")
    if body is None:
        return []
    found = []
    for paragraph, page in ((p, page) for element, page in section_pages(body) for p in element.iter(W + "p")):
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
                found.append((text, before, after, page))
    return found


GS_SPAN = re.compile(r'<span bbox="[^"]*" font="[^"]*" size="([^"]*)">(.*?)</span>', re.S)
GS_CHAR = re.compile(r'<char bbox="(\S+) (\S+) (\S+) \S+" c="[^"]*"/>')
GS_PAGE = re.compile(r"<page>(.*?)</page>", re.S)


def glyph_sizes(pdf, password=""):
    """For each page of pdf, its glyphs as (middle across, base line, size)
    in points from the top left of the crop box, as Ghostscript reports
    them (whole points); none when Ghostscript cannot read it in time."""
    command = ["gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-dUseCropBox", "-sDEVICE=txtwrite",
               "-dTextFormat=0", "-sOutputFile=-"] + (["-sPDFPassword=" + password] if password else []) + [pdf]
    try:
        result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=600)
    except subprocess.TimeoutExpired:
        return []
    text = result.stdout.decode("utf-8", "replace")
    pages = []
    for body in GS_PAGE.findall(text):
        glyphs = []
        for size, chars in GS_SPAN.findall(body):
            try:
                size = float(size)
            except ValueError:
                continue
            glyphs += [((float(x0) + float(x1)) / 2, float(base), size) for x0, base, x1 in GS_CHAR.findall(chars)]
        pages.append(glyphs)
    return pages


def word_sizes(glyphs, word):
    """The sizes of the glyphs whose middle and base line lie within the
    word's box (a point's slack: Ghostscript rounds)."""
    page, _, (x0, top, x1, bottom) = word
    if page >= len(glyphs):
        return []
    return [size for middle, base, size in glyphs[page]
            if x0 - 1 <= middle <= x1 + 1 and top - 1 <= base <= bottom + 1]


def neighbours(words, at):
    """The words next to `at` (two each side, on its page) whose boxes reach
    into its height: the text it stands beside."""
    page, _, box = words[at]
    return [other for other in words[max(0, at - 2):at] + words[at + 1:at + 3]
            if other[0] == page and min(box[3], other[2][3]) > max(box[1], other[2][1])]


def line_height(words, at):
    """The median height of the words next to `at`."""
    heights = [other[2][3] - other[2][1] for other in neighbours(words, at)]
    return statistics.median(heights) if heights else 0.0


def as_large_as_line(words, glyphs, at):
    """Whether the page draws words[at] at least LARGE times the size of
    the words next to it: by its glyphs' sizes where they are found, else
    by the heights of the words' boxes."""
    # A script's box reaches over the glyphs it is set beside (the raised A
    # of the TeX logo over its L and T): the word is as large as its
    # smallest glyph, each neighbour as its largest.
    own = word_sizes(glyphs, words[at])
    sizes = [max(found) for found in (word_sizes(glyphs, other) for other in neighbours(words, at)) if found]
    if own and sizes:
        return min(own) >= LARGE * statistics.median(sizes)
    box = words[at][2]
    return box[3] - box[1] >= LARGE * line_height(words, at) > 0


def large_scripts(pdf, docx, password=""):
    """The script runs of docx as large as their line's text in pdf, as
    (page number from 1, text)."""
    words = pdf_words(pdf, password)
    glyphs = None
    holding = {}  # a run's text: the indices of the words holding it
    found, place = [], 0
    for text, before, after, page in script_runs(docx):
        # A run of several words is looked for by its first.
        tokens = text.split()
        text, after = tokens[0], tokens[1] if len(tokens) > 1 else after
        if not (before or after):
            continue
        # Looked for on the run's own page only: the DOCX keeps the PDF's
        # pages, and a mark like a note number drawn full size elsewhere
        # would otherwise stand in for it.
        if (text, page) not in holding:
            holding[(text, page)] = [i for i, word in enumerate(words) if word[0] == page and text in word[1]]
        # The run's text between the end of the word before it and the
        # start of the word after it, the page's words written together.
        needle = before[-3:] + text + after[:3]
        candidates = holding[(text, page)]
        at = next((i for i in candidates[bisect.bisect_left(candidates, place):] if
                   needle in "".join(word[1] for word in words[max(0, i - 1):i + 2])), None)
        if at is None:
            continue
        # A word holding more than the run may hold the next run too.
        if words[at][1] != text:
            place = at
            continue
        place = at + 1
        if glyphs is None:
            glyphs = glyph_sizes(pdf, password)
        if as_large_as_line(words, glyphs, at):
            found.append((words[at][0] + 1, text))
    return found


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4):
        sys.exit("usage: script_sizes.py PDF DOCX [PASSWORD]")
    runs = large_scripts(sys.argv[1], sys.argv[2], sys.argv[3] if len(sys.argv) == 4 else "")
    print(len(runs))
    for page, text in runs:
        print("page %d  %s" % (page, text))
