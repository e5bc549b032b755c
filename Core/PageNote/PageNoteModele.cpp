#include "PageNoteModele.h"

#include "Core/API/API.h"
#include "Core/API/Familles/Notes.h"
#include "Core/Annulation.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Defauts.h"
#include "Core/Diagnostics/RapportDErreur.h"
#include "Core/Issue.h"
#include "Core/Modeles/Notes/SourceDeNote.h"
#include "Core/NotesCollab/BailNote.h"
#include "Core/Notifications.h"

#include <QtCore/QCoreApplication>

namespace {

// Le départ garde le bail et le transport, pas la page : il va à son terme après elle.
QCoro::Task<> rendreApresPurge(QPointer<BailNote> bail, QPointer<TransportCollab> transport, int tenues) {
    co_await PageNoteModele::purgerAuPlus(transport, PageNoteModele::delaiDePurge);
    if (bail && bail->tenues() == tenues)
        bail->lacher();
}

}  // namespace

PageNoteModele::PageNoteModele(NoteDetail note, bool enFenetre, BailNote* bail, TransportCollab* transport, API* api,
                               QObject* parent)
    : QObject(parent),
      detail_(std::move(note)),
      titre_(titreDe(detail_)),
      enFenetre_(enFenetre),
      bail_(bail),
      transport_(transport),
      api_(api) {
    // Un bail exclusif rendu ailleurs : une fenêtre qui montre la note tenue par un autre lieu la reprend.
    CentreNotifications::defaut().observer(BailNote::notificationRelache, this, [this](const QVariantMap& infos) {
        if (!enFenetre_ || !bail_ || bail_->collaboratif() ||
            infos.value(QStringLiteral("objet")).toString() != detail_.id ||
            bail_->etat().cas != BailNote::Etat::Cas::ailleurs)
            return;
        lancerEnFond(bail_->tenir(detail_.id, api_));
    });
}

std::optional<bool> PageNoteModele::servirDemandeDeCurseur(const DemandeDeCurseur& demande) {
    if (demande.numero <= curseurDemandeServi_)
        return std::nullopt;
    curseurDemandeServi_ = demande.numero;
    if (demande.note != detail_.id || !bail_ || !bail_->peutEcrire() || modeLecture_)
        return false;
    titreFocalise_ = false;
    curseurAuDebut_ = false;
    ++curseurCorps_;
    return true;
}

QString PageNoteModele::titreDe(const NoteDetail& note) {
    return estSansTitre(note.title) ? QString() : note.title;
}

void PageNoteModele::definirTitre(const QString& titre) {
    if (titre == titre_)
        return;
    titre_ = titre;
    emit titreChange();
}

QCoro::Task<bool> PageNoteModele::purgerAuPlus(QPointer<TransportCollab> transport, qint64 ms) {
    if (!transport)
        co_return true;
    // La borne disparaît à l'échéance : l'attente liée à elle s'arrête alors sur une annulation.
    QPointer<QObject> borne = new QObject();
    auto echeance =
        Plateforme::Horloge::courante().programmer(ms, QCoreApplication::instance(), [borne] { delete borne.data(); });
    const Issue<bool> purge = co_await essayer(Annulation::lier(borne.data(), transport->purger()));
    echeance.reset();
    delete borne.data();
    co_return purge&&* purge;
}

QCoro::Task<> PageNoteModele::ouvrir() {
    MemoireDEcran::ecrire(Defauts::standard(), enFenetre_ ? QStringLiteral("fenetre-de-note") : QStringLiteral("note"),
                          detail_.id);
    co_await reglerLeVerrou();
}

QCoro::Task<> PageNoteModele::changerDeNote(NoteDetail note) {
    rangCourant_ = -1;
    modeLecture_ = false;
    const quint64 passage = ++passages_;
    poserDetail(std::move(note));
    // Le titre de la nouvelle note, même quand le champ a le focus.
    definirTitre(titreDe(detail_));
    alerteOuverte_ = false;
    if (surPassage)
        surPassage();
    // L'éditeur vide encore la note précédente par le transport : son bail n'est rendu
    // qu'une fois la purge finie (15 s au plus), comme au départ.
    QPointer<PageNoteModele> moi(this);
    co_await purgerAuPlus(transport_, delaiDePurge);
    // Un passage plus récent fera le reste.
    if (!moi || passage != passages_)
        co_return;
    if (bail_)
        bail_->lacher();
    co_await reglerLeVerrou();
}

void PageNoteModele::retitrer(const QString& titre, const QString& ancien) {
    detail_.text = retitrerSource(detail_.text, titre, ancien);
    detail_.title = titre;
    emit detailChange();
}

