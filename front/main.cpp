// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "front/start.h"

int main(int argc, char *argv[])
{
    return kuvora::run(argc, argv);
}
