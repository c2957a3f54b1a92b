#!/usr/bin/python3
# Writes the two font tables that are built into the program:
#
#   data/FontBook.plist          the font catalogue: family -> PostScript name
#                                -> names, face and metrics
#   data/FontBook_Replace.plist  replacement font -> names it stands in for
#   data/FontBook_Standard.plist the standard table: "Aliases", a font name
#                                squashed (ASCII lower case, letters and
#                                digits only) -> [Word family, face, class,
#                                fit];
#                                "Word fonts", Word's font families -> class
#
# The catalogue holds every face of the Debian font packages listed in
# PACKAGES, read from the font files themselves (a package that is not
# installed is fetched with `apt-get download` and unpacked into a temporary
# folder; nothing is installed), and the usual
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
import re
import subprocess
import sys
import tempfile
from xml.sax.saxutils import escape

from fontTools.ttLib import TTCollection, TTFont

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(os.path.dirname(HERE), "data")
# The font packages whose faces are catalogued: what scripts/setup installs
# first, then the free clones and TeX fonts that PDFs name (URW base 35, TeX
# Gyre, GNU FreeFont, Latin Modern, Computer Modern Unicode), the rest of
# DejaVu and the Arphic CJK fonts.
PACKAGES = ["fonts-dejavu-core", "fonts-liberation", "fonts-liberation2",
            "fonts-crosextra-carlito", "fonts-crosextra-caladea", "fonts-wqy-zenhei",
            "fonts-dejavu-extra", "fonts-urw-base35", "fonts-texgyre", "fonts-freefont-otf",
            "fonts-lmodern", "fonts-cmu", "fonts-arphic-uming", "fonts-arphic-ukai"]
FONT_ENDINGS = (".ttf", ".ttc", ".otf")


def installed(package):
    status = subprocess.run(["dpkg-query", "-W", "-f=${Status}", package],
                            capture_output=True, text=True).stdout
    return status.endswith("ok installed")


def package_fonts(unpacked):
    files = []
    for package in PACKAGES:
        if installed(package):
            listing = subprocess.run(["dpkg", "-L", package], check=True,
                                     capture_output=True, text=True).stdout.splitlines()
        else:
            folder = os.path.join(unpacked, package)
            os.makedirs(folder)
            subprocess.run(["apt-get", "download", "-q", package], cwd=folder, check=True,
                           capture_output=True)
            deb = [name for name in os.listdir(folder) if name.endswith(".deb")][0]
            subprocess.run(["dpkg-deb", "-x", deb, "root"], cwd=folder, check=True)
            listing = []
            for base, _, names in os.walk(os.path.join(folder, "root")):
                listing += [os.path.join(base, name) for name in names]
        for line in listing:
            if (line.lower().endswith(FONT_ENDINGS) and os.path.isfile(line)
                    and not os.path.islink(line)):
                files.append(line)
    # Ordered by file name, so that the first package to carry a face wins
    # whatever folder it was unpacked into.
    return sorted(files, key=lambda path: (PACKAGES.index(package_of(path, unpacked)),
                                           os.path.basename(path)))


def package_of(path, unpacked):
    if path.startswith(unpacked):
        return path[len(unpacked):].strip("/").split("/")[0]
    owner = subprocess.run(["dpkg", "-S", path], capture_output=True, text=True).stdout
    for package in PACKAGES:
        if owner.startswith(package + ":"):
            return package
    return PACKAGES[0]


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
BASE += [("Arial", "Arial", "Regular", SANS["Regular"], None),
         ("Arial", "Arial,Bold", "Bold", SANS["Bold"], None),
         ("Arial", "Arial,Italic", "Italic", SANS["Italic"], None),
         ("Arial", "Arial,BoldItalic", "Bold Italic", SANS["Bold Italic"], None),
         ("Times New Roman", "TimesNewRoman", "Regular", SERIF["Regular"], None),
         ("Times New Roman", "TimesNewRoman,Bold", "Bold", SERIF["Bold"], None),
         ("Times New Roman", "TimesNewRoman,Italic", "Italic", SERIF["Italic"], None),
         ("Times New Roman", "TimesNewRoman,BoldItalic", "Bold Italic", SERIF["Bold Italic"],
          None),
         ("Courier New", "CourierNew", "Regular", MONO["Regular"], None),
         ("Courier New", "CourierNew,Bold", "Bold", MONO["Bold"], None)]
BASE += four("Garamond", SERIF, "Garamond", "Garamond-Bold", "Garamond-Italic",
             "Garamond-BoldItalic")
