/*
 * Reads, creates and withdraws the public link of one generated file. Each successful call returns
 * a whole `VueLienDeFichier` that replaces `etat_`, and the note, the address and the creation
 * offer are derived from it. `creer` and `desactiver` share the `enEcriture_` lock, while
 * `charger` does not take it. When the service asks for confirmation, the request waits in
 * `aConfirmer_` until `creer(true)` is called.
 */
#include "Core/FeuillesDuChat/LienDeFichierModele.h"

#include "Core/API/APIError.h"
#include "Core/API/Familles/FichiersAssistant.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Issue.h"
#include "Core/Session/Session.h"
#include "Plateforme/PressePapiers/PressePapiers.h"

#include <QtCore/QPointer>

LienDeFichierModele::LienDeFichierModele(Session& session, GeneratedFile fichier, QObject* parent)
    : QObject(parent), session_(session), fichier_(std::move(fichier)) {}

// `creer` never clears the pending request, even on success; this method does, and signals only if
// there was one.
void LienDeFichierModele::oublierLaConfirmation() {
    if (!aConfirmer_)
        return;
    aConfirmer_.reset();
    emit aConfirmerChange();
}

bool LienDeFichierModele::offreLaCreation() const {
    const VueLienDeFichier* v = etat_.valeur();
    return v && v->permis && !v->actif;
}

// The refusal comes first, with the default text when its reason is absent or empty. An active
// link without an address still shows the warning, if any, and `adresse` then returns nothing. An
// active link with its address has no note.
std::optional<QString> LienDeFichierModele::note(const VueLienDeFichier& v) {
    if (!v.permis)
        return v.raison && !v.raison->isEmpty() ? *v.raison : indisponibles;
    if (!v.actif || !v.url)
        return v.avertissement;
    return std::nullopt;
}

std::optional<QString> LienDeFichierModele::adresse() const {
    const VueLienDeFichier* v = etat_.valeur();
    if (v && v->permis && v->actif && v->url)
        return v->url;
    return std::nullopt;
}

void LienDeFichierModele::definirEnEcriture(bool e) {
    if (enEcriture_ == e)
        return;
    enEcriture_ = e;
    emit enEcritureChange();
}

QCoro::Task<> LienDeFichierModele::charger() {
    QPointer<LienDeFichierModele> garde(this);
    auto lu = co_await essayer(session_.api().lienDeFichier(this, fichier_.id));
    if (!garde || lu.annulee())
        co_return;
    if (lu)
        etat_ = Chargement<VueLienDeFichier>::pret(std::move(*lu));
    else if (etat_.valeur())
        co_return;  // la vue montrée reste, rien n'est dit
    else
        etat_ = Chargement<VueLienDeFichier>::echec(lu.texte().value_or(QString()));
    emit etatChange();
}

QCoro::Task<> LienDeFichierModele::creer(bool confirme) {
    if (enEcriture_)
        co_return;
    QPointer<LienDeFichierModele> garde(this);
    definirEnEcriture(true);
    auto lu = co_await essayer(session_.api().publierLeFichier(this, fichier_.id, confirme));
    if (!garde)
        co_return;
    if (lu) {
        etat_ = Chargement<VueLienDeFichier>::pret(std::move(*lu));
        emit etatChange();
    } else if (lu.echouee()) {
        std::optional<ConfirmationServie> demande;
        // Only an HTTP error whose body reads as a refusal can ask for confirmation. Any other
        // failure leaves `demande` empty and ends in the toast.
        if (const APIError* e = lu.erreurAPI(); e && e->genre() == APIError::Genre::http)
            if (const auto refus = RefusDeLien::lire(e->corps()))
                demande = refus->demandeUneConfirmation();
        if (demande) {
            // Une seule fois par demande non confirmée ; refusée encore après confirmation, rien.
            if (!confirme) {
                // Equality of requests looks at the id alone, so a fresh one makes a repeated
                // request count as new even with the same text.
                aConfirmer_ = DemandeDeCreation{QUuid::createUuid(), *demande};
                emit aConfirmerChange();
            }
        } else {
            Toasts::partage().poserErreur(lu.texte());
        }
    }
    // Reached after success, failure or cancellation alike, otherwise later writes would stay
    // blocked. It comes after the other signals, so their listeners still see `enEcriture_` true.
    definirEnEcriture(false);
}

QCoro::Task<> LienDeFichierModele::desactiver() {
    if (enEcriture_)
        co_return;
    QPointer<LienDeFichierModele> garde(this);
    definirEnEcriture(true);
    auto lu = co_await essayer(session_.api().retirerLeLienDeFichier(this, fichier_.id));
    if (!garde)
        co_return;
    // The service answers with the view after withdrawal, so no reread is needed. On failure the
    // earlier view stays and a toast tells the error.
    if (lu) {
        etat_ = Chargement<VueLienDeFichier>::pret(std::move(*lu));
        emit etatChange();
    } else if (lu.echouee()) {
        Toasts::partage().poserErreur(lu.texte());
    }
    definirEnEcriture(false);
}

// Writes the address it is given without consulting `etat_`, so the caller must pass the one to
// share.
void LienDeFichierModele::copier(const QString& adresse) {
    Plateforme::PressePapiers::courant().ecrireTexte(adresse);
    Toasts::Message m;
    m.texte = copie;
    m.nature = Toasts::Nature::succes;
    Toasts::partage().poser(std::move(m));
}
