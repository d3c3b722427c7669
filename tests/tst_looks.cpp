// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
// The colours of the window and of each control in each state, from grabs of
// the real window on the offscreen platform at one device pixel per pixel.
// Every expected colour is from the looks' table (each control's colours by
// state) at a point inside the control; no place or size of a control is
// checked here (that is tst_tkuvora1's geometry, against the layout's table).
#include "principal/tkuvora1.h"
#include "support/control.h"
#include "support/hex.h"
#include "support/promptcloser.h"
#include "support/pseudoterminal.h"
#include "support/windowfixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QTest>

namespace {

// Each state names a setup that controls() applies before the grab. Row names print the state as
// an int, so Idle is 0 and Selected is 9; reordering the values renames every row.
enum class State {
    Idle,
    Hover,
    HoverInactive, // under the pointer while another program is active
    Pressed,
    HeldOutside, // pressed, then the pointer left with the button held
    Focused,
    Open,        // porta with its list open
    Scrollable,  // Status with lines below its rows
    Scrolled,    // ... scrolled to the last one
    Selected,    // Status with its first line selected
};

// Where the pointer rests when it is on no control: the frame of the picture.
constexpr QPoint Elsewhere(4, 100);

using Window = WindowFixture<Tkuvora1>;

} // namespace

// QtTest runs each private slot as a test, in order, and feeds a slot from its _data slot when it
// has one. Each test builds its own Window, so no state carries over from one test to the next.
class TestLooks : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void controls_data();
    void controls();
    void dialButtonContent();
    void labelHasNoBackground();
    void windowAtStart_data();
    void windowAtStart();
    void arrowsFollowTheScroll();
    void windowIcon();
};

// A flash time of 0 stops the text caret from blinking, so a grab does not depend on the blink
// phase. Turning off combo animation lets the popup opened for State::Open appear whole at once
// instead of sliding in.
void TestLooks::initTestCase()
{
    QApplication::setCursorFlashTime(0);
    QApplication::setEffectEnabled(Qt::UI_AnimateCombo, false);
}

