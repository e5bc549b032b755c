/*
 * Holds the served page of a project and rereads it after the writes that affect it, rather than
 * patching it locally. Renaming, conversation removal, import and document removal all end in
 * recharger, where a ticket decides which answer counts. Requests may outlive the page, so each
 * coroutine checks a QPointer before returning to its members.
 */
#include "ProjetModele.h"

#include "Core/API/API.h"
#include "Core/API/Familles/Projets.h"
#include "Core/Apparence/Format.h"
#include "Core/Issue.h"
#include "Core/Projet/SuppressionDeConversation.h"
#include "Core/Session/Session.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <qcoro/qcorofuture.h>

ProjetModele::ProjetModele(Session& session, QString projetId, VoletCentral& volet, QObject* parent)
    : QObject(parent), session_(session), projetId_(std::move(projetId)), volet_(&volet) {
    // Passing this as context ends the connection with the model. The reading is owned by the
    // model itself rather than by liees_.
    connect(&volet, &VoletCentral::versionChangee, this, [this] { lancerEnFond(recharger(false)); });
}

std::optional<Projet> ProjetModele::fiche() const {
    if (const ProjetVue* v = etat_.valeur())
        return v->project;
    return session_.projetConnu(projetId_);
}

std::optional<QString> ProjetModele::aideDuProjet() const {
    const ProjetVue* v = etat_.valeur();
    if (!v)
        return std::nullopt;
    // The plural starts at two: « 0 document », « 1 document », « 2 documents ».
    return QString::number(v->documentsTotal) + QStringLiteral(" document") +
           (v->documentsTotal >= 2 ? QStringLiteral("s") : QString());
}

QString ProjetModele::titre() const {
    const auto f = fiche();
    return f ? f->name : QStringLiteral("Projet");
}

QString ProjetModele::descriptionMontree(const Projet& projet) {
    if (projet.description && !projet.description->isEmpty())
        return *projet.description;
    return QStringLiteral("Vos conversations sur ce sujet, avec un contexte commun : des documents, des "
                          "instructions et une mémoire d'équipe.");
}

std::optional<QString> ProjetModele::partage(const ProjetVue& vue) {
    // The count includes the viewer, hence n - 1: two members give « Partagé avec 1 personne »,
    // three give « 2 personnes », and a single member gives nothing.
    const qsizetype n = vue.members.size();
    if (n < 2)
        return std::nullopt;
    return QStringLiteral("Partagé avec ") + QString::number(n - 1) + QStringLiteral(" personne") +
           (n >= 3 ? QStringLiteral("s") : QString());
}

bool ProjetModele::notesMontrees(const ProjetVue& vue) {
    // An unknown membership counts as yes here but as no in modifiable: notes that were served are
    // shown, while editing needs an explicit membership.
    return vue.notes.has_value() && vue.project.isMember.value_or(true);
}

std::optional<QString> ProjetModele::glyphe() const {
    const auto f = fiche();
    return f ? Format::glypheDEnTete(f->icon) : std::nullopt;
}

QCoro::Task<> ProjetModele::recharger(bool liee) {
    QPointer<ProjetModele> garde(this);
    // The ticket is drawn before the wait, so numbers follow the order of departure and not that
    // of arrival; poserLecture uses it to set aside an outdated answer, in which case nothing is
    // signalled.
    const int numero = tickets_.prendre();
    auto lu = co_await essayer(session_.api().projet(liee ? &liees_ : static_cast<QObject*>(this), projetId_));
    if (lu.annulee() || !garde)
        co_return;
    if (Comptes::poserLecture(tickets_, numero, etat_, lu))
        emit etatChange();
}

