// Command buttons as the user reads them: the whole caption under the
// picture at the buttons' own sizes, and a disabled button in grey.
#include "forms/SpeedButton.h"

#include <QImage>
#include <QPainter>
#include <QStyleOption>
#include <QtTest>
#include <algorithm>
#include <utility>

namespace {

// Renders buttons off screen into images and judges them by comparing pixels. Two pictures of the
// same button that differ in one property isolate that property's ink: the caption is found by
// blanking the text, the picture by removing the icon. The height of the caption found that way is
// compared with the same text drawn freely by inkRows, so a cut letter or underline shows up as
// missing rows. Colour counts tell a live caption from a disabled one.
bool isNavy(QRgb c)
{
    // Blue must exceed the stronger of red and green by more than 40: (0, 0, 128) gives 128 and
    // counts, while a grey such as (128, 128, 128) gives 0 and does not.
    return qBlue(c) - std::max(qRed(c), qGreen(c)) > 40;
}

int count(const QImage &image, bool (*wanted)(QRgb))
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += wanted(image.pixel(x, y));
    return n;
}

// The first and last rows where the two images differ; -1, -1 when none.
std::pair<int, int> differingRows(const QImage &a, const QImage &b)
{
    int first = -1;
    int last = -1;
    // The size of the first image sets the range, so the second must be at least as large.
    // Differences on rows 12 and 14 give {12, 14}: a span, whatever lies between.
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
        }
    }
    return {first, last};
}

// How many rows the caption's ink takes when drawn with room around it:
// the letters, their descenders and the access key's underline.
int inkRows(const TSpeedButton &button, const QString &caption)
{
    QImage image(300, 80, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Painting detaches the other image from this copy, which stays white and serves as the
    // reference.
    QImage blank = image;
    {
        QPainter painter(&image);
        painter.setFont(button.font());
        painter.setPen(Qt::black);
        QStyleOption option;
        option.initFrom(&button);
        int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextShowMnemonic;
        // The underline adds a row of ink, so it is drawn just when the button's style would draw
        // it; otherwise the two heights could not match.
        if (!button.style()->styleHint(QStyle::SH_UnderlineShortcut, &option, &button))
            flags |= Qt::TextHideMnemonic;
        // The text starts at row 20 of 80 and has 40 rows, which leaves white margins where ink is
        // not cut off by the image's edge.
        painter.drawText(QRect(0, 20, 300, 40), flags, caption);
    }
    const auto [first, last] = differingRows(image, blank);
    return first < 0 ? 0 : last - first + 1;
}

} // namespace

class tst_SpeedButton : public QObject
{
    Q_OBJECT

private slots:
    void captionIsWhole_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("picture");
        QTest::newRow("Imprime, 26 high, its p and underline")
            << "&Imprime" << QSize(65, 26) << true;
        QTest::newRow("Visualiza, 26 high") << "&Visualiza" << QSize(65, 26) << true;
        QTest::newRow("Localizar, 26 high, no picture") << "&Localizar" << QSize(65, 26) << false;
        QTest::newRow("Cancela, 26 high, no picture") << "&Cancela" << QSize(65, 26) << false;
        QTest::newRow("the preview's Imprime, 50 high") << "&Imprime" << QSize(65, 50) << true;
    }
    void captionIsWhole()
    {
        QFETCH(QString, caption);
        QFETCH(QSize, size);
        QFETCH(bool, picture);
        TSpeedButton button;
        button.resize(size);
        if (picture)
            button.setPictures(QStringLiteral(":/forms/imprime.xpm"),
                               QStringLiteral(":/forms/imprime_disabled.xpm"));
        button.setText(caption);
        const QImage with = button.grab().toImage();
        // A blank caption keeps the layout: only the caption's ink differs.
        button.setText(QStringLiteral(" "));
        const QImage without = button.grab().toImage();
        const auto [first, last] = differingRows(with, without);
        // Without this check a missing caption would pass as one row high, since -1 - (-1) + 1 is
        // 1.
        QVERIFY(first >= 0);
        // A caption clipped by the button's edge spans fewer rows than the freely drawn one. The
        // button is passed for its font and style, so its blank text does not matter.
        QCOMPARE(last - first + 1, inkRows(button, caption));
        if (picture) {
            // The picture shows above the caption.
            button.setIcon(QIcon());
            const auto [pictureFirst, pictureLast] =
                differingRows(without, button.grab().toImage());
            QVERIFY(pictureFirst >= 0);
            QVERIFY2(pictureLast < first,
                     qPrintable(QStringLiteral("picture rows %1-%2, caption %3-%4")
                                    .arg(pictureFirst)
                                    .arg(pictureLast)
                                    .arg(first)
                                    .arg(last)));
        }
    }

    void disabledLooksDisabled()
    {
        TSpeedButton button;
        button.resize(65, 26);
        button.setText(QStringLiteral("&Localizar"));
        const QImage live = button.grab().toImage();
        button.setEnabled(false);
        const QImage disabled = button.grab().toImage();
        // Proves that the live caption has navy ink to lose; otherwise the zero below would say
        // nothing.
        QVERIFY(count(live, isNavy) > 20);
        QCOMPARE(count(disabled, isNavy), 0);
        // Still readable: the caption is there, in grey.
        QVERIFY(differingRows(live, disabled).first >= 0);
        button.setText(QStringLiteral(" "));
        QVERIFY(differingRows(disabled, button.grab().toImage()).first >= 0);
    }
};

QTEST_MAIN(tst_SpeedButton)
#include "tst_SpeedButton.moc"
