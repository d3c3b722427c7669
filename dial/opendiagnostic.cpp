// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "dial/opendiagnostic.h"

#include "dial/comnumber.h"
#include "dial/printableline.h"

#include <QtGlobal>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace dial {

namespace {

// Every line built here starts with this prefix, so a line on standard error names the program it
// came from.
const QString Prefix = QStringLiteral("kuvora: ");

// Device paths, lock file names, group names and command names come from the system as bytes. They
// are decoded with the locale's 8-bit codec and passed through printableLine before they go into a
// message.
QString printable(const QByteArray &bytes)
{
    return printableLine(QString::fromLocal8Bit(bytes));
}

// Gives the clause that openFailureReason puts after "não é uma linha de modem: ". Refusal::None,
// and any value outside the enumerators, leaves the switch and gives an empty string, so the line
// then ends at the colon.
QString refusal(Refusal rule)
{
    switch (rule) {
    case Refusal::VirtualConsole:
        return QStringLiteral("é um console virtual");
    case Refusal::OwnTerminal:
        return QStringLiteral("é /dev/tty, o terminal de quem o abre");
    case Refusal::Console:
        return QStringLiteral("é o console do sistema");
    case Refusal::PtyMultiplexer:
        return QStringLiteral("é /dev/ptmx, que cria pseudoterminais");
    case Refusal::SessionTerminal:
        return QStringLiteral("é o terminal de uma sessão (de um shell), ou não há como saber que não é");
    case Refusal::KernelConsole:
        return QStringLiteral("é um console do sistema, onde o kernel escreve as suas mensagens "
                              "(console= na linha de boot)");
    case Refusal::PidNamespace:
        return QStringLiteral("o programa roda num espaço de processos à parte (um contêiner, um sandbox) e não vê "
                              "as sessões de fora dele, então nenhum pseudoterminal pode ser tido como livre");
    case Refusal::NoSerialHardware:
        return QStringLiteral("o sysfs não mostra porta serial por trás dele");
    case Refusal::Unvouched:
        return QStringLiteral("o sysfs não o conhece (sem /sys não há como confirmar que é uma porta serial)");
    case Refusal::None:
        break;
    }
    return {};
}

// Names the holder as "processo N" or "processo N (name)", leaving the name out when /proc gave
// none. It is empty when holderPid is zero or negative, and busy reads that empty result as
// "holder not known" when it picks its wording.
QString process(const OpenFailure &why)
{
    if (why.holderPid <= 0)
        return {};
    if (why.holderName.isEmpty())
        return QStringLiteral("processo %1").arg(why.holderPid);
    return QStringLiteral("processo %1 (%2)").arg(why.holderPid).arg(printable(why.holderName));
}

// Builds the Busy reason from the holder kind. For example, LockFile with lockFile L, holderPid
// 1234 and holderName ModemManager gives "a porta está em uso: o arquivo de trava L é do processo
// 1234 (ModemManager)" followed by the ModemManager hint.
QString busy(const OpenFailure &why)
{
    const QString inUse = QStringLiteral("a porta está em uso");
    const QString holder = process(why);
    // An exact match on the command name, so the systemctl hint is added only for that holder and
    // never for a holder whose name is unknown.
    const bool modemManager = why.holderName == "ModemManager";
    const QString modemManagerHint = QStringLiteral("; o ModemManager toma os modems para si "
                                                    "(sudo systemctl stop ModemManager)");
    switch (why.holder) {
    case Holder::LockFile:
        return inUse + QStringLiteral(": o arquivo de trava %1 é do %2").arg(printable(why.lockFile), holder)
            + (modemManager ? modemManagerHint : QString());
    // A holderPid of 0 means the locker could not be told, and the wording then says that no one
    // can know which program holds the lock.
    case Holder::Flock:
        return inUse
            + (holder.isEmpty() ? QStringLiteral(": outro programa a trava com flock, e não há como saber qual")
                                : QStringLiteral(": o %1 a trava com flock").arg(holder))
            + (modemManager ? modemManagerHint : QString());
    // The branches go from what is known best to what is known least: open refused, holder plus
    // its keeper, holder alone, several openers, a pseudo-terminal, and finally nothing seen.
    case Holder::Exclusive:
        // Here the open itself was refused, so the holder is only the flock owner from
        // /proc/locks. The hint about a program killed by force is given only when no holder is
        // named.
        if (why.openRefused) {
            const QString readme = QStringLiteral("; se nenhum programa a usa, um programa encerrado à força pode "
                                                  "tê-la deixado assim (veja \"Solução de problemas\" no README)");
            if (!holder.isEmpty())
                return inUse + QStringLiteral(": outro programa a marcou como exclusiva (TIOCEXCL), e a trava "
                                              "flock dela é do %1").arg(holder)
                    + (modemManager ? modemManagerHint : QString());
            return inUse + QStringLiteral(": outro programa a marcou como exclusiva (TIOCEXCL); só o root vê qual "
                                          "(muitas vezes o ModemManager, que toma os modems para si)")
                + readme;
        }
        // The holder's own port keeper also has the port open, so the holder still counts as the
        // only other process, and both pids are named.
        if (!holder.isEmpty() && why.keeperPid > 0)
            return inUse + QStringLiteral(": o %1, o único outro processo que a tem aberta (com o seu guardião da "
                                          "porta, processo %2), a marcou como exclusiva (TIOCEXCL)")
                               .arg(holder).arg(why.keeperPid);
        if (!holder.isEmpty())
            return inUse + QStringLiteral(": o %1, o único outro processo que a tem aberta, a marcou como "
                                          "exclusiva (TIOCEXCL)").arg(holder)
                + (modemManager ? modemManagerHint : QString());
        // Several processes are seen with the port open but no holder is known, so which one set
        // TIOCEXCL cannot be told; the count is printed.
        if (why.openers > 1)
            return inUse + QStringLiteral(": está marcada como exclusiva (TIOCEXCL) por um dos %1 processos que "
                                          "a têm aberta, e não há como saber qual").arg(why.openers);
        // A pseudo-terminal that is exclusive with no opener in sight gets the forced-kill hint
        // instead of the ModemManager guess used for hardware lines below.
        if (why.pseudoTerminal)
            return inUse + QStringLiteral(": está marcada como exclusiva (TIOCEXCL), mas não se vê quem a tem "
                                          "aberta; um programa encerrado à força pode tê-la deixado assim "
                                          "(veja \"Solução de problemas\" no README)");
        return inUse + QStringLiteral(": está marcada como exclusiva (TIOCEXCL) por um programa que não se "
                                      "vê daqui, muitas vezes o ModemManager, que toma os modems para si");
    // Holder::None, and any other value, falls through to the bare "a porta está em uso".
    case Holder::None:
        break;
    }
    return inUse;
}

// The line is converted to the locale's encoding and its newline is added before the single fputs,
// so each message goes to standard error as one write of one line.
void print(const QString &line)
{
    const QByteArray bytes = line.toLocal8Bit() + '\n';
    std::fputs(bytes.constData(), stderr);
}

} // namespace

