// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
// tel: links as a browser or a desktop hands them over.
#include "fuzzcheck.h"

#include "front/teluri.h"

using namespace principal;

namespace {

bool allowedInNumber(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')
        || QStringView(u"*#+-.() ").contains(c);
}

bool isSeparator(QChar c)
{
    return QStringView(u"-.() ").contains(c);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString uri = QString::fromUtf8(fuzzBytes(data, size));
    const std::optional<QString> number = telephoneNumberFromUri(uri);
    if (!number)
        return 0;

    FUZZ_REQUIRE(hasTelScheme(uri));
    // What goes into the number field, and from there to the modem, is a
    // telephone number and nothing else: above all no control character that
    // could end the dial command or start another.
    FUZZ_REQUIRE(!number->isEmpty());
    FUZZ_REQUIRE(std::all_of(number->begin(), number->end(), allowedInNumber));
    FUZZ_REQUIRE(number->lastIndexOf(u'+') <= 0);
    FUZZ_REQUIRE(!std::all_of(number->begin(), number->end(), [](QChar c) { return isSeparator(c) || c == u'+'; }));
    // Written back as a link, the number reads as itself.
    FUZZ_REQUIRE(telephoneNumberFromUri(QStringLiteral("tel:") + *number) == number);
    return 0;
}
