// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "dial/portdiscovery.h"

#include <libudev.h>

#include <algorithm>
#include <memory>

namespace dial {

namespace {

// One deleter type with an overload for each of the three libudev handle types, so that every
// UdevPtr<T> drops its reference with the matching unref when it leaves scope.
struct UdevDeleter
{
    void operator()(udev *u) const { udev_unref(u); }
    void operator()(udev_enumerate *e) const { udev_enumerate_unref(e); }
    void operator()(udev_device *d) const { udev_device_unref(d); }
};
template<typename T>
using UdevPtr = std::unique_ptr<T, UdevDeleter>;

// A null from libudev becomes an empty QString, so a missing property or driver reads as empty and
// callers can test isEmpty.
QString text(const char *value)
{
    return value ? QString::fromUtf8(value) : QString();
}

QString property(udev_device *device, const char *name)
{
    return text(udev_device_get_property_value(device, name));
}

// Returns the first /dev/serial/by-id/ link. When libudev's devlink list is empty it splits the
// DEVLINKS property on spaces instead. It gives an empty array when no by-id link exists.
QByteArray stableLink(udev_device *device)
{
    QList<QByteArray> links;
    udev_list_entry *entry = nullptr;
    udev_list_entry_foreach(entry, udev_device_get_devlinks_list_entry(device))
        links.append(udev_list_entry_get_name(entry));
    if (links.isEmpty())
        links = QByteArray(udev_device_get_property_value(device, "DEVLINKS")).split(' ');
    for (const QByteArray &link : std::as_const(links)) {
        if (link.startsWith("/dev/serial/by-id/"))
            return link;
    }
    return {};
}

// The device a serial line belongs to: since Linux 6.5 the tty hangs off a
// port device of the serial core ("serial-base"), which hangs off the UART.
udev_device *owner(udev_device *device)
{
    // Climbs past every serial-base device. The result is null when a device has no parent, and
    // the caller skips those devices.
    udev_device *parent = udev_device_get_parent(device);
    while (parent && qstrcmp(udev_device_get_subsystem(parent), "serial-base") == 0)
        parent = udev_device_get_parent(parent);
    return parent;
}

} // namespace

// Lists the tty-subsystem devices that have an owning parent and a device node. The list is empty
// when the udev context, the enumerator or the scan fails.
QList<SerialLine> findSerialLines()
{
    QList<SerialLine> lines;
    UdevPtr<udev> context(udev_new());
    if (!context)
        return lines;
    UdevPtr<udev_enumerate> enumerate(udev_enumerate_new(context.get()));
    if (!enumerate || udev_enumerate_add_match_subsystem(enumerate.get(), "tty") < 0
        || udev_enumerate_scan_devices(enumerate.get()) < 0)
        return lines;

    udev_list_entry *entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate.get()))
    {
        UdevPtr<udev_device> device(
            udev_device_new_from_syspath(context.get(), udev_list_entry_get_name(entry)));
        if (!device)
            continue;
        // Consoles, virtual terminals and pseudo-terminals have no parent.
        udev_device *parent = owner(device.get()); // owned by device
        const char *node = udev_device_get_devnode(device.get());
        if (!parent || !node)
            continue;
        // Lines whose owner's sysname is serial8250 are left out of the list.
        if (qstrcmp(udev_device_get_sysname(parent), "serial8250") == 0)
            continue;

        SerialLine line;
        line.device = node;
        line.stableLink = stableLink(device.get());
        line.driver = text(udev_device_get_driver(parent));
        // The driver falls back to the ID_USB_DRIVER property, and the bus falls back to the
        // owner's subsystem, so each field is empty only when both sources are empty.
        if (line.driver.isEmpty())
            line.driver = property(device.get(), "ID_USB_DRIVER");
        line.bus = property(device.get(), "ID_BUS");
        if (line.bus.isEmpty())
            line.bus = text(udev_device_get_subsystem(parent));
        line.vendorId = property(device.get(), "ID_VENDOR_ID");
        line.modelId = property(device.get(), "ID_MODEL_ID");
        line.vendor = property(device.get(), "ID_VENDOR_FROM_DATABASE");
        line.model = property(device.get(), "ID_MODEL_FROM_DATABASE");
        lines.append(line);
    }
    // Sorts by comparing the path strings, not the numbers in them, so /dev/ttyUSB10 sorts before
    // /dev/ttyUSB2.
    std::sort(lines.begin(), lines.end(),
              [](const SerialLine &a, const SerialLine &b) { return a.device < b.device; });
    return lines;
}

} // namespace dial
