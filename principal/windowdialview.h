// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dial/dialprocedure.h"
#include "principal/informationbox.h"

#include <QPointer>

class FlatListBox;
class QWidget;

namespace principal {

class HeldKey;

// A dial as the window shows it: its lines in the status list, its prompt in
// the window's information box, and why a port did not open, on the failure
// line's tooltip and on standard error; likewise why a dial command did not
// get out, on the line that says no dial was made.
class WindowDialView final : public dial::DialView
{
public:
    // heldKey: the key that started the dial, whose repeats and release do
    // not close the prompt.
    WindowDialView(QWidget &window, FlatListBox &status, HeldKey &heldKey);

    void clearStatus() override;
    void appendStatus(const QString &line) override;
    void promptUser(const QString &text) override;
    void closePrompt() override;
    void openFailed(const QString &portName, const QByteArray &device, const dial::OpenFailure &why) override;
    void portStalled(const QByteArray &device) override;
    void dialNotSent(const QByteArray &device, int err) override;

private:
    // The reason on the last line that reads line, without the program's
    // name in front: its tooltip, and what a screen reader says of it.
    void explainLine(const QString &line, QString reason);

    QWidget &window;
    FlatListBox &status;
    HeldKey &heldKey;
    QPointer<InformationBox> prompt;
};

} // namespace principal
