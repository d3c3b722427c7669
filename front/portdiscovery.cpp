// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "front/portdiscovery.h"

#include "front/library.h"

#include <libudev.h>

#include <algorithm>
#include <memory>
#include <type_traits>

namespace dial {

namespace {

// libudev, opened the first time lines are listed ("kuvora --portas"): no
// other start of the program needs it.
#define KUVORA_LIBUDEV_FUNCTIONS(F) \
    F(udev_device_get_devlinks_list_entry) \
    F(udev_device_get_devnode) \
    F(udev_device_get_driver) \
    F(udev_device_get_parent) \
    F(udev_device_get_property_value) \
    F(udev_device_get_subsystem) \
    F(udev_device_get_sysname) \
    F(udev_device_new_from_syspath) \
    F(udev_device_unref) \
    F(udev_enumerate_add_match_subsystem) \
    F(udev_enumerate_get_list_entry) \
    F(udev_enumerate_new) \
    F(udev_enumerate_scan_devices) \
    F(udev_enumerate_unref) \
    F(udev_list_entry_get_name) \
    F(udev_list_entry_get_next) \
    F(udev_new) \
    F(udev_unref)

struct LibUdev
{
#define KUVORA_MEMBER(name) decltype(&::name) name = nullptr;
    KUVORA_LIBUDEV_FUNCTIONS(KUVORA_MEMBER)
#undef KUVORA_MEMBER
};

// The functions of library; false where one of them is missing.
bool loadLibUdev(const kuvora::Library &library, LibUdev &functions)
{
    bool complete = true;
#define KUVORA_LOAD(name)                                                        \
    functions.name = library.function<std::remove_pointer_t<decltype(&::name)>>(#name); \
    complete = complete && functions.name;
    KUVORA_LIBUDEV_FUNCTIONS(KUVORA_LOAD)
#undef KUVORA_LOAD
    return complete;
}

// The library's functions while lines are listed.
const LibUdev *lib = nullptr;

} // namespace

namespace {

struct UdevDeleter
{
    void operator()(udev *u) const { lib->udev_unref(u); }
    void operator()(udev_enumerate *e) const { lib->udev_enumerate_unref(e); }
    void operator()(udev_device *d) const { lib->udev_device_unref(d); }
};
template<typename T>
using UdevPtr = std::unique_ptr<T, UdevDeleter>;

QString text(const char *value)
{
    return value ? QString::fromUtf8(value) : QString();
}

QString property(udev_device *device, const char *name)
{
    return text(lib->udev_device_get_property_value(device, name));
}

QByteArray stableLink(udev_device *device)
{
    QList<QByteArray> links;
    udev_list_entry *entry = nullptr;
    for (entry = lib->udev_device_get_devlinks_list_entry(device); entry; entry = lib->udev_list_entry_get_next(entry))
        links.append(lib->udev_list_entry_get_name(entry));
    if (links.isEmpty())
        links = QByteArray(lib->udev_device_get_property_value(device, "DEVLINKS")).split(' ');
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
    udev_device *parent = lib->udev_device_get_parent(device);
    while (parent && qstrcmp(lib->udev_device_get_subsystem(parent), "serial-base") == 0)
        parent = lib->udev_device_get_parent(parent);
    return parent;
}

} // namespace

QList<SerialLine> findSerialLines()
{
    QList<SerialLine> lines;
    // Opened for the listing only, and closed with it: after everything
    // below that it made is gone.
    const kuvora::Library library("libudev.so.1");
    LibUdev functions;
    if (!library.isLoaded() || !loadLibUdev(library, functions))
        return lines;
    lib = &functions;
    UdevPtr<udev> context(lib->udev_new());
    if (!context)
        return lines;
    UdevPtr<udev_enumerate> enumerate(lib->udev_enumerate_new(context.get()));
    if (!enumerate || lib->udev_enumerate_add_match_subsystem(enumerate.get(), "tty") < 0
        || lib->udev_enumerate_scan_devices(enumerate.get()) < 0)
        return lines;

    udev_list_entry *entry = nullptr;
    for (entry = lib->udev_enumerate_get_list_entry(enumerate.get()); entry;
         entry = lib->udev_list_entry_get_next(entry)) {
        UdevPtr<udev_device> device(
            lib->udev_device_new_from_syspath(context.get(), lib->udev_list_entry_get_name(entry)));
        if (!device)
            continue;
        // Consoles, virtual terminals and pseudo-terminals have no parent.
        udev_device *parent = owner(device.get()); // owned by device
        const char *node = lib->udev_device_get_devnode(device.get());
        if (!parent || !node)
            continue;
        if (qstrcmp(lib->udev_device_get_sysname(parent), "serial8250") == 0)
            continue;

        SerialLine line;
        line.device = node;
        line.stableLink = stableLink(device.get());
        line.driver = text(lib->udev_device_get_driver(parent));
        if (line.driver.isEmpty())
            line.driver = property(device.get(), "ID_USB_DRIVER");
        line.bus = property(device.get(), "ID_BUS");
        if (line.bus.isEmpty())
            line.bus = text(lib->udev_device_get_subsystem(parent));
        line.vendorId = property(device.get(), "ID_VENDOR_ID");
        line.modelId = property(device.get(), "ID_MODEL_ID");
        line.vendor = property(device.get(), "ID_VENDOR_FROM_DATABASE");
        line.model = property(device.get(), "ID_MODEL_FROM_DATABASE");
        lines.append(line);
    }
    std::sort(lines.begin(), lines.end(),
              [](const SerialLine &a, const SerialLine &b) { return a.device < b.device; });
    return lines;
}

} // namespace dial
