#pragma once
// Les petites pièces des rangées du fil : le bouton à pictogramme d'une rangée,
// sa variante qui copie (mise en forme pour une réponse, brute pour une
// question), et le voile qui montre ou cache les actions d'une rangée en
// gardant leur place.

#include "Core/Apparence/Picto.h"
#include "Plateforme/Horloge.h"
#include "UI/Composants/Boutons.h"

#include <QtCore/QDateTime>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AvatarVue;
class PictoVue;
class QVBoxLayout;
class Session;

class BoutonDeRangee : public BoutonBase {
    Q_OBJECT
public:
    BoutonDeRangee(Picto picto, QString titre, std::function<void()> action, QWidget* parent = nullptr);
    void definir(Picto picto, const QString& titre);
    Picto picto() const;
    QSize sizeHint() const override { return {24, 24}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    void teinter();
    PictoVue* picto_;
};

// "Copier le message" ; "Copié" 1,5 s après chaque appui. Avec une session, la
// copie mise en forme part pour elle (elle va au bout si la rangée s'en va).
class BoutonCopier final : public BoutonDeRangee {
    Q_OBJECT
public:
    static constexpr qint64 dureeDuCopie = 1500;
    BoutonCopier(QString texte, Session* session, QWidget* parent = nullptr);
    void definirTexte(QString texte) { texte_ = std::move(texte); }
    bool copie() const { return copie_; }

private:
    void copier();
    QString texte_;
    Session* session_;
    bool copie_ = false;
    std::vector<std::unique_ptr<Plateforme::Echeance>> retours_;
};

// La ligne d'attente d'une réponse en cours : le rouet, le temps écoulé depuis
// `depuis` (compté de nouveau tous les dixièmes de seconde tant qu'elle se
// montre, sur l'horloge du programme) et l'état du tour.
class AttenteDuTour final : public QWidget {
    Q_OBJECT
public:
    AttenteDuTour(QDateTime depuis, bool reprise, std::optional<QString> attenteDuModele, QWidget* parent = nullptr);
    QString ecoule() const;
    QString etat() const;

protected:
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    void battre();
    QDateTime depuis_;
    class Texte* ecoule_;
    class Texte* etat_;
    std::unique_ptr<Plateforme::Echeance> battement_;
};

// La rangée d'une question : ses pièces alignées à droite, l'une sous l'autre
// (6 points), puis l'avatar de la personne. La largeur de la rangée est dite à
// chaque changement de plus d'un demi-point.
class RangeeDeQuestion final : public QWidget {
    Q_OBJECT
public:
    explicit RangeeDeQuestion(Session* session, QWidget* parent = nullptr);
    // `ecart` : la place au-dessus de la pièce, après la précédente.
    void ajouter(QWidget* piece, int ecart = 6);
    AvatarVue* avatar() const { return avatar_; }
    double largeur() const { return largeur_; }

signals:
    void largeurChangee(double largeur);

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void poserLAvatar();
    Session* session_;
    QVBoxLayout* pieces_;
    class QHBoxLayout* ligne_;
    AvatarVue* avatar_ = nullptr;
    double largeur_ = 0;
};

namespace Revelee {
// Montrée : opaque et cliquable ; cachée : transparente, sa place gardée, et
// les clics passent à ce qui est dessous.
void appliquer(QWidget* vue, bool visible);
// Le même changement en fondu (sortie adoucie) de `duree` ms ; d'un coup à 0.
// Les clics suivent l'état visé dès le début.
void fondre(QWidget* vue, bool visible, int duree);
inline const QString nomDuFondu = QStringLiteral("fonduDeRevelee");
}  // namespace Revelee
