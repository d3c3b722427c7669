// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "dial/opendiagnostic.h"

#include "dial/portname.h"

#include <QtGlobal>

#include <cstdio>

namespace dial {

QString printableLine(QString text)
{
    for (QChar &c : text) {
        if (c < u' ' || c == u'\x7f')
            c = u'?';
    }
    return text;
}

QString openFailureReason(SerialPort::OpenError error, int err)
{
    using E = SerialPort::OpenError;
    switch (error) {
    case E::NotFound:
        return QStringLiteral("o dispositivo não existe (modems USB costumam ser /dev/ttyACM0 ou /dev/ttyUSB0)");
    case E::PermissionDenied:
        return QStringLiteral("permissão negada; é preciso estar no grupo dialout "
                              "(sudo adduser $USER dialout e entrar de novo na sessão)");
    case E::Busy:
        return QStringLiteral("a porta está em uso por outro programa "
                              "(muitas vezes o ModemManager, que toma os modems para si)");
    case E::NotATerminal:
        return QStringLiteral("não é um dispositivo serial");
    case E::None:
    case E::NoSuchName:
    case E::Other:
        break;
    }
    return err != 0 ? qt_error_string(err) : QStringLiteral("erro desconhecido");
}

QString openFailureLine(const QString &portName, const QByteArray &device,
                        SerialPort::OpenError error, int err)
{
    const QString prefix = QStringLiteral("kuvora: ");
    if (device.isEmpty() || error == SerialPort::OpenError::NoSuchName) {
        const QString use = QStringLiteral(" (use COM1 a COM4 ou o caminho de um dispositivo, como /dev/ttyACM0)");
        if (portName.isEmpty())
            return prefix + QStringLiteral("nenhuma porta escolhida") + use;
        return prefix + QStringLiteral("a porta \"%1\" não corresponde a nenhum dispositivo").arg(printableLine(portName)) + use;
    }
    QString line = prefix
        + QStringLiteral("não foi possível abrir %1: %2")
              .arg(printableLine(QString::fromLocal8Bit(device)), openFailureReason(error, err));
    // A COM name that reaches nothing: the listing shows what is plugged in and
    // the line that maps a COM name to it.
    if (error == SerialPort::OpenError::NotFound && comPortNumber(portName))
        line += QStringLiteral("; veja `kuvora --portas`");
    return line;
}

void printOpenFailure(const QString &portName, const QByteArray &device,
                      SerialPort::OpenError error, int err)
{
    const QByteArray line = openFailureLine(portName, device, error, err).toLocal8Bit() + '\n';
    std::fputs(line.constData(), stderr);
}

} // namespace dial
