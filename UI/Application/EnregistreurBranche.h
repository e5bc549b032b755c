/*
 * Answers each question about the recording by asking the real recorder at the time of the call,
 * so there is no second copy of its state to keep in step. Plain forwards are written here; those
 * that convert a type or first check for a note are in the .cpp. The gauge and speech are the
 * exception: private slots copy them into the objects inherited from the base.
 */
#pragma once
// Le vrai enregistreur des réunions derrière la couture de l'application :
// ce que lisent les menus, l'indicateur, le dock et la règle de sortie passe
// au contrôleur (`Enregistrement::Enregistreur`), qui reste à son créateur ;
// sa jauge et sa parole en direct passent dans celles de la couture.

#include "Core/Enregistreur/Enregistreur.h"
#include "UI/Application/Enregistreur.h"

class EnregistreurBranche final : public Enregistreur {
    Q_OBJECT
public:
    // Connects the signals, then copies the current gauge and speech, so the object is up to date
    // as soon as it is built.
    explicit EnregistreurBranche(Enregistrement::Enregistreur& reel, QObject* parent = nullptr);

    std::optional<QString> noteId() const override { return reel_.noteId(); }
    QString titreNote() const override { return reel_.titreNote(); }
    bool enPause() const override { return reel_.enPause(); }
    bool depotEnCours() const override { return reel_.depotEnCours(); }
    bool depotEnEchec() const override { return reel_.depotEnEchec(); }
    std::optional<QString> traitement() const override { return reel_.traitement(); }
    std::optional<QString> derniereDeposee() const override { return reel_.derniereDeposee(); }
    std::optional<QString> sourceDeLaSeance() const override;
    // Live transcription in the real recorder is what the interface calls transcribed on the
    // device.
    bool transcritSurLAppareil() const override { return reel_.enDirect(); }
    std::optional<QString> seanceJournal() const override;
    QCoro::Task<> deposerAvantDeQuitter() override;
    QCoro::Task<bool> arreterEtOuvrir() override;
    QCoro::Task<std::optional<QString>> deposerLeJournal(EntreeJournal entree, Session& session) override;
    QCoro::Task<std::optional<QString>> empechementAuDemarrage() override;
    // The current choice, present with or without a recording; sourceDeLaSeance gives none when
    // there is no note.
    Captation::SourceCaptation source() const override { return reel_.source(); }
    QList<Langue> langues() const override;
    QString langue() const override { return reel_.langue(); }
    QString nomDeLaLangue() const override { return reel_.nomDeLaLangue(); }
    QList<Micro> micros() const override;
    std::optional<QString> microChoisi() const override { return reel_.microChoisi(); }
    // Never null here, unlike the base, so callers can use it to tell whether a real recorder is
    // behind the interface.
    Enregistrement::Enregistreur* reel() override { return &reel_; }
    void definirTitreNote(const QString& titre) override { reel_.definirTitreNote(titre); }
    void pause() override { reel_.pause(); }
    void reprendre() override { reel_.reprendre(); }
    void reessayerDepot() override { reel_.reessayerDepot(); }
    void choisirSource(Captation::SourceCaptation source) override { reel_.choisirSource(source); }
    void choisirLaLangue(const QString& code) override { reel_.choisirLaLangue(code); }
    void choisirMicro(std::optional<QString> uid) override { reel_.choisirMicro(std::move(uid)); }

private:
    // Each of these four replaces the whole value in the inherited object, so running one twice
    // does no harm.
    void lireDuree();
    void lireNiveaux();
    void lireTours();
    void lireEnCours();
    Enregistrement::Enregistreur& reel_;
};
