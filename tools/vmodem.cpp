// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
//
// kuvora-vmodem: a Hayes modem that lives on a pseudo-terminal, so the dialler
// can be run and tested without a modem. Its first line of output is the
// device path to give the dialler as the port; every byte the dialler writes
// then follows in readable form. What it answers can be scripted, for the
// answers a telephone line gives (busy, no dial tone, ...) and for modems
// that behave otherwise than most.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr std::string_view usage =
    "uso: kuvora-vmodem [--quiet] [--raw ARQUIVO] [--sent ARQUIVO] [--once]\n"
    "                   [--dial-result TEXTO] [--flood BYTES] [--keep-dialling]\n"
    "                   [--hang-up-result TEXTO]\n"
    "Modem Hayes virtual num pseudoterminal. A primeira linha da saída é o\n"
    "caminho do dispositivo a usar como porta; depois vem, legível, cada byte\n"
    "recebido (\\r, \\n, \\0, \\\\ e \\xHH; uma quebra de linha após cada \\n\n"
    "recebido e ao fim de cada bloco lido).\n"
    "  --quiet        não ecoa nem responde; só registra o que recebe\n"
    "  --raw ARQUIVO  acrescenta também os bytes recebidos, exatos, ao ARQUIVO\n"
    "  --sent ARQUIVO acrescenta ao ARQUIVO, exato, o que o modem respondeu,\n"
    "                 depois de tê-lo escrito na porta\n"
    "  --once         termina quando o outro lado fecha a porta depois de ter\n"
    "                 escrito algo (sem ela, roda até SIGINT ou SIGTERM)\n"
    "Sem --quiet, ecoa o que recebe e responde \"\\r\\nOK\\r\\n\" a cada linha de\n"
    "comando terminada em CR. Um comando ATD disca: não há\n"
    "resposta enquanto a chamada chama, e qualquer byte recebido então (menos\n"
    "o LF logo após o CR) interrompe a discagem com \"\\r\\nNO CARRIER\\r\\n\",\n"
    "como fazem os modems. Para que o eco não volte ao modem, o eco local do\n"
    "terminal é desligado (o resto das configurações fica como o sistema as cria).\n"
    "  --dial-result TEXTO    a discagem termina logo com TEXTO (por exemplo\n"
    "                         \"\\r\\nBUSY\\r\\n\" ou \"7\\r\"; escapes \\r \\n \\\\ \\xHH)\n"
    "  --flood BYTES          logo após o comando de discagem (e antes do\n"
    "                         resultado), BYTES bytes de ruído sem fim de linha\n"
    "  --keep-dialling        bytes recebidos durante a discagem não a\n"
    "                         interrompem; só um ATH com CR a termina\n"
    "  --hang-up-result TEXTO a resposta a ATH (vazia: nenhuma; um modem que\n"
    "                         nunca confirma que desligou)\n";

volatile sig_atomic_t stopRequested = 0;

void requestStop(int)
{
    stopRequested = 1;
}

struct Options
{
    bool quiet = false;
    bool once = false;
    const char *rawPath = nullptr;
    const char *sentPath = nullptr;
    bool keepDialling = false;
    std::string dialResult;
    bool hasDialResult = false;
    size_t flood = 0;
    std::string hangUpResult = "\r\nOK\r\n";
};

// "\r", "\n", "\\" and "\xHH" in a scripted answer.
bool unescape(std::string_view text, std::string &out)
{
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size())
            return false;
        switch (text[i]) {
        case 'r': out += '\r'; break;
        case 'n': out += '\n'; break;
        case '\\': out += '\\'; break;
        case 'x': {
            const std::string hex(text.substr(i + 1, 2));
            char *end = nullptr;
            const long value = std::strtol(hex.c_str(), &end, 16);
            if (hex.size() != 2 || *end != '\0')
                return false;
            out += char(value);
            i += 2;
            break;
        }
        default: return false;
        }
    }
    return true;
}

