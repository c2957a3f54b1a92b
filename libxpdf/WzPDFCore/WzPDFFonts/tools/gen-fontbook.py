#!/usr/bin/python3
# Writes the two font tables that are built into the program:
#
#   data/FontBook.plist          the font catalogue: family -> PostScript name
#                                -> names, face and metrics
#   data/FontBook_Replace.plist  replacement font -> names it stands in for
#
# The catalogue holds every face of the Debian font packages the build
# installs (scripts/setup), read from the font files themselves, and the usual
# PDF base fonts (standard 14, common Windows and Mac names).  Those are not
# installed here, so their metrics are read from the installed face that
# stands in for them: the metric-compatible Liberation face where there is one
# (Arial, Helvetica -> Liberation Sans; Times New Roman, Times -> Liberation
# Serif; Courier New, Courier -> Liberation Mono; Arial Narrow -> Liberation
# Sans Narrow), WenQuanYi Zen Hei for CJK fonts and the closest DejaVu or
# Liberation face otherwise.
#
# Metrics are in units of 1/1000 em: ascender, descender and leading from
# 'hhea', capHeight and xHeight from 'OS/2' (0 when the table is older than
# version 2), italicAngle from 'post'.
#
# Needs python3-fonttools.  Run from anywhere; the output goes beside this
# script's folder.  Commit the output.
import os
import subprocess
import sys
from xml.sax.saxutils import escape

from fontTools.ttLib import TTCollection, TTFont

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(os.path.dirname(HERE), "data")
PACKAGES = ["fonts-dejavu-core", "fonts-liberation", "fonts-wqy-zenhei"]


def package_fonts():
    files = []
    for package in PACKAGES:
        listing = subprocess.run(["dpkg", "-L", package], check=True,
                                 capture_output=True, text=True).stdout
        for line in listing.splitlines():
            if line.lower().endswith((".ttf", ".ttc", ".otf")) and os.path.isfile(line):
                files.append(line)
    return sorted(files)


def faces_of(path):
    if path.lower().endswith(".ttc"):
        collection = TTCollection(path)
        return list(collection.fonts)
    return [TTFont(path)]


def name_of(font, *ids):
    table = font["name"]
    for name_id in ids:
        for platform, encoding, language in ((3, 1, 0x409), (1, 0, 0)):
            record = table.getName(name_id, platform, encoding, language)
            if record is not None:
                return record.toUnicode().strip()
    return ""


def metrics_of(font):
    em = float(font["head"].unitsPerEm)
    scale = 1000.0 / em
    hhea = font["hhea"]
    os2 = font["OS/2"] if "OS/2" in font else None
    cap = getattr(os2, "sCapHeight", 0) if os2 is not None and os2.version >= 2 else 0
    xheight = getattr(os2, "sxHeight", 0) if os2 is not None and os2.version >= 2 else 0
    return {
        "ascender": round(hhea.ascent * scale, 3),
        "capHeight": round(cap * scale, 3),
        "descender": round(hhea.descent * scale, 3),
        "italicAngle": round(float(font["post"].italicAngle), 3),
        "leading": round(hhea.lineGap * scale, 3),
        "xHeight": round(xheight * scale, 3),
    }


def word_name(family, full, face):
    # What a word processor shows: the full name, except for faces whose full
    # name is the bare family (the regular face), which it shows with the face.
    if full == family:
        return "%s %s" % (family, face)
    return full


# Base fonts: (family, PostScript name, face, stand-in file name, full name
# when it is not "family face" / "family" for the regular face).
SANS = {"Regular": "LiberationSans-Regular.ttf", "Bold": "LiberationSans-Bold.ttf",
        "Italic": "LiberationSans-Italic.ttf", "Bold Italic": "LiberationSans-BoldItalic.ttf"}
SERIF = {"Regular": "LiberationSerif-Regular.ttf", "Bold": "LiberationSerif-Bold.ttf",
         "Italic": "LiberationSerif-Italic.ttf", "Bold Italic": "LiberationSerif-BoldItalic.ttf"}
MONO = {"Regular": "LiberationMono-Regular.ttf", "Bold": "LiberationMono-Bold.ttf",
        "Italic": "LiberationMono-Italic.ttf", "Bold Italic": "LiberationMono-BoldItalic.ttf"}
NARROW = {"Regular": "LiberationSansNarrow-Regular.ttf", "Bold": "LiberationSansNarrow-Bold.ttf",
          "Italic": "LiberationSansNarrow-Italic.ttf",
          "Bold Italic": "LiberationSansNarrow-BoldItalic.ttf"}
