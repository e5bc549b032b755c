#pragma once
// L'admission des appelants : le démon du bus dit qui parle (son uid, son pid) ;
// n'entre que notre utilisateur, par un processus dont /proc/PID/exe est
// l'exécutable installé de l'application (chemin fixé à la construction, jamais
// lu de l'environnement), épinglé contre la réutilisation du pid par son
// instant de naissance lu avant et après.

#include "Plateforme/Processus/ProcessusSysteme.h"

#include <QtCore/QString>

#include <optional>

namespace Lecteur {

class Admission {
public:
    Admission(const Plateforme::ProcessusSysteme& systeme, QString cheminAdmis, std::uint32_t uid);

    // L'exécutable admis n'a pas pu être établi : tout appelant est refusé.
    bool exigenceIllisible() const { return admis_.isEmpty(); }
    bool admettre(std::optional<std::uint32_t> uid, std::optional<std::int32_t> pid) const;

private:
    const Plateforme::ProcessusSysteme& systeme_;
    QString admis_;
    QString canonique_;
    std::uint32_t uid_;
};

}  // namespace Lecteur
