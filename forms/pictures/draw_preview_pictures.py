# Draws the preview window's button pictures as XPM, in the look of the
# module's other flat navy buttons: navy outline, red accent, grey when disabled.
# The paging arrows point to the first, previous, next and last page.
# Usage: python3 draw_preview_pictures.py <pictures folder>
import os
import sys

NAVY = '#000080'
RED = '#c00000'
GREY = '#9a9a9a'
LIGHT = '#d0d0d0'


def xpm(name, rows, palette):
    h = len(rows)
    w = len(rows[0])
    out = ['/* XPM */', 'static const char *%s[] = {' % name,
           '"%d %d %d 1",' % (w, h, len(palette))]
    for k, v in palette.items():
        out.append('"%s c %s",' % (k, v))
    for i, r in enumerate(rows):
        assert len(r) == w, (name, i, len(r))
        out.append('"%s"%s' % (r, ',' if i < h - 1 else ''))
    out.append('};')
    return '\n'.join(out) + '\n'


pictures = {
    'sair': [
        "................",
        "..XXXXXXXX......",
        "..X......X......",
        "..X......X......",
        "..X......X..o...",
        "..X......X..oo..",
        "..X...oooooooo..",
        "..X...ooooooooo.",
        "..X...oooooooo..",
        "..X......X..oo..",
        "..X......X..o...",
        "..X......X......",
        "..XXXXXXXX......",
        "................",
        "................",
        "................"],
    'imprime': [
        "................",
        "....XXXXXXXX....",
        "....X......X....",
        "....X.oooo.X....",
        "....X......X....",
        ".XXXXXXXXXXXXXX.",
        ".X............X.",
        ".X..........o.X.",
        ".X............X.",
        ".XXXXXXXXXXXXXX.",
        "...X........X...",
        "...X.oooooo.X...",
        "...X........X...",
        "...XXXXXXXXXX...",
        "................",
        "................"],
    'primeira': [
        "................",
        "................",
        "................",
        "...XX......X....",
        "...XX.....XX....",
        "...XX....XXX....",
        "...XX...XXXX....",
        "...XX..XXXXX....",
        "...XX.XXXXXX....",
        "...XX..XXXXX....",
        "...XX...XXXX....",
        "...XX....XXX....",
        "...XX.....XX....",
        "...XX......X....",
        "................",
        "................"],
    'anterior': [
        "................",
        "................",
        "................",
        "..........X.....",
        ".........XX.....",
        "........XXX.....",
        ".......XXXX.....",
        "......XXXXX.....",
        ".....XXXXXX.....",
        "......XXXXX.....",
        ".......XXXX.....",
        "........XXX.....",
        ".........XX.....",
        "..........X.....",
        "................",
        "................"],
    'proxima': [
        "................",
        "................",
        "................",
        ".....X..........",
        ".....XX.........",
        ".....XXX........",
        ".....XXXX.......",
        ".....XXXXX......",
        ".....XXXXXX.....",
        ".....XXXXX......",
        ".....XXXX.......",
        ".....XXX........",
        ".....XX.........",
        ".....X..........",
        "................",
        "................"],
    'ultima': [
        "................",
        "................",
        "................",
        "....X......XX...",
        "....XX.....XX...",
        "....XXX....XX...",
        "....XXXX...XX...",
        "....XXXXX..XX...",
        "....XXXXXX.XX...",
        "....XXXXX..XX...",
        "....XXXX...XX...",
        "....XXX....XX...",
        "....XX.....XX...",
        "....X......XX...",
        "................",
        "................"],
}

outdir = sys.argv[1]
for name, rows in pictures.items():
    base = 'preview_' + name
    with open(os.path.join(outdir, base + '.xpm'), 'w') as f:
        f.write(xpm(base, rows, {'.': 'None', 'X': NAVY, 'o': RED}))
    with open(os.path.join(outdir, base + '_disabled.xpm'), 'w') as f:
        f.write(xpm(base + '_disabled', rows, {'.': 'None', 'X': GREY, 'o': LIGHT}))