// Each row names one pixel of one control's own grab and the colour that pixel must have. Points
// are in the control's coordinates; for "porta list" they are in the popup window's coordinates.
void TestLooks::controls_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<State>("state");
    QTest::addColumn<QPoint>("point");
    // RRGGBB, or a palette role of the control's: "light" or "dark".
    QTest::addColumn<QString>("colour");

    // The field what goes only into the row name. Several rows share a what, and the point added
    // to the name keeps those rows apart.
    const struct {
        const char *control;
        State state;
        const char *what;
        QPoint point;
        const char *colour;
    } cases[] = {
        // Discar, 73x25.
        {"Discar", State::Idle, "outline top-left", {0, 0}, "7E7E7E"},
        {"Discar", State::Idle, "outline bottom", {36, 24}, "7E7E7E"},
        {"Discar", State::Idle, "outline right", {72, 12}, "7E7E7E"},
        {"Discar", State::Idle, "face", {1, 1}, "8F8F8F"},
        {"Discar", State::Hover, "bevel top", {36, 0}, "FFFFFF"},
        {"Discar", State::Hover, "bevel left", {0, 12}, "FFFFFF"},
        {"Discar", State::Hover, "bevel bottom", {36, 24}, "000000"},
        {"Discar", State::Hover, "bevel right", {72, 12}, "000000"},
        {"Discar", State::Hover, "face", {1, 1}, "9F9F9F"},
        {"Discar", State::HoverInactive, "outline", {36, 0}, "7E7E7E"},
        {"Discar", State::HoverInactive, "face", {1, 1}, "8F8F8F"},
        {"Discar", State::Pressed, "bevel top", {36, 0}, "000000"},
        {"Discar", State::Pressed, "bevel left", {0, 12}, "000000"},
        {"Discar", State::Pressed, "bevel bottom", {36, 24}, "FFFFFF"},
        {"Discar", State::Pressed, "bevel right", {72, 12}, "FFFFFF"},
        {"Discar", State::Pressed, "face", {1, 1}, "646464"},
        {"Discar", State::HeldOutside, "bevel top", {36, 0}, "FFFFFF"},
        {"Discar", State::HeldOutside, "face", {1, 1}, "9F9F9F"},

        // Sairbt, 12x11, its glyph at (1, 1).
        {"Sairbt", State::Idle, "no edge top", {5, 0}, "B9B9B9"},
        {"Sairbt", State::Idle, "no edge right", {11, 5}, "B9B9B9"},
        {"Sairbt", State::Idle, "glyph", {2, 2}, "000000"},
        {"Sairbt", State::Idle, "glyph's transparent colour", {1, 1}, "B9B9B9"},
        {"Sairbt", State::Hover, "raised top", {5, 0}, "light"},
        {"Sairbt", State::Hover, "raised left", {0, 5}, "light"},
        {"Sairbt", State::Hover, "raised bottom", {5, 10}, "dark"},
        {"Sairbt", State::Hover, "raised right", {11, 5}, "dark"},
        {"Sairbt", State::Hover, "glyph", {2, 2}, "000000"},
        {"Sairbt", State::HoverInactive, "raised all the same", {5, 0}, "light"},
        {"Sairbt", State::Pressed, "sunken top", {5, 0}, "dark"},
        {"Sairbt", State::Pressed, "sunken left", {0, 5}, "dark"},
        {"Sairbt", State::Pressed, "sunken bottom", {5, 10}, "light"},
        {"Sairbt", State::Pressed, "sunken right", {11, 5}, "light"},
        {"Sairbt", State::Pressed, "glyph moved", {3, 3}, "000000"},
        {"Sairbt", State::Pressed, "glyph left its place", {2, 2}, "B9B9B9"},
        {"Sairbt", State::HeldOutside, "no edge", {5, 0}, "B9B9B9"},
        {"Sairbt", State::HeldOutside, "glyph back", {2, 2}, "000000"},

        // telefone, 201x19.
        {"telefone", State::Idle, "outline", {0, 0}, "595959"},
        {"telefone", State::Idle, "outline bottom-right", {200, 18}, "595959"},
        {"telefone", State::Idle, "plain inner frame", {1, 1}, "D6D6D6"},
        {"telefone", State::Idle, "plain", {150, 9}, "D6D6D6"},
        {"telefone", State::Focused, "lit inner frame", {1, 1}, "DDDDDD"},
        {"telefone", State::Focused, "lit", {150, 9}, "DDDDDD"},
        {"telefone", State::Focused, "outline", {100, 18}, "595959"},
        {"telefone", State::Hover, "lit", {150, 9}, "DDDDDD"},
        {"telefone", State::HoverInactive, "plain", {150, 9}, "D6D6D6"},

        // porta, 65x21, its button the right-most 13 pixels.
        {"porta", State::Idle, "outline", {0, 0}, "595959"},
        {"porta", State::Idle, "outline bottom", {30, 20}, "595959"},
        {"porta", State::Idle, "inner frame", {1, 1}, "D6D6D6"},
        {"porta", State::Idle, "text area", {49, 10}, "D6D6D6"},
        {"porta", State::Idle, "button outline", {52, 10}, "595959"},
        {"porta", State::Idle, "button outline right", {64, 10}, "595959"},
        {"porta", State::Idle, "button face", {54, 3}, "B2B2B2"},
        {"porta", State::Idle, "arrow base", {56, 9}, "000000"},
        {"porta", State::Idle, "arrow tip", {58, 11}, "000000"},
        {"porta", State::Idle, "beside the tip", {56, 11}, "B2B2B2"},
        {"porta", State::Open, "arrow tip up", {58, 9}, "000000"},
        {"porta", State::Open, "arrow base down", {56, 11}, "000000"},
        {"porta", State::Open, "beside the tip", {56, 9}, "B2B2B2"},
        {"porta", State::Focused, "no focus look", {1, 1}, "D6D6D6"},
        {"porta list", State::Open, "outline", {0, 0}, "595959"},
        {"porta list", State::Open, "first entry", {60, 6}, "D6D6D6"},
        {"porta list", State::Open, "last entry", {60, 46}, "D6D6D6"},

        // Tom (checked) and Pulso, their circles at (0, 3).
        {"Tom", State::Idle, "background", {20, 0}, "8F8F8F"},
        {"Tom", State::Idle, "circle outline top", {4, 3}, "595959"},
        {"Tom", State::Idle, "circle outline left", {0, 7}, "595959"},
        {"Tom", State::Idle, "circle outline right", {9, 8}, "595959"},
        {"Tom", State::Idle, "circle outline bottom", {5, 12}, "595959"},
        {"Tom", State::Idle, "circle idle", {2, 8}, "8F8F8F"},
        {"Tom", State::Idle, "outside the circle", {0, 3}, "8F8F8F"},
        {"Tom", State::Idle, "dot", {4, 7}, "000000"},
        {"Tom", State::Idle, "dot", {5, 8}, "000000"},
        {"Tom", State::Idle, "dot's rounded corner", {3, 6}, "8F8F8F"},
        {"Tom", State::Idle, "dot's last row", {4, 9}, "000000"},
        {"Tom", State::Idle, "dot's rounded corner", {6, 9}, "8F8F8F"},
        {"Tom", State::Idle, "circle outline, second row", {1, 4}, "595959"},
        {"Tom", State::Idle, "circle outline, third row", {1, 5}, "595959"},
        {"Tom", State::Idle, "corner outside the circle", {0, 4}, "8F8F8F"},
        {"Tom", State::Focused, "circle lit", {2, 8}, "D6D6D6"},
        {"Tom", State::Focused, "no focus rectangle", {11, 1}, "8F8F8F"},
        {"Tom", State::Focused, "no focus rectangle", {11, 15}, "8F8F8F"},
        {"Tom", State::Focused, "no focus rectangle", {40, 8}, "8F8F8F"},
        {"Tom", State::Hover, "circle lit", {2, 8}, "D6D6D6"},
        {"Tom", State::HoverInactive, "circle idle", {2, 8}, "8F8F8F"},
        {"Tom", State::Pressed, "circle down", {2, 8}, "A2A2A2"},
        {"Pulso", State::Idle, "no dot", {4, 7}, "8F8F8F"},
        {"Pulso", State::Idle, "circle outline", {4, 3}, "595959"},
        {"Pulso", State::Pressed, "circle down", {4, 7}, "A2A2A2"},

        // Status, 169x81: strips of 11 pixels, rows from y = 15; four lines scroll by one.
        {"Status", State::Idle, "outline", {0, 0}, "595959"},
        {"Status", State::Idle, "outline", {168, 80}, "595959"},
        {"Status", State::Idle, "outline left", {0, 40}, "595959"},
        {"Status", State::Idle, "list", {1, 12}, "B9B9B9"},
        {"Status", State::Idle, "list right", {167, 40}, "B9B9B9"},
        {"Status", State::Idle, "top strip", {5, 5}, "8F8F8F"},
        {"Status", State::Idle, "top strip outline", {5, 10}, "595959"},
        {"Status", State::Idle, "bottom strip", {5, 75}, "8F8F8F"},
        {"Status", State::Idle, "bottom strip outline", {5, 70}, "595959"},
        {"Status", State::Idle, "up arrow grey", {84, 3}, "666666"},
        {"Status", State::Idle, "up arrow grey", {81, 6}, "666666"},
        {"Status", State::Idle, "up arrow engraved", {85, 7}, "FFFFFF"},
        {"Status", State::Idle, "down arrow grey", {84, 77}, "666666"},
        {"Status", State::Idle, "down arrow engraved", {85, 78}, "FFFFFF"},
        {"Status", State::Scrollable, "up arrow grey", {84, 3}, "666666"},
        {"Status", State::Scrollable, "down arrow black", {84, 77}, "000000"},
        {"Status", State::Scrollable, "down arrow black", {81, 74}, "000000"},
        {"Status", State::Scrollable, "down arrow not engraved", {85, 78}, "8F8F8F"},
        {"Status", State::Scrolled, "up arrow black", {84, 3}, "000000"},
        {"Status", State::Scrolled, "up arrow black", {87, 6}, "000000"},
        {"Status", State::Scrolled, "up arrow not engraved", {85, 7}, "8F8F8F"},
        {"Status", State::Scrolled, "down arrow grey", {84, 77}, "666666"},
        {"Status", State::Selected, "row outline", {2, 15}, "595959"},
        {"Status", State::Selected, "row outline", {166, 31}, "595959"},
        {"Status", State::Selected, "row", {160, 20}, "A3A3A3"},
        {"Status", State::Selected, "next row", {160, 40}, "B9B9B9"},
        {"Status", State::Focused, "no focus look", {160, 20}, "B9B9B9"},
    };
    // Row names read like "Discar 0 face (1,1)": control, state number, what, point.
    for (const auto &c : cases) {
        QTest::addRow("%s %d %s (%d,%d)", c.control, int(c.state), c.what, c.point.x(), c.point.y())
            << QString::fromLatin1(c.control) << c.state << c.point << QString::fromLatin1(c.colour);
    }
}