BASE += four("Book Antiqua", SERIF, "BookAntiqua", "BookAntiqua-Bold", "BookAntiqua-Italic",
             "BookAntiqua-BoldItalic")
BASE += four("Century Schoolbook", SERIF, "CenturySchoolbook", "CenturySchoolbook-Bold",
             "CenturySchoolbook-Italic", "CenturySchoolbook-BoldItalic")
BASE += four("Century Gothic", SANS, "CenturyGothic-Regular", "CenturyGothic-Bold",
             "CenturyGothic-Italic", "CenturyGothic-BoldItalic")
BASE += four("Constantia", SERIF, "Constantia", "Constantia-Bold", "Constantia-Italic",
             "Constantia-BoldItalic")
BASE += four("Candara", SANS, "Candara", "Candara-Bold", "Candara-Italic",
             "Candara-BoldItalic")
BASE += four("Corbel", SANS, "Corbel", "Corbel-Bold", "Corbel-Italic", "Corbel-BoldItalic")
BASE += four("Lucida Sans", SANS, "LucidaSans", "LucidaSans-Demi", "LucidaSans-Italic",
             "LucidaSans-DemiItalic")
BASE += four("Gill Sans MT", SANS, "GillSansMT", "GillSansMT-Bold", "GillSansMT-Italic",
             "GillSansMT-BoldItalic")
BASE += [("Franklin Gothic Medium", "FranklinGothic-Medium", "Regular", SANS["Regular"], None),
         ("Franklin Gothic Book", "FranklinGothic-Book", "Regular", SANS["Regular"], None),
         ("Microsoft Sans Serif", "MicrosoftSansSerif", "Regular", SANS["Regular"], None),
         ("Sylfaen", "Sylfaen", "Regular", SERIF["Regular"], None),
         ("Monotype Corsiva", "MonotypeCorsiva", "Regular", SERIF["Italic"], None),
         ("Tahoma", "Tahoma-Italic", "Italic", SANS["Italic"], None),
         ("Segoe UI", "SegoeUI-Semibold", "Semibold", SANS["Bold"], "Segoe UI Semibold"),
         ("Segoe UI", "SegoeUI-Light", "Light", SANS["Regular"], "Segoe UI Light"),
         ("Wingdings 2", "Wingdings2", "Regular", DEJAVU["Regular"], None),
         ("Wingdings 3", "Wingdings3", "Regular", DEJAVU["Regular"], None)]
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


def build_catalogue(unpacked):
    catalogue = {}
    files = package_fonts(unpacked)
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


# The replacement table: Chinese font names to the four Chinese fonts of Word
# (the substitution cascade takes a row only when its font resolves here).
# TeX fonts are named by class through the standard table below.
REPLACE = {
    "FangSong": ["FandolFang", "DFSong", "FangSong", "FangSong_GB2312", "STFangsong", "FZFangsong",
                 "FZFSK", "FZFangSong-Z02", "FZFangSong-Z02S", "FangSongStd",
                 "Adobe Fangsong Std", "AdobeFangsongStd-Regular", "HYFangSong", "MFangSong"],
    "KaiTi": ["FandolKai", "gkai", "bkai", "UKai", "KaiTi", "KaiTi_GB2312", "DFKai-SB", "BiauKai", "STKaiti", "STXingkai",
              "FZKaiti", "FZKai-Z03", "FZKai-Z03S", "FZKTK", "KaiTiStd", "Adobe Kaiti Std",
              "AdobeKaitiStd-Regular", "HYKaiTi", "MKai", "AR PL UKai", "AR PL KaitiM GB",
              "STKaiti SC", "Kaiti SC", "Kaiti TC", "STKaiTi", "KaiTi_GB18030"],
    "SimHei": ["FandolHei", "WenQuanYi Zen Hei", "WenQuanYiZenHei", "Droid Sans Fallback",
               "Noto Sans CJK", "NotoSansCJK", "SimHei", "DengXian", "Microsoft YaHei", "Microsoft JhengHei", "STHeiti",
               "LiHei Pro Medium", "MicrosoftYaHei", "MicrosoftJhengHei", "STHeitiSC-Light",
               "STHeitiSC-Medium", "STHeitiTC-Light", "STHeitiTC-Medium", "Heiti SC",
               "Heiti TC", "FZHei-B01", "FZHei-B01S", "FZHTK", "FZLanTingHei", "FZLTHK",
               "HYZhongHei", "HYQiHei", "AdobeHeitiStd-Regular", "Adobe Heiti Std",
               "PingFang SC", "PingFangSC-Regular", "Hiragino Sans GB", "HiraginoSansGB-W3",
               "WenQuanYi Micro Hei", "Source Han Sans", "Noto Sans CJK SC", "SimHei-Bold",
               "MHei"],
    "SimSun": ["FandolSong", "gbsn", "bsmi", "UMing", "AR PL New Sung", "Noto Serif CJK",
               "NotoSerifCJK", "SimSun", "NSimSun", "STSong", "LiSong Pro Light", "STZhongsong", "FZsong",
               "SimSun-ExtB", "SimSun-18030", "NSimSun-18030", "SongTi", "Songti SC",
               "STSongti-SC-Regular", "FZShuSong-Z01", "FZShuSong-Z01S", "FZSSK",
               "FZBaoSong-Z04S", "AdobeSongStd-Light", "Adobe Song Std", "HYSong",
               "MSung", "AR PL UMing", "Source Han Serif", "Noto Serif CJK SC",
               "MingLiU", "PMingLiU", "SimSun-PUA"],
}

