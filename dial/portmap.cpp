// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "dial/portmap.h"

#include "dial/filedescriptor.h"
#include "dial/comnumber.h"
#include "dial/opendiagnostic.h"
#include "dial/printableline.h"

#include <QFile>
#include <QMutex>
#include <QScopeGuard>
#include <QStandardPaths>

#include <array>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dial {

namespace {

const QString FileName = QStringLiteral("kuvora/portas.conf");
const QString Section = QStringLiteral("portas");

// A map of any use is a few lines long; a larger file is no map of ours.
constexpr qsizetype LargestFile = 16 << 20;
// Warnings said one by one for one file; the rest are counted.
constexpr qsizetype WarningsShown = 10;

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The text of a value: blanks around it dropped, double quotes removed (a
// blank or ";" inside them kept), backslash escapes as in C, and ";" outside
// quotes starting a comment.
QString valueText(QByteArrayView raw)
{
    QByteArray out;
    out.reserve(raw.size());
    qsizetype kept = 0; // out's length up to its last character that is no trailing blank
    bool quoted = false;
    qsizetype i = 0;
    while (i < raw.size() && isBlank(raw[i]))
        ++i;
    for (; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '"') {
            quoted = !quoted;
            kept = out.size();
            continue;
        }
        if (c == ';' && !quoted)
            break;
        if (c == '\\' && i + 1 < raw.size()) {
            const char e = raw[++i];
            char decoded = e;
            switch (e) {
            case 'a': decoded = '\a'; break;
            case 'b': decoded = '\b'; break;
            case 'f': decoded = '\f'; break;
            case 'n': decoded = '\n'; break;
            case 'r': decoded = '\r'; break;
            case 't': decoded = '\t'; break;
            case 'v': decoded = '\v'; break;
            case 'x': {
                int code = 0;
                int digits = 0;
                while (digits < 2 && i + 1 < raw.size() && hexDigit(raw[i + 1]) >= 0) {
                    code = code * 16 + hexDigit(raw[++i]);
                    ++digits;
                }
                decoded = digits > 0 ? char(code) : 'x';
                break;
            }
            default:
                if (e >= '0' && e <= '7') {
                    int code = e - '0';
                    for (int digits = 1; digits < 3 && i + 1 < raw.size() && raw[i + 1] >= '0' && raw[i + 1] <= '7'; ++digits)
                        code = code * 8 + (raw[++i] - '0');
                    decoded = char(code & 0xff);
                }
                break;
            }
            out.append(decoded);
            kept = out.size();
            continue;
        }
        out.append(c);
        if (quoted || !isBlank(c))
            kept = out.size();
    }
    out.truncate(kept);
    return QString::fromUtf8(out);
}

// n of a name "COMn" written in ASCII, as comPortNumber takes it; nothing
// for any other name, and for one that is not ASCII (which comPortNumber
// then judges). A map's names are read with this, without making text of
// each.
std::optional<uint> asciiComNumber(QByteArrayView name, bool &ascii)
{
    ascii = true;
    for (const char c : name) {
        if (uchar(c) >= 0x80) {
            ascii = false;
            return std::nullopt;
        }
    }
    if (name.size() <= 3 || (name[0] | 0x20) != 'c' || (name[1] | 0x20) != 'o' || (name[2] | 0x20) != 'm'
        || name[3] == '0')
        return std::nullopt;
    uint number = 0;
    for (const char c : name.sliced(3)) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const uint digit = uint(c - '0');
        if (number > (std::numeric_limits<uint>::max() - digit) / 10)
            return std::nullopt;
        number = number * 10 + digit;
    }
    return number;
}

// The COM numbers of a file's entries so far, each with where its name is
// written in the file's text: a table of its own, open addressing, grown by
// doubling; where each name is written fits in 32 bits, as a map is at most
// LargestFile long. A large map is mostly entries, and one allocation for
// each would be most of the time it takes to read.
class SeenNumbers final
{
public:
    // Where the name of an earlier entry with number starts in the text;
    // nothing if there is none, and then this one's, at, is kept.
    std::optional<quint32> firstOrAdd(uint number, quint32 at)
    {
        if (2 * (count + 1) > table.size())
            grow();
        for (std::size_t i = place(number);; i = (i + 1) & (table.size() - 1)) {
            if (table[i].number == number)
                return table[i].at;
            if (table[i].number == 0) {
                table[i] = {number, at};
                ++count;
                return std::nullopt;
            }
        }
    }

private:
    struct Slot
    {
        uint number; // 0: empty; a COM number is 1 or more
        quint32 at;
    };

