/*
 * Joins the real recorder to the interface the rest of the application reads. State announced by a
 * signal is not stored here: the signal is passed on and the listener reads the value again
 * through a getter. The gauge and the live speech take another path, since the interface owns its
 * own objects for them: each change in the real ones triggers a full copy. Deposits and the start
 * check are handed to the real recorder, whose task goes straight back to the caller.
 */
#include "UI/Application/EnregistreurBranche.h"

#include "Core/Enregistreur/Memoires.h"
#include "Core/Json/Json.h"

// The recorder is held by reference and not owned, so it must outlive the calls made through this
// object.
EnregistreurBranche::EnregistreurBranche(Enregistrement::Enregistreur& reel, QObject* parent)
    : Enregistreur(parent), reel_(reel) {
    using R = Enregistrement::Enregistreur;
    // Signal to signal: nothing is computed in between, and a listener that calls the matching
    // getter reads the real recorder directly.
    connect(&reel_, &R::noteIdChange, this, &Enregistreur::noteIdChange);
    connect(&reel_, &R::titreNoteChange, this, &Enregistreur::titreNoteChange);
    connect(&reel_, &R::enPauseChange, this, &Enregistreur::enPauseChange);
    connect(&reel_, &R::depotEnCoursChange, this, &Enregistreur::depotEnCoursChange);
    connect(&reel_, &R::depotEnEchecChange, this, &Enregistreur::depotEnEchecChange);
    connect(&reel_, &R::traitementChange, this, &Enregistreur::traitementChange);
    connect(&reel_, &R::derniereDeposeeChange, this, &Enregistreur::derniereDeposeeChange);
    connect(&reel_, &R::sourceChange, this, &Enregistreur::sourceChange);
    connect(&reel_, &R::languesChange, this, &Enregistreur::languesChange);
    connect(&reel_, &R::langueChange, this, &Enregistreur::langueChange);
    connect(&reel_, &R::microsChange, this, &Enregistreur::microsChange);
    connect(&reel_, &R::microChoisiChange, this, &Enregistreur::microChoisiChange);
    // The slot is a protected member of the base, so its address has to be taken through this
    // class; naming it through Enregistreur would not compile.
    connect(&reel_, &R::seanceDeposee, this, &EnregistreurBranche::noterUneSeanceDeposee);
    // La jauge et la parole du vrai enregistreur, reprises telles qu'elles sont puis à chaque changement.
    connect(&reel_.jauge(), &Enregistrement::JaugeEnregistrement::dureeChange, this, &EnregistreurBranche::lireDuree);
    connect(&reel_.jauge(), &Enregistrement::JaugeEnregistrement::niveauxEnDirectChange, this,
            &EnregistreurBranche::lireNiveaux);
    connect(&reel_.parole(), &Enregistrement::ParoleEnDirect::toursChange, this, &EnregistreurBranche::lireTours);
    connect(&reel_.parole(), &Enregistrement::ParoleEnDirect::enCoursChange, this, &EnregistreurBranche::lireEnCours);
    // The signals tell only of later changes. Without these four reads, a recording already under
    // way would show empty until its next change.
    lireDuree();
    lireNiveaux();
    lireTours();
    lireEnCours();
}

void EnregistreurBranche::lireDuree() {
    jauge().definirDuree(reel_.jauge().duree());
}

// The two Niveau types are distinct, hence the copy field by field. The whole list is rebuilt each
// time, in the same order.
void EnregistreurBranche::lireNiveaux() {
    QList<JaugeEnregistrement::Niveau> niveaux;
    for (const auto& n : reel_.jauge().niveauxEnDirect())
        niveaux.append({n.moi, n.eux});
    jauge().definirNiveaux(std::move(niveaux));
}

// The braces fill TourDeParole by position. Swapping t0 and t1, or locuteur and texte, would still
// compile, so keep the order of its declaration.
void EnregistreurBranche::lireTours() {
    QList<TourDeParole> tours;
    for (const Enregistrement::Tour& t : reel_.parole().tours())
        tours.append({t.id, t.locuteur, t.texte, t.t0, t.t1, t.voie});
    parole().definirTours(std::move(tours));
}

void EnregistreurBranche::lireEnCours() {
    QList<QPair<QString, QString>> enCours;
    for (const auto& [voix, texte] : reel_.parole().enCours())
        enCours.append({voix, texte});
    parole().definirEnCours(std::move(enCours));
}

// Also filled by position: id then nom, two strings the compiler cannot tell apart.
QList<Enregistreur::Langue> EnregistreurBranche::langues() const {
    QList<Langue> l;
    for (const LangueTranscription& x : reel_.langues())
        l.append({x.id, x.nom, x.installee});
    return l;
}

QList<Enregistreur::Micro> EnregistreurBranche::micros() const {
    QList<Micro> l;
    for (const auto& m : reel_.micros())
        l.append({m.uid, m.nom});
    return l;
}

// The real source() gives a value even with no recording, so the note decides whether there is a
// session to speak of.
std::optional<QString> EnregistreurBranche::sourceDeLaSeance() const {
    if (!reel_.noteId())
        return std::nullopt;
    return Enregistrement::Memoires::texte(reel_.source());
}

// Same guard as for the source: no note, no journal identity.
std::optional<QString> EnregistreurBranche::seanceJournal() const {
    if (!reel_.noteId())
        return std::nullopt;
    return reel_.seanceJournal();
}

QCoro::Task<> EnregistreurBranche::deposerAvantDeQuitter() {
    return reel_.deposerAvantDeQuitter();
}

QCoro::Task<bool> EnregistreurBranche::arreterEtOuvrir() {
    return reel_.arreterEtOuvrir();
}

// The session goes on as a pointer and must stay alive while the task uses it. A field added to
// one entry type needs the same key in the other to cross this conversion.
QCoro::Task<std::optional<QString>> EnregistreurBranche::deposerLeJournal(EntreeJournal entree, Session& session) {
    // Les deux entrées portent les mêmes clés JSON.
    auto reelle = Json::decoder<Enregistrement::EntreeJournal>(Json::encoder(entree));
    return reel_.deposerLeJournal(std::move(reelle), &session);
}

QCoro::Task<std::optional<QString>> EnregistreurBranche::empechementAuDemarrage() {
    return reel_.empechementAuDemarrage();
}

// Le code de Qt de la couture dans cet objet, pas avec celui du reste de la
// bibliothèque : le programme ne lie le vrai enregistreur que par son module.
#include "moc_EnregistreurBranche.cpp"
