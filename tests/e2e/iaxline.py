#!/usr/bin/python3
# Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
"""The two ends of a telephone line made of two iaxmodem instances.

  iaxline.py tap MODEM PATH_FILE SENT_FILE ANSWERS_FILE
      A serial line between the program and modem MODEM (a device path): a
      pseudo-terminal of its own, whose path it writes to PATH_FILE once it is
      ready, relayed both ways to MODEM. Every byte the program sends is
      appended, exact, to SENT_FILE; every byte the modem answers to
      ANSWERS_FILE. Runs until SIGTERM.
  iaxline.py phone MODEM LOG COMMANDS
      The called telephone: holds modem MODEM, appends what it says to LOG
      and writes to it each line that appears in the file COMMANDS (with a
      carriage return). Runs until SIGTERM.
"""

import os
import select
import signal
import sys
import termios
import tty


def open_raw(path):
    # Opened as a terminal program opens a modem; raw, so that the bytes
    # pass both ways unchanged.
    fd = os.open(path, os.O_RDWR | os.O_NOCTTY)
    tty.setraw(fd)
    return fd


def append(path, data):
    with open(path, "ab") as f:
        f.write(data)


def tap(modem_path, path_file, sent_file, answers_file):
    modem = open_raw(modem_path)
    master, slave = os.openpty()
    # The line's own echo off, as on a port where nothing echoes; the rest of
    # its settings are the system's defaults, as on a serial port.
    attributes = termios.tcgetattr(slave)
    attributes[3] &= ~(termios.ECHO | termios.ECHONL)
    termios.tcsetattr(slave, termios.TCSANOW, attributes)
    for path in (sent_file, answers_file):
        open(path, "wb").close()
    with open(path_file + ".new", "w") as f:
        f.write(os.ttyname(slave) + "\n")
    os.rename(path_file + ".new", path_file)
    while True:
        ready, _, _ = select.select([master, modem], [], [])
        if master in ready:
            data = os.read(master, 4096)
            append(sent_file, data)
            os.write(modem, data)
        if modem in ready:
            data = os.read(modem, 4096)
            append(answers_file, data)
            os.write(master, data)


def phone(modem_path, log, commands):
    modem = open_raw(modem_path)
    open(log, "wb").close()
    done = 0
    while True:
        ready, _, _ = select.select([modem], [], [], 0.1)
        if ready:
            append(log, os.read(modem, 4096))
        try:
            with open(commands, "rb") as f:
                lines = f.read().splitlines()
        except FileNotFoundError:
            lines = []
        for line in lines[done:]:
            os.write(modem, line + b"\r")
        done = max(done, len(lines))


def main(argv):
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    if len(argv) == 6 and argv[1] == "tap":
        tap(*argv[2:])
    elif len(argv) == 5 and argv[1] == "phone":
        phone(*argv[2:])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
