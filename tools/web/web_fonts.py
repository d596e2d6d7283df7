#!/usr/bin/python3
"""The web page's typefaces: the game's two faces cut down to the characters it draws, carried
in the page itself (no request at run time), and each face's licence beside the page.

    web_fonts.py SHELL_IN SHELL_OUT SCRIPT_OUT LICENCE_FOLDER

Writes SHELL_OUT, the page SHELL_IN with the faces "BrixaBold" (Comfortaa Bold: titles, numbers,
buttons) and "BrixaText" (Lato: running text) put in at its `// BRIXA_FONTS` line, in the
script of the page's head: the browser reads them from the page's first bytes, while the game's
code is still on its way. SCRIPT_OUT is a script run before the game that holds its start until
they are ready if they are not yet (so every text, the first frame's too, is drawn in them).
Each face's licence is copied into LICENCE_FOLDER.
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
    shell_in, shell_out, script_out, licence_folder = sys.argv[1:5]
    # The faces from data addresses: the browser decodes them itself, in no time of the page's
    # script, and nothing is fetched.
    head = [
        "  // The game's typefaces, cut down to the characters it draws (made by",
        "  // tools/web/web_fonts.py), read from the page's first bytes so that they are ready",
        "  // before the game's code is.",
        "  var brixaFonts = {ready: false, loading: null};",
        "  if (typeof FontFace !== 'undefined' && document.fonts) {",
        "    brixaFonts.loading = Promise.all([",
    ]
    for family, path, licence, name in FACES:
        data = base64.b64encode(cut(path)).decode("ascii")
        head.append("      new FontFace('%s', 'url(data:font/woff;base64,%s)').load(),  // %s"
                    % (family, data, name))
        shutil.copyfile(licence, "%s/%s.licence.txt" % (licence_folder, name))
    head += [
        "    ]).then(function(loaded) { loaded.forEach(function(f) { document.fonts.add(f); }); })",
        "        .catch(function() {})  // the fallback faces serve",
        "        .then(function() { brixaFonts.ready = true; });",
        "  } else {",
        "    brixaFonts.ready = true;",
        "  }",
    ]
    with open(shell_in) as f:
        page = f.read()
    marker = "  // BRIXA_FONTS\n"
    if page.count(marker) != 1:
        sys.exit("web_fonts.py: %s needs exactly one %s line" % (shell_in, marker))
    with open(shell_out, "w") as f:
        f.write(page.replace(marker, "\n".join(head) + "\n"))
    script = [
        "// The game starts once the page's typefaces are ready (tools/web/web_fonts.py); they",
        "// are read from the page's head, so most often they already are.",
        "Module['preRun'] = Module['preRun'] || [];",
        "Module['preRun'].push(function() {",
        "  if (typeof brixaFonts === 'undefined' || brixaFonts.ready || !brixaFonts.loading) return;",
        "  addRunDependency('brixa-fonts');",
        "  brixaFonts.loading.then(function() { removeRunDependency('brixa-fonts'); });",
        "});",
        "",
    ]
    with open(script_out, "w") as f:
        f.write("\n".join(script))


if __name__ == "__main__":
    main()