CJK = {"Regular": "wqy-zenhei.ttc", "Bold": "wqy-zenhei.ttc", "Light": "wqy-zenhei.ttc"}
DEJAVU = {"Regular": "DejaVuSans.ttf", "Bold": "DejaVuSans-Bold.ttf"}


def standin(kind, face):
    key = face.replace("Oblique", "Italic")
    if key in ("Light", "Roman", "Medium", "Book", "W3"):
        key = "Regular"
    if key in ("Light Italic",):
        key = "Italic"
    if key in ("Black", "Semibold", "Heavy"):
        key = "Bold"
    return kind.get(key) or kind.get("Bold" if "Bold" in key else "Regular")


def four(family, kind, ps_regular, ps_bold, ps_italic, ps_bold_italic, italic="Italic"):
    bold_italic = "Bold " + italic
    return [(family, ps_regular, "Regular", standin(kind, "Regular"), None),
            (family, ps_bold, "Bold", standin(kind, "Bold"), None),
            (family, ps_italic, italic, standin(kind, italic), None),
            (family, ps_bold_italic, bold_italic, standin(kind, bold_italic), None)]


BASE = []
# The standard 14.
BASE += four("Courier", MONO, "Courier", "Courier-Bold", "Courier-Oblique",
             "Courier-BoldOblique", "Oblique")
BASE += four("Helvetica", SANS, "Helvetica", "Helvetica-Bold", "Helvetica-Oblique",
             "Helvetica-BoldOblique", "Oblique")
BASE += [("Times", "Times-Roman", "Roman", SERIF["Regular"], "Times Roman"),
         ("Times", "Times-Bold", "Bold", SERIF["Bold"], None),
         ("Times", "Times-Italic", "Italic", SERIF["Italic"], None),
         ("Times", "Times-BoldItalic", "Bold Italic", SERIF["Bold Italic"], None),
         ("Symbol", "Symbol", "Regular", DEJAVU["Regular"], None),
         ("ZapfDingbats", "ZapfDingbats", "Regular", DEJAVU["Regular"], None)]
# Windows.
BASE += four("Arial", SANS, "ArialMT", "Arial-BoldMT", "Arial-ItalicMT", "Arial-BoldItalicMT")
BASE += four("Arial Narrow", NARROW, "ArialNarrow", "ArialNarrow-Bold", "ArialNarrow-Italic",
             "ArialNarrow-BoldItalic")
BASE += [("Arial Black", "Arial-Black", "Regular", SANS["Bold"], None)]
BASE += four("Times New Roman", SERIF, "TimesNewRomanPSMT", "TimesNewRomanPS-BoldMT",
             "TimesNewRomanPS-ItalicMT", "TimesNewRomanPS-BoldItalicMT")
BASE += four("Courier New", MONO, "CourierNewPSMT", "CourierNewPS-BoldMT",
             "CourierNewPS-ItalicMT", "CourierNewPS-BoldItalicMT")
BASE += four("Calibri", SANS, "Calibri", "Calibri-Bold", "Calibri-Italic", "Calibri-BoldItalic")
BASE += [("Calibri", "Calibri-Light", "Light", SANS["Regular"], "Calibri Light"),
         ("Calibri", "Calibri-LightItalic", "Light Italic", SANS["Italic"],
          "Calibri Light Italic")]
BASE += four("Cambria", SERIF, "Cambria", "Cambria-Bold", "Cambria-Italic", "Cambria-BoldItalic")
BASE += [("Cambria Math", "CambriaMath", "Regular", SERIF["Regular"], None)]
BASE += four("Consolas", MONO, "Consolas", "Consolas-Bold", "Consolas-Italic",
             "Consolas-BoldItalic")
BASE += four("Verdana", SANS, "Verdana", "Verdana-Bold", "Verdana-Italic", "Verdana-BoldItalic")
BASE += [("Tahoma", "Tahoma", "Regular", SANS["Regular"], None),
         ("Tahoma", "Tahoma-Bold", "Bold", SANS["Bold"], None)]
BASE += four("Georgia", SERIF, "Georgia", "Georgia-Bold", "Georgia-Italic", "Georgia-BoldItalic")
BASE += four("Trebuchet MS", SANS, "TrebuchetMS", "TrebuchetMS-Bold", "TrebuchetMS-Italic",
             "Trebuchet-BoldItalic")
BASE += [("Comic Sans MS", "ComicSansMS", "Regular", SANS["Regular"], None),
         ("Comic Sans MS", "ComicSansMS-Bold", "Bold", SANS["Bold"], None),
         ("Impact", "Impact", "Regular", NARROW["Bold"], None)]
BASE += four("Segoe UI", SANS, "SegoeUI", "SegoeUI-Bold", "SegoeUI-Italic", "SegoeUI-BoldItalic")
BASE += [("Century", "Century", "Regular", SERIF["Regular"], None),
         ("Century Gothic", "CenturyGothic", "Regular", SANS["Regular"], None)]