QCoro::Task<> ProjetModele::renommer(QString nom) {
    QPointer<ProjetModele> garde(this);
    API::PatchProjet patch;
    patch.name = std::move(nom);
    // La tâche nommée avant le co_await : g++ 12 détruit deux fois certains temporaires qui suspendent.
    QCoro::Task<> envoi = session_.api().modifierProjet(this, projetId_, std::move(patch));
    auto fait = co_await essayer(std::move(envoi));
    if (!garde)
        co_return;
    if (!fait) {
        if (fait.echouee())
            Comptes::poser(fait.texte().value_or(QString()), Toasts::Nature::erreur);
        co_return;
    }
    // Owned by the model, the reading is not tied to liees_. The session is refreshed only if the
    // model survived it, since session_ is reached through this.
    co_await recharger(false);
    if (garde)
        co_await essayer(session_.rafraichirAmorcage());
}

bool ProjetModele::modifiable() const {
    const ProjetVue* v = etat_.valeur();
    return v && v->project.isMember.value_or(false);
}

void ProjetModele::ouvrirLeVolet(const PanneauProjet& panneau) {
    // The panel is held by a QPointer and may be destroyed first; opening then does nothing.
    if (volet_)
        volet_->ouvrir(panneau, projetId_, modifiable(), true);
}

QCoro::Task<> ProjetModele::supprimerConversation(QString id) {
    QPointer<ProjetModele> garde(this);
    // Nommée avant le co_await (g++ 12 détruit deux fois certains temporaires qui suspendent).
    QCoro::Task<bool> suppression = Projets::supprimerConversation(QPointer<Session>(&session_), id);
    co_await std::move(suppression);
    // The page is reread whatever the outcome, so the bool returned by the removal is not looked
    // at.
    if (garde)
        co_await recharger(false);
}

std::optional<QByteArray> ProjetModele::lireFichier(const QString& chemin) {
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray octets = f.readAll();
    // readAll can return the bytes read before an error, so the error is checked to avoid passing
    // on a truncated file. An empty file is a success and gives an empty array, not nullopt.
    if (f.error() != QFileDevice::NoError)
        return std::nullopt;
    return octets;
}

// A QCoro task starts as soon as it is created, so the write is already under way on entry; this
// only waits for its result, reports a failure and rereads the page on success.
QCoro::Task<> ProjetModele::apresEcriture(QCoro::Task<> ecriture) {
    QPointer<ProjetModele> garde(this);
    auto fait = co_await essayer(std::move(ecriture));
    if (!fait) {
        if (fait.echouee())
            Comptes::poser(fait.texte().value_or(QString()), Toasts::Nature::erreur);
        co_return;
    }
    if (garde)
        co_await garde->recharger(false);
}

QCoro::Task<> ProjetModele::importer(QStringList fichiers) {
    if (fichiers.isEmpty())
        co_return;
    QPointer<ProjetModele> garde(this);
    QPointer<Session> session(&session_);
    const QString projet = projetId_;
    const QString chemin = fichiers.first();
    // The path is captured by value and lireFichier is static, so the worker thread touches
    // nothing of the model, which may be destroyed during the reading.
    QFuture<std::optional<QByteArray>> lecture = QtConcurrent::run([chemin] { return lireFichier(chemin); });
    const std::optional<QByteArray> octets = co_await lecture;
    if (!octets) {
        Comptes::poser(QStringLiteral("Fichier illisible."), Toasts::Nature::erreur);
        co_return;
    }
    if (!session || !garde)
        co_return;
    // Sans propriétaire : l'envoi parti finit même si la page s'en va.
    QCoro::Task<> envoi = [](QPointer<Session> s, QString p, API::NouveauDocument d) -> QCoro::Task<> {
        // The session, project and document come in as by-value parameters, which live in the
        // coroutine frame. Captures would live in the temporary lambda, destroyed at the end of
        // this statement while the upload is still suspended.
        if (s)
            co_await s->api().ajouterDocumentProjet(nullptr, std::move(p), std::move(d));
    }(session, projet, API::NouveauDocument::fichier(QFileInfo(chemin).fileName(), *octets));
    co_await garde->apresEcriture(std::move(envoi));
}

QCoro::Task<> ProjetModele::supprimerDocument(DocumentProjet document) {
    QCoro::Task<> retrait = session_.api().supprimerDocumentProjet(nullptr, projetId_, document.id);
    co_await apresEcriture(std::move(retrait));
}
