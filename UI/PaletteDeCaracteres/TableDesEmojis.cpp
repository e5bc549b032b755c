/*
 * Builds the list of emoji groups from raw tables of names and entries, at the first call to
 * groupes(), then returns the same list by reference. Entries point to their group by index, so
 * the names are laid out first and the strings distributed after. Empty groups and "Component" are
 * then dropped and the remaining names translated.
 */
#include "UI/PaletteDeCaracteres/TableDesEmojis.h"

#include <QtCore/QHash>

QString TableDesEmojis::nomFrancais(const QString& groupe) {
    static const QHash<QString, QString> noms = {
        {QStringLiteral("Smileys & Emotion"), QStringLiteral("Émoticônes et émotions")},
        {QStringLiteral("People & Body"), QStringLiteral("Personnes et corps")},
        {QStringLiteral("Animals & Nature"), QStringLiteral("Animaux et nature")},
        {QStringLiteral("Food & Drink"), QStringLiteral("Nourriture et boissons")},
        {QStringLiteral("Travel & Places"), QStringLiteral("Voyages et lieux")},
        {QStringLiteral("Activities"), QStringLiteral("Activités")},
        {QStringLiteral("Objects"), QStringLiteral("Objets")},
        {QStringLiteral("Symbols"), QStringLiteral("Symboles")},
        {QStringLiteral("Flags"), QStringLiteral("Drapeaux")},
    };
    // A name without a translation is returned unchanged.
    return noms.value(groupe, groupe);
}

const QList<TableDesEmojis::Groupe>& TableDesEmojis::groupes() {
    static const QList<Groupe> liste = [] {
        QList<Groupe> parGroupe(nombreDeNomsBruts);
        for (int i = 0; i < nombreDeNomsBruts; ++i)
            parGroupe[i].nom = QString::fromUtf8(nomsBruts[i]);
        for (int i = 0; i < nombreDEntreesBrutes; ++i) {
            const Brute& e = entreesBrutes[i];
            // Entries whose index has no name are skipped; the others keep their table order.
            // fromUcs4 without a length reads up to a terminating zero.
            if (e.groupe >= 0 && e.groupe < nombreDeNomsBruts)
                parGroupe[e.groupe].emojis << QString::fromUcs4(e.texte);
        }
        QList<Groupe> r;
        for (Groupe& g : parGroupe)
            if (!g.emojis.isEmpty() && g.nom != u"Component") {
                // Translated after the filter, which compares the raw name. Dropped groups shift
                // later positions, so an index in the result can differ from the raw one.
                g.nom = nomFrancais(g.nom);
                r << std::move(g);
            }
        return r;
    }();
    return liste;
}
