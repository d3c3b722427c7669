// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dial/dialprocedure.h"

class FlatListBox;
class HeldKey;
class QWidget;

// A dial as the window shows it: its lines in the status list, its prompt in
// the window's information box, and why a port did not open, on the failure
// line's tooltip and on standard error.
class WindowDialView final : public dial::DialView
{
public:
    // heldKey: the key that started the dial, whose repeats and release do
    // not close the prompt.
    WindowDialView(QWidget &window, FlatListBox &status, HeldKey &heldKey);

    void clearStatus() override;
    void appendStatus(const QString &line) override;
    void promptUser(const QString &text) override;
    void openFailed(const QString &portName, const QByteArray &device, const dial::OpenFailure &why) override;
    void portStalled(const QByteArray &device) override;

private:
    QWidget &window;
    FlatListBox &status;
    HeldKey &heldKey;
};