# The standard table.  "Aliases": a font name as PDFs spell it, squashed
# (ASCII letters lower-cased, everything but letters, digits and non-ASCII
# bytes dropped; a name that ends in digits, as TeX fonts do, is also looked
# up without them) -> [the Word family that stands in for it, the face it
# implies, its class, its fit: "metric" when the family sets the text as
# wide as the named font (a metric-compatible clone, or the font itself),
# "class" when it only shares the class (its widths are then not taken
# for the run's)].  The class (serif, sans, mono, narrow, symbol) names
# the stock font taken when the Word family is not installed here and no
# clone of it is.  "Word fonts": the families Word knows -> class; a run may
# name one of these when fontconfig resolves it to a metric-compatible
# clone.
WORD_FONTS = {
    "Arial": "sans", "Arial Narrow": "narrow", "Arial Black": "sans",
    "Times New Roman": "serif", "Courier New": "mono", "Calibri": "sans",
    "Calibri Light": "sans", "Cambria": "serif", "Cambria Math": "symbol",
    "Georgia": "serif", "Verdana": "sans", "Tahoma": "sans", "Trebuchet MS": "sans",
    "Comic Sans MS": "sans", "Impact": "narrow", "Consolas": "mono", "Lucida Console": "mono",
    "Lucida Sans Unicode": "sans", "Lucida Sans": "sans", "Segoe UI": "sans",
    "Garamond": "serif", "Book Antiqua": "serif", "Palatino Linotype": "serif",
    "Bookman Old Style": "serif", "Century": "serif", "Century Schoolbook": "serif",
    "Century Gothic": "sans", "Franklin Gothic Medium": "sans", "Franklin Gothic Book": "sans",
    "Gill Sans MT": "sans", "Candara": "sans", "Constantia": "serif", "Corbel": "sans",
    "Microsoft Sans Serif": "sans", "Sylfaen": "serif", "Monotype Corsiva": "serif",
    "Symbol": "symbol", "Wingdings": "symbol", "Wingdings 2": "symbol",
    "Wingdings 3": "symbol", "Webdings": "symbol",
    "SimSun": "cjk", "NSimSun": "cjk", "SimHei": "cjk", "KaiTi": "cjk", "FangSong": "cjk",
    "Microsoft YaHei": "cjk", "DengXian": "cjk", "MingLiU": "cjk", "PMingLiU": "cjk",
    "Microsoft JhengHei": "cjk", "MS Mincho": "cjk", "MS Gothic": "cjk",
}

TNR, ARIAL, COURIER, NARROW_W = "Times New Roman", "Arial", "Courier New", "Arial Narrow"
R, B, I, BI = "Regular", "Bold", "Italic", "Bold Italic"


def rows(family, face, cls, *names, fit="metric"):
    return [(name, family, face, cls, fit) for name in names]


STANDARD = []
# The standard 14 and their spellings.
STANDARD += rows(TNR, R, "serif", "Times", "Times Roman", "TimesRoman", "Times New Roman",
                 "TimesNewRoman", "TimesNewRomanPS", "Times-Roman", "TimesNRMT", "Tms Rmn",
                 "TmsRmn", "Thorndale", "Thorndale AMT", "Tinos", "Liberation Serif",
                 "ptmr", "ptmr8r", "ptmr8a", "utmr")
