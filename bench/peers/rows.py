"""The benchmark's rows, the same as bench_report.cpp makes them."""
import datetime

NAMES = ["Fígado bovino", "Coração bovino", "Rim bovino", "Língua bovina", "Rabada",
         "Bucho bovino limpo"]


def rows(count):
    for i in range(count):
        weight = (-1 if i % 97 == 0 else 1) * (12.5 + (i % 1000) * 1.375)
        yield (str(1000 + i % 500), NAMES[i % len(NAMES)], "BR%08d" % (i * 7919 % 1000000),
               str(1 + i % 40), str(1 + i % 12), weight,
               "Congelado" if i % 3 else "Resfriado", "Classe A" if i % 5 else "Classe B",
               "Mercado interno" if i % 2 else "Exportação")


def weight_text(value):
    """#,0.000 with Brazilian separators."""
    text = "{:,.3f}".format(abs(value)).replace(",", "_").replace(".", ",").replace("_", ".")
    return ("-" if value < 0 and text != "0,000" else "") + text


HEADINGS = ["Produto", "Descrição", "Rastreabilidade", "Peças", "Volume(cx)", "Peso(Kg)",
            "Conservação", "Classificação", "Destino"]
# left and width of each column's data box, millimetres; right-aligned columns
COLUMNS = [(1.323, 11.377), (15.081, 47.890), (64.823, 27.781), (93.927, 7.409),
           (103.188, 14.288), (119.591, 13.495), (134.938, 21.696), (158.486, 16.933),
           (177.271, 19.050)]
RIGHT = {0, 2, 3, 4, 5}
HEAD_BOXES = [(0.000, 14.288), (14.023, 50.271), (64.029, 29.369), (93.134, 9.525),
              (102.394, 16.404), (118.534, 15.610), (133.879, 23.813), (157.427, 19.050),
              (176.213, 21.167)]
RULES = [0.000, 14.023, 64.029, 93.134, 102.129, 118.534, 133.879, 157.427, 176.213, 197.115]
TODAY = datetime.date(2024, 3, 7).strftime("%d/%m/%Y")
