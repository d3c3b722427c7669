// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
// The content of a portas.conf, which its owner may have written any way at all.
#include "fuzzcheck.h"

#include "dial/portmap.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray content = fuzzBytes(data, size);
    const QString file = QStringLiteral("/etc/xdg/kuvora/portas.conf");
    QStringList told;
    dial::PortMap map;
    map.readText(content, file, [&](const QString &line) { told.append(line); });

    // Every warning is one line of its own about this file.
    for (const QString &line : std::as_const(told)) {
        FUZZ_REQUIRE(line.startsWith(QStringLiteral("kuvora: ") + file + QStringLiteral(": ")));
        FUZZ_REQUIRE(!line.contains(u'\n') && !line.contains(u'\r'));
    }
    // Every entry maps a COM number to an absolute path; no entry without one.
    uint previous = 0;
    const QList<dial::PortMap::Entry> entries = map.entries();
    for (const dial::PortMap::Entry &entry : entries) {
        FUZZ_REQUIRE(entry.number > previous);
        previous = entry.number;
        FUZZ_REQUIRE(entry.device.startsWith('/'));
        FUZZ_REQUIRE(entry.file == file);
        FUZZ_REQUIRE(map.device(entry.number) == entry.device);
    }
    // No more entries than lines that could hold one.
    FUZZ_REQUIRE(entries.size() <= content.count('=') );

    // Read for one number, as a dial reads it: the same warnings, and that
    // number's entry alone; for a number the map has, and for one it has not.
    const uint absent = entries.isEmpty() ? 1 : entries.back().number + 1;
    for (const uint number : {entries.isEmpty() ? absent : entries.front().number, absent}) {
        QStringList toldForOne;
        dial::PortMap one;
        one.readText(content, file, [&](const QString &line) { toldForOne.append(line); }, number);
        FUZZ_REQUIRE(toldForOne == told);
        FUZZ_REQUIRE(one.device(number) == map.device(number));
        FUZZ_REQUIRE(one.entries().size() == (map.device(number) ? 1 : 0));
    }
    return 0;
}
