/*
 * Keeps the edited instruction beside the last view received from the service, and brings the two
 * together in appliquer. charger reads the view and takes its text; enregistrer and retablir both
 * go through ecrire, one write at a time under envoi_. Typing during a write raises
 * tapeDepuisLEnvoi_, and the reply then renews the view but leaves the typed text in place.
 */
#include "Core/Synthese/ConsigneDeSyntheseModele.h"

#include "Core/API/API.h"
#include "Core/API/Familles/Personnalites.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Issue.h"

ConsigneDeSyntheseModele::ConsigneDeSyntheseModele(API* api, QObject* parent) : QObject(parent), api_(api) {}

void ConsigneDeSyntheseModele::definirTexte(QString texte) {
    if (texte == texte_)
        return;
    texte_ = std::move(texte);
    // Noted only while a write is in flight: both kinds of write clear the flag at departure, and
    // ecrire reads it when the reply lands.
    if (envoi_)
        tapeDepuisLEnvoi_ = true;
    emit texteChange();
}

bool ConsigneDeSyntheseModele::modifie() const {
    // Before the first view, the text is compared with an empty string, so an untouched editor
    // counts as unmodified.
    return texte_ != (vue_ ? vue_->enVigueur() : QString());
}

QString ConsigneDeSyntheseModele::libelle() const {
    return vue_ && vue_->consigne ? QStringLiteral("Consigne personnalisée") : QStringLiteral("Consigne par défaut");
}

void ConsigneDeSyntheseModele::appliquer(ConsigneDeSynthese vue, bool garderLaFrappe) {
    if (!garderLaFrappe)
        texte_ = vue.enVigueur();
    // Copied, not moved: the next line still needs vue and gives it away.
    vue_ = vue;
    etat_ = Chargement<ConsigneDeSynthese>::pret(std::move(vue));
    emit texteChange();
    emit etatChange();
}

QCoro::Task<> ConsigneDeSyntheseModele::charger() {
    if (!api_)
        co_return;
    QPointer<ConsigneDeSyntheseModele> garde(this);
    QCoro::Task<ConsigneDeSynthese> tache = api_->consigneDeSynthese(this);
    auto lu = co_await essayer(std::move(tache));
    if (!garde || lu.annulee())
        co_return;
    if (lu) {
        appliquer(std::move(*lu), false);
        co_return;
    }
    bool enToast = false;
    etat_ = etat_.apresEchec(lu.texte().value_or(QString()), &enToast);
    if (enToast)
        Toasts::partage().poserErreur(lu.texte());
    else
        emit etatChange();
}

void ConsigneDeSyntheseModele::enregistrer() {
    if (!modifie() || envoi_ || !api_)
        return;
    envoi_ = true;
    tapeDepuisLEnvoi_ = false;
    emit etatChange();
    // The text goes by value, so typing during the write does not alter what is sent.
    lancerEnFond(ecrire(texte_, QStringLiteral("Consigne enregistrée.")));
}

void ConsigneDeSyntheseModele::retablir() {
    if (envoi_ || !api_)
        return;
    envoi_ = true;
    tapeDepuisLEnvoi_ = false;
    emit etatChange();
    lancerEnFond(ecrire(QString(), QStringLiteral("Consigne par défaut rétablie.")));
}

QCoro::Task<> ConsigneDeSyntheseModele::ecrire(QString consigne, QString succes) {
    QPointer<ConsigneDeSyntheseModele> garde(this);
    QPointer<API> api = api_;
    // Le client lui-même porte l'écriture : elle survit à la section.
    QCoro::Task<ConsigneDeSynthese> tache = api->enregistrerConsigneDeSynthese(nullptr, std::move(consigne));
    auto rendu = co_await essayer(std::move(tache));
    if (rendu) {
        if (garde)
            appliquer(std::move(*rendu), tapeDepuisLEnvoi_);
        Toasts::partage().poser({.texte = succes, .nature = Toasts::Nature::succes});
    } else {
        Toasts::partage().poserErreur(rendu.texte());
    }
    if (garde) {
        // Lowered after success and failure alike; left up, it would refuse every later write from
        // this model.
        envoi_ = false;
        emit etatChange();
    }
}
