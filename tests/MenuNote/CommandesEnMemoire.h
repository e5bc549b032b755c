/*
 * Stands in for the recorder's commands in the tests of the bar: what the bar asks is kept in
 * public lists and counters, and what it reads is the public value v. A successful start is passed
 * on to the recorder double, which then records the note. Writing v directly tells nobody, whereas
 * poser also emits change. The double is held by reference and must outlive this object.
 */
#pragma once
// Les commandes de l'enregistreur en mémoire, autour de la doublure de la
// couture : un démarrage réussi la fait enregistrer la note demandée.

#include "UI/Application/Enregistreur.h"
#include "UI/EnregistrementNote/EnregistrementNote.h"

#include <QtCore/QHash>

class CommandesEnMemoire final : public CommandesDEnregistrement {
public:
    explicit CommandesEnMemoire(EnregistreurDouble& double_) : double_(double_) {}
    ValeursDuDemarrage v;
    int preparations = 0;
    QList<DemandeDeDemarrage> demandes;
    bool reussit = true;
    QList<Captation::ActionAlerte> remedes;

    ValeursDuDemarrage valeurs() const override { return v; }
    void poser(ValeursDuDemarrage valeurs) {
        v = std::move(valeurs);
        emit change();
    }
    QCoro::Task<> preparer() override {
        ++preparations;
        co_return;
    }
    QCoro::Task<> demarrer(DemandeDeDemarrage demande) override {
        // Kept before the check below, so a start refused because a note is already recording
        // still appears in demandes.
        demandes << demande;
        if (double_.noteId())
            co_return;
        if (reussit)
            double_.commencer(demande.note, demande.titre);
        else
            v.erreur = QStringLiteral("Quorel n'a pas accès au micro.");
        emit change();
    }
    void agir(Captation::ActionAlerte action) override { remedes << action; }
    void oublierLInterruption() override {
        v.interruption.reset();
        emit change();
    }
    // Les enregistreurs de titre inscrits, par clé.
    QHash<QUuid, QString> titres;
    QHash<QUuid, std::function<QCoro::Task<>()>> enregistreursDeTitre;
    QUuid inscrireTitre(const QString& noteId, std::function<QCoro::Task<>()> enregistrer) override {
        const QUuid cle = QUuid::createUuid();
        titres.insert(cle, noteId);
        enregistreursDeTitre.insert(cle, std::move(enregistrer));
        return cle;
    }
    void retirerTitre(const QUuid& cle) override {
        // Both tables use the same keys and must lose the entry together.
        titres.remove(cle);
        enregistreursDeTitre.remove(cle);
    }

private:
    EnregistreurDouble& double_;
};
