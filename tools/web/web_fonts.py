#!/usr/bin/python3
"""The web page's typefaces: the game's two faces cut down to the characters it draws, carried
in the page's script (no request at run time), and each face's licence beside the page.

    web_fonts.py SCRIPT_OUT LICENCE_FOLDER

Writes SCRIPT_OUT, a script run before the game that adds the faces "BrixaBold" (Comfortaa
Bold: titles, numbers, buttons) and "BrixaText" (Lato: running text) to the page while the
game's code compiles and holds the game's start until they are ready (so every text, the first
frame's too, is drawn in them), and copies each face's licence into LICENCE_FOLDER.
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
        "// tools/web/web_fonts.py). They are read as soon as this script runs, while the game's",
        "// code is still compiling, so they are ready before its first frame; the game's start",
        "// waits for them only if they are not.",
        "(function() {",
        "  if (typeof FontFace === 'undefined' || !document.fonts) return;",
        "  var bytes = function(text) {",
        "    var raw = atob(text), out = new Uint8Array(raw.length);",
        "    for (var i = 0; i < raw.length; i++) out[i] = raw.charCodeAt(i);",
        "    return out;",
        "  };",
        "  var ready = false;",
        "  var loading = Promise.all([",
    ]
    for family, path, licence, name in FACES:
        data = base64.b64encode(cut(path)).decode("ascii")
        lines.append("    new FontFace('%s', bytes('%s')).load(),  // %s" % (family, data, name))
        shutil.copyfile(licence, "%s/%s.licence.txt" % (licence_folder, name))
    lines += [
        "  ]).then(function(loaded) { loaded.forEach(function(f) { document.fonts.add(f); }); })",
        "      .catch(function() {})  // the fallback faces serve",
        "      .then(function() { ready = true; });",
        "  Module['preRun'] = Module['preRun'] || [];",
        "  Module['preRun'].push(function() {",
        "    if (ready) return;",
        "    addRunDependency('brixa-fonts');",
        "    loading.then(function() { removeRunDependency('brixa-fonts'); });",
        "  });",
        "})();",
        "",
    ]
    with open(script_out, "w") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()
