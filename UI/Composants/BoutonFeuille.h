#pragma once
// Les pièces des feuilles et dialogues : le bouton capsule des pieds de
// feuille (quatre allures), le bouton rond des en-têtes, la carte bordée et
// le groupe titré (surtitre, description, carte ou contenu simple).

#include "Boutons.h"
#include "Core/Apparence/ThemeServi.h"

#include <QtCore/QPointer>
#include <QtGui/QFont>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

class QVBoxLayout;

enum class AllureBoutonFeuille { secondaire, secondaireDestructif, principal, destructif };

// Le style de la trousse que prend un bouton de feuille : la capsule
// d'accent (halo, rétrécissement à l'appui), le neutre (halo et
// rétrécissement sans fond propre), ou l'ordinaire (atténué à l'appui).
enum class StyleDeBoutonFeuille { StyleAction, StyleNeutre, BoutonQuorel };

class BoutonFeuille final : public BoutonBase {
    Q_OBJECT
public:
    BoutonFeuille(QString titre, std::optional<Picto> picto, AllureBoutonFeuille allure, bool compact, bool actif,
                  bool enCours, std::function<void()> action, QWidget* parent = nullptr);

    void definirActif(bool actif);
    void definirEnCours(bool enCours);
    bool actif() const { return actif_; }
    bool enCours() const { return enCours_; }
    AllureBoutonFeuille allure() const { return allure_; }
    // Le style de bouton en vigueur : halo et léger rétrécissement à l'appui
    // (neutre et accent actifs), ou simple atténuation à l'appui.
    bool avecHalo() const;
    StyleDeBoutonFeuille style() const;
    QColor couleurEncre() const;
    QColor couleurFond() const;  // transparente sans fond propre
    // Le voile d'encre posé au survol d'un bouton destructif (0 sinon).
    double voileDeSurvol() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;
    bool event(QEvent*) override;

private:
    void majEtat();
    std::optional<Picto> picto_;
    AllureBoutonFeuille allure_;
    bool compact_;
    bool actif_;
    bool enCours_;
    // La lueur peut vivre chez un ancêtre, qui la détruit parfois avant le bouton.
    QPointer<HaloMagnetique> halo_;
    QFont policeDuTitre() const;
    double largeurDuTitre(const QFont& police) const;
    // La largeur du titre dans sa police, mesurée pour ce texte et cette police.
    struct LargeurDuTitre {
        QString texte;
        QFont police;
        double largeur = 0;
    };
    mutable std::optional<LargeurDuTitre> titreMesure_;
};

class BoutonRondDeFeuille final : public BoutonBase {
    Q_OBJECT
public:
    BoutonRondDeFeuille(Picto picto, QString libelle, std::function<void()> action, QWidget* parent = nullptr);
    QColor couleurFond() const;
    QSize sizeHint() const override { return {32, 32}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Picto picto_;
};

class CarteDeFeuille final : public QWidget {
    Q_OBJECT
public:
    CarteDeFeuille(std::optional<double> rembourrage = std::nullopt, std::optional<Role> teinte = std::nullopt,
                   QWidget* parent = nullptr);
    QVBoxLayout* contenu() const { return pile_; }
    void ajouter(QWidget* w);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    // Le fond peint une fois par taille, échelle et couleurs : une liste qui
    // filtre fait aller la carte entre deux hauteurs, retenues toutes deux.
    struct FondRetenu {
        QPixmap pixels;
        QSize taille;
        qreal echelle = 0;
        QRgb bordure = 0;
        QRgb aplat = 0;
    };
    std::optional<Role> teinte_;
    QVBoxLayout* pile_;
    FondRetenu fonds_[2];
};

class GroupeDeFeuille final : public QWidget {
    Q_OBJECT
public:
    GroupeDeFeuille(std::optional<QString> titre, std::optional<QString> description, std::optional<double> rembourrage,
                    bool enCarte, QWidget* parent = nullptr);
    void ajouter(QWidget* w);
    CarteDeFeuille* carte() const { return carte_; }
    QWidget* entete() const { return entete_; }

private:
    CarteDeFeuille* carte_ = nullptr;
    QWidget* entete_ = nullptr;
    QVBoxLayout* contenu_ = nullptr;
};
