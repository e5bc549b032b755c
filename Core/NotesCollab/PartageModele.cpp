/*
 * Holds the state behind a note's sharing sheet and runs its service calls as coroutines. charger
 * sets the note; the typed text feeds both chercher and adresseProposee, choices gather in
 * selection_, and partager sends them. The other writes go through ecrire, or through appliquer
 * for the public link. A write puts its kind in enEcriture_ before it suspends and takes it out on
 * return, which is what occupe tests. After a service reply the code checks a QPointer to itself,
 * then compares note_ with the note it started from, since the sheet may be gone or show another
 * note.
 */
#include "Core/NotesCollab/PartageModele.h"

#include "Core/API/API.h"
#include "Core/Annulation.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Issue.h"

#include <QtCore/QPointer>

namespace {

QString rogne(const QString& s) {
    return s.trimmed();
}

}  // namespace

PartageModele::PartageModele(QObject* parent) : QObject(parent), recherche_(new Annulation::Remplacable(this)) {}

PartageModele::~PartageModele() {
    // Deleted in the destructor body, while the other members still exist.
    delete recherche_;
}

void PartageModele::poserLaSaisie(const QString& texte) {
    // Compares the raw text and stays silent when it is unchanged, so a view that writes the field
    // back on change does not loop. The search is not started here; chercher is a separate call.
    if (saisie_ == texte)
        return;
    saisie_ = texte;
    emit change();
}

// The role is stored unchecked; roleDeLaPose compares it with the served roles at each reading.
void PartageModele::choisirLeRole(std::optional<QString> role) {
    roleChoisi_ = std::move(role);
    emit change();
}

QString PartageModele::roleDeLaPose() const {
    if (!vue_ || vue_->roles.isEmpty())
        return QStringLiteral("lecture");
    // A choice that the current view does not offer is passed over without being erased. With
    // roles A and B served and C chosen, the result is A, the first one.
    if (roleChoisi_)
        for (const auto& r : vue_->roles)
            if (r.valeur == *roleChoisi_)
                return r.valeur;
    return vue_->roles.first().valeur;
}

QString PartageModele::libelleDuRoleDeLaPose() const {
    if (!vue_)
        return {};
    const QString role = roleDeLaPose();
    for (const auto& r : vue_->roles)
        if (r.valeur == role)
            return r.libelle;
    // Reached when the view serves no roles: roleDeLaPose then answers "lecture", which has no
    // label to find.
    return {};
}

std::optional<QString> PartageModele::adresseProposee() const {
    if (!vue_ || !vue_->externeAutorise || !ressembleAUneAdresse(saisie_))
        return std::nullopt;
    const QString adresse = rogne(saisie_);
    // An address already chosen is not proposed again, so partager cannot append it twice.
    if (selection_.contains(CibleDePartage::adresse(adresse)))
        return std::nullopt;
    return adresse;
}

// A typed address is enough without any selection, because partager adds it to the targets itself.
bool PartageModele::peutPartager() const {
    return !occupe(EcritureDePartage::pose()) && (!selection_.isEmpty() || adresseProposee());
}

QCoro::Task<> PartageModele::charger(QString note, API* api) {
    // What was composed for one note must not be sent for another. enEcriture_ is left alone: a
    // write still waiting removes its own entry when it returns.
    if (note_ != note) {
        note_ = note;
        vue_.reset();
        selection_.clear();
        candidats_.clear();
        saisie_.clear();
    }
    // Reloading the same note keeps the current view on screen instead of going back to the
    // loading state.
    if (!vue_)
        etat_ = ChargementHistorique::chargement();
    emit change();
    if (!api)
        co_return;
    QPointer<PartageModele> moi(this);
    auto lu = co_await essayer(api->partageDeNote(this, note));
    if (!moi || lu.annulee() || note_ != note)
        co_return;
    if (lu) {
        vue_ = std::move(*lu);
        etat_ = ChargementHistorique::pret();
        emit change();
    } else if (!vue_) {
        // Only without a view: a failed reload leaves the one already shown and says nothing.
        etat_ = ChargementHistorique::echec(lu.texte().value_or(QString()));
        emit change();
    }
}

