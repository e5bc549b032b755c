#pragma once
// La page d'informations : les liens légaux que l'on peut ouvrir, l'adresse
// de contact quand elle a la forme d'une adresse de courriel, puis la version
// installée, toujours en dernier.

#include "Core/VuesServies/InformationsLegales.h"
#include "Plateforme/InfosApplication.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <optional>
#include <variant>

struct RangeeDInformation {
    struct Lien {
        QString id;
        QString libelle;
        QUrl url;
        bool operator==(const Lien&) const = default;
    };
    struct Contact {
        QString adresse;
        bool operator==(const Contact&) const = default;
    };
    struct Version {
        QString texte;
        bool operator==(const Version&) const = default;
    };
    std::variant<Lien, Contact, Version> cas;

    static RangeeDInformation lien(QString id, QString libelle, QUrl url) { return {Lien{id, libelle, url}}; }
    static RangeeDInformation contact(QString adresse) { return {Contact{adresse}}; }
    static RangeeDInformation version(QString texte) { return {Version{texte}}; }

    bool operator==(const RangeeDInformation&) const = default;
};

namespace Informations {

// Les rangées dans l'ordre de la page : liens valables, au plus un contact, la version.
QList<RangeeDInformation> rangees(const std::optional<InformationsLegales>& informations, const QString& version);
// L'adresse, rognée, quand son schéma est http ou https (toute casse) et qu'elle a un hôte.
std::optional<QUrl> lienOuvrable(const QString& texte);
// L'adresse rognée quand elle a la forme d'une adresse de courriel.
std::optional<QString> adresseDeContact(const QString& texte);
// « 2.3.1 (412) », « 2.3.1 » sans construction, « Inconnue » sans version.
QString version(const std::optional<QString>& courte, const std::optional<QString>& build);
// La version installée, d'après ce que l'application dit d'elle-même.
QString versionInstallee(const Plateforme::InfosApplication& infos);

}  // namespace Informations