// Shows a fresh window, drives the control into the row's state, grabs the control (or the popup)
// and compares the single pixel at the row's point.
void TestLooks::controls()
{
    QFETCH(QString, control);
    QFETCH(State, state);
    QFETCH(QPoint, point);
    QFETCH(QString, colour);

    Window win;
    QVERIFY(win.show());
    // Status and porta are fetched for every row, because the list states act on Status and the
    // Open state acts on porta, whichever control is under test.
    auto *status = win.control<FlatListBox>(QStringLiteral("Status"));
    auto *porta = win.control<FlatComboBox>(QStringLiteral("porta"));
    // "porta list" is no object name: it resolves to porta, and only the grab below switches to
    // the popup.
    const bool list = control == QLatin1String("porta list");
    QWidget *c = list ? porta : win.control(control);

    // A start where no control but the one under test shows focus or hover.
    porta->setFocus();
    // Elsewhere lies on the picture's frame, so no control starts out hovered.
    QTest::mouseMove(&win.w, Elsewhere);
    // The centre is in the control's own coordinates. For the 73x25 Discar, rect() spans 0..72 by
    // 0..24, so the centre is (36, 12).
    const QPoint centre = c->rect().center();
    // (-8, -8) is above and to the left of any control. Events sent to c at that point move the
    // pointer off c while c still gets them.
    const QPoint outside(-8, -8);

    switch (state) {
    case State::Idle:
        break;
    case State::Hover:
        QTest::mouseMove(c, centre);
        break;
    // Hover comes first, then the window is deactivated. QTRY_VERIFY polls until the window no
    // longer reports itself active, so the grab sees the inactive look.
    case State::HoverInactive:
        QTest::mouseMove(c, centre);
        QApplication::setActiveWindow(nullptr);
        QTRY_VERIFY(!win.w.isActiveWindow());
        break;
    case State::Pressed:
        QTest::mouseMove(c, centre);
        QTest::mousePress(c, Qt::LeftButton, {}, centre);
        break;
    // The button stays down through the grab and is released only after the pixel is read.
    case State::HeldOutside:
        QTest::mouseMove(c, centre);
        QTest::mousePress(c, Qt::LeftButton, {}, centre);
        QTest::mouseMove(c, outside);
        break;
    // For a compound control, focus may land on a child widget, so a focused descendant counts as
    // well.
    case State::Focused:
        c->setFocus();
        QTRY_VERIFY(c->hasFocus() || c->isAncestorOf(QApplication::focusWidget()));
        break;
    // Waits until the list view is visible, so the popup window grabbed below is actually shown.
    case State::Open:
        porta->showPopup();
        QTRY_VERIFY(porta->view()->isVisible());
        break;
    case State::Scrollable:
    case State::Scrolled:
    case State::Selected:
        status->clear();
        for (int i = 0; i < 4; ++i)
            status->addItem(QStringLiteral("line %1").arg(i));
        if (state == State::Scrolled)
            status->setTopRow(1);
        if (state == State::Selected)
            status->setCurrentRow(status->topRow());
        break;
    }

    // For the list, the shot is the popup's top-level window, so the "porta list" points include
    // its outline at (0, 0).
    QWidget *shot = list ? porta->view()->window() : c;
    const QImage image = shot->grab().toImage();
    // Points are taken as pixels one to one. That holds only at a ratio of 1 and when the image is
    // exactly the widget's size.
    QCOMPARE(image.devicePixelRatio(), 1.0);
    QCOMPARE(image.size(), shot->size());

    // "light" and "dark" are resolved from the control's palette at run time, so those rows check
    // that the bevel uses these palette roles rather than fixed colours.
    QString expected = colour;
    if (colour == QLatin1String("light"))
        expected = hex(c->palette().color(QPalette::Light).rgb());
    else if (colour == QLatin1String("dark"))
        expected = hex(c->palette().color(QPalette::Dark).rgb());
    // The pixel is read before the release and the popup close below, since either would change
    // the look.
    const QString actual = hex(image.pixel(point));

    // Let go outside, so that nothing is clicked.
    if (state == State::Pressed || state == State::HeldOutside)
        QTest::mouseRelease(c, Qt::LeftButton, {}, outside);
    if (state == State::Open)
        porta->hidePopup();

    // The comparison comes last because QCOMPARE returns on failure. Put earlier, a failing row
    // would skip the release and leave the button held.
    QCOMPARE(actual, expected);
}

