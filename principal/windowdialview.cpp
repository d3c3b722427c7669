// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "principal/windowdialview.h"

#include "dial/opendiagnostic.h"
#include "flat/flatlistbox.h"
#include "principal/informationbox.h"

namespace principal {

WindowDialView::WindowDialView(QWidget &window, FlatListBox &status, HeldKey &heldKey)
    : window(window)
    , status(status)
    , heldKey(heldKey)
{
}

void WindowDialView::clearStatus()
{
    status.clear();
}

void WindowDialView::appendStatus(const QString &line)
{
    status.addItem(line);
}

void WindowDialView::promptUser(const QString &text)
{
    // The box is parented to the window, and showFor is given prompt's address; prompt is a
    // QPointer, so it reads as null once that box is destroyed.
    InformationBox::showFor(window, text, &heldKey, &prompt);
}

void WindowDialView::closePrompt()
{
    // With no prompt open, or the box already gone, the null QPointer makes this do nothing.
    if (prompt)
        prompt->done(QMessageBox::Ok);
}

void WindowDialView::openFailed(const QString &portName, const QByteArray &device, const dial::OpenFailure &why)
{
    // Started from a terminal, the user also learns which device and why.
    dial::printOpenFailure(portName, device, why);
    // And in the window, on the failure line.
    explainLine(dial::TextOpenFailed, dial::openFailureLine(portName, device, why));
}

void WindowDialView::dialNotSent(const QByteArray &device, int err)
{
    dial::printDialNotSent(device, err);
    explainLine(dial::TextNotDialled, dial::dialNotSentLine(device, err));
}

void WindowDialView::explainLine(const QString &line, QString reason)
{
    const QString prefix = QStringLiteral("kuvora: ");
    // For example, "kuvora: permission denied" becomes "Permission denied".
    if (reason.startsWith(prefix))
        reason.remove(0, prefix.size());
    // The guard keeps reason[0] from being touched when nothing is left after the prefix.
    if (!reason.isEmpty())
        reason[0] = reason[0].toUpper();
    // The search runs from the newest row back, so the latest copy of a repeated line gets the
    // detail; with no matching row, nothing is set.
    for (int row = status.count() - 1; row >= 0; --row) {
        if (status.items().at(row) == line) {
            status.setItemDetail(row, reason);
            break;
        }
    }
}

void WindowDialView::portStalled(const QByteArray &device)
{
    // A stall is only printed; no status line is given a detail for it.
    dial::printStall(device);
}

} // namespace principal
