// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
//
// kuvora-vmodem: a Hayes modem that lives on a pseudo-terminal, so the dialler
// can be run and tested without a modem. Its first line of output is the
// device path to give the dialler as the port; every byte the dialler writes
// then follows in readable form.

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
    "uso: kuvora-vmodem [--quiet] [--raw ARQUIVO] [--once]\n"
    "Modem Hayes virtual num pseudoterminal. A primeira linha da saída é o\n"
    "caminho do dispositivo a usar como porta; depois vem, legível, cada byte\n"
    "recebido (\\r, \\n, \\0, \\\\ e \\xHH; uma quebra de linha após cada \\n\n"
    "recebido e ao fim de cada bloco lido).\n"
    "  --quiet        não ecoa nem responde; só registra o que recebe\n"
    "  --raw ARQUIVO  acrescenta também os bytes recebidos, exatos, ao ARQUIVO\n"
    "  --once         termina quando o outro lado fecha a porta depois de ter\n"
    "                 escrito algo (sem ela, roda até SIGINT ou SIGTERM)\n"
    "Sem --quiet, ecoa o que recebe e responde \"\\r\\nOK\\r\\n\" a cada linha de\n"
    "comando terminada em CR; para que o eco não volte ao modem, o eco local do\n"
    "terminal é desligado (o resto das configurações fica como o sistema as cria).\n";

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
};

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

// What a modem in command mode sends back: the echo of every character, and
// the result code once a command line ends with CR.
class CommandLine final
{
public:
    std::string answer(const char *data, size_t size)
    {
        std::string reply;
        for (size_t i = 0; i < size; ++i) {
            const char c = data[i];
            reply += c;
            if (c == '\r') {
                if (!line.empty())
                    reply += "\r\nOK\r\n";
                line.clear();
            } else if (c != '\n' && line.size() < maxLine) {
                line += c;
            }
        }
        return reply;
    }

    void reset() { line.clear(); }

private:
    static constexpr size_t maxLine = 256;
    std::string line;
};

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

    CommandLine commandLine;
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
                const std::string reply = commandLine.answer(buffer, size_t(n));
                writeAll(master, reply.data(), reply.size());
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
