#!/usr/bin/python3
"""The web page's typefaces: the game's two faces cut down to the characters it draws, carried
in the page's script (no request at run time), and each face's licence beside the page.

    web_fonts.py SCRIPT_OUT LICENCE_FOLDER

Writes SCRIPT_OUT, a script run before the game that adds the faces "BrixaBold" (Comfortaa
Bold: titles, numbers, buttons) and "BrixaText" (Lato: running text) to the page and holds the
game's start until they are ready, and copies each face's licence into LICENCE_FOLDER.
"""
import base64
import io
import shutil
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

FACES = [
    ("BrixaBold", "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",
     "/usr/share/doc/fonts-comfortaa/copyright", "Comfortaa-Bold"),
    ("BrixaText", "/usr/share/fonts/truetype/lato/Lato-Regular.ttf",
     "/usr/share/doc/fonts-lato/copyright", "Lato-Regular"),
]
# Every text the game draws is printable ASCII; anything else (a promoted app's name from the
# remote configuration) falls back to the browser's sans-serif glyph by glyph.
CHARACTERS = "".join(chr(c) for c in range(0x20, 0x7F))


def cut(path):
    options = subset.Options()
    options.flavor = "woff"
    options.layout_features = ["kern", "liga"]
    options.name_IDs = ["*"]  # the names carry the copyright and licence notices
    font = TTFont(path)
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=CHARACTERS)
    subsetter.subset(font)
    out = io.BytesIO()
    subset.save_font(font, out, options)
    return out.getvalue()


def main():
    script_out, licence_folder = sys.argv[1], sys.argv[2]
    lines = [
        "// The game's typefaces, cut down to the characters it draws (made by",
        "// tools/web/web_fonts.py); the game starts once they are ready.",
        "Module['preRun'] = Module['preRun'] || [];",
        "Module['preRun'].push(function() {",
        "  if (typeof FontFace === 'undefined' || !document.fonts) return;",
        "  var bytes = function(text) {",
        "    var raw = atob(text), out = new Uint8Array(raw.length);",
        "    for (var i = 0; i < raw.length; i++) out[i] = raw.charCodeAt(i);",
        "    return out;",
        "  };",
        "  var faces = [",
    ]
    for family, path, licence, name in FACES:
        data = base64.b64encode(cut(path)).decode("ascii")
        lines.append("    new FontFace('%s', bytes('%s')),  // %s" % (family, data, name))
        shutil.copyfile(licence, "%s/%s.licence.txt" % (licence_folder, name))
    lines += [
        "  ];",
        "  addRunDependency('brixa-fonts');",
        "  Promise.all(faces.map(function(f) { return f.load(); }))",
        "      .then(function(loaded) { loaded.forEach(function(f) { document.fonts.add(f); }); })",
        "      .catch(function() {})  // the fallback faces serve",
        "      .then(function() { removeRunDependency('brixa-fonts'); });",
        "});",
        "",
    ]
    with open(script_out, "w") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()
