/*
 * Puts two in-memory engines behind the single engine interface, so that a test can drive each
 * voice apart. Only the order of calls links an analysis to its engine, so the caller must create
 * them strictly in pairs.
 */
#pragma once
// Deux doublures du moteur, une par voie : les analyses se créent par paires,
// Moi d'abord ; le reste est celui de la doublure Moi.

#include "Plateforme/Transcription/MoteurTranscriptionEnMemoire.h"

class MoteurDeuxVoies final : public Plateforme::MoteurTranscription {
public:
    Plateforme::MoteurTranscriptionEnMemoire moi;
    Plateforme::MoteurTranscriptionEnMemoire eux;
    int creees = 0;

    bool disponible() const override { return true; }
    std::vector<QString> languesOffertes() const override { return moi.languesOffertes(); }
    std::vector<QString> languesInstallees() const override { return moi.languesInstallees(); }
    std::optional<QString> equivalente(const QString& id) const override { return moi.equivalente(id); }
    std::optional<Plateforme::FormatMoteur> formatVoulu(const QString& id) const override {
        return moi.formatVoulu(id);
    }
    // The parity of creees picks the engine: calls 0 and 2 go to moi, 1 and 3 to eux. The count is
    // never reset, so one unpaired call swaps the voices of the pairs after it.
    std::unique_ptr<Plateforme::AnalyseMoteur> creerAnalyse(const QString& id) override {
        return (creees++ % 2 == 0 ? moi : eux).creerAnalyse(id);
    }
    std::vector<QString> reservees() const override { return moi.reservees(); }
    int plafondReservees() const override { return moi.plafondReservees(); }
    void rendre(const QString& id) override { moi.rendre(id); }
    Plateforme::InstallationModele installer(const QString& id) override { return moi.installer(id); }
    QString remede(const QString& id) const override { return moi.remede(id); }
};
