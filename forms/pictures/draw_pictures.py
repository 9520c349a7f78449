# Draws the module's small button pictures as XPM (text, read by Qt without
# plugins): navy outline, red accent, grey when disabled. The preview window
# takes Sair and Imprime as they are and adds the four paging arrows.
# Usage: python3 draw_pictures.py forms/pictures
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


ICONS = {
    'visualiza': [
        "................",
        ".XXXXXXXXXXXXX..",
        ".X...........X..",
        ".X.ooooo.....X..",
        ".X.o...o.....X..",
        ".X.o...o.....X..",
        ".X.ooooo.....X..",
        ".X......o....X..",
        ".X.......o...X..",
        ".X...........X..",
        ".XXXXXXXXXXXXX..",
        "......XXX.......",
        "....XXXXXXX.....",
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
    'pesquisa': [
        "................",
        "....XXXX........",
        "...X....X.......",
        "..X......X......",
        "..X......X......",
        "..X......X......",
        "..X......X......",
        "...X....X.......",
        "....XXXXoo......",
        "........ooo.....",
        ".........ooo....",
        "..........ooo...",
        "...........oo...",
        "................",
        "................",
        "................"],
}

ARROWS = {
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


def write(outdir, name, rows):
    for suffix, palette in (('', {'.': 'None', 'X': NAVY, 'o': RED}),
                            ('_disabled', {'.': 'None', 'X': GREY, 'o': LIGHT})):
        with open(os.path.join(outdir, name + suffix + '.xpm'), 'w') as f:
            f.write(xpm(name + suffix, rows, palette))


if __name__ == '__main__':
    outdir = sys.argv[1]
    for name, rows in ICONS.items():
        write(outdir, name, rows)
    for name in ('sair', 'imprime'):
        write(outdir, 'preview_' + name, ICONS[name])
    for name, rows in ARROWS.items():
        write(outdir, 'preview_' + name, rows)
