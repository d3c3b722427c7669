// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
// The content of a UUCP lock file, which anyone may have written; and the
// same bytes as a device's path, for the names its lock files may bear.
#include "fuzzcheck.h"

#include "dial/uucplock.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray content = fuzzBytes(data, size);

    // Each name is one file name in a lock folder, never a path.
    const QByteArrayList names = dial::uucpLockNames(content);
    for (const QByteArray &name : names) {
        FUZZ_REQUIRE(!name.isEmpty());
        FUZZ_REQUIRE(!name.contains('/'));
    }
    FUZZ_REQUIRE(names.size() <= 2);
    FUZZ_REQUIRE(content.endsWith('/') || names.value(0) == content.mid(content.lastIndexOf('/') + 1));

    const pid_t pid = dial::uucpLockPid(content);
    FUZZ_REQUIRE(pid >= 0);
    if (pid == 0)
        return 0;
    // A pid comes only from a short file: its decimal, blanks around it, or
    // exactly four bytes holding it.
    FUZZ_REQUIRE(content.size() <= 64);
    std::int32_t binary = 0;
    if (content.size() == 4)
        std::memcpy(&binary, content.constData(), sizeof binary);
    // The decimal, with blanks around it, perhaps a plus sign and leading zeros.
    QByteArray digits = content.trimmed();
    if (digits.startsWith('+'))
        digits.remove(0, 1);
    while (digits.size() > 1 && digits.front() == '0')
        digits.remove(0, 1);
    const bool asText = !content.contains('\0') && digits == QByteArray::number(pid);
    FUZZ_REQUIRE(asText || binary == pid);
    return 0;
}
