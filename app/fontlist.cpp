// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
//
// For the next Qt: this swaps fontconfig's current configuration before Qt
// reads it, and relies on Qt's fontconfig font database (on X, on Wayland
// and offscreen alike) taking the configuration that is current: it calls
// FcInit(), which leaves a current configuration as it is, then lists the
// faces with FcFontList() on it, and never loads one of its own; it ends
// with the current configuration (FcConfigDestroy(FcConfigGetCurrent())),
// whose reference FcConfigSetCurrent() took. So do Qt 6.4 and 6.8. Qt
// before 5.8 called FcInitReinitialize() there instead, which reads the
// configuration afresh and would bring every face back. A Qt that does so
// again leaves the window as it is, only slower to start: tst_fontlist
// trips (the families Qt lists after the cut), and bench/run shows the time.
#include "app/fontlist.h"

#include <QSet>
#include <QString>

#include <fontconfig/fontconfig.h>

namespace kuvora {

namespace {

// The families a family stands for after the configuration's substitutions:
// itself, its aliases and, for a generic name, the families of its list.
QSet<QByteArray> substitutes(FcConfig *config, const QString &family)
{
    QSet<QByteArray> names;
    FcPattern *pattern = FcPatternCreate();
    if (!pattern)
        return names;
    const QByteArray name = family.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(name.constData()));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcChar8 *value = nullptr;
    for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &value) == FcResultMatch; ++i)
        names.insert(QByteArray(reinterpret_cast<const char *>(value)));
    FcPatternDestroy(pattern);
    return names;
}

QByteArray escaped(const QByteArray &text)
{
    return QString::fromUtf8(text).toHtmlEscaped().toUtf8();
}

// Rules added to the configuration: every face refused but those whose
// family is one of these (a face accepted by name is never refused).
QByteArray selectionRules(const QSet<QByteArray> &families)
{
    QByteArray rules = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                       "<fontconfig><selectfont><acceptfont>";
    for (const QByteArray &family : families)
        rules += "<pattern><patelt name=\"family\"><string>" + escaped(family) + "</string></patelt></pattern>";
    rules += "</acceptfont><rejectfont><pattern/></rejectfont></selectfont></fontconfig>\n";
    return rules;
}

} // namespace

void offerOnlyFacesOf(const QStringList &families, FcConfig *configuration)
{
    FcConfig *config = configuration ? configuration : FcInitLoadConfig();
    if (!config)
        return;
    QSet<QByteArray> wanted;
    for (const QString &family : families)
        wanted.unite(substitutes(config, family));
    const QByteArray rules = selectionRules(wanted);
    if (!FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8 *>(rules.constData()), FcTrue)
        || !FcConfigBuildFonts(config)) {
        FcConfigDestroy(config);
        return;
    }
    FcFontSet *faces = FcConfigGetFonts(config, FcSetSystem);
    if (!faces || faces->nfont == 0) {
        FcConfigDestroy(config);
        return;
    }
    FcConfigSetCurrent(config); // holds its own reference
    FcConfigDestroy(config);
}

} // namespace kuvora
