// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
//
// The window's face as fontconfig offers it: run once with the system's fonts
// and once with a private configuration that offers no DejaVu. The face to
// expect and the number field's height come from the environment:
// KUVORA_EXPECTED_FACE and KUVORA_EXPECTED_FIELD_HEIGHT.
#include "principal/tkuvora1.h"
#include "support/control.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QTest>

class TestWindowFont : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void faceAndFit();
};

void TestWindowFont::faceAndFit()
{
    const QString face = qEnvironmentVariable("KUVORA_EXPECTED_FACE");
    const int fieldHeight = qEnvironmentVariableIntValue("KUVORA_EXPECTED_FIELD_HEIGHT");
    QVERIFY2(!face.isEmpty() && fieldHeight > 0, "KUVORA_EXPECTED_FACE and _FIELD_HEIGHT not set");

    Tkuvora1 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    auto *telefone = control(w, "telefone");
    const QFontInfo chosen(telefone->font());
    QCOMPARE(chosen.family(), face);
    QVERIFY2(!chosen.fixedPitch(), qPrintable(chosen.family()));
    QCOMPARE(chosen.pixelSize(), 11);

    // As tall as a line of that face plus 6 pixels, where the layout puts it.
    QCOMPARE(telefone->height(), QFontMetrics(telefone->font()).height() + 6);
    QCOMPARE(telefone->geometry(), QRect(64, 28, 201, fieldHeight));

    auto *label = control<QLabel>(w, "Label3");
    QVERIFY(QFontMetrics(label->font()).horizontalAdvance(label->text()) <= label->width());
}

QTEST_MAIN(TestWindowFont)
#include "tst_windowfont.moc"
