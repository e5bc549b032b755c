/*
 * Holds a copy of the recorder's values and level history, and tells its listeners only when that
 * copy has really changed. brancher ties it to a live recorder: each watched signal triggers a
 * full reread, which goes through modifier and poser, where an identical result is dropped without
 * a signal. Duration and levels travel apart, through the gauge, so a new reading does not emit
 * change. In the other direction, the gestures set here forward to the recorder through a guarded
 * pointer and do nothing once it is gone.
 */
#include "UI/BarreBasseNote/ModeleEnregistreur.h"

#include "UI/Application/Enregistreur.h"

#include <qcoro/qcorotask.h>

namespace BarreBasseNote {

void Jauge::definirDuree(double secondes) {
    if (secondes == duree_)
        return;
    duree_ = secondes;
    emit dureeChange();
}

// The trim comes before the comparison because the stored list never exceeds 64 entries: a longer
// list would otherwise look different each time. With 70 readings, mid(6) drops the 6 oldest.
void Jauge::definirNiveaux(QList<Niveau> niveaux) {
    if (niveaux.size() > kNiveaux)
        niveaux = niveaux.mid(niveaux.size() - kNiveaux);
    if (niveaux == niveaux_)
        return;
    niveaux_ = std::move(niveaux);
    emit niveauxEnDirectChange();
}

void Jauge::ajouter(Niveau niveau) {
    niveaux_.append(niveau);
    if (niveaux_.size() > kNiveaux)
        niveaux_.removeFirst();
    // Emitted even for a reading equal to the last one, since the history has still moved by one
    // place.
    emit niveauxEnDirectChange();
}

void ModeleEnregistreur::poser(ValeursEnregistreur valeurs) {
    if (valeurs == valeurs_)
        return;
    valeurs_ = std::move(valeurs);
    emit change();
}

// Works on a copy, so poser can compare before and after, and fields that the callback leaves
// alone keep their values.
void ModeleEnregistreur::modifier(const std::function<void(ValeursEnregistreur&)>& changer) {
    ValeursEnregistreur v = valeurs_;
    changer(v);
    poser(std::move(v));
}

void ModeleEnregistreur::brancher(::Enregistreur& e) {
    const auto lire = [this, &e] {
        modifier([&](ValeursEnregistreur& v) {
            // Must be worked out before noteId is overwritten on the next line: it is true only
            // when going from no note to a note.
            const bool commence = !v.noteId && e.noteId();
            v.noteId = e.noteId();
            v.titreNote = e.titreNote();
            v.enPause = e.enPause();
            v.depotEnCours = e.depotEnCours();
            v.depotEnEchec = e.depotEnEchec();
            v.sourceDeLaSeance = e.sourceDeLaSeance();
            v.surLAppareil = e.transcritSurLAppareil();
            v.source = e.source();
            v.langues.clear();
            for (const ::Enregistreur::Langue& l : e.langues())
                v.langues.append({l.id, l.nom, l.installee});
            v.langue = e.langue();
            v.nomDeLaLangue = e.nomDeLaLangue();
            v.micros.clear();
            for (const ::Enregistreur::Micro& m : e.micros())
                v.micros.append({m.uid, m.nom});
            v.microChoisi = e.microChoisi();
            // The start time is stamped once per session; later rereads, pauses included, leave it
            // as it is.
            if (commence)
                v.debut = QDateTime::currentDateTime();
            v.tours.clear();
            for (const TourDeParole& t : e.parole().tours())
                v.tours.append({t.id, t.locuteur, t.texte, t.voie});
            v.enCours = e.parole().enCours();
        });
    };
    const auto lireJauge = [this, &e] {
        jauge_.definirDuree(e.jauge().duree());
        QList<Niveau> n;
        for (const JaugeEnregistrement::Niveau& r : e.jauge().niveaux())
            n.append({r.moi, r.eux});
        jauge_.definirNiveaux(std::move(n));
    };
    for (auto signal : {&::Enregistreur::noteIdChange, &::Enregistreur::titreNoteChange, &::Enregistreur::enPauseChange,
                        &::Enregistreur::depotEnCoursChange, &::Enregistreur::depotEnEchecChange,
                        &::Enregistreur::sourceChange, &::Enregistreur::languesChange, &::Enregistreur::langueChange,
                        &::Enregistreur::microsChange, &::Enregistreur::microChoisiChange})
        connect(&e, signal, this, lire);
    connect(&e.parole(), &ParoleEnDirect::changement, this, lire);
    connect(&e.jauge(), &JaugeEnregistrement::dureeChange, this, lireJauge);
    connect(&e.jauge(), &JaugeEnregistrement::niveauxChange, this, lireJauge);
    // The signals only announce later changes, so the current state is read once by hand.
    lire();
    lireJauge();
    QPointer<::Enregistreur> p(&e);
    gestes.arreterEtDeposer = [p] {
        // The pointer is passed as a parameter, not captured: a coroutine copies its parameters
        // into its own frame, while the captures of this temporary lambda would be gone after the
        // first suspension.
        if (p)
            [](QPointer<::Enregistreur> q) -> QCoro::Task<> {
                if (q)
                    co_await q->arreterEtOuvrir();
            }(p);
    };
    // Un geste n'agit que tant que l'enregistreur vit.
    const auto relayer = [p](auto agir) {
        return [p, agir](auto&&... a) {
            if (p)
                agir(*p, std::forward<decltype(a)>(a)...);
        };
    };
    gestes.pause = relayer([](::Enregistreur& q) { q.pause(); });
    gestes.reprendre = relayer([](::Enregistreur& q) { q.reprendre(); });
    gestes.reessayerDepot = relayer([](::Enregistreur& q) { q.reessayerDepot(); });
    gestes.choisirSource = relayer([](::Enregistreur& q, Captation::SourceCaptation s) { q.choisirSource(s); });
    gestes.choisirLaLangue = relayer([](::Enregistreur& q, const QString& code) { q.choisirLaLangue(code); });
    gestes.choisirMicro =
        relayer([](::Enregistreur& q, std::optional<QString> uid) { q.choisirMicro(std::move(uid)); });
}

}  // namespace BarreBasseNote