STANDARD += rows(TNR, B, "serif", "ptmb", "ptmb8r", "ptmb8a", "TimesBold", "TimesNewRomanBold")
STANDARD += rows(TNR, I, "serif", "ptmri", "ptmri8r", "ptmri8a", "TimesItalic",
                 "TimesNewRomanItalic")
STANDARD += rows(ARIAL, R, "sans", "Helvetica", "Helv", "Arial", "ArialMT", "Arimo",
                 "Albany", "Albany AMT", "Liberation Sans", "phvr", "phvr8r", "phvr8a",
                 "uhvr", "Swiss", "Helvetica Neue", "HelveticaNeue", "Nimbus Sans L",
                 "Arial Unicode MS", "ArialUnicodeMS")
STANDARD += rows(ARIAL, B, "sans", "phvb", "phvb8r", "phvb8a", "HelveticaBold", "ArialBold")
STANDARD += rows(NARROW_W, R, "narrow", "Helvetica Narrow", "HelveticaNarrow",
                 "Helvetica Condensed", "HelveticaCondensed", "Arial Narrow", "ArialNarrow",
                 "Liberation Sans Narrow", "phvrrn", "phvrrn8r")
STANDARD += rows(COURIER, R, "mono", "Courier", "Courier New", "CourierNew", "CourierNewPS",
                 "CourierStd", "Courier Std", "Cousine", "Cumberland", "Cumberland AMT",
                 "Liberation Mono", "pcrr", "pcrr8r", "pcrr8a")
STANDARD += rows(COURIER, B, "mono", "pcrb", "pcrb8r", "pcrb8a")
STANDARD += rows("Symbol", R, "symbol", "Symbol", "SymbolMT", "Standard Symbols PS",
                 "StandardSymbolsPS", "Standard Symbols L", "StandardSymL", "SymbolNeu",
                 "psyr")
STANDARD += rows("Wingdings", R, "symbol", "ZapfDingbats", "Zapf Dingbats", "Dingbats",
                 "D050000L", "pzdr")
# URW's clones, both spellings (the old Type 1 set and the OpenType set).
STANDARD += rows(TNR, R, "serif", "Nimbus Roman", "NimbusRoman", "Nimbus Roman No9 L",
                 "NimbusRomNo9L", "NimbusRomanNo9L", "NimbusRomNo9", "Nimbus Roman PS",
                 "NimbusRomanPS")
STANDARD += rows(ARIAL, R, "sans", "Nimbus Sans", "NimbusSans", "NimbusSanL", "NimbusSansL",
                 "Nimbus Sans PS", "NimbusSansPS")
STANDARD += rows(NARROW_W, R, "narrow", "Nimbus Sans Narrow", "NimbusSansNarrow",
                 "NimbusSanL-ReguCond", "NimbusSanL-Cond", "NimbusSansL-ReguCond",
                 "NimbusSansL-Cond")
STANDARD += rows(NARROW_W, B, "narrow", "NimbusSanL-BoldCond", "NimbusSansL-BoldCond")
STANDARD += rows(NARROW_W, I, "narrow", "NimbusSanL-ReguCondItal", "NimbusSansL-ReguCondItal")
STANDARD += rows(NARROW_W, BI, "narrow", "NimbusSanL-BoldCondItal", "NimbusSansL-BoldCondItal")
STANDARD += rows(COURIER, R, "mono", "Nimbus Mono", "NimbusMono", "NimbusMonL",
                 "NimbusMonoL", "Nimbus Mono L", "Nimbus Mono PS", "NimbusMonoPS")
STANDARD += rows("Palatino Linotype", R, "serif", "Palatino", "P052", "URW Palladio L",
                 "URWPalladioL", "Palladio URW", "PalladioURW", "Palatino Linotype",
                 "PalatinoLinotype", "pplr", "pplr8r", "Book Antiqua")
STANDARD += rows("Bookman Old Style", R, "serif", "Bookman", "ITC Bookman", "ITCBookman",
                 "URW Bookman", "URWBookman", "URW Bookman L", "URWBookmanL", "Bookman URW",
                 "BookmanURW", "Bookman Old Style", "BookmanOldStyle", "pbkl", "pbkl8r")
STANDARD += rows("Century Schoolbook", R, "serif", "New Century Schoolbook",
                 "NewCenturySchlbk", "NewCenturySchoolbook", "C059", "Century Schoolbook L",
                 "CenturySchL", "CenturySchoolbookL", "Century SchoolBook URW",
                 "CenturySchoolbookURW", "Century Schoolbook", "CenturySchoolbook",
                 "pncr", "pncr8r")
