// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dial/dialrequest.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace principal {

// What the command line presets in the window. Each field is set only when
// an option asked for it; a later option replaces what an earlier one set.
struct StartOptions
{
    // The port box: an entry by index (an index outside the list leaves no
    // entry selected and an empty text), or a device path as its text.
    struct Port
    {
        int index = -1;
        QString path; // when not empty: this text, no entry selected
        bool operator==(const Port &) const = default;
    };

    std::optional<Port> port;
    std::optional<bool> tone;
    std::optional<QString> number;
    bool autoDial = false;

    bool operator==(const StartOptions &) const = default;
};

// An argument keeps at most this many characters.
inline constexpr qsizetype MaxArgumentLength = 4096;

// The argument list as the dialler's hosts build it, from the arguments that
// follow the program's name: an empty argument is no argument (the next one
// takes its place) and an argument is cut at the limit.
QStringList argumentList(const QStringList &arguments);

// Reads "/p", "/t", "/n" and "/a" from the arguments that follow the
// program's name. Only the second character chooses, in lower case; anything
// that is not understood is passed over without a word. "/p/" followed by a
// path (at least one character after that slash) sets the port box's text to
// the path. A tel: link that is the only argument sets the number, as "/n"
// would (see teluri.h); a tel: link among other arguments is ignored like any
// other argument that is no option.
StartOptions scanOptions(const QStringList &arguments);

// What the window's controls start with, before any option: the port box's
// entries with the second, "COM2", selected, and tone dialling. Named here and
// nowhere else, the form layout included: an auto-dial needs them before any
// widget exists, and the window takes them from the start values.
inline const QStringList PortEntries = {QStringLiteral("COM1"), QStringLiteral("COM2"),
                                        QStringLiteral("COM3"), QStringLiteral("COM4")};
inline constexpr int LayoutPortIndex = 1;
inline constexpr bool LayoutTone = true;

// What the port box, the radio buttons and the number field start with: the
// values above with the options applied. The command line is scanned once,
// at start-up, into these; the window's creation sets its controls from them,
// and an auto-dial, which starts before the window is built, dials them.
struct StartValues
{
    int portIndex = LayoutPortIndex; // the entry selected; -1 for none
    QString port = PortEntries.at(LayoutPortIndex); // the port box's text
    bool tone = LayoutTone;
    QString number;
    bool autoDial = false;

    dial::DialRequest dialRequest() const
    {
        return {port, number, tone ? dial::DialMode::Tone : dial::DialMode::Pulse};
    }
};

StartValues startValues(const StartOptions &options);

} // namespace principal