    // Fibonacci hashing: the top bits of the number times 2^64 / φ.
    std::size_t place(uint number) const
    {
        return std::size_t((quint64(number) * 0x9E3779B97F4A7C15ULL) >> shift);
    }

    void grow()
    {
        std::vector<Slot> old(table.empty() ? 64 : table.size() * 2);
        old.swap(table);
        shift = 64 - std::countr_zero(table.size());
        for (const Slot &slot : old) {
            if (slot.number == 0)
                continue;
            std::size_t i = place(slot.number);
            while (table[i].number != 0)
                i = (i + 1) & (table.size() - 1);
            table[i] = slot;
        }
    }

    std::vector<Slot> table;
    int shift = 64;
    std::size_t count = 0;
};

void toStandardError(const QString &line)
{
    std::fputs((line.toLocal8Bit() + '\n').constData(), stderr);
}

} // namespace

QStringList PortMap::configFolders()
{
    return QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
}

QStringList PortMap::files(const QStringList &folders)
{
    QStringList read;
    QStringList files;
    for (const QString &folder : folders) {
        // A folder named twice ($XDG_CONFIG_HOME also in $XDG_CONFIG_DIRS) is read once.
        if (folder.isEmpty() || read.contains(folder))
            continue;
        read.append(folder);
        files.append(folder + u'/' + FileName);
    }
    return files;
}

PortMap PortMap::read(const QStringList &folders, const Warn &warn, std::optional<uint> only)
{
    PortMap map;
    for (const QString &file : files(folders)) {
        if (const std::optional<QByteArray> content = readFile(file, warn))
            map.readText(*content, file, warn, only);
    }
    return map;
}

const PortMap &PortMap::forThisProcess()
{
    static const PortMap map = read(configFolders(), toStandardError);
    return map;
}

std::optional<QByteArray> PortMap::deviceForThisProcess(uint number)
{
    static QMutex mutex;
    const QMutexLocker lock(&mutex);
    // The files' text as first read: a later number is looked up in the
    // same map, and its warnings are not said again.
    static std::optional<std::vector<std::pair<QString, QByteArray>>> texts;
    PortMap map;
    if (!texts) {
        texts.emplace();
        for (const QString &file : files(configFolders())) {
            if (std::optional<QByteArray> content = readFile(file, toStandardError)) {
                map.readText(*content, file, toStandardError, number);
                texts->emplace_back(file, std::move(*content));
            }
        }
    } else {
        for (const auto &[file, content] : std::as_const(*texts))
            map.readText(content, file, [](const QString &) {}, number);
    }
    return map.device(number);
}

std::optional<QByteArray> PortMap::device(uint number) const
{
    const auto found = byNumber.find(number);
    if (found == byNumber.end())
        return std::nullopt;
    return found->second.device;
}

QList<PortMap::Entry> PortMap::entries() const
{
    QList<Entry> list;
    list.reserve(qsizetype(byNumber.size()));
    for (const auto &[number, entry] : byNumber)
        list.append(entry);
    return list;
}

