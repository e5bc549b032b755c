#pragma once
// Ce que l'interface montre d'un enregistrement en cours : les tours finis et
// les textes en cours de la parole en direct, la durée et les derniers
// niveaux de la jauge. Sur le fil principal ; une valeur n'est reposée que
// quand elle change.

#include "Core/Enregistreur/Tour.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <utility>
#include <vector>

namespace Enregistrement {

class ParoleEnDirect final : public QObject {
    Q_OBJECT
public:
    using EnCours = std::vector<std::pair<QString, QString>>;  // (locuteur, texte), par locuteur

    explicit ParoleEnDirect(QObject* parent = nullptr) : QObject(parent) {}

    const std::vector<Tour>& tours() const { return tours_; }
    const EnCours& enCours() const { return enCours_; }

    void poser(std::vector<Tour> tours);
    void poser(EnCours enCours);

signals:
    void toursChange();
    void enCoursChange();

private:
    std::vector<Tour> tours_;
    EnCours enCours_;
};

class JaugeEnregistrement final : public QObject {
    Q_OBJECT
public:
    struct Niveau {
        float moi = 0;
        float eux = 0;
        bool operator==(const Niveau&) const = default;
    };
    static constexpr std::size_t kNiveaux = 64;

    explicit JaugeEnregistrement(QObject* parent = nullptr) : QObject(parent) {}

    double duree() const { return duree_; }
    // Les 64 derniers niveaux, du plus ancien au plus récent.
    const std::vector<Niveau>& niveauxEnDirect() const { return niveaux_; }

    void reinitialiser();
    // À chaque tic : la durée, republiée seulement quand sa seconde entière
    // change ou qu'elle baisse ; hors pause, un niveau de plus (64 au plus).
    void poser(double duree, float moi, float eux, bool actif);

signals:
    void dureeChange();
    void niveauxEnDirectChange();

private:
    double duree_ = 0;
    std::vector<Niveau> niveaux_;
};

}  // namespace Enregistrement
