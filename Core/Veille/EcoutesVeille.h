#pragma once
// Les écoutes de la veille des réunions : les événements de la couche audio
// (processus qui vont et viennent, appareils qui se mettent en marche ou
// s'arrêtent) et un sondage d'une seconde des processus au micro, sur leur
// propre file "fr.quorel.veille" et l'horloge du programme. Rien n'est
// interprété ici : chaque changement devient un appel, sur le fil principal,
// du rappel de la veille, qui relit tout elle-même.
//
// Un processus n'est au micro que par un flux d'enregistrement en marche qui
// n'est pas un vumètre ; le nôtre ne compte jamais.

#include "Plateforme/FileSerie.h"
#include "Plateforme/Son/Son.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <set>

class EcoutesVeille : public std::enable_shared_from_this<EcoutesVeille> {
public:
    struct Signature {
        bool lisible = false;
        std::set<std::uint32_t> entrees;
        bool operator==(const Signature&) const = default;
    };

    // `reveil` est appelé sur le fil de `contexte` (le principal).
    static std::shared_ptr<EcoutesVeille> creer(std::shared_ptr<Plateforme::Son> son, std::int32_t pidQuorel,
                                                QObject* contexte, std::function<void()> reveil);
    ~EcoutesVeille();

    Plateforme::FileSerie& file() { return file_; }

    // Sur la file.
    void installerEcoutes();
    void demarrerSondage();
    void sonder();
    void arreter();
    bool ecoute() const { return abonnement_ != nullptr; }

    // Les processus (pid) au micro ; rien quand la liste ne se lit pas.
    static std::optional<std::set<std::uint32_t>> processusAuMicro(const Plateforme::Son& son, std::int32_t pidQuorel);

private:
    EcoutesVeille(std::shared_ptr<Plateforme::Son> son, std::int32_t pidQuorel, QObject* contexte,
                  std::function<void()> reveil);
    void reveiller();
    void programmerSondage();

    std::shared_ptr<Plateforme::Son> son_;
    std::int32_t pidQuorel_;
    QPointer<QObject> contexte_;
    std::function<void()> reveil_;
    Plateforme::FileSerie file_;
    std::unique_ptr<Plateforme::AbonnementSon> abonnement_;
    std::unique_ptr<Plateforme::FileSerie::Minuterie> sondage_;
    std::optional<Signature> derniereSignature_;
    bool ecoutesSignalees_ = false;
};
