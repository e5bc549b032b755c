#pragma once
// Les personnalités, la consigne personnelle, la consigne de synthèse et la
// charte des livrables.

#include "Core/API/API.h"
#include "Core/Modeles/Models/CharteLivrables.h"
#include "Core/Modeles/Models/Personality.h"
#include "Core/Modeles/VuesServies/ConsigneDeSynthese.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

// Une personnalité illisible fait échouer toute la liste.
struct API::ListePersonnalites {
    QList<Personality> personalities;
    std::optional<QString> defaultPersonalityId;
};

// Une modification ne porte que les clés présentes.
struct API::ChampsPersonnalite {
    std::optional<QString> name;
    std::optional<QString> description;
    std::optional<QString> prompt;

    // Le formulaire d'édition : nom et description toujours, même vides ;
    // l'instruction absente quand elle est vide.
    static ChampsPersonnalite duFormulaire(const QString& nom, const QString& description, const QString& instruction);
};

struct API::PersonnaliteCreee {
    Personality personality;
};

struct API::EcrirePrompt {
    QString prompt;
};

struct API::EcrireConsigne {
    QString consigne;
};

struct API::EcrireCharte {
    ChartePosee style;

    // La charte servie (`servie`) où seuls changent les trois champs de l'écran,
    // pris tels que saisis : la couleur principale et l'accent (absents quand
    // vides), le texte du pied de page (montré quand il est donné, absent
    // sinon) ; une palette ou un pied de page sans aucune valeur est absent.
    // Police, en-tête, logo, langue, devise et autres couleurs restent ceux servis.
    static ChartePosee depuisChamps(const QString& principale, const QString& accent, const QString& piedDePage,
                                    const std::optional<ChartePosee>& servie = std::nullopt);
};

QUOREL_JSON(API::ListePersonnalites, personalities, defaultPersonalityId)
QUOREL_JSON_EXTERNE(API::ListePersonnalites)
QUOREL_JSON(API::ChampsPersonnalite, name, description, prompt)
QUOREL_JSON_EXTERNE(API::ChampsPersonnalite)
QUOREL_JSON(API::PersonnaliteCreee, personality)
QUOREL_JSON_EXTERNE(API::PersonnaliteCreee)
QUOREL_JSON(API::EcrirePrompt, prompt)
QUOREL_JSON_EXTERNE(API::EcrirePrompt)
QUOREL_JSON(API::EcrireConsigne, consigne)
QUOREL_JSON_EXTERNE(API::EcrireConsigne)
QUOREL_JSON(API::EcrireCharte, style)
QUOREL_JSON_EXTERNE(API::EcrireCharte)