BASE += four("Bookman Old Style", SERIF, "BookmanOldStyle", "BookmanOldStyle-Bold",
             "BookmanOldStyle-Italic", "BookmanOldStyle-BoldItalic")
BASE += [("Garamond", "Garamond", "Regular", SERIF["Regular"], None),
         ("Book Antiqua", "BookAntiqua", "Regular", SERIF["Regular"], None)]
BASE += four("Palatino Linotype", SERIF, "PalatinoLinotype-Roman", "PalatinoLinotype-Bold",
             "PalatinoLinotype-Italic", "PalatinoLinotype-BoldItalic")
BASE += [("Lucida Console", "LucidaConsole", "Regular", MONO["Regular"], None),
         ("Lucida Sans Unicode", "LucidaSansUnicode", "Regular", SANS["Regular"], None),
         ("Wingdings", "Wingdings-Regular", "Regular", DEJAVU["Regular"], None),
         ("Webdings", "Webdings", "Regular", DEJAVU["Regular"], None),
         ("MS Gothic", "MS-Gothic", "Regular", CJK["Regular"], None),
         ("MS Mincho", "MS-Mincho", "Regular", CJK["Regular"], None),
         ("SimSun", "SimSun", "Regular", CJK["Regular"], None),
         ("NSimSun", "NSimSun", "Regular", CJK["Regular"], None),
         ("SimHei", "SimHei", "Regular", CJK["Regular"], None),
         ("KaiTi", "KaiTi", "Regular", CJK["Regular"], None),
         ("FangSong", "FangSong", "Regular", CJK["Regular"], None),
         ("Microsoft YaHei", "MicrosoftYaHei", "Regular", CJK["Regular"], None),
         ("Microsoft YaHei", "MicrosoftYaHei-Bold", "Bold", CJK["Bold"], None),
         ("DengXian", "DengXian-Regular", "Regular", CJK["Regular"], None),
         ("Microsoft JhengHei", "MicrosoftJhengHeiRegular", "Regular", CJK["Regular"], None),
         ("MingLiU", "MingLiU", "Regular", CJK["Regular"], None),
         ("PMingLiU", "PMingLiU", "Regular", CJK["Regular"], None)]
# Mac.
BASE += four("Helvetica Neue", SANS, "HelveticaNeue", "HelveticaNeue-Bold",
             "HelveticaNeue-Italic", "HelveticaNeue-BoldItalic")
BASE += [("Helvetica Neue", "HelveticaNeue-Light", "Light", SANS["Regular"],
          "Helvetica Neue Light")]
BASE += four("Menlo", MONO, "Menlo-Regular", "Menlo-Bold", "Menlo-Italic", "Menlo-BoldItalic")
BASE += [("Monaco", "Monaco", "Regular", MONO["Regular"], None),
         ("Geneva", "Geneva", "Regular", SANS["Regular"], None),
         ("Lucida Grande", "LucidaGrande", "Regular", SANS["Regular"], None),
         ("Lucida Grande", "LucidaGrande-Bold", "Bold", SANS["Bold"], None),
         ("Optima", "Optima-Regular", "Regular", SANS["Regular"], None),
         ("Futura", "Futura-Medium", "Medium", SANS["Regular"], None),
         ("Gill Sans", "GillSans", "Regular", SANS["Regular"], None),
         ("Avenir", "Avenir-Book", "Book", SANS["Regular"], None),
         ("PingFang SC", "PingFangSC-Regular", "Regular", CJK["Regular"], None),
         ("Hiragino Sans GB", "HiraginoSansGB-W3", "W3", CJK["Regular"], None),
         ("STSong", "STSong", "Regular", CJK["Regular"], None),
         ("STKaiti", "STKaiti", "Regular", CJK["Regular"], None),
         ("STHeiti", "STHeiti", "Regular", CJK["Regular"], None)]


def build_catalogue():
    catalogue = {}
    files = package_fonts()
    by_base = {os.path.basename(path): path for path in files}

    def add(family, ps, full, face, metrics):
        faces = catalogue.setdefault(family, {})
        if ps in faces:
            return
        faces[ps] = {"Full name": full, "PostScript name": ps,
                     "Word name": word_name(family, full, face), "face": face}
        faces[ps].update(metrics)

    for path in files:
        for font in faces_of(path):
            family = name_of(font, 16, 1)
            face = name_of(font, 17, 2)
            full = name_of(font, 4)
            ps = name_of(font, 6)
            if family and face and full and ps:
                add(family, ps, full, face, metrics_of(font))
    for family, ps, face, standin_file, full in BASE:
        path = by_base.get(standin_file)
        if path is None:
            sys.exit("stand-in font %s is not installed (scripts/setup)" % standin_file)
        if full is None:
            full = family if face in ("Regular",) else "%s %s" % (family, face)
        add(family, ps, full, face, metrics_of(faces_of(path)[0]))
    return catalogue


