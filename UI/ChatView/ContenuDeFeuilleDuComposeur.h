#pragma once
// La feuille que le composeur ou son « + » demande : le choix du modèle, une
// liste de ressources, le compte connecté ou l'écran des comptes. Chaque
// feuille est liée au champ des réglages de saisie du fil qui la concerne,
// si bien que tout choix s'écrit dans ce que portera la prochaine question.

#include "Core/Composeur/FeuilleDuComposeur.h"

#include <functional>

class FeuilleDeDialogue;
class FilDeDiscussion;
class Session;

class ContenuDeFeuilleDuComposeur final {
public:
    // La feuille du cas `quelle`, ses liaisons vivant avec elle ; `ouvrirComptes`
    // montre l'écran des comptes à la place de la feuille du compte.
    static FeuilleDeDialogue* creer(Session& session, FeuilleDuComposeur quelle, FilDeDiscussion& fil,
                                    std::function<void()> ouvrirComptes);
};
