"""The benchmark's listing as one ReportLab platypus table: python3 reportlab_platypus.py ROWS OUT"""
import sys

from reportlab.lib import colors
from reportlab.lib.pagesizes import A4
from reportlab.lib.units import mm
from reportlab.pdfbase import pdfmetrics
from reportlab.pdfbase.ttfonts import TTFont
from reportlab.platypus import SimpleDocTemplate, Table, TableStyle

import rows as data

FONTS = "/usr/share/fonts/truetype/liberation2/"
pdfmetrics.registerFont(TTFont("Sans", FONTS + "LiberationSans-Regular.ttf"))
pdfmetrics.registerFont(TTFont("Sans-Bold", FONTS + "LiberationSans-Bold.ttf"))


def page(c, doc):
    c.saveState()
    c.setFont("Sans-Bold", 14)
    c.drawRightString(doc.leftMargin + 194.7 * mm, A4[1] - 22 * mm, "Mapeamento de Miúdos")
    c.setFont("Sans", 8)
    c.drawString(doc.leftMargin + 54.5 * mm, 7.5 * mm, "Usuário: OPERADOR")
    c.drawRightString(doc.leftMargin + 187.6 * mm, 7.5 * mm, "Page %d" % doc.page)
    c.restoreState()


def main():
    count, out = int(sys.argv[1]), sys.argv[2]
    body = [data.HEADINGS]
    for row in data.rows(count):
        texts = list(row)
        texts[5] = data.weight_text(row[5])
        body.append(texts)
    widths = [w * mm for _, w in data.HEAD_BOXES]
    table = Table(body, colWidths=widths, rowHeights=3.704 * mm, repeatRows=1)
    style = [("FONT", (0, 0), (-1, 0), "Sans-Bold", 7), ("FONT", (0, 1), (-1, -1), "Sans", 7),
             ("GRID", (0, 0), (-1, 0), 0.75, colors.black),
             ("LINEBEFORE", (0, 1), (-1, -1), 0.75, colors.black),
             ("LINEAFTER", (-1, 1), (-1, -1), 0.75, colors.black),
             ("TOPPADDING", (0, 0), (-1, -1), 0), ("BOTTOMPADDING", (0, 0), (-1, -1), 1)]
    for column in data.RIGHT:
        style.append(("ALIGN", (column, 1), (column, -1), "RIGHT"))
    table.setStyle(TableStyle(style))
    doc = SimpleDocTemplate(out, pagesize=A4, leftMargin=6.35 * mm, rightMargin=6.35 * mm,
                            topMargin=50.8 * mm, bottomMargin=10.6 * mm)
    doc.build([table], onFirstPage=page, onLaterPages=page)


main()
