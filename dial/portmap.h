// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>

namespace dial {

// Which device each COM name opens where it is not /dev/ttyS(n-1): the file
// kuvora/portas.conf in the user's and then the system's configuration folders,
//
//     [portas]
//     COM3=/dev/serial/by-id/usb-0572_1329_12345678-if00
//
// read, never written. The first folder that maps a name wins. A broken entry
// is skipped with one warning of its own; nothing in the file stops the program.
// The file is read as text, a small INI subset: "[section]" lines, "key=value"
// lines, comments from ";" or "#" at a line's start or ";" after a value,
// values optionally in double quotes with C-style backslash escapes. Nothing
// in a value is decoded into anything but text.
class PortMap final
{
public:
    struct Entry
    {
        uint number = 0;   // n of COMn
        QByteArray device; // an absolute path, in the local encoding
        QString file;      // the portas.conf that maps it
    };
    using Warn = std::function<void(const QString &line)>;

    // The folders searched, most important first: $XDG_CONFIG_HOME (or
    // ~/.config), then each of $XDG_CONFIG_DIRS (or /etc/xdg).
    static QStringList configFolders();

    // Reads kuvora/portas.conf below each folder, in order. With only, the
    // map keeps that number's entry alone; every file is still read whole
    // and warned about as for the whole map.
    static PortMap read(const QStringList &folders, const Warn &warn, std::optional<uint> only = std::nullopt);

    // Adds the entries of one file's content (with only: that number's
    // entry, if the file gives it); file names it in the warnings.
    void readText(QByteArrayView content, const QString &file, const Warn &warn,
                  std::optional<uint> only = std::nullopt);

    // This process's whole map, for listing it: read from configFolders()
    // the first time it is asked for, its warnings on standard error, and
    // kept from then on.
    static const PortMap &forThisProcess();

    // The device this process's map gives COM number, as a dial asks: the
    // files are read from configFolders() the first time any number is
    // asked for, their warnings said on standard error then, and their text
    // kept; every number is looked up in that text, without building the
    // whole map.
    static std::optional<QByteArray> deviceForThisProcess(uint number);

    std::optional<QByteArray> device(uint number) const;
    QList<Entry> entries() const; // by number

private:
    // The content of the file, read as a map is; nothing where there is no
    // map to read (none there, or one that is said to be skipped).
    static std::optional<QByteArray> readFile(const QString &file, const Warn &warn);
    // kuvora/portas.conf below each folder, each folder once.
    static QStringList files(const QStringList &folders);

    std::map<uint, Entry> byNumber;
};

} // namespace dial