STANDARD += rows("Century Gothic", R, "sans", "AvantGarde", "Avant Garde", "ITC Avant Garde Gothic",
                 "URW Gothic", "URWGothic", "URW Gothic L", "URWGothicL", "Century Gothic",
                 "CenturyGothic", "pagk", "pagk8r")
STANDARD += rows("Monotype Corsiva", I, "serif", "ZapfChancery", "Zapf Chancery",
                 "ITC Zapf Chancery", "Z003", "URW Chancery L", "URWChanceryL",
                 "Chancery URW", "pzcmi", "pzcmi8r")
# TeX Gyre.
STANDARD += rows(TNR, R, "serif", "TeX Gyre Termes", "TeXGyreTermes", "qtmr")
STANDARD += rows(ARIAL, R, "sans", "TeX Gyre Heros", "TeXGyreHeros", "qhvr")
STANDARD += rows(NARROW_W, R, "narrow", "TeX Gyre Heros Cn", "TeXGyreHerosCn",
                 "TeXGyreHerosCondensed", "qhvrrc")
STANDARD += rows(COURIER, R, "mono", "TeX Gyre Cursor", "TeXGyreCursor", "qcrr")
STANDARD += rows("Palatino Linotype", R, "serif", "TeX Gyre Pagella", "TeXGyrePagella", "qplr")
STANDARD += rows("Bookman Old Style", R, "serif", "TeX Gyre Bonum", "TeXGyreBonum", "qbkr")
STANDARD += rows("Century Schoolbook", R, "serif", "TeX Gyre Schola", "TeXGyreSchola", "qcsr")
STANDARD += rows("Century Gothic", R, "sans", "TeX Gyre Adventor", "TeXGyreAdventor", "qagr")
STANDARD += rows("Monotype Corsiva", I, "serif", "TeX Gyre Chorus", "TeXGyreChorus", "qzcmi")
# GNU FreeFont.
STANDARD += rows(TNR, R, "serif", "FreeSerif")
STANDARD += rows(ARIAL, R, "sans", "FreeSans")
STANDARD += rows(COURIER, R, "mono", "FreeMono")
# The Word fonts' other clones.
STANDARD += rows("Calibri", R, "sans", "Calibri", "Carlito")
STANDARD += rows("Cambria", R, "serif", "Cambria", "Caladea")
STANDARD += rows("Georgia", R, "serif", "Georgia", "Gelasio")
# DejaVu keeps its own families (installed by scripts/setup).
STANDARD += rows("DejaVu Sans", R, "sans", "DejaVu Sans", "DejaVuSans", "DejaVu LGC Sans",
                 "DejaVuLGCSans", "Bitstream Vera Sans", "BitstreamVeraSans", "Vera")
STANDARD += rows("DejaVu Sans", R, "sans", "DejaVu Sans Condensed", "DejaVuSansCondensed")
STANDARD += rows("DejaVu Sans", B, "sans", "DejaVu Sans Condensed Bold")
STANDARD += rows("DejaVu Serif", R, "serif", "DejaVu Serif", "DejaVuSerif", "DejaVu LGC Serif",
                 "DejaVuLGCSerif", "Bitstream Vera Serif", "BitstreamVeraSerif",
                 "DejaVu Serif Condensed", "DejaVuSerifCondensed")
STANDARD += rows("DejaVu Sans Mono", R, "mono", "DejaVu Sans Mono", "DejaVuSansMono",
                 "DejaVu LGC Sans Mono", "DejaVuLGCSansMono", "Bitstream Vera Sans Mono",
                 "BitstreamVeraSansMono")
# Other Word and Mac families PDFs name, to a Word family of their class.
STANDARD += rows("Verdana", R, "sans", "Verdana")
STANDARD += rows("Tahoma", R, "sans", "Tahoma")
STANDARD += rows("Trebuchet MS", R, "sans", "Trebuchet MS", "TrebuchetMS", "Trebuchet")
STANDARD += rows("Comic Sans MS", R, "sans", "Comic Sans MS", "ComicSansMS")
STANDARD += rows("Consolas", R, "mono", "Consolas")
STANDARD += rows("Lucida Console", R, "mono", "Lucida Console", "LucidaConsole")
STANDARD += rows("Segoe UI", R, "sans", "Segoe UI", "SegoeUI")
STANDARD += rows("Garamond", R, "serif", "Garamond", "AGaramond", "Adobe Garamond",
                 "AdobeGaramond", "AGaramondPro", "Garamond Premier Pro", "EB Garamond",
                 "EBGaramond", "EB Garamond 12", "EBGaramond12", fit="class")
