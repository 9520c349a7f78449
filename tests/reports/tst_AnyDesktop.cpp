// The module's windows on a plant's desktop rather than the default one: the
// widget style, colour scheme and scale factor come from the environment
// the test runs in (DESKTOP_STYLE, DESKTOP_SCHEME=dark, QT_SCALE_FACTOR), and
// ctest runs it under each of them. In every window (the report window, the
// picker, the single lookup, the preview with its find window, the print
// dialog) every text is shown whole and reads on what it is drawn on.
#include "../forms/PreviewWatch.h"
#include "ModuleOnHandPlant.h"
#include "forms/C_Localizar7.h"
#include "forms/DateEdit.h"
#include "forms/U_Preview7.h"
#include "lookup/C_PesquisaGlobal7.h"
#include "lookup/C_PesquisaGlobal7Report.h"
#include "platform/report/PrintDialog.h"
#include "platform/report/Viewer.h"
#include "platform/ui/Colours.h"
#include "platform/ui/FitContents.h"
#include "reports/U_RMapeamentoMiudos.h"
#include "session/ModuleSettings.h"
#include "session/U_Global_Library.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

// A dark scheme as qt6ct's "darker" and most desktops' dark themes give it.
QPalette darkScheme()
{
    QPalette p;
    // Window and base are two different greys, so a text judged against the wrong one of them
    // gives another ratio.
    const QColor window(53, 53, 53), base(35, 35, 35), text(238, 238, 238);
    // Active and Inactive get the same colours, so a window that loses the focus looks unchanged.
    // Disabled is left to the three lines after the loop.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Window, window);
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Base, base);
        p.setColor(group, QPalette::AlternateBase, window);
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::Button, window);
        p.setColor(group, QPalette::ButtonText, text);
        p.setColor(group, QPalette::Highlight, QColor(42, 130, 218));
        // Highlighted text is black while ordinary text is near white, so a selected row has to be
        // judged by its own pair of colours, as problemsOf does.
        p.setColor(group, QPalette::HighlightedText, Qt::black);
        p.setColor(group, QPalette::ToolTipBase, window);
        p.setColor(group, QPalette::ToolTipText, text);
        p.setColor(group, QPalette::Light, QColor(90, 90, 90));
        p.setColor(group, QPalette::Midlight, QColor(70, 70, 70));
        p.setColor(group, QPalette::Mid, QColor(40, 40, 40));
        p.setColor(group, QPalette::Dark, QColor(25, 25, 25));
        p.setColor(group, QPalette::Shadow, Qt::black);
    }
    // Only the text roles differ for disabled widgets. problemsOf skips those widgets, so this
    // grey is not held to the readable contrast.
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(127, 127, 127));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(127, 127, 127));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(127, 127, 127));
    return p;
}

// Names a widget in a problem line: its object name, its text and its window. A kind of widget not
// asked for here, such as a grid, gives an empty text between the quotes.
QString describe(const QWidget *w)
{
    QString text;
    if (const auto *l = qobject_cast<const QLabel *>(w))
        text = l->text();
    else if (const auto *b = qobject_cast<const QAbstractButton *>(w))
        text = b->text();
    else if (const auto *c = qobject_cast<const QComboBox *>(w))
        text = c->currentText();
    else if (const auto *e = qobject_cast<const QLineEdit *>(w))
        text = e->text();
    // A widget without an object name goes by its class name, so the line still says what to look
    // for.
    const QString name =
        w->objectName().isEmpty() ? QLatin1String(w->metaObject()->className()) : w->objectName();
    // The three values go in with one call of arg, so a percent sign and digit inside a widget's
    // text is not taken for a place to fill.
    return QStringLiteral("%1 \"%2\" in %3").arg(name, text, w->window()->objectName());
}

// The colour the widget's text is drawn on: its own where it paints its
// background, else that of the first parent that paints one.
QColor backgroundBehind(const QWidget *w)
{
    // The search starts at the parent, as the callers have already dealt with a background of the
    // widget's own. A window ends it even without autoFillBackground, so a dialog is not judged
    // against the window that owns it.
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        if (p->autoFillBackground() || p->isWindow())
            return p->palette().color(QPalette::Active, p->backgroundRole());
    }
    // Left for a widget that has no parent: its own window colour stands in.
    return w->palette().color(QPalette::Active, QPalette::Window);
}

