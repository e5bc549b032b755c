/*
 * Holds the three editable texts of one memory fact: charger fills them, the setters change them,
 * and enregistrer sends all three together, whether or not they were modified. Saving and removal
 * are sent without an owner, so their callbacks are copied before the wait and members are touched
 * afterwards only where the object is known to exist.
 */
#include "FaitDuVolet.h"

#include "Core/API/API.h"
#include "Core/API/Familles/Projets.h"
#include "Core/Comptes/ComptesModele.h"
#include "Core/Issue.h"
#include "Core/Projet/VoletCentral.h"
#include "Core/Session/Session.h"

#include <QtCore/QPointer>

FaitDuVolet::FaitDuVolet(Session& session, QString projetId, ProjetVue::FaitResume fait, bool modifiable,
                         std::function<void()> aChange, std::function<void()> parti, QObject* parent)
    : QObject(parent),
      session_(session),
      projetId_(std::move(projetId)),
      fait_(std::move(fait)),
      modifiable_(modifiable),
      aChange_(std::move(aChange)),
      parti_(std::move(parti)) {}

void FaitDuVolet::definirNom(const QString& t) {
    if (t == nom_)
        return;
    nom_ = t;
    // The name signals its changes because peutEnregistrer depends on it being non-empty; the
    // summary and the text play no part in that rule, so their setters stay silent.
    emit change();
}

void FaitDuVolet::definirResume(const QString& t) {
    resume_ = t;
}

void FaitDuVolet::definirTexte(const QString& t) {
    texte_ = t;
}

QCoro::Task<> FaitDuVolet::charger() {
    QPointer<FaitDuVolet> garde(this);
    auto lu = co_await essayer(session_.api().fait(this, projetId_, fait_.id));
    if (!garde || lu.annulee())
        co_return;
    const bool avecPage = etat_.valeur() != nullptr;
    if (Volet::poserLecture(etat_, lu)) {
        nom_ = lu->title;
        resume_ = lu->summary;
        texte_ = lu->text;
        // Emitted once all three fields are set, so a listener never reads a mix of old and new
        // texts.
        emit textesLus();
    } else if (avecPage) {
        co_return;
    }
    emit change();
}

QCoro::Task<> FaitDuVolet::enregistrer() {
    if (!peutEnregistrer())
        co_return;
    QPointer<FaitDuVolet> garde(this);
    envoi_ = true;
    emit change();
    const std::function<void()> aChange = aChange_;
    // Nommés avant le co_await (g++ 12 détruit deux fois certains temporaires d'une
    // expression qui suspend) ; sans propriétaire : l'enregistrement parti finit même si la page s'en va.
    API::PatchFait patch{nom_, resume_, texte_};
    // The patch was filled before sending, so what is typed during the wait is not part of this
    // save.
    QCoro::Task<> envoi = session_.api().enregistrerFait(nullptr, projetId_, fait_.id, std::move(patch));
    auto fait = co_await essayer(std::move(envoi));
    if (fait) {
        Comptes::poser(QStringLiteral("Fait enregistré."), Toasts::Nature::succes);
        if (aChange)
            aChange();
    } else if (fait.echouee()) {
        Comptes::poser(fait.texte().value_or(QString()), Toasts::Nature::erreur);
    }
    // The result has already been announced above, with or without the page; only the sending flag
    // needs a living object.
    if (garde) {
        envoi_ = false;
        emit change();
    }
}

QCoro::Task<> FaitDuVolet::supprimer() {
    if (!modifiable_)
        co_return;
    // Local copies let both callbacks run after a successful removal even if this object was
    // destroyed meanwhile, parti before aChange.
    const std::function<void()> parti = parti_;
    const std::function<void()> aChange = aChange_;
    auto fait = co_await essayer(session_.api().supprimerFait(nullptr, projetId_, fait_.id));
    if (fait) {
        if (parti)
            parti();
        if (aChange)
            aChange();
    } else if (fait.echouee()) {
        Comptes::poser(fait.texte().value_or(QString()), Toasts::Nature::erreur);
    }
}