// The glyph and the caption are one group, 4 pixels apart, centred in the
// button; pressing moves the whole group one pixel right and down; the D is
// underlined.
void TestLooks::dialButtonContent()
{
    Window win;
    QVERIFY(win.show());
    // With the pointer off the button, the grab shows the idle face.
    QTest::mouseMove(&win.w, Elsewhere);
    auto *discar = win.control(QStringLiteral("Discar"));

    // These are bounding rectangles of glyph pixels and caption pixels. An underline value of -1
    // means no dark pixel was found on the caption's bottom row.
    struct Ink
    {
        QRect glyph, caption;
        int underlineLeft = -1, underlineRight = -1;
    };
    // Reads the face at (1, 1), just inside the edge. A pixel whose red differs from its blue
    // counts as glyph. A neutral pixel darker than half the face's value counts as caption. Idle
    // face 8F8F8F has value 143, so the threshold is 71: black counts, 7E7E7E (126) does not.
    // Pressed face 646464 gives a threshold of 50.
    const auto ink = [](const QImage &image) {
        Ink found;
        // Text pixels at least half covered, whatever the face.
        const int face = image.pixelColor(1, 1).value();
        // Inside the one-pixel edge: the glyph is yellow and brown, the
        // caption black with grey edges on a grey face.
        for (int y = 1; y < image.height() - 1; ++y) {
            for (int x = 1; x < image.width() - 1; ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() != c.blue())
                    found.glyph |= QRect(x, y, 1, 1);
                else if (c.value() < face / 2)
                    found.caption |= QRect(x, y, 1, 1);
            }
        }
        // The underline is taken as the caption's lowest row. Its span runs from the first to the
        // last dark pixel there; any gaps inside the span are not checked.
        const int y = found.caption.bottom();
        for (int x = found.caption.left(); x <= found.caption.right(); ++x) {
            if (image.pixelColor(x, y).value() < face / 2) {
                if (found.underlineLeft < 0)
                    found.underlineLeft = x;
                found.underlineRight = x;
            }
        }
        return found;
    };

    const QImage idle = discar->grab().toImage();
    const Ink before = ink(idle);
    // The glyph must be exactly 16x16 pixels.
    QCOMPARE(before.glyph.size(), QSize(16, 16));
    QVERIFY(!before.caption.isEmpty());

    // The gap counts the columns strictly between glyph and caption. With the glyph's right at x =
    // 20 and the caption's left at x = 25, the gap is 4.
    const int gap = before.caption.left() - before.glyph.right() - 1;
    QVERIFY2(gap >= 4 && gap <= 5, qPrintable(QStringLiteral("gap %1").arg(gap)));

    // Horizontal centring is checked on glyph and caption together, within 2 pixels. Vertical
    // centring, below, is checked on the glyph alone, within 1 pixel.
    const QRect group = before.glyph | before.caption;
    const int left = group.left(), right = idle.width() - 1 - group.right();
    QVERIFY2(qAbs(left - right) <= 2, qPrintable(QStringLiteral("%1 | %2").arg(left).arg(right)));
    const int top = before.glyph.top(), bottom = idle.height() - 1 - before.glyph.bottom();
    QVERIFY2(qAbs(top - bottom) <= 1, qPrintable(QStringLiteral("%1 | %2").arg(top).arg(bottom)));

    // The underline runs under the D only.
    QVERIFY(before.underlineLeft >= before.caption.left());
    // The underline must be at least 5 pixels wide and end inside the first third of the caption,
    // which is where the D lies.
    QVERIFY(before.underlineRight - before.underlineLeft >= 4);
    QVERIFY(before.underlineRight < before.caption.left() + before.caption.width() / 3);

    // The grab is taken while the button is held. The release at (-8, -8) is off the button, so no
    // click fires. It comes before the comparisons, so a failed comparison leaves nothing held.
    QTest::mouseMove(discar, discar->rect().center());
    QTest::mousePress(discar, Qt::LeftButton, {}, discar->rect().center());
    const Ink pressed = ink(discar->grab().toImage());
    QTest::mouseRelease(discar, Qt::LeftButton, {}, QPoint(-8, -8));
    // The whole rectangles, not just their sizes, must move exactly one pixel right and one down.
    QCOMPARE(pressed.glyph, before.glyph.translated(1, 1));
    QCOMPARE(pressed.caption, before.caption.translated(1, 1));
}

