/*
 * Holds the state of two in-place property editors and sends their edits through a function given
 * by the caller. Both follow the same path: build an intention, raise `enCours_`, signal, wait for
 * the send, then lower the flag if the model still exists. The choice editor stays open after a
 * send, while the date editor closes itself once a send succeeds.
 */
#include "Core/PageNote/SaisiesDePropriete.h"

#include "Core/Apparence/Format.h"
#include "Core/Issue.h"

#include <QtCore/QPointer>

#include <algorithm>

SaisieDeChoixModele::SaisieDeChoixModele(ProprieteDeNote propriete, std::function<void()> finir,
                                         EnvoyerPropriete envoyer, QObject* parent)
    : QObject(parent), propriete_(std::move(propriete)), finir_(std::move(finir)), envoyer_(std::move(envoyer)) {}

bool SaisieDeChoixModele::coche(const ChoixDePropriete& c) const {
    return std::any_of(propriete_.valeurs.begin(), propriete_.valeurs.end(),
                       [&](const ValeurPropriete& v) { return v.valeur == c.valeur; });
}

ElementsMenu SaisieDeChoixModele::elements() {
    ElementsMenu e;
    e << ElementMenu::groupe(propriete_.libelle);
    // Menu actions can outlive this model, so they hold a weak pointer and do nothing once it is
    // gone.
    QPointer<SaisieDeChoixModele> moi(this);
    for (const auto& c : propriete_.choix.value_or(QList<ChoixDePropriete>{})) {
        ElementMenu el;
        el.titre = c.libelle;
        el.coche = coche(c);
        el.actif = !enCours_;
        el.fermeLeMenu = false;
        // The ticked state is captured when the menu is built, so a click reverses what the user
        // saw.
        el.action = [moi, c, retenue = el.coche] {
            if (moi)
                lancerEnFond(moi->basculer(c, retenue));
        };
        e << el;
    }
    e << ElementMenu::separateur();
    ElementMenu fin;
    fin.titre = QStringLiteral("Terminé");
    fin.picto = Picto::coche;
    fin.action = [moi] {
        if (moi)
            moi->finir();
    };
    e << fin;
    return e;
}

API::IntentionPropriete SaisieDeChoixModele::intention(const ChoixDePropriete& c, bool retenue) const {
    // With several values allowed, a click adds or removes just this one and leaves the others
    // alone.
    if (propriete_.multiple)
        return retenue ? API::IntentionPropriete::retirer(propriete_.cle, c.valeur)
                       : API::IntentionPropriete::ajouter(propriete_.cle, c.valeur);
    // With a single value, clicking the ticked choice sets the property to nothing, and clicking
    // another replaces it.
    return retenue ? API::IntentionPropriete::poser(propriete_.cle, std::nullopt)
                   : API::IntentionPropriete::poser(propriete_.cle, c.valeur);
}

QCoro::Task<> SaisieDeChoixModele::basculer(ChoixDePropriete c, bool retenue) {
    // One send at a time: a click during a send is dropped, not queued.
    if (enCours_ || !envoyer_)
        co_return;
    QPointer<SaisieDeChoixModele> moi(this);
    // The local copy keeps the function and its captures alive during the wait, even if the model
    // is destroyed.
    const EnvoyerPropriete envoyer = envoyer_;
    enCours_ = true;
    emit change();
    co_await envoyer(intention(c, retenue));
    // No member may be touched after the wait until this check has passed.
    if (!moi)
        co_return;
    enCours_ = false;
    emit change();
}

void SaisieDeChoixModele::finir() {
    if (finir_)
        finir_();
}

SaisieDateModele::SaisieDateModele(ProprieteDeNote propriete, std::function<void()> finir, EnvoyerPropriete envoyer,
                                   QObject* parent)
    : QObject(parent),
      date(Format::aujourdhui()),
      propriete_(std::move(propriete)),
      finir_(std::move(finir)),
      envoyer_(std::move(envoyer)) {
    // Only the first value counts; if it can't be read as a day, today's date stays.
    if (!propriete_.valeurs.isEmpty())
        if (const auto j = jourDe(propriete_.valeurs.first().valeur))
            date = *j;
}

std::optional<QDate> SaisieDateModele::jourDe(const QString& valeur) {
    // Cutting to ten characters drops any time part: "2024-03-05T10:00" gives 5 March 2024.
    // Shorter or impossible dates come out invalid.
    const QDate j = QDate::fromString(valeur.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!j.isValid())
        return std::nullopt;
    return j;
}

QCoro::Task<> SaisieDateModele::envoyer(API::IntentionPropriete intention) {
    if (enCours_ || !envoyer_)
        co_return;
    QPointer<SaisieDateModele> moi(this);
    const EnvoyerPropriete envoyer = envoyer_;
    enCours_ = true;
    emit change();
    const bool fait = co_await envoyer(std::move(intention));
    if (!moi)
        co_return;
    enCours_ = false;
    emit change();
    // A failed send leaves the editor open with its date. Closing comes last, as `finir_` may end
    // the model's life.
    if (fait && finir_)
        finir_();
}

QCoro::Task<> SaisieDateModele::valider() {
    co_await envoyer(API::IntentionPropriete::poser(propriete_.cle, ecrire(date)));
}

QCoro::Task<> SaisieDateModele::effacer() {
    // Setting the property to nothing is what clears it; the day held in `date` is not changed.
    co_await envoyer(API::IntentionPropriete::poser(propriete_.cle, std::nullopt));
}

void SaisieDateModele::annuler() {
    if (finir_)
        finir_();
}
