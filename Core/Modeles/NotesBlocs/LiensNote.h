#pragma once
// Les lignes d'image, de fichier et de sous-page, les cibles internes de
// l'application, l'identifiant de note d'un lien et l'empreinte FNV-1a.

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QStringView>

#include <optional>

struct LigneImage {
    QString alt;
    QString cible;
    QString legende;
    bool operator==(const LigneImage&) const = default;
};
std::optional<LigneImage> lireImage(QStringView ligne);

struct LienSeul {
    QString nom;
    QString cible;
    QString legende;
    std::optional<QString> titreBrut;
    bool operator==(const LienSeul&) const = default;
};
std::optional<LienSeul> lienSeul(QStringView ligne);
QString deseChappeLegende(QStringView titre);

struct LienFichier {
    QString nom;
    QString cible;
    QString legende;
    bool operator==(const LienFichier&) const = default;
};
std::optional<LienFichier> lireFichier(QStringView ligne);

struct LienSousPage {
    QString titre;
    QString cible;
    bool operator==(const LienSousPage&) const = default;
};
std::optional<LienSousPage> lireSousPage(QStringView ligne);

bool fichierInterne(QStringView cible);
bool imageInterne(QStringView cible);
std::optional<qint64> largeurDImage(QStringView cible);
bool sousPageInterne(QStringView cible);

// Les origines web de l'application (adresse de production).
const QStringList& originesDeLApplication();

std::optional<QString> cheminDansLApp(QStringView lien, const QStringList& origines);
std::optional<QString> noteIdDuLien(QStringView lien, const QStringList& origines);

// FNV-1a 32 bits des octets UTF-8, en 8 chiffres hexadécimaux minuscules.
QString fnv1a(QStringView texte);
