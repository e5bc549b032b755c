/*
 * Keeps the last served view of the MCP servers and lets one action at a time change it. An action
 * takes the busy slot, runs as a background task, publishes the view it gets back or posts the
 * refusal, then frees the slot. Reads and publications draw their numbers from the same counter,
 * which is how a late read is recognised and left unwritten. After an await, a QPointer tells
 * whether the model still exists.
 */
#include "ModeleServeursMcp.h"

#include "Core/API/API.h"
#include "Core/API/Familles/ServeursMcp.h"
#include "Core/API/RefusDeServeur.h"
#include "Core/Issue.h"

#include <QtCore/QPointer>

ModeleServeursMcp::ModeleServeursMcp(QObject* parent) : QObject(parent) {}

QCoro::Task<> ModeleServeursMcp::charger(API& api, QObject* proprietaire) {
    QPointer<ModeleServeursMcp> garde(this);
    const int numero = tickets_.prendre();
    auto lu = co_await essayer(api.get<VueMesServeurs>(proprietaire ? proprietaire : this, ServeursMcp::serveurs));
    if (lu.annulee() || !garde)
        co_return;
    if (Comptes::poserLecture(tickets_, numero, etat_, lu))
        emit etatChange();
}

void ModeleServeursMcp::publier(VueMesServeurs vue) {
    // Un numéro neuf, aussitôt écrit : toute lecture partie avant ne peut plus écrire.
    tickets_.ecrire(tickets_.prendre());
    etat_ = Chargement<VueMesServeurs>::pret(std::move(vue));
    emit etatChange();
}

bool ModeleServeursMcp::prendre(const QString& id) {
    if (occupe_)
        return false;
    occupe_ = id;
    emit occupeChange();
    return true;
}

void ModeleServeursMcp::rendre() {
    if (!occupe_)
        return;
    occupe_.reset();
    emit occupeChange();
}

void ModeleServeursMcp::geste(const QString& id, API& api, std::optional<QString> succes, Action action) {
    if (!prendre(id))
        return;
    lancerEnFond(mener(id, &api, std::move(succes), std::move(action)));
}

QCoro::Task<> ModeleServeursMcp::mener(QString id, API* api, std::optional<QString> succes, Action action) {
    Q_UNUSED(id);
    QPointer<ModeleServeursMcp> garde(this);
    auto rendu = co_await essayer(action(*api, this));
    if (!garde)
        co_return;
    if (rendu) {
        publier(std::move(*rendu));
        if (succes)
            Comptes::poser(*succes, Toasts::Nature::succes);
    } else if (rendu.echouee()) {
        std::optional<RefusDeServeur> refus;
        if (const APIError* e = rendu.erreurAPI())
            refus = RefusDeServeur::depuis(*e);
        Comptes::poser(refus ? refus->message : rendu.texte().value_or(QString()), Toasts::Nature::erreur);
        // The reread finishes before the slot is freed, so no other action can start from the list
        // the service has just contradicted.
        if (refus && (refus->statut == 404 || refus->code == u"outils"))
            co_await charger(*api);
    }
    if (garde)
        rendre();
}

void ModeleServeursMcp::detruireApresLeGeste(ModeleServeursMcp* modele) {
    if (!modele)
        return;
    if (!modele->occupe_) {
        delete modele;
        return;
    }
    modele->setParent(nullptr);
    // Freeing the slot emits this signal from inside the running task. deleteLater waits until
    // that call has returned; deleting here would destroy the model under its own method.
    connect(modele, &ModeleServeursMcp::occupeChange, modele, [modele] {
        if (!modele->occupe_)
            modele->deleteLater();
    });
}