// Keeps its own Portuguese text for the listed errors. Any other number gives "erro do sistema
// SYMBOL (número N)" when the C library has a symbolic name for it, and "erro do sistema número N"
// when it does not.
QString systemErrorText(int err)
{
    switch (err) {
    case EPERM: return QStringLiteral("operação não permitida");
    case ENOENT: return QStringLiteral("arquivo ou pasta não existe");
    case EINTR: return QStringLiteral("chamada interrompida");
    case EIO: return QStringLiteral("erro de entrada e saída");
    case ENXIO: return QStringLiteral("dispositivo ou endereço não existe");
    case E2BIG: return QStringLiteral("lista de argumentos longa demais");
    case EBADF: return QStringLiteral("descritor de arquivo inválido");
    case EAGAIN: return QStringLiteral("recurso temporariamente indisponível");
    case ENOMEM: return QStringLiteral("memória insuficiente");
    case EACCES: return QStringLiteral("permissão negada");
    case EFAULT: return QStringLiteral("endereço inválido");
    case EBUSY: return QStringLiteral("dispositivo ou recurso ocupado");
    case EEXIST: return QStringLiteral("o arquivo já existe");
    case EXDEV: return QStringLiteral("ligação entre dispositivos diferentes");
    case ENODEV: return QStringLiteral("dispositivo não existe");
    case ENOTDIR: return QStringLiteral("não é uma pasta");
    case EISDIR: return QStringLiteral("é uma pasta");
    case EINVAL: return QStringLiteral("argumento inválido");
    case ENFILE: return QStringLiteral("arquivos abertos demais no sistema");
    case EMFILE: return QStringLiteral("arquivos abertos demais");
    case ENOTTY: return QStringLiteral("não é um terminal");
    case ETXTBSY: return QStringLiteral("arquivo de texto ocupado");
    case EFBIG: return QStringLiteral("arquivo grande demais");
    case ENOSPC: return QStringLiteral("não há espaço livre no dispositivo");
    case EROFS: return QStringLiteral("sistema de arquivos somente para leitura");
    case EMLINK: return QStringLiteral("ligações demais");
    case EPIPE: return QStringLiteral("conexão interrompida (pipe)");
    case EDEADLK: return QStringLiteral("seria criado um impasse de travas");
    case ENAMETOOLONG: return QStringLiteral("nome de arquivo longo demais");
    case ENOLCK: return QStringLiteral("não há travas disponíveis");
    case ENOSYS: return QStringLiteral("função não implementada");
    case ELOOP: return QStringLiteral("ligações simbólicas demais, em laço");
    case EOVERFLOW: return QStringLiteral("valor grande demais para o tipo de dado");
    case EOPNOTSUPP: return QStringLiteral("operação não suportada");
    case ETIMEDOUT: return QStringLiteral("tempo esgotado");
    case ESTALE: return QStringLiteral("referência de arquivo obsoleta");
    case EDQUOT: return QStringLiteral("cota de disco excedida");
    case ENOMEDIUM: return QStringLiteral("nenhuma mídia encontrada");
    case EIDRM: return QStringLiteral("identificador removido");
    case ENOTCONN: return QStringLiteral("o ponto de comunicação não está conectado");
    default:
        break;
    }
    // strerrorname_np is a GNU extension that returns null for a number it has no name for; that
    // null case takes the numbers-only text below.
    if (const char *symbol = ::strerrorname_np(err))
        return QStringLiteral("erro do sistema %1 (número %2)").arg(QString::fromLatin1(symbol)).arg(err);
    return QStringLiteral("erro do sistema número %1").arg(err);
}

