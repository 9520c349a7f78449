"""The benchmark's listing as one HTML table printed by wkhtmltopdf:
python3 wkhtmltopdf_table.py ROWS OUT.pdf"""
import html
import subprocess
import sys

import rows as data


def main():
    count, out = int(sys.argv[1]), sys.argv[2]
    page = out + ".html"
    with open(page, "w", encoding="utf-8") as f:
        f.write("<!DOCTYPE html><html><head><meta charset='utf-8'><style>"
                "body{font-family:'Liberation Sans';font-size:7pt;margin:0}"
                "table{border-collapse:collapse;width:197.3mm}"
                "thead{display:table-header-group}"
                "th{border:0.75pt solid black;height:8.467mm;text-align:left}"
                "td{border-left:0.75pt solid black;border-right:0.75pt solid black;"
                "height:3.704mm;padding:0 1mm;white-space:nowrap}"
                "tr{page-break-inside:avoid}.r{text-align:right}</style></head><body>"
                "<h2 style='text-align:right;font-size:14pt'>Mapeamento de Miúdos</h2>"
                "<table><thead><tr>")
        for (_, width), caption in zip(data.HEAD_BOXES, data.HEADINGS):
            f.write("<th style='width:%smm'>%s</th>" % (width, html.escape(caption)))
        f.write("</tr></thead><tbody>")
        for row in data.rows(count):
            texts = list(row)
            texts[5] = data.weight_text(row[5])
            f.write("<tr>" + "".join(
                "<td%s>%s</td>" % (" class='r'" if i in data.RIGHT else "", html.escape(t))
                for i, t in enumerate(texts)) + "</tr>")
        f.write("</tbody></table></body></html>")
    # Debian's wkhtmltopdf is built on an unpatched Qt: no page footers, so
    # this peer prints the table and its repeated heading only.
    subprocess.run(["wkhtmltopdf", "--quiet", "-s", "A4", "-T", "6.35mm", "-B", "10.6mm",
                    "-L", "6.35mm", "-R", "6.35mm", page, out], check=True)


main()
