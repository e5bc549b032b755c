#pragma once
// Le vocabulaire de l'option « Nommer les personnes qui parlent » : l'état de
// la lecture, les lignes d'état, les gestes d'accord et les phrases.

#include "LecteurCommun/Observation.h"
#include "LecteurCommun/ReglesDeLecture.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

// L'état de la lecture que publie le contrôleur.
struct EtatQuiParle {
    enum class Cas { lit, indisponible, eteint };
    Cas cas = Cas::eteint;
    // `lit` : la clé de l'application (vide si inconnue) ; `indisponible` : peut-être rien.
    std::optional<QString> application;
    Lecteur::RaisonAveugle raison = Lecteur::RaisonAveugle::serviceIndisponible;  // `indisponible` seulement

    static EtatQuiParle lit(const QString& application) { return {Cas::lit, application, {}}; }
    static EtatQuiParle indisponible(Lecteur::RaisonAveugle r, const std::optional<QString>& application) {
        return {Cas::indisponible, application, r};
    }
    static EtatQuiParle eteint() { return {}; }

    bool operator==(const EtatQuiParle& autre) const {
        if (cas != autre.cas)
            return false;
        if (cas == Cas::eteint)
            return true;
        if (cas == Cas::lit)
            return application == autre.application;
        return raison == autre.raison && application == autre.application;
    }
};

namespace OptionQuiParle {

struct Ligne {
    enum class Cas { aRelancer, introuvable, aAutoriser, accordAVerifier };
    Cas cas = Cas::aAutoriser;
    std::optional<QString> application;  // `aRelancer`, `introuvable`
    bool operator==(const Ligne&) const = default;
};

struct Geste {
    enum class Cas { poserLeReglage, couperLaConnexion, demanderLAccord, reprendreLaLecture };
    Cas cas = Cas::couperLaConnexion;
    bool valeur = false;  // `poserLeReglage`
    bool operator==(const Geste&) const = default;
};

enum class Proposition { activer, autoriser };

bool disponible(const std::optional<QByteArray>& regles, Lecteur::NiveauDAcces niveau, qsizetype maxOctets);
std::optional<Ligne> ligne(bool optionActive, const EtatQuiParle& etat, bool demandeSansAccord);
bool aRelire(Lecteur::NiveauDAcces avant, Lecteur::NiveauDAcces apres, bool motsEnCache);
QList<Geste> gestes(bool veut);

}  // namespace OptionQuiParle

namespace TextesQuiParle {

QString nomDeFamille(const std::optional<QString>& cle);
std::optional<QString> nomDApplication(const std::optional<QString>& cle);
std::optional<QString> phraseDEtat(const EtatQuiParle& etat);
QString phraseDeLigne(const OptionQuiParle::Ligne& ligne);
QString betaEtat(qint64 releves);
const QStringList& betaConsentementParagraphes();

}  // namespace TextesQuiParle
