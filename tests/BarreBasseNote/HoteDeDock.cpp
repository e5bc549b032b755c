/*
 * Two paths meet here. Each change signalled by the recorder model runs construire(), which
 * compares a fresh etat() with dernier_ and replaces the dock row when they differ. The
 * transcription panel has its own path: the pills' callbacks and the panel's fold callback go
 * through basculerTranscription(), whatever the dock state. A request to start recording is
 * counted in demarrages.
 */
#include "tests/BarreBasseNote/HoteDeDock.h"

#include "UI/BarreBasseNote/Pastilles.h"
#include "UI/BarreBasseNote/TranscriptionDeBarre.h"

#include <QtWidgets/QVBoxLayout>

using namespace BarreBasseNote;
using NoteBarre::EnregistrementIci;
using NoteBarre::FormeDuDock;

HoteDeDock::HoteDeDock(ModeleEnregistreur& modele, NoteBarre::EntreeDuDock note, QString noteId)
    : modele_(modele), note_(std::move(note)), noteId_(std::move(noteId)), pile_(new QVBoxLayout(this)) {
    pile_->setContentsMargins(16, 16, 16, 16);
    pile_->setSpacing(8);
    // pile_ must already exist, since the first build adds its row to it.
    construire();
    connect(&modele, &ModeleEnregistreur::change, this, &HoteDeDock::construire);
}

EnregistrementIci HoteDeDock::ici(const ValeursEnregistreur& v, const QString& noteId) {
    // Deposit states win before any note id is compared: with depotEnCours set and v.noteId "n2",
    // asking for "n1" still gives depot.
    if (v.depotEnEchec)
        return EnregistrementIci::depotEchec;
    if (v.depotEnCours)
        return EnregistrementIci::depot;
    if (v.noteId == noteId)
        return v.enPause ? EnregistrementIci::pause : EnregistrementIci::direct;
    return EnregistrementIci::aucun;
}

NoteBarre::EtatDuDock HoteDeDock::etat() const {
    // Works on a copy, so note_ keeps the values it was given.
    NoteBarre::EntreeDuDock e = note_;
    e.ici = ici(modele_.valeurs(), noteId_);
    e.dureeSeance = modele_.jauge().duree();
    return NoteBarre::etatDuDock(e);
}

void HoteDeDock::basculerTranscription() {
    if (panneau_) {
        delete panneau_;
        panneau_ = nullptr;
        return;
    }
    PanneauTranscriptionDeBarre::Entrees e;
    e.noteId = noteId_;
    e.aUneTranscription = note_.aUneTranscription;
    e.dureeServeur = note_.dureeServeur;
    e.enDirect = modele_.valeurs().noteId == noteId_;
    e.avecPied = true;
    e.actifReprendre = true;
    e.aideReprendre = u"Enregistrer et transcrire : la parole s'ajoute à celle de cette note."_qs;
    e.replier = [this] { basculerTranscription(); };
    e.reprendre = [this] { ++demarrages; };
    panneau_ = new PanneauTranscriptionDeBarre(modele_, std::move(e), this);
    panneau_->setMinimumHeight(320);
    // Index 0 puts the panel above the dock row, and stretch 1 gives it the spare height.
    pile_->insertWidget(0, panneau_, 1);
}

void HoteDeDock::construire() {
    const NoteBarre::EtatDuDock e = etat();
    // dernier_ starts empty and so equals no state: the first call always builds.
    if (dernier_ == e)
        return;
    dernier_ = e;
    delete rangee_;
    // Reset here because the aucune case assigns nothing; gauche() then returns null.
    gauche_ = nullptr;
    const QString aide = u"Enregistrer et transcrire : la parole s'ajoute à celle de cette note."_qs;
    const auto ouvrir = [this] { basculerTranscription(); };
    switch (e.gauche.forme) {
        case FormeDuDock::aucune:
            break;
        case FormeDuDock::enregistrer:
            gauche_ = new PastilleEnregistrer(modele_, true, aide, [this] { ++demarrages; });
            break;
        case FormeDuDock::direct:
        case FormeDuDock::pause:
        case FormeDuDock::depot:
        case FormeDuDock::depotEchec:
            gauche_ = new PastilleDirect(modele_, e.gauche, note_.dureeServeur, ouvrir);
            break;
        case FormeDuDock::reprendre:
            gauche_ = new PastilleReprendre(
                modele_, true, aide, [this] { ++demarrages; }, ouvrir);
            break;
        case FormeDuDock::transcription:
        case FormeDuDock::ailleurs:
            gauche_ = new PastilleTranscription(e.gauche, note_.ailleurs, ouvrir);
            break;
    }
    rangee_ = new RangeeDuDock(gauche_, nullptr, 1000, this);
    pile_->addWidget(rangee_);
}
