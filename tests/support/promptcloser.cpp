// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "support/promptcloser.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>
#include <QTest>

PromptCloser::PromptCloser(How how, QObject *parent)
    : QObject(parent)
    , how(how)
{
    // Every 10 ms, from construction until the closer is destroyed, the active modal widget is
    // checked.
    connect(&timer, &QTimer::timeout, this, &PromptCloser::poll);
    timer.start(10);
}

void PromptCloser::poll()
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    // The property marks a box as handled, so a box still up on a later tick is neither recorded
    // nor closed again, for example with How::Nothing.
    if (!box || !box->isVisible() || box->property("kuvoraTestSeen").toBool())
        return;
    box->setProperty("kuvoraTestSeen", true);
    texts.append(box->text());
    captions.append(box->windowTitle());
    if (whileUp)
        whileUp();
    switch (how) {
    case How::OkButton:
        // This assumes the box has at least one button; constFirst needs one.
        box->buttons().constFirst()->click();
        break;
    case How::ReturnKey:
        QTest::keyClick(box, Qt::Key_Return);
        break;
    case How::EscapeKey:
        QTest::keyClick(box, Qt::Key_Escape);
        break;
    case How::CloseBox:
        box->close();
        break;
    case How::Nothing:
        break;
    }
}