// Only the text is drawn: whatever lies under the label shows around it.
void TestLooks::labelHasNoBackground()
{
    Window win;
    QVERIFY(win.show());
    auto *label = win.control(QStringLiteral("Label3"));
    // Every pixel the label does not paint keeps the magenta marker.
    QImage image(label->size(), QImage::Format_ARGB32);
    const QRgb marker = qRgb(0xFF, 0, 0xFF);
    image.fill(marker);
    // The flags hold DrawChildren alone, without DrawWindowBackground. The marker therefore
    // survives wherever the label's own painting leaves it.
    label->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    int text = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            if (c != marker)
                ++text;
        }
    }
    // The bottom-left corner must stay marker-coloured, since text does not reach it.
    QCOMPARE(hex(image.pixel(0, image.height() - 1)), hex(marker));
    QVERIFY(text > 0);
    // Fewer than half of the pixels may be painted. A filled background would cover them all.
    QVERIFY2(text < image.width() * image.height() / 2, "the label fills its background");
}

void TestLooks::windowAtStart_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QString>("colour");
    // Each line that is neither blank nor starting with # reads "x y RRGGBB description", split on
    // single spaces. The row name joins the description with the point.
    QFile points(QStringLiteral(KUVORA_LOOKS_POINTS));
    // A file that will not open fails the data function, with the path as the message.
    QVERIFY2(points.open(QIODevice::ReadOnly | QIODevice::Text), KUVORA_LOOKS_POINTS);
    while (!points.atEnd()) {
        const QString line = QString::fromUtf8(points.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList f = line.split(QLatin1Char(' '));
        QTest::addRow("%s (%s,%s)", qPrintable(f.mid(3).join(QLatin1Char(' '))), qPrintable(f[0]),
                      qPrintable(f[1]))
            << QPoint(f[0].toInt(), f[1].toInt()) << f[2];
    }
}

