#pragma once
// La feuille « Choisir un modèle » : le niveau de réflexion quand la session
// en sert, la barre de filtres (recherche et trois puces), la liste des
// modèles en rangées, le détail du cache et la description du modèle en
// attente. Le choix ne s'écrit dans les liaisons de l'hôte qu'à la
// confirmation ; « Annuler » n'y touche pas. Elle dessine un `ChoixDuModele`.

#include "Core/FeuillesDuChat/ChoixDuModele.h"
#include "UI/Cadres/FeuilleQuorel.h"
#include "UI/Composants/Liaison.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>

#include <optional>

class CarteDeFeuille;
class CurseurDeNiveau;
class LigneModele;
class ListeDesModeles;
class QVBoxLayout;
class Session;
class Texte;

// La barre de filtres : la recherche (160 points au moins) et les trois puces
// sur une ligne quand elles tiennent, sinon la recherche puis les puces dessous.
class BarreDeFiltresModele final : public QWidget {
    Q_OBJECT
public:
    BarreDeFiltresModele(QWidget* recherche, QList<QWidget*> puces, QWidget* parent = nullptr);
    bool surUneLigne() const { return uneLigne_; }
    // La largeur que demande la forme sur une ligne.
    int largeurSurUneLigne() const;
    int heightForWidth(int largeur) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void disposer();
    QWidget* recherche_;
    QList<QWidget*> puces_;
    QWidget* bande_;
    bool uneLigne_ = true;
};

class FeuilleModele final : public FeuilleQuorel {
    Q_OBJECT
public:
    FeuilleModele(Session& session, Liaison<std::optional<QString>>& modele, Liaison<qint64>& niveau,
                  QWidget* parent = nullptr);

    ChoixDuModele* choix() const { return choix_; }
    // Les rangées de la liste visible, dans l'ordre servi.
    QList<LigneModele*> lignes() const;
    CurseurDeNiveau* curseur() const { return curseur_; }
    QWidget* enteteDesColonnes() const { return entete_; }
    QWidget* listeVide() const { return vide_; }
    CarteDeFeuille* liste() const { return liste_; }
    ListeDesModeles* rangees() const { return rangees_; }
    BarreDeFiltresModele* barre() const { return barre_; }
    Texte* detailDuCache() const { return cache_; }
    Texte* description() const { return description_; }

signals:
    // Après l'écriture des liaisons, à chaque confirmation, même d'un choix inchangé.
    void applique(const ChoixDuModele::Choix& choix);

protected:
    void showEvent(QShowEvent*) override;
    bool eventFilter(QObject* objet, QEvent* e) override;

private:
    void appliquer();
    void revoir();
    void refaireLesLignes();
    // Tab suit l'ordre de lecture : le niveau, la recherche, les puces, les rangées.
    void ordonnerLeClavier();

    QPointer<Session> session_;
    QPointer<Liaison<std::optional<QString>>> modele_;
    QPointer<Liaison<qint64>> niveau_;
    ChoixDuModele* choix_;
    Liaison<QString> recherche_;
    Liaison<bool> avecRaisonnement_, avecImages_, avecCache_;
    CarteDeFeuille* carteNiveau_ = nullptr;
    CurseurDeNiveau* curseur_ = nullptr;
    BarreDeFiltresModele* barre_ = nullptr;
    CarteDeFeuille* liste_ = nullptr;
    QWidget* entete_ = nullptr;
    QWidget* filetEntete_ = nullptr;
    QWidget* vide_ = nullptr;
    QWidget* blocCache_ = nullptr;
    Texte* cache_ = nullptr;
    Texte* noteCache_ = nullptr;
    CarteDeFeuille* carteDescription_ = nullptr;
    Texte* description_ = nullptr;
    // Les rangées de la mise en page courante, toutes construites ; le filtre
    // ne fait que les montrer ou les cacher.
    ListeDesModeles* rangees_ = nullptr;
    // La mise en page des rangées posées ; rien : à refaire (démarrage relu).
    std::optional<bool> colonnesPosees_;
    // Le modèle dont le détail du cache et la description sont posés.
    std::optional<QString> detailPose_;
};
