// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "front/optionscan.h"

#include "front/teluri.h"

namespace principal {

QStringList argumentList(const QStringList &arguments)
{
    QStringList list;
    list.reserve(arguments.size());
    for (const QString &argument : arguments) {
        if (argument.isEmpty())
            continue;
        QString cut = argument.left(MaxArgumentLength);
        if (cut.size() < argument.size() && cut.back().isHighSurrogate())
            cut.chop(1);
        list.append(cut);
    }
    return list;
}

namespace {

QChar charAt(const QString &text, qsizetype i)
{
    return i < text.size() ? text.at(i) : QChar();
}

} // namespace

StartOptions scanOptions(const QStringList &arguments)
{
    StartOptions options;
    const QStringList list = argumentList(arguments);
    // A tel: link comes alone, as the desktop hands it over; it only fills in
    // the number, and the user still presses Enter. Anywhere else on a line
    // it is a host's argument like any other.
    if (list.size() == 1 && hasTelScheme(list.first())) {
        if (const auto number = telephoneNumberFromUri(list.first()))
            options.number = *number;
        return options;
    }
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString &argument = list.at(i);
        if (charAt(argument, 0) != u'/')
            continue;
        const QChar value = charAt(argument, 2);
        switch (charAt(argument, 1).unicode()) {
        case u'p':
            if (value >= u'0' && value <= u'9')
                options.port = StartOptions::Port{value.digitValue() - 1, {}};
            else if (value == u'/' && argument.size() > 3)
                // A device path: something after its first slash. "/p/"
                // alone names no device, and changes nothing.
                options.port = StartOptions::Port{-1, argument.mid(2)};
            break;
        case u't':
            options.tone = value != u'0';
            break;
        case u'n':
            // The next argument is taken whole, and is still read as an option itself.
            options.number = i + 1 < list.size() ? list.at(i + 1) : QString();
            break;
        case u'a':
            options.autoDial = true;
            break;
        default:
            break;
        }
    }
    return options;
}

StartValues startValues(const StartOptions &options)
{
    StartValues values;
    if (options.port)
        values.portIndex = options.port->index;
    // An index outside the list selects no entry and leaves the text empty.
    if (values.portIndex < 0 || values.portIndex >= PortEntries.size()) {
        values.portIndex = -1;
        values.port.clear();
    } else {
        values.port = PortEntries.at(values.portIndex);
    }
    if (options.port && !options.port->path.isEmpty())
        values.port = options.port->path;
    values.tone = options.tone.value_or(LayoutTone);
    values.number = options.number.value_or(QString());
    values.autoDial = options.autoDial;
    return values;
}

} // namespace principal
