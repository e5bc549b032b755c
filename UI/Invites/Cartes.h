#pragma once
// Les cartes des encarts des réunions : la proposition d'enregistrer (bouton
// « Enregistrer » et son menu, bulle de fermeture), et les avis pendant et
// après un enregistrement (« aussi au micro », son capté, micro rendu avec son
// compte à rebours, fin de réunion). Les cartes ne décident rien : leurs choix
// passent par les opérations qu'on leur donne.

#include "Core/Apparence/Picto.h"
#include "Core/Apparence/ThemeServi.h"
#include "Core/Captation/Constat.h"
#include "Core/Veille/VeilleReunions.h"
#include "Plateforme/Horloge.h"

#include <QtCore/QDateTime>
#include <QtCore/QPointer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

class Animateur;
class QHBoxLayout;
class QLabel;
class QMenu;

namespace EncartReunion {

// "d'" devant un nom qui commence par une voyelle (sans casse ni accent), sinon "de ".
QString preposition(const QString& nom);

// Le fond d'une carte : `carte` dans un rectangle arrondi de 14 points, bordé
// d'un point de `bordure`.
class FondDeCarte : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override;
};

// Un texte qui prend autant de lignes qu'il lui faut, ou au plus `lignesMax`
// (la dernière coupée d'une ellipse).
class TexteDeCarte final : public QWidget {
    Q_OBJECT
public:
    TexteDeCarte(QString texte, QFont police, Role role, int lignesMax = 0, QWidget* parent = nullptr);
    void definirTexte(const QString& texte);
    const QString& texte() const { return texte_; }
    // Les lignes montrées à cette largeur.
    QStringList lignes(int largeur) const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString texte_;
    QFont police_;
    Role role_;
    int lignesMax_;
};

// La bulle ronde qui ferme une proposition, posée sur son coin supérieur gauche.
class BulleDeFermeture final : public QAbstractButton {
    Q_OBJECT
public:
    explicit BulleDeFermeture(std::function<void()> action, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {24, 24}; }
    double survol() const;

protected:
    void paintEvent(QPaintEvent*) override;
    bool hitButton(const QPoint& pos) const override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    Animateur* survol_;
};

// Le bouton « Enregistrer » et son chevron, sur une capsule `action` qui
// passe à `actionSurvol` sous le pointeur.
class BoutonEnregistrer final : public QWidget {
    Q_OBJECT
public:
    BoutonEnregistrer(const QString& bulle, std::function<void()> enregistrer, std::function<void()> menu,
                      QWidget* parent = nullptr);
    QAbstractButton* principal() const { return principal_; }
    QAbstractButton* chevron() const { return chevron_; }
    double survol() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    QAbstractButton* principal_;
    QAbstractButton* chevron_;
    Animateur* survol_;
};

// La proposition d'enregistrer une réunion.
class VueProposition final : public QWidget {
    Q_OBJECT
public:
    VueProposition(PropositionDeVeille proposition, std::function<void(bool visio, bool enregistrer)> prendre,
                   std::function<void()> fermer, QWidget* parent = nullptr);
    bool avecVisio() const { return proposition_.visio.has_value(); }
    bool visioParDefaut() const;
    // Le menu du chevron, refait à chaque ouverture (le test le lit sans l'ouvrir).
    std::unique_ptr<QMenu> construireMenu();
    void ouvrirLeMenu();
    BoutonEnregistrer* bouton() const { return bouton_; }
    BulleDeFermeture* bulle() const { return bulle_; }
    TexteDeCarte* titre() const { return titre_; }
    TexteDeCarte* detail() const { return detail_; }
    static constexpr int kLargeur = 400;
    static constexpr int kAutour = 9;

private:
    PropositionDeVeille proposition_;
    std::function<void(bool, bool)> prendre_;
    std::function<void()> fermer_;
    BoutonEnregistrer* bouton_;
    BulleDeFermeture* bulle_;
    TexteDeCarte* titre_;
    TexteDeCarte* detail_;
    QPointer<QMenu> menuOuvert_;
};

// Le cadre commun des avis : le symbole, le titre et le corps, un bouton
// discret puis le bouton principal.
class VueAvis : public QWidget {
    Q_OBJECT
public:
    struct Bouton {
        QString titre;
        std::function<void()> action;
        std::optional<Picto> picto;
    };
    VueAvis(int largeur, const QString& titre, const QString& corps, Bouton secondaire, Bouton principal,
            QWidget* parent = nullptr);
    TexteDeCarte* titre() const { return titre_; }
    TexteDeCarte* corps() const { return corps_; }
    QAbstractButton* secondaire() const { return secondaire_; }
    QAbstractButton* principal() const { return principal_; }

protected:
    // Ajoute un contrôle au bout de la première rangée (avant la mesure).
    void ajouterEnTete(QWidget* w);
    // La taille se mesure une fois, à la largeur de la carte.
    void mesurer();

private:
    int largeur_;
    QHBoxLayout* entete_;
    TexteDeCarte* titre_;
    TexteDeCarte* corps_;
    QAbstractButton* secondaire_;
    QAbstractButton* principal_;
};

class VueAussiAuMicro final : public VueAvis {
    Q_OBJECT
public:
    VueAussiAuMicro(std::optional<Captation::IdentiteApplication> identite, bool seuleVoix,
                    std::function<void()> capter, std::function<void()> ignorer, QWidget* parent = nullptr);
    static QString texteTitre(const std::optional<Captation::IdentiteApplication>& identite);
    static QString texteCorps(const std::optional<Captation::IdentiteApplication>& identite, bool seuleVoix);
    QAbstractButton* boutonMenu() const { return menu_; }
    std::unique_ptr<QMenu> construireMenu();

private:
    std::optional<Captation::IdentiteApplication> identite_;
    QAbstractButton* menu_ = nullptr;
};

class VueSonCapte final : public VueAvis {
    Q_OBJECT
public:
    VueSonCapte(const Captation::IdentiteApplication& identite, std::function<void()> nePasEnregistrer,
                std::function<void()> fermer, QWidget* parent = nullptr);
    static QString texteTitre(const QString& nom);
};

class VueMicroRendu final : public VueAvis {
    Q_OBJECT
public:
    VueMicroRendu(const QString& titre, QDateTime arretA, std::function<void()> arreter,
                  std::function<void()> continuer, QWidget* parent = nullptr);
    // La ligne du compte à rebours à l'instant `t` (jamais 0 minute).
    static QString ligne(const QDateTime& arretA, const QDateTime& t);

private:
    void redessiner();
    QDateTime arretA_;
    std::unique_ptr<Plateforme::Echeance> prochain_;
};

class VueFin final : public VueAvis {
    Q_OBJECT
public:
    VueFin(const QString& titre, const QString& corps, std::function<void()> ouvrir, std::function<void()> fermer,
           QWidget* parent = nullptr);
};

}  // namespace EncartReunion