// The pair that problemsOf hands to contrastRatio. Where coloursOf returns no pair, there is no
// text to judge, which is not a problem in itself.
struct TextColours
{
    QColor text;
    QColor background;
};

// The text colours a widget draws with while its window is the active one
// (a desktop may dim an inactive window's texts), for the kinds of text in
// the windows.
std::optional<TextColours> coloursOf(const QWidget *w)
{
    // A copy, so that choosing the Active group here leaves the widget as it is. The calls of
    // p.color with a role alone then read that group.
    QPalette p = w->palette();
    p.setCurrentColorGroup(QPalette::Active);
    if (const auto *l = qobject_cast<const QLabel *>(w)) {
        if (l->text().isEmpty())
            return std::nullopt;
        // The label's own roles are asked for, so a label set to draw in other roles than the
        // usual ones is judged by what it really uses.
        return TextColours{p.color(l->foregroundRole()), l->autoFillBackground()
                                                             ? p.color(l->backgroundRole())
                                                             : backgroundBehind(l)};
    }
    if (const auto *b = qobject_cast<const QAbstractButton *>(w)) {
        if (b->text().isEmpty())
            return std::nullopt;
        // A check box, a radio button and an auto-raise tool button draw their text straight on
        // what lies behind them. Other buttons have a face of their own, in the Button colour.
        const auto *tool = qobject_cast<const QToolButton *>(w);
        const bool flat = (tool && tool->autoRaise()) || qobject_cast<const QCheckBox *>(w) ||
                          qobject_cast<const QRadioButton *>(w);
        return TextColours{p.color(b->foregroundRole()),
                           flat ? backgroundBehind(b) : p.color(QPalette::Button)};
    }
    if (const auto *c = qobject_cast<const QComboBox *>(w)) {
        // An editable combo shows its text in a line edit, so it reads as Text on Base. One that
        // only drops down is drawn like a button.
        if (c->isEditable())
            return TextColours{p.color(QPalette::Text), p.color(QPalette::Base)};
        return TextColours{p.color(QPalette::ButtonText), p.color(QPalette::Button)};
    }
    // For a grid this is the palette's pair only. Cells that get a colour from the model are
    // judged one by one in problemsOf.
    if (qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractItemView *>(w))
        return TextColours{p.color(QPalette::Text), p.color(QPalette::Base)};
    return std::nullopt;
}