def cmr(prefix, sizes):
    return ["%s%d" % (prefix, size) for size in sizes]


REPLACE = {
    "Bookman Old Style": cmr("CMBX", [5, 6, 7, 8, 9, 10, 11, 12, 17]),
    "Century": ["CM-Roman"] + cmr("CMR", [5, 6, 7, 8, 9, 10, 12, 17]) + ["AdvT", "AdvOT"]
               + cmr("CMTI", [5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 17]),
    "FangSong": ["DFSong", "FangSong", "FangSong_GB2312", "STFangsong", "FZFangsong",
                 "FZFSK", "FZFangSong-Z02", "FZFangSong-Z02S", "FangSongStd",
                 "Adobe Fangsong Std", "AdobeFangsongStd-Regular", "HYFangSong", "MFangSong"],
    "KaiTi": ["KaiTi", "KaiTi_GB2312", "DFKai-SB", "BiauKai", "STKaiti", "STXingkai",
              "FZKaiti", "FZKai-Z03", "FZKai-Z03S", "FZKTK", "KaiTiStd", "Adobe Kaiti Std",
              "AdobeKaitiStd-Regular", "HYKaiTi", "MKai", "AR PL UKai", "AR PL KaitiM GB",
              "STKaiti SC", "Kaiti SC", "Kaiti TC", "STKaiTi", "KaiTi_GB18030"],
    "SimHei": ["SimHei", "DengXian", "Microsoft YaHei", "Microsoft JhengHei", "STHeiti",
               "LiHei Pro Medium", "MicrosoftYaHei", "MicrosoftJhengHei", "STHeitiSC-Light",
               "STHeitiSC-Medium", "STHeitiTC-Light", "STHeitiTC-Medium", "Heiti SC",
               "Heiti TC", "FZHei-B01", "FZHei-B01S", "FZHTK", "FZLanTingHei", "FZLTHK",
               "HYZhongHei", "HYQiHei", "AdobeHeitiStd-Regular", "Adobe Heiti Std",
               "PingFang SC", "PingFangSC-Regular", "Hiragino Sans GB", "HiraginoSansGB-W3",
               "WenQuanYi Micro Hei", "Source Han Sans", "Noto Sans CJK SC", "SimHei-Bold",
               "MHei"],
    "SimSun": ["SimSun", "NSimSun", "STSong", "LiSong Pro Light", "STZhongsong", "FZsong",
               "SimSun-ExtB", "SimSun-18030", "NSimSun-18030", "SongTi", "Songti SC",
               "STSongti-SC-Regular", "FZShuSong-Z01", "FZShuSong-Z01S", "FZSSK",
               "FZBaoSong-Z04S", "AdobeSongStd-Light", "Adobe Song Std", "HYSong",
               "MSung", "AR PL UMing", "Source Han Serif", "Noto Serif CJK SC",
               "MingLiU", "PMingLiU", "SimSun-PUA"],
}


def plist_value(value, indent):
    pad = "\t" * indent
    if isinstance(value, dict):
        lines = [pad + "<dict>"]
        for key in sorted(value, key=lambda text: text.encode("utf-8")):
            lines.append(pad + "\t<key>%s</key>" % escape(key))
            lines.append(plist_value(value[key], indent + 1))
        lines.append(pad + "</dict>")
        return "\n".join(lines)
    if isinstance(value, list):
        lines = [pad + "<array>"]
        lines += [plist_value(item, indent + 1) for item in value]
        lines.append(pad + "</array>")
        return "\n".join(lines)
    if isinstance(value, float):
        return pad + "<real>%s</real>" % repr(value)
    if isinstance(value, int):
        return pad + "<real>%d</real>" % value
    return pad + "<string>%s</string>" % escape(value)


def write_plist(path, root):
    text = ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
            '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
            '<plist version="1.0">\n' + plist_value(root, 0) + "\n</plist>\n")
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)


def main():
    os.makedirs(OUT, exist_ok=True)
    catalogue = build_catalogue()
    write_plist(os.path.join(OUT, "FontBook.plist"), catalogue)
    write_plist(os.path.join(OUT, "FontBook_Replace.plist"), REPLACE)
    faces = sum(len(family) for family in catalogue.values())
    aliases = sum(len(names) for names in REPLACE.values())
    print("%d families, %d faces; %d replacement names" % (len(catalogue), faces, aliases))


if __name__ == "__main__":
    main()
