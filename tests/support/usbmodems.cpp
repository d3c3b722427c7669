// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
// A fake USB machine for the tests: umockdev's sysfs and /dev from a device
// description, with each listed tty's bytes copied to a file.
//
//   kuvora-usbmodems DESCRIPTION DEVICE=FILE...
//
// Prints the testbed's folder (for UMOCKDEV_DIR) on one line, then serves
// until it is stopped. A program run with that UMOCKDEV_DIR under
// umockdev-wrapper sees the devices; what it writes to DEVICE, which is a
// pseudo-terminal underneath, lands in FILE.
#include <umockdev.h>

#include <glib-unix.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

// umockdev answers the terminal ioctls it does not know (TIOCEXCL, TIOCOUTQ,
// ...) with a failure; run every one on the real pseudo-terminal instead.
gboolean passThrough(UMockdevIoctlBase *, UMockdevIoctlClient *client, gpointer)
{
    int err = 0;
    GError *error = nullptr;
    const int result = umockdev_ioctl_client_execute(client, &err, &error);
    if (error) {
        std::fprintf(stderr, "kuvora-usbmodems: %s\n", error->message);
        g_error_free(error);
    }
    umockdev_ioctl_client_complete(client, result, err);
    return TRUE;
}

struct Relay
{
    int master;
    int file;
};

gboolean copyOut(gint fd, GIOCondition, gpointer data)
{
    auto *relay = static_cast<Relay *>(data);
    char buffer[4096];
    const ssize_t size = ::read(fd, buffer, sizeof buffer);
    if (size > 0) {
        if (::write(relay->file, buffer, size_t(size)) != size)
            std::perror("kuvora-usbmodems: write");
        return G_SOURCE_CONTINUE;
    }
    if (size < 0 && (errno == EAGAIN || errno == EINTR))
        return G_SOURCE_CONTINUE;
    // EIO: no one holds the device open now. Look again a little later.
    g_usleep(20000);
    return G_SOURCE_CONTINUE;
}

gboolean quit(gpointer loop)
{
    g_main_loop_quit(static_cast<GMainLoop *>(loop));
    return G_SOURCE_REMOVE;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s DESCRIPTION DEVICE=FILE...\n", argv[0]);
        return 2;
    }
    UMockdevTestbed *testbed = umockdev_testbed_new();
    GError *error = nullptr;
    if (!umockdev_testbed_add_from_file(testbed, argv[1], &error)) {
        std::fprintf(stderr, "kuvora-usbmodems: %s\n", error->message);
        return 1;
    }

    UMockdevIoctlBase *handler = umockdev_ioctl_base_new();
    g_signal_connect(handler, "handle-ioctl", G_CALLBACK(passThrough), nullptr);
    for (int i = 2; i < argc; ++i) {
        const std::string deviceAndFile = argv[i];
        const auto equals = deviceAndFile.find('=');
        if (equals == std::string::npos) {
            std::fprintf(stderr, "kuvora-usbmodems: not DEVICE=FILE: %s\n", argv[i]);
            return 2;
        }
        const std::string device = deviceAndFile.substr(0, equals);
        const std::string file = deviceAndFile.substr(equals + 1);
        if (!umockdev_testbed_attach_ioctl(testbed, device.c_str(), handler, &error)) {
            std::fprintf(stderr, "kuvora-usbmodems: %s: %s\n", device.c_str(), error->message);
            return 1;
        }
        // Opened through one of its udev links, the device is known by that
        // name: the ioctls must be served there too.
        gchar *rootDir = umockdev_testbed_get_root_dir(testbed);
        const std::string root = rootDir;
        g_free(rootDir);
        for (const char *folder : {"/dev/serial/by-id", "/dev/serial/by-path"}) {
            GDir *links = g_dir_open((root + folder).c_str(), 0, nullptr);
            if (!links)
                continue;
            while (const char *name = g_dir_read_name(links)) {
                const std::string link = std::string(folder) + '/' + name;
                gchar *target = g_file_read_link((root + link).c_str(), nullptr);
                if (target && g_str_has_suffix(target, device.c_str())
                    && !umockdev_testbed_attach_ioctl(testbed, link.c_str(), handler, &error)) {
                    std::fprintf(stderr, "kuvora-usbmodems: %s: %s\n", link.c_str(), error->message);
                    return 1;
                }
                g_free(target);
            }
            g_dir_close(links);
        }
        auto *relay = new Relay{umockdev_testbed_get_dev_fd(testbed, device.c_str()),
                                ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)};
        if (relay->master < 0 || relay->file < 0) {
            std::fprintf(stderr, "kuvora-usbmodems: cannot relay %s to %s\n", device.c_str(), file.c_str());
            return 1;
        }
        g_unix_set_fd_nonblocking(relay->master, TRUE, nullptr);
        g_unix_fd_add(relay->master, G_IO_IN, copyOut, relay);
    }

    GMainLoop *loop = g_main_loop_new(nullptr, FALSE);
    g_unix_signal_add(SIGTERM, quit, loop);
    g_unix_signal_add(SIGINT, quit, loop);
    gchar *root = umockdev_testbed_get_root_dir(testbed);
    std::printf("%s\n", root);
    g_free(root);
    std::fflush(stdout);
    g_main_loop_run(loop);
    g_object_unref(testbed); // removes the testbed's folder
    return 0;
}
