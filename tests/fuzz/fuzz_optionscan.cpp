// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
// Command lines as a host program builds them, tel: links included.
#include "fuzzcheck.h"

#include "front/optionscan.h"

using namespace principal;

namespace {

bool anyStartsWith(const QStringList &arguments, QStringView start, Qt::CaseSensitivity cs = Qt::CaseSensitive)
{
    return std::any_of(arguments.begin(), arguments.end(),
                       [=](const QString &argument) { return argument.startsWith(start, cs); });
}

bool endsInsidePair(const QString &text)
{
    return !text.isEmpty() && text.back().isHighSurrogate();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // One argument per NUL-separated piece, decoded as the program decodes argv.
    QStringList arguments;
    for (const QByteArray &piece : fuzzBytes(data, size).split('\0'))
        arguments.append(QString::fromUtf8(piece));

    const StartOptions options = scanOptions(arguments);

    // An empty argument is no argument.
    QStringList withoutEmpty = arguments;
    withoutEmpty.removeAll(QString());
    FUZZ_REQUIRE(scanOptions(withoutEmpty) == options);

    FUZZ_REQUIRE(options.autoDial == anyStartsWith(arguments, u"/a"));
    FUZZ_REQUIRE(options.tone.has_value() == anyStartsWith(arguments, u"/t"));
    // A tel: link counts only as the one argument.
    const bool lonelyLink = withoutEmpty.size() == 1 && withoutEmpty.first().startsWith(u"tel:", Qt::CaseInsensitive);
    if (!anyStartsWith(arguments, u"/n") && !lonelyLink)
        FUZZ_REQUIRE(!options.number);

    if (options.port) {
        if (options.port->path.isEmpty()) {
            FUZZ_REQUIRE(options.port->index >= -1 && options.port->index <= 8);
        } else {
            FUZZ_REQUIRE(options.port->index == -1);
            // Something after its first slash: "/p/" names no path.
            FUZZ_REQUIRE(options.port->path.startsWith(u'/') && options.port->path.size() >= 2);
            FUZZ_REQUIRE(options.port->path.size() <= MaxArgumentLength);
            FUZZ_REQUIRE(!endsInsidePair(options.port->path));
        }
    }
    if (options.number) {
        FUZZ_REQUIRE(options.number->size() <= MaxArgumentLength);
        FUZZ_REQUIRE(!endsInsidePair(*options.number));
    }
    return 0;
}