std::optional<QByteArray> PortMap::readFile(const QString &file, const Warn &warn)
{
    const QString where = QStringLiteral("kuvora: %1: ").arg(printableLine(file));
    const QByteArray path = QFile::encodeName(file);
    // Judged on the object itself, without opening it: an open alone is seen
    // by a FIFO's writer and sets some devices going. Only a regular file is
    // then opened, through this very descriptor, so that nothing put under
    // the name meanwhile is opened instead.
    const FileDescriptor node(::open(path.constData(), O_PATH | O_CLOEXEC));
    if (!node) {
        const int err = errno;
        // No file is no map; but a link that leads nowhere, or a folder on the
        // way that cannot be read, hides one that may be meant to be there.
        struct stat link{};
        if (err == ENOENT && ::lstat(path.constData(), &link) != 0)
            return std::nullopt;
        warn(where + QStringLiteral("não foi possível ler o arquivo (%1); ignorado")
                         .arg(err == EACCES ? QStringLiteral("permissão negada numa das pastas acima dele")
                                            : systemErrorText(err)));
        return std::nullopt;
    }
    struct stat judged{};
    if (::fstat(node.get(), &judged) != 0) {
        warn(where + QStringLiteral("não foi possível ler o arquivo (%1); ignorado").arg(systemErrorText(errno)));
        return std::nullopt;
    }
    if (!S_ISREG(judged.st_mode)) {
        const QString kind = S_ISDIR(judged.st_mode) ? QStringLiteral("é uma pasta")
            : S_ISFIFO(judged.st_mode)                ? QStringLiteral("é um FIFO")
            : S_ISSOCK(judged.st_mode)                ? QStringLiteral("é um socket")
                                                      : QStringLiteral("é um dispositivo");
        warn(where + QStringLiteral("não é um arquivo comum (%1); ignorado").arg(kind));
        return std::nullopt;
    }
    FileDescriptor handle(::open(("/proc/self/fd/" + QByteArray::number(node.get())).constData(),
                                 O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!handle) {
        const int err = errno;
        warn(where + QStringLiteral("não foi possível ler o arquivo (%1); ignorado")
                         .arg(err == ENOENT ? QStringLiteral("o /proc não está montado, e sem ele o arquivo não pode "
                                                             "ser aberto com segurança")
                                            : systemErrorText(err)));
        return std::nullopt;
    }
    struct stat st{};
    if (::fstat(handle.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != judged.st_dev
        || st.st_ino != judged.st_ino) {
        warn(where + QStringLiteral("não foi possível ler o arquivo; ignorado"));
        return std::nullopt;
    }
    if (st.st_size > LargestFile) {
        warn(where + QStringLiteral("o arquivo é grande demais para um mapa de portas (mais de %1 MiB); ignorado")
                         .arg(LargestFile >> 20));
        return std::nullopt;
    }
    QByteArray content;
    content.reserve(qsizetype(st.st_size));
    std::array<char, 65536> buffer{};
    for (;;) {
        const ssize_t size = ::read(handle.get(), buffer.data(), buffer.size());
        if (size < 0 && errno == EINTR)
            continue;
        if (size < 0) {
            warn(where + QStringLiteral("não foi possível ler o arquivo (%1); ignorado").arg(systemErrorText(errno)));
            return std::nullopt;
        }
        if (size == 0)
            break;
        content.append(buffer.data(), size);
        if (content.size() > LargestFile) {
            warn(where + QStringLiteral("o arquivo é grande demais para um mapa de portas (mais de %1 MiB); ignorado")
                             .arg(LargestFile >> 20));
            return std::nullopt;
        }
    }
    return content;
}

void PortMap::readText(QByteArrayView content, const QString &file, const Warn &warn, std::optional<uint> only)
{
    const QString where = QStringLiteral("kuvora: %1: ").arg(printableLine(file));
    // The first few broken entries are each said; of the rest (a file of a
    // million of them) only how many there were, once the file is read.
    qsizetype warnings = 0;
    const auto say = [&](const auto &line) {
        if (++warnings <= WarningsShown)
            warn(where + line());
    };
    const auto sayRest = qScopeGuard([&] {
        if (warnings > WarningsShown)
            warn(where + QStringLiteral("mais %1 avisos sobre este arquivo, não mostrados").arg(warnings - WarningsShown));
    });
    if (content.size() > LargestFile) {
        say([] {
            return QStringLiteral("o arquivo é grande demais para um mapa de portas (mais de %1 MiB); ignorado")
                .arg(LargestFile >> 20);
        });
        return;
    }
    QByteArrayView text = content;
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);

    // The file's entries are taken only once the whole of it has been read:
    // a file that is no INI file gives none.
    std::vector<Entry> found;
    SeenNumbers seenHere;
    QString section;    // the current section as written; null before the first
    QString mapSection; // [portas] as first written in this file
    bool inMap = false;
    bool inRepeatedMap = false; // [portas] again, written otherwise: said once, at its header
    qsizetype lineNumber = 0;
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        QByteArrayView line = text.sliced(start, end - start).trimmed();
        start = end + 1;
        ++lineNumber;
        if (line.isEmpty() || line.front() == ';' || line.front() == '#')
            continue;

        if (line.front() == '[') {
            const qsizetype close = line.indexOf(']');
            if (close < 0) {
                say([&] {
                    return QStringLiteral("a linha %1 abre uma seção sem fechá-la; o arquivo não está no formato INI; ignorado")
                        .arg(lineNumber);
                });
                return;
            }
            section = QString::fromUtf8(line.sliced(1, close - 1).trimmed());
            inMap = section.compare(Section, Qt::CaseInsensitive) == 0;
            inRepeatedMap = false;
            if (inMap && mapSection.isNull()) {
                mapSection = section;
            } else if (inMap && section != mapSection) {
                say([&] {
                    return QStringLiteral("a seção [%1] (linha %2) repete [%3] com outra grafia; vale a primeira "
                                          "do arquivo; seção ignorada")
                        .arg(printableLine(section)).arg(lineNumber).arg(printableLine(mapSection));
                });
                inMap = false;
                inRepeatedMap = true;
            }
            continue;
        }
        if (inRepeatedMap)
            continue;

        // An entry is checked on its bytes (most of a large map is entries
        // such as COM7=/dev/ttyUSB3); the text of its name and value is made
        // only for a warning and for an entry kept.
        const qsizetype equals = line.indexOf('=');
        const QByteArrayView nameBytes = (equals < 0 ? line : line.first(equals)).trimmed();
        const QByteArrayView rawValue = equals < 0 ? QByteArrayView() : line.sliced(equals + 1);
        const auto name = [&] { return QString::fromUtf8(nameBytes); };
        const auto value = [&] { return equals < 0 ? QString() : valueText(rawValue); };
        const auto entry = [&] { return printableLine(name()) + u'=' + printableLine(value()); };
        if (!inMap || nameBytes.contains('/')) {
            say([&] {
                const QString key = section.isNull() ? name() : section + u'/' + name();
                return QStringLiteral("\"%1\" está fora da seção [portas]; entrada ignorada")
                    .arg(printableLine(key) + u'=' + printableLine(value()));
            });
            continue;
        }
        if (equals < 0) {
            say([&] {
                return QStringLiteral("\"%1\" não tem \"=\", como em COM3=/dev/ttyACM0; entrada ignorada")
                    .arg(printableLine(name()));
            });
            continue;
        }
        bool ascii = true;
        std::optional<uint> number = asciiComNumber(nameBytes, ascii);
        if (!ascii)
            number = comPortNumber(name());
        if (!number) {
            say([&] {
                return QStringLiteral("\"%1\": \"%2\" não é um nome de porta como COM3; entrada ignorada")
                    .arg(entry(), printableLine(name()));
            });
            continue;
        }
        // A value that starts with "/" after its blanks is a path as it
        // stands; any other (quoted, escaped) is judged on its text.
        qsizetype first = 0;
        while (first < rawValue.size() && isBlank(rawValue[first]))
            ++first;
        if ((first == rawValue.size() || rawValue[first] != '/') && !value().startsWith(u'/')) {
            say([&] {
                return QStringLiteral("\"%1\": o dispositivo deve ser um caminho absoluto, "
                                      "como /dev/ttyACM0; entrada ignorada")
                    .arg(entry());
            });
            continue;
        }
        // One name twice, or in another letter case ("COM3" and "com3"): the first holds.
        if (const auto same = seenHere.firstOrAdd(*number, quint32(nameBytes.data() - text.data()))) {
            say([&] {
                // The name as first written: up to its "=", its blanks dropped.
                const QByteArrayView rest = text.sliced(*same);
                const QByteArrayView firstName = rest.first(rest.indexOf('=')).trimmed();
                return QStringLiteral("\"%1\": COM%2 já foi dada como \"%3\"; entrada ignorada")
                    .arg(entry(), QString::number(*number), printableLine(QString::fromUtf8(firstName)));
            });
            continue;
        }
        if (!only || *only == *number)
            found.push_back(Entry{*number, QFile::encodeName(value()), file});
    }
    // An earlier folder mapped a name already: that one wins.
    for (Entry &entry : found)
        byNumber.try_emplace(entry.number, std::move(entry));
}

} // namespace dial