void appendReadable(std::string &out, unsigned char byte)
{
    switch (byte) {
    case '\r': out += "\\r"; return;
    case '\n': out += "\\n\n"; return;
    case '\0': out += "\\0"; return;
    case '\\': out += "\\\\"; return;
    }
    if (byte >= 0x20 && byte < 0x7f) {
        out += char(byte);
        return;
    }
    static constexpr char hex[] = "0123456789abcdef";
    out += "\\x";
    out += hex[byte >> 4];
    out += hex[byte & 0x0f];
}

bool writeAll(int fd, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

void pause(long milliseconds)
{
    const timespec interval{0, milliseconds * 1000000L};
    nanosleep(&interval, nullptr);
}

// What the modem sends back: in command mode the echo of every character,
// and the result code once a command line ends with CR; while it dials,
// nothing, until a byte from the other side interrupts the dial.
class CommandLine final
{
public:
    explicit CommandLine(const Options &options) : options(options) {}

    std::string answer(const char *data, size_t size)
    {
        std::string reply;
        for (size_t i = 0; i < size; ++i) {
            const char c = data[i];
            if (dialling && !options.keepDialling) {
                // The LF that follows the dial command's CR is part of its line end.
                if (c == '\n' && justDialled)
                    continue;
                dialling = false;
                reply += "\r\nNO CARRIER\r\n";
                continue; // the byte that interrupts is not echoed
            }
            justDialled = false;
            reply += c;
            if (c == '\r') {
                reply += result();
                line.clear();
            } else if (c != '\n' && line.size() < maxLine) {
                line += c;
            }
        }
        return reply;
    }

    // What follows a dial command's echo: the noise, then the result that
    // ends the dial.
    std::string dialOutcome()
    {
        if (!startedDial)
            return {};
        startedDial = false;
        if (options.hasDialResult)
            dialling = false;
        std::string outcome;
        outcome.reserve(options.flood + options.dialResult.size());
        // Bytes of every kind but line ends and the terminal's control characters.
        for (size_t i = 0; i < options.flood; ++i) {
            const unsigned char byte = static_cast<unsigned char>(0x20 + (i * 7919) % 0xe0);
            outcome += char(byte == 0x7f ? 'x' : byte);
        }
        return outcome + options.dialResult;
    }

    void reset()
    {
        line.clear();
        dialling = justDialled = startedDial = false;
    }

private:
    std::string result()
    {
        const std::string command = upper(line);
        // Characters before "AT" are no part of a command (the line's noise).
        const size_t at = command.find("AT");
        if (at == std::string::npos)
            return {};
        if (command.compare(at, 3, "ATD") == 0) {
            dialling = justDialled = startedDial = true;
            return {};
        }
        if (command.compare(at, 3, "ATH") == 0) {
            dialling = false;
            return options.hangUpResult;
        }
        return "\r\nOK\r\n";
    }

    static std::string upper(std::string text)
    {
        for (char &c : text) {
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
        }
        return text;
    }

    static constexpr size_t maxLine = 256;
    const Options &options;
    std::string line;
    bool dialling = false;
    bool justDialled = false;
    bool startedDial = false;
};

// Writes all of data, waiting while the other side does not read, for at most
// about ten seconds (a flood may be larger than the terminal holds).
bool sendAll(int fd, const char *data, size_t size)
{
    int waits = 0;
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n > 0) {
            data += n;
            size -= size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            return false;
        pollfd writable{fd, POLLOUT, 0};
        if (poll(&writable, 1, 100) == 0 && ++waits > 100)
            return false;
    }
    return true;
}

