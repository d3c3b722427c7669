// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

struct _FcConfig;

namespace kuvora {

// Makes fontconfig offer the program only the faces of these families and of
// those its configuration puts in their place (a desktop font named "Sans
// Serif" stands for the faces of the sans-serif list, for instance), instead
// of every face installed: Qt lists every face it is offered before it shows
// the first text, which on a machine with some thousand faces is most of the
// window's start-up. The user's configuration stays whole (hinting,
// antialiasing, substitutions); only the list of faces is cut.
//
// To be called once, before anything in the program brings fontconfig up,
// with the configuration as FcInitLoadConfig() read it (taken over), or none
// to have it read here. Where it cannot be read, fontconfig is left to start
// as usual; where the families would leave no face at all, the list is kept.
void offerOnlyFacesOf(const QStringList &families, _FcConfig *configuration = nullptr);

} // namespace kuvora
