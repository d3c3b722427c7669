// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
// fontconfig's list of faces cut to the window's families, as Qt reads it:
// the families Qt offers once the list is cut before Qt starts. Nothing on
// the screen shows the cut (the window is drawn in the same faces either
// way, only its start-up is quicker), so a Qt that read fontconfig's
// configuration afresh, or kept one of its own, would be seen here only.
#include "app/fontlist.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QSet>
#include <QTest>

#include <fontconfig/fontconfig.h>

namespace {

const QString Wanted = QStringLiteral("DejaVu Sans");

// What fontconfig offered before the cut, from a configuration of the test's
// own (read before the program's code brings fontconfig up).
struct Offered
{
    QSet<QString> all;      // every family name of every face
    QSet<QString> refused;  // the names of the faces the cut must take away
};
Offered offered;

QSet<QString> familiesOf(FcPattern *face)
{
    QSet<QString> names;
    FcChar8 *value = nullptr;
    for (int i = 0; FcPatternGetString(face, FC_FAMILY, i, &value) == FcResultMatch; ++i)
        names.insert(QString::fromUtf8(reinterpret_cast<const char *>(value)));
    return names;
}

// Before anything of the program's: the faces, and the names fontconfig's
// own rules put in the wanted family's place (its aliases).
void readOffered()
{
    FcConfig *config = FcInitLoadConfigAndFonts();
    if (!config)
        return;
    QSet<QString> kept;
    if (FcPattern *pattern = FcPatternCreate()) {
        const QByteArray name = Wanted.toUtf8();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(name.constData()));
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        kept = familiesOf(pattern);
        FcPatternDestroy(pattern);
    }
    QSet<QString> keptFaces;
    QSet<QString> refusedFaces;
    if (FcFontSet *faces = FcConfigGetFonts(config, FcSetSystem)) {
        for (int i = 0; i < faces->nfont; ++i) {
            const QSet<QString> names = familiesOf(faces->fonts[i]);
            offered.all.unite(names);
            (names.intersects(kept) ? keptFaces : refusedFaces).unite(names);
        }
    }
    offered.refused = refusedFaces.subtract(keptFaces);
    FcConfigDestroy(config);
}

// A family as Qt names it, without the foundry it adds where two share a name.
QString withoutFoundry(const QString &family)
{
    const qsizetype bracket = family.indexOf(QLatin1String(" ["));
    return bracket < 0 ? family : family.left(bracket);
}

} // namespace

class TestFontList : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void qtOffersOnlyTheFacesLeft();
};

void TestFontList::qtOffersOnlyTheFacesLeft()
{
    if (!offered.all.contains(Wanted))
        QSKIP("DejaVu Sans is not installed (Debian fonts-dejavu-core)");
    if (offered.refused.isEmpty())
        QSKIP("no face here but DejaVu Sans and its aliases: nothing to cut");

    QSet<QString> shown;
    for (const QString &family : QFontDatabase::families())
        shown.insert(withoutFoundry(family));

    QVERIFY2(shown.contains(Wanted), qPrintable(QStringList(shown.values()).join(u", ")));
    const QSet<QString> left = shown & offered.refused;
    QVERIFY2(left.isEmpty(), qPrintable(QStringLiteral("still offered: ") + QStringList(left.values()).join(u", ")));
}

int main(int argc, char **argv)
{
    readOffered();
    kuvora::offerOnlyFacesOf({Wanted});
    QGuiApplication app(argc, argv);
    TestFontList test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fontlist.moc"