STANDARD += rows("Century", R, "serif", "Century", "CenturyStd", "Century Book", fit="class")
STANDARD += rows(TNR, R, "serif", "Minion", "MinionPro", "Minion Pro", "Utopia",
                 "Bitstream Charter", "CharterBT", "Charter", "Baskerville", "Caslon",
                 "ACaslon", "ACaslonPro", "Sabon", "Bembo", "Plantin", "Didot",
                 "Hoefler Text", "HoeflerText", "Linux Libertine", "LinLibertine",
                 "Linux Libertine O", "Libertinus Serif", "LibertinusSerif", "STIX",
                 "STIXGeneral", "STIX Two Text", "STIXTwoText", "Noto Serif", "NotoSerif",
                 "Droid Serif", "DroidSerif", "Source Serif Pro", "SourceSerifPro",
                 "Cochin", "Goudy", "GoudyOldStyle", "Stempel Garamond", "ITC Garamond", fit="class")
STANDARD += rows(ARIAL, R, "sans", "Myriad", "MyriadPro", "Myriad Pro", "Frutiger",
                 "Univers", "Optima", "Futura", "Avenir", "Geneva", "Lucida Grande",
                 "LucidaGrande", "Gill Sans", "GillSans", "Open Sans", "OpenSans",
                 "Roboto", "Noto Sans", "NotoSans", "Droid Sans", "DroidSans",
                 "Source Sans Pro", "SourceSansPro", "Fira Sans", "FiraSans", "Lato",
                 "Linux Biolinum", "LinBiolinum", "Linux Biolinum O", "Libertinus Sans",
                 "LibertinusSans", "Ubuntu", "Cantarell", "Lucida Sans Unicode",
                 "LucidaSansUnicode", "Lucida Sans", "LucidaSans", "Microsoft Sans Serif",
                 "MicrosoftSansSerif", "MS Sans Serif", "MSSansSerif", fit="class")
STANDARD += rows(NARROW_W, R, "narrow", "Univers Condensed", "UniversCondensed",
                 "Univers-Condensed", "Helvetica Neue Condensed", "Arial Narrow MT", fit="class")
STANDARD += rows(COURIER, R, "mono", "Menlo", "Monaco", "Andale Mono", "AndaleMono",
                 "Lucida Typewriter", "LucidaTypewriter", "Source Code Pro", "SourceCodePro",
                 "Inconsolata", "Fira Mono", "FiraMono", "Droid Sans Mono", "DroidSansMono",
                 "Noto Mono", "NotoMono", "Ubuntu Mono", "UbuntuMono", "Letter Gothic",
                 "LetterGothic", "Prestige Elite", "OCR-A", "OCR-B", fit="class")
# Computer Modern, the EC fonts (cm-super), Latin Modern and CM Unicode, by
# class: roman, sans and typewriter, with the face each implies.  Their
# mathematics and symbol fonts (CMMI, CMSY, CMEX, LMMathItalic, ...) are
# left to their own handling.
STANDARD += rows(TNR, R, "serif", "CMR", "CM-Roman", "CMRoman", "CMDUNH", "CMFIB", "CMFR",
                 "CMU", "CMCSC", "CMTCSC", "CMVTT", "ECRM", "ECCC", "ECDH", "SFRM", "SFCC",
                 "TCRM", "LMRoman", "LMRomanCaps", "LMRomanDunh", "LMRomanUnsl",
                 "LM Roman", "LM Roman Caps", "LM Roman Dunhill", "LM Roman Unslanted",
                 "Latin Modern Roman", "LatinModernRoman", "Latin Modern Roman Caps",
                 "Latin Modern Roman Dunhill", "Latin Modern Roman Unslanted",
                 "CMU Serif", "CMUSerif", "CMU Serif Roman", "CMUSerif-Roman",
                 "CMU Classical Serif", "CMU Concrete", "CMU Bright", "CMUBright",
                 "CMU Serif Upright Italic", "Computer Modern", "ComputerModern", "CMRoman10",
                 "EUR", fit="class")
STANDARD += rows(TNR, B, "serif", "CMBX", "CMB", "ECBX", "ECRB", "ECXC", "SFBX",
                 "SFRB", "SFXC", "TCBX", "LMRomanDemi", "LM Roman Demi",
                 "Latin Modern Roman Demi", fit="class")