// Every problem of one window: texts cut, texts that do not read.
QStringList problemsOf(QWidget *window)
{
    QStringList problems;
    // findChildren goes down the whole tree, so texts nested in panels are judged too. The window
    // itself is not in the list.
    const auto widgets = window->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        // A hidden widget shows no text to be cut, and a disabled one is dimmed on purpose.
        // Neither may count as a problem.
        if (!w->isVisible() || w->isWindow() || !w->isEnabled())
            continue;
        // Inside a box of its own (the line box of a date box, a combo's
        // editor) a text is its box's to fit.
        if (qobject_cast<QLineEdit *>(w) && w->parentWidget() &&
            (qobject_cast<QComboBox *>(w->parentWidget()) ||
             qobject_cast<QAbstractSpinBox *>(w->parentWidget())))
            continue;
        const int needed = ui::neededWidth(w);
        if (needed > w->width())
            problems << QStringLiteral("%1: cut, %2 px wide for %3 px")
                            .arg(describe(w))
                            .arg(w->width())
                            .arg(needed);
        const QWidget *parent = w->parentWidget();
        // A widget can be wide enough and still run out of its parent: at x 150 with 80 px needed,
        // it ends at 230 in a parent 200 px wide. One that starts at 200 or beyond lies wholly
        // outside and is not reported here.
        if (needed > 0 && parent && w->x() + needed > parent->width() && w->x() < parent->width())
            problems << QStringLiteral("%1: cut by the edge of %2")
                            .arg(describe(w), parent->objectName());
        if (const auto colours = coloursOf(w)) {
            // A ratio equal to ReadableContrast passes; only a lower one is a problem.
            const double ratio = ui::contrastRatio(colours->text, colours->background);
            if (ratio < ui::ReadableContrast)
                problems << QStringLiteral("%1: %2 on %3 is %4:1")
                                .arg(describe(w), colours->text.name(), colours->background.name())
                                .arg(ratio, 0, 'f', 2);
        }
        // The rows of a grid in the colours its model gives them.
        if (auto *view = qobject_cast<QAbstractItemView *>(w); view && view->model()) {
            QAbstractItemModel *model = view->model();
            // At most the first 20 rows are looked at, which bounds the work on a long grid. A
            // model of 3 rows gives 3, and an empty one skips the loop.
            for (int r = 0; r < std::min(model->rowCount(), 20); ++r) {
                for (int c = 0; c < model->columnCount(); ++c) {
                    const QModelIndex index = model->index(r, c);
                    const QVariant fg = index.data(Qt::ForegroundRole);
                    // A cell without a colour from the model takes its text colour from the view's
                    // palette, which coloursOf has covered. An empty cell has nothing to read.
                    if (!fg.isValid() || index.data().toString().isEmpty())
                        continue;
                    // Selection wins over the model's colours: a selected cell is judged as
                    // HighlightedText on Highlight, whatever the model answers for it.
                    const bool selected =
                        view->selectionModel() && view->selectionModel()->isSelected(index);
                    const QPalette &colours = view->palette();
                    const QColor text =
                        selected ? colours.color(QPalette::Active, QPalette::HighlightedText)
                                 : fg.value<QColor>();
                    const QVariant bg = index.data(Qt::BackgroundRole);
                    // A cell with a text colour but no background of its own lies on the view's
                    // Base.
                    const QColor back =
                        selected ? colours.color(QPalette::Active, QPalette::Highlight)
                                 : (bg.isValid() ? bg.value<QColor>()
                                                 : colours.color(QPalette::Active, QPalette::Base));
                    const double ratio = ui::contrastRatio(text, back);
                    if (ratio < ui::ReadableContrast)
                        problems << QStringLiteral("%1 row %2: %3 on %4 is %5:1")
                                        .arg(describe(view))
                                        .arg(r)
                                        .arg(text.name(), back.name())
                                        .arg(ratio, 0, 'f', 2);
                }
            }
        }
    }
    // A grid's line names the row and not the column, so two cells of one row in the same colours
    // give the same line twice.
    problems.removeDuplicates();
    return problems;
}

// Waits for a modal window of that kind, hands it over, and closes it.
template <typename Window> class ModalWatch
{
public:
    // The watch has to exist before the call that opens the window. That call blocks in the modal
    // window's own event loop, and the timer fires inside that loop, so the test can look at the
    // window from there.
    explicit ModalWatch(std::function<void(Window *)> seen)
    {
        m_poll.setInterval(20);
        QObject::connect(&m_poll, &QTimer::timeout, [this, seen = std::move(seen)] {
            // Another kind of modal window gives null here, and the polling goes on until the
            // right one is up.
            auto *modal = qobject_cast<Window *>(QApplication::activeModalWidget());
            if (!modal || !modal->isVisible())
                return;
            // Stopped before the waiting below, which runs the event loop: a timer still running
            // would enter this function again for the same window.
            m_poll.stop();
            m_seen = true;
            // Looked at as the user sees it: shown, and laid out.
            [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(modal, 10000);
            // Layout requests are posted events. They are delivered before the look, so that the
            // widths measured are the final ones.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            seen(modal);
            // Rejecting ends the modal loop, so the call that opened the window returns and the
            // test goes on.
            modal->reject();
        });
        m_poll.start();
    }
    // Tests must ask this as well as look at their problems: a window that never opened leaves the
    // list of problems empty.
    bool seen() const { return m_seen; }

private:
    // The connection belongs to this timer, so polling ends with the watch, and the captured this
    // is not used after it.
    QTimer m_poll;
    bool m_seen = false;
};

} // namespace