// Picks the reason by kind. None, NoSuchName and Other have no text of their own, so they fall to
// the errno text, or to "erro desconhecido" when errnoValue is 0.
QString openFailureReason(const OpenFailure &why)
{
    switch (why.kind) {
    case OpenError::NotFound:
        return QStringLiteral("o dispositivo não existe (modems USB costumam ser /dev/ttyACM0 ou /dev/ttyUSB0)");
    case OpenError::PermissionDenied:
        // Only the exact group "dialout" gets the adduser hint. Any other non-empty group is
        // named, and an empty group gives a bare "permissão negada".
        if (why.group == "dialout")
            return QStringLiteral("permissão negada; é preciso estar no grupo dialout "
                                  "(sudo adduser $USER dialout e entrar de novo na sessão)");
        if (!why.group.isEmpty())
            return QStringLiteral("permissão negada (o dispositivo é do grupo %1)").arg(printable(why.group));
        return QStringLiteral("permissão negada");
    case OpenError::Busy:
        return busy(why);
    case OpenError::NotATerminal:
        return QStringLiteral("não é um dispositivo serial");
    case OpenError::NotAModemLine:
        return QStringLiteral("não é uma linha de modem: ") + refusal(why.refusal);
    case OpenError::NoProc:
        return QStringLiteral("o /proc não está montado (ou não mostra este processo), e sem ele não há como "
                              "conferir a porta antes de abri-la");
    case OpenError::None:
    case OpenError::NoSuchName:
    case OpenError::Other:
        break;
    }
    // For example, errnoValue EIO gives "erro de entrada e saída", and errnoValue 0 gives "erro
    // desconhecido".
    return why.errnoValue != 0 ? systemErrorText(why.errnoValue) : QStringLiteral("erro desconhecido");
}

