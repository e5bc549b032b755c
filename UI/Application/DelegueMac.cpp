/*
 * Runs the start of the application's services and decides how the program ends. A request enters
 * through SortieDuProgramme::demander(), which asks DelegueMac::doitSeTerminer(); with nothing
 * pending the end is immediate, otherwise a coroutine saves note text, deposits the recording,
 * then calls back accepterLaSortie(). Both routes meet in finir(), which acts once.
 */
#include "DelegueMac.h"

#include "Core/API/API.h"
#include "Core/Annulation.h"
#include "Core/Editeur/BrouillonsDeNote.h"
#include "Core/Editeur/NoteEditeurModele.h"
#include "Core/Issue.h"
#include "Core/JournalSession/JournalSession.h"
#include "Core/Session/Serveur.h"
#include "Plateforme/Horloge.h"
#include "UI/Application/Enregistreur.h"
#include "UI/Application/MisesAJour.h"
#include "UI/Application/RaccourciGlobal.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>

#include <qcoro/qcorotask.h>

void ServicesDeLancement::prechaufferEditeur(const QUrl&) {}
void ServicesDeLancement::demarrerVeille() {}
void ServicesDeLancement::demarrerIndicateur() {}

DelegueMac::DelegueMac(HoteDuDelegue& hote, ServicesDeLancement& services, QObject* parent)
    : QObject(parent), hote_(hote), services_(services) {}

void DelegueMac::lancementTermine() {
    if (RelanceAuCalme::masqueeParLaRelance)
        hote_.cacher();
    services_.prechaufferEditeur(Serveur::actuel());
    RaccourciGlobal::installer();
    services_.demarrerVeille();
    services_.demarrerIndicateur();
    MisesAJour::partagee();
    RelanceAuCalme::installer();
}

namespace {
// Le dépôt avant de quitter ; fini, il lève l'attente de la sortie.
QCoro::Task<> deposer(QPointer<QObject> attente) {
    co_await essayer(Enregistreur::partage().deposerAvantDeQuitter());
    // Deletes nothing if the time limit passed first, since the QPointer is then already null.
    delete attente.data();
}

QCoro::Task<> deposerPuisSortir(QPointer<DelegueMac> delegue, HoteDuDelegue* hote) {
    // Le texte des notes d'abord : ce qui ne part pas reste gardé sur le disque.
    co_await NoteEditeurModele::enregistrerAvantDeQuitter(NoteEditeurModele::derniereEcritureMs);
    if (Enregistreur::partage().noteId()) {
        // Un dépôt qui ne répond plus ne retient pas la sortie au-delà de sa
        // limite : son journal reste, et le lancement suivant l'offre.
        QPointer<QObject> attente = new QObject;
        // A QCoro task starts at once and goes on after its handle is dropped. A deposit that
        // finishes without suspending has already deleted attente, so the wait is skipped; one
        // taking 3 s ends the wait at 3 s, and one taking 15 s is left behind at 10 s.
        [[maybe_unused]] auto depot = deposer(attente);
        if (attente)
            co_await essayer(Annulation::attendre(attente, DelegueMac::depotAvantDeQuitterMs));
        delete attente.data();
    }
    // The host is a raw pointer, used only if the delegate survived the waits.
    if (delegue)
        hote->accepterLaSortie();
}
}  // namespace

DelegueMac::Sortie DelegueMac::doitSeTerminer() {
    if (!Enregistreur::partage().noteId() && !NoteEditeurModele::texteEnAttente() &&
        !BrouillonsDeNote::relancesEnAttente())
        return Sortie::maintenant;
    deposerPuisSortir(QPointer<DelegueMac>(this), &hote_);
    return Sortie::plusTard;
}

void DelegueMac::vaSeTerminer() {
    JournalSession::noter(QStringLiteral("fermeture"), API::baseConnue());
}

bool DelegueMac::rouvrir() {
    return !hote_.montrerLaPrincipale();
}

SortieDuProgramme::SortieDuProgramme(std::function<void()> cacher, std::function<bool()> montrer,
                                     std::function<void()> finir, QObject* parent)
    : QObject(parent), cacher_(std::move(cacher)), montrer_(std::move(montrer)), finir_(std::move(finir)) {
    if (!finir_)
        finir_ = [] { QCoreApplication::quit(); };
}

void SortieDuProgramme::demander() {
    if (etat_ == Etat::finie)
        return;
    // Without a bound delegate there is no rule to consult, so the program ends at once.
    if (!delegue_ || delegue_->doitSeTerminer() == DelegueMac::Sortie::maintenant) {
        finir();
        return;
    }
    if (etat_ != Etat::enAttente) {
        etat_ = Etat::enAttente;
        emit etatChange();
    }
}

void SortieDuProgramme::cacher() {
    if (cacher_)
        cacher_();
}

bool SortieDuProgramme::montrerLaPrincipale() {
    return montrer_ ? montrer_() : false;
}

void SortieDuProgramme::accepterLaSortie() {
    finir();
}

void SortieDuProgramme::reprendreLaFin() {
    // Calls finir_ directly, because finir() returns early once the state is finie.
    if (etat_ == Etat::finie)
        finir_();
}

void SortieDuProgramme::finir() {
    if (etat_ == Etat::finie)
        return;
    // Set before the signal and the callbacks, so a request made from inside one of them returns
    // without ending twice. The delegate writes its closing line before finir_ runs.
    etat_ = Etat::finie;
    emit etatChange();
    if (delegue_)
        delegue_->vaSeTerminer();
    finir_();
}
