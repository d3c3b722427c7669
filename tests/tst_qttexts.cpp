// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
//
// Qt's own texts in Portuguese on a system whose locale is not: the test runs
// under LANG=C.UTF-8.
#include "app/startup.h"
#include "principal/tkuvora1.h"
#include "support/control.h"
#include "support/promptcloser.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

class TestQtTexts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void textMenus_data();
    void textMenus();
    void boxTextsStayOurs();
};

void TestQtTexts::initTestCase()
{
    // The whole test case stops here when installQtTexts reports false, so the menu checks below
    // never run against Qt's English texts and fail for that reason.
    QVERIFY2(kuvora::installQtTexts(*qApp), "Qt's catalogue qtbase_pt_BR is not installed");
}

void TestQtTexts::textMenus_data()
{
    // Each row names one control by its object name; "porta" is a combo box, and the steps below
    // replace it with its line edit before asking for the menu.
    QTest::addColumn<QString>("field");
    QTest::newRow("number field") << QStringLiteral("telefone");
    QTest::newRow("port box") << QStringLiteral("porta");
}

// The menu that a right-click opens, read while it is up.
void TestQtTexts::textMenus()
{
    QFETCH(QString, field);
    Tkuvora1 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The name goes over as Latin-1 bytes; the right-click is sent to the editor that holds the
    // text, because a combo box is not a QLineEdit itself.
    QWidget *control = ::control(w, field.toLatin1().constData());
    if (auto *box = qobject_cast<QComboBox *>(control))
        control = box->lineEdit();
    QVERIFY(qobject_cast<QLineEdit *>(control));

    QStringList entries;
    // sendEvent does not return while the line edit's context menu is open, so this timer reads
    // the menu from inside that loop; closing the menu ends the loop and lets the test go on.
    QTimer reader;
    QObject::connect(&reader, &QTimer::timeout, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        // Ticks that come before the menu is up find no popup and do nothing.
        if (!menu)
            return;
        for (const QAction *action : menu->actions()) {
            if (!action->isSeparator())
                entries.append(action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&')));
        }
        menu->close();
    });
    reader.start(10);
    const QPoint at = control->rect().center();
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, control->mapToGlobal(at));
    QApplication::sendEvent(control, &request);

    // QTRY_COMPARE keeps processing events until its timeout, which gives the timer time to fire;
    // separators were skipped, so the list holds just the seven entries, in menu order.
    QTRY_COMPARE(entries, (QStringList{QStringLiteral("Desfazer"), QStringLiteral("Refazer"),
                                   QStringLiteral("Recortar"), QStringLiteral("Copiar"),
                                   QStringLiteral("Colar"), QStringLiteral("Excluir"),
                                   QStringLiteral("Selecionar tudo")}));
}

// The caption and the button of the boxes are the program's own, whatever
// Qt's catalogue says.
void TestQtTexts::boxTextsStayOurs()
{
    Tkuvora1 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    PromptCloser closer;
    QStringList buttons;
    // The callback reads the button texts of the box that is modal when it runs.
    closer.onPrompt([&] {
        for (const QAbstractButton *b : qobject_cast<QMessageBox *>(QApplication::activeModalWidget())->buttons())
            buttons.append(b->text());
    });
    // Triggering the action opens the box; the caption and the button texts it recorded must be
    // the program's own.
    control<QAction>(w, "Sobre1")->trigger();
    QCOMPARE(closer.promptCaptions(), QStringList{QStringLiteral("Informação")});
    QCOMPARE(buttons, QStringList{QStringLiteral("OK")});
}

QTEST_MAIN(TestQtTexts)
#include "tst_qttexts.moc"
