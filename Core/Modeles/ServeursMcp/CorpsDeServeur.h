#pragma once
// Les corps envoyés aux serveurs MCP personnels : la sonde d'une adresse,
// l'ajout ou la modification d'un serveur (avec les outils lus avant
// l'enregistrement) et les réglages de ses outils. Un champ sans valeur est
// omis, jamais écrit null.

#include "Core/Json/Json.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <optional>

using SaisieDeMode = QMap<QString, QString>;

struct CorpsDeSonde {
    QString adresse;
    std::optional<QString> mode;
    std::optional<SaisieDeMode> saisie;
    bool operator==(const CorpsDeSonde&) const = default;
};
QUOREL_JSON(CorpsDeSonde, adresse, mode, saisie)
QUOREL_JSON_EXTERNE(CorpsDeSonde)

struct OutilVu {
    QString nom;
    QString empreinte;
    bool actif = false;
    QString classe;
    bool operator==(const OutilVu&) const = default;
};
QUOREL_JSON(OutilVu, nom, empreinte, actif, classe)
QUOREL_JSON_EXTERNE(OutilVu)

struct CorpsDeServeur {
    std::optional<QString> adresse;
    std::optional<QString> mode;
    std::optional<SaisieDeMode> saisie;
    std::optional<QString> nom;
    std::optional<QString> description;
    std::optional<QList<OutilVu>> outils;
    std::optional<QString> emetteurConfirme;
    bool operator==(const CorpsDeServeur&) const = default;
};
QUOREL_JSON(CorpsDeServeur, adresse, mode, saisie, nom, description, outils, emetteurConfirme)
QUOREL_JSON_EXTERNE(CorpsDeServeur)

struct AcceptationDOutil {
    QString nom;
    QString empreinte;
    bool operator==(const AcceptationDOutil&) const = default;
};
QUOREL_JSON(AcceptationDOutil, nom, empreinte)
QUOREL_JSON_EXTERNE(AcceptationDOutil)

struct ReglageDOutil {
    QString nom;
    QString empreinte;
    std::optional<bool> actif;
    std::optional<QString> classe;
    bool operator==(const ReglageDOutil&) const = default;
};
QUOREL_JSON(ReglageDOutil, nom, empreinte, actif, classe)
QUOREL_JSON_EXTERNE(ReglageDOutil)

struct CorpsDeReglage {
    std::optional<QList<AcceptationDOutil>> accepter;
    std::optional<QList<ReglageDOutil>> reglages;
    bool operator==(const CorpsDeReglage&) const = default;
};
QUOREL_JSON(CorpsDeReglage, accepter, reglages)
QUOREL_JSON_EXTERNE(CorpsDeReglage)

// Les entrées sous lesquelles une liste d'outils a été lue : l'adresse rognée,
// le mode et les identifiants tels qu'envoyés. Jamais envoyée.
struct SignatureDeLecture {
    QString adresse;
    QString mode;
    SaisieDeMode saisie;
    bool operator==(const SignatureDeLecture&) const = default;
};