void PartageModele::chercher(API* api) {
    // Cancels before the tests, so that emptying the field also stops a search still waiting.
    recherche_->annuler();
    const QString q = rogne(saisie_);
    if (!note_ || q.isEmpty() || !api) {
        if (!candidats_.isEmpty()) {
            candidats_.clear();
            emit change();
        }
        return;
    }
    lancerEnFond(rechercher(*note_, q, api, recherche_->nouveau()));
}

QCoro::Task<> PartageModele::rechercher(QString note, QString q, QPointer<API> api, QObject* tache) {
    QPointer<PartageModele> moi(this);
    // Turns null once tache is destroyed, which is read below as a search that has been replaced.
    QPointer<QObject> encore(tache);
    // Une attente interrompue se voit au test qui suit.
    co_await essayer(Annulation::attendre(tache, attenteDeRecherche));
    if (!encore || !moi || !api)
        co_return;
    auto lu = co_await essayer(api->candidatsDePartage(tache, note, q));
    // The text is compared once trimmed: for the query "mar", a field now holding "mar " keeps the
    // reply, "marc" drops it.
    if (!encore || !moi || lu.annulee() || moi->note_ != note || rogne(moi->saisie_) != q)
        co_return;
    // A failed search empties the proposals without a toast.
    candidats_ = lu ? *lu : QList<CandidatDePartage>{};
    emit change();
}

void PartageModele::choisir(const CibleDePartage& cible) {
    if (!selection_.contains(cible))
        selection_.append(cible);
    // Clearing the text also discards a search in flight: its query is never empty, so it no
    // longer matches in rechercher.
    saisie_.clear();
    candidats_.clear();
    emit change();
}

// A valid address wins over the proposals. Otherwise the first proposal not yet chosen is taken:
// with A and B proposed and A selected, B. If none is left, the text stays as typed.
void PartageModele::validerLaSaisie() {
    if (const auto adresse = adresseProposee()) {
        choisir(CibleDePartage::adresse(*adresse));
        return;
    }
    for (const auto& c : candidats_) {
        const auto cible = CibleDePartage::membre(c);
        if (!selection_.contains(cible)) {
            choisir(cible);
            return;
        }
    }
}

void PartageModele::liberer(const EcritureDePartage& e) {
    enEcriture_.removeAll(e);
}

QCoro::Task<> PartageModele::partager(API* api, std::optional<QString> jeton) {
    if (!note_ || !vue_ || !api)
        co_return;
    // Works on a copy, so the typed address joins the request without entering selection_; after a
    // failure the selection and the text are still there for another try.
    QList<CibleDePartage> cibles = selection_;
    if (const auto adresse = adresseProposee())
        cibles.append(CibleDePartage::adresse(*adresse));
    if (cibles.isEmpty() || occupe(EcritureDePartage::pose()))
        co_return;
    const QString note = *note_;
    enEcriture_.append(EcritureDePartage::pose());
    emit change();
    QPointer<PartageModele> moi(this);
    auto envoi = api->partagerNote(this, note, cibles, roleDeLaPose(), jeton);
    auto lu = co_await essayer(std::move(envoi));
    if (!moi)
        co_return;
    liberer(EcritureDePartage::pose());
    if (lu) {
        // If the note changed during the call, the view and the selection now belong to the other
        // one and must stay untouched. change is still emitted below, since enEcriture_ has
        // changed.
        if (note_ == note) {
            vue_ = std::move(*lu);
            etat_ = ChargementHistorique::pret();
            selection_.clear();
            saisie_.clear();
            candidats_.clear();
        }
    } else {
        Toasts::partage().poserErreur(lu.texte());
    }
    emit change();
}