// An empty device or NoSuchName means the name failed before any open was tried, so the line
// reports the name itself and lists the forms that are accepted, not a reason from
// openFailureReason.
QString openFailureLine(const QString &portName, const QByteArray &device, const OpenFailure &why)
{
    if (device.isEmpty() || why.kind == OpenError::NoSuchName) {
        const QString use = QStringLiteral(" (use COM1 a COM4 ou o caminho de um dispositivo, como /dev/ttyACM0)");
        // An empty portName means no port was chosen at all, which is told apart from a name that
        // matches nothing.
        if (portName.isEmpty())
            return Prefix + QStringLiteral("nenhuma porta escolhida") + use;
        return Prefix + QStringLiteral("a porta \"%1\" não corresponde a nenhum dispositivo").arg(printableLine(portName)) + use;
    }
    // For example, device /dev/ttyACM0 with kind NotAModemLine and refusal Console gives "kuvora:
    // não foi possível abrir /dev/ttyACM0: não é uma linha de modem: é o console do sistema".
    QString line = Prefix + QStringLiteral("não foi possível abrir %1: %2").arg(printable(device), openFailureReason(why));
    // A COM name that reaches nothing: the listing shows what is plugged in and
    // the line that maps a COM name to it.
    if (why.kind == OpenError::NotFound && comPortNumber(portName))
        line += QStringLiteral("; veja `kuvora --portas`");
    return line;
}

// Reports a port that stopped taking data partway through a dial, saying that the rest of the dial
// was not sent.
QString stallLine(const QByteArray &device)
{
    return Prefix
        + QStringLiteral("%1 parou de aceitar dados; o resto da discagem não foi enviado").arg(printable(device));
}

// An err of 0 means the port stopped taking data, not that a write failed. Any other value is
// described with Qt's qt_error_string, not with systemErrorText.
QString dialNotSentReason(int err)
{
    if (err == 0)
        return QStringLiteral("a porta parou de aceitar dados");
    return QStringLiteral("a escrita falhou: ") + qt_error_string(err);
}

QString dialNotSentLine(const QByteArray &device, const int err)
{
    return Prefix
        + QStringLiteral("o comando de discagem não chegou a %1: %2; a discagem não foi efetuada")
              .arg(printable(device), dialNotSentReason(err));
}

// The wording depends on err: ENOENT gives "not found", EACCES gives "not executable", any other
// non-zero value gives its systemErrorText in parentheses, and 0 gives "did not answer as the
// keeper". The consequence of dialling without the keeper is added in every case.
QString noKeeperLine(const QByteArray &path, int err)
{
    const QString what = err == ENOENT ? QStringLiteral("não foi encontrado")
        : err == EACCES                ? QStringLiteral("não é executável")
        : err != 0                     ? QStringLiteral("não pôde ser iniciado (%1)").arg(systemErrorText(err))
                                       : QStringLiteral("não respondeu como o guardião da porta");
    return Prefix
        + QStringLiteral("%1 %2; a discagem segue sem ele, e se o Kuvora for encerrado à força (kill -9) durante "
                         "uma discagem, a porta fica exclusiva e sem o processamento de saída (veja \"Solução de "
                         "problemas\" no README)")
              .arg(printable(path), what);
}

// These wrappers each build their line with the matching function above and send it to standard
// error through print.
void printOpenFailure(const QString &portName, const QByteArray &device, const OpenFailure &why)
{
    print(openFailureLine(portName, device, why));
}

void printStall(const QByteArray &device)
{
    print(stallLine(device));
}

void printDialNotSent(const QByteArray &device, int err)
{
    print(dialNotSentLine(device, err));
}

} // namespace dial
