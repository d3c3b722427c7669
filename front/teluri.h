// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace principal {

// Whether text begins with the scheme "tel:", in any letter case.
bool hasTelScheme(QStringView text);

// The telephone number of a tel: link (RFC 3966), as a browser hands it over:
// the part before the first ";", percent-escapes decoded, with its visual
// separators. Nothing when the link is not a valid tel: URI.
//
// Valid is the RFC's grammar with two allowances that real links need: a
// local number without ";phone-context=", and the blank as one more visual
// separator (pages write "tel:+55 11 5555-1234"). So the number is either
//   "+" then digits and separators, at least one digit, or
//   hexadecimal digits, "*", "#" and separators, at least one that is not a
//   separator,
// the separators being "-", ".", "(", ")" and the blank. "//" right after the
// scheme is passed over. Each parameter after a ";" needs a name of letters,
// digits and "-", and a value after "=" when there is one. A malformed
// escape, invalid UTF-8 or any control character once decoded makes the
// whole link invalid.
std::optional<QString> telephoneNumberFromUri(QStringView uri);

} // namespace principal