// Gives false when the kind is busy, when there is no note, when the call fails, or when the note
// changed meanwhile; only the failed call shows a toast. genre and appel are taken by value
// because they must outlive the suspension.
QCoro::Task<bool> PartageModele::ecrire(EcritureDePartage genre, Appel appel) {
    if (occupe(genre) || !note_)
        co_return false;
    const QString note = *note_;
    enEcriture_.append(genre);
    emit change();
    QPointer<PartageModele> moi(this);
    // note lives in the coroutine frame, so the reference given to appel stays valid until the
    // reply.
    auto envoi = appel(note);
    auto lu = co_await essayer(std::move(envoi));
    if (!moi)
        co_return false;
    liberer(genre);
    bool fait = false;
    if (lu) {
        if (note_ == note) {
            vue_ = std::move(*lu);
            etat_ = ChargementHistorique::pret();
            fait = true;
        }
    } else {
        Toasts::partage().poserErreur(lu.texte());
    }
    emit change();
    co_return fait;
}

// Chaque écriture nomme son appel et garde sa tâche hors de l'attente
// (g++ 12 détruit deux fois les temporaires d'un co_await).
QCoro::Task<> PartageModele::changerLeRole(QString acces, QString role, API* api) {
    if (!note_ || !api)
        co_return;
    const Appel appel = [this, api, acces, role](const QString& note) {
        return api->changerLeRoleDePartage(this, note, acces, role);
    };
    // The key is the access: two different lines can be written at once, while a role change, a
    // removal and a reminder on the same line exclude one another. The result is dropped because
    // ecrire has already reported a failure.
    auto tache = ecrire(EcritureDePartage::ligne(acces), appel);
    co_await tache;
}

QCoro::Task<> PartageModele::retirer(QString acces, API* api) {
    if (!note_ || !api)
        co_return;
    const Appel appel = [this, api, acces](const QString& note) { return api->retirerLAcces(this, note, acces); };
    auto tache = ecrire(EcritureDePartage::ligne(acces), appel);
    co_await tache;
}

QCoro::Task<> PartageModele::relancer(QString acces, API* api) {
    if (!note_ || !api)
        co_return;
    const Appel appel = [this, api, acces](const QString& note) {
        return api->relancerLInvitation(this, note, acces);
    };
    auto tache = ecrire(EcritureDePartage::ligne(acces), appel);
    co_await tache;
}

// Does not use ecrire, which turns a failure straight into a toast: here the body of the refusal
// is read first. confirme only reaches the activer gesture.
QCoro::Task<std::optional<ConfirmationServie>> PartageModele::appliquer(GesteDeLien geste, bool confirme, API* api) {
    if (!note_ || !api || occupe(EcritureDePartage::lien()))
        co_return std::nullopt;
    const QString note = *note_;
    enEcriture_.append(EcritureDePartage::lien());
    emit change();
    QPointer<PartageModele> moi(this);
    QCoro::Task<PartageVue> envoi = geste.genre == GesteDeLien::Genre::activer
                                        ? api->activerLeLienPublic(this, note, geste.expiration, confirme)
                                    : geste.genre == GesteDeLien::Genre::regenerer
                                        ? api->regenererLeLienPublic(this, note)
                                        : api->desactiverLeLienPublic(this, note);
    auto lu = co_await essayer(std::move(envoi));
    if (!moi)
        co_return std::nullopt;
    liberer(EcritureDePartage::lien());
    if (lu) {
        if (note_ == note) {
            vue_ = std::move(*lu);
            etat_ = ChargementHistorique::pret();
        }
        emit change();
        co_return std::nullopt;
    }
    emit change();
    if (const auto corps = lu.corps()) {
        if (const auto refus = RefusDeLien::lire(*corps)) {
            // A request for confirmation goes back to the caller and is not shown as an error.
            if (auto confirmation = refus->demandeUneConfirmation())
                co_return confirmation;
            if (refus->imposeUneRelecture()) {
                auto relecture = relire(note, api);
                co_await relecture;
            }
        }
    }
    // The object may have been destroyed during relire; only lu, held in the frame, is used from
    // here on.
    Toasts::partage().poserErreur(lu.texte());
    co_return std::nullopt;
}

QCoro::Task<> PartageModele::relire(QString note, API* api) {
    QPointer<PartageModele> moi(this);
    auto lu = co_await essayer(api->partageDeNote(this, note));
    // A failed reread keeps the old view; appliquer shows the original error in any case.
    if (!moi || !lu || note_ != note)
        co_return;
    vue_ = std::move(*lu);
    etat_ = ChargementHistorique::pret();
    emit change();
}
