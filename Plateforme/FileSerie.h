#pragma once
// Une file d'exécution nommée : les travaux qu'on lui confie s'exécutent un à
// un, dans l'ordre, sur son propre fil. Les attentes passent par l'horloge
// (Horloge::courante) ; un travail différé tient son propriétaire faiblement
// et ne fait rien une fois celui-ci disparu.
//
// Dans les tests, `surLeFilCourant` met les files créées ensuite sur le fil
// qui les crée : leurs travaux s'exécutent quand ce fil traite ses
// événements, et le temps virtuel fait partir les travaux différés.

#include <QtCore/QString>

#include <cstdint>
#include <functional>
#include <memory>

class QObject;

namespace Plateforme {

class FileSerie final {
public:
    enum class Priorite { normale, interactive };
    // `courant` : toujours sur le fil du créateur.
    enum class Fil { selonLeProgramme, courant };

    explicit FileSerie(QString nom, Priorite priorite = Priorite::normale, Fil fil = Fil::selonLeProgramme);
    // Les travaux encore en attente sont abandonnés ; celui qui tourne finit.
    ~FileSerie();
    FileSerie(const FileSerie&) = delete;
    FileSerie& operator=(const FileSerie&) = delete;

    const QString& nom() const;

    // Rend la main aussitôt ; rien après la fermeture.
    void executer(std::function<void()> travail);
    // Exécute et attend la fin ; directement quand on est déjà sur la file.
    void executerEtAttendre(const std::function<void()>& travail);
    // Après `ms` millisecondes, sur la file, si `proprietaire` vit encore (il
    // est tenu pendant l'exécution).
    void plusTard(std::int64_t ms, std::weak_ptr<void> proprietaire, std::function<void()> travail);

    // Un travail différé qu'on peut annuler : le détruire l'annule.
    class Minuterie {
    public:
        virtual ~Minuterie() = default;
    };
    [[nodiscard]] std::unique_ptr<Minuterie> programmer(std::int64_t ms, std::function<void()> travail);

    // Vrai sur le fil de la file.
    bool estCourante() const;
    // L'objet qui vit sur le fil de la file.
    QObject* contexte() const;

    // Arrête la file : plus rien n'est accepté, les travaux en attente sont
    // abandonnés, le fil est rejoint. Appelé par le destructeur.
    void fermer();

    // Tests : les files créées ensuite vivent sur le fil qui les crée.
    static void surLeFilCourant(bool oui);

    struct Etat;

private:
    std::shared_ptr<Etat> etat_;
};

}  // namespace Plateforme