// The number field lit, the dot in Tom, both arrows of the list grey.
void TestLooks::windowAtStart()
{
    QFETCH(QPoint, point);
    QFETCH(QString, colour);
    Window win;
    QVERIFY(win.show());
    QTest::mouseMove(&win.w, Elsewhere);
    // Waits until telefone holds the initial focus, so the grab shows the window's settled
    // starting look.
    QTRY_VERIFY(win.control(QStringLiteral("telefone"))->hasFocus());
    // The colour column is compared as a string with hex()'s output, so the file must write each
    // colour in that same form.
    const QImage image = win.w.grab().toImage();
    QCOMPARE(image.devicePixelRatio(), 1.0);
    QCOMPARE(hex(image.pixel(point)), colour);
}

// After a dial the list holds four lines in three rows: it can scroll down.
// One click on the bottom strip scrolls it by one, and it can scroll up only.
void TestLooks::arrowsFollowTheScroll()
{
    // A pseudo-terminal gives the dial a line it can open. Its slave path is set in porta and a
    // number in telefone before the window is shown.
    SKIP_WHERE_PSEUDO_TERMINALS_ARE_REFUSED();
    PseudoTerminal pty;
    QVERIFY2(pty.isValid(), qPrintable(pty.errorString()));
    Window win;
    win.control<FlatComboBox>(QStringLiteral("porta"))->setEditText(pty.slavePath());
    win.control<FlatEdit>(QStringLiteral("telefone"))->setText(QStringLiteral("5551234"));
    QVERIFY(win.show());
    QTest::mouseMove(&win.w, Elsewhere);
    auto *status = win.control<FlatListBox>(QStringLiteral("Status"));

    // These are the same arrow points as in the Status rows of controls(): 666666 is a grey arrow,
    // 000000 a black one.
    const QPoint upArrow(84, 3), downArrow(84, 77);
    const auto arrows = [&] {
        const QImage image = status->grab().toImage();
        return hex(image.pixel(upArrow)) + QLatin1Char(' ') + hex(image.pixel(downArrow));
    };
    // Before any dial, the list cannot scroll either way.
    QCOMPARE(arrows(), QStringLiteral("666666 666666"));

    PromptCloser closer;
    // The slot is called directly instead of clicking. Exactly one count must reach the closer
    // during the dial.
    win.w.DiscarClick();
    QCOMPARE(closer.count(), 1);
    QCOMPARE(status->count(), 4);
    QCOMPARE(arrows(), QStringLiteral("666666 000000"));

    // One click at the centre of the bottom strip scrolls the list by one line: the up arrow turns
    // black and the down arrow grey.
    QTest::mouseClick(status, Qt::LeftButton, {}, status->bottomStripRect().center());
    QCOMPARE(arrows(), QStringLiteral("000000 666666"));
}

// The main icon, at the sizes it is drawn in.
void TestLooks::windowIcon()
{
    Window win;
    const QIcon icon = win.w.windowIcon();
    // Both sides are converted to ARGB32 so that a difference in pixel format alone cannot fail
    // the comparison. The pixmap is requested at a ratio of 1.0, so it is exactly size by size.
    for (int size : {32, 64, 128}) {
        const QImage expected = QImage(QStringLiteral(":/resources/kuvora-%1.png").arg(size))
                                    .convertToFormat(QImage::Format_ARGB32);
        // A resource missing from the build loads as a null image.
        QVERIFY(!expected.isNull());
        QCOMPARE(icon.pixmap(QSize(size, size), 1.0).toImage().convertToFormat(QImage::Format_ARGB32),
                 expected);
    }
}

// QTEST_MAIN creates the application object that the widgets need and runs the slots of TestLooks.
QTEST_MAIN(TestLooks)
#include "tst_looks.moc"
