#pragma once
// La section « À venir » de l'accueil : l'en-tête (préférences et pages de
// l'agenda quand le service donne une fenêtre), puis, selon la forme du bloc
// servi, la phrase, l'invitation à connecter un agenda, ou les jours et leurs
// réunions avec leurs boutons.

#include "Core/Accueil/AccueilModele.h"
#include "Core/Modeles/VuesServies/VuePreferencesDAgenda.h"
#include "UI/Composants/Boutons.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class Interrupteur;
class LigneCoupee;
class Rouet;

// La rangée d'un agenda dans la feuille des préférences : sa pastille (un disque
// de sa couleur servie, sinon un anneau), son nom sur une ligne, l'interrupteur ;
// toute la rangée bascule, sauf désactivée (alors à 55 %).
class LigneDAgendaAffiche final : public BoutonBase {
    Q_OBJECT
public:
    LigneDAgendaAffiche(const AgendaAffichable& agenda, bool desactive, std::function<void(bool)> basculer,
                        QWidget* parent = nullptr);
    // La couleur du disque, ou rien pour l'anneau.
    static std::optional<QColor> couleurDuPoint(const std::optional<QString>& couleur);
    const std::optional<QColor>& point() const { return point_; }
    LigneCoupee* nom() const { return nom_; }
    Interrupteur* interrupteur() const { return interrupteur_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::optional<QColor> point_;
    LigneCoupee* nom_;
    Interrupteur* interrupteur_;
};

// Le bouton d'un bloc : une capsule, une tête facultative (pictogramme,
// pastille ou rouet), pleine (action) ou bordée (neutre), jamais coupée.
class BoutonDeBloc final : public BoutonBase {
    Q_OBJECT
public:
    enum class Tete { rien, picto, pastille, rouet };
    BoutonDeBloc(const QString& titre, Tete tete, bool neutre, std::function<void()> action,
                 std::optional<Picto> picto = std::nullopt, QWidget* parent = nullptr);
    Tete tete() const { return tete_; }
    bool neutre() const { return neutre_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Tete tete_;
    bool neutre_;
    std::optional<Picto> picto_;
    Rouet* rouet_ = nullptr;
};

// Un filet pointillé d'un point de haut.
class FiletPointille final : public QWidget {
    Q_OBJECT
public:
    explicit FiletPointille(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
};

// Une réunion : la barre de couleur, le titre et le moment, puis ses boutons.
class RangeeDEvenement final : public QWidget {
    Q_OBJECT
public:
    RangeeDEvenement(const EvenementDAccueil& evenement, const std::optional<QString>& demarrage,
                     std::function<void(bool)> demarrer, std::function<void()> preparer, QWidget* parent = nullptr);
    const QList<BoutonDeBloc*>& boutons() const { return boutons_; }
    // La première disposition qui tient dans cette largeur : les boutons à
    // droite des textes, sous eux côte à côte, ou sous eux l'un sous l'autre.
    enum class Disposition { enLigne, dessous, empiles };
    static Disposition disposition(double largeur, double largeurBoutons, double largeurMaxBouton);
    Disposition dispositionCourante() const { return disposition_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void disposer(int largeur);
    EvenementDAccueil evenement_;
    QList<BoutonDeBloc*> boutons_;
    class QBoxLayout* rangee_ = nullptr;
    class QBoxLayout* pileDeBoutons_ = nullptr;
    Disposition disposition_ = Disposition::enLigne;
};

class SectionAVenir final : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(qint64)> aller;
        std::function<void()> regler;
        std::function<void()> connecter;
        std::function<void(const EvenementDAccueil&, bool)> demarrer;
        std::function<void(const EvenementDAccueil&)> preparer;
    };
    SectionAVenir(const AgendaDAccueil& agenda, bool etroit, const std::optional<QString>& demarrage, bool enVol,
                  Actions actions, QWidget* parent = nullptr);
    Accueil::Forme::Genre forme() const { return forme_; }
    const QList<RangeeDEvenement*>& rangees() const { return rangees_; }
    // Les boutons de l'en-tête, par leur nom : "preferences", "aujourdhui", "plusTot", "plusTard".
    QAbstractButton* boutonDEntete(const QString& nom) const;
    // L'opacité du contenu : 0,6 pendant une page en vol, 1 sinon ; elle passe
    // de celle de la section d'avant en 0,15 s (d'un coup sous le mouvement réduit).
    static constexpr int dureeDuVoile = 150;
    double opaciteDuContenu() const;
    void partirDe(double opacite);

private:
    Accueil::Forme::Genre forme_;
    QWidget* contenu_ = nullptr;
    bool enVol_ = false;
    QList<RangeeDEvenement*> rangees_;
};
