/*
 * Loads the grid of projects and carries out the creation of a new one. charger takes a ticket,
 * reads through the session and lets poserLecture decide whether the answer changes the state. On
 * the creation side, creer checks and locks the form, then envoyer posts the body, awaits the
 * caller's follow-up and closes. Both coroutines test a guarded pointer after waiting, before they
 * touch their own object again.
 */
#include "Core/Projets/ProjetsModele.h"

#include "Core/Apparence/Toasts.h"
#include "Core/Issue.h"
#include "Core/Session/Session.h"

// ---- ProjetsModele ----

ProjetsModele::ProjetsModele(Session& session, QObject* parent) : QObject(parent), session_(&session) {}

QCoro::Task<> ProjetsModele::charger() {
    if (!session_)
        co_return;
    QPointer<ProjetsModele> garde(this);
    // Taken before the wait, so numbers follow the order in which reads started, not the order in
    // which answers arrive.
    const int numero = tickets_.prendre();
    auto lu = co_await session_->lireProjets();
    // Écartée (autre espace, autre compte, lecture plus récente publiée) ou annulée : rien.
    if (!garde || !lu || lu->annulee())
        co_return;
    if (Comptes::poserLecture(tickets_, numero, etat_, *lu))
        emit etatChange();
}

QString ProjetsModele::ligneDAcces(const Projet& projet) {
    if (projet.memberCount < 2)
        return QStringLiteral("Vous seul y avez accès");
    return QStringLiteral("Partagé · %1 personnes").arg(projet.memberCount);
}

bool ProjetsModele::horsDesMembres(const Projet& projet) {
    // isMember is optional, and an empty optional is not equal to false: a project that says
    // nothing about membership is not counted as outside. Writing !projet.isMember would reverse
    // that.
    return projet.isMember == false;
}

std::optional<QString> ProjetsModele::descriptionMontree(const Projet& projet) {
    if (!projet.description || projet.description->isEmpty())
        return std::nullopt;
    return projet.description;
}

// ---- NouveauProjetModele ----

NouveauProjetModele::NouveauProjetModele(Session& session, Apres apres, QObject* parent)
    : QObject(parent), session_(&session), apres_(std::move(apres)) {}

void NouveauProjetModele::definirNom(QString nom) {
    if (nom == nom_)
        return;
    nom_ = std::move(nom);
    emit change();
}

void NouveauProjetModele::definirDescription(QString description) {
    if (description == description_)
        return;
    description_ = std::move(description);
    emit change();
}

void NouveauProjetModele::definirInstructions(QString instructions) {
    if (instructions == instructions_)
        return;
    instructions_ = std::move(instructions);
    emit change();
}

bool NouveauProjetModele::nomValide(const QString& nom) {
    return !nom.trimmed().isEmpty();
}

API::NouveauProjet NouveauProjetModele::corps(const QString& nom, const QString& description,
                                              const QString& instructions) {
    API::NouveauProjet c;
    c.name = nom.trimmed();
    // Tested without trimming: a name typed as "  Atlas " leaves as "Atlas", while a description
    // of two spaces is sent as it is.
    if (!description.isEmpty())
        c.description = description;
    if (!instructions.isEmpty())
        c.instructions = instructions;
    return c;
}

void NouveauProjetModele::creer() {
    if (!actionActive() || !session_)
        return;
    // Locks the action before the request starts; envoyer must release it on every path where the
    // form still exists.
    definirEnvoi(true);
    lancerEnFond(envoyer());
}

void NouveauProjetModele::definirEnvoi(bool envoi) {
    if (envoi == envoi_)
        return;
    envoi_ = envoi;
    emit change();
}

// La création appartient à la session : la feuille fermée pendant l'envoi, elle va à son terme.
QCoro::Task<> NouveauProjetModele::envoyer() {
    QPointer<NouveauProjetModele> garde(this);
    const Apres apres = apres_;
    // Needs no null test: creer has just made one, and nothing is awaited in between.
    Session* session = session_;
    // Le corps vit hors de l'expression co_await (g++ 12 y détruit deux fois un temporaire).
    API::NouveauProjet envoi = corps(nom_, description_, instructions_);
    QCoro::Task<API::ProjetCree> tache =
        session->api().send<API::ProjetCree>(session, QStringLiteral("/api/assistant/projets"), "POST", envoi);
    auto cree = co_await essayer(std::move(tache));
    if (!cree) {
        if (cree.echouee()) {
            Toasts::Message m;
            m.texte = cree.texte().value_or(QString());
            m.nature = Toasts::Nature::erreur;
            Toasts::partage().poser(std::move(m));
        }
        // A cancellation skips the message above but still unlocks the form, with the typed text
        // intact for another try.
        if (garde)
            definirEnvoi(false);
        co_return;
    }
    if (apres)
        co_await apres();
    // The project exists by now and the follow-up ran from a local copy; only closing the form
    // still needs the object.
    if (!garde)
        co_return;
    emit fermer();
    definirEnvoi(false);
}
