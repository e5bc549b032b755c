/*
 * Gathers the switches that belong to this computer behind one object and one change signal. Some
 * values are kept in fields and refreshed by the setters, others are asked of their shared source
 * at each call. A view can therefore listen to change alone and read the getters again, without
 * knowing which value moved.
 */
#include "UI/ReglagesView/InterrupteursLocaux.h"

#include "Core/Apparence/Toasts.h"
#include "Core/Defauts.h"
#include "Core/Veille/VeilleReunions.h"
#include "Plateforme/Bureau/DemarrageAutomatique.h"
#include "UI/Application/EtatBarreDesMenus.h"
#include "UI/Application/MisesAJour.h"
#include "UI/Application/RaccourciGlobal.h"
#include "UI/Application/ReglageIndicateur.h"

InterrupteursLocaux::InterrupteursLocaux(QObject* parent)
    : QObject(parent),
      auDemarrage_(Plateforme::DemarrageAutomatique::courant().actif()),
      proposerReunions_(VeilleReunions::active()),
      ouvrirLaVisio_(VeilleReunions::ouvrirLaVisio()),
      sourdines_(VeilleReunions::sourdines()) {
    // These sources can change from elsewhere in the application, so their signals are passed on
    // as change. This is also why poserBarreDesMenus and poserIndicateur emit nothing themselves.
    connect(&ReglageBarreDesMenus::partage(), &ReglageBarreDesMenus::afficheChange, this,
            &InterrupteursLocaux::change);
    connect(&ReglageIndicateur::partage(), &ReglageIndicateur::afficheChange, this, &InterrupteursLocaux::change);
    connect(&MisesAJour::partagee(), &MisesAJour::peutVerifierChange, this, &InterrupteursLocaux::change);
}

bool InterrupteursLocaux::barreDesMenus() const {
    return ReglageBarreDesMenus::partage().affiche();
}

bool InterrupteursLocaux::indicateur() const {
    return ReglageIndicateur::partage().affiche();
}

QString InterrupteursLocaux::versionInstallee() const {
    return MisesAJour::versionInstallee();
}

bool InterrupteursLocaux::peutVerifier() const {
    return MisesAJour::partagee().peutVerifier();
}

void InterrupteursLocaux::poserAuDemarrage(bool actif) {
    // A refusal does not stop the method: the state is read back and change is emitted either way.
    // If enabling is refused and the source still says false, a switch moved to on returns to off.
    if (const auto refus = DemarrageAuLogin::poser(actif))
        Toasts::partage().poserErreur(*refus);
    auDemarrage_ = Plateforme::DemarrageAutomatique::courant().actif();
    emit change();
}

void InterrupteursLocaux::poserBarreDesMenus(bool affiche) {
    ReglageBarreDesMenus::partage().definir(affiche);
}

void InterrupteursLocaux::poserIndicateur(bool affiche) {
    ReglageIndicateur::partage().definir(affiche);
}

void InterrupteursLocaux::poserProposerReunions(bool actif) {
    VeilleReunions::definirActive(actif);
    // The mutes are read again along with the setting, so listeners get a matching pair from a
    // single signal.
    proposerReunions_ = VeilleReunions::active();
    sourdines_ = VeilleReunions::sourdines();
    emit change();
}

void InterrupteursLocaux::poserOuvrirLaVisio(bool actif) {
    Defauts::standard().ecrire(cleVisio, actif);
    ouvrirLaVisio_ = actif;
    emit change();
}

void InterrupteursLocaux::reproposer(const Captation::CleApplication& cle) {
    VeilleReunions::reproposer(cle);
    sourdines_ = VeilleReunions::sourdines();
    emit change();
}

void InterrupteursLocaux::reproposerHeritee(const QString& nom) {
    VeilleReunions::reproposerHeritee(nom);
    sourdines_ = VeilleReunions::sourdines();
    emit change();
}

void InterrupteursLocaux::verifierLesMisesAJour() {
    // Checked here as well as by the row's enabled state, so a call from anywhere else does
    // nothing while a search is not possible.
    if (peutVerifier())
        MisesAJour::partagee().verifierMaintenant();
}

void InterrupteursLocaux::relire() {
    // The startup and visio fields are not read again here; they keep the value from construction
    // or from their last setter.
    proposerReunions_ = VeilleReunions::active();
    sourdines_ = VeilleReunions::sourdines();
    emit change();
}
