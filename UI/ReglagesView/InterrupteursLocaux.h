#pragma once
// Les réglages de cet ordinateur seul, que la carte du compte montre : le
// lancement à l'ouverture de session, l'icône de la zone de notification,
// l'indicateur flottant, les propositions d'enregistrer (avec la visio et
// les applications tues), et la recherche d'une mise à jour. Rien ne part au
// service ; chaque valeur est relue de sa source après un changement.

#include "Core/Captation/Constat.h"

#include <QtCore/QObject>
#include <QtCore/QString>

class InterrupteursLocaux final : public QObject {
    Q_OBJECT
public:
    static inline const QString cleVisio = QStringLiteral("quorel.ouvrirLaVisio");

    explicit InterrupteursLocaux(QObject* parent = nullptr);

    bool auDemarrage() const { return auDemarrage_; }
    bool barreDesMenus() const;
    bool indicateur() const;
    bool proposerReunions() const { return proposerReunions_; }
    bool ouvrirLaVisio() const { return ouvrirLaVisio_; }
    const Captation::EtatSourdines& sourdines() const { return sourdines_; }
    // Le bloc des réunions tient une note quand une des deux listes n'est pas vide.
    bool noteDesSourdines() const { return !sourdines_.sourdines.empty() || !sourdines_.heritees.empty(); }
    QString versionInstallee() const;
    bool peutVerifier() const;

    // Inscrit ou retire l'application ; un refus passe en toast ; l'interrupteur montre l'état obtenu.
    void poserAuDemarrage(bool actif);
    void poserBarreDesMenus(bool affiche);
    void poserIndicateur(bool affiche);
    void poserProposerReunions(bool actif);
    void poserOuvrirLaVisio(bool actif);
    void reproposer(const Captation::CleApplication& cle);
    void reproposerHeritee(const QString& nom);
    void verifierLesMisesAJour();
    // À chaque affichage de l'écran : la veille et ses sourdines relues.
    void relire();

signals:
    void change();

private:
    bool auDemarrage_;
    bool proposerReunions_;
    bool ouvrirLaVisio_;
    Captation::EtatSourdines sourdines_;
};
