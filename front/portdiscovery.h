// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace dial {

// A serial line that udev knows of on this machine.
struct SerialLine
{
    QByteArray device;  // /dev/ttyACM0
    QByteArray stableLink; // its /dev/serial/by-id/ link, where udev made one
    QString driver;     // cdc_acm, ftdi_sio, serial, ...
    QString bus;        // usb, pci, pnp, ...
    // From udev's hardware database, for USB devices.
    QString vendorId;   // "0baf"
    QString modelId;    // "0303"
    QString vendor;     // "U.S. Robotics"
    QString model;      // "USR5637 56K Faxmodem"
};

// The tty devices that hang off a real device (USB, PCI, a motherboard UART),
// by device path. The serial8250 driver's placeholders for UARTs that may not
// be there (ttyS4 to ttyS31 on most machines) are left out.
QList<SerialLine> findSerialLines();

} // namespace dial