void PageNoteModele::titreDonne(const QString& id, const QString& titre) {
    if (titreFocalise_ || detail_.id != id)
        return;
    retitrer(titre, detail_.title);
    definirTitre(titreDe(detail_));
}

QCoro::Task<> PageNoteModele::enregistrerTitre() {
    const QString t = titre_.trimmed();
    // La note d'avant la première attente : un passage entre-temps ne reçoit pas ce titre.
    const QString id = detail_.id;
    const QString ancien = detail_.title;
    if (t.isEmpty() || t == ancien || !api_)
        co_return;
    QPointer<PageNoteModele> moi(this);
    if (purge.purger)
        co_await essayer(purge.purger());
    if (!moi)
        co_return;
    API::PatchNote patch;
    patch.title = t;
    const std::optional<QString> jeton = bail_ ? std::optional(bail_->jeton()) : std::nullopt;
    const bool fusion = bail_ && bail_->collaboratif();
    const Issue<void> ecrit = co_await essayer(api_->modifierNote(this, id, patch, jeton, fusion));
    if (!moi)
        co_return;
    if (!ecrit) {
        if (NotesSupprimeesIci::contient(id) && ecrit.statut() == 404)
            co_return;
        if (bail_)
            bail_->perdu(ecrit);
        if (!ecrit.annulee())
            Toasts::partage().poser({.texte = ecrit.texte().value_or(QString()), .nature = Toasts::Nature::erreur});
        co_return;
    }
    if (detail_.id != id)
        co_return;
    retitrer(t, ancien);
    if (recharger)
        co_await recharger();
}

void PageNoteModele::adopterLeTitre(const std::optional<QString>& nouveau) {
    if (!nouveau || *nouveau == detail_.title || titreFocalise_)
        return;
    const QString local = titre_.trimmed();
    if (!local.isEmpty() && local != detail_.title)
        return;
    retitrer(*nouveau, detail_.title);
    definirTitre(titreDe(detail_));
    if (recharger)
        lancerEnFond(recharger());
}

QCoro::Task<> PageNoteModele::relancerTranscription() {
    if (!api_)
        co_return;
    const QString id = detail_.id;
    QPointer<PageNoteModele> moi(this);
    auto note = co_await essayer(api_->relancerTranscription(this, id));
    if (!moi || note.annulee())
        co_return;
    if (!note) {
        Toasts::partage().poser({.texte = note.texte().value_or(QString()), .nature = Toasts::Nature::erreur});
        co_return;
    }
    // La note relancée ne va que dans la page qui la montre encore.
    adopterPour(id, std::move(*note));
    Toasts::partage().poser(
        {.texte = QStringLiteral("La transcription est relancée."), .nature = Toasts::Nature::succes});
}

void PageNoteModele::poserDetail(NoteDetail note) {
    detail_ = std::move(note);
    emit detailChange();
    if (!titreFocalise_)
        definirTitre(titreDe(detail_));
}

bool PageNoteModele::adopterPour(const QString& id, NoteDetail reponse) {
    if (detail_.id != id)
        return false;
    poserDetail(std::move(reponse));
    return true;
}

QCoro::Task<> PageNoteModele::relire() {
    if (!api_)
        co_return;
    // L'id d'avant l'attente : une réponse pour une note quittée entre-temps ne s'applique pas.
    const QString id = detail_.id;
    std::optional<QString> jeton;
    if (bail_ && bail_->collaboratif())
        jeton = bail_->jeton();
    QPointer<PageNoteModele> moi(this);
    auto lue = co_await essayer(api_->note(this, id, jeton));
    if (!moi || !lue)
        co_return;
    adopterPour(id, std::move(*lue));
}

QCoro::Task<> PageNoteModele::reglerLeVerrou() {
    QPointer<BailNote> bail = bail_;
    if (!bail)
        co_return;
    const bool cedee = !enFenetre_ && ouverteEnFenetre && ouverteEnFenetre(detail_.id);
    if (cedee && !bail->collaboratif()) {
        bail->ceder(libelleDeFenetre);
        co_return;
    }
    QPointer<TransportCollab> transport = transport_;
    co_await essayer(bail->tenir(detail_.id, api_));
    if (bail && bail->collaboratif() && transport)
        transport->battreBientot();
}

void PageNoteModele::quitter() {
    if (!enFenetre_)
        MemoireDEcran::ecrire(Defauts::standard(), QStringLiteral("notes"), std::nullopt);
    lancerEnFond(rendreApresPurge(bail_, transport_, bail_ ? bail_->tenues() : 0));
}