// Style, palette and plant are set once for the whole program. Each test then logs on anew and
// opens a report window of its own, so any of them can be run alone.
class tst_AnyDesktop : public QObject
{
    Q_OBJECT

private:
    // Holds the database and the settings file. It goes with the test object, after
    // cleanupTestCase has deleted the session.
    QTemporaryDir m_dir;
    QString m_database;

    // Logs on before the window is made, then shows it and sets the line and the day that the
    // tests look at. The caller owns the window, which closes with the test.
    std::unique_ptr<TF_RMapeamentoMiudos> openWindowOnTheDay()
    {
        moduleOnHandPlant::logOn(m_database, QStringLiteral("ana"), handFixture::AnaPassword);
        std::unique_ptr<TF_RMapeamentoMiudos> w(TCF_Print_Form7::Create<TF_RMapeamentoMiudos>());
        w->show();
        w->activateWindow();
        // The result is not checked: coloursOf reads the Active colours in any case, so a desktop
        // that refuses to activate the window does not fail the test.
        [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(w.get());
        w->setLineKeyValue(10);
        w->cxDateEditDataAbate->setDate(QDate(2026, 12, 17));
        return w;
    }

private slots:
    // Style and palette come before setUp, which makes the picker, so that the picker is also
    // built under them.
    void initTestCase()
    {
        const QString style = qEnvironmentVariable("DESKTOP_STYLE");
        if (!style.isEmpty()) {
            // create returns null for a style that is not installed. Failing here, with the
            // installed ones listed, keeps a run from passing on the default style under another's
            // name.
            QStyle *s = QStyleFactory::create(style);
            QVERIFY2(s, qPrintable(QStringLiteral("no widget style %1 (installed: %2)")
                                       .arg(style, QStyleFactory::keys().join(u' '))));
            QApplication::setStyle(s);
        }
        // Set after the style, so that the dark palette is the one that holds. Any other value
        // leaves the palette of the platform.
        if (qEnvironmentVariable("DESKTOP_SCHEME") == QLatin1String("dark"))
            QApplication::setPalette(darkScheme());
        // The values in force, not those asked for, so that the log shows which desktop a run
        // really had.
        qInfo("style %s, window colour %s, scale factor %s",
              qPrintable(QApplication::style()->name()),
              qPrintable(QApplication::palette().color(QPalette::Window).name()),
              qPrintable(qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1"))));

        m_database = moduleOnHandPlant::setUp(m_dir);
    }

    void cleanupTestCase() { moduleOnHandPlant::tearDown(); }

    void reportWindow()
    {
        auto w = openWindowOnTheDay();
        const QStringList problems = problemsOf(w.get());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));

        // The memo's outline is whole at any scale factor: along its top and
        // bottom edges, one of the outermost rows of device pixels (as many as
        // a logical pixel covers, and one more) is a line, not the box's
        // inside or the window. Painted where it lies in
        // the window, as the screen shows it.
        const QImage window = w->grab().toImage();
        // The image counts device pixels and the geometry logical ones, so each coordinate below
        // is multiplied by this ratio.
        const qreal ratio = window.devicePixelRatio();
        const QRect box = w->edtDestinos->geometry();
        const QColor inside = w->edtDestinos->palette().color(QPalette::Base);
        const QColor around = w->palette().color(QPalette::Window);
        const auto isLine = [&](int x, int y) {
            const QColor c = window.pixelColor(x, y);
            return c != inside && c != around;
        };
        // At ratio 1 this gives 2 rows, at 1.25 it gives 3, and at 2 also 3.
        const int rows = int(std::ceil(ratio)) + 1;
        const auto lineNear = [&](int x, int edge, int inward) {
            for (int k = 0; k < rows; ++k) {
                if (isLine(x, edge + k * inward))
                    return true;
            }
            return false;
        };
        // Pixels the box covers only in part are left out. At ratio 1.25, a box at y 41 and 60
        // high spans 51.25 to 126.25, so top is 52 and bottom is 125.
        const int top = int(std::ceil(box.y() * ratio));
        const int bottom = int(std::floor((box.y() + box.height()) * ratio)) - 1;
        QStringList gaps;
        // Only the second quarter of the width is walked, clear of the corners. A box at x 10 and
        // 200 wide, at ratio 1, is tested from 60 to 109.
        for (int x = int((box.x() + box.width() / 4) * ratio);
             x < int((box.x() + box.width() / 2) * ratio); ++x) {
            if (!lineNear(x, top, 1))
                gaps << QStringLiteral("top at %1").arg(x);
            if (!lineNear(x, bottom, -1))
                gaps << QStringLiteral("bottom at %1").arg(x);
        }
        QVERIFY2(gaps.isEmpty(), qPrintable(gaps.join(u' ')));
    }

    void destinationPicker()
    {
        auto w = openWindowOnTheDay();
        QStringList problems;
        ModalWatch<TF_PesquisaGlobal7Report> watch([&](TF_PesquisaGlobal7Report *picker) {
            problems = problemsOf(picker);
            // Whole on the screen of the report window, where it can be.
            const QRect area = w->screen()->availableGeometry();
            // The picker is held to the screen only where its least size fits. If it needs 900 px
            // on a screen 800 px wide, no place could show it whole.
            const QSize least = picker->minimumSizeHint().expandedTo(picker->minimumSize());
            if (least.width() <= area.width() && least.height() <= area.height() &&
                !area.contains(picker->geometry()))
                problems << QStringLiteral("the picker at %1,%2 %3x%4 is partly off the "
                                           "screen's %5x%6")
                                .arg(picker->x())
                                .arg(picker->y())
                                .arg(picker->width())
                                .arg(picker->height())
                                .arg(area.width())
                                .arg(area.height());
        });
        // The click returns only once the watch has rejected the picker, so problems is filled by
        // the next line.
        QTest::mouseClick(w->b_pesquisaDestino, Qt::LeftButton);
        QVERIFY(watch.seen());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    void singleLookup()
    {
        auto w = openWindowOnTheDay();
        TF_PesquisaGlobal7 lookup(nullptr);
        QStringList problems;
        ModalWatch<TF_PesquisaGlobal7> watch(
            [&](TF_PesquisaGlobal7 *dialog) { problems = problemsOf(dialog); });
        // Blocks like the picker's click does, so the watch is made first. The quoted aliases keep
        // their case and accent.
        lookup.Open(QStringLiteral("select d.sigla \"Destino\", d.descricao \"Descrição\" "
                                   "from velko_pec.destino_abate d order by d.sigla"),
                    1, 2, 1, pgWordSearch, QString());
        QVERIFY(watch.seen());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    void previewFindAndPrintDialog()
    {
        auto w = openWindowOnTheDay();
        QStringList problems;
        // The work is done inside the callback, while the preview is open. Faults are gathered in
        // problems, since a QVERIFY in there would leave the callback only and not the test.
        const PreviewWatch watch(PreviewWatch::Until::FirstPage, [&](QWidget *window) {
            problems << problemsOf(window);
            auto *preview = static_cast<TCF_Preview7 *>(window);
            preview->Localizar1Click(nullptr);
            auto *find = preview->findChild<TCF_Localizar7 *>();
            if (!find || !find->isVisible())
                problems << QStringLiteral("the find window did not show");
            else
                problems << problemsOf(find);
            if (find)
                find->close();
            // The viewer prints once every page is made.
            if (!QTest::qWaitFor([&] { return !preview->ppViewer1->isGenerating(); }, 30000))
                problems << QStringLiteral("the pages were not all made in 30 s");
            // A second watch, made inside the first one's callback and before print, which blocks
            // while the dialog is up. The dialog is rejected, so nothing is printed.
            ModalWatch<report::PrintDialog> dialog(
                [&](report::PrintDialog *d) { problems << problemsOf(d); });
            preview->ppViewer1->print();
            if (!dialog.seen())
                problems << QStringLiteral("the print dialog did not show");
        });
        QTest::mouseClick(w->B_Visualiza, Qt::LeftButton);
        QVERIFY(watch.seen());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }
};

// Makes a QApplication, which widgets need and which takes QT_SCALE_FACTOR from the environment.
QTEST_MAIN(tst_AnyDesktop)
#include "tst_AnyDesktop.moc"
