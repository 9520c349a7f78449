"""The benchmark's listing drawn with ReportLab's canvas: python3 reportlab_canvas.py ROWS OUT"""
import sys

from reportlab.lib.pagesizes import A4
from reportlab.lib.units import mm
from reportlab.pdfbase import pdfmetrics
from reportlab.pdfbase.ttfonts import TTFont
from reportlab.pdfgen import canvas

import rows as data

FONTS = "/usr/share/fonts/truetype/liberation2/"
pdfmetrics.registerFont(TTFont("Sans", FONTS + "LiberationSans-Regular.ttf"))
pdfmetrics.registerFont(TTFont("Sans-Bold", FONTS + "LiberationSans-Bold.ttf"))

MARGIN = 6.35 * mm
WIDTH, HEIGHT = A4
ROW = 3.704 * mm
HEADER = 50.8 * mm
FOOTER = 4.233 * mm


def top(y_mm):
    return HEIGHT - MARGIN - y_mm * mm


def header(c, page):
    c.setFont("Sans-Bold", 14)
    c.drawRightString(MARGIN + 194.733 * mm, top(16.0), "Mapeamento de Miúdos")
    c.rect(MARGIN, top(33.337), 197.3 * mm, 15.081 * mm)
    c.setFont("Sans-Bold", 8)
    c.drawRightString(MARGIN + 34.396 * mm, top(22.4), "Linha Produção:")
    c.drawRightString(MARGIN + 34.396 * mm, top(26.9), "Data do Abate:")
    c.setFont("Sans", 8)
    c.drawString(MARGIN + 35.983 * mm, top(22.4), "Linha 1 - Miúdos")
    c.drawString(MARGIN + 35.983 * mm, top(26.9), data.TODAY)
    c.setFont("Sans-Bold", 7)
    for (left, width), caption in zip(data.HEAD_BOXES, data.HEADINGS):
        c.rect(MARGIN + left * mm, top(50.8), width * mm, 8.467 * mm)
        c.drawString(MARGIN + (left + 1) * mm, top(49.0), caption)
    c.setFont("Sans", 8)
    c.line(MARGIN, MARGIN + FOOTER, MARGIN + 197.3 * mm, MARGIN + FOOTER)
    c.drawString(MARGIN + 54.5 * mm, MARGIN + 1 * mm, "Usuário: OPERADOR")
    c.drawRightString(MARGIN + 187.59 * mm, MARGIN + 1 * mm, "Page %d" % page)


def main():
    count, out = int(sys.argv[1]), sys.argv[2]
    c = canvas.Canvas(out, pagesize=A4)
    page = 1
    header(c, page)
    y = top(50.8)
    c.setLineWidth(0.75)
    for row in data.rows(count):
        if y - ROW < MARGIN + FOOTER:
            c.showPage()
            page += 1
            header(c, page)
            y = top(50.8)
        c.setFont("Sans", 7)
        texts = list(row)
        texts[5] = data.weight_text(row[5])
        for i, ((left, width), text) in enumerate(zip(data.COLUMNS, texts)):
            if i in data.RIGHT:
                c.drawRightString(MARGIN + (left + width) * mm, y - 2.6 * mm, text)
            else:
                c.drawString(MARGIN + left * mm, y - 2.6 * mm, text)
        for x in data.RULES:
            c.line(MARGIN + x * mm, y, MARGIN + x * mm, y - ROW)
        y -= ROW
    c.save()


main()
