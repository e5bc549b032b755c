/*
 * Links the recording bar's command interface to the real recorder. State flows one way: the
 * recorder's signals are merged into the single `change`, and whoever hears it calls `valeurs()`
 * for a fresh snapshot, since nothing is cached here. Orders flow the other way and are forwarded,
 * with the session added where the recorder takes one. `directDe` stands apart: it gives
 * discussion threads a read-only view of the recorder and needs no instance of this class.
 */
#include "UI/EnregistrementNote/CommandesBranchees.h"

#include "Core/Enregistreur/Enregistreur.h"
#include "Core/Session/Session.h"

CommandesBranchees::CommandesBranchees(Enregistrement::Enregistreur& reel, Session* session, QObject* parent)
    : CommandesDEnregistrement(parent), reel_(reel), session_(session) {
    using R = Enregistrement::Enregistreur;
    // The braced list deduces a single pointer type, so a signal added here must have the same
    // signature as the others.
    for (auto signal : {&R::micDisponibleChange, &R::erreurChange, &R::peutEnregistrerChange, &R::modeleAPreparerChange,
                        &R::derniereDeposeeChange, &R::alertesChange, &R::nuageAutoriseChange, &R::aDeLaParoleChange,
                        &R::sourceChange, &R::interruptionChange})
        connect(&reel_, signal, this, &CommandesDEnregistrement::change);
}

ValeursDuDemarrage CommandesBranchees::valeurs() const {
    ValeursDuDemarrage v;
    v.micDisponible = reel_.micDisponible();
    v.peutEnregistrer = reel_.peutEnregistrer();
    v.nuageAutorise = reel_.nuageAutorise();
    v.erreur = reel_.erreur();
    v.alertes = reel_.alertes();
    v.aDeLaParole = reel_.aDeLaParole();
    v.modeleAPreparer = reel_.modeleAPreparer();
    v.derniereDeposee = reel_.derniereDeposee();
    v.microSeulAuProchain = reel_.sourceDuProchainDemarrage() == Captation::SourceCaptation::microSeul;
    if (const auto& i = reel_.interruption())
        v.interruption = ValeursDuDemarrage::Interruption{i->noteId, i->texte};
    return v;
}

QCoro::Task<> CommandesBranchees::preparer() {
    // The session is held weakly: once it is destroyed, `data()` gives null and that is what the
    // recorder receives.
    co_await reel_.preparer(session_.data());
}

QCoro::Task<> CommandesBranchees::demarrer(DemandeDeDemarrage d) {
    co_await reel_.demarrer(d.note, d.titre, session_.data(), d.reunionRattachee, d.reunionAVisio);
}

void CommandesBranchees::agir(Captation::ActionAlerte action) {
    reel_.agir(action);
}

void CommandesBranchees::oublierLInterruption() {
    reel_.oublierLInterruption();
}

// The key is new for each call, so two pages showing the same note keep separate entries and each
// can withdraw its own.
QUuid CommandesBranchees::inscrireTitre(const QString& noteId, std::function<QCoro::Task<>()> enregistrer) {
    const QUuid cle = QUuid::createUuid();
    reel_.titresTenus[cle] = {noteId, std::move(enregistrer)};
    return cle;
}

void CommandesBranchees::retirerTitre(const QUuid& cle) {
    reel_.titresTenus.erase(cle);
}

// The closures hold a weak pointer rather than the reference, so they may outlive the recorder and
// then answer with nothing.
DirectDeLEnregistreur CommandesBranchees::directDe(Enregistrement::Enregistreur& reel) {
    QPointer<Enregistrement::Enregistreur> r(&reel);
    DirectDeLEnregistreur d;
    d.noteEnregistree = [r]() -> std::optional<QString> { return r ? r->noteId() : std::nullopt; };
    d.transcription = [r](const QString& noteId) -> std::optional<QString> {
        return r ? r->transcriptionEnDirect(noteId) : std::nullopt;
    };
    return d;
}