STANDARD += rows(TNR, I, "serif", "CMTI", "CMSL", "CMU Serif Italic", "CMUSerif-Italic",
                 "CMUClassicalSerif-Italic", "ECTI", "ECSL", "ECCI", "SFTI", "SFSL", "SFCI",
                 "TCTI", "TCSL", "LMRomanSlant", "LM Roman Slanted", "Latin Modern Roman Slanted",
                 "CMFI", "CMUI", fit="class")
STANDARD += rows(TNR, BI, "serif", "CMBXTI", "CMBXSL", "ECBI", "ECBL", "SFBI", "SFBL", "TCBI",
                 "LMRomanDemiSlant", "CMU Serif Bold Italic", fit="class")
STANDARD += rows(ARIAL, R, "sans", "CMSS", "CMSSQ", "ECSS", "ECSQ", "SFSS", "SFSQ", "TCSS",
                 "LMSans", "LM Sans", "LMSansQuot", "LM Sans Quotation", "Latin Modern Sans",
                 "LatinModernSans", "Latin Modern Sans Quotation", "CMU Sans Serif",
                 "CMUSansSerif", fit="class")
STANDARD += rows(ARIAL, B, "sans", "CMSSBX", "ECSX", "SFSX", "TCSX", "CMSSDC", fit="class")
STANDARD += rows(ARIAL, I, "sans", "CMSSI", "CMSSQI", "ECSI", "SFSI", "TCSI",
                 "LMSansOblique", fit="class")
STANDARD += rows(NARROW_W, B, "narrow", "LMSansDemiCond", "LM Sans Demi Cond",
                 "Latin Modern Sans Demi Cond", fit="class")
STANDARD += rows(COURIER, R, "mono", "CMTT", "CMTEX", "ECTT", "ECTC",
                 "ECVT", "SFTT", "SFTC", "TCTT", "LMMono", "LMMonoCaps", "LMMonoLt",
                 "LMMonoLtCond", "LMMonoProp", "LMMonoPropLt", "LMTypewriter",
                 "LM Mono", "LM Mono Caps", "LM Mono Light", "LM Mono Light Cond",
                 "LM Mono Prop", "LM Mono Prop Light", "Latin Modern Mono",
                 "LatinModernMono", "Latin Modern Mono Caps", "Latin Modern Mono Light",
                 "Latin Modern Mono Light Cond", "Latin Modern Mono Prop",
                 "Latin Modern Mono Prop Light", "CMU Typewriter Text", "CMUTypewriterText",
                 "CMU Typewriter Text Variable Width", fit="class")
STANDARD += rows(COURIER, I, "mono", "CMSLTT", "CMITT", "ECST", "ECIT", "SFST", "SFIT", "TCST",
                 "TCIT", "LMMonoSlant", "LMMonoPropSlant", "LM Mono Slanted",
                 "Latin Modern Mono Slanted", "CMU Typewriter Text Italic", fit="class")
STANDARD += rows(COURIER, B, "mono", "LMMonoDark", "CMU Typewriter Text Bold", fit="class")
# Chinese fonts as Chinese producers name them: the native name, its
# romanised and PostScript spellings, to Word's Chinese family of that name
# (the font itself: "metric"); the GB2312 variants, bare design names and
# the other makers' fonts of a design to that family by class.
STANDARD += rows("SimSun", R, "cjk", "宋体", "SimSun")
STANDARD += rows("SimSun", R, "cjk", "Song", "SongTi", "Song Ti", "宋体_GB2312", "SongTi_GB2312",
                 "SimSun_GB2312", fit="class")
STANDARD += rows("SimSun", R, "cjk", "华文宋体", "STSong", "STSong-Light", "STSongStd-Light",
                 "STSongti", "华文中宋", "STZhongsong", "方正书宋", "方正书宋简体", "FZShuSong",
                 "FZShuSong-Z01", "FZShuSong-Z01S", "方正宋体", "FZSongTi", "AdobeSongStd-Light",
                 "Adobe Song Std", "SongStd", fit="class")
STANDARD += rows("NSimSun", R, "cjk", "新宋体", "NSimSun")
STANDARD += rows("SimHei", R, "cjk", "黑体", "SimHei")
STANDARD += rows("SimHei", R, "cjk", "Hei", "HeiTi", "Hei Ti", "黑体_GB2312", "HeiTi_GB2312",
                 "SimHei_GB2312", fit="class")
