/*
 * Builds the rows of a two-step property menu and decides what a row or the Return key does. The
 * search text filters the available properties in elements; a typed name sent on as new is kept in
 * nomAType_, for which typesDe lists the types. Results leave through the callbacks choisir,
 * creer, nouvelle and fermer, tested before use because they may be unset, and change announces a
 * new state.
 */
#include "Core/PageNote/AjoutDePropriete.h"

#include "Core/Modeles/Texte/Caracteres.h"
#include "Core/PageNote/ProprietesDeNote.h"

#include <QtCore/QPointer>

AjoutDeProprieteModele::AjoutDeProprieteModele(QList<ProprieteDisponible> disponibles, QList<GenreDePropriete> genres,
                                               QObject* parent)
    : QObject(parent), disponibles_(std::move(disponibles)), genres_(std::move(genres)) {}

void AjoutDeProprieteModele::definirRecherche(const QString& texte) {
    // While a name waits for its type the search is frozen, so revenirALaListe finds it as it was
    // left.
    if (nomAType_ || texte == recherche_)
        return;
    recherche_ = texte;
    emit change();
}

void AjoutDeProprieteModele::revenirALaListe() {
    nomAType_.reset();
    emit change();
}

ElementsMenu AjoutDeProprieteModele::elements() {
    const QString cherche = recherche_.trimmed();
    const QString plie = Caracteres::replier(cherche);
    QList<ProprieteDisponible> suggerees;
    QList<ProprieteDisponible> creees;
    for (const auto& d : disponibles_) {
        // Both sides are folded before the comparison, and the match may fall anywhere in the
        // label; an empty search keeps the whole list.
        if (!cherche.isEmpty() && !Caracteres::replier(d.libelle).contains(plie))
            continue;
        (d.conventionnelle ? suggerees : creees) << d;
    }
    QPointer<AjoutDeProprieteModele> moi(this);
    ElementsMenu e;
    const auto groupe = [&](const QString& titre, const QList<ProprieteDisponible>& liste) {
        if (liste.isEmpty())
            return;
        e << ElementMenu::groupe(titre);
        for (const auto& d : liste) {
            ElementMenu el;
            el.titre = d.libelle;
            el.picto = Proprietes::picto(d.type, d.multiple);
            el.action = [moi, d] {
                if (moi && moi->choisir)
                    moi->choisir(d);
            };
            e << el;
        }
    };
    groupe(QStringLiteral("Suggérées"), suggerees);
    groupe(QStringLiteral("Créées dans cet espace"), creees);
    e << ElementMenu::separateur();
    ElementMenu nouvelle;
    nouvelle.titre = QStringLiteral("Nouvelle propriété");
    nouvelle.picto = Picto::plus;
    nouvelle.raccourci = QStringLiteral("↩");
    // With a typed name the menu must stay open, because nouvelleDepuisLeMenu then goes on to the
    // types instead of calling nouvelle.
    nouvelle.fermeLeMenu = cherche.isEmpty();
    nouvelle.action = [moi] {
        if (moi)
            moi->nouvelleDepuisLeMenu();
    };
    e << nouvelle;
    return e;
}

ElementsMenu AjoutDeProprieteModele::typesDe(const QString& nom) {
    ElementsMenu e;
    e << ElementMenu::groupe(u"Type de « "_qs + nom + u" »"_qs);
    if (genres_.isEmpty()) {
        ElementMenu aide;
        aide.genre = ElementMenu::Genre::aide;
        aide.titre = QStringLiteral("Aucun type proposé par le serveur.");
        e << aide;
        return e;
    }
    QPointer<AjoutDeProprieteModele> moi(this);
    for (const auto& g : genres_) {
        ElementMenu el;
        el.titre = g.libelle;
        el.picto = Proprietes::picto(g.type, g.multiple);
        el.fermeLeMenu = false;
        el.action = [moi, nom, id = g.id] {
            if (!moi)
                return;
            // The callback is copied before the menu closes: fermer may destroy this model, so moi
            // is not used after it.
            const auto creer = moi->creer;
            if (moi->fermer)
                moi->fermer();
            if (creer)
                creer(nom, id);
        };
        e << el;
    }
    return e;
}

void AjoutDeProprieteModele::validerRecherche() {
    const QString cherche = Caracteres::replier(recherche_.trimmed());
    // Here the whole folded label must be equal, where elements accepts a part of it: "lie" shows
    // "Lieu" in the list but Return treats it as a new name.
    for (const auto& d : disponibles_)
        if (Caracteres::replier(d.libelle) == cherche) {
            if (choisir)
                choisir(d);
            return;
        }
    nouvelleDepuisLeMenu();
}

void AjoutDeProprieteModele::nouvelleDepuisLeMenu() {
    const QString nom = recherche_.trimmed();
    if (!nom.isEmpty()) {
        nomAType_ = Caracteres::premiersCaracteres(nom, kNomMax);
        emit change();
        return;
    }
    if (nouvelle)
        nouvelle();
}
