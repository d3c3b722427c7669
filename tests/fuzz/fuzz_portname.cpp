// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
// Port names as typed into the port box or given after "/p".
#include "fuzzcheck.h"

#include "dial/portmap.h"
#include "dial/portname.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    // The first byte chooses how the rest becomes text: UTF-8 as typed, or
    // raw UTF-16.
    const bool utf16 = !bytes.isEmpty() && (bytes.front() & 1);
    const QString name = utf16 ? fuzzUtf16(bytes.mid(1)) : QString::fromUtf8(bytes.mid(1));

    const QByteArray path = dial::devicePathForPort(name, dial::PortMap{});
    if (name.startsWith(u'/')) {
        FUZZ_REQUIRE(path == QFile::encodeName(name));
        return 0;
    }
    if (path.isEmpty())
        return 0;

    // Anything else that resolves is "COM" and the canonical decimal of the
    // serial line's number plus one, and names that line and no other file.
    const QByteArray prefix = "/dev/ttyS";
    FUZZ_REQUIRE(path.startsWith(prefix));
    const QByteArray digits = path.mid(prefix.size());
    FUZZ_REQUIRE(!digits.isEmpty());
    FUZZ_REQUIRE(std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }));
    FUZZ_REQUIRE(digits == "0" || digits.front() != '0');
    bool ok = false;
    const qulonglong line = digits.toULongLong(&ok);
    FUZZ_REQUIRE(ok);
    FUZZ_REQUIRE(name.size() > 3);
    FUZZ_REQUIRE(name.first(3).compare(u"COM", Qt::CaseInsensitive) == 0);
    FUZZ_REQUIRE(name.sliced(3) == QString::number(line + 1));
    return 0;
}