STANDARD += rows("SimHei", R, "cjk", "华文黑体", "STHeiti", "STHeiti-Regular", "华文细黑", "STXihei",
                 "方正黑体", "方正黑体简体", "FZHei", "FZHei-B01", "FZHei-B01S", "FZHTK",
                 "AdobeHeitiStd-Regular", "Adobe Heiti Std", "HeitiStd", "Heiti SC", fit="class")
STANDARD += rows("SimSun", B, "cjk", "方正粗黑宋简体", "FZCuHeiSongS-B-GB", fit="class")
STANDARD += rows("SimHei", B, "cjk", "方正粗黑", "方正大黑", "方正大黑简体",
                 "FZCuHei", "FZCuHei-B03", "FZCuHei-B03S", "FZDaHei", "FZDaHei-B02",
                 "FZDaHei-B02S", fit="class")
STANDARD += rows("KaiTi", R, "cjk", "楷体", "KaiTi")
STANDARD += rows("KaiTi", R, "cjk", "Kai", "楷体_GB2312", "KaiTi_GB2312", "KaiTi_GB18030",
                 fit="class")
STANDARD += rows("KaiTi", R, "cjk", "华文楷体", "STKaiti", "方正楷体", "方正楷体简体", "FZKai",
                 "FZKai-Z03", "FZKai-Z03S", "AdobeKaitiStd-Regular", "Adobe Kaiti Std",
                 "KaitiStd", fit="class")
STANDARD += rows("FangSong", R, "cjk", "仿宋", "FangSong")
STANDARD += rows("FangSong", R, "cjk", "Fang", "FangSongTi", "仿宋_GB2312", "FangSong_GB2312",
                 "仿宋体", fit="class")
STANDARD += rows("FangSong", R, "cjk", "华文仿宋", "STFangsong", "方正仿宋", "方正仿宋简体",
                 "FZFangSong", "FZFangSong-Z02", "FZFangSong-Z02S", "AdobeFangsongStd-Regular",
                 "Adobe Fangsong Std", "FangsongStd", fit="class")
STANDARD += rows("Microsoft YaHei", R, "cjk", "微软雅黑", "Microsoft YaHei", "MicrosoftYaHei",
                 "Microsoft YaHei UI", "MicrosoftYaHeiUI", "YaHei")
STANDARD += rows("Microsoft YaHei", B, "cjk", "微软雅黑 Bold", "MicrosoftYaHei-Bold",
                 "Microsoft YaHei UI Bold", "MicrosoftYaHeiUI-Bold")
STANDARD += rows("DengXian", R, "cjk", "等线", "DengXian", "DengXian-Regular")
STANDARD += rows("DengXian", R, "cjk", "等线 Light", "DengXian Light", "DengXian-Light",
                 fit="class")
STANDARD += rows("DengXian", B, "cjk", "等线 Bold", "DengXian Bold", "DengXian-Bold")
STANDARD += rows("Microsoft JhengHei", R, "cjk", "微軟正黑體", "微软正黑体", "Microsoft JhengHei",
                 "MicrosoftJhengHei")
STANDARD += rows("MingLiU", R, "cjk", "細明體", "细明体", "MingLiU")
STANDARD += rows("PMingLiU", R, "cjk", "新細明體", "新细明体", "PMingLiU")


def squash(name):
    out = []
    for c in name:
        if c.isascii():
            if c.isalnum():
                out.append(c.lower())
        else:
            out.append(c)
    return "".join(out)


def standard_table():
    aliases = {}
    for name, family, face, cls, fit in STANDARD:
        key = squash(name)
        if key in aliases and aliases[key] != [family, face, cls, fit]:
            sys.exit("standard table: %s given twice (%s, %s)" % (name, aliases[key], family))
        aliases[key] = [family, face, cls, fit]
    for family, cls in WORD_FONTS.items():
        aliases.setdefault(squash(family), [family, "Regular", cls, "metric"])
    return {"Aliases": aliases, "Word fonts": dict(WORD_FONTS)}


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
    with tempfile.TemporaryDirectory() as unpacked:
        catalogue = build_catalogue(unpacked)
    write_plist(os.path.join(OUT, "FontBook.plist"), catalogue)
    write_plist(os.path.join(OUT, "FontBook_Replace.plist"), REPLACE)
    standard = standard_table()
    write_plist(os.path.join(OUT, "FontBook_Standard.plist"), standard)
    faces = sum(len(family) for family in catalogue.values())
    aliases = sum(len(names) for names in REPLACE.values())
    print("%d families, %d faces; %d replacement names; %d standard spellings" %
          (len(catalogue), faces, aliases, len(standard["Aliases"])))


if __name__ == "__main__":
    main()
