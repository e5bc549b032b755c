#pragma once
// Le sélecteur de photos : la boîte d'ouverture du bureau limitée aux images
// (le portail du bureau quand Qt le prend), puis les octets du fichier choisi,
// tels quels. La doublure rend ce que le test lui a dit : des octets, rien,
// ou une erreur de lecture.

#include "Plateforme/Fichiers/DialoguesDeFichiers.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

class QWidget;

namespace Plateforme {

class ChoixDePhotos {
public:
    // Ni octets ni erreur : l'élément ne donne rien.
    struct Lecture {
        std::optional<QByteArray> octets;
        std::optional<QString> erreur;
    };

    virtual ~ChoixDePhotos() = default;
    // L'élément choisi ; nullopt quand l'utilisateur renonce.
    virtual std::optional<QString> choisir(QWidget* parent) = 0;
    virtual Lecture lire(const QString& element) = 0;
    // La taille de l'élément en octets avant de le lire ; nullopt quand elle
    // ne se connaît pas sans lecture.
    virtual std::optional<qint64> taille(const QString& element) = 0;

    // Les images que la boîte propose.
    static const TypeDeFichiers& images();
    // Celui du processus : celui du bureau tant qu'aucun autre n'est installé.
    static ChoixDePhotos& courant();
    static void installer(ChoixDePhotos* choix);
};

// La boîte de `DialoguesDeFichiers::courant()` et le fichier lu du disque.
class ChoixDePhotosDuBureau final : public ChoixDePhotos {
public:
    std::optional<QString> choisir(QWidget* parent) override;
    Lecture lire(const QString& element) override;
    std::optional<qint64> taille(const QString& element) override;
};

class ChoixDePhotosEnMemoire final : public ChoixDePhotos {
public:
    std::optional<QString> choisir(QWidget* parent) override;
    Lecture lire(const QString& element) override;
    std::optional<qint64> taille(const QString& element) override;

    std::optional<QString> aChoisir;
    Lecture aLire;
    std::optional<qint64> aTaille;
    QStringList lus;  // les éléments lus, dans l'ordre
};

}  // namespace Plateforme
