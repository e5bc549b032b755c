/*
 * Presents the tools of one server by reading the shared store again at each call, so a view
 * published there shows up here without any copy to refresh. The actions build a request body and
 * hand it to the store, which allows one action at a time and publishes the view that comes back.
 * The store's two signals come back as change, and absent is added when the server leaves the
 * view. Both the session and the store are held weakly, and the methods do nothing once either is
 * gone.
 */
#include "OutilsDeServeurModele.h"

#include "Core/API/API.h"
#include "Core/API/Familles/ServeursMcp.h"
#include "Core/Modeles/ServeursMcp/ReglesDOutils.h"
#include "Core/ServeursMcp/ModeleServeursMcp.h"
#include "Core/Session/Session.h"

OutilsDeServeurModele::OutilsDeServeurModele(Session& session, ModeleServeursMcp& serveurs, QString id, QString nom,
                                             QObject* parent)
    : QObject(parent), session_(&session), serveurs_(&serveurs), id_(std::move(id)), nom_(std::move(nom)) {
    // Starting value for suivre: a sheet opened before the server is known starts as missing, so
    // the next view without it does not count as a disappearance.
    manquant_ = !serveur().has_value();
    connect(&serveurs, &ModeleServeursMcp::etatChange, this, &OutilsDeServeurModele::suivre);
    connect(&serveurs, &ModeleServeursMcp::occupeChange, this, &OutilsDeServeurModele::change);
}

const VueMesServeurs* OutilsDeServeurModele::vue() const {
    // Null when the store is gone or holds no value. The pointer leads into the store's state,
    // which each publication replaces: use it at once and do not keep it.
    return serveurs_ ? serveurs_->etat().valeur() : nullptr;
}

std::optional<VueMonServeur> OutilsDeServeurModele::serveur() const {
    const VueMesServeurs* v = vue();
    return v ? v->serveur(id_) : std::nullopt;
}

QString OutilsDeServeurModele::titre() const {
    const auto s = serveur();
    return QStringLiteral("Outils de « ") + (s ? s->nom : nom_) + QStringLiteral(" »");
}

QString OutilsDeServeurModele::sousTitre() const {
    const VueMesServeurs* v = vue();
    if (v && v->aideComportements && !v->aideComportements->isEmpty())
        return *v->aideComportements;
    if (v && v->aideClasses)
        return *v->aideClasses;
    return QStringLiteral(
        "Choisissez les outils que l'assistant peut appeler, et ceux qui demandent votre "
        "confirmation.");
}

QList<VueComportement> OutilsDeServeurModele::comportements() const {
    const VueMesServeurs* v = vue();
    if (v && v->comportements && !v->comportements->isEmpty())
        return *v->comportements;
    return ServeursMcp::comportementsDeRepli();
}

QList<VueGroupe> OutilsDeServeurModele::groupes() const {
    const VueMesServeurs* v = vue();
    if (v && v->groupes && !v->groupes->isEmpty())
        return *v->groupes;
    return ServeursMcp::groupesDeRepli();
}

bool OutilsDeServeurModele::occupe() const {
    return serveurs_ && serveurs_->occupe().has_value();
}

bool OutilsDeServeurModele::occupeIci() const {
    // An empty slot never equals an id, so this is false when nothing is running as well as when
    // another server is busy.
    return serveurs_ && serveurs_->occupe() == id_;
}

bool OutilsDeServeurModele::actualiserActif() const {
    const auto s = serveur();
    if (!s || occupe())
        return false;
    return !(s->connexion && s->connexion->principal);
}

QString OutilsDeServeurModele::texteSansOutil() {
    return QStringLiteral("Aucun outil n'a encore été lu sur ce connecteur.");
}

void OutilsDeServeurModele::actualiser() {
    if (!serveurs_ || !session_)
        return;
    const QString id = id_;
    // The lambda captures a copy of the id and not this object, because the action belongs to the
    // store and may run after the sheet has been destroyed.
    serveurs_->geste(id, session_->api(), QStringLiteral("Outils actualisés."),
                     [id](API& api, QObject* p) { return api.actualiserOutilsDuServeur(p, id); });
}

void OutilsDeServeurModele::appliquer(const QList<ReglageDOutil>& reglages, const std::optional<QString>& libelle) {
    if (!serveurs_ || !session_ || reglages.isEmpty())
        return;
    std::optional<QString> succes;
    // A group change gets a message built from its label and the number of tools changed; a single
    // tool gives no label, so its success stays silent.
    if (libelle)
        succes = ServeursMcp::messageDeGroupe(*libelle, static_cast<int>(reglages.size()));
    const QString id = id_;
    CorpsDeReglage corps;
    corps.reglages = reglages;
    serveurs_->geste(id, session_->api(), succes,
                     [id, corps](API& api, QObject* p) { return api.reglerOutilsDuServeur(p, id, corps); });
}

void OutilsDeServeurModele::accepter(const VueOutil& outil) {
    if (!serveurs_ || !session_ || !outil.aAccepter)
        return;
    const QString id = id_;
    CorpsDeReglage corps;
    // L'empreinte de la définition que l'utilisateur a vue.
    corps.accepter = QList<AcceptationDOutil>{{outil.nom, outil.aAccepter->empreinte}};
    serveurs_->geste(id, session_->api(), std::nullopt,
                     [id, corps](API& api, QObject* p) { return api.reglerOutilsDuServeur(p, id, corps); });
}

void OutilsDeServeurModele::suivre() {
    // Seul le passage de « présent » à « absent » ferme : ouverte sans lui, elle reste.
    const bool manquant = !serveur().has_value();
    const bool devientManquant = manquant && !manquant_;
    manquant_ = manquant;
    emit change();
    if (devientManquant)
        emit absent();
}
