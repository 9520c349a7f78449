# Draws the module's small button pictures as XPM (text, read by Qt without
# plugins). Usage: python3 draw_pictures.py forms/pictures
import sys
def xpm(name, rows, palette):
    h=len(rows); w=len(rows[0])
    out=['/* XPM */', 'static const char *%s[] = {' % name, '"%d %d %d 1",' % (w,h,len(palette))]
    for k,v in palette.items(): out.append('"%s c %s",' % (k,v))
    for i,r in enumerate(rows):
        assert len(r)==w,(name,i,len(r))
        out.append('"%s"%s' % (r, ',' if i<h-1 else ''))
    out.append('};')
    return '\n'.join(out)+'\n'
NAVY='#000080'; GREY='#9a9a9a'; LIGHT='#d0d0d0'
icons={
'visualiza':[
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
'imprime':[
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
'sair':[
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
'pesquisa':[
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
import os
outdir=sys.argv[1]
for name,rows in icons.items():
    open(os.path.join(outdir,name+'.xpm'),'w').write(xpm(name,rows,{'.':'None','X':NAVY,'o':'#c00000'}))
    open(os.path.join(outdir,name+'_disabled.xpm'),'w').write(xpm(name+'_disabled',rows,{'.':'None','X':GREY,'o':LIGHT}))