int fail(const char *what)
{
    std::fprintf(stderr, "kuvora-vmodem: %s: %s\n", what, std::strerror(errno));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--quiet") {
            options.quiet = true;
        } else if (arg == "--once") {
            options.once = true;
        } else if (arg == "--raw" && i + 1 < argc) {
            options.rawPath = argv[++i];
        } else if (arg == "--sent" && i + 1 < argc) {
            options.sentPath = argv[++i];
        } else if (arg == "--keep-dialling") {
            options.keepDialling = true;
        } else if (arg == "--dial-result" && i + 1 < argc && unescape(argv[i + 1], options.dialResult)) {
            options.hasDialResult = true;
            ++i;
        } else if (arg == "--hang-up-result" && i + 1 < argc && unescape(argv[i + 1], options.hangUpResult)) {
            ++i;
        } else if (arg == "--flood" && i + 1 < argc && std::strspn(argv[i + 1], "0123456789") == std::strlen(argv[i + 1])
                   && argv[i + 1][0] != '\0') {
            options.flood = size_t(std::strtoull(argv[++i], nullptr, 10));
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(usage.data(), stdout);
            return 0;
        } else {
            std::fputs(usage.data(), stderr);
            return 2;
        }
    }

    int raw = -1;
    if (options.rawPath) {
        raw = ::open(options.rawPath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (raw < 0)
            return fail(options.rawPath);
    }
    int sent = -1;
    if (options.sentPath) {
        sent = ::open(options.sentPath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (sent < 0)
            return fail(options.sentPath);
    }

    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0)
        return fail("posix_openpt");
    if (grantpt(master) != 0 || unlockpt(master) != 0)
        return fail("grantpt/unlockpt");
    char slavePath[128];
    if (ptsname_r(master, slavePath, sizeof slavePath) != 0)
        return fail("ptsname");
    // The terminal's echo, on by default, would hand every answer straight
    // back to the modem as if the dialler had written it: an endless loop.
    if (!options.quiet) {
        termios settings{};
        if (tcgetattr(master, &settings) == 0) {
            settings.c_lflag &= ~tcflag_t(ECHO | ECHOE | ECHOK | ECHONL | ECHOCTL | ECHOKE | ECHOPRT);
            tcsetattr(master, TCSANOW, &settings);
        }
    }
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);

    struct sigaction action{};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);

    std::printf("%s\n", slavePath);
    std::fflush(stdout);

    CommandLine commandLine(options);
    bool receivedSinceOpen = false;
    char buffer[4096];
    std::string readable;
    while (!stopRequested) {
        pollfd watched{master, POLLIN, 0};
        if (poll(&watched, 1, 200) <= 0)
            continue;
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n > 0) {
            receivedSinceOpen = true;
            if (raw >= 0 && !writeAll(raw, buffer, size_t(n)))
                return fail(options.rawPath);
            readable.clear();
            for (ssize_t i = 0; i < n; ++i)
                appendReadable(readable, static_cast<unsigned char>(buffer[i]));
            if (readable.back() != '\n')
                readable += '\n';
            std::fwrite(readable.data(), 1, readable.size(), stdout);
            std::fflush(stdout);
            if (!options.quiet) {
                // Answers that find no room are dropped, as on a line nobody reads.
                std::string reply = commandLine.answer(buffer, size_t(n));
                writeAll(master, reply.data(), reply.size());
                // A dial's outcome waits for room: a flood is more than the terminal holds.
                const std::string outcome = commandLine.dialOutcome();
                sendAll(master, outcome.data(), outcome.size());
                reply += outcome;
                if (sent >= 0 && !writeAll(sent, reply.data(), reply.size()))
                    return fail(options.sentPath);
            }
            continue;
        }
        if (n < 0 && (errno == EINTR || (errno == EAGAIN && !(watched.revents & POLLHUP))))
            continue;
        // EIO: no one has the device open. The master reports that at once
        // and keeps reporting it, so wait a little instead of polling again.
        if (receivedSinceOpen && options.once)
            break;
        receivedSinceOpen = false;
        commandLine.reset();
        pause(50);
    }
    return 0;
}
