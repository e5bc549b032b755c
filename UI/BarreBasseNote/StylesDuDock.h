#pragma once
// Les briques du dock : le cadre d'une pastille (capsule, bordure, ombre,
// halo) et ses sections boutons, le chevron, le filet, les petites ondes, le
// fond d'une ligne d'état, la carte d'un panneau et le bouton carré de son
// en-tête. Une vue sait que la note est montrée sur une carte par la
// propriété "quorel.noteSurCarte" d'un de ses parents.

#include "Core/Apparence/Picto.h"
#include "Core/NoteBarre/EtatDuDock.h"
#include "UI/BarreBasseNote/ModeleEnregistreur.h"
#include "UI/Composants/Animateur.h"

#include <QtCore/QPointer>
#include <QtGui/QPixmap>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QGraphicsEffect>
#include <QtWidgets/QWidget>

#include <array>
#include <functional>
#include <optional>

#include "UI/Composants/HaloMagnetique.h"
class QHBoxLayout;

namespace BarreBasseNote {

enum class PanneauDeNote { transcription, assistant };
std::optional<PanneauDeNote> panneauDepuisBrut(const QString& brut);

// Marque une vue (et ses enfants) comme une note montrée sur une carte.
void noteSurCarte(QWidget* vue, bool surCarte = true);
bool estSurCarte(const QWidget* vue);

// Les couleurs des briques selon la carte et l'aspect de la vue.
QColor surfaceDePastille(const QWidget* vue);
QColor bordureDePastille(const QWidget* vue);
QColor surfaceDeFond(const QWidget* vue);

// Le fond du dock : 24 points au-dessus du contenu, 8 dessous (moins, jusqu'au
// bas de la fenêtre, la marge du système au-delà de 12) ; un dégradé vertical
// de la surface, transparent en haut, qui laisse passer les clics.
class FondDeDock final : public QWidget {
    Q_OBJECT
public:
    FondDeDock(QWidget* contenu, bool jusquAuBas, QWidget* parent = nullptr);
    // La marge basse du système mesurée (aucune sur ce bureau : 0).
    void definirMargeSysteme(double marge);
    double margeBas() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool jusquAuBas_;
    double margeSysteme_ = 0;
};

// La capsule (coins ronds de la moitié de la hauteur) d'un rectangle.
QPainterPath formeDePastille(const QRectF& rect, double retrait = 0, double encart = 0);

// L'ombre douce d'une forme : noir à l'opacité donnée, flou `rayon`, décalée de `dy`.
void dessinerOmbre(QPainter& p, const QPainterPath& forme, double opacite, double rayon, double dy);

// Une section bouton d'une pastille : `champ` pendant l'appui quand elle est
// active, la main au survol ; son contenu (rangée centrée) laisse passer les clics.
class SectionDeDock final : public QAbstractButton {
    Q_OBJECT
public:
    explicit SectionDeDock(QWidget* parent = nullptr);
    QHBoxLayout* rangee() const { return rangee_; }
    // Ajoute une vue au contenu ; elle ne prend pas les clics.
    void ajouter(QWidget* vue, int etirement = 0);
    bool survole() const { return survole_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void survolChange(bool survole);

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void changeEvent(QEvent*) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QHBoxLayout* rangee_;
    bool survole_ = false;
};

// Le cadre d'une pastille : 46 points de haut, la capsule `carte` (ou
// `lavis` sur une carte en sombre) bordée, son ombre ; le halo quand `actif`
// et pas `cede` ; au premier plan tant qu'elle est survolée.
class PastilleDeDock : public QWidget {
    Q_OBJECT
public:
    PastilleDeDock(bool actif, bool cede, bool rogne, QWidget* parent = nullptr);
    static constexpr int kHauteur = 46;
    static constexpr int kMargeOmbre = 10;
    void ajouter(QWidget* section, int etirement = 0);
    void definirActif(bool actif);
    void definirCede(bool cede);
    bool haloActif() const;
    bool survole() const { return survole_; }
    HaloMagnetique* halo() const { return halo_.data(); }
    QRectF capsule() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void showEvent(QShowEvent*) override;
    void changeEvent(QEvent*) override;

private:
    void majHalo();
    QHBoxLayout* rangee_;
    bool actif_;
    bool cede_;
    bool rogne_;
    bool survole_ = false;
    QPointer<HaloMagnetique> halo_;
};

// Le chevron en `encreAttenuee`.
QWidget* chevronDeBarre(bool haut, double taille, QWidget* parent = nullptr);

// Le filet vertical de 1 × 22 points en `bordure`.
class FiletDePastille final : public QWidget {
    Q_OBJECT
public:
    explicit FiletDePastille(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {1, 22}; }

protected:
    void paintEvent(QPaintEvent*) override;
};

// Les petites ondes d'une pastille : barres de 3 points, 2 points d'écart, 18 de haut.
// Des hauteurs de barres qui glissent d'un pas égal vers leur cible en
// 0,08 s, sur l'horloge du programme ; d'un coup sans lissage ou quand le
// nombre de barres change.
class BarresGlissantes final : public QObject {
    Q_OBJECT
public:
    static constexpr int kDureeMs = 80;
    explicit BarresGlissantes(QList<double> hauteurs, QObject* parent = nullptr);
    void viser(QList<double> cible, bool lisser);
    const QList<double>& cible() const { return cible_; }
    // Les hauteurs du moment.
    QList<double> montrees() const;
    bool enMouvement() const { return avance_.enMouvement(); }

signals:
    void change();

private:
    QList<double> depart_;
    QList<double> cible_;
    Animateur avance_{1};
};

class OndesDeDock final : public QWidget {
    Q_OBJECT
public:
    OndesDeDock(NoteBarre::OndesDuDock ondes, QList<float> niveaux = {}, QWidget* parent = nullptr);
    static QList<double> hauteurs(NoteBarre::OndesDuDock ondes, const QList<float>& niveaux, bool sobre);
    void definir(NoteBarre::OndesDuDock ondes, QList<float> niveaux);
    // Les hauteurs visées, et celles que le dessin montre en cours de glissement.
    QList<double> hauteursMontrees() const;
    QList<double> hauteursDessinees() const { return barres_.montrees(); }
    NoteBarre::OndesDuDock ondes() const { return ondes_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    NoteBarre::OndesDuDock ondes_;
    QList<float> niveaux_;
    BarresGlissantes barres_;
};

// Le fond d'une ligne d'état : un rectangle arrondi (13) de la surface, puis la teinte.
void dessinerFondDeLigne(QPainter& p, const QRectF& rect, const QWidget* vue, const QColor& teinte);

// La carte d'un panneau : coins de 24, surface et bordure selon la carte, ombre.
// `dessinerCarteDePanneau` peint la carte dans `rect` (la marge de l'ombre autour).
void dessinerCarteDePanneau(QPainter& p, const QRectF& rect, const QWidget* vue);
// L'ombre entière d'une carte : noir à 0,14, rayon 25, 20 plus bas en clair ; 0,35, 14, 10 en sombre.
void dessinerOmbreDeCarte(QPainter& p, const QRectF& carte, const QWidget* vue);
// La carte d'un panneau logé par un hôte : ses marges de contenu, moins la place de
// l'ombre en haut (kMarge / 2) et en bas (kMarge × 1,5).
QRectF carteDuPanneau(const QWidget* panneau);
// Un panneau dont l'hôte peint l'ombre entière (`OmbresDesCartes`) peint sa carte sans ombre.
bool ombreALHote(const QWidget* panneau);
// Le calque de l'ombre entière des cartes des panneaux qu'un hôte loge : enfant de
// l'hôte, sous tous ses autres enfants, à sa taille ; il ne prend ni clic ni focus et
// n'agrandit rien, l'ombre n'est coupée qu'aux bords de l'hôte. Les ombres sont
// gardées en image tant que les cartes, la taille, l'échelle et l'aspect ne changent pas.
class OmbresDesCartes final : public QWidget {
    Q_OBJECT
public:
    explicit OmbresDesCartes(QWidget* hote);
    // Le panneau peint désormais sa carte sans ombre ; le calque suit ses mouvements.
    void suivre(QWidget* panneau);
    // Les cartes des panneaux suivis et montrés, dans le repère de l'hôte.
    QList<QRectF> cartes() const;

protected:
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    QList<QPointer<QWidget>> panneaux_;
    QPixmap image_;
    QList<QRectF> cartesPeintes_;
    QSize taille_;
    qreal echelle_ = 0;
    bool sombre_ = false;
};
// Le fondu d'une vue du dock : son image à l'opacité donnée, décalée vers le bas de
// `decalage` ; d'un panneau dont l'hôte peint l'ombre, l'ombre suit l'image (le calque
// le laisse tant que dure le fondu). Ni voile du système ni changement du focus.
class FonduDeVue final : public QGraphicsEffect {
    Q_OBJECT
public:
    using QGraphicsEffect::QGraphicsEffect;
    void poser(double opacite, double decalage);
    double opacite() const { return opacite_; }
    double decalage() const { return decalage_; }

protected:
    QRectF boundingRectFor(const QRectF& rect) const override;
    void draw(QPainter* painter) override;

private:
    double opacite_ = 1;
    double decalage_ = 0;
};
// La même carte peinte une fois par taille, échelle et couleurs, puis recopiée : son
// ombre coûte bien plus que le contenu qu'un panneau repeint à chaque frappe.
class CarteDePanneauRetenue {
public:
    void dessiner(QPainter& p, const QRectF& rect, const QWidget* vue);

private:
    QPixmap image_;
    QRectF rect_;
    QSize taille_;
    qreal echelle_ = 0;
    QRgb surface_ = 0;
    QRgb bordure_ = 0;
    bool sombre_ = false;
    bool ombre_ = true;
};
class CarteDePanneau final : public QWidget {
    Q_OBJECT
public:
    explicit CarteDePanneau(QWidget* parent = nullptr);
    static constexpr int kMarge = 14;

protected:
    void paintEvent(QPaintEvent*) override;
};

// Le bouton carré (32 × 32) d'un en-tête de panneau.
class BoutonIconeDePanneau final : public QAbstractButton {
    Q_OBJECT
public:
    BoutonIconeDePanneau(Picto picto, const QString& aide, bool actif, double taille, QWidget* parent = nullptr);
    void definirActif(bool actif);
    void definirAide(const QString& aide);
    bool actif() const { return actif_; }
    QSize sizeHint() const override { return {32, 32}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    Picto picto_;
    bool actif_;
    double taille_;
    bool survole_ = false;
};

}  // namespace BarreBasseNote
