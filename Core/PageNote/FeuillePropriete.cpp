/*
 * Drives the form that renames a property, changes its type or creates one. The mode fixed at
 * construction decides the texts, the fields shown and the test in pret(). Input goes through
 * definirNom and choisirGenre, which emit change(). envoyer() passes the trimmed name and retained
 * type to the callback, and emits fermer() only when it answers true.
 */
#include "Core/PageNote/FeuillePropriete.h"

#include "Core/Modeles/Texte/Caracteres.h"

#include <QtCore/QPointer>

using GenreDeFeuille = ModeFeuillePropriete::Genre;

FeuilleProprieteModele::FeuilleProprieteModele(ModeFeuillePropriete mode, QList<GenreDePropriete> genres,
                                               Valider valider, QObject* parent)
    : QObject(parent), mode_(std::move(mode)), genres_(std::move(genres)), valider_(std::move(valider)) {
    // A new property has none to read from, so its name starts empty. The other modes start from
    // the current label, which a type change sends back unaltered.
    if (mode_.propriete)
        nom_ = mode_.propriete->libelle;
}

QString FeuilleProprieteModele::id() const {
    // The renaming and type modes read mode_.propriete without testing it, so whoever builds such
    // a mode must fill it in.
    switch (mode_.genre) {
        case GenreDeFeuille::renommer:
            return u"renommer-"_qs + mode_.propriete->cle;
        case GenreDeFeuille::type:
            return u"type-"_qs + mode_.propriete->cle;
        case GenreDeFeuille::creer:
            break;
    }
    return QStringLiteral("creer");
}

FeuilleProprieteModele::Textes FeuilleProprieteModele::textes() const {
    switch (mode_.genre) {
        case GenreDeFeuille::renommer:
            return {QStringLiteral("Renommer la propriété"),
                    QStringLiteral("Le nouveau nom vaut pour toutes vos notes."), QStringLiteral("Renommer")};
        case GenreDeFeuille::type:
            return {u"Type de « "_qs + mode_.propriete->libelle + u" »"_qs,
                    QStringLiteral("Les valeurs déjà saisies sur vos notes sont relues dans le nouveau type. Si l'une "
                                   "ne s'y lit pas, rien ne change."),
                    QStringLiteral("Changer le type")};
        case GenreDeFeuille::creer:
            break;
    }
    return {QStringLiteral("Nouvelle propriété"), QStringLiteral("Elle sera proposée sur toutes vos notes."),
            QStringLiteral("Créer")};
}

bool FeuilleProprieteModele::avecNom() const {
    return mode_.genre != GenreDeFeuille::type;
}

bool FeuilleProprieteModele::avecGenres() const {
    return mode_.genre != GenreDeFeuille::renommer;
}

std::optional<QString> FeuilleProprieteModele::indication() const {
    if (!avecNom())
        return std::nullopt;
    return QStringLiteral("↵ pour valider");
}

std::optional<QString> FeuilleProprieteModele::genreInitial() const {
    // Creation skips this branch even if the mode carries a property, and starts on the first type
    // offered. With an empty list there is no initial type, and creation can't become ready until
    // one is chosen.
    if (mode_.genre != GenreDeFeuille::creer && mode_.propriete && mode_.propriete->genre)
        return mode_.propriete->genre;
    if (genres_.isEmpty())
        return std::nullopt;
    return genres_.first().id;
}

std::optional<QString> FeuilleProprieteModele::genreRetenu() const {
    return genre_ ? genre_ : genreInitial();
}

void FeuilleProprieteModele::definirNom(const QString& nom) {
    // The cut is made here on every change, so nom_ never exceeds kNomMax after an edit.
    nom_ = Caracteres::premiersCaracteres(nom, kNomMax);
    emit change();
}

void FeuilleProprieteModele::choisirGenre(const QString& id) {
    genre_ = id;
    emit change();
}

bool FeuilleProprieteModele::pret() const {
    if (enCours_)
        return false;
    const QString nom = nom_.trimmed();
    switch (mode_.genre) {
        case GenreDeFeuille::renommer:
            return !nom.isEmpty();
        case GenreDeFeuille::type:
            // Only an explicit choice that differs from the initial type counts. Touching "date"
            // on a date property leaves the button inactive.
            return genre_ && genre_ != genreInitial();
        case GenreDeFeuille::creer:
            break;
    }
    return !nom.isEmpty() && genreRetenu().has_value();
}

QCoro::Task<> FeuilleProprieteModele::envoyer() {
    if (!pret() || !valider_)
        co_return;
    const QString genre = genreRetenu().value_or(QString());
    QPointer<FeuilleProprieteModele> moi(this);
    // Set before the wait, this makes pret() false, so a second call during the send returns at
    // once.
    enCours_ = true;
    emit change();
    const bool fait = co_await valider_(nom_.trimmed(), genre);
    // The form may be destroyed while the callback runs, so no member is read before this test.
    if (!moi)
        co_return;
    enCours_ = false;
    emit change();
    if (fait)
        emit fermer();
}
